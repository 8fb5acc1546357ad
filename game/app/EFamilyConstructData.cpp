#include "game/app/EFamilyConstructData.h"

#include <algorithm>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

// The person data's latest version.
constexpr int kFamilyDataLatestVersion = 0x7fff;
// Person-data fields written by the store.
constexpr int kFamilyDataGenderFlagField = 39;
constexpr int kFamilyDataStartLotField = 47;
// The description's gender value that gives field 39 the value 0.
constexpr int kFamilyDataGender0 = 4096;

// A name cut to the slot's buffer: at most 31 characters, always terminated.
void FamilyDataCopyName(unsigned short* out, const BString2& name) {
  const uint32_t length = std::min<uint32_t>(name.size(), ENeighborhoodCustomChar::kNameLength - 1);
  for (uint32_t i = 0; i < length; ++i) out[i] = name.data()[i];
  out[length] = 0;
}

void FamilyDataCopyFromRecord(ENeighborhoodCustomChar& slot, const Neighbor& record) {
  for (const auto& range : EFamilyConstructData::kPersonDataRanges)
    for (int field = range[0]; field <= range[1]; ++field)
      slot.personData[field] = record.GetNeighborPersonData(field);
}

void FamilyDataCopyToRecord(const ENeighborhoodCustomChar& slot, Neighbor& record) {
  for (const auto& range : EFamilyConstructData::kPersonDataRanges) {
    for (int field = range[0]; field <= range[1]; ++field) {
      const auto found = slot.personData.find(field);
      record.SetNeighborPersonData(field, found != slot.personData.end() ? found->second : 0);
    }
  }
}

void FamilyDataClearNewPerson(ENeighborhoodCustomChar& slot) {
  for (const auto& range : EFamilyConstructData::kClearedRanges)
    for (int field = range[0]; field <= range[1]; ++field) slot.personData[field] = 0;
}

void FamilyDataEmptySlot(ENeighborhoodCustomChar& slot) {
  slot.hasPerson = false;
  slot.guid = 0;
  slot.neighborId = 0;
  slot.firstName[0] = 0;
  slot.lastName[0] = 0;
  // PENDING(RuqTukDescription): ClearTuk with the description's own age and gender flags.
}

}  // namespace

bool EFamilyConstructData::AnySlotHoldsPerson() const {
  for (const ENeighborhoodCustomChar& slot : m_slots)
    if (slot.hasPerson) return true;
  return false;
}

int EFamilyConstructData::StoreOrder(int firstSlot, int order[kSlotCount]) const {
  int count = 0;
  const bool firstHolds = firstSlot >= 0 && firstSlot < kSlotCount && m_slots[firstSlot].hasPerson;
  if (firstHolds) order[count++] = firstSlot;
  for (int i = 0; i < kSlotCount; ++i)
    if (m_slots[i].hasPerson && !(firstHolds && i == firstSlot)) order[count++] = i;
  return count;
}

void EFamilyConstructData::SaveAllFamilyRelationships() {
  Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr) return;
  for (const ENeighborhoodCustomChar& slot : m_slots) {
    if (!slot.hasPerson) continue;
    Neighbor* record = hood->FindNeighborByGUID(slot.guid);
    if (record == nullptr) return;
    for (const auto& [index, relation] : slot.relationships) {
      Neighbor* other = index >= 0 && index < kSlotCount
                            ? hood->FindNeighborByGUID(m_slots[index].guid)
                            : nullptr;
      if (other == nullptr) return;
      // PENDING(Neighbor): SetParentTo and SetSiblingTo tie parents and siblings;
      // PENDING(RelationshipManager): a spouse tie forces the pair's relationship into the
      // long-term spouse state 17.
      (void)relation;
    }
  }
}

// ---- GameData's store ----

EFamilyConstructData* GameData::CreateCreateAFamilyData() {
  if (m_familyData == nullptr) m_familyData = new EFamilyConstructData();
  return m_familyData;
}

