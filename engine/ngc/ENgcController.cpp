/*
 * Turns one pad's status into controller state and drives its motor. Update refreshes the
 * vibration, then passes on buttons and sticks only if BeginSample accepts the sample, and runs
 * the base update in either case. The motor calls change a logical motor first and then let
 * UpdateMotors decide what the physical one does, using the shared disc error flag.
 */
#include "engine/ngc/ENgcController.h"

#include "engine/ngc/ENgcEngine.h"
#include "platform/wpad/pad.h"

bool ENgcController::bWasInError = false;

namespace {

constexpr int kTriggerThreshold = 10;
// Stick values are raw counts over 40, so this equals 3.75 counts: 3 falls short of it and 4
// exceeds it.
constexpr float kMainStickUpRight = 0.09375f;
constexpr float kMainStickDownLeft = -0.09448819f;  // -12/127
constexpr float kCStickThreshold = 0.5f;

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

EController::SampleResult SampleResultOf(int32_t error) {
  switch (error) {
    case PAD_ERR_NONE:
      return EController::SampleResult::kValid;
    case PAD_ERR_NOT_READY:
    case PAD_ERR_TRANSFER:
      return EController::SampleResult::kBusy;
    case PAD_ERR_NO_CONTROLLER:
      return EController::SampleResult::kNoController;
    default:
      return EController::SampleResult::kError;
  }
}

}  // namespace

ENgcController::ENgcController(int32_t channel) : m_channel(channel) {}

ENgcController::~ENgcController() = default;

void ENgcController::Update(const PADStatus& s) {
  UpdateVibration();
  if (BeginSample(SampleResultOf(s.err))) {
    // The override replaces only the buttons; the sticks below still come from the pad.
    UpdateButtonData(m_buttonOverride ? m_overrideButtons : GetButtons(s));
    UpdateStickData(0, 0, GetStick(s, 0, 0));
    UpdateStickData(0, 1, GetStick(s, 0, 1));
    UpdateStickData(1, 0, GetStick(s, 1, 0));
    UpdateStickData(1, 1, GetStick(s, 1, 1));
  }
  EController::Update();
}

float ENgcController::GetStick(const PADStatus& s, int stick, int axis) {
  // A raw value of 20 gives 0.5, and 40 or more gives 1.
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

  // Main stick.
  const float x = GetStick(s, 0, 0);
  const float y = GetStick(s, 0, 1);
  // The four direction bits come back in the lowest places and move up to 0x10000 to 0x80000.
  buttons |= StickDirections(x, y, kMainStickUpRight, kMainStickDownLeft) << 16;

  // C stick: plain thresholds.
  const float cx = GetStick(s, 1, 0);
  const float cy = GetStick(s, 1, 1);
  // The comparison is strict: raw 14 of 28 is exactly 0.5 and does not count, 15 does.
  if (cy > kCStickThreshold) buttons |= 0x100000;
  if (cx > kCStickThreshold) buttons |= 0x200000;
  if (cy < -kCStickThreshold) buttons |= 0x400000;
  if (cx < -kCStickThreshold) buttons |= 0x800000;
  return buttons;
}

bool ENgcController::VibrateMotorOne(float intensity) {
  // The argument is evaluated first, so UpdateMotors already sees the new intensity.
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
  // The flag is brought up to date before it is used, and its previous value goes into the new
  // one.
  bWasInError = DriveErrorAfter(bWasInError, ENgcEngine::NgcDvdGetDriveStatus());
  const bool run = !ENgcEngine::IsResetting() && !bWasInError &&
                   m_vibrate.motorOneIntensity > 0.0f && m_vibrate.motorTwoIntensity > 0.0f;
  PADControlMotor(m_channel, run ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP);
}
