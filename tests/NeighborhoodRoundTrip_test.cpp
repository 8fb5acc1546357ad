// A neighbourhood of two households and five persons, with family ties, knowledge, inventories,
// dead persons and its variables, saves into the save file and loads back field for field; so
// does one whose persons and households hold items, books and compositions.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/CarPool.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "game/simulator/persons/TokenItem.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

// The bytes an object streams at the save version.
template <class T>
std::vector<uint8_t> RoundTripBytes(T& object) {
  // The size isn't known beforehand, so the object is streamed twice. This buffer is given no
  // storage and serves to measure: its position afterwards is the number of bytes. The second pass
  // writes into a vector of exactly that size. The object must not change between the passes, and
  // both must use the same version, or the bytes would not fit the vector.
  ReconBuffer counter;
  object.DoStream(&counter, GetSaveFileVersion());
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  object.DoStream(&writer, GetSaveFileVersion());
  return bytes;
}

// One person's record copied into plain values, so that it can still be compared after a load has
// replaced the record. Snapshot fills it by position, so the order of the fields must match the
// initializer there. The listed fields help to see what differs; the stream bytes also cover what
// is saved but not listed.
struct RoundTripPerson {
  short id;
  int32_t guid;
  std::vector<short> personData;
  int32_t partner, mother, father;
  std::set<int32_t> children, siblings;
  float happiness;
  int32_t conception, babyFather, lastAgeUpdate;
  std::vector<int16_t> recipes, compositions;
  // -1 stands for a person without a household.
  int familyNumber;
  std::vector<uint8_t> bytes;
  bool operator==(const RoundTripPerson&) const = default;
};

// One household as plain values, also filled by position in Snapshot. Members are kept as GUIDs in
// list order, so a changed order counts as a difference.
struct RoundTripFamily {
  int number;
  bool player;
  int house, funds, creationOrder;
  std::vector<int32_t> members;
  std::vector<uint8_t> bytes;
  bool operator==(const RoundTripFamily&) const = default;
};

// Persons stand in id order and households in the order of the family list; equality therefore
// demands the same order after a load, not just the same contents.
struct RoundTripTown {
  std::vector<RoundTripPerson> persons;
  std::vector<RoundTripFamily> families;
  std::vector<short> variables;
  std::vector<uint8_t> record;
  bool operator==(const RoundTripTown&) const = default;
};

// Copies everything the tests compare out of the town. It holds no pointers into the town, so a
// snapshot taken before Load stays valid after it.
RoundTripTown Snapshot(Neighborhood& town) {
  RoundTripTown out;
  // Ids start at 1 and the slot count itself is a valid id; a slot without a person is skipped.
  for (int id = 1; id <= town.GetSlotCount(); ++id) {
    Neighbor* r = town.FindNeighborByID(id);
    if (r == nullptr) continue;
    // The empty braces leave personData empty here; the loop below fills it, one value for each
    // index.
    RoundTripPerson p{r->GetID(), r->GetGUID(), {}, r->GetPartnerGUID(), r->GetMotherGUID(),
                      r->GetFatherGUID(), r->GetChildrenGUIDs(), r->GetSiblingsGUIDs(),
                      r->GetLifetimeHappinessScore(), r->GetConceptionTime(),
                      r->GetBabyBiologicalFatherGuid(),
                      r->GetLastAgeUpdate().GetSecondsSinceEpoch(), r->KnownRecipes(),
                      r->KnownCompositions(),
                      r->GetFamily() != nullptr ? r->GetFamily()->GetNumber() : -1,
                      RoundTripBytes(*r)};
    for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
      p.personData.push_back(r->GetNeighborPersonData(i));
    out.persons.push_back(p);
  }
  for (FamilyImpl* f : town.GetFamilyList()) {
    // The household's kind is not asked from it but found by the cast, so a player household that
    // loads back as another kind fails the comparison.
    RoundTripFamily family{f->GetNumber(), dynamic_cast<PlayerFamilyImpl*>(f) != nullptr,
                           f->GetHouseNumber(), f->GetFunds(), f->GetCreationOrder(), {},
                           RoundTripBytes(*f)};
    for (const FamilyMember& m : f->GetFamilyMemberList()) family.members.push_back(m.guid);
    out.families.push_back(family);
  }
  for (int i = 0; i < Neighborhood::kNumVariables; ++i)
    out.variables.push_back(town.GetNeighborhoodVar(i));
  // The town's own stream catches what has no field in the snapshot, as far as the town streams
  // it.
  out.record = RoundTripBytes(town);
  return out;
}

