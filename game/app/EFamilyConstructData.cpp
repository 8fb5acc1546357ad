/*
 * Moves a household between the neighbourhood's person records and six editable slots.
 * PrepCreateAFamilyData empties the slots and fills them from a family; SaveCreateAFamily writes
 * them back, either as a new game's household or into the family whose number the preparation left
 * in m_cafFamilyNumber. Both stores make fresh records where needed and then share
 * FamilyDataStoreSlotRecord, which finds the record by the slot's GUID, so that GUID must be set
 * first. The new-game store also moves the family into a lot and ties relatives last. Preparation
 * and stores share m_familyData, which has to be created before slots can be filled or stored.
 */
#include "game/app/EFamilyConstructData.h"

#include <algorithm>

#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/PersonDescriptionService.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/RelationshipManager.h"

namespace {

// The person data's latest version.
constexpr int kFamilyDataLatestVersion = 0x7fff;
// Person-data fields written by the store.
constexpr int kFamilyDataGenderFlagField = 39;
// Fields 39 and 47 both lie outside kPersonDataRanges, so copying a slot's own data to the record
// cannot overwrite either of them.
constexpr int kFamilyDataStartLotField = 47;
// The description's gender value that gives field 39 the value 0.
constexpr int kFamilyDataGender0 = 4096;

// A name cut to the slot's buffer: at most 31 characters, always terminated.
void FamilyDataCopyName(unsigned short* out, const BString2& name) {
  // One place is kept for the terminator: a 40-character name copies 31 and ends at out[31], a
  // 5-character name ends at out[5]. The buffer must have room for kNameLength characters.
  const uint32_t length = std::min<uint32_t>(name.size(), RuqTukDescription::kNameLength - 1);
  for (uint32_t i = 0; i < length; ++i) out[i] = name.data()[i];
  out[length] = 0;
}

// Only the listed ranges travel: 4 to 6, 8 to 17, 32 to 35 and 48, which is 18 fields. Whatever
// else the record holds stays out of the slot.
void FamilyDataCopyFromRecord(ENeighborhoodCustomChar& slot, Neighbor& record) {
  for (const auto& range : EFamilyConstructData::kPersonDataRanges)
    slot.CopyFromNeighborData(&record, range[0], range[1]);
}

// Writes back the same ranges that FamilyDataCopyFromRecord reads, so a field added to the table
// is both loaded and stored.
void FamilyDataCopyToRecord(ENeighborhoodCustomChar& slot, Neighbor& record) {
  for (const auto& range : EFamilyConstructData::kPersonDataRanges)
    slot.CopyToNeighborData(&record, range[0], range[1]);
}

// Zeroes fields 8 to 17 and 32 to 35 in the slot, not in the record; the later copy to the record
// carries the zeros over. Fields 4 to 6 and 48 keep the slot's values and so reach the new record.
void FamilyDataClearNewPerson(ENeighborhoodCustomChar& slot) {
  for (const auto& range : EFamilyConstructData::kClearedRanges)
    for (int field = range[0]; field <= range[1]; ++field) slot.SetNeighborData(field, 0);
}

void FamilyDataEmptySlot(ENeighborhoodCustomChar& slot) {
  slot.SetTukInSlot(false);
  slot.SetGUID(0);
  slot.SetNeighborID(0);
  RuqTukDescription* description = slot.GetCustomTukDescription();
  description->GetFirstName()[0] = 0;
  description->GetLastName()[0] = 0;
  // The description's present age and gender flags are passed back in, so the clearing is asked
  // for with the same flags the slot already had.
  description->ClearTuk(description->GetAgeGenderFlags(), false, true);
}

}  // namespace

bool EFamilyConstructData::AnySlotHoldsPerson() const {
  for (const ENeighborhoodCustomChar& slot : m_slots)
    if (slot.IsTukInSlot()) return true;
  return false;
}

// Puts firstSlot in front and then walks the slots upwards, skipping it so that nobody is listed
// twice. With persons in slots 1, 3 and 4, firstSlot 3 gives 3, 1, 4. An empty or out-of-range
// firstSlot is ignored and gives 1, 3, 4. Entries past the returned count are not written.
int EFamilyConstructData::StoreOrder(int firstSlot, int order[kSlotCount]) const {
  int count = 0;
  // The range test comes first, so m_slots is not indexed with a bad number.
  const bool firstHolds =
      firstSlot >= 0 && firstSlot < kSlotCount && m_slots[firstSlot].IsTukInSlot();
  if (firstHolds) order[count++] = firstSlot;
  for (int i = 0; i < kSlotCount; ++i)
    if (m_slots[i].IsTukInSlot() && !(firstHolds && i == firstSlot)) order[count++] = i;
  return count;
}

