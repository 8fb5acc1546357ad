// Family ties, partners, romance, moving in and the relationship levels of a person record.
#include <algorithm>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"

namespace {

using Simulation::Socializing::LongTermRelationship;
using Simulation::Socializing::Relationship;

constexpr uint32_t kTiesTraitPartnerTalker = 0x1100000B;
constexpr uint16_t kTiesPartnerTopic = 174;
constexpr auto kTiesFirstRomanceMoodlet = Simulation::Moodlets::kMoodletFirstRomance;
constexpr auto kTiesFirstRomanceOrigin = Simulation::Moodlets::Origin(138);
// Engagement and marriage are states of the long-term relationship, not part of the family ties,
// which hold just the partner's GUID.
constexpr int kTiesEngagedState = 16, kTiesMarriedState = 17;

// A GUID of 0 means nobody in the family ties and gives null without a lookup, so callers can pass
// an empty tie straight in.
Neighbor* TiesFind(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return guid != 0 && town != nullptr ? town->FindNeighborByGUID(guid) : nullptr;
}

// The liking a family tie starts with: the forced minimum of the "Friend" state's row (0 without
// the tuning).
float TiesFamilyLiking() {
  const Simulation::Socializing::RelationshipManager* manager = GetRelationshipManager();
  const auto* tuning = manager != nullptr ? manager->GetLongTermRelationshipQuickData() : nullptr;
  const auto* row =
      tuning != nullptr ? tuning->GetLTRData(Simulation::Socializing::LTR::kFriend) : nullptr;
  return row != nullptr ? float(int32_t(row->forcedLikingMin)) : 0.0f;
}

// Each of the two learns the other's family information.
void TiesLearnFamily(Relationship* relationship, Neighbor* a, Neighbor* b) {
  if (relationship == nullptr) return;
  for (Neighbor* person : {a, b})
    if (auto* info = relationship->GetInformationAbout(person)) info->LearnFamilyInformation();
}

// Queries such as IsEngagedTo pass create as false so that asking doesn't add a relationship; code
// that sets up a tie passes true. Callers must still expect null, as there may be no manager.
Relationship* TiesRelationship(Neighbor* a, Neighbor* b, bool create) {
  Simulation::Socializing::RelationshipManager* manager = GetRelationshipManager();
  return manager != nullptr ? manager->GetRelationship(a, b, create) : nullptr;
}

// The current value (0) and the memory value (2, or 0 for an array of fewer than 3 values).
int TiesMemoryValue(int memory, int kind) {
  // GetIndividualMemory answers 0 for every input.
  (void)memory, (void)kind;
  return 0;
}

}  // namespace

// Both tables are indexed by level, 1 to 9; entry 0 is not filled.
int Neighbor::sRelationshipLevelMin[10] = {};
int Neighbor::sRelationshipLevelMax[10] = {};
int Neighbor::sCrushMemoryThreshold = 0;
int Neighbor::sLoverMemoryThreshold = 0;
bool Neighbor::sRelationshipLevelsGathered = false;

// ---- Ties.

void Neighbor::SetParentTo(Neighbor* child) {
  if (child == nullptr) return;
  m_familyTies.children.insert(child->GetGUID());
  if (IsMale())
    child->SetFatherGUID(m_guid);
  else
    child->SetMotherGUID(m_guid);
  if (Relationship* relationship = TiesRelationship(this, child, true)) {
    LongTermRelationship* ltr = relationship->GetLTR();
    // The liking jumps straight to the family value, so level notices are held back for that one
    // update and must be switched on again right after it.
    ltr->SetNotifyLevelSwitch(false);
    ltr->UpdateLiking(TiesFamilyLiking());
    ltr->SetNotifyLevelSwitch(true);
    TiesLearnFamily(relationship, this, child);
  }
}

// Links just these two, in both directions. Siblings that either of them already has are not
// linked to the other, so a caller with three children has to call this for each pair.
void Neighbor::SetSiblingTo(Neighbor* sibling) {
  if (sibling == nullptr) return;
  m_familyTies.siblings.insert(sibling->GetGUID());
  sibling->m_familyTies.siblings.insert(m_guid);
  if (Relationship* relationship = TiesRelationship(this, sibling, true)) {
    relationship->GetLTR()->UpdateLiking(TiesFamilyLiking());
    TiesLearnFamily(relationship, this, sibling);
  }
}

