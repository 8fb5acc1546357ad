/*
 * Keeps a household's data and carries its changes to the persons, the lot and the save file. The
 * member list holds GUIDs alone; most household-wide actions first turn them into neighbour
 * records through MemberRecords and then act on each record. Loading and saving share DoStream,
 * where the version decides which parts are present. SetFunds changes the balance and, for the
 * selected family, also informs the funds callback, the simulator globals, wishes and topics. The
 * town and the object module are tested for null before use.
 */
#include "game/simulator/persons/FamilyImpl.h"

#include <algorithm>
#include <vector>

#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/SocialManager.h"

namespace {

// Pet points start with this version; the household inventory with the next; the fridge and
// crafting inventories with the third; owned objects with the last. Older families have finished
// family creation.
constexpr int kFamilyLastWithoutPetPoints = 101;
constexpr int kFamilyFirstInventory = 102;
constexpr int kFamilyFirstFridgeAndCrafting = 135;
constexpr int kFamilyFirstOwnedObjects = 221;
constexpr int kFamilyFirstCafFlag = 115;

// Initial funds: the base, then per member by age type (baby to elder).
constexpr int kInitialFundsBase = 33000;
// Indexed by the result of AgeIndex, so the order must follow the bits of the age type.
constexpr int kInitialFundsByAge[6] = {500, 1000, 1000, 2000, 2000, 2000};

// Wishes notifications sent to the earner of money.
constexpr uint32_t kNotifyEarnedMoney = 65519;
constexpr uint32_t kNotifyEarnedAmount = 49793;

// Funds globals: the requested amount split in ten thousands.
constexpr int kFundsSplit = 10000;

// 32-bit float arithmetic of the merged liquidities.
constexpr float kMergedShare = 0.1f;

// Turns an age type with a single bit set into that bit's position: 0x8 gives 3. Zero, a
// combination of bits or a bit above the sixth gives -1, which callers must test before indexing.
int AgeIndex(uint32_t ageType) {
  for (int i = 0; i < 6; ++i)
    if (ageType == (1u << i)) return i;
  return -1;
}

}  // namespace

// Each inventory is told its family here, so every other constructor has to delegate to this one.
FamilyImpl::FamilyImpl(int number) : m_number(number) {
  m_inventory.SetFamily(this);
  m_fridge.SetFamily(this);
  m_crafting.SetFamily(this);
}

// Delegating first ties the inventories to the new family and not to the source. Inventory
// contents and owned objects are not copied. The members are copied as GUIDs, so both families
// then list the same persons, and the persons' records are left as they were. The source must not
// be null.
FamilyImpl::FamilyImpl(FamilyImpl* other) : FamilyImpl(other->m_number) {
  m_houseNumber = other->m_houseNumber;
  m_creationOrder = other->m_creationOrder;
  m_funds = other->m_funds;
  m_petPoints = other->m_petPoints;
  m_houseValue = other->m_houseValue;
  m_friendCount = other->m_friendCount;
  m_friendCountDirty = 1;
  m_flags = other->m_flags;
  m_members = other->m_members;
  m_name = other->m_name;
}

// Looks up each member's record in the town. A GUID without a record is skipped, so the result can
// be shorter than the member list and its positions need not match member indices. It is a
// separate list, which lets callers go on walking it while m_members changes.
std::vector<Neighbor*> FamilyImpl::MemberRecords() const {
  std::vector<Neighbor*> records;
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return records;
  for (const FamilyMember& member : m_members)
    if (Neighbor* record = town->FindNeighborByGUID(member.guid)) records.push_back(record);
  return records;
}

// False when the callback is not set, so without it SetFunds does nothing beyond storing the
// balance.
bool FamilyImpl::IsSelectedFamily() const {
  const HouseholdServices& services = GetHouseholdServices();
  return services.selectedFamilyNumber != nullptr && services.selectedFamilyNumber() == m_number;
}

// ---- Members.

