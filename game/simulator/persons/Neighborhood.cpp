/*
 * Keeps the town's persons and families: person records sit in numbered slots, families in a list
 * sorted newest first, and both are owned and freed here. A family lists its members by GUID while
 * a record stores its family and house numbers, so adding and removing members updates both sides.
 * Moving a family changes its house number first and then teleports or spawns its members at the
 * lot that number names. Wish notifications fan out from here to the records' wishes managers.
 * House prices and flags are read by loading a house file's record into the shared simulator.
 * Lookups report a missing person or family as null, and most other failures come back as 0, -1 or
 * false.
 */
#include "game/simulator/persons/Neighborhood.h"

#include <algorithm>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

// The town map's lot positions; index 0 is never looked up.
struct LotPosition {
  // Map coordinates, used for showing a lot and for ranking lots by distance; they are not tile or
  // world positions.
  int x;
  int y;
};
// Indexed directly by lot number, so with ten entries the highest lot that may be looked up is 9.
constexpr LotPosition fLotPos[10] = {{162, 122}, {636, 102}, {359, 230}, {209, 305}, {522, 381},
                                     {105, 482}, {376, 454}, {672, 477}, {277, 555}, {527, 548}};

// Simulator globals of a house file's simulator record.
constexpr short kHouseGlobalA = 26;
constexpr short kHouseGlobalB = 22;
constexpr short kHouseGlobalC = 21;

// Facts GetNeighborData answers.
enum NeighborDataKind : short {
  // The object ID exists only while the person has a live object; the answer is 0 otherwise.
  kDataPersonObjectID = 0,
  kDataInCurrentHouseFamily = 1,
  kDataAge = 2,
  kDataFriendCount = 5,
  kDataHouseNumber = 6,
  kDataFamilyHasPhone = 7,
  kDataFamilyHasBaby = 8,
  kDataFriendCountAgain = 9
};

// Gives null for a null family as well as for one that is not a FamilyImpl, so callers need a
// single check for both.
FamilyImpl* AsImpl(Family* family) { return dynamic_cast<FamilyImpl*>(family); }

// The relationship type a friend's level counts as (Neighbor::RelCountsAsRel).
constexpr int kFriendRelationship = 6;
// The spawner's priority for the selected family's persons sent home.
constexpr int kSelectedFamilySpawnPriority = 4;
// The object data a teleport home clears on a spawned person.
constexpr int kTeleportClearedData = 29;

// The family of the player's selected person, or null.
Family* SelectedPersonFamily() {
  const HouseholdServices& services = GetHouseholdServices();
  // The service hooks are optional function pointers, so each is tested before it is called;
  // without this one nobody counts as selected.
  Neighbor* selected =
      services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  return selected != nullptr ? selected->GetFamily() : nullptr;
}

// Only the first person is checked for null here; the second is passed on as it is.
bool SameHome(const Neighbor* a, const Neighbor* b) {
  return a != nullptr && a->LivesInSameHome(b);
}

}  // namespace

// ---- The person list and the tuning.

void NeighborList::DeleteAll() {
  // Slots are nulled as the loop goes, so a lookup made while a later record is being destroyed
  // does not find one already freed.
  for (Neighbor*& slot : m_slots) {
    delete slot;
    slot = nullptr;
  }
  // Swapping with an empty vector releases the storage too, which clear() would not do. The slot
  // count returns to 0, so IDs start again from 1.
  std::vector<Neighbor*>().swap(m_slots);
}

// These starting values hold until UpdateConstants reads the tuning table, and they remain for
// entries the table does not supply.
float NeighborhoodConstants::sArchitectureValueMultiplier = 0.7f;
int NeighborhoodConstants::sNewFamilyStartHour = 7;
float NeighborhoodConstants::sPerfectFamilyFriendCount = 15.0f;
float NeighborhoodConstants::sWeightOfHouseSizeInOverallScore = 3.0f;
int NeighborhoodConstants::sMoneyForNewFamily = 20000;
float NeighborhoodConstants::sYardScoreMultiplier = 0.33f;

NeighborhoodConstants::NeighborhoodConstants() : GlobalConstantsClient(4) {}

// Passes the present value of each setting as the fallback for its entry, so a missing name leaves
// the setting alone. Calling this again therefore falls back to the last values read, not to the
// ones compiled in.
void NeighborhoodConstants::UpdateConstants() {
  ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
  // An ID of all ones means there is no tuning file; the table then stays empty and the lookups
  // below return their fallbacks.
  if (GetFileID() != 0xFFFFFFFFu) table->Load(GetFileID(), GetID());
  sArchitectureValueMultiplier =
      table->Get("architecture value multiplier", sArchitectureValueMultiplier);
  // The table holds floats, so whole-number settings go through float and lose any fraction on the
  // way back: 7.9 becomes 7.
  sNewFamilyStartHour = static_cast<int>(
      table->Get("new family start hour", static_cast<float>(sNewFamilyStartHour)));
  sPerfectFamilyFriendCount = table->Get("perfect family friend count", sPerfectFamilyFriendCount);
  sWeightOfHouseSizeInOverallScore =
      table->Get("weight of house size in overall score", sWeightOfHouseSizeInOverallScore);
  sMoneyForNewFamily = static_cast<int>(
      table->Get("money for new family", static_cast<float>(sMoneyForNewFamily)));
  sYardScoreMultiplier = table->Get("yard score multiplier", sYardScoreMultiplier);
}