// Looks up both persons of each relation by GUID, so it has to run after the slots have received
// their final GUIDs. An early return keeps the ties already made and leaves out the rest.
void EFamilyConstructData::SaveAllFamilyRelationships() {
  Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr) return;
  for (const ENeighborhoodCustomChar& slot : m_slots) {
    if (!slot.IsTukInSlot()) continue;
    Neighbor* record = hood->FindNeighborByGUID(slot.GetGUID());
    if (record == nullptr) return;
    for (const auto& [index, relation] : slot.GetFamilyRelationships()) {
      // A relation names the other person by slot index. An index of 6 or more gives no record and
      // ends the whole pass, just as a missing record does.
      Neighbor* other = index < uint32_t(kSlotCount)
                            ? hood->FindNeighborByGUID(m_slots[index].GetGUID())
                            : nullptr;
      if (other == nullptr) return;
      if (relation == ENeighborhoodCustomChar::kParent) {
        // The slot's person is the parent of the other (the relations screen lists a parent's
        // children under it).
        record->SetParentTo(other);
      } else if (relation == ENeighborhoodCustomChar::kSibling) {
        record->SetSiblingTo(other);
      } else if (relation == ENeighborhoodCustomChar::kSpouse) {
        using Simulation::Socializing::RelationshipManager;
        if (RelationshipManager* relationships = GetRelationshipManager())
          if (auto* relationship = relationships->GetRelationship(record, other, true))
            relationship->TryForceChangeState(Simulation::Socializing::LTR::kSpouse);
      }
    }
  }
}

// ---- GameData's store ----

EFamilyConstructData* GameData::CreateCreateAFamilyData() {
  // Made once; later calls return the same object with its slots as they are.
  if (m_familyData == nullptr) m_familyData = new EFamilyConstructData();
  return m_familyData;
}

// Loads a family into the slots for editing. The number is kept even when no such family exists,
// and the existing-game store later looks the family up by it. Without a family the slots stay
// untouched, because emptying starts only after the lookup succeeds.
void GameData::PrepCreateAFamilyData(int32_t familyNumber) {
  m_cafFamilyNumber = familyNumber;
  Neighborhood* hood = GetNeighborhood();
  Family* family = familyNumber >= 1 && hood != nullptr ? hood->GetFamily(familyNumber) : nullptr;
  if (family == nullptr || m_familyData == nullptr) return;
  EFamilyConstructData& data = *m_familyData;
  family->GetName(&data.GetFamilyName());
  // All six are emptied first, so a family of two leaves slots 2 to 5 without the persons of an
  // earlier family.
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) FamilyDataEmptySlot(data.GetSlot(i));
  // A family never fills more slots than there are: members past the sixth are not prepared.
  const int members = std::min(family->CountMembers(), int(EFamilyConstructData::kSlotCount));
  for (int j = 0; j < members; ++j) {
    ENeighborhoodCustomChar& slot = data.GetSlot(j);
    const FamilyMember* member = family->GetIndexedMember(j);
    slot.SetTukInSlot(true);
    slot.SetGUID(member != nullptr ? member->guid : 0);
    Neighbor* record = hood->FindNeighborByGUID(slot.GetGUID());
    // The slot stays marked as occupied even though no record was found; it then keeps the emptied
    // names and gets no neighbour number or data.
    if (record == nullptr) continue;
    slot.SetNeighborID(record->GetID());
    FamilyDataCopyFromRecord(slot, *record);
    if (const ObjSelector* selector = record->GetSelector()) {
      RuqTukDescription* description = slot.GetCustomTukDescription();
      if (const RuqTukDescription* own = selector->GetTukDescription()) description->CopyFrom(*own);
      // The selector's names are written after CopyFrom, so they replace whatever names the
      // description brought along.
      FamilyDataCopyName(description->GetFirstName(), selector->GetUserName());
      FamilyDataCopyName(description->GetLastName(), selector->GetUserLastName());
    }
  }
}

// Having nothing to store counts as success: no data, no person in any slot, or, for a new game, a
// valid firstSlot that is empty. In that last case persons in other slots are not stored either.
// firstSlot plays no part for an existing family.
bool GameData::SaveCreateAFamily(bool newGame, int firstSlot) {
  if (m_familyData == nullptr) return true;
  if (newGame && firstSlot >= 0 && firstSlot < EFamilyConstructData::kSlotCount &&
      !m_familyData->GetSlot(firstSlot).IsTukInSlot())
    return true;
  if (!m_familyData->AnySlotHoldsPerson()) return true;
  return newGame ? StoreCreateAFamilyDataNewGame(firstSlot) : StoreCreateAFamilyDataExistingGame();
}