void FamilyImpl::CreateFamilyInLot() {
  // Clears the members' present objects first, so that creating them again does not put a second
  // copy of a person on the lot.
  RemoveFamilyFromLot();
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  for (Neighbor* record : MemberRecords()) objects->CreateNeighbor(record);
}

void FamilyImpl::RemoveFamilyFromLot() {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  // Killing a person may change the member list; the walk then starts again.
  bool restart = true;
  // MemberRecords is taken afresh on each pass, because records collected before a change may no
  // longer belong to the household. With three members, if killing the second leaves two in the
  // list, the sizes 2 and 3 differ and a new pass starts over the remaining two. The loop ends
  // after a pass in which the size stayed the same; members without a live person are skipped.
  while (restart) {
    restart = false;
    const size_t count = m_members.size();
    for (Neighbor* record : MemberRecords()) {
      cXObject* person = record->GetPerson();
      if (person == nullptr) continue;
      objects->KillObject(person->GetObjectID());
      if (m_members.size() != count) {
        restart = true;
        break;
      }
    }
  }
}

// A GUID already in the list is ignored. Only the list changes here; the person's record is not
// told of its family, whereas RemoveMember does clear it there.
void FamilyImpl::AddMember(int guid) {
  if (!TestMember(guid)) m_members.push_back(FamilyMember{guid});
}

void FamilyImpl::RemoveMember(int guid) {
  auto it = std::find_if(m_members.begin(), m_members.end(),
                         [guid](const FamilyMember& m) { return m.guid == guid; });
  if (it == m_members.end()) return;
  if (Neighborhood* town = GetNeighborhood())
    if (Neighbor* record = town->FindNeighborByGUID(guid)) record->SetFamily(nullptr);
  // The iterator was found before the record was updated, so nothing between the search and this
  // line may change m_members.
  m_members.erase(it);
}

// Takes the first member until GetIndexedMember(0) gives null for the empty list. Going through
// RemoveMember, instead of clearing the list, also clears the family in each person's record.
void FamilyImpl::RemoveAllMembers() {
  while (const FamilyMember* first = GetIndexedMember(0)) RemoveMember(first->guid);
}

void FamilyImpl::DestroyFamily() {
  RemoveFamilyFromLot();
  // Comes last: the town owns its families, so nothing of this object may be used after the call.
  if (Neighborhood* town = GetNeighborhood()) town->RemoveFamily(this);
}

int FamilyImpl::MyDoCommand(short command, int argument) {
  (void)command, (void)argument;
  return 0;
}

// Counts a pregnant member as two: three members, one of them pregnant, give 4. It walks the GUIDs
// and not MemberRecords, because a member without a record still counts as one.
int FamilyImpl::CountMembersIncludingPregnancy() const {
  int count = 0;
  Neighborhood* town = GetNeighborhood();
  for (const FamilyMember& member : m_members) {
    const Neighbor* record = town != nullptr ? town->FindNeighborByGUID(member.guid) : nullptr;
    count += record != nullptr && record->IsPregnant() ? 2 : 1;
  }
  return count;
}

// With exactly one young adult or older, everyone else counts as a kid, teens included: one adult
// and two others give 2. No adult, or two and more, gives 0.
int FamilyImpl::CountNumKidsWithSingleParent() const {
  int adults = 0;
  for (const Neighbor* record : MemberRecords())
    if (record->IsYoungAdultOrAbove()) ++adults;
  return adults == 1 ? CountMembers() - 1 : 0;
}

const FamilyMember* FamilyImpl::GetIndexedMember(int index) const {
  return index >= 0 && index < CountMembers() ? &m_members[index] : nullptr;
}

const FamilyMember* FamilyImpl::GetMemberByGUID(int guid) const {
  for (const FamilyMember& member : m_members)
    if (member.guid == guid) return &member;
  return nullptr;
}