// The client is built on the first call, not at program start, so it does not depend on the order
// in which other static objects are constructed.
NeighborhoodConstants& NeighborhoodConstants_sTheClient() {
  static NeighborhoodConstants client;
  return client;
}

// ---- Life cycle.

Neighborhood::Neighborhood() {
  m_variables[kVarAlwaysOne] = 1;
  // The newest instance takes over the global pointer. The destructor clears it only if it still
  // points at itself, so destroying an older town does not unhook a newer one.
  Globs::pNeighborhood = this;
}

Neighborhood::~Neighborhood() {
  Unload();
  if (Globs::pNeighborhood == this) Globs::pNeighborhood = nullptr;
}

// Empties the town so that another game can be loaded into the same object. Persons go first
// because their records point at selectors and families, which are freed after them. The
// neighborhood variables and the current house number are left as they are.
void Neighborhood::Unload() {
  const HouseholdServices& services = GetHouseholdServices();
  if (services.unloadPlayerFamilyThumbnails != nullptr) services.unloadPlayerFamilyThumbnails();
  m_neighbors.DeleteAll();
  if (ObjectFolder* folder = GetObjectFolder()) {
    folder->DeleteUserSelectors();
    folder->DeleteSelectorAnimLists();
  }
  for (FamilyImpl* family : m_families) Family::DestroyInstance(family);
  std::vector<FamilyImpl*>().swap(m_families);
  // The dead persons belong to the game being unloaded: a save of another game, or one older than
  // their record, must not find them.
  m_dead.clear();
  m_playerDead.clear();
}

// ---- Variables.

short Neighborhood::GetNeighborhoodVar(int index) const {
  // An index out of range reads as 0, so a caller cannot tell it from a variable that holds 0.
  return index >= 0 && index < kNumVariables ? m_variables[index] : 0;
}

void Neighborhood::SetNeighborhoodVar(int index, short value) {
  if (index >= 0 && index < kNumVariables) m_variables[index] = value;
}

// The pointer leads straight into the variable array, so writes through it take effect at once. It
// is null for an index out of range and must not outlive the town.
short* Neighborhood::GetNeighborhoodVarRef(int index) {
  return index >= 0 && index < kNumVariables ? &m_variables[index] : nullptr;
}

// ---- Persons.

Neighbor* Neighborhood::FindNeighborByID(int id) const {
  // IDs count from 1 and are the slot index plus one, so ID 3 is in slot 2. The result is also
  // null for an ID whose slot has been emptied.
  return id >= 1 && id <= GetSlotCount() ? m_neighbors.Slots()[id - 1] : nullptr;
}

Neighbor* Neighborhood::FindNeighborByGUID(int guid) const {
  // GUID 0 stands for no person, so it is refused before it could match a record whose GUID is 0.
  if (guid == 0) return nullptr;
  for (Neighbor* record : m_neighbors.Slots())
    if (record != nullptr && record->GetGUID() == guid) return record;
  return nullptr;
}

// Compares selector pointers, not GUIDs, so two selectors are the same person only if they are the
// same object.
Neighbor* Neighborhood::FindNeighborByType(const ObjSelector* selector) const {
  for (Neighbor* record : m_neighbors.Slots())
    if (record != nullptr && record->GetSelector() == selector) return record;
  return nullptr;
}

ObjSelector* Neighborhood::GetNeighborSelector(int id) const {
  Neighbor* record = FindNeighborByID(id);
  return record != nullptr ? record->GetSelector() : nullptr;
}

// Steps through the persons in ID order: start with 0, pass each result back in, and stop when 0
// comes back. With slots 1 and 3 filled and 2 empty, the results are 1, 3 and then 0. Negative
// input starts at 1.
short Neighborhood::GetNextNeighborID(short id) const {
  for (int next = std::max(1, id + 1); next <= GetSlotCount(); ++next)
    if (m_neighbors.Slots()[next - 1] != nullptr) return static_cast<short>(next);
  return 0;
}

