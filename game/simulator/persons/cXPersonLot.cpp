/*
 * Keeps the lot a person belongs to in step with where it stands, and answers what follows from
 * that: whether it is home, visiting, selectable or living by itself. Lots are looked up from
 * world positions or, for the home, from the family's house number. UpdateAndRegisterLot detects a
 * change and hands it to ChangeCurrentLot, which updates registration, person data, the remembered
 * lot and moodlets in one go. The rest maps dress sets to outfits and binds the animation rig that
 * fits the person's age.
 */
#include "engine/resource/ERCharacter.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"


namespace {

// Person data: 1 while the person is on a lot other than its home.
constexpr int kAwayFromHome = 13;
// The commodity a lot change empties (to -100), and the moodlet of some lot kinds.
constexpr uint32_t kLotChangeCommodity = 0x0100000F;
constexpr int kLotMoodlet = 15, kLotMoodletOrigin = 10;
// The dialog kind whose yes answer teleports the person home.
constexpr int kDialogGoHome = 1;

AbstractLot* LotAtPosition(const EVec3& position) {
  return LotsLayout::GetInstance()->GetLotAt(position.x, position.y);
}

}  // namespace

// The remembered lot wins over the position, so after a move the old lot is returned until
// ChangeCurrentLot has run. The position is looked up only while no lot is remembered.
AbstractLot* cXPerson::GetCurrentLot() const {
  if (m_currentLot != nullptr) return m_currentLot;
  return LotAtPosition(GetLocationVec());
}

// Either lot may be null. The old lot is left before the new one is entered, so a forced call with
// the same lot twice still ends with the person registered.
void cXPerson::ChangeCurrentLot(AbstractLot* to, AbstractLot* from) {
  constexpr int kEnteredLotSlot = 72, kLeftLotSlot = 73;
  if (from != nullptr) {
    SetData(kLeftLotSlot, from->GetLotID());
    from->UnregisterTuk(this);
  }
  // A person being killed is not registered on the new lot and keeps its old entered-lot slot, but
  // the remembered lot and the moodlets below still change.
  if (!IsBeingKilled()) {
    if (to != nullptr) {
      to->RegisterTuk(this);
      // A person without a home lot counts as away on any lot, because the comparison is then with
      // null.
      if (m_neighbor != nullptr && !m_neighbor->IsServiceNPC())
        m_personData[kAwayFromHome] = to != GetHomeLot() ? 1 : 0;
      if (!IsBaby()) {
        if (Simulation::CommodityManager* commodities = GetCommodityManager())
          commodities->SetCommodity(Simulation::CommodityKind(kLotChangeCommodity), -100.0f);
      }
    }
    SetData(kEnteredLotSlot, to != nullptr ? to->GetLotID() : short(0));
  }
  // Set before the steps below, so that GetCurrentLot already returns the new lot while they run.
  m_currentLot = to;
  // The selected person who reaches a real lot other than its home from a real lot may not leave
  // a small one behind: carrying a person it is told so and sent home at once; with a toddler
  // depending on it, the dialog asks whether it goes home (a yes teleports it there, see
  // ProcessDialogValue).
  if (to != nullptr && from != nullptr && to->GetLotID() != 0 && from->GetLotID() != 0 &&
      to != GetHomeLot() && GetGameFlowService()->GetSelectedPerson() == this) {
    const cXObject* held = GetContainedObject(0);
    if (held != nullptr && held->IsPerson()) {
      if (GetLifeEventScreens().showTutorialWindow != nullptr)
        GetLifeEventScreens().showTutorialWindow("TNS_Baby_Lot_Lock", nullptr);
      Teleport(GetLocationVec(), true, false, true, true, GetHomeLot(), true);
    } else if (m_neighbor != nullptr && m_neighbor->IsToddlerDependingOnMe(true, false)) {
      SetDialogType(kDialogGoHome);
      short args[4] = {};
      RunTree(GetBehavior(), 0, "Dialog - Don't leave the baby alone", args);
    }
  }
  // Lots of kinds 1, 2 and 15 give the lot moodlet; any other takes it away.
  if (auto* moodlets = m_neighbor != nullptr ? m_neighbor->GetMoodletManager() : nullptr) {
    // With no lot the kind is -1, which matches none of the kinds below, so the moodlet is
    // removed.
    const int kind = to != nullptr ? to->GetLotKind() : -1;
    const auto moodlet = static_cast<Simulation::Moodlets::MoodletNames>(kLotMoodlet);
    // The 15 here is a lot kind, compared with GetLotKind; it is unrelated to kLotMoodlet, which
    // has the same value.
    if (kind == 1 || kind == 2 || kind == 15)
      moodlets->AddElement(moodlet, static_cast<Simulation::Moodlets::Origin>(kLotMoodletOrigin));
    else
      moodlets->RemoveElement(moodlet);
  }
  ApplyEnvironmentEffects(false);
}

