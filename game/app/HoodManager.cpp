#include "game/app/HoodManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "game/app/HouseRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

constexpr uint32_t kHoodManagerNeighborsType = MakeReconTag('N', 'B', 'R', 'S');
constexpr short kHoodManagerNeighborsID = 1;
// Object data slots the pristine reset carries over.
constexpr int kHoodManagerKeptSlot = 0;
constexpr int kHoodManagerValueSlot = 41;

// The kinds whose objects evicting and resetting always keep.
constexpr uint32_t kHoodManagerKeptGUIDs[] = {
    197287855u,  323424000u,  375144999u,  483955778u,  938332567u,  953178559u,  980026408u,
    1035954003u, 1070695120u, 1242322479u, 1306596590u, 1345469877u, 1351646726u, 1639487875u,
    1676230586u, 1717568111u, 1791686317u, 1823546428u, 1849607325u, 1895207042u, 1897705532u,
    2179383033u, 2196382331u, 2553289793u, 2652028732u, 2864105120u, 3104223500u, 3206307580u,
    3211572586u, 3300796528u, 3469895955u, 3599283492u, 3797042898u, 3986908873u};

const ObjDefinition* HoodManagerDefinition(const ObjSelector* selector) {
  return selector != nullptr ? selector->GetDefinition() : nullptr;
}

short HoodManagerObjectType(const ObjDefinition& def) {
  return ObjDefFields::Word(def, ObjDefFields::kObjectType);
}

// Loads the house's contents into the save file and makes it the current house, then its save
// tables: the tables, or null when they do not load (nothing is then written back).
std::unique_ptr<HouseRecon> HoodManagerOpenHouse(NghResFile* file, int house) {
  file->LoadHouseContents(house, nullptr, false);
  file->SetCurrentHouse(house);
  auto tables = std::make_unique<HouseRecon>();
  const int status = tables->LoadHouseData(file);
  file->SetCurrentHouse(house);
  if (status != 0) return nullptr;
  return tables;
}

// Writes the tables ('DUMP') and the house's contents back.
void HoodManagerCloseHouse(NghResFile* file, int house, HouseRecon* tables) {
  tables->SaveHouseData(file, Globs::iSaveFileVersion);
  file->SaveHouseContents(house, nullptr);
  file->FlushHouseContents(house);
}

// The person records of the save file, each with new wishes and no relationships, saved back.
bool HoodManagerResetRecords(NghResFile* file) {
  std::vector<Neighbor*> records;
  bool ok = ReconLoadPtrVector(records, file, kHoodManagerNeighborsType, kHoodManagerNeighborsID,
                               nullptr) == 0;
  if (ok) {
    for (Neighbor* record : records) {
      if (record == nullptr) continue;
      if (Simulation::WishesManager* wishes = record->GetWishesManager()) wishes->InitWishes();
      if (RelMatrix* relations = record->GetRelations()) relations->Clear();
    }
    ok = ReconSavePtrVector(records, file, kHoodManagerNeighborsType, kHoodManagerNeighborsID,
                            Globs::iSaveFileVersion) == 0;
  }
  for (Neighbor* record : records) delete record;
  return ok;
}

// Kills the live objects of the kind until none is left; stops when a kill leaves its object in
// place (an object already on its way out), which would otherwise be found again for ever.
void HoodManagerKillAll(ObjectModule* objects, uint32_t guid) {
  cXObject* previous = nullptr;
  for (;;) {
    cXObject* found = nullptr;
    for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
      if (o->GetDefinitionGUID() == guid) {
        found = o;
        break;
      }
    }
    if (found == nullptr || found == previous) return;
    previous = found;
    objects->KillObject(found->GetID());
  }
}