Neighbor* Neighborhood::AddNewNeighbor(ObjSelector* selector) {
  if (selector == nullptr) return nullptr;
  std::vector<Neighbor*>& slots = m_neighbors.Slots();
  int slot = -1;
  // The loop runs on after a hit, so the last empty slot wins: with indices 1 and 4 empty, index 4
  // is taken and the new ID is 5. A new slot is added only when none is empty, which keeps the IDs
  // of existing persons unchanged.
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] == nullptr) slot = i;
  if (slot < 0) {
    slots.push_back(nullptr);
    slot = static_cast<int>(slots.size()) - 1;
  }
  Neighbor* record = new Neighbor(static_cast<short>(slot + 1), selector);
  slots[slot] = record;
  return record;
}

// Takes the record out of the town without freeing it; the caller still holds it and passes it to
// DeleteNeighbor afterwards. The message goes out first, while the ID still finds the record.
void Neighborhood::RemoveNeighbor(Neighbor* record) {
  if (record == nullptr) return;
  GlobalDispatch(kCmdNeighborRemoved, record->GetID());
  // The slot is emptied, not erased, because erasing would shift the later records and break the
  // rule that an ID is the slot index plus one.
  for (Neighbor*& slot : m_neighbors.Slots())
    if (slot == record) slot = nullptr;
  RemoveNeighborRelationships(record);
}

bool Neighborhood::Lists(const Neighbor* record) const {
  const std::vector<Neighbor*>& slots = m_neighbors.Slots();
  return record != nullptr && std::find(slots.begin(), slots.end(), record) != slots.end();
}

void Neighborhood::DeleteNeighbor(Neighbor* record) {
  // A record still in its slot would leave the slot dangling.
  if (record == nullptr || Lists(record)) return;
  delete record;
}

void Neighborhood::RemoveNeighborRelationships(Neighbor* record) {
  if (record == nullptr) return;
  // Nobody keeps a relationship towards the ID: a new person who takes the ID later starts with
  // none. The record itself may have left its slot already; it is cleaned all the same.
  const int id = record->GetID();
  // Clears both kinds of reference another person can hold towards the ID: the relationship entry
  // and any wishes that mention it. Either manager may be absent.
  auto forget = [id](Neighbor* other) {
    if (RelMatrix* relations = other->GetRelations()) relations->RemoveArray(id);
    if (Simulation::WishesManager* wishes = other->GetWishesManager())
      wishes->CleanUpWishesReferencingNeighbor(id);
  };
  for (Neighbor* other : m_neighbors.Slots())
    if (other != nullptr) forget(other);
  if (!Lists(record)) forget(record);
  record->RemoveAllRelationships();
}

// Ties a live person to its record, making one on first sight. The person receives both the
// pointer and the ID; saving and the notification of live persons find the record again through
// the ID.
void Neighborhood::LoadPersistentData(cXPerson* person) {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr || person->GetSelector() == nullptr) return;
  Neighbor* record = town->FindNeighborByType(person->GetSelector());
  if (record == nullptr) record = town->AddNewNeighbor(person->GetSelector());
  person->SetNeighbor(record);
  person->SetNeighborID(record->GetID());
}

// Only stamps the record with the latest data version; nothing is copied from the person here.
void Neighborhood::SavePersistentData(cXPerson* person) {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return;
  if (Neighbor* record = town->FindNeighborByID(person->GetNeighborID()))
    record->SetPersonDataVersion(Neighbor::GetLatestPersDataVersion());
}

// Makes a selector and a record for a new person who belongs to no family yet; AddToFamily is a
// separate step. Returns 0 on success. Without an object folder the selector is null,
// AddNewNeighbor refuses it, and the result is -1 with the out pointer untouched.
int Neighborhood::AddNewCharacter(Neighbor** out, bool baby) {
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->CreateNewUserSelector(baby) : nullptr;
  Neighbor* record = AddNewNeighbor(selector);
  if (record == nullptr) return -1;
  record->InitDefaultValues();
  if (Simulation::WishesManager* wishes = record->GetWishesManager()) wishes->InitWishes();
  if (out != nullptr) *out = record;
  return 0;
}

int Neighborhood::DeleteCharacter(Neighbor* record) {
  // A user-made character is one whose selector the player made.
  if (record == nullptr || record->GetSelector() == nullptr ||
      !record->GetSelector()->FromUserObject())
    return -1;
  const int guid = record->GetSelector()->GetGUID();
  // Someone who is still a member of a family cannot be deleted; RemoveFromFamily has to come
  // first.
  for (FamilyImpl* family : m_families)
    if (family->TestMember(guid)) return -1;
  bool hadLiveObject = false;
  if (ObjectModule* objects = GetObjectModule()) {
    // The lookup is repeated after each kill because several live objects can share the GUID. The
    // loop ends only when none is found, so it relies on KillObject taking the object out of that
    // lookup.
    while (cXObject* object = objects->GetObjectByGUID(guid)) {
      hadLiveObject = true;
      objects->KillObject(object->GetObjectID());
    }
  }
  // The record is removed and freed here only if the person had no live object. Otherwise it is
  // still in its slot when this returns 0.
  if (!hadLiveObject) {
    RemoveNeighbor(record);
    DeleteNeighbor(record);
  }
  return 0;
}

