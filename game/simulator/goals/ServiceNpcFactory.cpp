/*
 * Turns a kind number into a live person in two stages. First a new neighbourhood record is made
 * and its description is cleared, drawn and dressed after the kind's row in a table, then copied
 * into the record; next the object module builds the person from that record. A failed first stage
 * passes null through the second, so a caller needs to test only the final pointer. The babysitter
 * takes one more step, in which the household's babies are entered in her record.
 */
#include "game/simulator/goals/ServiceNpcFactory.h"

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"

namespace Simulation {

namespace {

// What one kind is made of.
struct ServiceKindSpec {
  unsigned ageGenderFlags;
  bool randomLook;  // the look and name are drawn (the grim reaper keeps the cleared ones)
  bool fullLook;    // Randomize(true): clothes too (the babysitter wears her own)
  const char* costume;  // null: none
};

// The kind is used directly as the index and is not checked, so the rows must stay in the order of
// the Kind enum. Row 0 only fills the place before kMaid.
const ServiceKindSpec& SpecOf(int kind) {
  static const ServiceKindSpec kSpecs[ServiceNpcFactory::kLastKind + 1] = {
      {0, false, false, nullptr},
      {Character::kFemale | Character::kAdult, true, false, "maid"},
      {Character::kMale | Character::kAdult, true, false, "firefighter"},
      {Character::kMale | Character::kAdult, false, false, "grimreaper"},
      {Character::kMale | Character::kAdult, true, false, "repairman"},
      {Character::kFemale | Character::kTeen, true, true, nullptr},
      {Character::kMale | Character::kAdult, true, false, "burglar"},
      {Character::kMale | Character::kAdult, true, false, "career_cop"},
      {Character::kMale | Character::kAdult, true, false, "repoman"},
  };
  return kSpecs[kind];
}

RuqTukDescription* DescriptionOf(Neighbor* record) {
  ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
  return selector != nullptr ? selector->GetTukDescription() : nullptr;
}

// Steps 1 to 7 of every kind: the record, its description for the kind, the service type and the
// description's data in the record. Null when no record could be made.
Neighbor* MakeRecord(int kind) {
  Neighborhood* town = GetNeighborhood();
  Neighbor* record = nullptr;
  // A result other than 0 counts as a failure, just like a record left null.
  if (town == nullptr || town->AddNewCharacter(&record, false) != 0 || record == nullptr)
    return nullptr;
  const ServiceKindSpec& spec = SpecOf(kind);
  RuqTukDescription* description = DescriptionOf(record);
  if (description != nullptr) {
    // Clearing sets the age and gender and comes before the random look, which is drawn on top of
    // it. The costume follows last, so that it goes over the drawn look.
    description->ClearTuk(spec.ageGenderFlags, false, true);
    if (spec.randomLook) description->Randomize(spec.fullLook);
  }
  if (spec.randomLook) SetRandomName(record);
  if (description != nullptr && spec.costume != nullptr) description->ChangeToCostume(spec.costume);
  record->SetServiceNPCType(kind);
  // The copy has to follow the changes to the description above, since the record takes the look
  // and name as they stand at this moment.
  record->CopyDataFromTukDescription(description);
  if (kind == ServiceNpcFactory::kGrimReaper) record->SetIsGhost(true);
  if (kind == ServiceNpcFactory::kRepairman) {
    // The points are added to the new record before a live person exists, so the repairman is
    // skilled from the start.
    if (Skills::SkillManager* skills = record->GetSkillManager())
      skills->AddSkillPoints(static_cast<Skills::SkillNames>(ServiceNpcFactory::kHandinessSkill),
                             ServiceNpcFactory::kRepairmanHandiness, false, true);
  }
  return record;
}

cXPerson* MakePerson(Neighbor* record) {
  ObjectModule* objects = GetObjectModule();
  if (record == nullptr || objects == nullptr) return nullptr;
  // The cast gives null when the module made nothing or made an object that is no cXPerson.
  return dynamic_cast<cXPerson*>(objects->CreateNeighbor(record));
}

cXPerson* Create(int kind) { return MakePerson(MakeRecord(kind)); }

}  // namespace

void SetRandomName(Neighbor* record) {
  RuqTukDescription* description = DescriptionOf(record);
  // A description is found only through a record and its selector, so past this line both are
  // known to exist and the selector is used without another test.
  if (description == nullptr) return;
  description->RandomizeName(nullptr);
  ObjSelector* selector = record->GetSelector();
  // The drawn names stand in the description; the selector holds its own user names, which have to
  // be set to match.
  selector->SetUserName(description->GetFirstName());
  selector->SetUserLastName(description->GetLastName());
}

cXPerson* ServiceNpcFactory::CreateMaidInstance() { return Create(kMaid); }
cXPerson* ServiceNpcFactory::CreateFirefighterInstance() { return Create(kFirefighter); }
cXPerson* ServiceNpcFactory::CreateGrimReaperInstance() { return Create(kGrimReaper); }
cXPerson* ServiceNpcFactory::CreateRepairmanInstance() { return Create(kRepairman); }
cXPerson* ServiceNpcFactory::CreateBurglarInstance() { return Create(kBurglar); }
cXPerson* ServiceNpcFactory::CreatePolicemanInstance() { return Create(kPoliceman); }
cXPerson* ServiceNpcFactory::CreateRepomanInstance() { return Create(kRepoman); }

cXPerson* ServiceNpcFactory::CreateBabysitterInstance(Neighbor* household) {
  // The two stages are called separately here, unlike in Create, because the record is needed
  // again below to take the babies.
  Neighbor* record = MakeRecord(kBabysitter);
  cXPerson* babysitter = MakePerson(record);
  Family* family = household != nullptr ? household->GetFamily() : nullptr;
  ObjectModule* objects = GetObjectModule();
  // Without a household or family the babysitter is still returned, only with no baby in her care.
  // If the record could not be made, the returned pointer is null as well.
  if (record == nullptr || family == nullptr || objects == nullptr) return babysitter;
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    auto* baby = member != nullptr ? dynamic_cast<cXPerson*>(objects->GetPersonByGUID(member->guid))
                                   : nullptr;
    // Only a member who is found as a live person, is a baby and has a record is entered; the
    // others are skipped.
    if (baby != nullptr && baby->IsBaby() && baby->GetNeighbor() != nullptr)
      record->AddBabyUnderCare(baby->GetNeighbor());
  }
  return babysitter;
}

cXPerson* ServiceNpcFactory::CreateInstance(int kind, Neighbor* household) {
  switch (kind) {
    case kMaid: return CreateMaidInstance();
    case kFirefighter: return CreateFirefighterInstance();
    case kGrimReaper: return CreateGrimReaperInstance();
    case kRepairman: return CreateRepairmanInstance();
    case kBabysitter: return CreateBabysitterInstance(household);
    case kBurglar: return CreateBurglarInstance();
    case kPoliceman: return CreatePolicemanInstance();
    case kRepoman: return CreateRepomanInstance();
    // An unknown kind stops here, before it could reach the unchecked table in SpecOf.
    default: return nullptr;
  }
}

}  // namespace Simulation
