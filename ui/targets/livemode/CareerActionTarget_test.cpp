#include "ui/targets/livemode/CareerActionTarget.h"

#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/persons/cSimulator.h"
#include "ui/targets/livemode/CareerScreensTestBits.h"

namespace {

using Simulation::Careers::CareerDataManager;
using UI::CareerActionTarget;

class CareerActionTargetTest : public CareerScreensTest {
 protected:
  // The screen for the Tuk's job, made by the arbiter with the career manager's answers, its movie
  // ready.
  CareerActionTarget& Open(short career = 1) {
    if (Career().GetCareerID(false) != career) {
      Career().LeaveCareer(0, false);
      EXPECT_TRUE(Career().JoinCareer(career, 0, false));
    }
    EXPECT_TRUE(m_arbiter->StartCareerAction(&Career(), career, 0, false));
    CareerActionTarget* screen = m_arbiter->GetCareerAction();
    EXPECT_NE(screen, nullptr);
    Set("pvn7_career_action_ready");
    return *screen;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) m_world.simulator.SimulateOneTick();
  }
};

// The whole work of one action: the player accepts action 1, the timer runs until the career
// manager's action is whole, the completion plays its results one step at a time, each step waiting
// for the movie's answer, in the order points, skill, promotion meter, boss and coworker meters,
// unlock.
TEST_F(CareerActionTargetTest, AnActionRunsAndPlaysItsResultsStepByStep) {
  m_record->SetNeighborPersonData(CareerActionTarget::kPromotionField[0], 495);
  CareerActionTarget& screen = Open();
  std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(CallsOf(calls, "Engine_SetLevel_Flash"), std::vector<std::string>{"Engine_SetLevel_Flash|1"});
  EXPECT_EQ(CallsOf(calls, "Engine_updateCareerActionList_Flash").size(), 1u);
  EXPECT_EQ(Ask("CA1_careerAction_totalNumber"), "4");
  EXPECT_EQ(Ask("CA1_careerActionEnable_1"), "1");
  EXPECT_EQ(Ask("CA1_careerActionEnable_2"), "0") << "not on the first page";
  EXPECT_EQ(Ask("CA1_careerType"), "0");

  Set("CA1_Highlight", "careerAction_1");
  Set("CA1_Choice", "careerAction_1");
  ASSERT_TRUE(Career().IsActionInProgress());
  EXPECT_EQ(Career().GetCurrentAction(), 1);
  EXPECT_EQ(Ask("CA1_careerActionActive_1"), "1");
  EXPECT_EQ(Ask("CA1_careerActionActive_0"), "0");
  EXPECT_EQ(m_record->GetNeighborPersonData(CareerActionTarget::kFastForwardField), 1);
  EXPECT_EQ(CallsOf(TakeCalls(), "Engine_startActionTimer_Flash").size(), 1u);
  Set("CA1_Choice", "careerAction_0");
  EXPECT_EQ(Career().GetCurrentAction(), 1) << "one action at a time";

  Ticks(cSimulator::TICKS_PER_HOUR / 2);
  screen.Update();
  EXPECT_EQ(CallsOf(TakeCalls(), "Engine_SetActionTimer_Flash"),
            std::vector<std::string>{"Engine_SetActionTimer_Flash|1|0.50"});
  Ticks(cSimulator::TICKS_PER_HOUR / 2);
  screen.Update();
  EXPECT_EQ(CallsOf(TakeCalls(), "Engine_SetActionTimer_Flash"),
            std::vector<std::string>{"Engine_SetActionTimer_Flash|1|1.00"});
  EXPECT_FLOAT_EQ(screen.GetStatus().progress, 1.0f);
  Career().AtWorkUpdate();  // the career completes the action: +5 promotion, +10 boss
  ASSERT_FALSE(Career().IsActionInProgress());
  screen.NotifyActionUnlocked();
  screen.NotifyActionCompleted();
  EXPECT_EQ(Ask("CA1_points"), "5");
  EXPECT_TRUE(screen.GetStatus().unlocked) << "the unlock told before the completion is kept";
  TakeCalls();

  // Each step: what the frame plays, then the movie's answer (none: the step goes on at once).
  struct Step {
    const char* plays;
    const char* answer;
  } steps[] = {{"Engine_setPositivePoints_Flash", "CA1_pointsComplete"},
               {nullptr, nullptr},  // action 1 trains no skill
               {"Engine_setPositiveMeter_Flash|0.50", "CA1_meterComplete"},
               {"Engine_setBossPositiveMeter_Flash|0.10|1", "CA1_positiveMeterEnd0"},
               {"Engine_playUnlockAnimation_Flash", nullptr}};
  for (unsigned i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(screen.GetCompleted().step, i);
    screen.Update();
    const std::vector<std::string> played = TakeCalls();
    if (steps[i].plays != nullptr) {
      const std::string name = std::string(steps[i].plays).substr(0, std::string(steps[i].plays).find('|'));
      EXPECT_EQ(CallsOf(played, name), std::vector<std::string>{steps[i].plays});
    }
    if (steps[i].answer == nullptr) continue;
    screen.Update();
    EXPECT_EQ(screen.GetCompleted().step, i + 1) << "waits for " << steps[i].answer;
    Set(steps[i].answer);
  }
  EXPECT_FALSE(screen.IsCompletedActionAnimPlaying());
  screen.Update();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_FALSE(screen.ToExit());
}

