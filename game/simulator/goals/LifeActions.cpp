/*
 * Changes relationships, adds persons to households and removes persons who die. The constructors
 * choose the participants at random and keep the plan: the new liking of a pair, the spec of a new
 * person, or just the person who is to die. UpdateDemographics shows the demographics the world as
 * the plan would leave it, while Execute changes the real relationship, household or person.
 * AddTuk and KillTuk compare with the active household again in IsValid, so an action can be built
 * and still be refused.
 */
#include "game/simulator/goals/LifeActions.h"

#include <cstring>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace Simulation::StoryProgression {

namespace LTR = Socializing::LTR;

namespace {

// Only Execute passes create as true; the searches and the planning pass false, so weighing an
// action does not leave a new relationship behind. Null also means there is no relationship
// manager.
Socializing::Relationship* RelationshipOf(Neighbor* a, Neighbor* b, bool create) {
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr ? relationships->GetRelationship(a, b, create) : nullptr;
}

// A partner GUID of 0 means no partner, so it is ruled out before the comparison. Only a's side of
// the link is read.
bool IsPartnerOf(const Neighbor* a, const Neighbor* b) {
  return a != nullptr && b != nullptr && a->GetPartnerGUID() != 0 &&
         a->GetPartnerGUID() == b->GetGUID();
}

// The story thresholds of a state's row: the liking to enter it, the liking below which it
// breaks up.
bool StoryLikings(LTR::Names state, int32_t* enter, int32_t* breakUp) {
  // Returns false and leaves both outputs untouched when the state has no row. Callers pass null
  // for the threshold they do not need.
  const Socializing::RelationshipManager* relationships = GetRelationshipManager();
  const Socializing::LongTermRelationshipQuickData* data =
      relationships != nullptr ? relationships->GetLongTermRelationshipQuickData() : nullptr;
  const Socializing::SocialLTRData* row = data != nullptr ? data->GetLTRData(state) : nullptr;
  if (row == nullptr) return false;
  if (enter != nullptr) *enter = row->storyEnterLiking;
  if (breakUp != nullptr) *breakUp = row->storyBreakLiking;
  return true;
}

bool IsSpawnedVisitor(const Neighbor* person) {
  const SpawnerManager* spawner = GetSpawnerManager();
  const cXObject* object = person->GetPersonObject();
  // Without a spawner or a person object the person cannot be a spawned visitor, so the answer is
  // false.
  return spawner != nullptr && object != nullptr &&
         spawner->IsTukSpawned(unsigned(object->GetObjectID()));
}

}  // namespace

// ---- ChangeRelationship

bool ChangeRelationship::RomanceCandidateSearchContext::IsValid(Neighbor* person) const {
  if (!person->IsTeenOrAbove()) return false;
  if (person->GetPartnerGUID() == 0) return true;
  Neighbor* partner = FindTuk(person->GetPartnerGUID());
  const Socializing::Relationship* r = partner != nullptr ? RelationshipOf(person, partner, false)
                                                          : nullptr;
  // A partner GUID that leads to no person or to no relationship leaves r null and does not
  // exclude the person.
  return r == nullptr || r->GetLTR()->GetCurrentLTR() == LTR::kSpouse;
}

bool ChangeRelationship::RelationshipChangeSearchContext::IsValid(Neighbor* person) const {
  if (person == a) return false;
  if (!romance) return true;
  // This must come before the next test, which demands that both are without a partner and would
  // reject A's own partner.
  if (IsPartnerOf(a, person)) return true;
  return a->GetPartnerGUID() == 0 && person->GetPartnerGUID() == 0 &&
         a->CanHaveRomanceWith(person);
}

void ChangeRelationship::Factory::GetActionKeys(std::vector<const char*>& keys) {
  // CreateAction compares against the same three strings, so a change here must be made there too.
  keys.insert(keys.end(), {"Befriend", "Antagonize", "Romance"});
}

StoryAction* ChangeRelationship::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  if (key == nullptr) return nullptr;
  // The amount is the argument for the random draw of the liking change; Antagonize passes it
  // negative to lower the liking.
  if (std::strcmp(key, "Befriend") == 0) return new ChangeRelationship(tuning, kIncrease, 50.0f);
  if (std::strcmp(key, "Antagonize") == 0)
    return new ChangeRelationship(tuning, kDecrease, -50.0f);
  if (std::strcmp(key, "Romance") == 0) return new ChangeRelationship(tuning, kRomance, 50.0f);
  return nullptr;
}

