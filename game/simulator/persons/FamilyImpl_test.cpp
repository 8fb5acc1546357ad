#include "game/simulator/persons/FamilyImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

using Simulation::Socializing::ActiveTopics::Names;

int sSelectedFamily = -1;
int SelectedFamilyNumber() { return sSelectedFamily; }
int sFundsChanged = 0;
void FundsChanged() { ++sFundsChanged; }

// A household whose topic changes are recorded.
class TopicFamily : public FamilyImpl {
 public:
  using FamilyImpl::FamilyImpl;
  void AddTopic(Names topic) override { topics.push_back(+int(topic)); }
  void RemoveTopic(Names topic) override { topics.push_back(-int(topic)); }
  std::vector<int> topics;
};

// A person definition with its GUID.
struct FamilyTukKind {
  explicit FamilyTukKind(int32_t guid) {
    definition.guid = guid;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  }
  ObjDefinition definition{};
  ObjSelector selector;
};

class FamilyTest : public ::testing::Test {
 protected:
  FamilyTest() {
    services.selectedFamilyNumber = &SelectedFamilyNumber;
    services.fundsChanged = &FundsChanged;
    SetHouseholdServices(&services);
    Globs::pTownProgressionManager = &progression;
  }
  ~FamilyTest() override {
    SetHouseholdServices(nullptr);
    Globs::pTownProgressionManager = nullptr;
    sSelectedFamily = -1;
    sFundsChanged = 0;
  }
  // A record in the neighbourhood of the kind's age type, with the GUID.
  Neighbor* Tuk(int32_t guid, uint32_t ageType) {
    kinds.push_back(std::make_unique<FamilyTukKind>(guid));
    Neighbor* record = town.AddNewNeighbor(&kinds.back()->selector);
    record->SetNeighborPersonData(
        PersistentData::kAgeInDays,
        static_cast<short>(LifeSpan::GetSingleton()->GetStartingAge(ageType)));
    return record;
  }
  std::vector<uint8_t> Saved(FamilyImpl* family, int version) {
    Memory::HandleNode* handle = ReconSaveObject(family, FamilyImpl::kFamilyResourceType, version);
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr) return {};
    const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(handle));
    std::vector<uint8_t> bytes(data, data + Memory::HGetSize(handle));
    Memory::HFree(handle);
    return bytes;
  }
  bool Load(FamilyImpl* family, const std::vector<uint8_t>& bytes) {
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
    std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
    const bool read = ReconLoadObject(family, handle, FamilyImpl::kFamilyResourceType, nullptr);
    Memory::HFree(handle);
    return read;
  }

  SimulatorTestWorld world;
  Simulation::TownProgressionManager progression;
  HouseholdServices services;
  std::vector<std::unique_ptr<FamilyTukKind>> kinds;
  Neighborhood town;
};

// The funds are capped, but the simulator's funds globals hear the amount asked for.
TEST_F(FamilyTest, SetFundsCapsTheFundsButReportsTheRequestedAmount) {
  FamilyImpl family(7);
  family.SetFunds(12345678, nullptr);
  EXPECT_EQ(family.GetFunds(), 9999999);
  EXPECT_EQ(world.simulator.GetGlobal(cSimulator::kFundsLow), 0);
  EXPECT_EQ(sFundsChanged, 0);
  sSelectedFamily = 7;
  family.SetFunds(12345678, nullptr);
  EXPECT_EQ(family.GetFunds(), 9999999);
  EXPECT_EQ(world.simulator.GetGlobal(cSimulator::kFundsLow), 5678);
  EXPECT_EQ(world.simulator.GetGlobal(cSimulator::kFundsHigh), 1234);
  EXPECT_EQ(sFundsChanged, 1);
  ASSERT_EQ(progression.GetHeardEvents().size(), 1u);
  EXPECT_EQ(progression.GetHeardEvents()[0], Simulation::TownProgressionManager::kFunds);
  // The town hears of half a million, not of less.
  family.SetFunds(499999, nullptr);
  family.SetFunds(500000, nullptr);
  EXPECT_EQ(progression.GetHeardEvents().size(), 2u);
  family.SetPetPoints(10000000);
  EXPECT_EQ(family.GetPetPoints(), 9999999);
}