// A meter end that the movie reports before the meters step counts towards the two it needs.
TEST_F(CareerActionTargetTest, AnEarlyMeterEndCounts) {
  CareerActionTarget& screen = Open();
  Set("CA1_Highlight", "careerAction_1");
  Set("CA1_Choice", "careerAction_1");
  screen.NotifyActionCompleted();
  screen.Update();  // step 0
  Set("CA1_pointsComplete");
  screen.Update();  // step 1, no skill
  screen.Update();  // step 2
  Set("CA1_negativeMeterEnd1");
  EXPECT_EQ(screen.GetCompleted().meterEnds, 1);
  Set("CA1_meterComplete");
  screen.Update();  // step 3: the second meter end
  EXPECT_EQ(screen.GetCompleted().meterEnds, 2);
  screen.Update();  // step 4 without a further answer
  EXPECT_FALSE(screen.IsCompletedActionAnimPlaying());
  EXPECT_EQ(CallsOf(TakeCalls(), "Engine_stopActionTimer_Flash").size(), 1u);
}

// The points shown: the action's, but 0 while the promotion meter stays at its limit before and
// after, and never negative for the owner of lifetime reward 14.
TEST_F(CareerActionTargetTest, PointsAtTheMeterLimitAndForTheSlacker) {
  struct Case {
    const char* what;
    int before, after;
    bool slacker;
    int performance;
    const char* points;
  } cases[] = {
      {"plain", 100, 105, false, 5, "5"},
      {"at the top both times", 1000, 1000, false, 5, "0"},
      {"reaching the top", 999, 1000, false, 5, "5"},
      {"at the bottom both times", -300, -300, false, -5, "0"},
      {"negative", 0, -5, false, -5, "5"},
      {"negative for the slacker", 0, 0, true, -5, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_record->SetNeighborPersonData(CareerActionTarget::kPromotionField[0], short(c.before));
    if (c.slacker)
      m_record->GetLifetimeRewardManager()->AddLifetimeReward(
          Simulation::LifetimeReward(CareerActionTarget::kRewardSlacker));
    CareerActionTarget& screen = Open();
    Set("CA1_Choice", "careerAction_1");
    ASSERT_TRUE(screen.IsActionRunning());
    // The action's own change as the career made it.
    const_cast<Simulation::Careers::CareerAction*>(
        CareerDataManager::GetAction(Career().GetCurrentJob(false), 1))
        ->performanceDelta = int16_t(c.performance);
    m_record->SetNeighborPersonData(CareerActionTarget::kPromotionField[0], short(c.after));
    screen.NotifyActionCompleted();
    EXPECT_EQ(Ask("CA1_points"), c.points);
    EXPECT_EQ(screen.GetStatus().points < 0, std::string(c.points) != "0" && c.performance < 0);
    Career().CareerActionCancel();
    m_arbiter->DestoryTarget(InGameTarget::kCareerAction);
    const_cast<Simulation::Careers::CareerAction*>(
        CareerDataManager::GetAction(Career().GetCurrentJob(false), 1))
        ->performanceDelta = 5;
  }
}

// Boss thresholds fill two slots in the order of the actions; an action whose boss slot is taken
// offers its coworker threshold instead. The lock shows only while the meter is below it.
TEST_F(CareerActionTargetTest, TwoBossSlotsThenTheCoworkerThreshold) {
  Career().LeaveCareer(0, false);
  ASSERT_TRUE(Career().JoinCareer(kThresholdCareer, 0, false));
  m_record->SetNeighborPersonData(CareerActionTarget::kBossField[0], 25);
  CareerActionTarget& screen = Open(kThresholdCareer);
  EXPECT_EQ(screen.GetBossThreshold(0), 20);
  EXPECT_EQ(screen.GetBossThreshold(1), 30);
  EXPECT_EQ(screen.GetCoworkerThreshold(0), 15);
  EXPECT_EQ(screen.GetCoworkerThreshold(1), 25);
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(CallsOf(calls, "Engine_setBossLockPosition_Flash"),
            (std::vector<std::string>{"Engine_setBossLockPosition_Flash|0|0",
                                      "Engine_setBossLockPosition_Flash|1|0.30"}));
  EXPECT_EQ(CallsOf(calls, "Engine_setCoworkerLockPosition_Flash"),
            (std::vector<std::string>{"Engine_setCoworkerLockPosition_Flash|0|0.15",
                                      "Engine_setCoworkerLockPosition_Flash|1|0.25"}));
  EXPECT_FALSE(CareerActionTarget::HasUnlockThreshold(-100));
  EXPECT_TRUE(CareerActionTarget::HasUnlockThreshold(-99));
  EXPECT_FALSE(CareerActionTarget::HasUnlockThreshold(0));
}

// Durations as hours, the separator text and two-digit minutes.
TEST_F(CareerActionTargetTest, ActionDurations) {
  Open(kThresholdCareer);
  EXPECT_EQ(Ask("CA1_careerActionTime_0"), "2time_seperator00");
  EXPECT_EQ(Ask("CA1_careerActionTime_1"), "1time_seperator30");
  Set("CA1_ScrollNext");
  EXPECT_EQ(Ask("CA1_careerAction_currentPage"), "1");
  EXPECT_EQ(Ask("CA1_careerActionTime_0"), "0time_seperator15");
  EXPECT_EQ(Ask("CA1_careerActionTime_1"), "1time_seperator00");
}

// Cancelling a running action stops it and resets the timer but keeps the screen; cancelling
// without one ends the work day and closes the screen.
TEST_F(CareerActionTargetTest, CancelWithAndWithoutARunningAction) {
  CareerActionTarget& screen = Open();
  Set("CA1_Choice", "careerAction_0");
  ASSERT_TRUE(Career().IsActionInProgress());
  TakeCalls();
  Set("CA1_Choice", "-1");
  EXPECT_FALSE(Career().IsActionInProgress());
  EXPECT_FALSE(screen.IsActionRunning());
  EXPECT_FALSE(screen.ToExit());
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(CallsOf(calls, "Engine_SetActionTimer_Flash"),
            std::vector<std::string>{"Engine_SetActionTimer_Flash|0|0.00"});
  EXPECT_EQ(CallsOf(calls, "Engine_stopActionTimer_Flash").size(), 1u);
  Set("CA1_Choice", "-1");
  EXPECT_TRUE(screen.ToExit());
  EXPECT_TRUE(Career().IsWorkDayOver());
  Set("CA1_Choice", "careerAction_0");
  EXPECT_FALSE(Career().IsActionInProgress()) << "nothing once the screen is leaving";
}

// The meters and detail rows as the movie shows them, at their boundaries.
TEST_F(CareerActionTargetTest, TheMovieScales) {
  EXPECT_FLOAT_EQ(CareerActionTarget::RescalePromotionMeterToUIValue(500), 0.5f);
  EXPECT_FLOAT_EQ(CareerActionTarget::RescalePromotionMeterToUIValue(-150), -0.5f);
  EXPECT_FLOAT_EQ(CareerActionTarget::RescaleFeedbackMeterToUIValue(-50), 0.5f);
  EXPECT_FLOAT_EQ(CareerActionTarget::RescaleFeedbackMeterToUIValue(150), 1.0f);
  EXPECT_TRUE(CareerActionTarget::IsPromotionMeterReachLimit(1000));
  EXPECT_FALSE(CareerActionTarget::IsPromotionMeterReachLimit(999));
  EXPECT_TRUE(CareerActionTarget::IsPromotionMeterReachLimit(-300));
  EXPECT_FALSE(CareerActionTarget::IsPromotionMeterReachLimit(-299));

  // The bonus marker shows only for a limit that rescales to less than 1 in size.
  struct {
    short limit;
    std::vector<std::string> calls;
  } bonuses[] = {{999,
                  {"Engine_setBonusLimit_Flash|1.00", "Engine_setBonusLimitVisibility_Flash|1"}},
                 {1000, {"Engine_setBonusLimitVisibility_Flash|0"}},
                 {-300, {"Engine_setBonusLimitVisibility_Flash|0"}}};
  for (const auto& b : bonuses) {
    SCOPED_TRACE(b.limit);
    m_record->SetNeighborPersonData(CareerActionTarget::kBonusField[0], b.limit);
    Open();
    const std::vector<std::string> mine = TakeCalls("Engine_setBonusLimit");
    EXPECT_EQ(mine, b.calls);
    m_arbiter->DestoryTarget(InGameTarget::kCareerAction);
  }
}

// The detail rows of the highlighted action: boss and coworker feedback, skill points and the
// largest need change, each -2 to 2 at the row's thresholds.
TEST_F(CareerActionTargetTest, DetailRowsAtTheirThresholds) {
  CareerActionTarget& screen = Open();
  Simulation::Careers::CareerAction* action = const_cast<Simulation::Careers::CareerAction*>(
      CareerDataManager::GetAction(Career().GetCurrentJob(false), 0));
  ObjSelector coworkerSelector;
  ASSERT_TRUE(AddTuk(&coworkerSelector, 0x1234)->GetCareerManager()->JoinCareer(1, 0, false));
  Career().AddCoworker(0x1234, false);
  ASSERT_EQ(Career().GetCoworkerGUIDs(false).size(), 1u);
  struct Case {
    int8_t boss, coworker;
    int8_t needs[4];
    const char* rows[4];
  } cases[] = {
      {15, 14, {0, 0, 0, 59}, {"2", "1", "1", "1"}},
      {-10, -9, {0, -40, 0, 0}, {"-2", "-1", "1", "-2"}},
      {0, 0, {10, -10, 0, 0}, {"0", "0", "1", "1"}},  // the first of equal sizes stays
      {0, 0, {0, 0, 60, -60}, {"0", "0", "1", "2"}},
  };
  for (const Case& c : cases) {
    action->bossDelta = c.boss;
    action->coworkerDelta = c.coworker;
    for (int i = 0; i < 4; ++i) action->motiveDeltas[i] = c.needs[i];
    Set("CA1_Info", "1");
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(Ask("CA1_detailProgression_" + std::to_string(row)), c.rows[row]);
    }
  }
  EXPECT_EQ(screen.GetStatus().skillPoints, 3) << "action 0 trains Logic by 3";
}

}  // namespace