const Neighbor* Neighborhood::CanNeighborSeeOtherNeighbor(const Neighbor* record,
                                                          bool ghost) const {
  if (record == nullptr) return nullptr;
  // Returns the first match in ID order, not the nearest one. The ghost flag has to match exactly,
  // so a search for living persons skips ghosts and the other way round.
  for (const Neighbor* other : m_neighbors.Slots()) {
    if (other == nullptr || other == record) continue;
    if (other->IsGhost() == ghost && record->CanSeeTuk(other)) return other;
  }
  return nullptr;
}

// ---- Data queries and notifications.

short Neighborhood::GetNeighborData(short id, short kind, const short** ref) {
  // The reference is set to null on all paths, so callers must use the returned value.
  if (ref != nullptr) *ref = nullptr;
  Neighbor* record = FindNeighborByID(id);
  if (record == nullptr) return 0;
  switch (kind) {
    case kDataPersonObjectID:
      if (SpawnerManager* spawner = GetSpawnerManager())
        for (cXObject* person : spawner->GetAllPeople())
          if (person->GetSelector() == record->GetSelector()) return person->GetObjectID();
      return 0;
    case kDataInCurrentHouseFamily: {
      House* house = GetHouse();
      Family* family = house != nullptr ? house->GetFamily() : nullptr;
      // Membership is tested against the family of the house now loaded, so the answer changes
      // when another house is entered.
      return family != nullptr && family->TestMember(record->GetGUID()) ? 1 : 0;
    }
    case kDataAge:
      return record->GetNeighborPersonData(PersistentData::kAgeInDays);
    case kDataFriendCount:
    case kDataFriendCountAgain:
      return record->GetFriendCount();
    case kDataHouseNumber:
      // Finds the house through the family member lists, not through the house number stored in
      // the person's own data.
      for (FamilyImpl* family : m_families)
        if (family->TestMember(record->GetGUID()))
          return static_cast<short>(family->GetHouseNumber());
      return 0;
    case kDataFamilyHasPhone:
    case kDataFamilyHasBaby: {
      Family* family = GetFamily(record->GetNeighborPersonData(PersistentData::kFamilyNumber));
      // A family without a house answers 0 for both questions, whatever its own flags say.
      if (family == nullptr || family->GetHouseNumber() == 0) return 0;
      return (kind == kDataFamilyHasPhone ? family->GetHasPhone() : family->GetHasBaby()) ? 1 : 0;
    }
    default:
      return 0;
  }
}

// Returns the highest result among the persons: answers of 0, 2 and 1 give 2. The same
// notification object is handed to each of them by reference, so a change one manager makes is
// seen by the next.
int Neighborhood::NotifyAllNeighbors(Wishes::Notification& n) {
  int result = 0;
  for (Neighbor* record : m_neighbors.Slots())
    if (record != nullptr && record->GetWishesManager() != nullptr) {
      result = std::max(result, int(record->GetWishesManager()->Notify(n)));
    }
  return result;
}

int Neighborhood::NotifyFamily(const Family* family, Wishes::Notification& n) {
  if (family == nullptr) return 0;
  int result = 0;
  for (Neighbor* record : m_neighbors.Slots()) {
    // Persons are matched by the house number of their family, not by the family pointer. Those
    // without a family are skipped.
    if (record == nullptr || record->GetFamily() == nullptr ||
        record->GetFamily()->GetHouseNumber() != family->GetHouseNumber())
      continue;
    if (record->GetWishesManager() != nullptr) {
      result = std::max(result, int(record->GetWishesManager()->Notify(n)));
    }
  }
  return result;
}

int Neighborhood::NotifyAllResidents(Wishes::Notification& n) {
  if (Family* family = SelectedPersonFamily()) NotifyFamily(family, n);
  return 0;
}

// Reaches only persons who have an object in the world now, while NotifyAllNeighbors goes through
// the records whether or not the person is present.
int Neighborhood::NotifyAllPersons(Wishes::Notification& n) {
  int result = 0;
  SpawnerManager* spawner = GetSpawnerManager();
  if (spawner == nullptr) return 0;
  for (cXObject* object : spawner->GetAllPeople()) {
    if (!object->IsPerson()) continue;
    Neighbor* record = FindNeighborByID(static_cast<cXPerson*>(object)->GetNeighborID());
    if (record != nullptr && record->GetWishesManager() != nullptr) {
      result = std::max(result, int(record->GetWishesManager()->Notify(n)));
    }
  }
  return result;
}