TEST_F(FamilyTest, LowFundsTopicComesBelowFiveHundredAndGoesFromFiveHundredOrLess) {
  sSelectedFamily = 3;
  struct Case {
    int from, to;
    std::vector<int> topics;
  };
  for (const Case& c : {Case{1000, 499, {247}}, Case{500, 600, {-247}}, Case{501, 600, {}},
                        Case{400, 500, {-247}}, Case{100, 200, {247}}}) {
    TopicFamily family(3);
    family.SetFunds(c.from, nullptr);
    family.topics.clear();
    family.SetFunds(c.to, nullptr);
    EXPECT_EQ(family.topics, c.topics) << c.from << " to " << c.to;
  }
  // Not the selected family: no topic.
  TopicFamily other(4);
  other.SetFunds(10, nullptr);
  EXPECT_TRUE(other.topics.empty());
}

TEST_F(FamilyTest, InitialFundsAddUpByAgeType) {
  Family* family = town.MakeNewFamily();
  for (auto [guid, age] : {std::pair{11, Neighbor::kAgeAdult}, std::pair{12, Neighbor::kAgeAdult},
                           std::pair{13, Neighbor::kAgeTeen}, std::pair{14, Neighbor::kAgeBaby}})
    ASSERT_EQ(town.AddToFamily(Tuk(guid, age), family), 0);
  family->SetInitialFunds();
  EXPECT_EQ(family->GetFunds(), 38500);
  EXPECT_EQ(family->CountNumKidsWithSingleParent(), 0);
  EXPECT_TRUE(family->HasAdult());
  EXPECT_EQ(family->CountMembersIncludingPregnancy(), 4);
}

// Every member from teen up cares for every baby of the household, whichever of the two joins
// last; a child cares for nobody.
TEST_F(FamilyTest, TeensAndOlderMembersCareForTheHouseholdsBabies) {
  Family* family = town.MakeNewFamily();
  Neighbor* teen = Tuk(21, Neighbor::kAgeTeen);
  Neighbor* child = Tuk(22, Neighbor::kAgeChild);
  ASSERT_EQ(town.AddToFamily(teen, family), 0);
  ASSERT_EQ(town.AddToFamily(child, family), 0);
  Neighbor* baby = Tuk(23, Neighbor::kAgeBaby);
  ASSERT_TRUE(baby->IsBaby());
  ASSERT_EQ(town.AddToFamily(baby, family), 0);
  EXPECT_EQ(teen->GetBabiesUnderCare(), (std::set<int32_t>{23}));
  EXPECT_TRUE(child->GetBabiesUnderCare().empty());
  Neighbor* adult = Tuk(24, Neighbor::kAgeAdult);
  ASSERT_EQ(town.AddToFamily(adult, family), 0);
  EXPECT_EQ(adult->GetBabiesUnderCare(), (std::set<int32_t>{23}));
  EXPECT_TRUE(baby->GetBabiesUnderCare().empty());
}

TEST_F(FamilyTest, VersionGatesDecideWhatTheRecordCarries) {
  FamilyImpl family(2);
  family.SetFunds(3000, nullptr);
  family.SetPetPoints(5);
  family.AddMember(77);
  family.AddOwnedObject(9);
  const size_t v101 = Saved(&family, 101).size();
  const size_t v102 = Saved(&family, 102).size();
  const size_t v134 = Saved(&family, 134).size();
  const size_t v135 = Saved(&family, 135).size();
  const size_t v220 = Saved(&family, 220).size();
  const size_t v221 = Saved(&family, 221).size();
  // Pet points and the household inventory (item count and reserved byte); from version 122 the
  // inventory adds its collected-token mask (word count and one word).
  EXPECT_EQ(v102 - v101, 4u + 3u);
  EXPECT_EQ(v134 - v102, 8u);
  // The fridge and the crafting inventories.
  EXPECT_EQ(v135 - v134, 22u);
  // The owned objects: their count and one id.
  EXPECT_EQ(v221 - v220, 6u);

  FamilyImpl old(-1);
  old.SetPetPoints(40);
  ASSERT_TRUE(Load(&old, Saved(&family, 101)));
  EXPECT_EQ(old.GetPetPoints(), 40);
  EXPECT_EQ(old.GetFunds(), 3000);
  EXPECT_TRUE(old.GetHasFinishedCaf());
  FamilyImpl newer(-1);
  ASSERT_TRUE(Load(&newer, Saved(&family, 134)));
  EXPECT_EQ(newer.GetPetPoints(), 5);
  EXPECT_FALSE(newer.GetHasFinishedCaf());
  EXPECT_TRUE(newer.GetOwnedObjects().empty());
  FamilyImpl current(-1);
  ASSERT_TRUE(Load(&current, Saved(&family, 226)));
  EXPECT_FALSE(current.GetHasFinishedCaf());
  EXPECT_EQ(current.GetOwnedObjects(), std::vector<short>{9});
  EXPECT_TRUE(current.TestMember(77));
}