// A loaded household takes the neighbourhood's family name from the game-wide state.
void RoundTripFamilyName(StringBuffer2* out) { out->assignDebug("Fernbrook"); }

// Installs the family name's answer for the test's length.
struct RoundTripServices {
  // The installed pointer leads into this object, so it must outlive every load. The tests declare
  // it before the town, which therefore is destroyed first; the destructor then takes the pointer
  // back.
  RoundTripServices() {
    services.nghFamilyName = &RoundTripFamilyName;
    SetHouseholdServices(&services);
  }
  ~RoundTripServices() { SetHouseholdServices(nullptr); }
  HouseholdServices services;
};

// Builds a town, saves it, and loads the file into the same Neighborhood object. Load therefore
// has to replace what the town holds: if it added to it, the counts of persons and households
// would no longer match.
TEST(NeighborhoodRoundTripTest, TwoHouseholdsOfFivePersonsLoadBackFieldEqual) {
  RoundTripServices services;
  SaveTestTown save;
  Neighborhood& town = save.town;
  Neighbor* mother = save.AddTuk(0x31001, Neighbor::kAdult, false);
  Neighbor* father = save.AddTuk(0x31002, Neighbor::kAdult, true);
  Neighbor* daughter = save.AddTuk(0x31003, Neighbor::kChild, false);
  Neighbor* son = save.AddTuk(0x31004, Neighbor::kTeen, true);
  Neighbor* neighbour = save.AddTuk(0x32001, Neighbor::kElder, true);
  father->SetPartner(mother);
  for (Neighbor* child : {daughter, son}) {
    mother->SetParentTo(child);
    father->SetParentTo(child);
  }
  // The tie is set from the daughter's side only; the check at the end asks the son, so it has to
  // hold in both directions.
  daughter->SetSiblingTo(son);
  mother->SetConceptionTime(777);
  mother->SetBabyBiologicalFatherGuid(father->GetGUID());
  // 1250.5 is exact in a float, so the snapshots can compare it without a tolerance.
  father->SetLifetimeHappinessScore(1250.5f);
  neighbour->SetLastAgeUpdate(GameTime(86400 * 9));
  daughter->KnownRecipes() = {2, 5};
  son->KnownCompositions() = {7};
  // The values differ by person and by index, so data that lands in the wrong field or person
  // shows up. The mother's GUID 0x31001 is 200705, which leaves 12 when divided by 97: her field 8
  // gets 20 and her field 9 gets 21. The father's remainder is 13, so his field 8 gets 21.
  for (Neighbor* r : {mother, father, daughter, son, neighbour})
    for (int i : {8, 9, 20, 33, 48, 60, 100})
      r->SetNeighborPersonData(i, short(r->GetGUID() % 97 + i));
  // Household 0 has no members. It is the third household counted below, and it covers saving and
  // loading an empty member list.
  save.AddHousehold(0, "Fernbrook", {});
  Family* oaks = save.AddHousehold(1, "Fernbrook", {mother, father, daughter, son}, 2);
  Family* moss = save.AddHousehold(8, "Fernbrook", {neighbour}, 6);
  oaks->SetFunds(20450, nullptr);
  moss->SetFunds(310, nullptr);
  // Each variable gets a number of its own, so that shifted or swapped variables are noticed; the
  // next lines replace some of them.
  for (int i = 0; i < Neighborhood::kNumVariables; ++i) town.SetNeighborhoodVar(i, short(40 + i));
  town.SetNeighborhoodVar(1, 1);
  // Zero before the save, so a load that clears this variable still leaves both snapshots equal.
  town.SetNeighborhoodVar(Neighborhood::kVarClearedAfterLoad, 0);
  // The same number as the loop gave variable 35, 40 + 35 = 75. The variable is set to it again
  // after the save, so the expected state holds 75 there whatever the save did to it.
  town.SetStoredVariable35(75);
  town.GetName().assignDebug("Fernbrook");
  // Dead persons have no field of their own in the snapshot; only the byte comparison of the
  // town's record can show their loss.
  town.AddDeadNeighborInfo(neighbour);

  ASSERT_EQ(town.Save(&save.file, GetSaveFileVersion()), 0);
  town.SetNeighborhoodVar(35, 75);  // what the load brings back from the stored field
  // Taken after the save, so whatever the save itself changes in the town belongs to the expected
  // state.
  const RoundTripTown before = Snapshot(town);
  ASSERT_EQ(before.persons.size(), 5u);
  ASSERT_EQ(before.families.size(), 3u);

  // The person and household pointers from the setup are not used past this point; records are
  // looked up again by GUID or number.
  ASSERT_EQ(town.Load(&save.file), 0);
  const RoundTripTown after = Snapshot(town);
  EXPECT_EQ(after.variables, before.variables);
  EXPECT_EQ(after.record, before.record);
  // This must stop the test on a mismatch, because the loop indexes the loaded persons with the
  // saved count.
  ASSERT_EQ(after.persons.size(), before.persons.size());
  for (size_t i = 0; i < before.persons.size(); ++i)
    EXPECT_TRUE(after.persons[i] == before.persons[i]) << "person " << before.persons[i].id;
  ASSERT_EQ(after.families.size(), before.families.size());
  // After the two numbers, the message gives each loaded value before the saved one. The last
  // digit is 1 when the streams are equal; a 0 behind equal pairs points to a difference in
  // something not printed, such as the members' GUIDs.
  for (size_t i = 0; i < before.families.size(); ++i)
    EXPECT_TRUE(after.families[i] == before.families[i])
        << "family " << before.families[i].number << " " << after.families[i].number << " "
        << after.families[i].player << before.families[i].player << " "
        << after.families[i].house << "/" << before.families[i].house << " "
        << after.families[i].funds << "/" << before.families[i].funds << " "
        << after.families[i].creationOrder << "/" << before.families[i].creationOrder << " "
        << after.families[i].members.size() << "/" << before.families[i].members.size() << " "
        << (after.families[i].bytes == before.families[i].bytes);
  // The ties lead to the loaded records.
  Neighbor* loadedSon = town.FindNeighborByGUID(0x31004);
  ASSERT_NE(loadedSon, nullptr);
  EXPECT_TRUE(town.FindNeighborByGUID(0x31001)->IsParentTo(loadedSon));
  EXPECT_TRUE(loadedSon->IsSiblingTo(town.FindNeighborByGUID(0x31003)));
  // Compares pointers: the person must belong to the very household object the town now lists
  // under number 1, not to a copy or an earlier one.
  EXPECT_EQ(loadedSon->GetFamily(), town.GetFamily(1));
}