// A person is matched by the GUID of its selector; one without a selector belongs to no family.
bool FamilyImpl::TestMember(const cXPerson* person) const {
  if (person == nullptr || person->GetSelector() == nullptr) return false;
  return TestMember(person->GetSelector()->GetGUID());
}

short FamilyImpl::FindInstancedFamilyMember() const {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return 0;
  for (const FamilyMember& member : m_members)
    if (cXObject* object = objects->GetObjectByGUID(member.guid)) return object->GetObjectID();
  return 0;
}

// The default family is unusable whatever it holds, while another family without members is
// usable. Otherwise a single member who is not a service NPC is enough to make it usable. If
// members exist but none has a record, the loop finds nobody and the family counts as unusable.
bool FamilyImpl::IsUnusableFamily() const {
  if (m_number == 0) return true;
  if (m_members.empty()) return false;
  for (const Neighbor* record : MemberRecords())
    if (!record->IsServiceNPC()) return false;
  return true;
}

// A dying adult does not count, so a household whose last adult is dying already has none.
bool FamilyImpl::HasAdult() const {
  for (const Neighbor* record : MemberRecords())
    if (record->IsYoungAdultOrAbove() &&
        record->GetNeighborPersonData(PersistentData::kDying) == 0)
      return true;
  return false;
}

void FamilyImpl::AddMoodlet(Simulation::Moodlets::MoodletNames name,
                            Simulation::Moodlets::Origin origin) {
  for (Neighbor* record : MemberRecords())
    if (Simulation::Moodlets::MoodletManager* moodlets = record->GetMoodletManager())
      moodlets->AddElement(name, origin);
}

// Only young adults and older receive the topic, and nothing is added in author mode.
void FamilyImpl::AddTopic(Simulation::Socializing::ActiveTopics::Names topic) {
  if (GetObjectSimLink()->IsAuthorMode()) return;
  for (Neighbor* record : MemberRecords()) {
    if (!record->IsYoungAdultOrAbove() || record->GetSocialManager() == nullptr) continue;
    record->GetSocialManager()->AddTopic(static_cast<uint16_t>(topic));
  }
}

// Has no age test, unlike AddTopic: every member with a social manager loses the topic.
void FamilyImpl::RemoveTopic(Simulation::Socializing::ActiveTopics::Names topic) {
  if (GetObjectSimLink()->IsAuthorMode()) return;
  for (Neighbor* record : MemberRecords()) {
    if (record->GetSocialManager() == nullptr) continue;
    record->GetSocialManager()->RemoveEventTopic(static_cast<uint16_t>(topic));
  }
}

// Walking the babies alone is enough, since UpdateCaregivers pairs each of them with every member
// who is a teen or older.
void FamilyImpl::RefreshCaregivers() {
  for (Neighbor* record : MemberRecords())
    if (record->IsBaby()) UpdateCaregivers(record, true);
}

// Works from either side: a baby is linked to all members who are teens or older, and a teen or
// older person to all babies of the household. The two age tests exclude each other, so nobody is
// paired with themselves. Anyone who is neither changes nothing.
void FamilyImpl::UpdateCaregivers(Neighbor* person, bool add) {
  if (person == nullptr || person->IsChild()) return;
  for (Neighbor* member : MemberRecords()) {
    // Through the carer's own calls, so the baby's live person learns of the change.
    if (person->IsBaby() && member->IsTeenOrAbove()) {
      if (add)
        member->AddBabyUnderCare(person);
      else
        member->RemoveBabyUnderCare(person);
    } else if (person->IsTeenOrAbove() && member->IsBaby()) {
      if (add)
        person->AddBabyUnderCare(member);
      else
        person->RemoveBabyUnderCare(member);
    }
  }
}

// ---- Persistence.