// Every live object as it was first placed: its value the price of its kind, no attributes, its
// main state reset; data slot 0 survives.
void HoodManagerResetObjects(ObjectModule* objects, bool freeplay) {
  for (cXObject* object : objects->GetObjects()) {
    const short kept = object->GetData(kHoodManagerKeptSlot);
    ObjSelector* selector = object->GetSelector();
    ObjSelector* master = selector != nullptr ? selector->GetMasterSelector() : nullptr;
    if (const ObjDefinition* def = HoodManagerDefinition(master))
      object->SetData(kHoodManagerValueSlot, ObjDefFields::Word(*def, ObjDefFields::kPrice));
    object->ClearAttributes();
    object->Reset(false);
    object->SetData(kHoodManagerKeptSlot, kept);
    if (freeplay) object->SetWasPlacedByPlayer(true);
  }
  for (cXObject* object : objects->GetObjects()) object->UpdateChairFacing();
}

// One stored family made pristine and saved back: false when it cannot be saved. Stored
// families without data or identifier count as done.
bool HoodManagerResetFamily(NghResFile* file, short index) {
  Memory::HandleNode* handle = file->GetByIndex(FamilyImpl::kFamilyResourceType, index, nullptr);
  if (handle == nullptr || Memory::HGetSize(handle) == 0) return true;
  short id = 0;
  file->GetID(handle, &id);
  if (id == 0) return true;
  const bool player = (id & HoodManager::kPlayerFamilyBit) != 0;
  const int number = id & ~HoodManager::kPlayerFamilyBit;
  std::unique_ptr<FamilyImpl> family;
  if (player) {
    family = std::make_unique<PlayerFamilyImpl>(number);
  } else {
    family = std::make_unique<FamilyImpl>(number);
  }
  family->LoadFamily(file, number);
  if (player) {
    const int house = family->GetHouseNumber();
    const int funds = family->GetFunds();
    const int petPoints = family->GetPetPoints();
    const int houseValue = family->GetHouseValue();
    const bool modifiable = number >= 1 && uint32_t(number) <= NghResFile::GetNumModifiableFamilies();
    family->ClearFamily();
    family->SetHouseNumber(modifiable ? house : 0);
    family->SetFunds(modifiable ? funds : 0, nullptr);
    family->SetPetPoints(modifiable ? petPoints : 0);
    family->SetHouseValue(modifiable ? houseValue : 0);
  }
  if (number < 1 || uint32_t(number) > NghResFile::GetNumModifiableFamilies()) {
    char text[16];
    std::snprintf(text, sizeof text, "#house%02d", family->GetHouseNumber());
    StackString2<16> name;
    name.assignDebug(text);
    family->SetName(&name);
  }
  return family->SaveFamily(file, Globs::iSaveFileVersion);
}

}  // namespace

bool HoodManager::GuidIsOk(uint32_t guid) {
  return std::find(std::begin(kHoodManagerKeptGUIDs), std::end(kHoodManagerKeptGUIDs), guid) ==
         std::end(kHoodManagerKeptGUIDs);
}

bool HoodManager::DeleteSelectorOnEvict(uint32_t guid) { return guid == kDeleteOnEvictGUID; }

bool HoodManager::ShouldObjectBeDeletedOnEvict(ObjSelector* selector) {
  const ObjDefinition* def = HoodManagerDefinition(selector);
  if (def == nullptr) return false;
  switch (HoodManagerObjectType(*def)) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 9: case 15: case 34:
      return GuidIsOk(uint32_t(int32_t(def->guid)));
    default:
      return false;
  }
}

bool HoodManager::MoveInFamily(int house, Family* family) {
  Neighborhood* town = GetNeighborhood();
  NghResFile* file = GetNghResFile();
  if (town == nullptr || family == nullptr || town->MoveIn(family, house, true) != 0) return false;
  if (file != nullptr) family->SaveFamily(file, Globs::iSaveFileVersion);
  family->SetJustMovedIn(true);
  UnmarkFamilyForDeletion(house, family);
  return true;
}