ChangeRelationship::ChangeRelationship(ActionTuning* tuning, ActionType type, float amount)
    : StoryAction(tuning), m_type(type) {
  const float delta = RandomUtil::GetFloat(amount);
  Neighbor* a = type == kRomance ? SelectRandomTukDescription(RomanceCandidateSearchContext{})
                                 : SelectRandomTukDescription(TukSearchAllContext{});
  if (a == nullptr) return;
  // The second search depends on the first person, because its context excludes A and checks
  // romance from A's side.
  Neighbor* b = SelectRandomTukDescription(RelationshipChangeSearchContext{a, type == kRomance});
  if (b == nullptr) return;
  // The members are set only once both persons are found, so they are either both set or both
  // null.
  m_a = a;
  m_b = b;
  m_spec.MakeFrom(RelationshipOf(a, b, false));
  // The spec stores the resulting liking, not the change: a liking of 20 and a delta of 30 give
  // 50. Execute later works towards that total.
  m_spec.SetLiking(m_spec.GetLiking() + delta);
  m_spec.AddInteractionFlags(Socializing::LongTermRelationship::kFlagAcquainted);
}

bool ChangeRelationship::IsValid() const {
  return m_spec.IsValid() && m_a != nullptr && m_b != nullptr;
}

void ChangeRelationship::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (!IsValid()) return;
  RelationshipSpec current;
  current.MakeFrom(RelationshipOf(m_a, m_b, false));
  for (Demographic* d : demographics) {
    // The present relationship is taken out before the planned one is added, so the pair is not
    // counted twice.
    d->Remove(current);
    d->Add(m_spec);
  }
}

// One step up the romance ladder: friendly and former-partner states lead to romantic interest,
// then partner, fiancee and spouse. kNone means there is no step, as for a spouse, who is already
// at the top.
LTR::Names ChangeRelationship::NextPositiveRomanceState(LTR::Names state) const {
  switch (state) {
    case LTR::kAcquaintance:
    case LTR::kFriend:
    case LTR::kGoodFriend:
    case LTR::kBestFriend:
    case LTR::kExSpouse:
    case LTR::kEx: return LTR::kRomanticInterest;
    case LTR::kRomanticInterest: return LTR::kPartner;
    case LTR::kPartner: return LTR::kFiancee;
    case LTR::kFiancee: return LTR::kSpouse;
    default: return LTR::kNone;
  }
}

// One step down. A romantic interest falls back to acquaintance, while partners and the engaged
// become exes and spouses become ex-spouses. States outside a romance give kNone.
LTR::Names ChangeRelationship::NextNegativeRomanceState(LTR::Names state) const {
  switch (state) {
    case LTR::kRomanticInterest: return LTR::kAcquaintance;
    case LTR::kPartner:
    case LTR::kFiancee: return LTR::kEx;
    case LTR::kSpouse: return LTR::kExSpouse;
    default: return LTR::kNone;
  }
}

