#include "game/simulator/needs/MoodManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

using Simulation::Mood::MoodManager;

TEST(MoodManagerTest, ShownValuesFollowTheTargetsTogether) {
  Neighbor tuk;
  MoodManager& mood = *tuk.GetMoodManager();
  mood.AddEffect(1, -30);
  mood.UpdateMoodLerp(2.0f, false);  // step 20 of a distance of 30
  EXPECT_FLOAT_EQ(mood.GetAxisShown(1), -20);
  EXPECT_EQ(mood.GetMoodValue(), -20);
  mood.UpdateMoodLerp(2.0f, false);
  EXPECT_FLOAT_EQ(mood.GetAxisShown(1), -30);
  EXPECT_EQ(mood.GetMoodValue(), -30);
  // Two axes share the step in proportion to their distance.
  mood.AddEffect(0, 40);
  mood.RemoveEffect(1, -30);         // axis 1 back to 0: distance 30 there, 40 on axis 0
  mood.UpdateMoodLerp(3.5f, false);  // step 35 of 70
  EXPECT_FLOAT_EQ(mood.GetAxisShown(0), 20);
  EXPECT_FLOAT_EQ(mood.GetAxisShown(1), -15);
  mood.UpdateMoodLerp(0.0f, false);  // no time: nothing moves
  EXPECT_FLOAT_EQ(mood.GetAxisShown(0), 20);
  // The sum is truncated and limited to -100..200.
  const struct {
    int target;
    int mood;
  } sums[] = {{250, 200}, {-140, -100}};
  for (const auto& c : sums) {
    Neighbor other;
    MoodManager& m = *other.GetMoodManager();
    m.AddEffect(2, c.target);
    m.UpdateMoodLerp(1000.0f, false);
    EXPECT_EQ(m.GetMoodValue(), c.mood) << c.target;
  }
  EXPECT_EQ(MoodManager::FindPlumbbobColorIndex(-37), 0);
  EXPECT_EQ(MoodManager::FindPlumbbobColorIndex(23), 1);
  EXPECT_EQ(MoodManager::FindPlumbbobColorIndex(24), 2);
}

// The mood is the shown sum truncated toward zero: -7.5 gives -7 (not -8), 7.5 gives 7.
TEST(MoodManagerTest, AFractionalSumTruncatesTowardZero) {
  const struct {
    int target;
    int mood;
  } cases[] = {{-30, -7}, {30, 7}};
  for (const auto& c : cases) {
    Neighbor tuk;
    MoodManager& mood = *tuk.GetMoodManager();
    mood.AddEffect(1, c.target);
    mood.UpdateMoodLerp(0.75f, false);  // a step of 7.5 toward the target
    EXPECT_FLOAT_EQ(mood.GetAxisShown(1), c.target < 0 ? -7.5f : 7.5f);
    EXPECT_EQ(mood.GetMoodValue(), c.mood) << c.target;
  }
}

TEST(MoodManagerTest, FlavourMoodMotiveAndLifetimeHappiness) {
  SimulatorTestWorld world;
  world.simulator.ReleasePause();
  Neighbor tuk;
  MoodManager& mood = *tuk.GetMoodManager();
  Simulation::CommodityManager& motives = *tuk.GetCommodityManager();
  const auto moodMotive = static_cast<Simulation::CommodityKind>(MoodManager::kMotiveMoods);
  mood.AddEffect(3, -60);
  mood.UpdateMood(100.0f, false);
  EXPECT_EQ(mood.GetMoodValue(), -60);
  EXPECT_EQ(mood.GetMoodFlavor(), 6);  // strong negative on axis 3
  mood.RemoveEffect(3, -60);
  mood.AddEffect(5, -60);
  mood.UpdateMood(100.0f, false);
  EXPECT_EQ(mood.GetMoodFlavor(), 6);  // the worst axis 5 keeps the previous flavour
  EXPECT_TRUE(mood.IsInNegativeMood());

  // Negative with the worst axis 4: the mood motive is moved to -100 once (the update's target).
  mood.RemoveEffect(5, -60);
  mood.AddEffect(4, -20);
  mood.UpdateMood(100.0f, false);
  EXPECT_EQ(mood.GetMoodFlavor(), 7);
  EXPECT_FLOAT_EQ(motives[moodMotive], -100);
  motives.SetCommodity(moodMotive, -40);
  mood.UpdateMood(1.0f, false);  // still applied: not moved again
  EXPECT_FLOAT_EQ(motives[moodMotive], -40);
  mood.RemoveEffect(4, -20);
  mood.UpdateMood(100.0f, false);
  EXPECT_EQ(mood.GetMoodFlavor(), 0);
  EXPECT_FLOAT_EQ(motives[moodMotive], 100);

  // Above 100 lifetime happiness accrues, at most once per 60 game seconds.
  mood.AddEffect(0, 150);
  mood.UpdateMood(100.0f, false);
  ASSERT_EQ(mood.GetMoodValue(), 150);
  EXPECT_EQ(mood.GetMoodFlavor(), 11);
  const float once = 100.0f * 50 * MoodManager::kExtraLifetimeHappinessIncrement;
  EXPECT_FLOAT_EQ(tuk.GetLifetimeHappiness(), 0.0f);  // the step started with the person
  bool hour = false, day = false;
  world.simulator.UpdateGameTime(60, hour, day);
  mood.UpdateMood(100.0f, false);
  EXPECT_FLOAT_EQ(tuk.GetLifetimeHappiness(), once);
  mood.UpdateMood(100.0f, false);  // the same game second: nothing more
  EXPECT_FLOAT_EQ(tuk.GetLifetimeHappiness(), once);
}

TEST(MoodManagerTest, LeavingBuildModeSchedulesTheMoodTutorial) {
  SimulatorTestWorld world;
  Simulation::Events::EventManager bus;
  Globs::pEventManager = &bus;
  {
    Neighbor tuk;
    cXObject body;
    tuk.SetPersonObject(&body);
    tuk.GetMoodManager()->UpdateMood(0.0f, false);  // registers for event 330
    const size_t before = world.alarms.GetAlarmCount();
    cXObject stranger;
    bus.Notify(330, 0, &stranger);
    EXPECT_EQ(world.alarms.GetAlarmCount(), before);
    bus.Notify(330, 0, &body);
    EXPECT_EQ(world.alarms.GetAlarmCount(), before + 1);
    // 300 game seconds later the mood tutorial (24) shows, keeping the tutorial's last argument
    // false; not a second earlier.
    static std::vector<std::pair<int, std::string>> s_shown;
    s_shown.clear();
    LifeEventScreens screens;
    screens.showTutorial = [](int id, const char* text, bool flag) {
      s_shown.emplace_back(flag ? -id : id, text);
    };
    SetLifeEventScreens(&screens);
    const GameTime asked = GameTime::Now();
    world.simulator.SetGameTime(asked + 299);
    world.alarms.UpdateAlarmManager();
    EXPECT_TRUE(s_shown.empty());
    world.simulator.SetGameTime(asked + 300);
    world.alarms.UpdateAlarmManager();
    EXPECT_EQ(s_shown, (std::vector<std::pair<int, std::string>>{{24, "tutorial.mood"}}));
    EXPECT_EQ(world.alarms.GetAlarmCount(), before);
    SetLifeEventScreens(nullptr);
  }
  EXPECT_EQ(bus.GetRegistrationCount(), 0u);  // the person went: its registrations and alarm too
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
  Globs::pEventManager = nullptr;
}

}  // namespace