// A household loaded again over itself holds what was saved once: members, owned objects and each
// of its three inventories.
TEST_F(FamilyTest, LoadingAFamilyAgainReplacesItsInventories) {
  FamilyImpl family(2);
  family.AddMember(77);
  family.AddOwnedObject(9);
  for (InventoryItems* inventory :
       {family.GetInventory(), family.GetFridgeInventory(), family.GetCraftingInventory()})
    ASSERT_GE(inventory->AddItem(new ObjectItem, kQuality_Normal), 0);
  const std::vector<uint8_t> bytes = Saved(&family, 226);
  FamilyImpl loaded(-1);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(Load(&loaded, bytes)) << pass;
    EXPECT_EQ(loaded.CountMembers(), 1) << pass;
    EXPECT_EQ(loaded.GetOwnedObjects(), std::vector<short>{9}) << pass;
    EXPECT_EQ(loaded.GetInventory()->CountItems(), 1) << pass;
    EXPECT_EQ(loaded.GetFridgeInventory()->CountItems(), 1) << pass;
    EXPECT_EQ(loaded.GetCraftingInventory()->CountItems(), 1) << pass;
  }
}

// A member or owned-object count the data cannot hold fails the family instead of allocating.
TEST_F(FamilyTest, CountsBeyondTheDataFailTheRecord) {
  FamilyImpl family(2);
  family.AddMember(77);
  family.AddOwnedObject(9);
  const std::vector<uint8_t> good = Saved(&family, 226);
  // The member count follows the header and seven 32-bit values; the owned-object count precedes
  // the last id.
  const size_t memberCount = 12 + 7 * 4;
  const size_t ownedCount = good.size() - 2 - 4;
  ASSERT_EQ(good[memberCount], 1);
  ASSERT_EQ(good[ownedCount], 1);
  for (size_t at : {memberCount, ownedCount}) {
    for (uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 1000u}) {
      std::vector<uint8_t> bad = good;
      for (int i = 0; i < 4; ++i) bad[at + i] = uint8_t(count >> (8 * i));
      FamilyImpl loaded(-1);
      EXPECT_FALSE(Load(&loaded, bad)) << at << " " << count;
    }
  }
  FamilyImpl loaded(-1);
  EXPECT_TRUE(Load(&loaded, good));
}

// A loaded family keeps the name it was saved with, as the neighbourhood family name makes it (a
// leading '#' taken off): names were lost on every load, and a reloaded game saved again wrote
// other bytes.
TEST_F(FamilyTest, LoadedNameIsTheNeighbourhoodFamilyNameOfTheSavedName) {
  FamilyImpl family(7);
  StackString2<32> name;
  name.assignDebug("Oakes");
  family.SetName(&name);
  StackString2<32> exported;
  family.GetExportName(&exported);
  StackString2<32> expected;
  expected.assignDebug("Oakes_7");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(exported.c_str())),
            std::u16string(reinterpret_cast<const char16_t*>(expected.c_str())));
  FamilyImpl loaded(-1);
  ASSERT_TRUE(Load(&loaded, Saved(&family, 226)));
  EXPECT_TRUE(loaded.GetNameString() == BString2(name.c_str())) << "the name as saved";
  // The neighbourhood family name takes a leading '#' off.
  services.nghFamilyName = [](StringBuffer2* saved) {
    if (saved->charAt(0) != '#') return;
    StackString2<32> rest;
    rest.copy(saved->c_str() + 1);
    saved->copy(rest);
  };
  SetHouseholdServices(&services);
  StackString2<32> hashed;
  hashed.assignDebug("#Oakes");
  family.SetName(&hashed);
  FamilyImpl named(-1);
  ASSERT_TRUE(Load(&named, Saved(&family, 226)));
  EXPECT_TRUE(named.GetNameString() == BString2(name.c_str()));
}

