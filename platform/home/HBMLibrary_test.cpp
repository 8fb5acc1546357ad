// The HOME-button menu stand-in: the layout's buttons, the pointer's box and the button chosen.
#include "platform/home/hbm.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/home/HBMHost.h"
#include "platform/wpad/kpad.h"
#include "tools/homebutton/HomeButtonFiles.h"

namespace {

class HBMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HBMHostReset();
    // Kept in a member because the state holds a pointer to these bytes for the length of the
    // test.
    m_layout = WriteHomeButtonLayout(DefaultHomeButtonLayout());
    HBMDataInfo info{};
    info.layoutBuf = m_layout.data();
    HBMCreate(&info);
    HBMInit();
  }
  void TearDown() override { HBMHostReset(); }
  int Calc(float x, float y, uint32_t trig, bool pointer = true) {
    KPADStatus sample{};
    sample.pos = {x, y};
    sample.trig = trig;
    // HBMCalc takes any value above zero as a sensed pointer.
    sample.dpd_valid_fg = pointer ? 2 : 0;
    HBMControllerData data{};
    data.wiiCon[0].kpad = &sample;
    return HBMCalc(&data);
  }
  std::vector<uint8_t> m_layout;
};

// The positions scale by 304 and 228: -0.444 lands at x = -135, 0.444 at 135, and 0.75 at y = 171.
// HOME and B give 0 even with the pointer on another button.
TEST_F(HBMTest, AChoosesTheButtonUnderThePointerAndHomeOrBGoBack) {
  EXPECT_EQ(HBMHostGetState().buttonCount, 3);
  struct Case {
    float x, y;
    uint32_t trig;
    bool pointer;
    int result;
  } cases[] = {
      {-0.444f, 0.0f, WPAD_BUTTON_A, true, 1},
      {0.444f, 0.0f, WPAD_BUTTON_A, true, 2},
      {0.0f, 0.75f, WPAD_BUTTON_A, true, 0},
      {0.0f, 0.0f, WPAD_BUTTON_A, true, HBM_SELECT_NULL},     // between the boxes
      {-0.444f, 0.0f, WPAD_BUTTON_A, false, HBM_SELECT_NULL},  // pointer not sensed
      {-0.444f, 0.0f, 0, true, HBM_SELECT_NULL},
      {-0.444f, 0.0f, WPAD_BUTTON_HOME, true, 0},
      {0.444f, 0.0f, WPAD_BUTTON_B, true, 0},
  };
  for (const Case& c : cases) {
    // A case that chooses closes the menu, and without reopening the next one would just get the
    // old choice back.
    HBMInit();
    EXPECT_EQ(Calc(c.x, c.y, c.trig, c.pointer), c.result) << c.x << "," << c.y;
    EXPECT_EQ(HBMGetSelectBtnNum(), c.result);
    EXPECT_EQ(HBMHostGetState().open, c.result == HBM_SELECT_NULL);
  }
  HBMInit();
  // Zeroed data has a null kpad, which counts as no input, so the menu stays open.
  HBMControllerData none{};
  EXPECT_EQ(HBMCalc(&none), HBM_SELECT_NULL);
}

TEST_F(HBMTest, ABadLayoutGivesAMenuWithoutButtons) {
  std::vector<uint8_t> layout = m_layout;
  layout[0] = 'X';
  HBMDataInfo info{};
  info.layoutBuf = layout.data();
  // Creating again replaces the three buttons from SetUp with none, since the magic no longer
  // matches.
  HBMCreate(&info);
  EXPECT_EQ(HBMHostGetState().buttonCount, 0);
  HBMInit();
  EXPECT_EQ(Calc(-0.444f, 0.0f, WPAD_BUTTON_A), HBM_SELECT_NULL);
  // Needs no HBMInit before it: the A press above chose nothing and left the menu open.
  EXPECT_EQ(Calc(-0.444f, 0.0f, WPAD_BUTTON_HOME), 0);
}

}  // namespace