void ChangeRelationship::Execute() {
  if (!IsValid()) return;
  Socializing::Relationship* r = RelationshipOf(m_a, m_b, true);
  if (r == nullptr) return;
  Socializing::LongTermRelationship* ltr = r->GetLTR();
  ltr->AddInteractionFlag(m_spec.GetInteractionFlags());
  // UpdateLiking is given the difference from the present liking: with 50 planned and 35 now, it
  // gets 15. A liking that moved since construction is thereby taken into account.
  ltr->UpdateLiking(m_spec.GetLiking() - ltr->GetLiking());
  LTR::Names next = LTR::kNone;
  const bool partners = IsPartnerOf(m_a, m_b);
  // Befriending can advance a romance too. The two must already be partners, or both be without a
  // partner and able to romance each other.
  const bool mayAdvance =
      (m_type == kIncrease || m_type == kRomance) &&
      (partners || (m_a->GetPartnerGUID() == 0 && m_b->GetPartnerGUID() == 0 &&
                    m_a->CanHaveRomanceWith(m_b)));
  const LTR::Names current = ltr->GetCurrentLTR();
  if (mayAdvance) {
    if (m_type == kRomance && !m_a->HasTrait(kSlowRomanceTrait) &&
        !m_b->HasTrait(kSlowRomanceTrait)) {
      // On this path the liking is not compared with a threshold. One step is taken if the ladder
      // has one, and a successful 50 percent roll adds a second, so friends can become partners at
      // once.
      next = NextPositiveRomanceState(current);
      if (next != LTR::kNone && RandomUtil::RandomChance(50.0f)) {
        const LTR::Names after = NextPositiveRomanceState(next);
        if (after != LTR::kNone) next = after;
      }
    } else if (RandomUtil::RandomChance(20.0f)) {
      // Befriending, or a romance in which either person has the slow trait, moves at most one
      // step, and only after a 20 percent roll.
      next = NextPositiveRomanceState(current);
      int32_t enter = 0;
      // The liking must reach the entry threshold of the next state; with a threshold of 60, a
      // liking of 59 cancels the step. A state without a row has no threshold to meet.
      if (next != LTR::kNone && StoryLikings(next, &enter, nullptr) && ltr->GetLiking() < enter)
        next = LTR::kNone;
    }
    // Marriage needs both persons in the same family. A double step from partner to spouse that
    // fails here is dropped entirely rather than cut back to an engagement.
    if (next == LTR::kSpouse && (m_a->GetFamily() == nullptr || m_a->GetFamily() != m_b->GetFamily()))
      next = LTR::kNone;
  } else if (m_type == kDecrease && partners) {
    int32_t breakUp = 0;
    // Falling out ends a romance only when the liking is below the current state's threshold, so a
    // liking equal to it holds. Without a row there is no break-up.
    if (StoryLikings(current, nullptr, &breakUp) && ltr->GetLiking() < breakUp)
      next = NextNegativeRomanceState(current);
  }
  if (next == LTR::kNone) return;
  ltr->TryForceChangeState(next);
  if (next == LTR::kSpouse) HandleMarriage();
}

void ChangeRelationship::HandleMarriage() {
  // Names are changed only when both spouses have a person object.
  if (m_a == nullptr || m_b == nullptr || m_a->GetPersonObject() == nullptr ||
      m_b->GetPersonObject() == nullptr)
    return;
  unsigned short household[32] = {};
  if (FamilyImpl* family = HouseholdOf(m_a)) {
    unsigned short text[256] = {};
    StringBuffer2 buffer(text, 256);
    family->GetName(&buffer);
    TukCreationSpec::CopyNames(household, text, 32);
  }
  unsigned short shared[32];
  Neighbor* taker;
  // Chooses the shared name: a spouse who already bears the household's name keeps it, with A
  // tested first. If neither does, A's name wins when A is male and B's otherwise. The taker is
  // the spouse whose name is replaced.
  if (SameName(TukLastName(m_a), household)) {
    TukCreationSpec::CopyNames(shared, household, 32);
    taker = m_b;
  } else if (SameName(TukLastName(m_b), household)) {
    TukCreationSpec::CopyNames(shared, household, 32);
    taker = m_a;
  } else if (m_a->IsMale()) {
    TukCreationSpec::CopyNames(shared, TukLastName(m_a), 32);
    taker = m_b;
  } else {
    TukCreationSpec::CopyNames(shared, TukLastName(m_b), 32);
    taker = m_a;
  }
  SetTukLastName(taker, shared);
  // Teens and younger in the household take the shared name as well, whoever their parents are;
  // other adults keep theirs.
  for (Neighbor* member : MembersOf(HouseholdOf(m_a)))
    if (member->IsTeenOrBelow() && member->GetPersonObject() != nullptr)
      SetTukLastName(member, shared);
}

// ---- AddTuk

void AddTuk::Factory::GetActionKeys(std::vector<const char*>& keys) {
  keys.insert(keys.end(), {"Add Tuk", "Have Baby"});
}

StoryAction* AddTuk::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  if (key == nullptr) return nullptr;
  if (std::strcmp(key, "Add Tuk") == 0) return new AddTuk(false, tuning);
  if (std::strcmp(key, "Have Baby") == 0) return new AddTuk(true, tuning);
  return nullptr;
}

