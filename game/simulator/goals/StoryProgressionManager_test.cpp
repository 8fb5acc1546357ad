/*
 * Checks the story-progression manager from its alarm arithmetic up to a town living through many
 * nights. Most tests build a manager over a small tuning image through the fixture's Manager(),
 * set the game clock by hand, and then call TryOneAction or DecayAttenuation directly, so that
 * each step happens at a known time. One test goes through the alarm manager instead, to cover the
 * path from a delivered alarm to the next one. The order of clock and manager matters, because
 * building the manager already reads the time and sets an alarm.
 */
#include "game/simulator/goals/StoryProgressionManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/HouseholdActions.h"
#include "game/simulator/goals/JobActions.h"
#include "game/simulator/goals/StoryTestBits.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

using namespace Simulation::StoryProgression;

// The cases sit on both sides of the half hour, where the rounding turns: 0:29 still gives 1 hour,
// while 0:30 gives 24. 6:30 rounds up to 7 and gives 24 - 7 + 1 = 18, so the attempt falls at
// 00:30.
TEST(StoryScheduleTest, TheNightlyAttemptFallsAboutOneInTheMorning) {
  struct Case {
    int hour, minute;
    unsigned hours;
  };
  const Case cases[] = {
      {23, 40, 1},   // rounded 24: 00:40
      {0, 20, 1},    // rounded 0: 01:20
      {0, 29, 1},
      {0, 30, 24},   // rounded 1: a day later
      {0, 40, 24},
      {13, 10, 12},  // rounded 13: 01:10
      {6, 30, 18},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoryProgressionManager::HoursToNightlyAttempt(float(c.hour) + float(c.minute) / 60.0f),
              c.hours)
        << c.hour << ":" << c.minute;
}

class StoryManagerTest : public StoryTest::StoryTown {
 protected:
  // The tuning of one demographic: adults are wanted employed, and "Get Job (Adult)" (category 3,
  // at most 4 days of delay) gives jobs; "Promote" is registered without a row.
  static DemographicTables::Set JobsWanted() {
    DemographicTables::Set set;
    set.values["DemographicAdultEmployment"] = {{0.0f, 0.0f, 1.0f, "Get Job (Adult)", ""},
                                                {1.0f, 1.0f, 1.0f, "Get Job (Adult)", ""}};
    set.actions = {{"Get Job (Adult)", 1.0f, 3, 1.0f, 4.0f},
                   {"Befriend", 1.0f, 1, 0.0f, -1.0f}};
    return set;
  }
  void SetTime(int day, int hour, int minute) {
    world.simulator.SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth, short(day),
                                short(hour), short(minute), 0);
  }
};

TEST_F(StoryManagerTest, TheRegistryServesEveryKeyOnceAndActionsNeedATuningRow) {
  StoryProgressionManager& manager = Manager(JobsWanted());
  // The count is of keys, not of factory objects: the thirteen registered factories answer to 26
  // keys between them.
  EXPECT_EQ(manager.GetFactoryCount(), 26u);
  manager.RegisterFactories();
  EXPECT_EQ(manager.GetFactoryCount(), 26u) << "not filled again";
  std::unique_ptr<StoryAction> job(manager.CreateAction("Get Job (Adult)"));
  ASSERT_NE(dynamic_cast<GetJob*>(job.get()), nullptr);
  EXPECT_EQ(job->GetTuning()->GetCategory(), 3);
  EXPECT_EQ(manager.CreateAction("Promote"), nullptr) << "no tuning row";
  EXPECT_EQ(manager.CreateAction("get job (adult)"), nullptr) << "keys are exact";
  EXPECT_EQ(manager.CreateAction("Not A Key"), nullptr);
  // The vector is indexed by category, so the largest category, 3, makes four entries, whether or
  // not each category in between has an action.
  EXPECT_EQ(manager.GetAttenuation().size(), 4u) << "categories 0 to 3";
}

TEST_F(StoryManagerTest, AnAttemptWithoutCandidatesExecutesNothing) {
  StoryProgressionManager& manager = Manager(JobsWanted());
  Neighbor* worker = Spawned(301);
  Household(2, {worker});
  Select(worker);  // the only household is the player's: no subject for any action
  EXPECT_FALSE(manager.TryOneAction());
  EXPECT_EQ(manager.GetExecutedCount(), 0);
}

