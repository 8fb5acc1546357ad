#include "engine/ngc/ENgcController.h"

#include "engine/ngc/ENgcEngine.h"
#include "platform/wpad/pad.h"

bool ENgcController::bWasInError = false;

namespace {

constexpr uint32_t kStatusSampling = 0x7;
constexpr uint32_t kStatusUnknownError = 0xFFFFFFF8u;
constexpr int kTriggerThreshold = 10;
constexpr float kMainStickUpRight = 0.09375f;
constexpr float kMainStickDownLeft = -0.09448819f;  // -12/127
constexpr float kCStickThreshold = 0.5f;

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

ENgcController::ENgcController(int32_t channel) : m_channel(channel) {}

ENgcController::~ENgcController() = default;

void ENgcController::Update(const PADStatus& s) {
  UpdateVibration();
  switch (s.err) {
    case PAD_ERR_NONE:
      m_status |= kStatusSampling;
      ResetControllerData(true);
      UpdateButtonData(m_buttonOverride ? m_overrideButtons : GetButtons(s));
      UpdateStickData(0, 0, GetStick(s, 0, 0));
      UpdateStickData(0, 1, GetStick(s, 0, 1));
      UpdateStickData(1, 0, GetStick(s, 1, 0));
      UpdateStickData(1, 1, GetStick(s, 1, 1));
      break;
    case PAD_ERR_NOT_READY:
    case PAD_ERR_TRANSFER:
      m_status &= ~kStatusStable;
      break;
    case PAD_ERR_NO_CONTROLLER:
      m_status &= ~kStatusSampling;
      ClearAllData();
      break;
    default:
      m_status = kStatusUnknownError;
      ClearAllData();
      break;
  }
  EController::Update();
}

float ENgcController::GetStick(const PADStatus& s, int stick, int axis) {
  if (stick == 0) return Clamp1(float(axis == 0 ? s.stickX : s.stickY) / 40.0f);
  if (stick == 1) return Clamp1(float(axis == 0 ? s.substickX : s.substickY) / 28.0f);
  return 0.0f;
}

uint32_t ENgcController::GetButtons(const PADStatus& s) {
  const uint32_t b = s.button;
  uint32_t buttons = 0;
  if (b & PAD_TRIGGER_Z) buttons |= 0x2;
  if ((b & PAD_TRIGGER_L) || s.triggerL > kTriggerThreshold) buttons |= 0x4;
  if ((b & PAD_TRIGGER_R) || s.triggerR > kTriggerThreshold) buttons |= 0x8;
  if (b & PAD_BUTTON_Y) buttons |= 0x10;
  if (b & PAD_BUTTON_X) buttons |= 0x20;
  if (b & PAD_BUTTON_A) buttons |= 0x40;
  if (b & PAD_BUTTON_B) buttons |= 0x80;
  if (b & PAD_BUTTON_START) buttons |= 0x800;
  if (b & PAD_BUTTON_UP) buttons |= 0x1000;
  if (b & PAD_BUTTON_RIGHT) buttons |= 0x2000;
  if (b & PAD_BUTTON_DOWN) buttons |= 0x4000;
  if (b & PAD_BUTTON_LEFT) buttons |= 0x8000;

  // Main stick: past the thresholds, unless a crossing direction is more than twice as strong.
  const float x = GetStick(s, 0, 0);
  const float y = GetStick(s, 0, 1);
  float right = x > kMainStickUpRight ? x : 0.0f;
  float left = x < kMainStickDownLeft ? -x : 0.0f;
  float up = y > kMainStickUpRight ? y : 0.0f;
  float down = y < kMainStickDownLeft ? -y : 0.0f;
  if (up > 2.0f * right) right = 0.0f;
  if (up > 2.0f * left) left = 0.0f;
  if (down > 2.0f * right) right = 0.0f;
  if (down > 2.0f * left) left = 0.0f;
  if (right > 2.0f * up) up = 0.0f;
  if (right > 2.0f * down) down = 0.0f;
  if (left > 2.0f * up) up = 0.0f;
  if (left > 2.0f * down) down = 0.0f;
  if (up != 0.0f) buttons |= 0x10000;
  if (right != 0.0f) buttons |= 0x20000;
  if (down != 0.0f) buttons |= 0x40000;
  if (left != 0.0f) buttons |= 0x80000;

  // C stick: plain thresholds.
  const float cx = GetStick(s, 1, 0);
  const float cy = GetStick(s, 1, 1);
  if (cy > kCStickThreshold) buttons |= 0x100000;
  if (cx > kCStickThreshold) buttons |= 0x200000;
  if (cy < -kCStickThreshold) buttons |= 0x400000;
  if (cx < -kCStickThreshold) buttons |= 0x800000;
  return buttons;
}

bool ENgcController::VibrateMotorOne(float intensity) {
  return UpdateMotorsAfter(StartMotor(kMotorOne, intensity));
}
bool ENgcController::VibrateMotorTwo(float intensity) {
  return UpdateMotorsAfter(StartMotor(kMotorTwo, intensity));
}
bool ENgcController::StopMotorOne() { return UpdateMotorsAfter(ClearMotor(kMotorOne)); }
bool ENgcController::StopMotorTwo() { return UpdateMotorsAfter(ClearMotor(kMotorTwo)); }

bool ENgcController::UpdateMotorsAfter(bool result) {
  UpdateMotors();
  return result;
}

void ENgcController::UpdateMotors() {
  bWasInError = DriveErrorAfter(bWasInError, ENgcEngine::NgcDvdGetDriveStatus());
  const bool run = !ENgcEngine::IsResetting() && !bWasInError && m_vibrate.motorOneIntensity > 0.0f &&
                   m_vibrate.motorTwoIntensity > 0.0f;
  PADControlMotor(m_channel, run ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP);
}