// ---- Filled inventories, books and compositions -------------------------------------------------

// What an item tells of itself, field by field.
struct RoundTripItem {
  int category;
  short id;
  int count;
  int quality;
  int guid;
  std::vector<short> attributes;
  signed char statusText;
  // Read through the item's GetData(41), not through a getter of its own.
  short cost;
  bool operator==(const RoundTripItem&) const = default;
};

struct RoundTripInventory {
  std::vector<RoundTripItem> items;
  std::vector<uint32_t> collected;
  std::vector<uint8_t> bytes;
  bool operator==(const RoundTripInventory&) const = default;
};

// Items are copied in index order, so a reordered inventory is unequal. Every index below the
// count must give an item, since the pointer is used unchecked.
RoundTripInventory InventorySnapshot(InventoryItems& inventory) {
  RoundTripInventory out;
  for (int i = 0; i < inventory.CountItems(); ++i) {
    const InventoryItem* item = inventory.GetItem(i);
    RoundTripItem entry{item->GetCategory(), item->GetID(), item->GetCount(), item->GetQuality(),
                        item->GetGuid(), {}, item->GetStatusText(), item->GetData(41)};
    // The list takes its length from the item, so a lost or added attribute is a difference too.
    for (int a = 0; a < item->GetNumAttributes(); ++a) entry.attributes.push_back(item->GetAttribute(a));
    out.items.push_back(entry);
  }
  out.collected = inventory.GetCollectedTokenMask();
  out.bytes = RoundTripBytes(inventory);
  return out;
}

// The record's stream holds its inventory, recipes and compositions; the reading progress of
// books is not part of it.
struct RoundTripHoldings {
  int32_t guid;
  RoundTripInventory own;
  std::vector<int16_t> recipes, compositions;
  bool operator==(const RoundTripHoldings&) const = default;
};

struct RoundTripHousehold {
  int number;
  RoundTripInventory shared, fridge, crafting;
  std::vector<short> owned;
  bool operator==(const RoundTripHousehold&) const = default;
};

