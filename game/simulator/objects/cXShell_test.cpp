/*
 * Runs shells against two real lots, with recording hooks standing in for the render side and the
 * tutorial screens. Hook calls append to a shared log, so the tests can check both that a call
 * happened and in what order. Other cases follow a shell's registration with its lots through to
 * destruction, and check which class the object manager builds from each definition.
 */
#include "game/simulator/objects/cXShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace SF = ObjDefFields;

// Render data and screens the shells of a test see.
struct ShellTestWorld {
  // The hooks are plain function pointers and cannot capture a fixture, so what they return and
  // record lives in statics that SetUp resets.
  static inline int animationDefinitions = 1;
  static inline std::vector<float> heights;
  static inline std::vector<std::string> log;
  static inline int instance = 0;
};

class cXShellTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x5001, LiveDefinition({{SF::kBuildModeType, 10}}))
        .AddObject(2, 0x5002, LiveDefinition({{SF::kObjectType, 12}}))
        .AddObject(3, 0x5003, LiveDefinition({{SF::kObjectType, 1}}))
        .AddObject(4, 0x5004, LiveDefinition({{SF::kMultiTileGroup, 3}, {SF::kSubIndex, 0}}))
        .AddObject(5, 0x5005, LiveDefinition({{SF::kMultiTileGroup, 3}, {SF::kSubIndex, 0x100}}));
    std::vector<uint8_t> poolSet(32, 0);
    // Byte 8 is the only difference between the data sets of definitions 4 and 5, and the last
    // test expects it to decide between a pool part and a plain part.
    poolSet[8] = 1;
    Things().SetDataSet(4, poolSet).SetDataSet(5, std::vector<uint8_t>(32, 0));
    StartThings();
    // The hooks are static and shared by all shells, so they are saved here and put back in
    // TearDown.
    m_savedHooks = cXShell::sHooks;
    ShellTestWorld::animationDefinitions = 1;
    ShellTestWorld::heights.clear();
    ShellTestWorld::log.clear();
    cXShell::sHooks.renderData = [](const ObjSelector*, std::vector<float>* heights, int* defs) {
      *heights = ShellTestWorld::heights;
      *defs = ShellTestWorld::animationDefinitions;
    };
    cXShell::sHooks.allocInstance = [](cXObject*, const char* dataset, int lod) -> void* {
      ShellTestWorld::log.push_back(std::string("alloc ") + dataset + " " + std::to_string(lod));
      return &ShellTestWorld::instance;
    };
    cXShell::sHooks.finalizeShell = [](void*) { ShellTestWorld::log.push_back("finalize"); };
    m_lot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 0, 0, 32, 32);
    // Only the first lot gets tile data here, so the level heights are checked on that one.
    m_lot->InitTileDataSet(1);
    m_otherLot = LotsLayout::GetInstance()->AddLogicalLot(nullptr, 32, 0, 32, 32);
  }
  void TearDown() override {
    // The base teardown comes first, while the lots still exist, because a shell's destructor
    // walks them.
    LiveObjectTest::TearDown();
    LotsLayout::GetInstance()->ClearLogicalLots();
    cXShell::sHooks = m_savedHooks;
  }
  cXShell* Shell(short id) { return Make<cXShell>(1, id); }
  void Destroy(cXObject* o) {
    m_objects->RemoveObject(o);
    // The object must be in m_made: erasing the end iterator is undefined. It leaves both lists
    // before it is destroyed, so neither keeps a stale pointer.
    m_made.erase(std::find(m_made.begin(), m_made.end(), o));
    o->DestroyObject();
  }

  cXShell::Hooks m_savedHooks;
  LogicalLot* m_lot = nullptr;
  LogicalLot* m_otherLot = nullptr;
};

TEST_F(cXShellTest, TheDatasetSuffixFollowsTheLevelsOfDetail) {
  struct Case {
    int animationDefinitions;
    cXShell::eLevelOfDetailInstance lod;
    const char* suffix;
    bool high;
  } cases[] = {
      {2, cXShell::kLODLow, "_1", false},
      {2, cXShell::kLODHigh, "_0", true},
      {3, cXShell::kLODLow, "_1", false},
      {1, cXShell::kLODLow, "_0", true},  // no level-of-detail models: "_0", high detail
      {1, cXShell::kLODHigh, "_0", true},
      {0, cXShell::kLODLow, "_0", true},
  };
  short id = 1;
  for (const Case& c : cases) {
    // This has to be set before the shell is made, because the constructor reads the count once.
    ShellTestWorld::animationDefinitions = c.animationDefinitions;
    ShellTestWorld::log.clear();
    cXShell* shell = Shell(id++);
    EXPECT_EQ(c.animationDefinitions > 1, shell->HaveLOD());
    EXPECT_FALSE(shell->IsHighLOD());  // high detail starts at 0
    void* instance = shell->AllocInstance(c.lod);
    const std::string name = std::string(shell->GetSelector()->GetName()) + c.suffix;
    EXPECT_EQ(name, shell->GetDatasetName()) << c.animationDefinitions << " " << c.lod;
    EXPECT_EQ(c.high, shell->IsHighLOD()) << c.animationDefinitions << " " << c.lod;
    shell->SetInstance(instance);
    // The log shows the level as requested, not as resolved: with one animation definition, a low
    // request logs 0 although the dataset ends in "_0" and the shell counts as high detail.
    EXPECT_EQ((std::vector<std::string>{"alloc " + name + " " + std::to_string(c.lod), "finalize"}),
              ShellTestWorld::log);
  }
  // No instance: nothing to finish.
  ShellTestWorld::log.clear();
  Shell(id)->SetInstance(nullptr);
  EXPECT_TRUE(ShellTestWorld::log.empty());
}