// Creates a record and gives back its GUID, or 0 when the neighbourhood, the family or the new
// record is missing. AddNewCharacter reports success as 0.
int32_t GameData::CreateAFamilyAddFamilyMember(Family* family, bool flag) {
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = nullptr;
  if (hood == nullptr || family == nullptr || hood->AddNewCharacter(&record, flag) != 0 ||
      record == nullptr)
    return 0;
  // The record joins the family as well (its family and family number), so that the lot's load
  // gives it a live person.
  if (hood->AddToFamily(record, family) != 0) family->AddMember(record->GetGUID());
  return record->GetGUID();
}

// Copies the description's contents, so the caller keeps its own object. The result is true only
// when the selector already had a description to overwrite.
bool GameData::SaveTukDescriptionToNeighbor(Neighbor* record, RuqTukDescription* description) {
  if (record == nullptr || record->GetSelector() == nullptr || description == nullptr) return false;
  ObjSelector* selector = record->GetSelector();
  if (RuqTukDescription* own = selector->GetTukDescription()) {
    // The selector's description copies the given one and the record takes its person type and
    // its data (traits, lifetime wish, age) from it.
    own->CopyFrom(*description);
    record->SetTukType(own->GetTukType());
    record->CopyDataFromTukDescription(own);
    return true;
  }
  // Without one, the selector gets (and owns) a copy made through the description service.
  const PersonDescriptionService& descriptions = GetPersonDescriptionService();
  if (HasPersonDescriptionService()) {
    // The copy is created for the given description's species before its contents are filled in.
    RuqTukDescription* copy = descriptions.create(description->GetSpecies());
    copy->CopyFrom(*description);
    AdoptPersonDescription(selector, copy);
  }
  return false;
}

namespace {

// Steps 6 and 7 of a slot's store: the record's identifier, thumbnail, description and data.
void FamilyDataStoreSlotRecord(ENeighborhoodCustomChar& slot, bool withLot) {
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = hood != nullptr ? hood->FindNeighborByGUID(slot.GetGUID()) : nullptr;
  if (record == nullptr) return;
  slot.SetNeighborID(record->GetID());
  ObjSelector* selector = record->GetSelector();
  if (selector == nullptr) return;
  if (slot.GetThumbnailTexture() != nullptr) selector->SetThumbnail(slot.GetThumbnailTexture());
  RuqTukDescription* description = slot.GetCustomTukDescription();
  // Runs before FamilyDataCopyToRecord because it may also write person data taken from the
  // description; in fields both touch, the slot's value is the one that remains.
  _gd.SaveTukDescriptionToNeighbor(record, description);
  record->SetNeighborPersonData(kFamilyDataGenderFlagField,
                                description->GetGender() == kFamilyDataGender0 ? 0 : 1);
  FamilyDataCopyToRecord(slot, *record);
  if (withLot)
    record->SetNeighborPersonData(kFamilyDataStartLotField, short(slot.GetStartingLot()));
  // Names go back from the description's buffers, so a name that was cut to 31 characters when
  // loaded is stored in that cut form.
  selector->SetUserName(BString2(description->GetFirstName()));
  selector->SetUserLastName(BString2(description->GetLastName()));
  record->SetPersonDataVersion(kFamilyDataLatestVersion);
}

// Swaps the slot's person for a newly made record in the family. The old record is deleted before
// the slot takes the new GUID, since the old GUID is the only way to find it here. The callers'
// neighbourhood must not be null.
void FamilyDataMakeNewMember(ENeighborhoodCustomChar& slot, Family* family) {
  Neighborhood* hood = GetNeighborhood();
  if (Neighbor* old = slot.GetGUID() != 0 ? hood->FindNeighborByGUID(slot.GetGUID()) : nullptr)
    hood->DeleteCharacter(old);
  FamilyDataClearNewPerson(slot);
  slot.SetGUID(_gd.CreateAFamilyAddFamilyMember(family, false));
}

}  // namespace