// Removes this person from the records of partner, parents, children and siblings, then empties
// its own ties. Reset has to stay last because the loops above read the GUIDs it wipes.
void Neighbor::RemoveAllRelationships() {
  if (m_relations != nullptr) m_relations->Clear();
  ClearPartner();
  for (int32_t parent : {m_familyTies.father, m_familyTies.mother})
    if (Neighbor* record = TiesFind(parent)) record->m_familyTies.children.erase(m_guid);
  for (int32_t guid : m_familyTies.children) {
    if (Neighbor* child = TiesFind(guid)) {
      if (IsMale())
        child->SetFatherGUID(0);
      else
        child->SetMotherGUID(0);
    }
  }
  for (int32_t guid : m_familyTies.siblings)
    if (Neighbor* sibling = TiesFind(guid)) sibling->m_familyTies.siblings.erase(m_guid);
  m_familyTies.Reset();
}

// Needs no partner at all, even one living elsewhere, and at least one child among the members of
// the own household; children in other households don't count.
bool Neighbor::IsSingleParent() const {
  Neighborhood* town = GetNeighborhood();
  if (m_familyTies.partner != 0 || m_family == nullptr || town == nullptr) return false;
  for (int i = 0; i < m_family->CountMembers(); ++i) {
    const FamilyMember* member = m_family->GetIndexedMember(i);
    if (member != nullptr && IsParentTo(town->FindNeighborByGUID(member->guid))) return true;
  }
  return false;
}

// Parents are found among this person's relationships, not through the father and mother GUIDs, so
// a parent without a relationship entry isn't told. The topic goes to the parent's social manager
// with this person as its subject.
void Neighbor::AddTopicToParent(int topic) {
  const Simulation::Socializing::RelationshipManager* manager = GetRelationshipManager();
  const auto* map = manager != nullptr ? manager->GetTukRelationships(this) : nullptr;
  if (map == nullptr) return;
  for (const auto& [guid, relationship] : *map) {
    Neighbor* other = relationship != nullptr ? relationship->GetOtherTuk(this) : nullptr;
    if (other != nullptr && other->IsParentTo(this) && other->m_social != nullptr)
      other->m_social->AddTopic(static_cast<uint16_t>(topic), this);
  }
}

// ---- Partners.

void Neighbor::SetPartner(Neighbor* other) {
  const int32_t otherGuid = other != nullptr ? other->GetGUID() : 0;
  if (otherGuid == m_familyTies.partner) return;
  // ClearPartner works on both sides, so this also zeroes the partner stored here.
  if (Neighbor* previous = TiesFind(m_familyTies.partner)) previous->ClearPartner();
  // The test against m_guid matters in the nested call, where the other person already points
  // here; without it that call would undo the tie being made.
  if (other != nullptr && other->m_familyTies.partner != 0 && other->m_familyTies.partner != m_guid)
    other->ClearPartner();
  // Must be stored before the nested call below, which relies on it both to keep the new tie and
  // to end the recursion.
  m_familyTies.partner = otherGuid;
  if (other == nullptr) return;
  other->SetPartner(this);
  // As the nested call comes through here too, each partner's preference moves towards the sex of
  // the other.
  IncreaseGenderPreference(other->IsMale());
  if (Relationship* relationship = TiesRelationship(this, other, true))
    relationship->SetPartnerKnown(true);
  if (HasTrait(kTiesTraitPartnerTalker) && m_social != nullptr)
    m_social->AddTopic(kTiesPartnerTopic, nullptr);
  if (m_wishes != nullptr) m_wishes->OnNewPartner(other);
}

// The own side is zeroed before the partner is called, so the call coming back finds 0 and stops;
// in the other order the two would call each other without end. The long-term relationship state
// is not changed here.
void Neighbor::ClearPartner() {
  if (m_familyTies.partner == 0) return;
  const int32_t partner = m_familyTies.partner;
  m_familyTies.partner = 0;
  if (Neighbor* record = TiesFind(partner)) record->ClearPartner();
}