void GameData::PrepCreateAFamilyData(int32_t familyNumber) {
  m_cafFamilyNumber = familyNumber;
  Neighborhood* hood = GetNeighborhood();
  Family* family = familyNumber >= 1 && hood != nullptr ? hood->GetFamily(familyNumber) : nullptr;
  if (family == nullptr || m_familyData == nullptr) return;
  EFamilyConstructData& data = *m_familyData;
  family->GetName(&data.GetFamilyName());
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) FamilyDataEmptySlot(data.GetSlot(i));
  // A family never fills more slots than there are: members past the sixth are not prepared.
  const int members = std::min(family->CountMembers(), int(EFamilyConstructData::kSlotCount));
  for (int j = 0; j < members; ++j) {
    ENeighborhoodCustomChar& slot = data.GetSlot(j);
    const FamilyMember* member = family->GetIndexedMember(j);
    slot.hasPerson = true;
    slot.guid = member != nullptr ? member->guid : 0;
    const Neighbor* record = hood->FindNeighborByGUID(slot.guid);
    if (record == nullptr) continue;
    slot.neighborId = record->GetID();
    FamilyDataCopyFromRecord(slot, *record);
    if (const ObjSelector* selector = record->GetSelector()) {
      // PENDING(RuqTukDescription): the slot's description copies the selector's.
      FamilyDataCopyName(slot.firstName, selector->GetUserName());
      FamilyDataCopyName(slot.lastName, selector->GetUserLastName());
    }
  }
}

bool GameData::SaveCreateAFamily(bool newGame, int firstSlot) {
  if (m_familyData == nullptr) return true;
  if (newGame && firstSlot >= 0 && firstSlot < EFamilyConstructData::kSlotCount &&
      !m_familyData->GetSlot(firstSlot).hasPerson)
    return true;
  if (!m_familyData->AnySlotHoldsPerson()) return true;
  return newGame ? StoreCreateAFamilyDataNewGame(firstSlot) : StoreCreateAFamilyDataExistingGame();
}

int32_t GameData::CreateAFamilyAddFamilyMember(Family* family, bool flag) {
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = nullptr;
  if (hood == nullptr || family == nullptr || hood->AddNewCharacter(&record, flag) != 0 ||
      record == nullptr)
    return 0;
  family->AddMember(record->GetGUID());
  return record->GetGUID();
}

bool GameData::SaveTukDescriptionToNeighbor(Neighbor* record, RuqTukDescription*) {
  if (record == nullptr || record->GetSelector() == nullptr) return false;
  // PENDING(RuqTukDescription): the selector's description copies the given one and the record
  // takes its person type and data from it; without one a copy is attached.
  return true;
}

namespace {

// Steps 6 and 7 of a slot's store: the record's identifier, thumbnail, description and data.
void FamilyDataStoreSlotRecord(ENeighborhoodCustomChar& slot, bool withLot) {
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = hood != nullptr ? hood->FindNeighborByGUID(slot.guid) : nullptr;
  if (record == nullptr) return;
  slot.neighborId = record->GetID();
  ObjSelector* selector = record->GetSelector();
  if (selector == nullptr) return;
  if (slot.thumbnail != nullptr) selector->SetThumbnail(slot.thumbnail);
  _gd.SaveTukDescriptionToNeighbor(record, &slot.description);
  record->SetNeighborPersonData(kFamilyDataGenderFlagField,
                                slot.gender == kFamilyDataGender0 ? 0 : 1);
  FamilyDataCopyToRecord(slot, *record);
  if (withLot) record->SetNeighborPersonData(kFamilyDataStartLotField, short(slot.startingLot));
  selector->SetUserName(BString2(slot.firstName));
  selector->SetUserLastName(BString2(slot.lastName));
  record->SetPersonDataVersion(kFamilyDataLatestVersion);
}

void FamilyDataMakeNewMember(ENeighborhoodCustomChar& slot, Family* family) {
  Neighborhood* hood = GetNeighborhood();
  if (Neighbor* old = slot.guid != 0 ? hood->FindNeighborByGUID(slot.guid) : nullptr)
    hood->DeleteCharacter(old);
  FamilyDataClearNewPerson(slot);
  slot.guid = _gd.CreateAFamilyAddFamilyMember(family, false);
}

}  // namespace

