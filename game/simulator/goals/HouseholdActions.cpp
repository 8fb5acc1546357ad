/*
 * Carries out the story actions that create, move, split, merge or remove whole households. Where
 * an action needs an existing household, its constructor draws one at random through a search
 * context, and several also prepare a spec of the result. IsValid, GetMultiplier and
 * UpdateDemographics then judge that stored choice, and Execute applies it to the town. Choices
 * are not redrawn when a search fails: the pointer stays null, which IsValid and Execute have to
 * catch. The combined create and move-in action passes first a spec and later the finished
 * household from one half to the other.
 */
#include "game/simulator/goals/HouseholdActions.h"

#include <cstring>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace Simulation::StoryProgression {

namespace {

namespace LTR = Socializing::LTR;

// Null gives false, the same answer as for a household out of town, so a caller that negates the
// result must pass a real household.
bool InTown(const FamilyImpl* household) {
  return household != nullptr && !LotsLayout::IsLotOutOfTown(household->GetHouseNumber());
}

bool HasPregnantMember(const FamilyImpl* household) {
  for (Neighbor* member : StoryAction::MembersOf(household))
    if (member->IsPregnant()) return true;
  return false;
}

// The member's relationship toward some member of its household is an ex's.
bool IsExInHousehold(Neighbor* person, const FamilyImpl* household) {
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (relationships == nullptr) return false;
  for (Neighbor* other : StoryAction::MembersOf(household)) {
    if (other == person) continue;
    // The false asks only for a relationship that already exists, so null is a normal answer here
    // and the member is passed over.
    const Socializing::Relationship* r = relationships->GetRelationship(person, other, false);
    if (r == nullptr) continue;
    const LTR::Names state = r->GetLTR()->GetCurrentLTR();
    return state == LTR::kExSpouse || state == LTR::kEx;
  }
  return false;
}

// A household goes: its members leave it, then it is taken off its lot and out of the town.
void RemoveHousehold(FamilyImpl* household) {
  // The lot is given up while the household still has its members and its house number.
  // DestroyFamily comes last because the other calls need the object, and the caller must drop its
  // pointer afterwards.
  household->RemoveFamilyFromLot();
  household->RemoveAllMembers();
  household->SetHouseNumber(0);
  household->DestroyFamily();
}

}  // namespace

// ---- CreateHousehold

CreateHousehold::CreateHousehold(ActionTuning* tuning) : StoryAction(tuning) {
  // The family is drawn up here and not in Execute, so the one that is scored is the one that gets
  // made, and CreateAndMoveIn can read it beforehand.
  m_spec.MakeTypicalFamily();
  m_spec.Normalize();
}

// The household and its persons are reported separately, as Add takes either kind of spec.
void CreateHousehold::UpdateDemographics(std::vector<Demographic*>& demographics) {
  for (Demographic* d : demographics) d->Add(m_spec);
  for (TukCreationSpec& member : m_spec.members)
    for (Demographic* d : demographics) d->Add(member);
}

// The result is kept for CreateAndMoveIn to hand on. If it is null, the move-in half does nothing.
void CreateHousehold::Execute() { m_created = m_spec.Instantiate(); }

// ---- MoveInHousehold

bool MoveInHousehold::HouseholdSearchContext::IsValid(FamilyImpl* household) const {
  return !InTown(household) && household->CountMembers() > 0;
}

bool MoveInHousehold::LotSearchContext::IsValid(int lot) const {
  const Neighborhood* hood = GetNeighborhood();
  return hood != nullptr && hood->GetFamilyInHouse(lot) == nullptr;
}

void MoveInHousehold::Factory::GetActionKeys(std::vector<const char*>& keys) {
  keys.insert(keys.end(), {"Move In Household", "Move In Household (new)"});
}

// The first key moves a household that already exists. The second leaves the household and the lot
// open, to be supplied through PickLotForHousehold and SetHousehold.
StoryAction* MoveInHousehold::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  if (key == nullptr) return nullptr;
  if (std::strcmp(key, "Move In Household") == 0) return new MoveInHousehold(tuning, true);
  if (std::strcmp(key, "Move In Household (new)") == 0) return new MoveInHousehold(tuning, false);
  return nullptr;
}