void Neighborhood::NotifyBuyObject(short kind, int value) {
  const HouseholdServices& services = GetHouseholdServices();
  // Needs a selected person who has a family, yet the members told below come from the selected
  // family number, so both services must be set.
  if (SelectedPersonFamily() == nullptr || services.selectedFamilyNumber == nullptr) return;
  FamilyImpl* selected = AsImpl(GetFamily(services.selectedFamilyNumber()));
  if (selected == nullptr) return;
  for (const FamilyMember& member : selected->GetFamilyMemberList()) {
    Neighbor* record = FindNeighborByGUID(member.guid);
    if (record == nullptr || record->GetWishesManager() == nullptr) continue;
    record->GetWishesManager()->NotifyBuyObject(kind, value);
  }
}

// ---- Families.

Family* Neighborhood::GetFamily(int number) const {
  for (FamilyImpl* family : m_families)
    if (family->GetNumber() == number) return family;
  return nullptr;
}

// House 0 means no home, so asking for it returns the first family in the list that is homeless,
// if there is one.
Family* Neighborhood::GetFamilyInHouse(int house) const {
  for (FamilyImpl* family : m_families)
    if (family->GetHouseNumber() == house) return family;
  return nullptr;
}

Family* Neighborhood::GetFamilyByIndex(int index) const {
  return index >= 0 && index < GetNumFamilies() ? m_families[index] : nullptr;
}

// Searches only the range kept for the player's households and returns -1 when it is full. The
// number is not reserved; it stays free until a family is made with it.
int Neighborhood::GetNextUnusedFamilyNum() const {
  const int last = static_cast<int>(NghResFile::GetNumModifiableFamilies());
  for (int number = 1; number <= last; ++number)
    if (GetFamily(number) == nullptr) return number;
  return -1;
}

Family* Neighborhood::MakeNewFamily() { return BaseMakeNewFamily(false, -1); }

// A number already in use is refused. A negative one matches no family and makes BaseMakeNewFamily
// choose the first free number from 1.
Family* Neighborhood::MakeNewFreePlayFamily(int number) {
  if (GetFamily(number) != nullptr) return nullptr;
  return BaseMakeNewFamily(true, number);
}

Family* Neighborhood::BaseMakeNewFamily(bool player, int number) {
  if (number < 0) {
    // Numbers 1 to the modifiable count are the player's households: a load turns a family with
    // such a number into a player family (and a player family above it into a plain one), so a
    // plain family made in play (a coworker's household, a household split off) takes the first
    // free number above them. Numbered among them, it came back from a save as a player family
    // under another record ID and with motives, and it took a slot the player makes families in.
    number = player ? 1 : static_cast<int>(NghResFile::GetNumModifiableFamilies()) + 1;
    while (GetFamily(number) != nullptr) ++number;
    if (number > kLargestFamilyNumber) return nullptr;
  }
  // A new family gets an order one above the highest so far: existing orders 1 and 4 give 5, and
  // an empty town gives 1. As the list is sorted with the highest order first, the new family
  // lands at index 0.
  int order = 1;
  for (FamilyImpl* family : m_families) order = std::max(order, family->GetCreationOrder() + 1);
  FamilyImpl* family = player ? new PlayerFamilyImpl(number) : new FamilyImpl(number);
  family->ClearFamily();
  family->SetCreationOrder(order);
  family->SetFunds(NeighborhoodConstants::sMoneyForNewFamily, nullptr);
  AppendFamily(family);
  return family;
}

// Sorts after each addition, so indices given to GetFamilyByIndex are not stable: adding a family
// can shift the others.
void Neighborhood::AppendFamily(FamilyImpl* family) {
  m_families.push_back(family);
  if (m_families.size() >= 2)
    std::stable_sort(m_families.begin(), m_families.end(), &SortFamilyByCreation);
}

// Newest first; families with the same creation order fall back to the higher number first, so the
// order does not depend on how they were added.
bool Neighborhood::SortFamilyByCreation(const FamilyImpl* a, const FamilyImpl* b) {
  if (a->GetCreationOrder() != b->GetCreationOrder())
    return a->GetCreationOrder() > b->GetCreationOrder();
  return a->GetNumber() > b->GetNumber();
}

// Refuses family number 0 and a family that still has a house, which has to give it up first. On
// success the family is destroyed, so the caller's pointer is no longer valid.
int Neighborhood::RemoveFamily(Family* family) {
  if (family == nullptr || family->GetNumber() == 0 || family->GetHouseNumber() != 0) return -1;
  auto it = std::find(m_families.begin(), m_families.end(), family);
  if (it == m_families.end()) return -1;
  // Members are removed while the family is still in the list, so code run by that step can still
  // find it by number.
  family->RemoveAllMembers();
  m_families.erase(it);
  Family::DestroyInstance(family);
  return 0;
}

