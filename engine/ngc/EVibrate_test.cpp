// The game's rumble front end over the controller manager's controllers.
#include "engine/ngc/EVibrate.h"

#include <gtest/gtest.h>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"

namespace {

// A stable controller with a motor.
class MotorController : public EController {
 public:
  // No test here feeds samples, so the status is set by hand for the rumble requests to be
  // accepted.
  MotorController() { m_status = 0x7; }
  bool HasVibration() override { return true; }
};

// Each test runs against its own manager and controllers, installed in the global pointer and the
// static pad table. TearDown puts the earlier entries back, because the installed ones point into
// the fixture and would dangle once it is destroyed.
class EVibrateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    for (int i = 0; i < 4; ++i) {
      m_saved[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    EControllerManager::_ctrlPads[3] = &m_plain;  // a controller without a motor
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_saved[i];
    _pCtrlMan = m_savedManager;
  }

  EControllerManager m_manager;
  MotorController m_controllers[4];
  EController m_plain;
  EController* m_saved[4] = {};
  EControllerManager* m_savedManager = nullptr;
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

  // Port 1 gives false in two ways: first a controller that reports no vibration, then an empty
  // table entry, where TurnOn must not call through the null pointer.
  EControllerManager::_ctrlPads[1] = &m_plain;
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
  // Neither port was turned on, yet both requests arrive. Port 2 even has no motor flag, since the
  // request is forwarded by the manager's lookup alone.
  ASSERT_TRUE(v.VibrateMotorOne(1, 0.4f, 2.0f));
  EXPECT_FLOAT_EQ(m_controllers[1].GetVibrateState().motorOneIntensity, 0.4f);
  EXPECT_FLOAT_EQ(m_controllers[1].GetVibrateState().motorOneTime, 2.0f);
  ASSERT_TRUE(v.VibrateAll(2, 0.1f, 0.2f, 3.0f, 4.0f));
  EXPECT_FLOAT_EQ(m_controllers[2].GetVibrateState().motorTwoTime, 4.0f);
  EXPECT_FALSE(v.VibrateMotorOne(7, 1.0f, 1.0f));  // no controller there
}

TEST_F(EVibrateTest, StopAllVibrationStopsPortsWithMotorsOnly) {
  EVibrate v;
  v.Enable();
  v.TurnOn(0);
  v.TurnOn(1);
  // The motors are started on the controllers directly, so all four run before the stop, including
  // the two that the front end keeps no flag for.
  for (MotorController& c : m_controllers) ASSERT_TRUE(c.VibrateAll(0.5f, 0.5f));
  v.StopAllVibration();
  EXPECT_FALSE(m_controllers[0].IsMotorOneActive());
  EXPECT_FALSE(m_controllers[1].IsMotorTwoActive());
  EXPECT_TRUE(m_controllers[2].IsMotorOneActive());  // controllers 2 and 3 are never touched
  EXPECT_TRUE(m_controllers[2].IsMotorTwoActive());

  // Controller 0 runs again but its port flag is now cleared, so the stop skips it: the flag
  // decides, not whether the motor is running.
  ASSERT_TRUE(m_controllers[0].VibrateAll(0.5f, 0.5f));
  v.TurnOff(0);
  v.StopAllVibration();
  EXPECT_TRUE(m_controllers[0].IsMotorOneActive());
}

}  // namespace