// Starting from an out-of-town lot keeps IsValid false and Execute idle until a lot in town has
// been picked.
MoveInHousehold::MoveInHousehold(ActionTuning* tuning, bool pickHousehold)
    : StoryAction(tuning), m_targetLot(LotsLayout::GetRandomOutOfTownLot()) {
  if (!pickHousehold) return;
  m_household = SelectRandomHousehold(HouseholdSearchContext{});
  if (m_household != nullptr)
    m_targetLot = SelectRandomLot(LotSearchContext{m_household->CountMembersIncludingPregnancy()});
}

void MoveInHousehold::PickLotForHousehold(const HouseholdCreationSpec& spec) {
  m_spec = spec;
  m_targetLot = SelectRandomLot(LotSearchContext{int(m_spec.members.size())});
  // The lot also marks that a spec was supplied: IsValid and UpdateDemographics test it to tell
  // the two forms of this action apart.
  m_spec.lot = m_targetLot;
}

bool MoveInHousehold::IsValid() const {
  if (m_targetLot == 0 || LotsLayout::IsLotOutOfTown(m_targetLot) ||
      !StoryProgressionManager::Instance()->AllowMoreStoryProgressionMoveIns())
    return false;
  const Neighborhood* hood = GetNeighborhood();
  // The lot was free when it was picked, but another household may have taken it since.
  if (hood == nullptr || hood->GetFamilyInHouse(m_targetLot) != nullptr) return false;
  if (m_household != nullptr && !InTown(m_household)) return true;
  // Reached by the form with a spec, whose household does not exist yet when the action is judged.
  return m_spec.lot != 0 && !LotsLayout::IsLotOutOfTown(m_spec.lot);
}

// A household with ties to the active one gets about a third of the weight. The form with a spec
// has no household before the creation has run, so it gets 1.
float MoveInHousehold::GetMultiplier() {
  return m_household != nullptr && HasSignificantRelationship(GetActiveHousehold(), m_household)
             ? 0.33f
             : 1.0f;
}

void MoveInHousehold::UpdateDemographics(std::vector<Demographic*>& demographics) {
  // A spec with a lot in town takes precedence over m_household. Only the household is added here;
  // its persons are reported by CreateHousehold.
  if (m_spec.lot != 0 && !LotsLayout::IsLotOutOfTown(m_spec.lot)) {
    for (Demographic* d : demographics) d->Add(m_spec);
  } else if (m_household != nullptr) {
    for (Demographic* d : demographics) d->Add(m_household);
  }
}

void MoveInHousehold::Execute() {
  if (m_household == nullptr || m_targetLot == 0 || LotsLayout::IsLotOutOfTown(m_targetLot))
    return;
  m_household->SetFunds(0, nullptr);
  // The new lot is set before the members are sent home, so that home is already the new house.
  m_household->SetHouseNumber(m_targetLot);
  m_household->SetJustMovedIn(true);
  for (Neighbor* member : MembersOf(m_household)) SendTukHome(member);
}

// ---- CreateAndMoveIn

CreateAndMoveIn::CreateAndMoveIn(ActionTuning* tuning)
    : CombinationAction(tuning, "Create Household", "Move In Household (new)") {
  // The move-in half copies the spec before anything is made, so it can pick a lot and be judged.
  // If either half is missing or of another class, the cast gives null and no lot is picked.
  auto* create = dynamic_cast<CreateHousehold*>(m_a);
  auto* moveIn = dynamic_cast<MoveInHousehold*>(m_b);
  if (create != nullptr && moveIn != nullptr) moveIn->PickLotForHousehold(create->GetSpec());
}

// Has to run before the move-in half executes, since that returns at once without a household. The
// lot stays the one picked in the constructor.
void CreateAndMoveIn::OnActionACompleted() {
  auto* create = dynamic_cast<CreateHousehold*>(m_a);
  auto* moveIn = dynamic_cast<MoveInHousehold*>(m_b);
  if (create != nullptr && moveIn != nullptr) moveIn->SetHousehold(create->GetCreatedHousehold());
}

// ---- MoveOutHousehold

