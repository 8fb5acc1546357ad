#include "ui/targets/personmenu/SMOpportunityTarget.h"

#include <optional>
#include <string>

#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

class SMOpportunityTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_panel.emplace();
  }
  void TearDown() override {
    m_panel.reset();
    PersonMenuTest::TearDown();
  }
  static std::string Timeout(int hours) {
    unsigned short text[UIObjectBase::kWideBufferSize] = {};
    UI::SMOpportunityTarget::AppendTimeoutText(hours, text);
    std::string out;
    for (int i = 0; text[i] != 0; ++i) out += char(text[i]);
    return out;
  }
  std::optional<UI::SMOpportunityTarget> m_panel;
};

// 30 hours left are a day and 6 hours; exactly 24 the day alone; none, no time-out line.
TEST_F(SMOpportunityTargetTest, TheTimeLeftInDaysAndHours) {
  EXPECT_EQ(Timeout(30), "SM1_OpportunityTimeout 1 SM1_Days 6 SM1_Hour\n");
  EXPECT_EQ(Timeout(24), "SM1_OpportunityTimeout 1 SM1_Days\n");
  EXPECT_EQ(Timeout(5), "SM1_OpportunityTimeout 5 SM1_Hour\n");
  EXPECT_EQ(Timeout(0), "");
}

// Without opportunities the panel has the no-item text; a cancel answered "no" or about an item
// that is not there changes nothing.
TEST_F(SMOpportunityTargetTest, NoOpportunitiesAndAnsweringNo) {
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "Tuk_Menu_No_Opportunities");
  EXPECT_EQ(AskText("SM1_grid1_instructions"), "SM1_Cancel_Opportunity");
  EXPECT_EQ(Ask("SM1_grid1Progress_0"), "0.00");
  EXPECT_EQ(Ask("SM1_grid1New_0"), "0");
  TakeCalls();
  m_panel->OpportunityDeleteSelectionCallback(1);
  m_panel->OpportunityDeleteSelectionCallback(0);
  EXPECT_TRUE(TakeCalls("Engine_removeGridItem").empty());
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
}

}  // namespace