// While someone is selected, only an equal family number counts, and a missing neighbor or family
// on either side means no. Residence in the house decides only when nobody is selected.
bool cXPerson::IsSelectableByPlayer() const {
  if (!IsInWorld()) return false;
  cXObject* selected = GetGameFlowService()->GetSelectedPerson();
  if (selected != nullptr) {
    const Neighbor* theirs = selected->GetNeighbor();
    const Family* mine = m_neighbor != nullptr ? m_neighbor->GetFamily() : nullptr;
    const Family* other = theirs != nullptr ? theirs->GetFamily() : nullptr;
    return mine != nullptr && other != nullptr && mine->GetNumber() == other->GetNumber();
  }
  House* house = GetHouse();
  return house != nullptr && house->IsResident(const_cast<cXPerson*>(this));
}

bool cXPerson::IsAutonomous() const {
  if (!IsSelected()) return true;
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  // Without direct control in the game the selected person lives by itself.
  if (hooks.directInteractor == nullptr) return true;
  return hooks.directInteractor(0) == PresentationHooks::kDirectAutonomous;
}

void cXPerson::SetIdlePlayerTukAutonomous() {
  if (!IsSelected()) return;
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  if (hooks.setDirectAutonomous != nullptr) hooks.setDirectAutonomous(0);
}

// The null test on the home matters: without it, two persons who both lack a home lot would count
// as living together.
bool cXPerson::LivesInSelectedPersonHome() const {
  cXObject* selected = GetGameFlowService()->GetSelectedPerson();
  if (selected == nullptr || !selected->IsPerson()) return false;
  const AbstractLot* home = GetHomeLot();
  return home != nullptr && home == static_cast<const cXPerson*>(selected)->GetHomeLot();
}

bool cXPerson::IsHome() const {
  const AbstractLot* home = GetHomeLot();
  if (home == nullptr) return false;
  const SpawnerManager* spawner = GetSpawnerManager();
  const uint32_t id = static_cast<uint32_t>(GetObjectID());
  // For a person in limbo the spawner's lot settles the answer; the world and room checks below
  // are not reached.
  if (spawner != nullptr && spawner->IsLimboTuk(id)) return spawner->GetLimboTukLot(id) == home;
  if (!IsInWorld() || GetCurrentLot() != home) return false;
  if (LotsLayout::IsLotOutOfTown(home->GetLotID())) return true;
  // Standing on the home lot is not enough in town: with current room 0 or kNoRoom the person is
  // not home.
  return m_currentRoom != 0 && m_currentRoom != kNoRoom;
}

AbstractLot* cXPerson::GetHomeLot() const {
  if (m_homeLot != nullptr) return m_homeLot;
  const Family* family = m_neighbor != nullptr ? m_neighbor->GetFamily() : nullptr;
  if (family == nullptr) return nullptr;
  const LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotFromID(family->GetHouseNumber());
  return lot != nullptr ? lot->GetOwner() : nullptr;
}