bool MoveOutHousehold::HouseholdSearchContext::IsValid(FamilyImpl* household) const {
  return InTown(household) && !HasPregnantMember(household);
}

MoveOutHousehold::MoveOutHousehold(ActionTuning* tuning) : StoryAction(tuning) {
  m_household = SelectRandomHousehold(HouseholdSearchContext{});
  if (m_household == nullptr) return;
  m_spec.MakeFromHousehold(m_household);
  // This lot serves the demographics only. Execute draws another one, so the two numbers can
  // differ.
  m_spec.lot = LotsLayout::GetRandomOutOfTownLot();
}

// Also covers a search that found nothing, because InTown is false for null.
bool MoveOutHousehold::IsValid() const { return InTown(m_household); }

float MoveOutHousehold::GetMultiplier() {
  return HasSignificantRelationship(GetActiveHousehold(), m_household) ? 0.33f : 1.0f;
}

void MoveOutHousehold::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_household == nullptr) return;
  // Modify gets the household as it is now and the copy that differs in its lot.
  for (Demographic* d : demographics) d->Modify(m_household, m_spec);
}

void MoveOutHousehold::Execute() {
  if (m_household != nullptr) m_household->SetHouseNumber(LotsLayout::GetRandomOutOfTownLot());
}

// ---- SplitHousehold

bool SplitHousehold::HouseholdSearchContext::IsValid(FamilyImpl* household) const {
  // A pregnant adult counts toward the two adults but cannot be the one who leaves. A pregnant
  // adult with a young adult passes (2 adults, 1 young); two older adults who are not exes do not.
  int adults = 0, young = 0, exes = 0;
  for (Neighbor* member : MembersOf(household)) {
    if (member->GetAgeType() <= Neighbor::kAgeTeen) continue;
    ++adults;
    if (member->IsPregnant()) continue;
    if (member->IsYoungAdult()) ++young;
    if (IsExInHousehold(member, household)) ++exes;
  }
  return adults >= 2 && (young > 0 || exes > 0);
}

SplitHousehold::SplitHousehold(ActionTuning* tuning) : StoryAction(tuning) {
  m_household = SelectRandomHousehold(HouseholdSearchContext{});
  if (m_household == nullptr) return;
  // A young adult who is also an ex of a member is a candidate twice.
  std::vector<Neighbor*> candidates;
  for (Neighbor* member : MembersOf(m_household)) {
    if (member->IsPregnant()) continue;
    if (member->IsYoungAdult()) candidates.push_back(member);
    if (IsExInHousehold(member, m_household)) candidates.push_back(member);
  }
  if (candidates.empty()) return;
  // Listing a person twice doubles the chance: with A twice and B once the size is 3, and A is
  // drawn for two of the three remainders. The check for an empty list above also keeps the
  // divisor from being 0.
  m_leaver = candidates[size_t(clib::rand()) % candidates.size()];
  m_stayers.MakeFromHousehold(m_household);
  TukCreationSpec::CopyNames(m_newHousehold.name, m_stayers.name,
                             HouseholdCreationSpec::kNameLength);
  for (size_t i = 0; i < m_stayers.members.size(); ++i) {
    if (m_stayers.members[i].person != m_leaver) continue;
    // The entry is copied before it is erased, and the loop ends there because erasing shifts the
    // later entries. Together the two specs then hold each member of the old household once.
    m_newHousehold.members.push_back(m_stayers.members[i]);
    m_stayers.members.erase(m_stayers.members.begin() + long(i));
    break;
  }
}

bool SplitHousehold::IsValid() const {
  // Pregnancy is tested again because it can begin between the choice and this call.
  return m_household != nullptr && m_leaver != nullptr && !m_leaver->IsPregnant();
}

float SplitHousehold::GetMultiplier() {
  // A leaver whose partner lives in the same household gets a fifth of the weight. A GUID of 0
  // means no partner and is ruled out before the member test.
  if (m_leaver != nullptr && m_household != nullptr && m_leaver->GetPartnerGUID() != 0 &&
      m_household->TestMember(m_leaver->GetPartnerGUID()))
    return 0.2f;
  return 1.0f;
}

void SplitHousehold::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_household == nullptr) return;
  for (Demographic* d : demographics) {
    d->Modify(m_household, m_stayers);
    d->Add(m_newHousehold);
  }
}

