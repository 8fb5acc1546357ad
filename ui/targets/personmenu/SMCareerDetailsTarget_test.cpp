#include "ui/targets/personmenu/SMCareerDetailsTarget.h"

#include <optional>
#include <string>

#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "ui/core/UIDB.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"
#include "ui/targets/personmenu/SMCareerHistoryTarget.h"

namespace {

using Simulation::Careers::CareerDataManager;

class SMCareerDetailsTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_savedCareers = Globs::pCareerDataManager;
    Globs::pCareerDataManager = &m_careers;
    m_panel.emplace();
  }
  void TearDown() override {
    m_panel.reset();
    Globs::pCareerDataManager = m_savedCareers;
    PersonMenuTest::TearDown();
  }
  static std::string Start(int minutes) {
    unsigned short text[UIObjectBase::kWideBufferSize] = {};
    UI::SMCareerDetailsTarget::AppendJobStart(minutes, text);
    std::string out;
    for (int i = 0; text[i] != 0; ++i) out += char(text[i]);
    return out;
  }

  CareerDataManager m_careers{CareerDataManager::kNoLoad};
  CareerDataManager* m_savedCareers = nullptr;
  std::optional<UI::SMCareerFullTimeDetailsTarget> m_panel;
};

// Without a job every text is empty but the skills line, which says there is no career; the skill
// images are blank.
TEST_F(SMCareerDetailsTargetTest, AJoblessTukHasNoDetails) {
  m_panel->OnLoad();
  EXPECT_FALSE(m_panel->HasJob());
  EXPECT_EQ(AskText("SM1_careerSkillLevel"), "Tuk_Menu_No_Careers");
  for (const char* name : {"SM1_careerName", "SM1_careerStart", "SM1_careerLevel",
                           "SM1_careerSkill0", "SM1_careerLevel2", "SM1_workingDays"})
    EXPECT_EQ(AskText(name), "") << name;
  EXPECT_EQ(Ask("SM1_careerType"), "-");
}

// Work in 125 minutes reads 2 hours and "05"; in 45 minutes the minutes; in 3000 minutes 2 days;
// none left, skipping work.
TEST_F(SMCareerDetailsTargetTest, WhenWorkStarts) {
  EXPECT_EQ(Start(125), "SM1_StartsIn 2SM1_Hour05");
  EXPECT_EQ(Start(45), "SM1_StartsIn 45 SM1_Minutes");
  EXPECT_EQ(Start(3000), "SM1_StartsIn 2 SM1_Days");
  EXPECT_EQ(Start(0), "SM1_SkippingWork");
}

// A promotion meter of 500 is half-way up; -600 is clamped to -1, shown as a position of 1 and
// type "-".
TEST_F(SMCareerDetailsTargetTest, ThePromotionMeter) {
  EXPECT_FLOAT_EQ(UI::SMCareerDetailsTarget::RescaleMeterToUIValue(500), 0.5f);
  EXPECT_FLOAT_EQ(UI::SMCareerDetailsTarget::RescaleMeterToUIValue(-150), -0.5f);
  m_record->SetNeighborPersonData(UI::SMCareerDetailsTarget::kPromotionField, -600);
  m_panel->OnLoad();
  EXPECT_EQ(Ask("SM1_careerPosition"), "1.000000");
  EXPECT_EQ(Ask("SM1_careerType"), "-");
  m_panel->OnExit();
  m_record->SetNeighborPersonData(UI::SMCareerDetailsTarget::kPromotionField, 500);
  m_panel->OnLoad();
  EXPECT_EQ(Ask("SM1_careerPosition"), "0.500000");
  EXPECT_EQ(Ask("SM1_careerType"), "+");
}

// A Tuk that never had a job has no history.
TEST_F(SMCareerDetailsTargetTest, NoJobHistory) {
  m_panel.reset();
  UI::SMCareerHistoryTarget history;
  history.OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "Tuk_Menu_No_JobHistory");
  history.OnExit();
}

// A Tuk with career 1's first job: its rank, pay and hours come from the job's texts ("PartTime"
// a space for the full-time job), the hours after their label.
class SMCareerDetailsJobTest : public PersonMenuTest {
 protected:
  void MakeTables() override { m_careers.emplace(); }
  void TearDown() override {
    PersonMenuTest::TearDown();
    m_careers.reset();
  }
  std::optional<CareerTest::CareerImageHolder> m_careers;
};

TEST_F(SMCareerDetailsJobTest, TheJobsRankPayAndHours) {
  ASSERT_TRUE(m_record->GetCareerManager()->JoinCareer(1, 0, false));
  UIDB::UIDBSetString("PartTime", reinterpret_cast<const unsigned short*>(u"x"));
  UI::SMCareerFullTimeDetailsTarget panel;
  panel.OnLoad();
  ASSERT_TRUE(panel.HasJob());
  const std::string hours = AskText("SM1_careerHours");
  EXPECT_EQ(hours.substr(0, 17), "SM1_WorkingHours ") << hours;
  EXPECT_NE(hours.find(" - ", 17), std::string::npos) << hours;
  EXPECT_NE(AskText("SM1_careerSalary").find("/DEF_hour"), std::string::npos);
  AskText("SM1_careerRank");  // the name sets the text it refers to
  const unsigned short* partTime = UIDB::UIDBGetString("PartTime");
  ASSERT_NE(partTime, nullptr);
  EXPECT_EQ(partTime[0], ' ');
  EXPECT_EQ(partTime[1], 0);
  panel.OnExit();
}

}  // namespace
