// Test fixture of the career screens: the person menu's fixture (a recording root movie, the
// selected adult Tuk and the arbiter) with the root movie standing for the career screen's clip
// and recording its functions, the careers image of the career tests (careers 1, 2 and school,
// plus career 7 whose actions carry unlock thresholds), and the Tuk at work in career 1 at 10:00.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

class CareerScreensTest : public PersonMenuTest {
 protected:
  static constexpr short kThresholdCareer = 7;

  const char* Clip() const override { return "CA1"; }
  std::vector<std::string> Functions() const override {
    return {"Engine_startActionTimer_Flash",
            "Engine_stopActionTimer_Flash",
            "Engine_SetActionTimer_Flash",
            "Engine_updateCareerActionList_Flash",
            "Engine_updateCareerActionListProperties_Flash",
            "Engine_showActionInformation_Flash",
            "Engine_showActionDetails_Flash",
            "Engine_showActionFeedback_Flash",
            "Engine_SetLevel_Flash",
            "Engine_setPositiveMeter_Flash",
            "Engine_setNegativeMeter_Flash",
            "Engine_setBonusLimit_Flash",
            "Engine_setBonusLimitVisibility_Flash",
            "Engine_setPositivePoints_Flash",
            "Engine_setNegativePoints_Flash",
            "Engine_setPositiveSkillPoints_Flash",
            "Engine_setNegativeSkillPoints_Flash",
            "Engine_playUnlockAnimation_Flash",
            "Engine_setBossPositiveMeter_Flash",
            "Engine_setBossNegativeMeter_Flash",
            "Engine_setBossPositiveFeedback_Flash",
            "Engine_setBossNegativeFeedback_Flash",
            "Engine_setBossLockPosition_Flash",
            "Engine_setCoworkerPositiveMeter_Flash",
            "Engine_setCoworkerNegativeMeter_Flash",
            "Engine_setCoworkerPositiveFeedback_Flash",
            "Engine_setCoworkerNegativeFeedback_Flash",
            "Engine_setCoworkerLockPosition_Flash",
            "Engine_updateCareerInformation_Flash"};
  }

  // Career 7: action 0 opens at boss meter 20, 1 at boss 30, 2 at boss 40 or coworker 15, 3 at
  // coworker 25; action 1 takes 1.5 hours and action 2 a quarter.
  static CareerImage::CareerSpec ThresholdCareer() {
    CareerImage::CareerSpec career = CareerTest::Career(kThresholdCareer, 2);
    for (CareerImage::JobSpec& job : career.jobs) {
      job.actions[0].minBossMeter = 20;
      job.actions[1].minBossMeter = 30;
      job.actions[1].hours = 1.5f;
      job.actions[2].minBossMeter = 40;
      job.actions[2].minCoworkerMeter = 15;
      job.actions[2].hours = 0.25f;
      job.actions[3].minCoworkerMeter = 25;
    }
    return career;
  }

  void MakeTables() override {
    std::vector<CareerImage::CareerSpec> careers = CareerTest::Careers();
    careers.push_back(ThresholdCareer());
    m_careers.emplace(careers);
  }
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_world.simulator.SetGameTime(2010, 1, 2, 10, 0, 0);  // day 0 of the week, 10:00
    m_world.simulator.ReleasePause();
    ASSERT_TRUE(Career().JoinCareer(1, 0, false));
    m_record->SetNeighborPersonData(52, 1);  // at work
  }
  void TearDown() override {
    PersonMenuTest::TearDown();
    m_careers.reset();
  }
  Simulation::Careers::CareerManager& Career() { return *m_record->GetCareerManager(); }
  // The calls of the recorded movie functions of one name.
  std::vector<std::string> CallsOf(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
      if (call == name || call.compare(0, name.size() + 1, name + "|") == 0) out.push_back(call);
    return out;
  }

  std::optional<CareerTest::CareerImageHolder> m_careers;
};