AddTuk::AddTuk(bool haveBaby, ActionTuning* tuning) : StoryAction(tuning) {
  const Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr) return;
  const FamilyImpl* active = GetActiveHousehold();
  std::vector<FamilyImpl*> kept;
  // Households that are full, counting pregnancies, are left out, as are unusable ones and the
  // active household.
  for (FamilyImpl* household : hood->GetFamilyList())
    if (household != nullptr && !household->IsUnusableFamily() && household != active &&
        household->CountMembersIncludingPregnancy() < GetHouseholdLimit())
      kept.push_back(household);
  if (kept.empty()) return;
  // The modulo needs a non-empty list, which the return above guarantees.
  m_household = kept[size_t(clib::rand()) % kept.size()];
  m_spec.Normalize();
  // Set after Normalize, so this age stands whatever Normalize put in the spec.
  if (haveBaby) m_spec.ageType = Neighbor::kAgeChild;
}

bool AddTuk::CanParticipateInPregnancy(Neighbor* person, bool checkPartner) {
  if (person == nullptr) return false;
  // A person without a household skips this test; otherwise the active household and full
  // households are ruled out.
  if (const FamilyImpl* household = HouseholdOf(person))
    if (household == GetActiveHousehold() || household->CountMembers() >= GetHouseholdLimit())
      return false;
  // The partner is checked with checkPartner false, which stops the two from checking each other
  // without end. A partner GUID that leads to no person gives null and so disqualifies.
  if (checkPartner && person->GetPartnerGUID() != 0 &&
      !CanParticipateInPregnancy(FindTuk(person->GetPartnerGUID()), false))
    return false;
  // The comparison relies on age types being ordered numbers. Males need only be older than teens;
  // others must be young adults or adults and not pregnant.
  if (person->IsMale()) return person->GetAgeType() > Neighbor::kAgeTeen;
  return (person->IsYoungAdult() || person->IsAdult()) && !person->IsPregnant();
}

bool AddTuk::IsValid() const {
  // Repeats the constructor's limits, since the active household or the number of members may have
  // changed since then.
  if (m_household == nullptr || m_household == GetActiveHousehold() ||
      m_household->CountMembersIncludingPregnancy() >= GetHouseholdLimit())
    return false;
  for (Neighbor* member : MembersOf(m_household))
    if (CanParticipateInPregnancy(member, true)) return true;
  return false;
}

float AddTuk::GetMultiplier() {
  float m = 1.0f;
  if (m_household != nullptr) {
    int count = 0;
    for (Neighbor* member : MembersOf(m_household)) {
      if (!CanParticipateInPregnancy(member, true)) continue;
      // A member with a partner counts as two, so one such member or two single ones reach the
      // threshold of 2, while one single member does not.
      count += member->GetPartnerGUID() != 0 ? 2 : 1;
      if (count >= 2) {
        m *= 1.5f;
        break;
      }
    }
  }
  const SpawnerManager* spawner = GetSpawnerManager();
  // A population of 60 or fewer raises the value by 2.5; with the household bonus that makes 1.5 *
  // 2.5 = 3.75.
  if (spawner == nullptr || spawner->GetAllPeople().size() <= 60) m *= 2.5f;
  return m;
}

void AddTuk::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_household == nullptr) return;
  // The household is presented as it would be with one more member, and the new person is then
  // added separately, so demographics of either kind see the change.
  HouseholdCreationSpec spec;
  spec.MakeFromHousehold(m_household);
  spec.members.push_back(m_spec);
  for (Demographic* d : demographics) d->Modify(m_household, spec);
  for (Demographic* d : demographics) d->Add(m_spec);
}