bool Neighbor::IsEngagedTo(Neighbor* other) {
  Relationship* relationship = TiesRelationship(this, other, false);
  return relationship != nullptr && relationship->GetLTR()->GetCurrentLTR() == kTiesEngagedState;
}

bool Neighbor::IsMarriedTo(Neighbor* other) {
  Relationship* relationship = TiesRelationship(this, other, false);
  return relationship != nullptr && relationship->GetLTR()->GetCurrentLTR() == kTiesMarriedState;
}

// Looks at the current partner alone; an engaged state with somebody else doesn't count.
bool Neighbor::IsEngaged() {
  Neighbor* partner = TiesFind(m_familyTies.partner);
  return partner != nullptr && IsEngagedTo(partner);
}

bool Neighbor::IsMarried() {
  Neighbor* partner = TiesFind(m_familyTies.partner);
  return partner != nullptr && IsMarriedTo(partner);
}

// The other must already be the partner and not yet the spouse. A couple that is already engaged
// passes as well, which CanGetMarriedWith relies on. A ghost on either side has to live with the
// selected person, and with nobody selected it is refused.
bool Neighbor::CanGetEngagedWith(Neighbor* other) {
  if (other == nullptr || other->GetGUID() != m_familyTies.partner || IsMarriedTo(other))
    return false;
  const HouseholdServices& services = GetHouseholdServices();
  Neighbor* selected = services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  for (const Neighbor* person :
       {static_cast<const Neighbor*>(this), static_cast<const Neighbor*>(other)})
    if (person->IsGhost() && (selected == nullptr || !person->LivesInSameHome(selected)))
      return false;
  return true;
}

bool Neighbor::CanGetMarriedWith(Neighbor* other, bool atParty) {
  if (other == nullptr || !CanGetEngagedWith(other)) return false;
  // At a party both would have to attend the same wedding party that one of them organises; no
  // party is ever made (a person's party is always none), so no wedding happens at one.
  if (atParty) return false;
  // A couple in one home needs no move. Otherwise one of the two must be the selected person, and
  // the other one is the mover whose room in that home is checked.
  if (LivesInSameHome(other)) return true;
  if (IsSelectedPerson()) return other->CanMoveInWith(this);
  if (other->IsSelectedPerson()) return CanMoveInWith(other);
  return false;
}

// ---- Romance.

void Neighbor::SetFirstRomance(Neighbor* other) {
  (void)other;
  if (HadFirstRomance()) return;
  m_personData[PersistentData::kFirstRomance] = 1;
  if (m_moodlets != nullptr)
    m_moodlets->AddElement(kTiesFirstRomanceMoodlet, kTiesFirstRomanceOrigin);
}

bool Neighbor::CanHaveRomanceWith(const Neighbor* other) const {
  if (other == nullptr || IsChildOrBelow() || other->IsChildOrBelow()) return false;
  const bool teen = GetAgeType() == kAgeTeen, otherTeen = other->GetAgeType() == kAgeTeen;
  // Teens pair with teens and older persons with older ones; a mixed pair is refused in either
  // direction.
  if (teen != otherTeen) return false;
  return !IsBloodRelated(other);
}

// Refuses as soon as either of the two belongs to the selected family, leaving romance there to
// the player. Without a selected family the number is -1 and this exclusion falls away.
bool Neighbor::CanHaveAutonomousRomance(const Neighbor* other) const {
  if (other == nullptr) return false;
  const HouseholdServices& services = GetHouseholdServices();
  const int selected =
      services.selectedFamilyNumber != nullptr ? services.selectedFamilyNumber() : -1;
  for (const Neighbor* person : {this, other})
    if (person->m_family != nullptr && selected >= 0 && person->m_family->GetNumber() == selected)
      return false;
  return CanHaveRomanceWith(other) && CheckAutonomousGenderPreference(other);
}