// The action of a category with a delay of at most 4 days damps the category by a quarter; a
// game day later it is back to 0; with the mode off it never decays.
TEST_F(StoryManagerTest, AnExecutedCategoryIsDampedAndDecaysOverTheDays) {
  StoryProgressionManager& manager = Manager(JobsWanted());
  CareerTest::CareerImageHolder careers;  // (after the tuning: it reads from a disc of its own)
  Neighbor* worker = Spawned(302);
  Household(2, {worker});
  SetTime(2, 10, 0);
  // The manager already runs at multiplier 1, and setting an unchanged value returns before the
  // clock is touched. Going through 0 makes the second call a real change, which restarts the
  // decay clock at day 2, 10:00.
  manager.SetDelayMultiplier(0.0f);
  manager.SetDelayMultiplier(1.0f);  // counts from now
  manager.TryOneAction();
  ASSERT_EQ(manager.GetExecutedCount(), 1);
  EXPECT_EQ(manager.GetLastExecutedKey(), "Get Job (Adult)");
  EXPECT_FALSE(worker->GetCareerManager()->IsUnemployed());
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.25f);
  // Twelve hours are 0.5 days, and 0.5 / 4 = 0.125 comes off the 0.25.
  SetTime(2, 22, 0);
  manager.DecayAttenuation();
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.125f);
  // The second half day takes off the other 0.125. Each call counts from the one before, so two
  // half days add up to one whole day.
  SetTime(3, 10, 0);
  manager.DecayAttenuation();
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.0f);
}

TEST_F(StoryManagerTest, WithTheModeOffAttenuationNeverDecaysAndNoAlarmIsSet) {
  StoryProgressionManager& manager = Manager(JobsWanted());
  CareerTest::CareerImageHolder careers;
  Household(2, {Spawned(303)});
  SetTime(2, 10, 0);
  manager.TryOneAction();
  ASSERT_FLOAT_EQ(manager.GetAttenuation()[3], 0.25f);
  // Turning the mode off sets the multiplier to 0, so the seven days up to day 9 count as 0 days
  // of decay and the 0.25 stays.
  manager.SetMode(kModeOff);
  SetTime(9, 10, 0);
  manager.DecayAttenuation();
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.25f);
  EXPECT_EQ(manager.GetDelayMultiplier(), 0.0f);
}

TEST_F(StoryManagerTest, TheAlarmIsSetForTheNightAndAnAttemptSchedulesTheNext) {
  // The clock is set before the manager is built, because the constructor schedules the first
  // alarm from the current time: 13:10 rounds to 13 and gives 12 hours.
  SetTime(1, 13, 10);
  StoryProgressionManager& manager = Manager(JobsWanted());
  const Alarm* alarm = world.alarms.FindAlarm(manager.GetAlarmId());
  ASSERT_NE(alarm, nullptr);
  EXPECT_EQ(int(alarm->GetAlarmTime()), int(GameTime::Now()) + 12 * 3600);
  // At the alarm, with nobody to give a job to, the next one is a day later.
  SetTime(2, 1, 10);
  world.alarms.UpdateAlarmManager();
  EXPECT_EQ(manager.GetAttemptCount(), 1);
  const Alarm* next = world.alarms.FindAlarm(manager.GetAlarmId());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(int(next->GetAlarmTime()), int(GameTime::Now()) + 24 * 3600);
  // The delivered alarm is gone and just its successor is pending; a count of 2 would mean that
  // alarms pile up night after night.
  EXPECT_EQ(world.alarms.GetAlarmCount(), 1u);
}

TEST_F(StoryManagerTest, AGameWithoutStoryTuningSetsNoAlarm) {
  // With no demographics to measure, ScheduleNextUpdate returns before it reaches the alarm
  // manager, and an attempt made by hand finds no candidates.
  DemographicTables::Set none;
  none.withActions = false;
  StoryProgressionManager& manager = Manager(none);
  EXPECT_EQ(manager.GetAlarmId(), AlarmManager::kNoAlarm);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
  EXPECT_FALSE(manager.TryOneAction());
}

}  // namespace

