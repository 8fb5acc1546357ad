/*
 * Update carries one KPAD sample into the base class's button, stick, cursor and tilt data, after
 * giving the status polling and the timed rumble their turn. Status answers come back through a
 * callback into shared per-channel buffers and are copied into the controller on a later poll.
 * Rumble goes through RunMotor and HaltMotor, which map two logical motors onto one physical
 * motor, so the order in which they touch the active flags matters.
 */
#include "engine/ngc/EWiiController.h"

#include "engine/ngc/ENgcEngine.h"
#include "platform/wpad/kpad.h"
#include "platform/wpad/wpad.h"

WPADInfo _wpadInfo[4];
std::atomic<uint8_t> _wpadInfoFlag[4] = {0, 0, 0, 0};
std::atomic<bool> _wpadInfoCallbackPending = false;
int32_t _wpadInfoUpdate[4] = {0, 0, 0, 0};
int32_t _wpadInfoPollTime = EWiiController::kInfoPollFrames;

bool EWiiController::bWasInError = false;

namespace {

// The engine's button bits.
enum : uint32_t {
  kBtn1 = 0x2,
  kBtnB = 0x10,
  kBtnA = 0x40,
  kBtnMinus = 0x80,
  kBtn2 = 0x100,
  kBtnC = 0x200,
  kBtnZ = 0x400,
  kBtnPlus = 0x800,
  kBtnCrossUp = 0x1000,
  kBtnCrossRight = 0x2000,
  kBtnCrossDown = 0x4000,
  kBtnCrossLeft = 0x8000,
  kBtnStickUp = 0x10000,  // then right, down, left
};

constexpr uint32_t kStatusInfoReady = 0x1 | 0x4;
constexpr float kOffScreen = -1000.0f;

// Busy and transfer errors both count as a temporary gap, while a missing remote is kept apart
// from them. A code not listed here becomes a plain error.
EController::SampleResult SampleResultOf(int32_t error) {
  switch (error) {
    case WPAD_ERR_NONE:
      return EController::SampleResult::kValid;
    case WPAD_ERR_BUSY:
    case WPAD_ERR_TRANSFER:
      return EController::SampleResult::kBusy;
    case WPAD_ERR_NO_CONTROLLER:
      return EController::SampleResult::kNoController;
    default:
      return EController::SampleResult::kError;
  }
}

}  // namespace

EWiiController::EWiiController(int32_t channel) : m_channel(channel) {}

EWiiController::~EWiiController() = default;

// ---- Samples -----------------------------------------------------------------------------------

void EWiiController::Update(const KPADStatus& s) {
  // These two run before the sample is judged, so a timed rumble still runs out while samples
  // fail. The status poll therefore sees the m_status left by the previous update, and the very
  // first good sample does not count towards its interval.
  UpdateWPADInfo();
  UpdateVibration();
  if (!BeginSample(SampleResultOf(s.wpad_err))) return;
  // With the override set GetButtons is not called, so the held flags of B, C and Z keep their
  // last values.
  const uint32_t buttons = m_buttonOverride ? m_overrideButtons : GetButtons(s);
  UpdateButtonData(buttons);
  UpdateStickData(0, 0, GetStick(s, 0, 0));
  UpdateStickData(0, 1, GetStick(s, 0, 1));
  UpdateStickData(1, 0, 0.0f);
  UpdateStickData(1, 1, 0.0f);
  float x = 0.0f;
  float y = 0.0f;
  GetControllerCursorPosition(s, x, y);
  UpdateCursorData(x, y);
  UpdateNunchukTiltData(GetNunchukTiltPosition(s));
}

uint32_t EWiiController::GetButtons(const KPADStatus& s) {
  const uint32_t hold = s.hold;
  const uint32_t trig = s.trig;
  m_bHeld = (hold & WPAD_BUTTON_B) != 0;
  m_cHeld = (hold & WPAD_BUTTON_C) != 0;
  m_zHeld = (hold & WPAD_BUTTON_Z) != 0;

  uint32_t buttons = 0;
  if (trig & WPAD_BUTTON_1) buttons |= kBtn1;
  if (m_bHeld) buttons |= kBtnB;
  if (trig & WPAD_BUTTON_A) buttons |= kBtnA;
  if (trig & WPAD_BUTTON_MINUS) buttons |= kBtnMinus;
  if (trig & WPAD_BUTTON_2) buttons |= kBtn2;
  if (m_cHeld) buttons |= kBtnC;
  if (m_zHeld) buttons |= kBtnZ;
  if (trig & WPAD_BUTTON_PLUS) buttons |= kBtnPlus;
  if (hold & WPAD_BUTTON_UP) buttons |= kBtnCrossUp;
  if (hold & WPAD_BUTTON_RIGHT) buttons |= kBtnCrossRight;
  if (hold & WPAD_BUTTON_DOWN) buttons |= kBtnCrossDown;
  if (hold & WPAD_BUTTON_LEFT) buttons |= kBtnCrossLeft;

  // The nunchuk stick's directions.
  const float x = GetStick(s, 0, 0);
  const float y = GetStick(s, 0, 1);
  const float threshold = kStickDirectionThreshold;
  // The direction bits start at 1 for up, and the multiplication moves them to bit 16: a stick at
  // (0.6, 0.2) gives right, 2, which becomes 0x20000.
  buttons |= StickDirections(x, y, threshold, -threshold) * kBtnStickUp;
  return buttons;
}