bool GameData::StoreCreateAFamilyDataNewGame(int firstSlot) {
  Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr || m_familyData == nullptr) return false;
  EFamilyConstructData& data = *m_familyData;
  const int32_t lot = _globals.GetCheatRecord().player_start_lot_id;
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) data.GetSlot(i).startingLot = lot;
  int order[EFamilyConstructData::kSlotCount] = {};
  const int count = data.StoreOrder(firstSlot, order);
  int familyNumber = 1;
  bool createAnew = false;
  Family* previous = nullptr;
  for (int j = 0; j < count; ++j) {
    ENeighborhoodCustomChar& slot = data.GetSlot(order[j]);
    slot.family = hood->GetFamily(familyNumber);
    if (slot.family == nullptr) {
      slot.family = hood->MakeNewFreePlayFamily(familyNumber);
    } else if (j == 0 || previous == nullptr || slot.family->GetNumber() != previous->GetNumber()) {
      slot.family->RemoveFamilyFromLot();
      slot.family->ClearFamily();
      slot.family->RemoveAllMembers();
      createAnew = true;
    }
    if (slot.family == nullptr) return false;
    previous = slot.family;
    slot.family->SetName(&data.GetFamilyName());
    if (slot.isNew || createAnew) FamilyDataMakeNewMember(slot, slot.family);
    slot.number = j;
    FamilyDataStoreSlotRecord(slot, true);
    hood->MoveIn(slot.family, slot.startingLot, true);
    if (j + 1 < count && data.GetSlot(order[j + 1]).startingLot != slot.startingLot) ++familyNumber;
    slot.family->SetInitialFunds();
  }
  data.SaveAllFamilyRelationships();
  if (cSimulator* simulator = GetSimulator()) simulator->SetGlobal(9, 1);
  return true;
}

bool GameData::StoreCreateAFamilyDataExistingGame() {
  Neighborhood* hood = GetNeighborhood();
  Family* family = hood != nullptr ? hood->GetFamily(m_cafFamilyNumber) : nullptr;
  if (family == nullptr || m_familyData == nullptr) return false;
  EFamilyConstructData& data = *m_familyData;
  family->SetName(&data.GetFamilyName());
  // Members no occupied slot holds any more lose their records.
  for (int m = family->CountMembers() - 1; m >= 0; --m) {
    const FamilyMember* member = family->GetIndexedMember(m);
    if (member == nullptr) continue;
    bool held = false;
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i)
      held = held || (data.GetSlot(i).hasPerson && data.GetSlot(i).guid == member->guid);
    if (held) continue;
    if (Neighbor* record = hood->FindNeighborByGUID(member->guid)) hood->DeleteCharacter(record);
  }
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) {
    ENeighborhoodCustomChar& slot = data.GetSlot(i);
    if (!slot.hasPerson) continue;
    if (slot.isNew) {
      if (slot.guid != 0) {
        Neighbor* old = hood->FindNeighborByGUID(slot.guid);
        if (old == nullptr) continue;
        hood->DeleteCharacter(old);
      }
      FamilyDataClearNewPerson(slot);
      slot.guid = CreateAFamilyAddFamilyMember(family, false);
    }
    FamilyDataStoreSlotRecord(slot, false);
  }
  return true;
}

bool GameData::PrepareTukData(int32_t neighbourId, int slotIndex) {
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = hood != nullptr ? hood->FindNeighborByID(neighbourId) : nullptr;
  if (record == nullptr) return false;
  if (m_familyData == nullptr || slotIndex < 0 || slotIndex >= EFamilyConstructData::kSlotCount)
    return true;
  ENeighborhoodCustomChar& slot = m_familyData->GetSlot(slotIndex);
  slot.neighborId = neighbourId;
  // PENDING(Neighbor): SaveToCharacter copies the whole record into the slot; the data ranges and
  // the GUID are copied here.
  slot.guid = record->GetGUID();
  FamilyDataCopyFromRecord(slot, *record);
  return true;
}
