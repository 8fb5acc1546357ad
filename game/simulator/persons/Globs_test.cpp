#include "game/simulator/persons/Globs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/FamilyService.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/vm/TreeStack.h"
#include "tools/waypoints/WayPointsWriter.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"

namespace {

// A person with a record, whose own commodities are its record's.
class GlobsTestPerson : public cXObject {
 public:
  bool IsPerson() const override { return true; }
  Neighbor* GetNeighbor() override { return &m_record; }
  Simulation::CommodityManager* GetCommodityManager() override {
    return m_record.GetCommodityManager();
  }
  Neighbor m_record;
};

// The operands of every object reach the game's live objects and simulator globals.
TEST(GlobsTest, ObjectOperandsReachTheLiveObjectsAndGlobals) {
  SimulatorTestWorld world;
  cXObject lamp;
  cXObject chair;
  GlobsTestPerson tuk;
  lamp.SetObjectID(1);
  chair.SetObjectID(2);
  tuk.SetObjectID(3);
  for (cXObject* o : {&lamp, &chair, static_cast<cXObject*>(&tuk)}) world.objects.AddObject(o);
  StackElem templ;
  ASSERT_NE(lamp.GetStack().Push(templ, 0, 0, nullptr, 0), nullptr);
  lamp.GetCurElem()->SetStackObject(2);

  // chair's temp 3 := the simulator's minute; global 9 := 77.
  world.simulator.SetGlobal(cSimulator::kMinute, 42);
  auto run = [&](const std::array<uint8_t, 16>& b) { return lamp.TryExpression(b.data()); };
  EXPECT_EQ(run(ExpressionOperands(13, 3, 5, 6, cSimulator::kMinute)), kTreeTrue);
  EXPECT_EQ(chair.GetTemp(3), 42);
  EXPECT_EQ(run(ExpressionOperands(6, 9, 5, 7, 77)), kTreeTrue);
  EXPECT_EQ(world.simulator.GetGlobal(9), 77);
  // Global 3 takes only a live person.
  EXPECT_EQ(run(ExpressionOperands(6, 3, 5, 7, 2)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrNotAPerson);
  lamp.ClearError();
  EXPECT_EQ(run(ExpressionOperands(6, 3, 5, 7, 3)), kTreeTrue);
  EXPECT_EQ(world.simulator.GetGlobal(cSimulator::kSelectedPerson), 3);
  // The person's motive 2 reads rounded and
  // takes clamped writes; a trait the person lacks raises 125, a skill number past the skills 26.
  using Simulation::CommodityKind;
  const auto motive = static_cast<CommodityKind>(Simulation::kFirstMotive + 2);
  Simulation::CommodityManager* needs = tuk.m_record.GetCommodityManager();
  ASSERT_NE(needs->GetCommodityRef(motive), nullptr);
  needs->SetCommodity(motive, 12.5f);
  lamp.GetCurElem()->SetStackObject(3);
  EXPECT_EQ(run(ExpressionOperands(8, 0, 5, 73, 2)), kTreeTrue);
  EXPECT_EQ(lamp.GetTemp(0), 13);
  EXPECT_EQ(run(ExpressionOperands(73, 2, 3, 7, 500)), kTreeTrue);
  EXPECT_FLOAT_EQ(needs->GetCommodity(motive), 100.0f);
  const auto trait = static_cast<CommodityKind>(Simulation::kFirstTrait + 3);
  ASSERT_FALSE(needs->HasCommodity(trait));
  EXPECT_EQ(run(ExpressionOperands(8, 0, 5, 75, 3)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrNoCommodity);
  lamp.ClearError();
  EXPECT_EQ(run(ExpressionOperands(8, 0, 5, 77, Simulation::kSkillCommodityCount)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrBadCommodity);
  lamp.ClearError();
  lamp.GetCurElem()->SetStackObject(2);

  // An object that left the manager is no stack object any more.
  world.objects.RemoveObject(&chair);
  EXPECT_EQ(run(ExpressionOperands(13, 3, 5, 7, 1)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrNoStackObjectOperand);
  lamp.GetStack().Reset();
}

}  // namespace

namespace {

// What the weather maker saw when it was called, and how often each maker ran.
struct MakerLog {
  int made = 0;
  int deleted = 0;
  bool spawnerBefore = false;
  bool townProgressionBefore = false;
};
MakerLog sMakerLog;

TEST(GlobsTest, GameSingletonsAreMadeOnceInOrderAndDestroyedOnce) {
  sMakerLog = MakerLog();
  GameSingletonMakers makers;
  makers.makeWeatherManager = [] {
    ++sMakerLog.made;
    sMakerLog.spawnerBefore = GetSpawnerManager() != nullptr;
    sMakerLog.townProgressionBefore = GetTownProgressionManager() != nullptr;
  };
  makers.deleteWeatherManager = [] { ++sMakerLog.deleted; };
  SetGameSingletonMakers(makers);

  Globs::InitGameSingletons();
  House* house = GetHouse();
  Neighborhood* town = GetNeighborhood();
  ASSERT_NE(house, nullptr);
  ASSERT_NE(town, nullptr);
  EXPECT_NE(GetSimulator(), nullptr);
  EXPECT_NE(GetObjectModule(), nullptr);
  EXPECT_NE(GetAlarmManager(), nullptr);
  EXPECT_NE(GetEventManager(), nullptr);
  EXPECT_NE(GetSpawnerManager(), nullptr);
  EXPECT_NE(GetCareerDataManager(), nullptr);
  EXPECT_NE(GetRelationshipManager(), nullptr);
  EXPECT_NE(GetConversationManager(), nullptr);
  EXPECT_NE(GetTownProgressionManager(), nullptr);
  EXPECT_EQ(GetCommunityEventManager(), nullptr);
  EXPECT_EQ(sMakerLog.made, 1);
  EXPECT_TRUE(sMakerLog.spawnerBefore);
  EXPECT_FALSE(sMakerLog.townProgressionBefore);

  // A second call keeps the first set.
  Globs::InitGameSingletons();
  EXPECT_EQ(GetHouse(), house);
  EXPECT_EQ(GetNeighborhood(), town);
  EXPECT_EQ(sMakerLog.made, 1);

  // A community-event manager pointer left set is cleared with the rest.
  alignas(8) static unsigned char strayManager[8];
  Globs::pCommunityEventManager = reinterpret_cast<Simulation::CommunityEventManager*>(strayManager);
  Globs::ResetGameSingletons();
  Globs::ResetGameSingletons();
  EXPECT_EQ(sMakerLog.deleted, 1);
  EXPECT_EQ(GetSimulator(), nullptr);
  EXPECT_EQ(GetHouse(), nullptr);
  EXPECT_EQ(GetNeighborhood(), nullptr);
  EXPECT_EQ(GetAlarmManager(), nullptr);
  EXPECT_EQ(GetSpawnerManager(), nullptr);
  EXPECT_EQ(GetTownProgressionManager(), nullptr);
  EXPECT_EQ(GetCommunityEventManager(), nullptr);
  SetGameSingletonMakers(GameSingletonMakers());
}

TEST(GlobsTest, GoalUnlockBlockIsInOldSavesOnly) {
  unsigned char data[200] = {};
  ReconBuffer current(data, sizeof data, ReconBuffer::kRead);
  GoalUnlock_DoStream(&current, 210);
  EXPECT_EQ(current.GetPosition(), 0);
  ReconBuffer old(data, sizeof data, ReconBuffer::kRead);
  GoalUnlock_DoStream(&old, 209);
  EXPECT_EQ(old.GetPosition(), 128);
  EXPECT_FALSE(old.Failed());
  ReconBuffer cut(data, 100, ReconBuffer::kRead);
  GoalUnlock_DoStream(&cut, 209);
  EXPECT_TRUE(cut.Failed());
}

TEST(GlobsTest, TheFourthLightingValueIsTheOutdoorAmbientLevel) {
  LightingParameters lighting;
  EXPECT_EQ(lighting.GetOutsideAmbientLevel(), 0.0f);
  const float level = 0.75f;
  std::memcpy(&lighting.values[3], &level, sizeof level);
  EXPECT_EQ(lighting.GetOutsideAmbientLevel(), 0.75f);
}

}  // namespace

namespace {

int sSoundPlayersMade = 0;
int sSoundPlayersDeleted = 0;

// The start-up set over a catalogue of the three required entries.
class GlobsStartupTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    ObjectDatabaseWriter db;
    AddRequiredNamespaces(db);
    ASSERT_TRUE(Start(db));
    // The start-up makes the catalogue itself, over the same resources.
    m_folder.reset();
    sSoundPlayersMade = sSoundPlayersDeleted = 0;
    GameSingletonMakers makers;
    makers.makeSoundPlayer = [] { ++sSoundPlayersMade; };
    makers.deleteSoundPlayer = [] { ++sSoundPlayersDeleted; };
    SetGameSingletonMakers(makers);
  }
  void TearDown() override {
    SetGameSingletonMakers(GameSingletonMakers());
    ObjectDataTest::TearDown();
  }
};

TEST_F(GlobsStartupTest, TheStartUpSetOutlivesEachGame) {
  ASSERT_EQ(GetObjectFolder(), nullptr);
  Globs::Startup();
  ObjectFolder* folder = GetObjectFolder();
  ASSERT_NE(folder, nullptr);
  EXPECT_NE(folder->GetObjectsDatabase(), nullptr);
  EXPECT_NE(GetLightingParameters(), nullptr);
  EXPECT_EQ(sSoundPlayersMade, 1);
  Globs::Startup();
  EXPECT_EQ(GetObjectFolder(), folder);
  EXPECT_EQ(sSoundPlayersMade, 1);

  Globs::InitGameSingletons();
  EXPECT_NE(GetHouse(), nullptr);
  Globs::ResetGameSingletons();
  EXPECT_EQ(GetSimulator(), nullptr);
  EXPECT_EQ(GetHouse(), nullptr);
  EXPECT_EQ(GetNeighborhood(), nullptr);
  EXPECT_EQ(GetAlarmManager(), nullptr);
  EXPECT_EQ(GetObjectFolder(), folder);
  EXPECT_NE(GetLightingParameters(), nullptr);
  EXPECT_EQ(sSoundPlayersDeleted, 0);

  Globs::Shutdown();
  EXPECT_FALSE(Globs::m_isStartupInit);
  EXPECT_EQ(GetObjectFolder(), nullptr);
  EXPECT_EQ(sSoundPlayersDeleted, 1);
}

}  // namespace

namespace {

// The hooks the objects reach the town through are installed by the game's own set-up (the game
// singletons: the house's world, simulator and live-object manager): each is run here as the
// primitives and generic calls run it.
class GameSetUpHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globs::InitGameSingletons();
    ASSERT_NE(GetObjectModule(), nullptr);
  }
  void TearDown() override {
    for (cXObject* o : m_made) {
      GetObjectModule()->RemoveObject(o);
      o->DestroyObject();
    }
    LotsLayout::GetInstance()->ClearLots();
    Globs::ResetGameSingletons();
  }
  // An object of the house's live-object manager, on the main tree's frame.
  template <typename T = cXObject>
  T* Make(short id, ObjSelector* selector = nullptr) {
    T* o = new T(selector);
    o->SetObjectID(id);
    GetObjectModule()->AddObject(o);
    m_made.push_back(o);
    return o;
  }
  // Runs the primitive (or the generic call) with the operands on the object's own frame.
  static int Run(cXObject* o, int code, std::array<uint8_t, 16> ops, short stackObject = 0) {
    StackElem frame;
    frame.SetStackObject(stackObject);
    return o->TryElement(&frame, code, ops.data());
  }
  static std::array<uint8_t, 16> Words(std::initializer_list<std::pair<int, int16_t>> words) {
    std::array<uint8_t, 16> b{};
    for (const auto& [offset, value] : words) {
      b[offset] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
      b[offset + 1] = static_cast<uint8_t>(value);
    }
    return b;
  }
  std::vector<cXObject*> m_made;
};

// Killing a person (primitive 18 on the stack object) stamps its record with the latest
// person-data version: the record is saved.
TEST_F(GameSetUpHooksTest, AKilledPersonsRecordIsSaved) {
  ObjSelector selector;
  Neighbor* record = GetNeighborhood()->AddNewNeighbor(&selector);
  ASSERT_NE(record, nullptr);
  record->SetPersonDataVersion(Neighbor::GetLatestPersDataVersion() - 2);
  cXObject* killer = Make(5);
  cXPerson* victim = Make<cXPerson>(6, &selector);
  victim->SetNeighborID(record->GetID());
  EXPECT_EQ(Run(killer, 18, Words({{0, 1}}), 6), kTreeTrue);
  EXPECT_EQ(GetObjectModule()->GetKillQueue(), (std::vector<short>{6}));
  EXPECT_EQ(record->GetPersonDataVersion(), Neighbor::GetLatestPersDataVersion());
  GetObjectModule()->ClearKillQueue();
  GetNeighborhood()->RemoveNeighbor(record);
  GetNeighborhood()->DeleteNeighbor(record);
}

// Update kind 4 (primitive 7) recomputes the house's lot data: the household learns it has a
// phone (an object of kind 1) and the simulator stores the values.
TEST_F(GameSetUpHooksTest, UpdateKindFourStoresTheLotData) {
  FamilyImpl family(1);
  GetHouse()->SetFamily(&family);
  cXObject* lamp = Make(5);
  cXObject* phone = Make(6);
  phone->SetData(59, 1);
  EXPECT_FALSE(family.GetHasPhone());
  EXPECT_EQ(Run(lamp, 7, Words({{0, 0}, {2, 4}})), kTreeTrue);
  EXPECT_TRUE(family.GetHasPhone());
  EXPECT_FALSE(family.GetHasBaby());
  phone->SetData(59, 9);
  EXPECT_EQ(Run(lamp, 7, Words({{0, 0}, {2, 4}})), kTreeTrue);
  EXPECT_FALSE(family.GetHasPhone());
  EXPECT_TRUE(family.GetHasBaby());
  GetHouse()->SetFamily(nullptr);
}

// The generic calls 79, 84 and 105 give the way points of a laid-out lot: the entrance closest to
// the origin, the main entrance, and the first way point beyond the main entrance.
TEST_F(GameSetUpHooksTest, TheLotCallsGiveTheEntrancePointsOfALaidOutLot) {
  ASSERT_NE(LayOutTestHouseLot(1), nullptr);
  waypoints::Town town;
  town.Add({1, 5.0f, 6.0f, 0.0f, 1});     // an entrance near the origin
  town.Add({2, 20.0f, 30.0f, 0.0f, 8});   // the main entrance
  town.Add({3, 21.0f, 40.0f, 0.0f, 2});   // the street beyond it
  town.Link(2, 3);
  const std::vector<uint8_t> bytes = town.Write();
  WorldPathPlanner* planner = WorldPathPlanner::GetInstance();
  planner->SetSpacePartition(std::make_unique<WorldSpacePartition>(bytes.data(), bytes.size()));
  planner->Init();
  cXObject* me = Make(5);
  me->SetLocation(FTilePt(50, 50), 1);
  me->SetData(72, 1);
  auto call = [&](short code) {
    StackElem frame;
    frame.SetStackObject(5);
    return me->TryGenericTukCall(&frame, Words({{0, code}}).data());
  };
  auto temps = [&] { return std::vector<short>{me->GetTemp(0), me->GetTemp(1), me->GetTemp(2)}; };
  ASSERT_EQ(call(79), kTreeTrue);
  EXPECT_EQ(temps(), (std::vector<short>{5, 6, 0}));
  ASSERT_EQ(call(84), kTreeTrue);
  EXPECT_EQ(temps(), (std::vector<short>{20, 30, 0}));
  ASSERT_EQ(call(105), kTreeTrue);
  EXPECT_EQ(temps(), (std::vector<short>{21, 40, 0}));
}

// A person reaches an object in its own room on its lot; elsewhere only through a public lot (or
// its home, a room, an open outdoor portal).
TEST_F(GameSetUpHooksTest, ReachabilityFollowsTheLot) {
  AbstractLot house(1), park(2, true);
  LotsLayout* layout = LotsLayout::GetInstance();
  LogicalLot* houseLot = layout->AddLogicalLot(&house, 0, 0, 8, 8);
  LogicalLot* parkLot = layout->AddLogicalLot(&park, 8, 0, 8, 8);
  ObjSelector selector;
  cXPerson* tuk = Make<cXPerson>(5, &selector);
  cXObject* chair = Make(6);
  tuk->SetData(72, 1);
  chair->SetData(72, 1);
  const auto reachable = cXObject::sPrimitiveHooks.isObjectReachable;
  ASSERT_NE(reachable, nullptr);
  EXPECT_TRUE(reachable(houseLot, tuk, chair)) << "same room, same lot";
  chair->SetData(72, 2);
  EXPECT_FALSE(reachable(houseLot, tuk, chair)) << "another private lot";
  EXPECT_TRUE(reachable(parkLot, tuk, chair)) << "a public lot";
  chair->SetData(29, 3);  // a room that is not connected with a portal
  EXPECT_FALSE(reachable(parkLot, tuk, chair));
}

// The inventory search reaches the persons' inventories: the stack object's own, its family's,
// and the fridge of the family living where the object stands.
TEST_F(GameSetUpHooksTest, TheInventorySearchReachesThePersonsInventories) {
  const auto search = cXObject::sPrimitiveHooks.inventoryItemIndex;
  ASSERT_NE(search, nullptr);
  ObjSelector selector;
  cXPerson* tuk = Make<cXPerson>(5, &selector);
  int index = 7;
  EXPECT_EQ(search(tuk, 0, 0, 0, &index), PrimitiveHooks::kInventoryNoRecord);
  Neighbor record(Neighbor::kAdult);
  tuk->SetNeighbor(&record);
  record.GetInventory().AddItem(new ObjectItem(), kQuality_Normal);
  record.GetInventory().AddItem(new ObjectItem(), kQuality_Normal);
  EXPECT_EQ(search(tuk, 0, 0, 1, &index), PrimitiveHooks::kInventoryFound);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(search(tuk, 0, 0, 2, &index), PrimitiveHooks::kInventoryFound);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(search(tuk, 1, 0, 0, &index), PrimitiveHooks::kInventoryNoFamily);
  FamilyImpl family(1);
  record.SetFamily(&family);
  family.GetInventory()->AddItem(new ObjectItem(), kQuality_Normal);
  EXPECT_EQ(search(tuk, 1, 0, 0, &index), PrimitiveHooks::kInventoryFound);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(search(tuk, 2, 0, 0, &index), PrimitiveHooks::kInventoryNoFamily) << "on no lot";
  record.SetFamily(nullptr);
  tuk->SetNeighbor(nullptr);
}

// A birth reaches the town's records through the families service.
TEST_F(GameSetUpHooksTest, ABirthReachesTheTownsRecords) {
  FamilyService* families = cXObject::sPrimitiveHooks.families;
  ASSERT_NE(families, nullptr);
  ObjSelector motherSelector, babySelector;
  Neighbor* mother = GetNeighborhood()->AddNewNeighbor(&motherSelector);
  Neighbor* baby = GetNeighborhood()->AddNewNeighbor(&babySelector);
  ASSERT_NE(baby, nullptr);
  mother->SetGUID(101);
  baby->SetGUID(102);
  EXPECT_EQ(families->FindNeighborByID(baby->GetID()), baby);
  EXPECT_EQ(families->FindNeighborByGUID(102), baby);
  EXPECT_EQ(families->GetNextNeighborID(mother->GetID()), baby->GetID());
  EXPECT_FALSE(families->IsParentTo(mother, baby));
  families->SetParentTo(mother, baby);
  EXPECT_TRUE(families->IsParentTo(mother, baby));
  RuqTukDescription look;
  look.SkinTone() = 4;
  motherSelector.SetTukDescription(&look);
  families->CopyMotherDescription(baby, mother);
  ASSERT_NE(baby->GetMotherDescription(), nullptr);
  EXPECT_EQ(baby->GetMotherDescription()->GetSkinTone(), 4);
  motherSelector.SetTukDescription(nullptr);
  for (Neighbor* r : {baby, mother}) {
    GetNeighborhood()->RemoveNeighbor(r);
    GetNeighborhood()->DeleteNeighbor(r);
  }
}

}  // namespace
