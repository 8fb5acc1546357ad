// A town to save and load: the simulator world, a catalogue of person kinds (selectors of person
// definitions with their GUIDs and appearance descriptions), the neighbourhood and a save file in
// memory. For the tests, fuzz seeds and benchmarks of the neighbourhood's save.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"

// One person kind: its definition (a person's object type and the GUID) and its description.
struct SaveTownTukKind {
  explicit SaveTownTukKind(int32_t guid) {
    definition.guid = guid;
    definition.words4[(ObjDefFields::kObjectType - 4) / 2] = ObjDefFields::kPersonType;
  }
  ObjDefinition definition{};
  RuqTukDescription description;
};

class SaveTestTown {
 public:
  SaveTestTown() = default;
  SaveTestTown(const SaveTestTown&) = delete;
  SaveTestTown& operator=(const SaveTestTown&) = delete;

  // A person kind of the catalogue with the GUID: its selector, with a description of the gender
  // (0x1000 male, 0x2000 female) unless described is false.
  ObjSelector* AddKind(int32_t guid, unsigned gender = RuqTukDescription::kGenderMale,
                       bool described = true) {
    kinds.push_back(std::make_unique<SaveTownTukKind>(guid));
    SaveTownTukKind& kind = *kinds.back();
    kind.description.SetGender(gender);
    kindsFolder->AddSelector(&kind.definition, "tuk", "tuk", nullptr, short(kinds.size()));
    ObjSelector* selector = kindsFolder->GetSelectorByGUID(guid);
    if (selector != nullptr && described) selector->SetTukDescription(&kind.description);
    return selector;
  }
  // A record of a new person kind of the GUID in the town, of the person kind (0 baby .. 5
  // elder), aged at the start of its age type, with its defaults.
  Neighbor* AddTuk(int32_t guid, int tukType, bool male = true) {
    ObjSelector* selector =
        AddKind(guid, male ? RuqTukDescription::kGenderMale : RuqTukDescription::kGenderFemale);
    Neighbor* record = town.AddNewNeighbor(selector);
    record->SetNeighborPersonData(PersistentData::kGender, male ? 0 : 1);
    record->InitDefaultValues();
    record->InitializeManagers();
    record->SetNeighborPersonData(
        PersistentData::kAgeInDays,
        Neighbor::GetStartingAge(uint32_t(Neighbor::GetAgeTypeFromTukType(tukType))));
    return record;
  }
  // A household of the records with the number and name, moved into the house (0: none).
  Family* AddHousehold(int number, const char* name, std::initializer_list<Neighbor*> members,
                       int house = 0) {
    Family* family = town.BaseMakeNewFamily(number >= 1 && number <= 6, number);
    StackString2<32> text;
    text.assignDebug(name);
    family->SetName(&text);
    for (Neighbor* member : members) town.AddToFamily(member, family);
    if (house != 0) family->SetHouseNumber(house);
    return family;
  }

  SimulatorTestWorld world;
  std::vector<std::unique_ptr<SaveTownTukKind>> kinds;
  ObjectFolder folder;
  // The catalogue the person kinds join: the town's own, or the game's when a test has one.
  ObjectFolder* kindsFolder = &folder;
  Neighborhood town;
  NghResFile file;
};
