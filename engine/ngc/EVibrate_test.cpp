// The game's rumble front end over the controller manager's controllers.
#include "engine/ngc/EVibrate.h"

#include <gtest/gtest.h>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"

namespace {

// A stable controller with a motor.
class MotorController : public EController {
 public:
  MotorController() { m_status = 0x7; }
  bool HasVibration() override { return true; }
};

class EVibrateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedManager_ = _pCtrlMan;
    _pCtrlMan = &manager_;
    for (int i = 0; i < 4; ++i) {
      saved_[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &controllers_[i];
    }
    EControllerManager::_ctrlPads[3] = &plain_;  // a controller without a motor
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = saved_[i];
    _pCtrlMan = savedManager_;
  }

  EControllerManager manager_;
  MotorController controllers_[4];
  EController plain_;
  EController* saved_[4] = {};
  EControllerManager* savedManager_ = nullptr;
};

TEST_F(EVibrateTest, PortsRememberWhetherTheirControllerHasAMotor) {
  EVibrate v;
  EXPECT_FALSE(v.IsOn());
  v.Enable();
  EXPECT_TRUE(v.IsOn());
  EXPECT_TRUE(v.TurnOn(0));
  EXPECT_TRUE(v.IsControllerOn(0));
  EXPECT_TRUE(v.IsControllerReady(0));
  EXPECT_FALSE(v.IsControllerOn(1));
  EXPECT_FALSE(v.TurnOn(2));  // only ports 0 and 1 exist
  EXPECT_TRUE(EVibrate::IsPortInvalid(2));
  EXPECT_FALSE(v.IsControllerOn(200));
  v.TurnOff(0);
  EXPECT_FALSE(v.IsControllerOn(0));

  EControllerManager::_ctrlPads[1] = &plain_;
  EXPECT_FALSE(v.TurnOn(1));
  EControllerManager::_ctrlPads[1] = nullptr;
  EXPECT_FALSE(v.TurnOn(1));

  v.TurnOn(0);
  v.Enable();  // already on: nothing changes
  EXPECT_TRUE(v.IsControllerOn(0));
  v.Disable();
  EXPECT_FALSE(v.IsOn());
  v.Enable();  // switched on again: the ports start without motors
  EXPECT_FALSE(v.IsControllerOn(0));
}

TEST_F(EVibrateTest, RequestsGoToTheControllerOfThePort) {
  EVibrate v;
  v.Enable();
  ASSERT_TRUE(v.VibrateMotorOne(1, 0.4f, 2.0f));
  EXPECT_FLOAT_EQ(controllers_[1].GetVibrateState().motorOneIntensity, 0.4f);
  EXPECT_FLOAT_EQ(controllers_[1].GetVibrateState().motorOneTime, 2.0f);
  ASSERT_TRUE(v.VibrateAll(2, 0.1f, 0.2f, 3.0f, 4.0f));
  EXPECT_FLOAT_EQ(controllers_[2].GetVibrateState().motorTwoTime, 4.0f);
  EXPECT_FALSE(v.VibrateMotorOne(7, 1.0f, 1.0f));  // no controller there
}

TEST_F(EVibrateTest, StopAllVibrationStopsPortsWithMotorsOnly) {
  EVibrate v;
  v.Enable();
  v.TurnOn(0);
  v.TurnOn(1);
  for (MotorController& c : controllers_) ASSERT_TRUE(c.VibrateAll(0.5f, 0.5f));
  v.StopAllVibration();
  EXPECT_FALSE(controllers_[0].IsMotorOneActive());
  EXPECT_FALSE(controllers_[1].IsMotorTwoActive());
  EXPECT_TRUE(controllers_[2].IsMotorOneActive());  // controllers 2 and 3 are never touched
  EXPECT_TRUE(controllers_[2].IsMotorTwoActive());

  ASSERT_TRUE(controllers_[0].VibrateAll(0.5f, 0.5f));
  v.TurnOff(0);
  v.StopAllVibration();
  EXPECT_TRUE(controllers_[0].IsMotorOneActive());
}

}  // namespace