bool FamilyImpl::LoadFamily(iResFile* file, int number) {
  // The number -1 marks a family that has no resource; SaveFamily refuses to write it.
  if (number < 0) {
    m_number = -1;
    m_name = BString2();
    return false;
  }
  m_number = number;
  // Emptied before reading, so that members of an earlier load do not remain if the resource
  // cannot be read.
  m_members.clear();
  return ReconLoadObject(this, file, kFamilyResourceType,
                         static_cast<short>(GetResfileStorageId(static_cast<short>(number))),
                         nullptr) == 0;
}

bool FamilyImpl::SaveFamily(iResFile* file, int version) {
  if (m_number == -1) return false;
  return ReconSaveObject(this, file, kFamilyResourceType,
                         static_cast<short>(GetResfileStorageId(static_cast<short>(m_number))),
                         version) == 0;
}

// Resets the house and the numbers but keeps name, members and inventories. The house number goes
// through its setter so that the members' person data follows; the funds are set directly, without
// the notifications of SetFunds.
void FamilyImpl::ClearFamily() {
  SetHouseNumber(0);
  m_funds = 0;
  m_petPoints = 0;
  m_houseValue = 0;
  m_friendCount = 0;
}

// Reads or writes, depending on the buffer, so the order of the calls is the file format and both
// directions must pass the same version. Version 120, for example, holds pet points and the
// household inventory, but no fridge, crafting inventory or owned objects.
void FamilyImpl::DoStream(ReconBuffer* b, int version) {
  b->ReconInt(&m_houseNumber);
  b->ReconInt(&m_creationOrder);
  // Caps the balance before it is written. When reading, the next line replaces the value. The
  // null earner keeps this from counting as earned money.
  SetFunds(m_funds, nullptr);
  b->ReconInt(&m_funds);
  if (version > kFamilyLastWithoutPetPoints) {
    SetPetPoints(m_petPoints);
    b->ReconInt(&m_petPoints);
  }
  b->ReconInt(&m_houseValue);
  b->ReconInt(&m_friendCount);
  b->Recon32(&m_flags);

  // When writing, this is the real count. When reading, the stored count replaces it and the list
  // is resized before the GUIDs are filled in.
  int members = CountMembers();
  b->ReconInt(&members);
  if (b->IsReading()) {
    // Each member takes four bytes: a count the data cannot hold fails the family.
    if (members < 0 || !b->CountFits(members)) {
      b->Fail();
      return;
    }
    m_members.resize(static_cast<size_t>(members));
  }
  for (FamilyMember& member : m_members) b->ReconInt(&member.guid);

  b->ReconString(m_name);
  if (b->IsReading()) {
    // On a freeplay lot the name read becomes the neighbourhood family name made of it, elsewhere
    // the empty name. (Made of nothing, the name of every loaded family, "Default" of family 0
    // too, was lost: a game loaded and saved again wrote other bytes than it had read.)
    const HouseholdServices& services = GetHouseholdServices();
    // Depends on the house number having been streamed at the start, so it is already that of the
    // loaded family.
    if (!Neighborhood::IsFreeplayLot(m_houseNumber)) {
      m_name = BString2();
    } else if (services.nghFamilyName != nullptr) {
      // The callback changes a string buffer in place, so the name passes through a temporary one
      // and is copied back. Without the callback the name stays as it was read.
      StackString2<128> name;
      name.copy(m_name.c_str());
      services.nghFamilyName(&name);
      m_name = name.c_str();
    }
  }

  if (version >= kFamilyFirstInventory) m_inventory.DoStream(b, version);
  if (version >= kFamilyFirstFridgeAndCrafting) {
    m_fridge.DoStream(b, version);
    m_crafting.DoStream(b, version);
  }
  if (b->IsReading() && version < kFamilyFirstCafFlag) SetHasFinishedCaf(true);

  // Same pattern as the members: the count first, checked against the data before the list is
  // sized, then the ids, each 16 bits wide.
  if (version >= kFamilyFirstOwnedObjects) {
    int owned = static_cast<int>(m_ownedObjects.size());
    b->ReconInt(&owned);
    if (b->IsReading()) {
      if (owned < 0 || !b->CountFits(owned)) {
        b->Fail();
        return;
      }
      m_ownedObjects.assign(static_cast<size_t>(owned), 0);
    }
    for (short& id : m_ownedObjects) b->Recon16(&id);
  }
}