float EWiiController::GetStick(const KPADStatus& s, int stick, int axis) {
  // The fs part of the extension data is read only when the sample names a nunchuk. Stick numbers
  // 0 and 1 both return its single stick.
  if (s.dev_type != WPAD_DEV_FREESTYLE || (stick != 0 && stick != 1)) return 0.0f;
  return axis == 0 ? s.ex_status.fs.stick.x : s.ex_status.fs.stick.y;
}

void EWiiController::GetControllerCursorPosition(const KPADStatus& s, float& x, float& y) {
  if (s.dpd_valid_fg > 0) {
    x = s.pos.x;
    y = s.pos.y;
  } else {
    x = kOffScreen;
    y = kOffScreen;
  }
}

float EWiiController::GetNunchukTiltPosition(const KPADStatus& s) {
  return s.dev_type == WPAD_DEV_FREESTYLE ? s.ex_status.fs.acc.z : 0.0f;
}

// ---- Status information ------------------------------------------------------------------------

void EWiiController::UpdateWPADInfo() {
  if ((m_status & kStatusInfoReady) != kStatusInfoReady) return;
  // The counter must pass 400, so it climbs from 0 to 401 in 401 frames and the request goes out
  // on the next one. It is reset only when the request is accepted; a busy result leaves it at 401
  // and the poll tries again next frame.
  if (_wpadInfoUpdate[m_channel] > _wpadInfoPollTime) {
    if (RequestWPADInfo() == 0) _wpadInfoUpdate[m_channel] = 0;
  } else {
    ++_wpadInfoUpdate[m_channel];
  }
}

int32_t EWiiController::RequestWPADInfo() {
  if (_wpadInfoCallbackPending.load(std::memory_order_acquire)) return WPAD_ERR_BUSY;
  // An answer waiting from the previous request is taken over instead of sending a new one. The
  // acquire load pairs with the callback's release store, so the buffer's contents are visible
  // before they are copied. Returning busy keeps the counter up, so a new request follows on the
  // next frame.
  if (_wpadInfoFlag[m_channel].load(std::memory_order_acquire) != 0) {
    ProcessWPADInfo();
    return WPAD_ERR_BUSY;
  }
  // Marked before the request: its callback may come at interrupt level before the call returns.
  _wpadInfoCallbackPending.store(true, std::memory_order_relaxed);
  const int32_t result = WPADGetInfoAsync(m_channel, &_wpadInfo[m_channel], &WPADGetInfoCallback);
  // A refused request must release the shared pending mark here, or all four channels would keep
  // getting busy.
  if (result != WPAD_ERR_NONE) _wpadInfoCallbackPending.store(false, std::memory_order_relaxed);
  return result;
}

void EWiiController::WPADGetInfoCallback(int32_t channel, int32_t result) {
  if (result == WPAD_ERR_NONE && channel >= 0 && channel < 4) {
    // The flag is set before the pending mark is dropped, so an update that finds no request
    // pending also finds the answer. A failed request sets no flag and the old information stays.
    _wpadInfoFlag[channel].store(1, std::memory_order_release);
  }
  _wpadInfoCallbackPending.store(false, std::memory_order_release);
}

void EWiiController::ProcessWPADInfo() {
  const WPADInfo& info = _wpadInfo[m_channel];
  m_info.dpd = info.dpd != 0;
  m_info.speaker = info.speaker != 0;
  m_info.attach = info.attach != 0;
  m_info.lowBattery = info.lowBat != 0;
  m_info.batteryNearlyEmpty = info.nearempty != 0;
  m_info.battery = info.battery;
  m_info.led = info.led;
  m_info.word = 0;
  // Cleared only after the copy: while the flag is set, this channel sends no request that could
  // overwrite the buffer being read.
  _wpadInfoFlag[m_channel].store(0, std::memory_order_relaxed);
}

// ---- Rumble ------------------------------------------------------------------------------------

bool EWiiController::VibrateMotorOne(float intensity) { return RunMotor(kMotorOne, intensity); }
bool EWiiController::VibrateMotorTwo(float intensity) { return RunMotor(kMotorTwo, intensity); }
bool EWiiController::StopMotorOne() { return HaltMotor(kMotorOne); }
bool EWiiController::StopMotorTwo() { return HaltMotor(kMotorTwo); }

bool EWiiController::RunMotor(Motor motor, float intensity) {
  if (!StartMotor(motor, intensity)) return false;
  // The motor is marked active only after UpdateMotors, which returns early if either motor is
  // already active and would never send the start command.
  UpdateMotors();
  m_motorActive[motor] = true;
  return true;
}

bool EWiiController::HaltMotor(Motor motor) {
  ClearMotor(motor);
  // Here the mark goes first, for the same early return. If the other motor is still active no
  // command is sent; otherwise both are idle and the physical motor is stopped.
  m_motorActive[motor] = false;
  UpdateMotors();
  return true;
}

void EWiiController::UpdateMotors() {
  // The error state is refreshed before the early return, so each start or stop records the drive
  // status even when it sends no motor command.
  bWasInError = DriveErrorAfter(bWasInError, ENgcEngine::NgcDvdGetDriveStatus());
  // The physical motor already runs for the other logical motor.
  if (m_motorActive[kMotorOne] || m_motorActive[kMotorTwo]) return;
  if (ENgcEngine::IsResetting() || bWasInError) {
    WPADControlMotor(m_channel, WPAD_MOTOR_STOP);
  } else if (m_vibrate.motorOneIntensity > 0.0f || m_vibrate.motorTwoIntensity > 0.0f) {
    WPADControlMotor(m_channel, WPAD_MOTOR_RUMBLE);
  } else {
    WPADControlMotor(m_channel, WPAD_MOTOR_STOP);
  }
}