int Neighborhood::AddToFamily(Neighbor* record, Family* family) {
  if (record == nullptr || family == nullptr || record->GetFamily() == family) return -1;
  const int guid = record->GetGUID();
  family->AddMember(guid);
  record->SetFamily(family);
  // Checks that the family really took the member before the numbers are written into the person's
  // data.
  if (family->GetMemberByGUID(guid) == nullptr) return -1;
  if (FamilyImpl* impl = AsImpl(family)) impl->UpdateCaregivers(record, true);
  record->SetNeighborPersonData(PersistentData::kFamilyNumber,
                                static_cast<short>(family->GetNumber()));
  record->SetNeighborPersonData(PersistentData::kFamilyNumber + 1, 0);
  // Membership decides who counts as an outsider, so the stored friend count is marked stale and
  // worked out again when next asked for.
  family->SetFriendCountDirty(true);
  record->SetNeighborPersonData(PersistentData::kHouseNumber,
                                static_cast<short>(family->GetHouseNumber()));
  return 0;
}

int Neighborhood::RemoveFromFamily(Neighbor* record, bool destroyIfEmpty) {
  if (record == nullptr) return -1;
  const short number = record->GetNeighborPersonData(PersistentData::kFamilyNumber);
  if (number == 0) return -1;
  Family* family = GetFamily(number);
  const int guid = record->GetGUID();
  if (family == nullptr || family->GetMemberByGUID(guid) == nullptr) return -1;
  // Caregivers are updated while the person is still a member; RemoveMember below ends that.
  if (FamilyImpl* impl = AsImpl(family)) impl->UpdateCaregivers(record, false);
  record->SetNeighborPersonData(PersistentData::kFamilyNumber, 0);
  family->RemoveMember(guid);
  family->SetFriendCountDirty(true);
  record->SetNeighborPersonData(PersistentData::kHouseNumber, 0);
  // This has to be the last step, since the family may be gone afterwards.
  if (destroyIfEmpty && family->CountMembers() == 0) family->DestroyFamily();
  return 0;
}

// Rebuilds the family numbers in the persons' data from the member lists. All are zeroed first so
// that someone no longer listed anywhere ends with 0 instead of an old number.
void Neighborhood::UpdateFamilyNumbers() {
  for (Neighbor* record : m_neighbors.Slots())
    if (record != nullptr) record->SetNeighborPersonData(PersistentData::kFamilyNumber, 0);
  for (FamilyImpl* family : m_families)
    for (const FamilyMember& member : family->GetFamilyMemberList())
      if (Neighbor* record = FindNeighborByGUID(member.guid))
        record->SetNeighborPersonData(PersistentData::kFamilyNumber,
                                      static_cast<short>(family->GetNumber()));
}

int Neighborhood::GetHousePrice(cSimulator* simulator) const {
  return CurrentHouseValue(simulator);
}

// Lot and object values count in full, architecture only in part. With the starting multiplier of
// 0.7, a lot of 2000, objects of 500 and architecture of 1000 give 2000 + 500 + 700 = 3200.
int Neighborhood::CurrentHouseValue(const cSimulator* simulator) const {
  if (simulator == nullptr) return 0;
  const float arch = static_cast<float>(simulator->GetArchValue()) *
                     NeighborhoodConstants::sArchitectureValueMultiplier;
  return simulator->GetLotValue() + simulator->GetObjectsValue() + static_cast<int>(arch);
}

int Neighborhood::GetFamilyNetWorth(Family* family) {
  if (family == nullptr) return 0;
  // The house now loaded is priced from the simulator, so building and buying show at once; other
  // families use their stored house value. House number 0 is excluded so that homeless families do
  // not match when no house is loaded.
  const bool livesOnLoadedLot = m_houseNumber != 0 && family->GetHouseNumber() == m_houseNumber;
  const int houseValue =
      livesOnLoadedLot ? CurrentHouseValue(GetSimulator()) : family->GetHouseValue();
  return family->GetFunds() + houseValue;
}

void Neighborhood::UpdateFamilyFriendsCount(Family* family) {
  if (family == nullptr) return;
  int count = 0;
  for (Neighbor* record : m_neighbors.Slots()) {
    // Members themselves and persons without a family are not counted as friends of the family.
    if (record == nullptr || family->TestMember(record->GetGUID()) ||
        record->GetNeighborPersonData(PersistentData::kFamilyNumber) == 0)
      continue;
    // The record counts once when some member is its friend (a friend's relationship level).
    for (int m = 0; m < family->CountMembers(); ++m) {
      const FamilyMember* member = family->GetIndexedMember(m);
      const Neighbor* own = member != nullptr ? FindNeighborByGUID(member->guid) : nullptr;
      // Only the member's feeling towards the outsider is tested, not the reverse. The break keeps
      // the count per outsider: someone who is a friend of two members adds 1, not 2.
      if (own != nullptr &&
          Neighbor::RelCountsAsRel(own->CalculateRelationshipLevel(record), kFriendRelationship)) {
        ++count;
        break;
      }
    }
  }
  family->SetFriendCount(count);
}