bool GameData::StoreCreateAFamilyDataNewGame(int firstSlot) {
  Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr || m_familyData == nullptr) return false;
  EFamilyConstructData& data = *m_familyData;
  int32_t lot = _globals.GetCheatRecord().player_start_lot_id;
  // A starting lot that names no house of the save layout would leave the household in no house
  // the game can enter: it moves into the house the game starts on instead.
  if (lot < 1 || uint32_t(lot) > NghResFile::GetNumHouses()) lot = ETuksApp::GetStartLot();
  // Empty slots get the lot as well, which does no harm because StoreOrder leaves them out.
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) data.GetSlot(i).SetStartingLot(lot);
  int order[EFamilyConstructData::kSlotCount] = {};
  const int count = data.StoreOrder(firstSlot, order);
  int familyNumber = 1;
  bool createAnew = false;
  Family* previous = nullptr;
  for (int j = 0; j < count; ++j) {
    ENeighborhoodCustomChar& slot = data.GetSlot(order[j]);
    slot.SetFamily(hood->GetFamily(familyNumber));
    if (slot.GetFamily() == nullptr) {
      slot.SetFamily(hood->MakeNewFreePlayFamily(familyNumber));
    } else if (j == 0 || previous == nullptr ||
               slot.GetFamily()->GetNumber() != previous->GetNumber()) {
      // The family number may already be in use. On the first pass that family is taken off its
      // lot and emptied for reuse; on later passes previous has the same number, so the members
      // just added are kept.
      slot.GetFamily()->RemoveFamilyFromLot();
      slot.GetFamily()->ClearFamily();
      slot.GetFamily()->RemoveAllMembers();
      createAnew = true;
    }
    if (slot.GetFamily() == nullptr) return false;
    previous = slot.GetFamily();
    slot.GetFamily()->SetName(&data.GetFamilyName());
    // createAnew stays set for the rest of the loop: once an old family has been emptied, this
    // person and those after it all get fresh records, whether or not their slots count as new.
    if (slot.IsNewTukInSlot() || createAnew) FamilyDataMakeNewMember(slot, slot.GetFamily());
    FamilyDataStoreSlotRecord(slot, true);
    hood->MoveIn(slot.GetFamily(), slot.GetStartingLot(), true);
    if (j + 1 < count && data.GetSlot(order[j + 1]).GetStartingLot() != slot.GetStartingLot())
      ++familyNumber;
    slot.GetFamily()->SetInitialFunds();
  }
  // Ties wait until the loop is over because a relation may point to a slot stored later, whose
  // GUID could still change.
  data.SaveAllFamilyRelationships();
  if (cSimulator* simulator = GetSimulator()) simulator->SetGlobal(9, 1);
  return true;
}

// Updates the prepared family in place: first drops members that left, then stores each occupied
// slot. Fails when the number kept by PrepCreateAFamilyData names no family.
bool GameData::StoreCreateAFamilyDataExistingGame() {
  Neighborhood* hood = GetNeighborhood();
  Family* family = hood != nullptr ? hood->GetFamily(m_cafFamilyNumber) : nullptr;
  if (family == nullptr || m_familyData == nullptr) return false;
  EFamilyConstructData& data = *m_familyData;
  family->SetName(&data.GetFamilyName());
  // Members no occupied slot holds any more lose their records.
  for (int m = family->CountMembers() - 1; m >= 0; --m) {
    // Counting down keeps the indices still to be visited valid if deleting a record also shortens
    // the member list.
    const FamilyMember* member = family->GetIndexedMember(m);
    if (member == nullptr) continue;
    bool held = false;
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i)
      held = held || (data.GetSlot(i).IsTukInSlot() && data.GetSlot(i).GetGUID() == member->guid);
    if (held) continue;
    if (Neighbor* record = hood->FindNeighborByGUID(member->guid)) hood->DeleteCharacter(record);
  }
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) {
    ENeighborhoodCustomChar& slot = data.GetSlot(i);
    if (!slot.IsTukInSlot()) continue;
    if (slot.IsNewTukInSlot()) {
      // A new person can sit in a slot that still carries a member's GUID. The loop above saw that
      // member as held, so the old record is deleted here. If the GUID has no record, the slot is
      // skipped.
      if (slot.GetGUID() != 0) {
        Neighbor* old = hood->FindNeighborByGUID(slot.GetGUID());
        if (old == nullptr) continue;
        hood->DeleteCharacter(old);
      }
      FamilyDataClearNewPerson(slot);
      slot.SetGUID(CreateAFamilyAddFamilyMember(family, false));
    }
    FamilyDataStoreSlotRecord(slot, false);
  }
  return true;
}

// Loads one person, found by neighbour number, into a slot. False means that no record was found;
// with a record but no family data, or a slot index outside 0 to 5, it returns true and fills
// nothing.
bool GameData::PrepareTukData(int32_t neighbourId, int slotIndex) {
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = hood != nullptr ? hood->FindNeighborByID(neighbourId) : nullptr;
  if (record == nullptr) return false;
  if (m_familyData == nullptr || slotIndex < 0 || slotIndex >= EFamilyConstructData::kSlotCount)
    return true;
  ENeighborhoodCustomChar& slot = m_familyData->GetSlot(slotIndex);
  slot.SetNeighborID(neighbourId);
  slot.SetGUID(record->GetGUID());
  record->SaveToCharacter(slot);
  return true;
}