class NeighborhoodInventoryRoundTripTest : public InventoryTest {
 protected:
  // Walks the ids as Snapshot does, so entry i here and person i there are the same person.
  std::vector<RoundTripHoldings> Holdings(Neighborhood& town) {
    std::vector<RoundTripHoldings> out;
    for (int id = 1; id <= town.GetSlotCount(); ++id) {
      Neighbor* r = town.FindNeighborByID(id);
      if (r == nullptr) continue;
      out.push_back({r->GetGUID(), InventorySnapshot(r->GetInventory()), r->KnownRecipes(),
                     r->KnownCompositions()});
    }
    return out;
  }
  // Reads three inventories of each household without a null check, so even the household without
  // members must have them.
  std::vector<RoundTripHousehold> Households(Neighborhood& town) {
    std::vector<RoundTripHousehold> out;
    for (FamilyImpl* f : town.GetFamilyList())
      out.push_back({f->GetNumber(), InventorySnapshot(*f->GetInventory()),
                     InventorySnapshot(*f->GetFridgeInventory()),
                     InventorySnapshot(*f->GetCraftingInventory()), f->GetOwnedObjects()});
    return out;
  }
};

// Fills inventories, books and compositions through the game's own calls and compares them item by
// item, besides the whole streams, so that a failure names the person and the part that differs.
TEST_F(NeighborhoodInventoryRoundTripTest, FilledInventoriesBooksAndCompositionsLoadBackEqual) {
  using namespace InvTest;
  RoundTripServices services;
  auto save = std::make_unique<SaveTestTown>();
  save->kindsFolder = m_folder.get();
  Neighborhood& town = save->town;
  Neighbor* cook = save->AddTuk(0x33001, Neighbor::kAdult, false);
  Neighbor* reader = save->AddTuk(0x33002, Neighbor::kTeen, true);
  Neighbor* loner = save->AddTuk(0x34001, Neighbor::kElder, true);
  save->AddHousehold(0, "Fernbrook", {});
  Family* larks = save->AddHousehold(1, "Fernbrook", {cook, reader}, 2);
  Family* reeds = save->AddHousehold(7, "Fernbrook", {loner}, 5);
  larks->SetFunds(5120, nullptr);
  reeds->SetFunds(75, nullptr);

  // The cook: ingredient stacks of two qualities, a fish with its value, resources, an object with
  // its attributes and status, and a bought book with its price.
  InventoryItems& pantry = cook->GetInventory();
  // The result is the new item's index, negative on failure. The two flour stacks differ only in
  // quality and count, and must stay apart.
  ASSERT_GE(pantry.AddTokenItem(kFlour, 4, kQuality_Great, 0), 0);
  ASSERT_GE(pantry.AddTokenItem(kFlour, 2, kQuality_Nice, 0), 0);
  const int fish = pantry.AddTokenItem(kTrout, 1, kQuality_Excellent, 12);
  ASSERT_GE(fish, 0);
  // The cast is not checked at run time; it relies on this index having come from AddTokenItem.
  // The value 140 differs from the 12 given above, so the two cannot be mistaken for each other.
  static_cast<TokenItem*>(pantry.GetItem(fish))->SetData(140);
  ASSERT_GE(pantry.AddTokenItem(kWood, 9, kQuality_Normal, 0), 0);
  const int vase = pantry.AddObjectItem(kVase, kQuality_Normal);
  ASSERT_GE(vase, 0);
  pantry.GetItem(vase)->SetAttribute(0, 17);
  // A negative value shows whether the sign survives. Attribute 1, between the two that are set,
  // keeps the value it was made with.
  pantry.GetItem(vase)->SetAttribute(2, -5);
  pantry.GetItem(vase)->SetStatusText(3);
  ASSERT_TRUE(cook->BuyBook(GetBookDataFromID(2), 60));
  cook->KnownRecipes() = {100, 102};
  // The reader: two books in the inventory, compositions.
  ASSERT_GE(AddBookToTukInventory(reader, 0), 0);
  ASSERT_GE(AddBookToTukInventory(reader, 1), 0);
  reader->KnownCompositions() = {12, 14, 15};
  // The households: shared goods, a stocked fridge, crafting goods and owned objects.
  ASSERT_GE(larks->GetInventory()->AddObjectItem(kPlainBook, kQuality_Normal), 0);
  ASSERT_GE(larks->GetInventory()->AddTokenItem(kEgg, 6, kQuality_Perfect, 0), 0);
  // The shared, fridge and crafting inventories get different goods, so streams read back in the
  // wrong order would not compare equal.
  ASSERT_GE(larks->GetFridgeInventory()->AddTokenItem(kSalt, 7, kQuality_Outstanding, 0), 0);
  ASSERT_GE(larks->GetFridgeInventory()->AddTokenItem(kPepper, 1, kQuality_Normal, 0), 0);
  ASSERT_GE(larks->GetCraftingInventory()->AddTokenItem(kGlitter, 3, kQuality_Normal, 0), 0);
  larks->AddOwnedObject(41);
  // A negative entry, so that the sign is checked here as well.
  larks->AddOwnedObject(-2);
  // This household's fridge and crafting inventories are given nothing, which covers empty
  // inventories next to a filled one.
  ASSERT_GE(reeds->GetInventory()->AddTokenItem(kWood, 2, kQuality_Normal, 0), 0);

  ASSERT_EQ(town.Save(&save->file, GetSaveFileVersion()), 0);
  const RoundTripTown before = Snapshot(town);
  const std::vector<RoundTripHoldings> heldBefore = Holdings(town);
  const std::vector<RoundTripHousehold> householdsBefore = Households(town);
  ASSERT_EQ(heldBefore.size(), 3u);
  // Two flour stacks, the trout, the wood, the vase and the bought book make six; a merged flour
  // stack would give five. The cook has the lowest id and so comes first.
  ASSERT_EQ(heldBefore[0].own.items.size(), 6u);
  ASSERT_EQ(householdsBefore.size(), 3u);

  ASSERT_EQ(town.Load(&save->file), 0);
  const RoundTripTown after = Snapshot(town);
  const std::vector<RoundTripHoldings> heldAfter = Holdings(town);
  const std::vector<RoundTripHousehold> householdsAfter = Households(town);
  ASSERT_EQ(heldAfter.size(), heldBefore.size());
  for (size_t i = 0; i < heldBefore.size(); ++i) {
    SCOPED_TRACE(heldBefore[i].guid);
    EXPECT_EQ(heldAfter[i].own.items, heldBefore[i].own.items);
    EXPECT_EQ(heldAfter[i].own.collected, heldBefore[i].own.collected);
    EXPECT_EQ(heldAfter[i].own.bytes, heldBefore[i].own.bytes);
    EXPECT_EQ(heldAfter[i].recipes, heldBefore[i].recipes);
    EXPECT_EQ(heldAfter[i].compositions, heldBefore[i].compositions);
  }
  ASSERT_EQ(householdsAfter.size(), householdsBefore.size());
  for (size_t i = 0; i < householdsBefore.size(); ++i) {
    SCOPED_TRACE(householdsBefore[i].number);
    EXPECT_TRUE(householdsAfter[i] == householdsBefore[i]);
  }
  ASSERT_EQ(after.persons.size(), before.persons.size());
  for (size_t i = 0; i < before.persons.size(); ++i)
    EXPECT_TRUE(after.persons[i] == before.persons[i]) << "person " << before.persons[i].id;
  ASSERT_EQ(after.families.size(), before.families.size());
  // Funds, house and members are compared here only as far as the household's stream holds them.
  for (size_t i = 0; i < before.families.size(); ++i)
    EXPECT_EQ(after.families[i].bytes, before.families[i].bytes);
  EXPECT_EQ(after.record, before.record);
  // Destroys the town while the services and the fixture's folder it points to still exist.
  save.reset();
}