int Neighborhood::GetFamilyFriendsCount(Family* family) {
  FamilyImpl* impl = AsImpl(family);
  if (impl == nullptr) return 0;
  // The count walks the persons times the members, so it is redone only when marked stale.
  if (impl->IsFriendCountDirty()) UpdateFamilyFriendsCount(impl);
  return impl->GetStoredFriendCount();
}

bool Neighborhood::GetFamilyInfo(Family* family, FamilyInfo* info, bool withFriends) {
  if (family == nullptr || info == nullptr) return false;
  family->GetName(&info->name);
  info->netWorth = family->GetNetWorth();
  // Leaving the friends out avoids a possible recount; the 0 then means not asked for, not
  // friendless.
  info->friendCount = withFriends ? family->GetFriendCount() : 0;
  info->houseNumber = family->GetHouseNumber();
  return true;
}

bool Neighborhood::GetFamilyInfo(int number, FamilyInfo* info) {
  Family* family = GetFamily(number);
  return family != nullptr && GetFamilyInfo(family, info, true);
}

int Neighborhood::MoveIn(Family* family, int house, bool justMovedIn) {
  if (family == nullptr || house < 1 || house > kMaxHouse) return -1;
  const HouseholdServices& services = GetHouseholdServices();
  // The present resident is moved out before the new number is set, so that GetFamilyInHouse does
  // not find two families there. This happens only while the house presentation exists. A family
  // moving into its own house is left in place.
  if (services.housePresentationExists != nullptr && services.housePresentationExists()) {
    Family* resident = GetFamilyInHouse(house);
    if (resident != nullptr && resident != family) MoveFamilyOutOfTown(resident);
  }
  family->SetHouseNumber(house);
  family->SetJustMovedIn(justMovedIn);
  family->SetHasFinishedCaf(true);
  family->UpdateMoveInTime();
  family->AddTopic(Simulation::Socializing::ActiveTopics::kMovedIn);
  // Has to follow SetHouseNumber, because the teleport finds the lot through the family's house
  // number.
  TeleportFamilyMemberToTheirHomeLot(family);
  return 0;
}

void Neighborhood::MoveFamilyOutOfTown(Family* family) {
  if (family == nullptr) return;
  family->SetHouseNumber(LotsLayout::GetRandomOutOfTownLot());
  TeleportFamilyMemberToTheirHomeLot(family);
}

void Neighborhood::TeleportFamilyMemberToTheirHomeLot(Family* family) {
  const HouseholdServices& services = GetHouseholdServices();
  if (family == nullptr || services.housePresentationExists == nullptr ||
      !services.housePresentationExists())
    return;
  // From the entrance of the family's lot, one member after the other, each half a tile further
  // along x. A lot the town's layout does not hold (out of town) has no place to go to.
  LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotFromID(family->GetHouseNumber());
  if (lot != nullptr) {
    EVec3 p = lot->GetEntrancePosition();
    const int selected =
        services.selectedFamilyNumber != nullptr ? services.selectedFamilyNumber() : -1;
    // Members of the selected family get a higher spawn priority than the rest, who get 0.
    const int priority = family->GetNumber() == selected ? kSelectedFamilySpawnPriority : 0;
    SpawnerManager* spawner = GetSpawnerManager();
    for (int m = 0; m < family->CountMembers(); ++m) {
      const FamilyMember* member = family->GetIndexedMember(m);
      Neighbor* record = member != nullptr ? FindNeighborByGUID(member->guid) : nullptr;
      cXObject* object = record != nullptr ? record->GetPerson() : nullptr;
      if (object != nullptr && object->IsPerson()) {
        auto* person = static_cast<cXPerson*>(object);
        person->SetLevel(1);
        const unsigned id = static_cast<unsigned>(person->GetObjectID());
        // A person already in the world is moved directly; one who is not is handed to the spawner
        // with a place to appear.
        if (spawner != nullptr && spawner->IsTukSpawned(id)) {
          person->SetData(kTeleportClearedData, 0);
          person->Teleport(p, true, true, true, true, lot->GetOwner(), true);
          // A baby is put back into a carer's arms after the teleport, not left at the entrance.
          if (record->IsBaby()) record->PutInCareholderArms();
        } else if (spawner != nullptr) {
          FTilePt tile(0, 0);
          // The tile takes y before x, and the casts cut the world position down to whole tiles.
          tile.Set(int(p.y), int(p.x));
          FindGoodLocationParams params;
          params.SetStartLocation(tile, 1);
          params.SetStayInRoom(true);
          params.SetRoomNumber(0);
          params.SetPreferEmptyTiles(true);
          params.SetStayInLot(lot->GetOwner());
          params.SetRoomMustBeConnectedWithPortal(true);
          FTilePt found(0, 0);
          // If no good place is found, the tile under the entrance position is used as it is.
          if (person->FindGoodLocation(params, &found)) {
            found.CenterOnTile();
            tile = found;
          }
          spawner->AssignTuk(id, tile.ToWorldSpace3(), false, 2, priority, 0, 0);
        }
      }
      // The step is taken for each member, even one with no live person, so a gap stays where that
      // member would stand.
      p.x += 0.5f;
    }
  }
  if (services.changeStory != nullptr) services.changeStory(1);
}