// Returns the person data index of the stronger attraction, not its value, so it can be compared
// with the kAttractionTo constants. A tie goes to the opposite sex: a man with 0 and 0 gets
// kAttractionToFemales.
int Neighbor::GetGenderPreference() const {
  const short males = m_personData[PersistentData::kAttractionToMales];
  const short females = m_personData[PersistentData::kAttractionToFemales];
  if (females < males) return PersistentData::kAttractionToMales;
  if (males < females) return PersistentData::kAttractionToFemales;
  return IsMale() ? PersistentData::kAttractionToFemales : PersistentData::kAttractionToMales;
}

bool Neighbor::IsPreferedGender(bool male) const {
  return GetGenderPreference() ==
         (male ? PersistentData::kAttractionToMales : PersistentData::kAttractionToFemales);
}

// The favoured side gains 2 and the other loses 1. From 0 and 0, two steps towards men give 4 for
// men and -2 for women, and the negative value then makes NotOpposedToRomanceWithGender refuse
// women.
void Neighbor::IncreaseGenderPreference(bool towardsMale) {
  short& males = m_personData[PersistentData::kAttractionToMales];
  short& females = m_personData[PersistentData::kAttractionToFemales];
  if (towardsMale) {
    males = static_cast<short>(males + 2);
    females = static_cast<short>(females - 1);
  } else {
    females = static_cast<short>(females + 2);
    males = static_cast<short>(males - 1);
  }
  // SetPartner gets here once for each partner, so a new same-sex couple is counted twice.
  if (towardsMale == IsMale()) {
    if (Simulation::Socializing::RelationshipManager* manager = GetRelationshipManager())
      manager->CountPlayerSameSexPreference();
  }
}

// An attraction of exactly 0 is undecided: it fails this test but passes
// NotOpposedToRomanceWithGender, which refuses negative values alone.
bool Neighbor::CanAutonomouslyBeRomanticWithGender(bool male) const {
  return m_personData[male ? PersistentData::kAttractionToMales
                           : PersistentData::kAttractionToFemales] > 0;
}

bool Neighbor::NotOpposedToRomanceWithGender(bool male) const {
  return m_personData[male ? PersistentData::kAttractionToMales
                           : PersistentData::kAttractionToFemales] >= 0;
}

// Two ways lead to yes. If both feel a positive attraction, nothing else is asked. Otherwise
// neither may be negative, and a same-sex pair also needs the manager's permission. A man with 2
// for women and a woman with 0 for men pass the second way; two men at 0 depend on the manager.
bool Neighbor::CheckAutonomousGenderPreference(const Neighbor* other) const {
  if (other == nullptr) return false;
  if (CanAutonomouslyBeRomanticWithGender(other->IsMale()) &&
      other->CanAutonomouslyBeRomanticWithGender(IsMale()))
    return true;
  const Simulation::Socializing::RelationshipManager* manager = GetRelationshipManager();
  const bool allowed = IsMale() != other->IsMale() ||
                       (manager != nullptr && manager->AllowSameSexGenderPreferences());
  return allowed && NotOpposedToRomanceWithGender(other->IsMale()) &&
         other->NotOpposedToRomanceWithGender(IsMale());
}

// ---- Households.

bool Neighbor::LivesInSameHome(const Neighbor* other) const {
  return other != nullptr && m_family != nullptr && other->m_family != nullptr &&
         m_family->GetNumber() == other->m_family->GetNumber();
}

// Counts the household as it would be after the move, unborn babies included. A home counted at 4
// plus a pregnant mover gives 4 + 1 + 1 = 6, which still fits a limit of 6; one kid brought along
// makes 7 and is refused.
bool Neighbor::CanMoveInWith(const Neighbor* other) const {
  if (other == nullptr || LivesInSameHome(other) || other->m_family == nullptr) return false;
  int count = other->m_family->CountMembersIncludingPregnancy() + 1 + (IsPregnant() ? 1 : 0);
  // A single parent brings its kids along.
  if (m_family != nullptr && IsYoungAdultOrAbove())
    count += m_family->CountNumKidsWithSingleParent();
  return count <= static_cast<int>(NghResFile::GetNumTuksPerFamily());
}

