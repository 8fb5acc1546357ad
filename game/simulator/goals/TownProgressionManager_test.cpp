/*
 * Drives a TownProgressionManager through a fake town and checks which buildings it upgrades,
 * which notices it shows and what survives a save. The manager gets its services as three function
 * pointers, which the fixture points at static functions that answer from shared settings and log
 * their calls. That state outlives a test, so the fixture resets it before each one. The tests
 * switch the house off and on between calls to show when an event or a load takes effect.
 */
#include "game/simulator/goals/TownProgressionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/goals/GoalsStreamTestBits.h"

namespace {

using Simulation::TownProgressionManager;

// A level whose mid-lot buildings the test counts by type, with a current house or none.
struct TestTown {
  static inline bool house = true;
  // What UpgradeBuildings reports back; 0 plays a town with no building of the wanted type.
  static inline int buildingsPerType = 2;
  struct Upgrade {
    uint32_t type;
    int times;
    bool refresh;
  };
  static inline std::vector<Upgrade> upgrades;
  static inline std::vector<std::string> notices;
  static bool HasHouse() { return house; }
  static int UpgradeBuildings(uint32_t type, int times, bool refresh) {
    // Logged before the count is returned, so a call that finds no building leaves an entry too.
    upgrades.push_back({type, times, refresh});
    return buildingsPerType;
  }
  static void Notice(const char* key) { notices.emplace_back(key); }
};

class TownProgressionTest : public ::testing::Test {
 protected:
  TownProgressionTest() {
    TestTown::house = true;
    TestTown::buildingsPerType = 2;
    TestTown::upgrades.clear();
    TestTown::notices.clear();
    // Members are initialised before the constructor body runs, so the pointers are already set
    // when the address is handed over.
    Simulation::SetTownProgressionServices(&m_services);
  }
  // The destructor body runs before m_services is destroyed, so no dangling pointer stays
  // registered.
  ~TownProgressionTest() override { Simulation::SetTownProgressionServices(nullptr); }
  Simulation::TownProgressionServices m_services{&TestTown::HasHouse, &TestTown::UpgradeBuildings,
                                                 &TestTown::Notice};
};

TEST_F(TownProgressionTest, AThirdMarriageUpgradesTheTownHallsOnce) {
  TownProgressionManager town;
  town.Notify(TownProgressionManager::kThirdMarriage);
  ASSERT_EQ(TestTown::upgrades.size(), 1u);
  EXPECT_EQ(TestTown::upgrades[0].type, 2u);
  EXPECT_EQ(TestTown::upgrades[0].times, 1);
  EXPECT_TRUE(TestTown::upgrades[0].refresh);
  // One notice for the event, although the fake reports two upgraded buildings.
  EXPECT_EQ(TestTown::notices, (std::vector<std::string>{"TNS_townEvolvedActionResult_TownHall"}));
  EXPECT_EQ(town.GetLevel(TownProgressionManager::kThirdMarriage), 1);
  // A fourth marriage, or the same event again, does nothing.
  town.Notify(TownProgressionManager::kThirdMarriage);
  EXPECT_EQ(TestTown::upgrades.size(), 1u);
  EXPECT_EQ(TestTown::notices.size(), 1u);
}

TEST_F(TownProgressionTest, AnEventWithoutBuildingsOrHouseLeavesNoTraceAndFiresAgain) {
  TownProgressionManager town;
  TestTown::house = false;
  town.Notify(TownProgressionManager::kFunds);
  // Without a house the upgrade is not even tried.
  EXPECT_TRUE(TestTown::upgrades.empty());
  TestTown::house = true;
  TestTown::buildingsPerType = 0;
  town.Notify(TownProgressionManager::kFunds);
  // The level stays 0 when no building was upgraded, which lets the same event succeed below.
  EXPECT_EQ(town.GetLevel(TownProgressionManager::kFunds), 0);
  EXPECT_TRUE(TestTown::notices.empty());
  TestTown::buildingsPerType = 1;
  town.Notify(TownProgressionManager::kFunds);
  EXPECT_EQ(town.GetLevel(TownProgressionManager::kFunds), 1);
  // Takes the last entry, since the try that found 0 buildings can be in the log as well.
  EXPECT_EQ(TestTown::upgrades.back().type, 5u) << "the hotel";
}

TEST_F(TownProgressionTest, TheTableGivesEachEventItsBuilding) {
  const uint32_t types[] = {2, 3, 7, 1, 5, 6, 4};
  for (int e = 0; e < TownProgressionManager::kEventCount; ++e) {
    // Each row's own type equals its index, so the table can be indexed by event.
    EXPECT_EQ(TownProgressionManager::gTownProgressionData[e].type, e);
    EXPECT_EQ(TownProgressionManager::gTownProgressionData[e].midLotType, types[e]);
  }
  EXPECT_STREQ(TownProgressionManager::gTownProgressionData[6].textKey,
               "TNS_townEvolvedActionResult_Hospital");
}

// After a save and load the recorded upgrades are applied once, when a house is current.
TEST_F(TownProgressionTest, ALoadUpgradesTheRecordedBuildingsOnce) {
  TownProgressionManager saved;
  saved.Notify(TownProgressionManager::kKiteSurfDistance);
  saved.Notify(TownProgressionManager::kTwoTopCareers);
  // The record exists from version 226 on; at 225 nothing is written and reading nothing must
  // still succeed.
  for (int version : {225, 226}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(saved, version);
    EXPECT_EQ(bytes.size(), version >= 226 ? 7u : 0u);
    TownProgressionManager loaded;
    ASSERT_TRUE(GoalsStreamTest::Read(loaded, bytes, version));
    // Drops what the two Notify calls, or the previous pass, logged.
    TestTown::upgrades.clear();
    TestTown::house = false;
    loaded.PostLoad();
    EXPECT_FALSE(loaded.IsApplied()) << "pending until a house is current";
    TestTown::house = true;
    loaded.PostLoad();
    EXPECT_TRUE(loaded.IsApplied());
    if (version < 226) {
      EXPECT_TRUE(TestTown::upgrades.empty());
      continue;
    }
    ASSERT_EQ(TestTown::upgrades.size(), 2u);
    EXPECT_EQ(TestTown::upgrades[0].type, 7u);
    EXPECT_EQ(TestTown::upgrades[1].type, 6u);
    // Upgrades made after a load pass refresh as false, where a live event passes true.
    EXPECT_FALSE(TestTown::upgrades[0].refresh);
    loaded.PostLoad();
    EXPECT_EQ(TestTown::upgrades.size(), 2u) << "not again for a later house";
  }
  // A record cut short fails the read.
  std::vector<uint8_t> bytes = GoalsStreamTest::Write(saved, 226);
  bytes.pop_back();
  TownProgressionManager cut;
  EXPECT_FALSE(GoalsStreamTest::Read(cut, bytes, 226));
}

}  // namespace