// ---- Houses.

int Neighborhood::GetNeighborHouseByIndex(int index) const {
  if (m_neighborHouses.empty()) return 0;
  const int last = static_cast<int>(m_neighborHouses.size()) - 1;
  // The index is clamped, not refused: with four houses, index 9 gives the last and -1 the first.
  // Only an empty list gives 0.
  return m_neighborHouses[std::clamp(index, 0, last)];
}

void Neighborhood::GetLotPosition(int lot, int* x, int* y) {
  const bool known = lot >= 1 && lot <= kNumLots;
  if (x != nullptr) *x = known ? fLotPos[lot].x : 0;
  if (y != nullptr) *y = known ? fLotPos[lot].y : 0;
}

// Orders lots by their map distance from the current house, nearest first. Squared distances are
// enough for comparing. From lot 1, lot 4 is at 114² + 279² = 90837 and lot 2 at 277² + 128² =
// 93113, so lot 4 comes first. An unknown lot counts as lying at 0, 0.
bool Neighborhood::compareHouses(const int& a, const int& b) const {
  int cx, cy, ax, ay, bx, by;
  GetLotPosition(m_houseNumber, &cx, &cy);
  GetLotPosition(a, &ax, &ay);
  GetLotPosition(b, &bx, &by);
  const int da = (ax - cx) * (ax - cx) + (ay - cy) * (ay - cy);
  const int db = (bx - cx) * (bx - cx) + (by - cy) * (by - cy);
  return da < db;
}

bool Neighborhood::GetHouseFileInfo(NghResFile* file, int* price, bool* flagA, bool* flagB,
                                    bool* flagC) {
  cSimulator* simulator = GetSimulator();
  if (file == nullptr || simulator == nullptr) return false;
  // The file's record is loaded into the shared simulator, so the values read below belong to that
  // house and replace what the simulator held. The outputs are written only if the load succeeds.
  if (ReconLoadObject(simulator, file, House::kSimulatorResourceType,
                      static_cast<short>(cSimulator::kSimulatorResourceID), nullptr) != 0)
    return false;
  *flagA = simulator->GetGlobal(kHouseGlobalA) != 0;
  *flagB = simulator->GetGlobal(kHouseGlobalB) != 0;
  *flagC = simulator->GetGlobal(kHouseGlobalA) == 0 && simulator->GetGlobal(kHouseGlobalC) == 0;
  *price = GetHousePrice(simulator);
  return true;
}

bool Neighborhood::GetHouseInfo(NghResFile* file, HouseInfo* info) {
  bool a = false, b = false, c = false;
  if (!GetHouseFileInfo(file, &info->price, &a, &b, &c)) return false;
  info->flagA = a ? 1 : 0;
  info->flagB = b ? 1 : 0;
  info->flagC = c ? 1 : 0;
  return true;
}

bool Neighborhood::GetHouseInfo(NghResFile* file, int house, HouseInfo* info) {
  if (file == nullptr || info == nullptr || house < 1 || house > kMaxHouse) return false;
  // The file stays switched to this house after the call; the previous choice is not restored.
  file->SetCurrentHouse(house);
  if (!GetHouseInfo(file, info)) return false;
  Family* family = GetFamilyInHouse(house);
  // An empty house gets family number -1, and the family part of the info is left untouched, so
  // test the number before reading it.
  info->familyNumber = family != nullptr ? family->GetNumber() : -1;
  if (family != nullptr) GetFamilyInfo(family, &info->family, true);
  info->houseNumber = house;
  return true;
}

// ---- Dead persons.

void Neighborhood::AddDeadNeighborInfo(const Neighbor* record) {
  if (record == nullptr) return;
  // The key is the 16-bit form of the GUID. A second entry with the same key replaces the first,
  // whereas the player's list below simply grows.
  const short key = ObjectFolder::GetGuid16FromGuid(record->GetGUID());
  m_dead[key] = std::make_shared<DeadNeighborInfo>(record);
  const HouseholdServices& services = GetHouseholdServices();
  Neighbor* selected =
      services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  // The home is compared at the moment of the call, so this must run while the dead person still
  // belongs to the household.
  if (selected != nullptr && SameHome(record, selected)) m_playerDead.emplace_back(record);
}

// The town keeps ownership of the result; the pointer is good until the entry is replaced or the
// town is unloaded.
const DeadNeighborInfo* Neighborhood::GetDeadNeighbor(short key) const {
  auto it = m_dead.find(key);
  return it != m_dead.end() ? it->second.get() : nullptr;
}
