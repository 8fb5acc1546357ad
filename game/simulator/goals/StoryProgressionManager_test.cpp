#include "game/simulator/goals/StoryProgressionManager.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/HouseholdActions.h"
#include "game/simulator/goals/JobActions.h"
#include "game/simulator/goals/StoryTestBits.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

using namespace Simulation::StoryProgression;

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
  EXPECT_EQ(manager.GetFactoryCount(), 26u);
  manager.RegisterFactories();
  EXPECT_EQ(manager.GetFactoryCount(), 26u) << "not filled again";
  std::unique_ptr<StoryAction> job(manager.CreateAction("Get Job (Adult)"));
  ASSERT_NE(dynamic_cast<GetJob*>(job.get()), nullptr);
  EXPECT_EQ(job->GetTuning()->GetCategory(), 3);
  EXPECT_EQ(manager.CreateAction("Promote"), nullptr) << "no tuning row";
  EXPECT_EQ(manager.CreateAction("get job (adult)"), nullptr) << "keys are exact";
  EXPECT_EQ(manager.CreateAction("Not A Key"), nullptr);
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
  manager.SetDelayMultiplier(0.0f);
  manager.SetDelayMultiplier(1.0f);  // counts from now
  manager.TryOneAction();
  ASSERT_EQ(manager.GetExecutedCount(), 1);
  EXPECT_EQ(manager.GetLastExecutedKey(), "Get Job (Adult)");
  EXPECT_FALSE(worker->GetCareerManager()->IsUnemployed());
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.25f);
  SetTime(2, 22, 0);
  manager.DecayAttenuation();
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.125f);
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
  manager.SetMode(kModeOff);
  SetTime(9, 10, 0);
  manager.DecayAttenuation();
  EXPECT_FLOAT_EQ(manager.GetAttenuation()[3], 0.25f);
  EXPECT_EQ(manager.GetDelayMultiplier(), 0.0f);
}

TEST_F(StoryManagerTest, TheAlarmIsSetForTheNightAndAnAttemptSchedulesTheNext) {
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
  EXPECT_EQ(world.alarms.GetAlarmCount(), 1u);
}

TEST_F(StoryManagerTest, AGameWithoutStoryTuningSetsNoAlarm) {
  DemographicTables::Set none;
  none.withActions = false;
  StoryProgressionManager& manager = Manager(none);
  EXPECT_EQ(manager.GetAlarmId(), AlarmManager::kNoAlarm);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
  EXPECT_FALSE(manager.TryOneAction());
}

}  // namespace