// ---- The managers' streams inside the person record ---------------------------------------------

// What the record's managers hold, field by field.
struct RoundTripManagers {
  int32_t guid;
  std::vector<std::vector<int>> matrix;  // per key in order: the key, then its values
  uint32_t rewards;
  std::vector<Simulation::Careers::JobHistory> history;
  Simulation::Careers::CareerManager::JobPeople fullTime, partTime;
  std::vector<int8_t> grades;
  bool setUpToday;
  int32_t meals, detention;
  int32_t carPoolState, carPoolModel;
  std::vector<std::vector<int64_t>> opportunities;  // per status: map, id, status, guids, times
  int32_t lastRefresh;
  bool operator==(const RoundTripManagers&) const = default;
};

// Flattens the managers into numbers and plain lists. The braces zero the fields first, and every
// list keeps the manager's own order, so order is part of the comparison.
RoundTripManagers ManagersOf(Neighbor* r) {
  RoundTripManagers out{};
  out.guid = r->GetGUID();
  RelMatrix* matrix = r->GetRelations();
  for (int n = 0; n < matrix->CountKeys(); ++n) {
    const int key = matrix->GetNthKey(n);
    // With braces this is a list of one element, the key itself; with parentheses it would be a
    // list of that many zeros.
    std::vector<int> entry{key};
    for (int i = 0; i < matrix->GetArraySize(key); ++i) entry.push_back(matrix->GetValue(key, i));
    out.matrix.push_back(entry);
  }
  out.rewards = r->GetLifetimeRewardManager()->GetOwnedMask();
  Simulation::Careers::CareerManager* career = r->GetCareerManager();
  out.history = career->GetJobHistory();
  out.fullTime = career->GetJobPeople(false);
  out.partTime = career->GetJobPeople(true);
  out.grades = career->GetSchoolGrades();
  out.setUpToday = career->GetCoworkersSetUpToday();
  out.meals = career->GetMealCountdown();
  out.detention = career->GetDetentionCountdown();
  const Simulation::Careers::CarPool* pool = career->GetJobCarPool(false);
  // A person without a full-time car pool gets -1 for both values, so a pool that vanishes or
  // appears in the load is a difference.
  out.carPoolState = pool != nullptr ? pool->GetState() : -1;
  out.carPoolModel = pool != nullptr ? pool->GetCarModel() : -1;
  Simulation::Opportunities::OpportunityManager* opp = r->GetOpportunityManager();
  // Number of the map an entry comes from: 0 active, 1 completed, 2 requested. It leads each
  // entry, so an opportunity that loads into the wrong map is noticed.
  int map = 0;
  for (auto* statuses : {&opp->ActiveMap(), &opp->CompletedMap(), &opp->RequestMap()}) {
    for (auto& [id, st] : *statuses) {
      // Ten fixed values, widened to 64 bits, with the flags as 0 or 1. Alarms and prerequisites
      // follow: an alarm adds one value, a filled prerequisite four and an empty one a single -1.
      // One of each makes 10 + 1 + 4 + 1 = 16 values.
      std::vector<int64_t> entry{map,
                                 id,
                                 st.GetStatus(),
                                 st.GetNeighborGUID(),
                                 st.GetTargetedGUID(),
                                 st.GetSaveTime(),
                                 st.GetAlarmTime(),
                                 st.GetTargetInteractionTime(),
                                 st.IsTargetInteractionDone(),
                                 st.RequiresTargetInteractionForCompletion()};
      for (uint32_t alarm : st.AlarmIDs()) entry.push_back(alarm);
      for (const auto& event : st.Prerequisites()) {
        entry.push_back(event == nullptr ? -1 : event->eventId);
        if (event != nullptr)
          entry.insert(entry.end(), {int64_t(event->typeKey), event->countType, event->count});
      }
      out.opportunities.push_back(entry);
    }
    ++map;
  }
  out.lastRefresh = opp->GetLastRefreshTime();
  return out;
}