TEST_F(cXShellTest, TheLotTakesTheShellAndItsHeightsUntilTheShellGoes) {
  cXShell* plain = Shell(1);
  EXPECT_EQ(std::vector<float>{0.0f}, plain->GetLevelHeights());  // none given: one at 0
  EXPECT_TRUE(plain->IsShell());
  // The first shell is already built and keeps its single 0.0; only shells made from here on get
  // these heights.
  ShellTestWorld::heights = {0.0f, 3.5f, 7.0f};
  cXShell* shell = Shell(2);
  EXPECT_EQ(ShellTestWorld::heights, shell->GetLevelHeights());

  shell->SetLocation(FTilePt(5, 6), 1);
  // Tile (5, 6) lies in the first lot, which covers x from 0 up to 32, so the second lot stays
  // without a shell.
  shell->SetupShellToLot();
  EXPECT_EQ(shell, m_lot->GetShell());
  EXPECT_EQ(nullptr, m_otherLot->GetShell());
  EXPECT_EQ(ShellTestWorld::heights, m_lot->GetTileDataSet()->GetLevelHeights());

  // Another lot made the same shell its own: both forget it when it is destroyed; a lot with
  // another shell keeps it.
  m_otherLot->SetShell(shell);
  Destroy(shell);
  EXPECT_EQ(nullptr, m_lot->GetShell());
  EXPECT_EQ(nullptr, m_otherLot->GetShell());
  m_lot->SetShell(plain);
  cXShell* third = Shell(3);
  // This shell was never registered, so its destructor must leave the other shell's entry alone.
  Destroy(third);
  EXPECT_EQ(plain, m_lot->GetShell());
  m_lot->SetShell(nullptr);
}

TEST_F(cXShellTest, ValueIsTenTimesTheObjects) {
  cXShell* shell = Shell(1);
  // The qualified call bypasses the shell's override and gives the unscaled value.
  const int base = shell->cXObject::GetCurrentValue();
  EXPECT_EQ(10 * base, shell->GetCurrentValue());
}

TEST_F(cXShellTest, PlacingByThePlayerShowsTheEmptyShellTutorialOnce) {
  // A lambda without captures can still use a static local. It outlives the test body, so it is
  // cleared before use.
  static std::vector<int> played;
  played.clear();
  cXShell::sHooks.tutorialPlayed = [](int t) {
    return std::find(played.begin(), played.end(), t) != played.end();
  };
  cXShell::sHooks.setTutorialPlayed = [](int t) { played.push_back(t); };
  cXShell::sHooks.showTutorialWindow = [](const char* key) {
    ShellTestWorld::log.push_back(key);
  };
  cXShell* shell = Shell(1);
  shell->UserPlace(FTilePt(4, 4), 1, nullptr, -1);
  EXPECT_EQ((std::vector<int>{14, 15}), played);
  EXPECT_EQ((std::vector<std::string>{"Tutorial_BuildAndBuyEmptyShell"}), ShellTestWorld::log);
  shell->UserPlace(FTilePt(6, 4), 1, nullptr, -1);
  // Tutorial 14 is marked at each placement without a check, so it appears twice, while 15 is
  // found as played and neither shown nor marked again.
  EXPECT_EQ((std::vector<int>{14, 15, 14}), played);
  EXPECT_EQ(1u, ShellTestWorld::log.size());
}

TEST_F(cXShellTest, TheLiveObjectManagerMakesShellsAndVehicles) {
  // The manager chooses the class from the definition: build mode type 10 yields a shell, object
  // type 12 a vehicle, and object type 1 neither.
  cXObject* shell = m_objects->ConstructObject(Selector(1), nullptr);
  cXObject* vehicle = m_objects->ConstructObject(Selector(2), nullptr);
  cXObject* lamp = m_objects->ConstructObject(Selector(3), nullptr);
  EXPECT_TRUE(shell->IsShell());
  EXPECT_TRUE(vehicle->IsVehicle());
  EXPECT_FALSE(lamp->IsShell() || lamp->IsVehicle());
  // A part whose data set marks a pool is a swimming pool part; another is a plain part.
  cXObject* pool = m_objects->ConstructObject(Selector(4), nullptr);
  cXObject* part = m_objects->ConstructObject(Selector(5), nullptr);
  EXPECT_TRUE(pool->IsSwimmingPool());
  EXPECT_TRUE(pool->IsMultiTile());
  EXPECT_FALSE(part->IsSwimmingPool());
}

}  // namespace
