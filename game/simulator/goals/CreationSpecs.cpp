/*
 * Turns descriptions of people and households into live neighborhood records, and reads existing
 * records back into such descriptions. A household spec is either drafted at random for a given
 * size or copied from a real family. Instantiating it makes the members older than teens first, so
 * that the younger ones can pick parents among them, and then sets up the relationships between
 * all members. Last names pass through fixed 32-unit buffers and settle in stages: from a parent
 * or the name bank at creation, then again when a couple turns out to be married. Parent links,
 * partner GUIDs and the household name are the state these steps share, so their order matters.
 */
#include "game/simulator/goals/CreationSpecs.h"

#include <cmath>

#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/DemographicTuningTable.h"
#include "game/simulator/goals/StoryAction.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/needs/NameBank.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "platform/libc/libc.h"

namespace Simulation::StoryProgression {

namespace {

// Counts the terminator, so a last name keeps at most 31 characters.
constexpr int kLastNameLength = 32;

BString2 WideText(const char* text) {
  std::vector<unsigned short> wide;
  // Going through unsigned char stops sign extension: a byte 0xE9 becomes 0x00E9, where a signed
  // char would give 0xFFE9. A null text is read as an empty one.
  for (const char* c = text != nullptr ? text : ""; *c != 0; ++c)
    wide.push_back(static_cast<unsigned char>(*c));
  wide.push_back(0);
  return BString2(wide.data());
}

bool SameText(const unsigned short* a, const unsigned short* b) {
  // A null pointer equals only another null, not an empty string.
  if (a == nullptr || b == nullptr) return a == b;
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

// The last name of a person record (its selector's user last name); empty without one.
const unsigned short* TukLastName(const Neighbor* person) {
  // Static, so the pointer handed back for a missing person or selector stays valid after the
  // return.
  static const unsigned short kEmpty[1] = {0};
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  return selector != nullptr ? selector->GetUserLastName().c_str() : kEmpty;
}

// Does nothing for a null person, a person without a selector or a null name. InitializeRomance
// relies on this when it passes a null child.
void SetTukLastName(Neighbor* person, const unsigned short* name) {
  ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  if (selector == nullptr || name == nullptr) return;
  unsigned short cut[kLastNameLength];
  TukCreationSpec::CopyNames(cut, name, kLastNameLength);
  selector->SetUserLastName(BString2(cut));
}

bool SameName(const unsigned short* a, const unsigned short* b) { return SameText(a, b); }

// ---- TukCreationSpec

void TukCreationSpec::CopyNames(unsigned short* dst, const unsigned short* src, int n) {
  // The size n includes the terminator: with n = 4, "Smith" is stored as "Smi" plus a zero. A null
  // source gives an all-zero buffer.
  if (dst == nullptr || n <= 0) return;
  int i = 0;
  for (; src != nullptr && i < n - 1 && src[i] != 0; ++i) dst[i] = src[i];
  // Zeroes the whole remainder, which both terminates the text and leaves no stale characters
  // behind it.
  for (; i < n; ++i) dst[i] = 0;
}

void TukCreationSpec::MakeFromTukDescription(Neighbor* record) {
  *this = TukCreationSpec();
  // The spec has already been reset, so a null record leaves it at its defaults with no person.
  if (record == nullptr) return;
  person = record;
  father = StoryAction::FindTuk(record->GetFatherGUID());
  mother = StoryAction::FindTuk(record->GetMotherGUID());
  ageType = record->GetAgeType();
  male = record->IsMale();
  // The flag passed to the getters selects the part-time job. Without a career manager the four
  // career fields keep their default values.
  if (const Careers::CareerManager* careers = record->GetCareerManager()) {
    fullTimeCareer = careers->GetCareerID(false);
    fullTimeLevel = careers->GetJobLevel(false);
    partTimeCareer = careers->GetCareerID(true);
    partTimeLevel = careers->GetJobLevel(true);
  }
}

void TukCreationSpec::Normalize() {
  static const uint32_t kAges[5] = {Neighbor::kAgeChild, Neighbor::kAgeTeen,
                                    Neighbor::kAgeYoungAdult, Neighbor::kAgeAdult,
                                    Neighbor::kAgeElder};
  male = RandomUtil::CoinFlip();
  ageType = kAges[clib::rand() % 5];
  // Only attributes still holding the unset marker are drawn, so values chosen beforehand survive.
  // The first ranges from 0 to 1, the second from -1 to 1.
  if (attribute1 == kUnsetAttribute) attribute1 = RandomUtil::GetFloat(0.0f, 1.0f);
  if (attribute2 == kUnsetAttribute) attribute2 = RandomUtil::GetFloat(-1.0f, 1.0f);
}

Neighbor* TukCreationSpec::Instantiate() {
  // A spec that already stands for a person makes no second one. This covers specs filled by
  // MakeFromTukDescription as well as those instantiated earlier.
  if (person != nullptr) return nullptr;
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = nullptr;
  if (hood == nullptr || hood->AddNewCharacter(&record, ageType == Neighbor::kAgeBaby) != 0 ||
      record == nullptr)
    return nullptr;
  person = record;
  record->SetNeighborPersonData(PersistentData::kGender, male ? 0 : 1);
  // The new Tuk's own description starts as an adult male: it takes the Tuk's age and gender, for
  // a load takes the gender from the description (a woman saved with a man's description came
  // back a man).
  if (ObjSelector* selector = record->GetSelector())
    if (RuqTukDescription* description = selector->GetTukDescription())
      description->ClearTuk(static_cast<unsigned>(ageType) |
                                (male ? Character::kMale : Character::kFemale),
                            false, true);
  // A negative starting age means the age type has none, and the adult starting age is stored
  // instead.
  const short startingAge = Neighbor::GetStartingAge(ageType);
  record->SetNeighborPersonData(PersistentData::kAgeInDays,
                                startingAge >= 0 ? startingAge
                                                 : Neighbor::GetStartingAge(Neighbor::kAgeAdult));
  // PENDING(story-made Tuk fixture with described parents): looks made from the parents'
  // descriptions (copies of both kept on the record, RuqTukDescription::CreateFromParents with two
  // parents, a randomised description with fewer); it waits for a fixture whose parents carry
  // descriptions to test it on. Until then a story-made person keeps the looks of its new record.
  if (mother != nullptr) mother->SetParentTo(record);
  if (father != nullptr) father->SetParentTo(record);
  if (ObjSelector* selector = record->GetSelector()) {
    selector->SetUserName(WideText(NameBank::GetRandomFirstName(male).c_str()));
    // With two parents a coin flip decides whose last name is inherited; with one, that parent's
    // is used. An empty inherited name counts as none and falls through to a random one from the
    // name bank.
    const unsigned short* last = nullptr;
    if (mother != nullptr && father != nullptr)
      last = RandomUtil::CoinFlip() ? TukLastName(mother) : TukLastName(father);
    else if (mother != nullptr)
      last = TukLastName(mother);
    else if (father != nullptr)
      last = TukLastName(father);
    if (last != nullptr && last[0] != 0)
      SetTukLastName(record, last);
    else
      selector->SetUserLastName(WideText(NameBank::GetRandomLastName().c_str()));
  }
  // Comes last, when gender, age, parents and names are already on the record.
  if (ObjectModule* objects = GetObjectModule()) objects->CreateNeighbor(record);
  return record;
}

Neighbor* TukCreationSpec::Instantiate(std::vector<Neighbor*>& candidates) {
  // The choice stays in the spec's father and mother fields, where the household code reads it
  // after the call.
  ChooseParents(candidates);
  return Instantiate();
}

// Picks one candidate at random and then looks for the second parent. An empty list or a null pick
// leaves father and mother as they were.
void TukCreationSpec::ChooseParents(std::vector<Neighbor*>& candidates) {
  if (candidates.empty()) return;
  Neighbor* p = candidates[size_t(clib::rand()) % candidates.size()];
  if (p == nullptr) return;
  Neighbor* other = nullptr;
  // An existing partner is taken as the other parent even when not among the candidates. Only an
  // unpartnered pick searches the list, for an unpartnered candidate of the other gender with whom
  // romance is possible; if there is none, the child gets a single parent.
  if (p->GetPartnerGUID() != 0) {
    other = StoryAction::FindTuk(p->GetPartnerGUID());
  } else {
    std::vector<Neighbor*> others;
    for (Neighbor* c : candidates)
      if (c != nullptr && c != p && c->IsMale() != p->IsMale() && c->GetPartnerGUID() == 0 &&
          p->CanHaveAutonomousRomance(c))
        others.push_back(c);
    if (!others.empty()) other = others[size_t(clib::rand()) % others.size()];
  }
  // The picked person's gender decides the slot, and the other parent goes into the remaining one
  // whatever their gender.
  if (p->IsMale()) {
    father = p;
    mother = other;
  } else {
    mother = p;
    father = other;
  }
}

// ---- HouseholdCreationSpec

HouseholdCreationSpec::HouseholdCreationSpec() : lot(LotsLayout::GetRandomOutOfTownLot()) {}

void HouseholdCreationSpec::MakeTypicalFamily() {
  const DemographicTuning* tuning = StoryProgressionManager::Instance()->GetTuning("FamilySize");
  // The histogram sample is rounded down, so 2.7 gives a family of 2. Without the tuning table the
  // size is 3.
  MakeTypicalFamily(tuning != nullptr ? int(std::floor(tuning->SampleHistogram())) : 3);
}

void HouseholdCreationSpec::MakeTypicalFamily(int size) {
  const int limit = StoryAction::GetHouseholdLimit();
  // The lower bound is applied before the household limit, so a sample of 0 becomes 1.
  if (size <= 0) size = 1;
  if (size > limit) size = limit;
  Reset();
  TukCreationSpec head;
  head.male = RandomUtil::CoinFlip();
  // The tests run in order and the second is drawn only if the first fails. Reading the chances as
  // percentages, a size of 2 gives elders 20% of the time, roommates 15% of the other 80%, which
  // is 12%, and an adult or young adult head for the remaining 68%.
  if (size <= 2 && RandomUtil::RandomChance(20.0f)) {
    head.ageType = Neighbor::kAgeElder;
  } else if (size >= 2 && RandomUtil::RandomChance(15.0f)) {
    roommates = true;
    head.ageType = Neighbor::kAgeYoungAdult;
  } else {
    head.ageType = RandomUtil::CoinFlip() ? Neighbor::kAgeAdult : Neighbor::kAgeYoungAdult;
  }
  members.push_back(head);
  if (int(members.size()) < size && !RandomUtil::RandomChance(9.0f)) {
    // The second member copies the head, so both share an age type. Roommates keep the head's
    // gender too, while a couple differs in gender except for a 1% chance.
    TukCreationSpec second = head;
    if (!roommates && !RandomUtil::RandomChance(1.0f)) second.male = !head.male;
    members.push_back(second);
  }
  // Fills the remaining places: roommates of the head's age, or teens and children in a family.
  // When the second head was skipped above, its place is filled here as well.
  while (int(members.size()) < size) {
    TukCreationSpec member;
    member.ageType = roommates ? head.ageType
                               : (RandomUtil::CoinFlip() ? Neighbor::kAgeTeen : Neighbor::kAgeChild);
    members.push_back(member);
  }
}

void HouseholdCreationSpec::MakeFromHousehold(FamilyImpl* household) {
  Reset();
  if (household == nullptr) return;
  unsigned short text[kNameLength] = {};
  StringBuffer2 buffer(text, kNameLength);
  household->GetName(&buffer);
  TukCreationSpec::CopyNames(name, text, kNameLength);
  // The lot is taken over only for a positive house number in town; otherwise the spec's own lot
  // stays in force.
  if (!LotsLayout::IsLotOutOfTown(household->GetHouseNumber()) && household->GetHouseNumber() > 0)
    lot = household->GetHouseNumber();
  for (Neighbor* member : StoryAction::MembersOf(household)) {
    TukCreationSpec spec;
    spec.MakeFromTukDescription(member);
    members.push_back(spec);
  }
}

void HouseholdCreationSpec::Normalize() {
  for (TukCreationSpec& member : members) member.Normalize();
}

FamilyImpl* HouseholdCreationSpec::Instantiate() {
  Normalize();
  Neighborhood* hood = GetNeighborhood();
  FamilyImpl* household = hood != nullptr ? dynamic_cast<FamilyImpl*>(hood->MakeNewFamily())
                                          : nullptr;
  if (household == nullptr) return nullptr;
  std::vector<Neighbor*> adults;
  std::vector<TukCreationSpec> young;
  for (TukCreationSpec& member : members) {
    // Relies on the age type values rising with age. Everyone up to teen waits in a separate list
    // until the adults exist.
    if (member.ageType > Neighbor::kAgeTeen) {
      if (Neighbor* adult = member.Instantiate()) {
        hood->AddToFamily(adult, household);
        adults.push_back(adult);
      }
    } else {
      young.push_back(member);
    }
  }
  if (!adults.empty()) {
    // The first adult made gives the household its name, which is also copied back into the spec
    // because InitializeRomance compares last names against it. With no adult, the name already in
    // the spec is used.
    const unsigned short* last = TukLastName(adults.front());
    unsigned short text[kNameLength] = {};
    TukCreationSpec::CopyNames(text, last, kLastNameLength);
    StringBuffer2 buffer(text, kNameLength);
    household->SetName(&buffer);
    TukCreationSpec::CopyNames(name, text, kLastNameLength);
  } else {
    unsigned short text[kNameLength] = {};
    TukCreationSpec::CopyNames(text, name, kNameLength);
    StringBuffer2 buffer(text, kNameLength);
    household->SetName(&buffer);
  }
  for (TukCreationSpec child : young) {
    Neighbor* person = child.Instantiate(adults);
    if (person == nullptr) continue;
    hood->AddToFamily(person, household);
    // Needs both parents, so a child of a single parent starts no romance here.
    if (child.mother != nullptr && child.father != nullptr)
      InitializeRomance(child.mother, child.father, person, name);
  }
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  std::vector<Neighbor*> all = StoryAction::MembersOf(household);
  for (size_t i = 0; relationships != nullptr && i < all.size(); ++i) {
    // Starting at i + 1 visits each pair once: four members give six pairs. The lower ID goes
    // first, so the order within a pair doesn't depend on the member list.
    for (size_t j = i + 1; j < all.size(); ++j) {
      Neighbor* first = all[i]->GetID() <= all[j]->GetID() ? all[i] : all[j];
      Neighbor* second = first == all[i] ? all[j] : all[i];
      Socializing::Relationship* r = relationships->GetRelationship(first, second, true);
      if (r == nullptr) continue;
      // Roommates are never paired off here, and neither is anyone who already has a partner.
      if (!roommates && first->GetPartnerGUID() == 0 && second->GetPartnerGUID() == 0 &&
          first->CanHaveAutonomousRomance(second))
        InitializeRomance(first, second, nullptr, name);
      r->GetLTR()->UpdateLiking(RandomUtil::GetFloat(-15.0f, 47.5f));
      r->GetLTR()->UpdateLiking(RandomUtil::GetFloat(-15.0f, 47.5f));
    }
  }
  household->SetHouseNumber(lot);
  return household;
}

void HouseholdCreationSpec::InitializeRomance(Neighbor* a, Neighbor* b, Neighbor* child,
                                              const unsigned short* householdName) {
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (a == nullptr || b == nullptr || relationships == nullptr) return;
  Socializing::Relationship* r = relationships->GetRelationship(a, b, true);
  if (r == nullptr) return;
  Socializing::LongTermRelationship* ltr = r->GetLTR();
  // A pair already partnered skips the draw and keeps its state, but still reaches the last name
  // step below.
  if (a->GetPartnerGUID() != b->GetGUID() || b->GetGUID() == 0) {
    // Two elders use the with-kids weights even without a child.
    const bool withKids = child != nullptr || (a->IsElder() && b->IsElder());
    const float* weights =
        withKids ? kRelationshipDistributionWithKids : kRelationshipDistributionWithoutKids;
    std::vector<CandidateRomanceLevel> levels;
    for (int i = 0; i < 3; ++i) levels.emplace_back(kRomanticRelationshipStates[i], weights[i]);
    const CandidateRomanceLevel level = RandomUtil::GetWeightedRandomObjectFromList(levels);
    // The flags are added only if the relationship accepted the drawn state.
    if (ltr->TryForceChangeState(level.GetState())) {
      ltr->AddInteractionFlag(Socializing::LongTermRelationship::kFlagCommitted);
      if (child != nullptr) ltr->AddInteractionFlag(Socializing::LongTermRelationship::kFlagParents);
    }
  }
  // Only spouses come to share a last name; other couples and their child keep theirs.
  if (ltr->GetCurrentLTR() != Socializing::LTR::kSpouse) return;
  // Copies cut to the same length make the comparisons fair and don't change while names are being
  // set. With a "Smith", b "Jones" and household "Jones", a and the child become "Jones". If
  // neither matches the household, b and the child take a's name.
  unsigned short lastA[kLastNameLength], lastB[kLastNameLength], shared[kLastNameLength];
  TukCreationSpec::CopyNames(lastA, TukLastName(a), kLastNameLength);
  TukCreationSpec::CopyNames(lastB, TukLastName(b), kLastNameLength);
  TukCreationSpec::CopyNames(shared, householdName, kLastNameLength);
  if (SameText(lastA, lastB)) {
    SetTukLastName(child, lastA);
  } else if (SameText(lastA, shared)) {
    SetTukLastName(b, shared);
    SetTukLastName(child, shared);
  } else if (SameText(lastB, shared)) {
    SetTukLastName(a, shared);
    SetTukLastName(child, shared);
  } else {
    SetTukLastName(b, lastA);
    SetTukLastName(child, lastA);
  }
}

// ---- RelationshipSpec

void RelationshipSpec::SetLiking(float liking) {
  // Clamps to the range -100 to 100, so 150 is stored as 100.
  m_liking = liking < -100.0f ? -100.0f : (liking > 100.0f ? 100.0f : liking);
}

void RelationshipSpec::MakeFrom(const Socializing::Relationship* relationship) {
  if (relationship == nullptr) {
    *this = RelationshipSpec();
    return;
  }
  const Socializing::LongTermRelationship* ltr = relationship->GetLTR();
  // Copied as it stands, without passing through the clamp in SetLiking.
  m_liking = ltr->GetLiking();
  m_state = ltr->GetCurrentLTR();
  m_flags = ltr->GetInteractionFlag();
}

}  // namespace Simulation::StoryProgression