// The town calls return 0 on success. When this returns false, movedKids still tells how many kids
// had changed household before the failure.
bool Neighbor::MoveInWith(Neighbor* other, int& movedKids) {
  movedKids = 0;
  if (!CanMoveInWith(other)) return false;
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return false;
  if (m_family != nullptr && m_family->CountNumKidsWithSingleParent() > 1) {
    // The kids are collected first because removing a member while walking the family by index
    // would shift the members still to come.
    std::vector<Neighbor*> kids;
    for (int i = 0; i < m_family->CountMembers(); ++i) {
      const FamilyMember* member = m_family->GetIndexedMember(i);
      Neighbor* record = member != nullptr ? town->FindNeighborByGUID(member->guid) : nullptr;
      if (record != nullptr && !record->IsYoungAdultOrAbove()) kids.push_back(record);
    }
    for (Neighbor* kid : kids) {
      if (town->RemoveFromFamily(kid, false) != 0 || town->AddToFamily(kid, other->m_family) != 0)
        return false;
      ++movedKids;
    }
  }
  // The person leaves last, since the kids are looked up through its own family. Someone without a
  // family skips this step and is just added.
  if (m_family != nullptr && town->RemoveFromFamily(this, false) != 0) return false;
  return town->AddToFamily(this, other->m_family) == 0;
}

// The person must be on the other's home lot, live somewhere else and be registered as a visitor
// there. Whether the other is at home isn't asked.
bool Neighbor::IsVisitingAtTargetHome(const Neighbor* other) const {
  const cXPerson* person = GetLivePerson();
  const cXPerson* target = other != nullptr ? other->GetLivePerson() : nullptr;
  if (person == nullptr || target == nullptr || target->GetHomeLot() == nullptr) return false;
  const AbstractLot* home = target->GetHomeLot();
  return person->GetCurrentLot() == home && person->GetHomeLot() != home &&
         IsAVisitorToLot(home->GetLotID());
}

// ---- Levels and counts.

void Neighbor::GatherRelationshipLevelValues(const short* constants, int count) {
  auto value = [&](int i) { return constants != nullptr && i < count ? int(constants[i]) : 0; };
  for (int level = 1; level <= 9; ++level) {
    sRelationshipLevelMin[level] = value(2 * (level - 1));
    sRelationshipLevelMax[level] = value(2 * (level - 1) + 1);
  }
  sCrushMemoryThreshold = value(18);
  sLoverMemoryThreshold = value(19);
  // The constants list levels 7 and 8 the other way round: after the swap level 7 uses values 14
  // and 15 and level 8 uses 12 and 13.
  std::swap(sRelationshipLevelMin[7], sRelationshipLevelMin[8]);
  std::swap(sRelationshipLevelMax[7], sRelationshipLevelMax[8]);
  // Set even when no constants were given, so the zero bounds then stay until this method is
  // called again directly.
  sRelationshipLevelsGathered = true;
}

namespace {

constexpr short kRelationshipLevelConstants = 306;

// The level bounds come from the global namespace's behaviour constants; without them every bound
// is 0.
void GatherRelationshipLevelValuesFromGlobals() {
  std::vector<short> values;
  ObjectFolder* folder = GetObjectFolder();
  NamespaceSelector* global =
      folder != nullptr ? folder->GetNamespaceSelector(ObjectFolder::GetGlobNamespaceID()) : nullptr;
  if (ObjectDataBehaviorConstants* constants =
          global != nullptr ? global->GetBehaviorConstants(kRelationshipLevelConstants) : nullptr) {
    for (int i = 0; i < constants->CountValues(); ++i) values.push_back(constants->GetValue(i));
  }
  Neighbor::GatherRelationshipLevelValues(values.empty() ? nullptr : values.data(),
                                          static_cast<int>(values.size()));
}

}  // namespace