namespace {

// A town of six households in town and the player's, lived through 60 nights of attempts: jobs,
// relationships and households change, no household grows past the limit, the player's household
// keeps its members and no service person is touched.
TEST_F(StoryManagerTest, SixtyNightsChangeTheTownWithinItsRules) {
  DemographicTables::Set set;
  set.values["DemographicAdultEmployment"] = {{0.0f, 0.0f, 1.0f, "Get Job (Adult)", ""},
                                              {0.6f, 1.0f, 1.0f, "Get Job (Adult)", "Quit Job (Adult)"},
                                              {1.0f, 0.0f, 1.0f, "", "Quit Job (Adult)"}};
  // (Weighed heavily: one changed liking among the town's 55 pairs moves the measure little.)
  set.buckets["DemographicRelationshipLiking"] = {{-100, -20, 0.5f, 20.0f, "Befriend", ""},
                                                  {-20, 20, 0.2f, 20.0f, "Befriend", "Antagonize"},
                                                  {20, 101, 1.0f, 20.0f, "Romance", "Antagonize"}};
  set.buckets["DemographicFamilySize"] = {{1, 2, 0.0f, 1.0f, "Merge Households", ""},
                                          {2, 4, 3.0f, 1.0f, "", ""},
                                          {4, 7, 0.5f, 1.0f, "", "Split Household"}};
  // The three groups of actions have categories of their own, 1 for jobs, 2 for relationships and
  // 0 for households, so using one group does not damp the others. A maximum of 1 day gives a
  // damping of 1 / 1 = 1, which leaves a factor of 0 for the category right after use; an hour
  // later it is 1/24.
  set.actions = {{"Get Job (Adult)", 1.0f, 1, 0.5f, 1.0f}, {"Quit Job (Adult)", 1.0f, 1, 0.5f, 1.0f},
                 {"Befriend", 1.0f, 2, 0.5f, 1.0f},        {"Antagonize", 1.0f, 2, 0.5f, 1.0f},
                 {"Romance", 1.0f, 2, 0.5f, 1.0f},         {"Merge Households", 1.0f, 0, 0.5f, 1.0f},
                 {"Split Household", 1.0f, 0, 0.5f, 1.0f}};
  StoryProgressionManager& manager = Manager(set);
  CareerTest::CareerImageHolder careers;
  Neighbor* player = Spawned(1);
  Neighbor* partner = Spawned(2, Neighbor::kAdult, true);
  FamilyImpl* home = Household(1, {player, partner});
  Select(player);
  Neighbor* service = Spawned(3);
  service->SetServiceNPCType(1);
  FamilyImpl* serviceHome = Household(2, {service});
  int32_t guid = 10;
  // Makes five households of 1, 2, 3, 1 and 2 members on lots 3 to 7, nine persons with GUIDs 10
  // to 18. The second member of a household is a female young adult, the others are male adults.
  for (int h = 0; h < 5; ++h) {
    std::vector<Neighbor*> members;
    for (int i = 0; i < 1 + h % 3; ++i)
      members.push_back(Spawned(guid++, i == 1 ? Neighbor::kYoungAdult : Neighbor::kAdult, i % 2 == 1));
    Household(3 + h, members);
  }
  // The last lot ID is static and shared with other tests, so it is saved here and put back at the
  // end.
  const int savedLots = LotsLayout::kLastLotID;
  LotsLayout::kLastLotID = 10;
  std::set<std::string> kinds;
  // Plays the alarms' rhythm by hand: attempts start at 1 o'clock, go on hourly while the manager
  // asks for more, and otherwise wait for the next day.
  for (int day = 2; day <= 61; ++day) {
    for (int hour = 1; hour < 24; ++hour) {
      SetTime(day, hour, 0);
      const int before = manager.GetExecutedCount();
      const bool again = manager.TryOneAction();
      // The last key stays in place when an attempt executes nothing, so it is counted only when
      // the executed count has grown.
      if (manager.GetExecutedCount() > before) kinds.insert(manager.GetLastExecutedKey());
      // The limit is checked after every attempt and not just at the end, since a later split
      // could hide a household that had grown too large.
      for (FamilyImpl* household : town.GetFamilyList())
        ASSERT_LE(household->CountMembersIncludingPregnancy(), StoryAction::GetHouseholdLimit());
      if (!again) break;
    }
  }
  EXPECT_GE(manager.GetExecutedCount(), 5);
  // Actions are drawn by weight, so the test asks for at least one of each group and not for a
  // particular action.
  const auto executed = [&kinds](std::initializer_list<const char*> keys) {
    for (const char* key : keys)
      if (kinds.count(key) != 0) return true;
    return false;
  };
  EXPECT_TRUE(executed({"Get Job (Adult)", "Quit Job (Adult)"}));
  EXPECT_TRUE(executed({"Befriend", "Antagonize", "Romance"}));
  EXPECT_TRUE(executed({"Merge Households", "Split Household"}));
  EXPECT_EQ(home->CountMembers(), 2);
  EXPECT_EQ(player->GetFamily(), static_cast<Family*>(home));
  EXPECT_TRUE(player->GetCareerManager()->IsUnemployed());
  EXPECT_EQ(service->GetFamily(), static_cast<Family*>(serviceHome));
  EXPECT_TRUE(service->GetCareerManager()->IsUnemployed());
  // Counts the nine persons of the five households; the player's household and the service person
  // have lower GUIDs and stay out.
  int employed = 0;
  for (int32_t g = 10; g < guid; ++g)
    if (!town.FindNeighborByGUID(g)->GetCareerManager()->IsUnemployed()) ++employed;
  EXPECT_GT(employed, 0);
  LotsLayout::kLastLotID = savedLots;
}

}  // namespace