// ---- Name and numbers.

void FamilyImpl::GetName(StringBuffer2* out) const {
  if (out != nullptr) out->copy(m_name.c_str());
}

void FamilyImpl::SetName(const StringBuffer2* name) {
  m_name = name != nullptr ? BString2(name->c_str()) : BString2();
}

// Joins name and number, so families with equal names export differently: "Default" with number 0
// gives "Default_0".
void FamilyImpl::GetExportName(StringBuffer2* out) const {
  if (out == nullptr) return;
  out->copy(m_name.c_str());
  out->appendChar('_');
  out->appendNum(m_number);
}

// Each member's person data holds a copy of the house number, so a change must go through here to
// keep them equal.
void FamilyImpl::SetHouseNumber(int house) {
  m_houseNumber = house;
  for (Neighbor* record : MemberRecords())
    record->SetNeighborPersonData(PersistentData::kHouseNumber, static_cast<short>(house));
}

// ---- Money.

void FamilyImpl::SetFunds(int amount, Neighbor* earner) {
  // Must be taken before m_funds is overwritten. It is measured from the requested amount, not
  // from the capped balance.
  const int gain = amount - m_funds;
  m_funds = std::min(amount, kMaxFunds);
  // Everything below concerns the household being played; for other families only the balance
  // changes.
  if (!IsSelectedFamily()) return;
  const HouseholdServices& services = GetHouseholdServices();
  if (services.fundsChanged != nullptr) services.fundsChanged();
  if (amount >= kTownProgressionFunds)
    if (Simulation::TownProgressionManager* town = GetTownProgressionManager())
      town->Notify(Simulation::TownProgressionManager::kFunds);
  if (cSimulator* simulator = GetSimulator()) {
    // The globals are shorts and cannot hold a large balance, so it is split: 123456 becomes 3456
    // in the low and 12 in the high part.
    simulator->SetGlobal(cSimulator::kFundsLow, static_cast<short>(amount % kFundsSplit));
    simulator->SetGlobal(cSimulator::kFundsHigh, static_cast<short>(amount / kFundsSplit));
  }
  // Spending, or a gain without an earner such as a sale, does not reach the wishes.
  if (earner != nullptr && gain > 0)
    if (Simulation::WishesManager* wishes = earner->GetWishesManager()) {
      wishes->Notify(Wishes::Notification{kNotifyEarnedMoney, 0});
      wishes->Notify(Wishes::Notification{kNotifyEarnedAmount, Wishes::kGenericParam, gain});
    }
  // Below the limit the topic is added. Otherwise m_funds - gain gives back the earlier balance,
  // as long as the cap did not cut the amount, and the topic is removed only if that balance was
  // at or below the limit. Changes that stay well above it leave the topics alone.
  if (m_funds < kLowFunds)
    AddTopic(Simulation::Socializing::ActiveTopics::kLowFunds);
  else if (m_funds - gain <= kLowFunds)
    RemoveTopic(Simulation::Socializing::ActiveTopics::kLowFunds);
}

// Replaces the balance and does not add to it. A household with one member of age index 0 and one
// of index 3 starts with 33000 + 500 + 2000 = 35500. The value is stored directly, so no
// notification is sent.
void FamilyImpl::SetInitialFunds() {
  int funds = kInitialFundsBase;
  for (const Neighbor* record : MemberRecords()) {
    const int index = AgeIndex(record->GetAgeType());
    if (index >= 0) funds += kInitialFundsByAge[index];
  }
  m_funds = funds;
}

int FamilyImpl::GetNetWorth() {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->GetFamilyNetWorth(this) : m_funds + m_houseValue;
}