// Gathers the bounds on first use, then tests the levels in a fixed order with both bounds
// inclusive. Where ranges overlap the first match wins: 9 and 8 come before the rest, and the
// others go from low to high. Levels 1 and 5 are never returned, and a value outside all tested
// ranges gives 4.
int Neighbor::CalculateRelationshipLevel(int value, int memory) {
  (void)memory;
  if (!sRelationshipLevelsGathered) GatherRelationshipLevelValuesFromGlobals();
  auto within = [value](int level) {
    return sRelationshipLevelMin[level] <= value && value <= sRelationshipLevelMax[level];
  };
  constexpr int kLoverMemory = 5, kCrushMemory = 6;
  // The memory value is always 0 here, so levels 9 and 8 are reachable just while their thresholds
  // are 0 or less.
  if (within(9) && TiesMemoryValue(kLoverMemory, 0) >= sLoverMemoryThreshold) return 9;
  if (within(8) && TiesMemoryValue(kCrushMemory, 0) >= sCrushMemoryThreshold) return 8;
  for (int level : {2, 3, 4, 6, 7})
    if (within(level)) return level;
  return 4;
}

// The relation matrix is keyed by ID, not by GUID. An unknown person or an empty entry gives the
// neutral answer 4.
int Neighbor::CalculateRelationshipLevel(const Neighbor* other) const {
  if (other == nullptr || m_relations == nullptr) return 4;
  const int id = other->GetID();
  const int size = m_relations->GetArraySize(id);
  if (size < 1) return 4;
  return CalculateRelationshipLevel(m_relations->GetValue(id, 0),
                                    size >= 3 ? m_relations->GetValue(id, 2) : 0);
}

// Most types match one level, but 0 takes every level, 3 also takes level 2, and 6 spans 6 to 9. A
// level of 8 therefore counts for types 0, 6 and 8 but not for 7.
bool Neighbor::RelCountsAsRel(int level, int type) {
  switch (type) {
    case 0:
      return true;
    case 2:
      return level == 2;
    case 3:
      return level == 2 || level == 3;
    case 4:
      return level == 4;
    case 6:
      return level >= 6 && level <= 9;
    case 7:
    case 8:
    case 9:
      return level == type;
    default:
      return false;
  }
}

// Counts from this person's own matrix, so it tells how this person sees the others and not the
// reverse. Entries without a value are skipped, and with charactersOnly a key that leads to no
// record is skipped too.
int Neighbor::CountRelationshipsOfType(int type, bool charactersOnly) const {
  if (m_relations == nullptr) return 0;
  Neighborhood* town = GetNeighborhood();
  int count = 0;
  for (int n = 0; n < m_relations->CountKeys(); ++n) {
    const int key = m_relations->GetNthKey(n);
    const int size = m_relations->GetArraySize(key);
    if (size < 1) continue;
    const int level = CalculateRelationshipLevel(m_relations->GetValue(key, 0),
                                                 size >= 3 ? m_relations->GetValue(key, 2) : 0);
    if (!RelCountsAsRel(level, type)) continue;
    if (charactersOnly) {
      // A character is a record whose selector holds a person description.
      const Neighbor* record = town != nullptr ? town->FindNeighborByID(key) : nullptr;
      if (record == nullptr || record->GetSelector() == nullptr ||
          record->GetSelector()->GetTukDescription() == nullptr)
        continue;
    }
    ++count;
  }
  return count;
}

// One stale mark covers both cached counts, so they are always refreshed together before it is
// cleared.
void Neighbor::RecalculateRelationshipData() {
  if (m_relationshipCountsStale == 0) return;
  m_friendCount = static_cast<short>(CountRelationshipsOfType(6, false));
  m_level2Count = static_cast<short>(CountRelationshipsOfType(2, false));
  m_relationshipCountsStale = 0;
}

short Neighbor::GetFriendCount() {
  if (m_relationshipCountsStale != 0) RecalculateRelationshipData();
  return m_friendCount;
}

// A value of 0 can be a real one, so callers must use the return value to tell it from a missing
// entry.
bool Neighbor::GetRelationshipById(int id, int& value) const {
  value = 0;
  if (m_relations == nullptr || m_relations->GetArraySize(id) < 1) return false;
  value = m_relations->GetValue(id, 0);
  return true;
}