void AddTuk::Execute() {
  if (m_household == nullptr) return;
  std::vector<Neighbor*> candidates;
  for (Neighbor* member : MembersOf(m_household))
    if (CanParticipateInPregnancy(member, true)) candidates.push_back(member);
  // The parents must be chosen before Instantiate, from members who qualify now and not from those
  // who did at construction.
  m_spec.ChooseParents(candidates);
  if (m_spec.ageType == Neighbor::kAgeBaby) return;
  Neighbor* person = m_spec.Instantiate();
  if (person == nullptr) return;
  // Traits are drawn until the age's number is reached; refused draws do not count, so the draws
  // are bounded for a dictionary that cannot give that many.
  if (CommodityManager* commodities = person->GetCommodityManager()) {
    const int wanted = TraitManager::GetMaxTraits(person->GetAgeType());
    int gained = 0;
    for (int draw = 0; draw < kMaxTraitDraws && gained < wanted; ++draw) {
      const Trait& trait = TraitManager::GetRandomTraitFromDictionary();
      if (!trait.HasRow()) break;
      if (commodities->AddCommodity(CommodityKind(trait.GetCommodityKind()))) ++gained;
    }
  }
  // The person joins the household before being sent home.
  if (Neighborhood* hood = GetNeighborhood()) hood->AddToFamily(person, m_household);
  SendTukHome(person);
  // A new person with a person object waits in the spawner's limbo until it is chosen for a lot.
  if (SpawnerManager* spawner = GetSpawnerManager())
    if (cXObject* object = person->GetPersonObject()) spawner->RegisterTuk(object, false);
  // Runs only when both parents were chosen and the mother's partner is someone other than the
  // father, or nobody.
  if (m_spec.mother != nullptr && m_spec.father != nullptr && !IsPartnerOf(m_spec.mother, m_spec.father))
    HouseholdCreationSpec::InitializeRomance(m_spec.mother, m_spec.father, person,
                                             TukLastName(person));
}

// ---- KillTuk

bool KillTuk::TukSearchContext::IsValid(Neighbor* person) const {
  if (person->IsGhost() || person->IsPregnant() || IsSpawnedVisitor(person)) return false;
  const Careers::CareerManager* careers = person->GetCareerManager();
  // Having no career manager is no obstacle, since there is then no job that ties the person to
  // others.
  return careers == nullptr || (!careers->IsBoss() && !careers->IsCoworker());
}

void KillTuk::Factory::GetActionKeys(std::vector<const char*>& keys) { keys.push_back("Kill Tuk"); }

StoryAction* KillTuk::Factory::CreateAction(const char* key, ActionTuning* tuning) {
  return key != nullptr && std::strcmp(key, "Kill Tuk") == 0 ? new KillTuk(tuning) : nullptr;
}

KillTuk::KillTuk(ActionTuning* tuning) : StoryAction(tuning) {
  // The search does not look at the active household; IsValid refuses such a person afterwards
  // instead of picking another.
  m_person = SelectRandomTukDescription(TukSearchContext{});
}

bool KillTuk::IsValid() const {
  // The null test matters when there is no active household: two null pointers would compare
  // equal, and a person without a household would be refused.
  return m_person != nullptr &&
         (HouseholdOf(m_person) == nullptr || HouseholdOf(m_person) != GetActiveHousehold());
}

float KillTuk::GetMultiplier() {
  // While a person is selected, someone significant to the active household gets a tenth of the
  // usual value.
  if (m_person != nullptr && IsTukSelected() &&
      HasSignificantRelationship(GetActiveHousehold(), m_person))
    return 0.1f;
  return 1.0f;
}

void KillTuk::UpdateDemographics(std::vector<Demographic*>& demographics) {
  if (m_person == nullptr) return;
  FamilyImpl* household = HouseholdOf(m_person);
  // The household as it would remain: its name and its other members (the lot is the creation record's own).
  HouseholdCreationSpec spec;
  if (household != nullptr) {
    HouseholdCreationSpec named;
    named.MakeFromHousehold(household);
    TukCreationSpec::CopyNames(spec.name, named.name, HouseholdCreationSpec::kNameLength);
  }
  for (Neighbor* member : MembersOf(household)) {
    if (member == m_person) continue;
    TukCreationSpec other;
    other.MakeFromTukDescription(member);
    spec.members.push_back(other);
  }
  // A household of three is modified to its two remaining members, while a household of one is
  // removed, as nobody would be left in it.
  for (Demographic* d : demographics) {
    if (spec.members.empty())
      d->Remove(household);
    else
      d->Modify(household, spec);
  }
  for (Demographic* d : demographics) d->Remove(m_person);
}

void KillTuk::KillTukExecute(Neighbor* person) {
  if (person == nullptr || person->GetPersonObject() == nullptr) return;
  // OnDeath runs while the person object still exists; KillObject comes after it and needs that
  // object's ID.
  person->OnDeath();
  if (ObjectModule* objects = GetObjectModule())
    objects->KillObject(person->GetPersonObject()->GetObjectID());
}

}  // namespace Simulation::StoryProgression