void SplitHousehold::Execute() {
  Neighborhood* hood = GetNeighborhood();
  if (m_household == nullptr || m_leaver == nullptr || hood == nullptr) return;
  FamilyImpl* created = dynamic_cast<FamilyImpl*>(hood->MakeNewFamily());
  // Giving up here, before the leaver is taken out, leaves the old household as it was.
  if (created == nullptr) return;
  unsigned short text[HouseholdCreationSpec::kNameLength] = {};
  TukCreationSpec::CopyNames(text, TukLastName(m_leaver), HouseholdCreationSpec::kNameLength);
  StringBuffer2 buffer(text, HouseholdCreationSpec::kNameLength);
  created->SetName(&buffer);
  created->SetHouseNumber(m_newHousehold.lot);
  hood->RemoveFromFamily(m_leaver, false);
  hood->AddToFamily(m_leaver, created);
  Neighbor* partner = FindTuk(m_leaver->GetPartnerGUID());
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  // Only a partner left behind in the old household is affected; a couple already living apart
  // keeps its state.
  if (partner != nullptr && m_household->TestMember(partner->GetGUID()) &&
      relationships != nullptr) {
    if (Socializing::Relationship* r = relationships->GetRelationship(m_leaver, partner, false)) {
      const LTR::Names state = r->GetLTR()->GetCurrentLTR();
      // A spouse becomes an ex-spouse, a partner or fiancee becomes an ex, and other states stay
      // as they are.
      if (state == LTR::kSpouse)
        r->TryForceChangeState(LTR::kExSpouse);
      else if (state == LTR::kPartner || state == LTR::kFiancee)
        r->TryForceChangeState(LTR::kEx);
    }
  }
  SendTukHome(m_leaver);
}

// ---- MergeHouseholds

bool MergeHouseholds::Fit(FamilyImpl* primary, FamilyImpl* secondary) {
  if (primary == nullptr || secondary == nullptr || primary == secondary) return false;
  // Unborn children take up places too. If the limit were 8, a household of 5 with one pregnancy
  // would fit with one of 2 (6 + 2) but not with one of 3.
  if (primary->CountMembersIncludingPregnancy() + secondary->CountMembersIncludingPregnancy() >
      GetHouseholdLimit())
    return false;
  return InTown(primary) || !HasPregnantMember(secondary);
}

bool MergeHouseholds::PrimaryHouseholdSearchContext::IsValid(FamilyImpl* household) const {
  return household->CountMembersIncludingPregnancy() < GetHouseholdLimit();
}

bool MergeHouseholds::SecondaryHouseholdSearchContext::IsValid(FamilyImpl* household) const {
  return Fit(primary, household);
}

MergeHouseholds::MergeHouseholds(ActionTuning* tuning) : StoryAction(tuning) {
  m_primary = SelectRandomHousehold(PrimaryHouseholdSearchContext{});
  if (m_primary == nullptr) return;
  // The second search depends on the first. If nothing fits this primary, no other primary is
  // tried and the action stays invalid.
  m_secondary = SelectRandomHousehold(SecondaryHouseholdSearchContext{m_primary});
  if (m_secondary == nullptr) return;
  // The merged spec starts as the primary and only gains members, so its other data remains the
  // primary's.
  m_merged.MakeFromHousehold(m_primary);
  HouseholdCreationSpec secondary;
  secondary.MakeFromHousehold(m_secondary);
  m_merged.members.insert(m_merged.members.end(), secondary.members.begin(),
                          secondary.members.end());
}

bool MergeHouseholds::IsValid() const {
  const FamilyImpl* active = GetActiveHousehold();
  // The fit is tested again because either household may have changed since the constructor ran.
  return m_primary != nullptr && m_secondary != nullptr && m_primary != active &&
         m_secondary != active && Fit(m_primary, m_secondary);
}

