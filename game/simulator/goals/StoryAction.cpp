/*
 * Gives story actions their shared tools: random draws of persons, households and lots, the trip
 * home for a person, and tests for ties between households. Each selection first gathers the
 * candidates that its own rules and the caller's test accept, then draws one of them through
 * DrawFrom. The person and household selections read the neighborhood and leave out the household
 * of the selected person. CombinationAction builds on the same base by owning two actions and
 * passing its calls on to both.
 */
#include "game/simulator/goals/StoryAction.h"

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace Simulation::StoryProgression {

namespace {

// An empty list yields none, which also keeps the modulo from dividing by zero. The cast to size_t
// comes before the modulo, so the index stays inside the list: a rand() of 17 with 5 entries picks
// index 2.
template <typename T>
T DrawFrom(const std::vector<T>& kept, T none) {
  return kept.empty() ? none : kept[size_t(clib::rand()) % kept.size()];
}

}  // namespace

// The callback may be unset, it may return null, and the person may have no FamilyImpl; each of
// these cases ends as null.
FamilyImpl* StoryAction::GetActiveHousehold() {
  const HouseholdServices& services = GetHouseholdServices();
  Neighbor* selected = services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  return selected != nullptr ? dynamic_cast<FamilyImpl*>(selected->GetFamily()) : nullptr;
}

bool StoryAction::IsTukSelected() {
  const HouseholdServices& services = GetHouseholdServices();
  return services.selectedNeighbor != nullptr && services.selectedNeighbor() != nullptr;
}

int StoryAction::GetHouseholdLimit() { return int(NghResFile::GetNumTuksPerFamily()); }

FamilyImpl* StoryAction::HouseholdOf(const Neighbor* person) {
  return person != nullptr ? dynamic_cast<FamilyImpl*>(person->GetFamily()) : nullptr;
}

// A GUID of 0 stands for no person and is not looked up.
Neighbor* StoryAction::FindTuk(int guid) {
  const Neighborhood* hood = GetNeighborhood();
  return hood != nullptr && guid != 0 ? hood->FindNeighborByGUID(guid) : nullptr;
}

std::vector<Neighbor*> StoryAction::MembersOf(const FamilyImpl* household) {
  std::vector<Neighbor*> out;
  if (household == nullptr) return out;
  for (const FamilyMember& member : household->GetFamilyMemberList())
    if (Neighbor* person = FindTuk(member.guid)) out.push_back(person);
  return out;
}

// The fixed rules run before accept, so the caller's test receives neither null nor service
// persons. With nobody selected, active is null and no household is left out on that ground.
Neighbor* StoryAction::SelectTuk(const std::function<bool(Neighbor*)>& accept) {
  const Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr) return nullptr;
  const FamilyImpl* active = GetActiveHousehold();
  std::vector<Neighbor*> kept;
  for (FamilyImpl* household : hood->GetFamilyList()) {
    if (household == nullptr || LotsLayout::IsLotOutOfTown(household->GetHouseNumber()) ||
        household == active || household->IsUnusableFamily())
      continue;
    for (const FamilyMember& member : household->GetFamilyMemberList()) {
      Neighbor* person = hood->FindNeighborByGUID(member.guid);
      if (person != nullptr && !person->IsServiceNPC() && accept(person)) kept.push_back(person);
    }
  }
  return DrawFrom<Neighbor*>(kept, nullptr);
}

// Unlike SelectTuk, this keeps households out of town, so a caller that wants one in town must
// check the house number in accept.
FamilyImpl* StoryAction::SelectHousehold(const std::function<bool(FamilyImpl*)>& accept) {
  const Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr) return nullptr;
  const FamilyImpl* active = GetActiveHousehold();
  std::vector<FamilyImpl*> kept;
  for (FamilyImpl* household : hood->GetFamilyList())
    if (household != nullptr && household != active && !household->IsUnusableFamily() &&
        accept(household))
      kept.push_back(household);
  return DrawFrom<FamilyImpl*>(kept, nullptr);
}