TEST_F(FamilyTest, PlayerStatisticsAreBoundedClearedAndSaved) {
  PlayerFamilyImpl family(3);
  EXPECT_EQ(family.GetResfileStorageId(3), 0x4003);
  EXPECT_TRUE(family.ShouldSerializeMotives());
  EXPECT_TRUE(family.SetStatValue(0, -300));
  EXPECT_TRUE(family.SetStatValue(24, 12));
  EXPECT_FALSE(family.SetStatValue(25, 7));
  EXPECT_FALSE(family.SetStatValue(-1, 7));
  EXPECT_EQ(family.GetStatValue(25), 0);
  EXPECT_EQ(family.GetStatValue(-1), 0);
  const short* ref = nullptr;
  EXPECT_TRUE(family.GetStatRef(24, &ref));
  EXPECT_EQ(*ref, 12);
  EXPECT_FALSE(family.GetStatRef(25, &ref));
  EXPECT_EQ(ref, nullptr);
  PlayerFamilyImpl loaded(-1);
  ASSERT_TRUE(Load(&loaded, Saved(&family, 226)));
  EXPECT_EQ(loaded.GetStatValue(0), -300);
  EXPECT_EQ(loaded.GetStatValue(24), 12);
  loaded.ClearFamily();
  EXPECT_EQ(loaded.GetStatValue(0), 0);
  FamilyImpl plain(3);
  EXPECT_EQ(plain.GetStatValue(0), 0);
  EXPECT_FALSE(plain.GetStatRef(0, &ref));
  EXPECT_FALSE(plain.ShouldSerializeMotives());
}

TEST_F(FamilyTest, MembersAndOwnedObjectsAreSetsInOrder) {
  FamilyImpl family(5);
  EXPECT_FALSE(family.IsUnusableFamily());
  family.AddMember(1);
  family.AddMember(2);
  family.AddMember(1);
  EXPECT_EQ(family.CountMembers(), 2);
  EXPECT_EQ(family.GetIndexedMember(1)->guid, 2);
  EXPECT_EQ(family.GetIndexedMember(2), nullptr);
  EXPECT_EQ(family.GetIndexedMember(-1), nullptr);
  family.RemoveMember(3);
  family.RemoveMember(1);
  EXPECT_EQ(family.GetIndexedMember(0)->guid, 2);
  family.RemoveAllMembers();
  EXPECT_EQ(family.CountMembers(), 0);
  family.AddOwnedObject(4);
  family.AddOwnedObject(4);
  family.AddOwnedObject(6);
  family.RemoveOwnedObject(4);
  EXPECT_EQ(family.GetOwnedObjects(), std::vector<short>{6});
  EXPECT_FALSE(family.CheckForOwnedObject(4));
  EXPECT_TRUE(FamilyImpl(0).IsUnusableFamily());
  // A copy keeps the numbers, flags and members but not the objects; its friend count is dirty.
  family.AddMember(8);
  family.SetHasBaby(true);
  family.SetFriendCount(4);
  FamilyImpl copy(&family);
  EXPECT_EQ(copy.GetNumber(), 5);
  EXPECT_TRUE(copy.GetHasBaby());
  EXPECT_TRUE(copy.TestMember(8));
  EXPECT_TRUE(copy.IsFriendCountDirty());
  EXPECT_TRUE(copy.GetOwnedObjects().empty());
}

Neighbor* sSelectedRecord = nullptr;

