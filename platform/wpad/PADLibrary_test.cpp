// Controller ports: empty unless the script plugs a controller in, what a scripted one reports, the
// circle clamp, and rumble.
#include <gtest/gtest.h>

#include <string>

#include "platform/wpad/WPADHost.h"
#include "platform/wpad/pad.h"

namespace {

// The controllers live in one object for the whole process, so each test resets them both before
// and after itself; otherwise a script or a plugged-in pad would carry over into the next test.
class PADLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WPADHostReset();
    ASSERT_TRUE(PADInit());
  }
  void TearDown() override { WPADHostReset(); }
};

TEST_F(PADLibraryTest, PortsAreEmptyUnlessScripted) {
  PADStatus s[4];
  EXPECT_EQ(PADRead(s), 0u);
  for (const PADStatus& p : s) {
    EXPECT_EQ(p.err, PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(p.button, 0);
  }
  // Both calls report success even on empty ports, and the second read shows that they plug
  // nothing in.
  EXPECT_TRUE(PADReset(PAD_CHAN0_BIT | PAD_CHAN3_BIT));
  EXPECT_TRUE(PADRecalibrate(PAD_CHAN1_BIT));
  EXPECT_EQ(PADRead(s), 0u);
}

// Steps through the script frame by frame. The frame 0 event must already be in effect before the
// first advance, while the frame 1 events must not be: port 2 is connected with no buttons down.
TEST_F(PADLibraryTest, AScriptedControllerReportsButtonsSticksAndTriggersAtItsFrames) {
  std::string error;
  ASSERT_TRUE(
      WPADHostLoadScript("0 pad2 connect\n"
                         "1 pad2 down A START L\n"
                         "1 pad2 stick -12 100\n"
                         "1 pad2 cstick 30 -40\n"
                         "1 pad2 triggers 200 11\n"
                         "2 pad2 up START\n"
                         "3 pad2 disconnect\n",
                         &error))
      << error;
  PADStatus s[4];
  EXPECT_EQ(PADRead(s), uint32_t(PAD_CHAN2_BIT));
  EXPECT_EQ(s[2].err, PAD_ERR_NONE);
  EXPECT_EQ(s[2].button, 0);
  EXPECT_EQ(s[0].err, PAD_ERR_NO_CONTROLLER);

  WPADHostAdvance(1);
  PADRead(s);
  EXPECT_EQ(s[2].button, PAD_BUTTON_A | PAD_BUTTON_START | PAD_TRIGGER_L);
  EXPECT_EQ(s[2].stickX, -12);
  EXPECT_EQ(s[2].stickY, 100);
  EXPECT_EQ(s[2].substickX, 30);
  EXPECT_EQ(s[2].substickY, -40);
  EXPECT_EQ(s[2].triggerL, 200);
  EXPECT_EQ(s[2].triggerR, 11);

  // Releasing START clears only its own bit; A and the L trigger button stay held from frame 1.
  WPADHostAdvance(2);
  PADRead(s);
  EXPECT_EQ(s[2].button, PAD_BUTTON_A | PAD_TRIGGER_L);

  // Unplugging wipes the whole record, so the stick's earlier 100 must not survive, and the
  // returned mask drops the port's bit.
  WPADHostAdvance(3);
  EXPECT_EQ(PADRead(s), 0u);
  EXPECT_EQ(s[2].err, PAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(s[2].stickY, 0);
}

TEST_F(PADLibraryTest, ClampCircleKeepsTheDirectionWithinEachSticksRadius) {
  struct Case {
    int8_t x, y;  // main stick in, then out
    int8_t outX, outY;
    int8_t cx, cy;  // C stick in, then out
    int8_t outCx, outCy;
  };
  // The last row tells truncation from rounding: (-30, -33) has length 44.6, which scales to -29.6
  // and -32.6. Truncated, that is (-29, -32), inside the circle; rounded, it would be (-30, -33)
  // again, still outside.
  const Case cases[] = {
      {30, 40, 30, 40, 44, 0, 44, 0},            // inside both circles: unchanged
      {100, 0, 56, 0, 0, -100, 0, -44},          // straight out: the radius
      {-128, -128, -39, -39, 127, 127, 31, 31},  // diagonal: 56/sqrt(2), 44/sqrt(2) truncated
      {-128, 64, -50, 25, -30, -32, -30, -32},   // 56 x (-128, 64) / 143.1; C stick at 43.9
      {0, 0, 0, 0, -30, -33, -29, -32},          // C stick at 44.6: just outside
  };
  for (const Case& c : cases) {
    PADStatus s[4] = {};
    s[1].stickX = c.x;
    s[1].stickY = c.y;
    s[1].substickX = c.cx;
    s[1].substickY = c.cy;
    // The copy differs from record 1 only in its error, so if it comes through unchanged, the
    // error alone made the clamp skip it.
    s[3] = s[1];
    s[3].err = PAD_ERR_NO_CONTROLLER;  // records with an error are left alone
    PADClampCircle(s);
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(s[1].stickX, c.outX);
    EXPECT_EQ(s[1].stickY, c.outY);
    EXPECT_EQ(s[1].substickX, c.outCx);
    EXPECT_EQ(s[1].substickY, c.outCy);
    EXPECT_EQ(s[3].stickX, c.x);
    EXPECT_EQ(s[3].substickY, c.cy);
  }
}

// Port 1 is plugged in and port 0 is empty. Both get the same rumble command, but only port 1's
// motor runs, and the stop command then turns it off. All three commands must be in the log in
// call order, including the one for the empty port.
TEST_F(PADLibraryTest, MotorCommandsAreLoggedAndRunOnlyOnAPluggedController) {
  std::string error;
  ASSERT_TRUE(WPADHostLoadScript("0 pad1 connect\n", &error)) << error;
  PADControlMotor(1, PAD_MOTOR_RUMBLE);
  PADControlMotor(0, PAD_MOTOR_RUMBLE);
  EXPECT_TRUE(PADHostMotorOn(1));
  EXPECT_FALSE(PADHostMotorOn(0));
  PADControlMotor(1, PAD_MOTOR_STOP_HARD);
  EXPECT_FALSE(PADHostMotorOn(1));
  const auto& log = WPADHostRumbleLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].pad);
  EXPECT_EQ(log[0].channel, 1);
  EXPECT_EQ(log[1].channel, 0);
  EXPECT_EQ(log[2].command, uint32_t(PAD_MOTOR_STOP_HARD));
}

}  // namespace