int FamilyImpl::GetMergedFamiliesLiquidities(Family* a, Family* b) {
  if (a == nullptr || b == nullptr) return 0;
  const HouseholdServices& services = GetHouseholdServices();
  Neighbor* selected =
      services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  Family* selectedFamily = selected != nullptr ? selected->GetFamily() : nullptr;
  if (selectedFamily == nullptr) return 0;
  // The member count of b divides in both cases below, so b must have at least one member.
  const float members = static_cast<float>(b->CountMembers());
  // The selected family keeps its whole net worth and gains one member's part of a tenth of b's.
  // With a worth 30000, b worth 40000 and two members in b: 4000 / 2 = 2000, so 32000.
  if (a == selectedFamily) {
    const float share = kMergedShare * static_cast<float>(b->GetNetWorth()) / members;
    return a->GetNetWorth() + static_cast<int>(share);
  }
  // Here the selected side brings only one member's part of its funds, plus an undivided tenth of
  // a's net worth. With a worth 50000 and b holding 12000 for three members: 5000 + 4000 = 9000.
  if (b == selectedFamily) {
    const float share = kMergedShare * static_cast<float>(a->GetNetWorth()) +
                        static_cast<float>(b->GetFunds()) / members;
    return static_cast<int>(share);
  }
  return 0;
}

// Pet points share the upper limit of the funds; there is no lower one.
void FamilyImpl::SetPetPoints(int points) { m_petPoints = std::min(points, kMaxFunds); }

// ---- Friends.

int FamilyImpl::GetFriendCount() {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->GetFamilyFriendsCount(this) : m_friendCount;
}

void FamilyImpl::SetFriendCount(int count) {
  m_friendCount = count;
  m_friendCountDirty = 0;
}

short FamilyImpl::GetStatValue(int index) const {
  (void)index;
  return 0;
}

bool FamilyImpl::GetStatRef(int index, const short** ref) {
  (void)index;
  // Clears the caller's pointer, so a result of false does not leave an old reference in it.
  if (ref != nullptr) *ref = nullptr;
  return false;
}

// ---- Owned objects.

bool FamilyImpl::CheckForOwnedObject(short id) const {
  return std::find(m_ownedObjects.begin(), m_ownedObjects.end(), id) != m_ownedObjects.end();
}

// Adding an id twice has no effect, so one RemoveOwnedObject undoes any number of adds.
void FamilyImpl::AddOwnedObject(short id) {
  if (!CheckForOwnedObject(id)) m_ownedObjects.push_back(id);
}

void FamilyImpl::RemoveOwnedObject(short id) {
  auto it = std::find(m_ownedObjects.begin(), m_ownedObjects.end(), id);
  if (it != m_ownedObjects.end()) m_ownedObjects.erase(it);
}

// ---- The objects of the family's lot.

namespace {

// The objects of the logical lot of the house number in the town's layout that may go to the
// household's inventory: those that can be picked up (bit 1 of object data 43), single-tile or
// the lead of their multi-tile group.
std::vector<cXObject*> FamilyLotObjects(int houseNumber) {
  std::vector<cXObject*> qualifying;
  const LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotFromID(houseNumber);
  if (lot == nullptr) return qualifying;
  std::vector<cXObject*> all;
  lot->GetObjects(all);
  for (cXObject* o : all) {
    // Tests the one bit and not the whole value: 6 passes, 5 does not.
    if (o == nullptr || (o->GetData(43) & 0x2) == 0) continue;
    // Keeps one entry for each multi-tile group, so that it is not counted, stored or sold once
    // per tile.
    if (o->IsMultiTile() && o->GetLeadObject() != o) continue;
    qualifying.push_back(o);
  }
  return qualifying;
}

}  // namespace