TEST_F(FamilyTest, MergedLiquiditiesFavourTheSelectedPersonsFamily) {
  Family* mine = town.MakeNewFamily();
  Family* theirs = town.MakeNewFamily();
  Neighbor* me = Tuk(21, Neighbor::kAgeAdult);
  ASSERT_EQ(town.AddToFamily(me, mine), 0);
  ASSERT_EQ(town.AddToFamily(Tuk(22, Neighbor::kAgeAdult), theirs), 0);
  ASSERT_EQ(town.AddToFamily(Tuk(23, Neighbor::kAgeChild), theirs), 0);
  mine->SetFunds(1000, nullptr);
  theirs->SetFunds(3001, nullptr);
  sSelectedRecord = me;
  services.selectedNeighbor = [] { return sSelectedRecord; };
  SetHouseholdServices(&services);
  // 1000 + trunc(0.1 x 3001 / 2) = 1000 + 150.
  EXPECT_EQ(mine->GetMergedFamiliesLiquidities(mine, theirs), 1150);
  // trunc(0.1 x 3001 + 1000 / 1) = trunc(300.1 + 1000).
  EXPECT_EQ(mine->GetMergedFamiliesLiquidities(theirs, mine), 1300);
  sSelectedRecord = nullptr;
  EXPECT_EQ(mine->GetMergedFamiliesLiquidities(mine, theirs), 0);
}

}  // namespace

// ---- The objects of the household's lot ---------------------------------------------------------

namespace {

// Catalogue objects standing on lot 1 of a town laid out around the house, listed in the town's
// chunks as the game lists them.
class FamilyLotObjectsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    cXObject::sWorldHooks.instancesMoved = &WorldLayout::OnInstancesMoveCB;
    cXObject::sWorldHooks.layoutAddObject = &WorldLayout::AddObject;
    cXObject::sWorldHooks.layoutRemoveObject = &WorldLayout::RemoveObject;
    Things().AddObject(1, 0x46410001, LiveDefinition({{ObjDefFields::kObjectType, 1}}));
    StartThings();
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    family.SetHouseNumber(1);
  }
  void TearDown() override {
    m_objects->KillAllObjects();
    LotsLayout::GetInstance()->ClearLots();
    LiveObjectTest::TearDown();
  }
  // A piece at the tile, movable to an inventory or not, of the current value.
  short Piece(int x, int y, bool movable, short value) {
    short ids[1] = {0};
    const short id = m_objects->MakeNewOutOfWorldObject(Selector(1), ids);
    cXObject* o = m_objects->GetObjectFromID(id);
    if (o == nullptr) return 0;
    o->Place(FTilePt(x, y), 1, nullptr, -1);
    o->SetData(43, movable ? 0x2 : 0);
    o->SetData(41, value);
    return id;
  }
  bool Alive(short id) const { return m_objects->GetObjectFromID(id) != nullptr; }
  FamilyImpl family{3};
};

// The pieces that can be picked up count against the inventory's room: with room for one of two
// the check answers false and one fits; with room for both (the boundary) it answers true. The
// lot's value goes to the funds; the copy puts the first piece in the inventory, sells the one that
// no longer fits, takes both out of the world and leaves the fixed piece.
TEST_F(FamilyLotObjectsTest, MovablePiecesGoToTheInventoryAsFarAsItHasRoomTheRestIsSold) {
  const short lamp = Piece(4, 4, true, 30);
  const short chair = Piece(6, 4, true, 20);
  const short counter = Piece(8, 4, false, 50);
  ASSERT_NE(lamp, 0);
  InventoryItems* inventory = family.GetInventory();
  int count = -1, fit = -1;
  inventory->SetMaxItems(1);
  EXPECT_FALSE(family.CanCopyLotObjectsToInventory(count, fit));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(fit, 1);
  inventory->SetMaxItems(2);
  EXPECT_TRUE(family.CanCopyLotObjectsToInventory(count, fit));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(fit, 2);

  family.AddMoneyForLotObjects();
  EXPECT_EQ(family.GetFunds(), 100);

  inventory->SetMaxItems(1);
  family.CopyLotObjectsToInventory();
  EXPECT_EQ(inventory->CountItems(), 1);
  EXPECT_EQ(family.GetFunds(), 120) << "the chair sold";
  EXPECT_FALSE(Alive(lamp));
  EXPECT_FALSE(Alive(chair));
  EXPECT_TRUE(Alive(counter));
}

}  // namespace
