#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

AbstractLot* LotAtPosition(const EVec3& position) {
  return LotsLayout::GetInstance()->GetLotAt(position.x, position.y);
}

}  // namespace

AbstractLot* cXPerson::GetCurrentLot() const {
  if (m_currentLot != nullptr) return m_currentLot;
  return LotAtPosition(GetLocationVec());
}

void cXPerson::ChangeCurrentLot(AbstractLot* to, AbstractLot* from) {
  (void)from;
  m_currentLot = to;
}

void cXPerson::UpdateAndRegisterLot(const EVec3& position, bool force) {
  AbstractLot* to = LotAtPosition(position);
  AbstractLot* from = LotAtPosition(GetLocationVec());
  if (force || to != from) ChangeCurrentLot(to, from);
}

bool cXPerson::IsVisitor(cXObject* object) const {
  if (m_neighbor != nullptr && m_neighbor->IsServiceNPC()) return false;
  AbstractLot* lot = object != nullptr ? LotAtPosition(object->GetLocationVec()) : GetCurrentLot();
  if (lot != nullptr && lot->IsPublic()) return false;
  return lot != GetHomeLot();
}

short cXPerson::OutfitFromDressSet(int dressSet) {
  switch (dressSet) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    case 4: return 2;
    default: return 0;
  }
}

void cXPerson::UpdateOutfitPersonData() {
  if (m_description == nullptr) return;
  m_personData[kOutfit] = OutfitFromDressSet(m_description->GetCurrentDressSet());
}

void cXPerson::DoInitializeAnimations() {
  const char* rig = IsChild() ? "CURIG_CONSOLE" : IsBaby() ? "BABY" : "AURIG_CONSOLE";
  const uint32_t id = EResourceManager::CalcId(rig, true);
  // PENDING(EAnimController): Shutdown and Init(person, rig, 0, 0) of the object's controller.
  if (m_rigID == 0 || m_rigID != id) {
    m_rigID = id;
    ++m_rigInits;
  }
  m_animSpeed = 1.0f;
}

void cXPerson::DoShutdownAnimations() {
  if (m_animator != nullptr) m_animator->DetachMonitoredTrack();
  m_rigID = 0;
  if (m_animator != nullptr) m_animator->ClearPreloadedAnims();
}