// Two adult partners inside the primary double the weight. When a Tuk is selected, ties of the
// active household to either side each take off a quarter: a couple with ties to both gives 2 x
// 0.75 x 0.75 = 1.125.
float MergeHouseholds::GetMultiplier() {
  float m = 1.0f;
  const std::vector<Neighbor*> members = MembersOf(m_primary);
  bool couple = false;
  for (Neighbor* a : members)
    for (Neighbor* b : members)
      couple = couple || (a != b && a->GetAgeType() > Neighbor::kAgeTeen &&
                          b->GetAgeType() > Neighbor::kAgeTeen && a->GetPartnerGUID() != 0 &&
                          a->GetPartnerGUID() == b->GetGUID());
  if (couple) m = 2.0f;
  if (IsTukSelected()) {
    if (HasSignificantRelationship(GetActiveHousehold(), m_primary)) m *= 0.75f;
    if (HasSignificantRelationship(GetActiveHousehold(), m_secondary)) m *= 0.75f;
  }
  return m;
}

void MergeHouseholds::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_primary == nullptr || m_secondary == nullptr) return;
  for (Demographic* d : demographics) {
    // The secondary is removed as a household of its own, because its members are already part of
    // the merged spec.
    d->Remove(m_secondary);
    d->Modify(m_primary, m_merged);
  }
}

void MergeHouseholds::Execute() {
  Neighborhood* hood = GetNeighborhood();
  if (m_primary == nullptr || m_secondary == nullptr || hood == nullptr) return;
  // At most the members the secondary started with move, and the walk stops at a member that
  // cannot be taken out of it, so a stuck member never loops for ever.
  const int count = m_secondary->CountMembers();
  for (int moved = 0; moved < count && m_secondary->CountMembers() > 0; ++moved) {
    // Index 0 is read each time because a member who has moved is no longer in the list.
    const FamilyMember* first = m_secondary->GetIndexedMember(0);
    Neighbor* member = first != nullptr ? FindTuk(first->guid) : nullptr;
    if (member == nullptr || hood->RemoveFromFamily(member, false) != 0) break;
    hood->AddToFamily(member, m_primary);
    SendTukHome(member);
  }
  // If the walk stopped early, the secondary lives on with the members that are left.
  if (m_secondary->CountMembers() == 0) {
    m_secondary->SetHouseNumber(0);
    m_secondary->DestroyFamily();
    m_secondary = nullptr;
  }
}

// ---- EmigrateHousehold

bool EmigrateHousehold::HouseholdSearchContext::IsValid(FamilyImpl* household) const {
  if (!InTown(household)) return false;
  const SpawnerManager* spawner = GetSpawnerManager();
  for (Neighbor* member : MembersOf(household)) {
    const Careers::CareerManager* careers = member->GetCareerManager();
    if (careers != nullptr && (careers->IsBoss() || careers->IsCoworker())) return false;
    const cXObject* object = member->GetPersonObject();
    // A member without an object in the world cannot be matched with the spawner and does not hold
    // the household back.
    if (spawner != nullptr && object != nullptr &&
        spawner->IsTukSpawned(unsigned(object->GetObjectID())))
      return false;
  }
  return true;
}

EmigrateHousehold::EmigrateHousehold(ActionTuning* tuning) : StoryAction(tuning) {
  m_household = SelectRandomHousehold(HouseholdSearchContext{});
}

bool EmigrateHousehold::IsValid() const {
  // The active household is ruled out here and not in the search context, so drawing it makes the
  // action invalid.
  return m_household != nullptr && m_household != GetActiveHousehold();
}

float EmigrateHousehold::GetMultiplier() {
  // A tenth is the smallest factor among these actions.
  return HasSignificantRelationship(GetActiveHousehold(), m_household) ? 0.1f : 1.0f;
}

void EmigrateHousehold::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_household == nullptr) return;
  // Mirrors CreateHousehold: the household is taken out first, then each of its persons.
  for (Demographic* d : demographics) d->Remove(m_household);
  const std::vector<Neighbor*> members = MembersOf(m_household);
  for (Demographic* d : demographics)
    for (Neighbor* member : members) d->Remove(member);
}

void EmigrateHousehold::Execute() {
  if (m_household == nullptr) return;
  RemoveHousehold(m_household);
  // The object is destroyed by now. Clearing the pointer makes IsValid false and a second Execute
  // harmless.
  m_household = nullptr;
}

}  // namespace Simulation::StoryProgression