// Lot IDs start at 1, which leaves 0 free to mean that no lot was accepted. The lot numbered
// kLastLotID is itself a candidate.
int StoryAction::SelectLot(const std::function<bool(int)>& accept) {
  std::vector<int> kept;
  for (int lot = 1; lot <= LotsLayout::kLastLotID; ++lot)
    if (accept(lot)) kept.push_back(lot);
  return DrawFrom<int>(kept, 0);
}

void StoryAction::SendTukHome(Neighbor* person) {
  FamilyImpl* household = HouseholdOf(person);
  if (household == nullptr) return;
  const int house = household->GetHouseNumber();
  // A Tuk of a household in town gets its live Tuk when it has none and leaves the lot it visits
  // as a visitor going home.
  if (!LotsLayout::IsLotOutOfTown(house)) {
    if (person->GetPersonObject() == nullptr)
      if (ObjectModule* objects = GetObjectModule()) objects->CreateNeighbor(person);
    Socializing::MakeVisitorGoHome(person);
  }
  // Its live Tuk now counts on its household's lot (and no longer on the one it stood on).
  cXObject* object = person->GetPersonObject();
  // The object is fetched after the creation step above, so a live Tuk made there is placed as
  // well.
  if (object == nullptr || !object->IsPerson()) return;
  auto* live = static_cast<cXPerson*>(object);
  live->ChangeCurrentLot(LotsLayout::GetInstance()->GetAbstractLotFromID(house),
                         live->GetCurrentLot());
}

// Stops at the first member with a strong tie to the person; a member without a relationship
// record is passed over rather than ending the search.
bool StoryAction::HasSignificantRelationship(FamilyImpl* household, Neighbor* person) {
  if (household == nullptr || person == nullptr || HouseholdOf(person) == household) return false;
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (relationships == nullptr) return false;
  for (Neighbor* member : MembersOf(household)) {
    const Socializing::Relationship* r = relationships->GetRelationship(member, person, false);
    if (r == nullptr) continue;
    const Socializing::LongTermRelationship* ltr = r->GetLTR();
    if (ltr->AreFriends() || ltr->AreRomantic() || ltr->AreExes() || ltr->AreEnemies())
      return true;
  }
  return false;
}

// Tests the members of b one by one against household a, so a single tie between the two is
// enough.
bool StoryAction::HasSignificantRelationship(FamilyImpl* a, FamilyImpl* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  for (Neighbor* member : MembersOf(b))
    if (HasSignificantRelationship(a, member)) return true;
  return false;
}

// ---- CombinationAction

CombinationAction::CombinationAction(ActionTuning* tuning, const char* keyA, const char* keyB)
    : StoryAction(tuning),
      m_a(StoryProgressionManager::Instance()->CreateAction(keyA)),
      m_b(StoryProgressionManager::Instance()->CreateAction(keyB)) {}

// The two actions belong to this object alone. Either may be null when its key made no action, and
// deleting null does nothing.
CombinationAction::~CombinationAction() {
  delete m_a;
  delete m_b;
}

bool CombinationAction::IsValid() const {
  return m_a != nullptr && m_b != nullptr && m_a->IsValid() && m_b->IsValid();
}

// The halves scale each other, so 1.5 and 0.2 give 0.3. A missing half gives 0.
float CombinationAction::GetMultiplier() {
  return m_a != nullptr && m_b != nullptr ? m_a->GetMultiplier() * m_b->GetMultiplier() : 0.0f;
}

// Both halves write to the same list, so the second adds to what the first left. A missing half is
// skipped here, whereas Execute does nothing unless both exist.
void CombinationAction::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_a != nullptr) m_a->UpdateDemographics(demographics);
  if (m_b != nullptr) m_b->UpdateDemographics(demographics);
}

// The first hook runs before the second action starts, so a subclass can respond to the first
// result in between. IsValid is not consulted here.
void CombinationAction::Execute() {
  if (m_a == nullptr || m_b == nullptr) return;
  m_a->Execute();
  OnActionACompleted();
  m_b->Execute();
  OnActionBCompleted();
}

}  // namespace Simulation::StoryProgression