// Gives each manager of a person's record some contents and checks them both as fields and as
// streamed bytes. The pupil's managers stay mostly empty, which covers that case too.
TEST(NeighborhoodRoundTripTest, TheRecordsManagersLoadBackFieldAndByteEqual) {
  // Holds the data of careers 7 and 9, the two joined below. It is declared first, so it exists
  // before the town and is destroyed after it.
  CareerTest::CareerImageHolder careers({CareerTest::Career(7), CareerTest::Career(9)});
  RoundTripServices services;
  SaveTestTown save;
  Neighborhood& town = save.town;
  Neighbor* worker = save.AddTuk(0x35001, Neighbor::kAdult, false);
  Neighbor* pupil = save.AddTuk(0x35002, Neighbor::kTeen, true);
  save.AddHousehold(0, "Fernbrook", {});
  save.AddHousehold(2, "Fernbrook", {worker, pupil}, 3);

  // The older relationship matrix: keys in the order of first use.
  worker->GetRelations()->SetValue(2, 2, 55);
  // Key 1 is used after key 2, so a load that sorted the keys would give an unequal matrix.
  worker->GetRelations()->SetValue(1, 0, -20);
  pupil->GetRelations()->SetValue(1, 1, 9);
  worker->GetLifetimeRewardManager()->AddLifetimeReward(5);
  worker->GetLifetimeRewardManager()->AddLifetimeReward(17);

  // A full-time job with its people and car pool, a part-time job, a past job, school grades.
  Simulation::Careers::CareerManager* career = worker->GetCareerManager();
  ASSERT_TRUE(career->JoinCareer(7, 2, false));
  ASSERT_TRUE(career->JoinCareer(9, 1, true));
  career->JobHistoryList().push_back({3, 4, Simulation::Careers::kFired, 0x35009, false});
  auto& full = career->GetJobPeople(false);
  full.completedActions = {2, 6};
  // Of the GUIDs given to the two jobs, only 0x35002 belongs to a person of this town. The others
  // have to come back as plain numbers although nobody here answers to them.
  full.coworkers = {0x35002, 0x35010};
  full.subordinates = {0x35011};
  full.boss = 0x35012;
  full.previousBoss = 0x35013;
  full.raiseAsked = true;
  auto& part = career->GetJobPeople(true);
  part.coworkers = {0x35014};
  part.boss = 0x35015;
  career->SetCoworkersSetUpToday(true);
  career->SetMealCountdown(40);
  career->SetDetentionCountdown(3);
  pupil->GetCareerManager()->AddSchoolGrade(2);
  // The grades are not in rising order, so their order is checked as well.
  pupil->GetCareerManager()->AddSchoolGrade(1);

  // An active opportunity with an alarm and two prerequisites (one empty), a completed one and a
  // request.
  Simulation::Opportunities::OpportunityManager* opp = worker->GetOpportunityManager();
  opp->AddActiveOpportunity(31, 4, true);
  // at() throws if the opportunity was not added, instead of quietly making an empty one.
  auto& active = opp->ActiveMap().at(31);
  active.SetNeighborGUID(0x35020);
  active.SetTargetedGUID(0x35021);
  active.SetSaveTime(3600);
  active.SetAlarmTime(7200);
  active.AlarmIDs() = {77};
  active.Prerequisites().push_back(std::make_unique<Simulation::Opportunities::EventInfo>(
      Simulation::Opportunities::EventInfo{12, 300, 1, 5}));
  active.Prerequisites().push_back(nullptr);
  // Makes a default status under id 8. The call returns an iterator and a flag; first->second is
  // the new status itself.
  opp->CompletedMap().try_emplace(8).first->second.SetStatus(Simulation::Opportunities::kCompleted);
  opp->AddOpportunityRequest(40);
  opp->SetLastRefreshTime(1234);

  // Two saves are needed. The first one makes the car pool for the full-time job; only then can
  // its state be set, and the second save writes that state for the load to bring back.
  ASSERT_EQ(town.Save(&save.file, GetSaveFileVersion()), 0);
  ASSERT_NE(career->GetJobCarPool(false), nullptr) << "made by the save for the job held";
  career->GetJobCarPool(false)->SetState(Simulation::Careers::CarPool::kAtWork);
  ASSERT_EQ(town.Save(&save.file, GetSaveFileVersion()), 0);
  const RoundTripTown before = Snapshot(town);
  // Taken after the second save, so the expected state includes the car pool and its kAtWork
  // state.
  const RoundTripManagers workerBefore = ManagersOf(worker);
  const RoundTripManagers pupilBefore = ManagersOf(pupil);
  ASSERT_EQ(workerBefore.matrix.size(), 2u);
  // Opportunity 31 is active, 8 completed and 40 requested. The check makes sure that the later
  // comparison isn't between empty lists.
  ASSERT_EQ(workerBefore.opportunities.size(), 3u);

  ASSERT_EQ(town.Load(&save.file), 0);
  const RoundTripTown after = Snapshot(town);
  // The record is looked up again by GUID; the worker, career and opportunity pointers from before
  // the load are no longer used.
  EXPECT_TRUE(ManagersOf(town.FindNeighborByGUID(0x35001)) == workerBefore);
  EXPECT_TRUE(ManagersOf(town.FindNeighborByGUID(0x35002)) == pupilBefore);
  ASSERT_EQ(after.persons.size(), before.persons.size());
  for (size_t i = 0; i < before.persons.size(); ++i)
    EXPECT_EQ(after.persons[i].bytes, before.persons[i].bytes) << before.persons[i].id;
}

}  // namespace
