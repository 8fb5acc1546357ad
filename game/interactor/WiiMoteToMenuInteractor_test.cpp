// Menu pointers: a list menu's item chosen by the pointer's height, in a box or in the range of
// heights seen so far, and leaving the box.
#include "game/interactor/WiiMoteToMenuInteractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameUi.h"

#include "engine/ngc/EController.h"
#include "game/interactor/CursorMovementTracker.h"

namespace InteractorModule {
namespace {

class MenuPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedTop = WiiMoteToMenuInteractor::m_TopCursorLimit;
    m_savedBottom = WiiMoteToMenuInteractor::m_BottomCursorLimit;
    m_savedCount = EController::_nCtrlPads;
    WiiMoteToMenuInteractor::m_TopCursorLimit = 0.0f;
    WiiMoteToMenuInteractor::m_BottomCursorLimit = 0.0f;
  }
  void TearDown() override {
    WiiMoteToMenuInteractor::m_TopCursorLimit = m_savedTop;
    WiiMoteToMenuInteractor::m_BottomCursorLimit = m_savedBottom;
    EController::_nCtrlPads = m_savedCount;
  }
  // Points the remote at (x, y) and asks the menu; gives the chosen item, or -1 for none.
  int Point(float x, float y, unsigned count, bool reversed = false, bool leaveSelects = false) {
    m_controller.ResetControllerData(true);
    m_controller.UpdateCursorData(x, y);
    m_controller.Update();
    unsigned item = 99;
    if (!m_menu.CheckForWiiMoteDpadEmulation(&m_controller, count, &item, reversed, leaveSelects)) {
      return -1;
    }
    return int(item);
  }

  float m_savedTop = 0;
  float m_savedBottom = 0;
  uint32_t m_savedCount = 0;
  EController m_controller;
  WiiMoteToMenuInteractor m_menu;
};

TEST_F(MenuPointerTest, BoxSplitsItsHeightIntoTheItems) {
  CursorMovementTracker tracker(0, 640, 0, 448);
  m_menu.SetBoundingBox_Int(&tracker, 160, 112, 480, 336);
  const EVec4& box = m_menu.GetBoundingBox();
  EXPECT_EQ(box.x, -0.5f);
  EXPECT_EQ(box.y, -0.5f);
  EXPECT_EQ(box.z, 0.5f);
  EXPECT_EQ(box.w, 0.5f);
  ASSERT_TRUE(m_menu.UsingValidBoundingBox());
  EXPECT_EQ(Point(0.1f, -0.3f, 4), -1);  // item 0 is already selected
  EXPECT_EQ(Point(0.1f, 0.1f, 4), 2);
  EXPECT_EQ(Point(0.1f, 0.1f, 4), -1);       // unchanged
  EXPECT_EQ(Point(0.1f, 0.5f, 4), 3);        // the bottom edge clamps to the last item
  EXPECT_EQ(Point(0.1f, 0.4f, 4, true), 0);  // reversed: counted from the bottom
  EXPECT_EQ(Point(0.1f, -0.2f, 4, true), 2);
  // Outside the box: nothing, or "no item" (the count) once when leaving selects.
  EXPECT_EQ(Point(0.9f, 0.0f, 4), -1);
  EXPECT_EQ(Point(0.9f, 0.0f, 4, false, true), 4);
  EXPECT_EQ(Point(0.9f, 0.0f, 4, false, true), -1);
  // No count, a pointer at (0, 0): nothing.
  EXPECT_EQ(Point(0.1f, 0.1f, 0), -1);
  EXPECT_EQ(Point(0.0f, 0.0f, 4), -1);
}

TEST_F(MenuPointerTest, WithoutABoxTheSeenHeightsMakeTheRangeNumberedFromTheBottom) {
  EXPECT_FALSE(m_menu.UsingValidBoundingBox());
  // The range has no height yet: no item can be chosen (rather than dividing by zero).
  EXPECT_EQ(Point(0.1f, 0.1f, 3), -1);
  EXPECT_EQ(Point(0.1f, -0.6f, 3), 2);  // the top of the range is the last item
  EXPECT_FLOAT_EQ(WiiMoteToMenuInteractor::m_TopCursorLimit, -0.4f);
  EXPECT_EQ(Point(0.1f, 0.6f, 3), 0);
  EXPECT_FLOAT_EQ(WiiMoteToMenuInteractor::m_BottomCursorLimit, 0.4f);
  EXPECT_EQ(Point(0.1f, 0.0f, 3), 1);
  EXPECT_EQ(m_menu.GetSelectedItem(), 1u);
}

TEST_F(MenuPointerTest, KeyEmulationAnswersWhetherTheItemChanged) {
  m_menu.SetBoundingBox(-0.5f, -0.5f, 0.5f, 0.5f);
  m_controller.ResetControllerData(true);
  m_controller.UpdateCursorData(0.1f, 0.3f);
  m_controller.Update();
  // The UI viewer's navigation steps, recorded.
  static std::vector<std::string> s_steps;
  s_steps.clear();
  GameUi ui;
  ui.addUpToQue = [](int c) { s_steps.push_back("up " + std::to_string(c)); };
  ui.addDownToQue = [](int c) { s_steps.push_back("down " + std::to_string(c)); };
  SetGameUi(ui);
  EXPECT_TRUE(m_menu.DoWiiMoteDpadEmulation(&m_controller, 4, 0, 2));
  EXPECT_EQ(m_menu.GetSelectedItem(), 3u);
  EXPECT_EQ(s_steps, std::vector<std::string>{"down 2"}) << "an item above the current one";
  EXPECT_FALSE(m_menu.DoWiiMoteDpadEmulation(&m_controller, 4, 3, 0));
  SetGameUi(GameUi{});
}

}  // namespace
}  // namespace InteractorModule
