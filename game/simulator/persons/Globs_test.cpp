#include "game/simulator/persons/Globs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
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
