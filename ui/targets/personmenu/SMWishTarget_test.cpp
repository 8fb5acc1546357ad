#include "ui/targets/personmenu/SMWishTarget.h"

#include <optional>
#include <string>

#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

class SMWishTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_panel.emplace();
  }
  void TearDown() override {
    m_panel.reset();
    PersonMenuTest::TearDown();
  }
  std::optional<UI::SMWishTarget> m_panel;
};

// Without active wishes the panel has the no-wish text and no cells; a slot's score beyond the
// six wish slots is empty; a cancel answered "no" or about an empty slot changes nothing.
TEST_F(SMWishTargetTest, NoActiveWishes) {
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "Tuk_Menu_No_Wishes");
  EXPECT_EQ(AskText("SM1_grid1_instructions"), "SM1_Cancel_Wish");
  EXPECT_EQ(AskText("SM1_grid1WishesScore_0"), "");
  EXPECT_EQ(AskText("SM1_grid1WishesScore_7"), "");
  TakeCalls();
  m_panel->WishDeleteSelectionCallback(1);
  m_panel->WishDeleteSelectionCallback(0);
  EXPECT_TRUE(TakeCalls("Engine_removeGridItem").empty());
  EXPECT_EQ(m_panel->GetWishesCount(), 0u);
}

}  // namespace