// The lot being left is read from the current location, so call this before the person moves.
// Afterwards both lookups give the same lot and only force gets through.
void cXPerson::UpdateAndRegisterLot(const EVec3& position, bool force) {
  AbstractLot* to = LotAtPosition(position);
  AbstractLot* from = LotAtPosition(GetLocationVec());
  if (force || to != from) ChangeCurrentLot(to, from);
}

void cXPerson::MoveToMiddleOfLot() {
  constexpr int kLotSlot = 72;
  const Family* family = m_neighbor != nullptr ? m_neighbor->GetFamily() : nullptr;
  if (family == nullptr || family->GetHouseNumber() == 0) return;
  LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotFromID(family->GetHouseNumber());
  if (lot == nullptr) return;
  const HouseholdServices& services = GetHouseholdServices();
  const int selected = services.selectedFamilyNumber != nullptr ? services.selectedFamilyNumber() : -1;
  const SpawnerManager* spawner = GetSpawnerManager();
  const bool spawned = spawner != nullptr && spawner->IsTukSpawned(this);
  // A person neither spawned nor in the selected family is not placed; only its lot slot is set to
  // the home lot's ID.
  if (!spawned && family->GetNumber() != selected) {
    SetData(kLotSlot, lot->GetOwner() != nullptr ? lot->GetOwner()->GetLotID() : short(0));
    return;
  }
  const EVec2 min = lot->GetMinPos();
  // A lot starting at 4 with size 24 gives 4 + 12 = 16; an odd size rounds down.
  const int x = int(min.x) + lot->GetXSize() / 2, y = int(min.y) + lot->GetYSize() / 2;
  FindGoodLocationParams params;
  params.SetStartLocation(FTilePt(x, y), 1);
  params.SetStayInRoom(false);
  params.SetPreferEmptyTiles(true);
  params.SetRoomMustBeConnectedWithPortal(true);
  FTilePt found(0, 0);
  if (!FindGoodLocation(params, &found)) return;
  // Centred before the check, so that CanPlace tests the very point Place uses.
  found.CenterOnTile();
  if (!CanPlace(found, 1, nullptr, 0)) return;
  Place(found, 1, nullptr, 0);
  // The move's chunk callback registers the lot only when the chunk changed: the person registers
  // on the lot it now stands on.
  UpdateAndRegisterLot(GetLocationVec(), true);
}

// Judges the lot under the given object, or the person's own lot when it is null. No lot and no
// home compare equal, so that is no visitor; no lot with a home is one.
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
  const RuqTukDescription* description = GetTukDescription();
  if (description == nullptr) return;
  m_personData[kOutfit] = OutfitFromDressSet(description->GetCurrentDressSet());
}

void cXPerson::DoInitializeAnimations() {
  const char* rig = IsChild() ? "CURIG_CONSOLE" : IsBaby() ? "BABY" : "AURIG_CONSOLE";
  const uint32_t id = EResourceManager::CalcId(rig, true);
  // The controller is bound again when its skeleton is another rig's; without the rig's resource
  // the rig it was last initialised with decides.
  const ERCharacter* character = GetAnimController().GetCharacter();
  // Zero means no rig is bound, which forces a fresh start below.
  const uint32_t bound = character != nullptr ? character->GetResId() : m_rigID;
  if (bound == 0 || bound != id) {
    // Only the controller is shut down here, not the whole of DoShutdownAnimations, so the
    // animator's preloaded animations are not cleared.
    GetAnimController().Shutdown(this);
    GetAnimController().Init(this, id, kAnimatedPerson, 0);
    m_rigID = id;
    ++m_rigInits;
  }
  m_animSpeed = 1.0f;
  GetAnimController().SetGlobalSpeed(m_animSpeed);
}

void cXPerson::DoShutdownAnimations() {
  if (m_animator != nullptr) m_animator->DetachMonitoredTrack();
  GetAnimController().Shutdown(this);
  // Forgetting the rig makes the next DoInitializeAnimations bind again even when the controller
  // has no character to compare.
  m_rigID = 0;
  if (m_animator != nullptr) m_animator->ClearPreloadedAnims();
}