void HoodManager::UnmarkFamilyForDeletion(int house, Family* family) {
  NghResFile* file = GetNghResFile();
  if (file == nullptr || family == nullptr) return;
  std::unique_ptr<HouseRecon> tables = HoodManagerOpenHouse(file, house);
  if (tables == nullptr) return;
  for (int i = 0; i < tables->GetSelectorCount(); ++i) {
    HRSelector& entry = tables->GetSelector(i);
    if (HoodManagerDefinition(entry.selector) != nullptr && entry.demolish &&
        family->TestMember(entry.guid))
      entry.demolish = false;
  }
  // The house has been moved into; its simulator state is written back only when it was read.
  if (cSimulator* simulator = GetSimulator()) {
    int version = 0;
    if (ReconLoadObject(simulator, file, House::kSimulatorResourceType, kSimulatorStateID,
                        &version) == 0) {
      simulator->SetGlobal(kMovedInGlobal, 1);
      ReconSaveObject(simulator, file, House::kSimulatorResourceType, kSimulatorStateID, version);
    }
  }
  HoodManagerCloseHouse(file, house, tables.get());
}

void HoodManager::EvictFamily(int house, bool withHouseInfo) {
  NghResFile* file = GetNghResFile();
  Neighborhood* town = GetNeighborhood();
  if (file == nullptr) return;
  std::unique_ptr<HouseRecon> tables = HoodManagerOpenHouse(file, house);
  int refund = 0;
  if (withHouseInfo && town != nullptr) {
    town->SetHouseNum(house);
    HouseInfo info;
    if (town->GetHouseInfo(file, house, &info)) refund = info.price;
  }
  if (tables != nullptr) {
    for (int i = 0; i < tables->GetSelectorCount(); ++i) {
      HRSelector& entry = tables->GetSelector(i);
      const ObjDefinition* def = HoodManagerDefinition(entry.selector);
      if (def == nullptr) continue;
      const uint32_t guid = uint32_t(entry.guid);
      const short type = HoodManagerObjectType(*def);
      if ((type == kEvictTypeA || type == kEvictTypeB) && GuidIsOk(guid)) entry.demolish = true;
      if (type == kEvictSelectorType && DeleteSelectorOnEvict(guid)) entry.demolish = true;
    }
    HoodManagerCloseHouse(file, house, tables.get());
  }
  AddFamilyToPool(house, refund);
}

bool HoodManager::AddFamilyToPool(int house, int amount) {
  Neighborhood* town = GetNeighborhood();
  NghResFile* file = GetNghResFile();
  Family* family = town != nullptr ? town->GetFamilyInHouse(house) : nullptr;
  if (family == nullptr) return false;
  family->SetFunds(family->GetFunds() + amount, nullptr);
  family->SetHouseNumber(0);
  family->SetHouseValue(0);
  if (file == nullptr) return false;
  // The whole town is saved: the family that moved out with every other household and person.
  return town->Save(file, Globs::iSaveFileVersion) == 0;
}

bool HoodManager::ResetToPristine() {
  NghResFile* file = GetNghResFile();
  Neighborhood* town = GetNeighborhood();
  if (file == nullptr) return false;
  if (ObjectModule* objects = GetObjectModule()) {
    HoodManagerKillAll(objects, kPristineKillGUID);
    const bool freeplay =
        town != nullptr && Neighborhood::IsFreeplayLot(town->GetHouseNumber());
    HoodManagerResetObjects(objects, freeplay);
    if (objects->GetFirst() != nullptr) {
      // The house being played goes into the file with the town.
      if (House* house = GetHouse()) {
        house->ComputeAndStoreLotData();
        if (town != nullptr) town->SaveHouse(file);
      }
    }
  }
  // Every family is made pristine; any family that cannot be saved fails the reset.
  bool familiesSaved = true;
  const short families = file->Count(FamilyImpl::kFamilyResourceType);
  for (short i = 1; i <= families; ++i) {
    if (!HoodManagerResetFamily(file, i)) familiesSaved = false;
  }
  if (!familiesSaved) return false;
  if (!ResetNeighbors()) return false;
  // Each person the player made is read through its own record's stream and dropped again.
  ObjectFolder::ReadAndDropUserData(file);
  return true;
}

bool HoodManager::ResetNeighbors() {
  NghResFile* file = GetNghResFile();
  if (file == nullptr) return false;
  return HoodManagerResetRecords(file);
}