// Compares the movable objects with the free space. With capacity 50, 45 items held and 8 to move,
// 53 exceeds 50, so fit is 5 and the result false. An inventory already over its capacity gives a
// fit of 0, not a negative number.
bool FamilyImpl::CanCopyLotObjectsToInventory(int& count, int& fit) {
  count = 0;
  for (cXObject* o : FamilyLotObjects(m_houseNumber))
    if (InventoryItems::CanBeMovedToInventory(*o)) ++count;
  const int held = m_inventory.CountItems();
  const int capacity = m_inventory.GetMaxItems();
  if (capacity < count + held) {
    fit = std::max(0, capacity - held);
    return false;
  }
  fit = count;
  return true;
}

void FamilyImpl::CopyLotObjectsToInventory() {
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  for (cXObject* o : FamilyLotObjects(m_houseNumber)) {
    // An object the inventory does not take is sold; either way it leaves the world.
    if (m_inventory.AddObjectItem(o, kQuality_Normal) == -1) SellObject(o);
    // Must follow the two steps above, since both storing and selling still read the live object.
    if (objects != nullptr) objects->KillObject(o->GetObjectID());
  }
}

void FamilyImpl::SellObject(cXObject* object) {
  if (object == nullptr) return;
  // Goes through SetFunds so that the cap and the notifications apply, with no earner. The object
  // itself is not removed; that is left to the caller.
  SetFunds(m_funds + object->GetCurrentValue(), nullptr);
}

// Credits the value of the whole lot in one sum, added directly to the balance. Nothing is taken
// off the lot here, and without a logical lot the funds stay as they are.
void FamilyImpl::AddMoneyForLotObjects() {
  if (const LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotFromID(m_houseNumber))
    m_funds += lot->ComputeCurrentValue();
}

// ---- Totals over the household and its dead.

int FamilyImpl::GetCompletedWishesTotalCount() const {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return 0;
  int total = 0;
  for (const FamilyMember& member : m_members)
    if (const Neighbor* record = town->FindNeighborByGUID(member.guid))
      if (const Simulation::WishesManager* wishes = record->GetWishesManager())
        total += wishes->GetCompletedWishesCount();
  // The town keeps one list of the player's dead, and it is added whole, without a test for this
  // family. The other totals below do the same.
  for (const PlayerDeadTukInfo& dead : town->GetPlayerDeadTukVector())
    total += dead.completedWishes;
  return total;
}

int FamilyImpl::GetCompletedOpportunityTotalCount() const {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return 0;
  int total = 0;
  for (const FamilyMember& member : m_members)
    if (const Neighbor* record = town->FindNeighborByGUID(member.guid))
      if (const auto* opportunities = record->GetOpportunityManager())
        total += opportunities->GetNumberOfCompletedOpportunities();
  for (const PlayerDeadTukInfo& dead : town->GetPlayerDeadTukVector())
    total += dead.completedOpportunities;
  return total;
}

// Each person adds at most 1, so this counts people who fulfilled their lifetime wish, not wishes.
int FamilyImpl::GetCompletedLifetimeWishCount() const {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return 0;
  int total = 0;
  for (const FamilyMember& member : m_members)
    if (const Neighbor* record = town->FindNeighborByGUID(member.guid))
      if (const Simulation::WishesManager* wishes = record->GetWishesManager())
        total += wishes->IsLifetimeWishCompleted() ? 1 : 0;
  for (const PlayerDeadTukInfo& dead : town->GetPlayerDeadTukVector())
    total += dead.lifetimeWishCompleted ? 1 : 0;
  return total;
}

float FamilyImpl::GetCompletedLifetimeHappinessPointsTotalCount() const {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return 0.0f;
  float total = 0.0f;
  // MemberRecords already skips members without a record; the town is tested above because the
  // list of the dead comes from it.
  for (const Neighbor* record : MemberRecords()) total += record->GetLifetimeHappinessScore();
  for (const PlayerDeadTukInfo& dead : town->GetPlayerDeadTukVector())
    total += dead.lifetimeHappinessScore;
  return total;
}
