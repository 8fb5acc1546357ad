// The platform-neutral state of one controller, as the whole game reads it: 32 button bits with
// per-frame edges and auto-repeat, two analogue sticks, a screen pointer, a tilt value, the game's
// command bindings and a stack of button filters through which a screen hides buttons from the
// layers below it. It also keeps the state of the controller's two logical rumble motors.
//
// Per frame the console classes (EWiiController, ENgcController) call ResetControllerData, the
// Update...Data operations with the frame's samples, and then Update, which copies the incoming
// data into the application data that every query reads for the rest of the frame.
//
// Button space: the console classes assign the bits; 0x000F0000 are the four directions of stick 0
// (up, right, down, left) and 0x00F00000 those of stick 1. A filter that hides any direction bit of
// a stick also hides that stick's axes.
#pragma once

#include <cstdint>

#include "base/EVec2.h"

// One binding of a game command to a button combination (in a table the caller owns). A command may
// have several entries; an entry's mask may hold several buttons (a chord).
struct EBtnToCmdAssoc {
  uint32_t command;
  uint32_t buttons;

  // Orders entries by command, unsigned; -1, 0 or 1.
  static int CompareControllerCommands(const void* a, const void* b);
  // Compares a command (the key) with an entry's command.
  static int CompareControllerCommandToKey(const void* key, const void* entry);
};

// A layer's filter: the buttons it hides from queries made below it.
struct EButtonFilter {
  uint32_t id;  // 0 = none
  uint32_t priority;
  uint32_t mask;
};

// The rumble state of the two logical motors. A time of 0 means no time limit.
struct EVibrateState {
  float motorOneIntensity;
  float motorTwoIntensity;
  float motorOneTime;  // seconds
  float motorTwoTime;
};

// One frame of controller input.
struct EControllerData {
  uint32_t raw;  // buttons of the last sample
  uint32_t previousRaw;
  uint32_t down;  // down in any sample of this frame
  uint32_t previousDown;
  uint32_t up;  // up in any sample of this frame
  uint32_t previousUp;
  uint32_t pressed;  // went down this frame
  uint32_t previousPressed;
  uint32_t released;  // went up this frame
  uint32_t previousReleased;
  float stick[4];  // stick 0 x, stick 0 y, stick 1 x, stick 1 y, each -1..1
  float previousStick[4];
  float stickDelta[4];  // change from the previous frame
  float previousStickDelta[4];
  uint8_t zeroFlags[4];  // a sample was 0 or of the opposite sign of the previous frame's value
  EVec2 pointer{0.0f, 0.0f};  // (-1000, -1000) when the pointer is not on the screen
  float tilt;
  bool consumed;          // a consuming query has succeeded this frame
  uint32_t pressedFirst;  // per button: its first edge this frame was a press
  uint32_t gotEvent;      // per button: an edge has been recorded this frame

  // Start of a frame: the current masks become the previous ones; down, pressed, released, deltas,
  // zero flags and the pointer are cleared; up becomes 0 when clearUp, else all ones. Raw buttons,
  // stick values and tilt stay.
  void Reset(bool clearUp);
  // Everything to 0, except up and previous up: 0 when clearUp, else all ones.
  void Clear(bool clearUp);
  void SampleButtons(uint32_t buttons);
  // Several samples in one frame keep the one farthest from the previous frame's value.
  void SampleStick(int index, float value);
};

class EController {
 public:
  static constexpr int kMaxFilters = 32;
  // The identifier that ignores every filter.
  static constexpr uint32_t kNoFilter = 0xFFFFFFFFu;
  static constexpr uint32_t kStatusStable = 0x2;
  // Set by a valid sample; a missing controller clears them.
  static constexpr uint32_t kStatusSampling = 0x7;
  // The whole status after a sample the console's library could not explain.
  static constexpr uint32_t kStatusUnknownError = 0xFFFFFFF8u;

  // What the console's library reported with the frame's sample.
  enum class SampleResult { kValid, kBusy, kNoController, kError };
  static constexpr uint8_t kInitialRepeatDelay = 10;
  static constexpr uint8_t kRepeatInterval = 3;

  // Takes the next controller index from _nCtrlPads; the two data records are made on MainHeap.
  EController();
  virtual ~EController();
  EController(const EController&) = delete;
  EController& operator=(const EController&) = delete;

  virtual uint32_t GetStatus() { return m_status; }
  virtual bool IsStable() { return (m_status & kStatusStable) != 0; }

  // Rumble. The console classes switch the physical motors.
  virtual bool HasVibration() { return false; }
  // Sets the motor's intensity when the controller is stable and vibration is enabled.
  virtual bool VibrateMotorOne(float intensity);
  // With vibration enabled: the motor's running time, then the one-argument form.
  virtual bool VibrateMotorOne(float intensity, float time);
  virtual bool VibrateMotorTwo(float intensity);
  virtual bool VibrateMotorTwo(float intensity, float time);
  // Motor one and, when that succeeded, motor two; true only when both did.
  virtual bool VibrateAll(float one, float two);
  virtual bool VibrateAll(float one, float two, float timeOne, float timeTwo);
  virtual bool StopMotorOne();
  // The motor stops once the time has run out.
  virtual bool StopMotorOne(float time);
  virtual bool StopMotorTwo();
  virtual bool StopMotorTwo(float time);
  virtual bool StopVibration();
  // Counts the running times down by the frame time and stops a motor whose time ran out.
  virtual bool UpdateVibration();
  virtual bool IsMotorOneActive() { return m_vibrate.motorOneIntensity > 0.0f; }
  virtual bool IsMotorTwoActive() { return m_vibrate.motorTwoIntensity > 0.0f; }
  // Keeps the state for ResumeMotors and stops both motors.
  virtual bool PauseMotors();
  virtual bool ResumeMotors();

  // Pressed and released of both data records become 0.
  virtual void Flush();
  // The frame's end of sampling: the application data becomes a copy of the incoming data, then the
  // auto-repeat is worked out.
  virtual void Update();

  // ---- Samples ----
  void ResetControllerData(bool clearUp);
  void ClearAllData();
  void ClearAppData(bool clearUp);
  void UpdateButtonData(uint32_t buttons);
  void UpdateStickData(int stick, int axis, float value);
  void UpdateCursorData(float x, float y);
  void UpdateNunchukTiltData(float tilt);

  uint32_t GetRawButtons() const { return m_appData->raw; }
  bool GetControllerCursorPosition(EVec2* out) const;
  // Any button down, pressed or released, or any stick axis away from 0, seen without filters.
  bool IsInUse();
  uint32_t GetControllerIndex() const { return m_index; }

  // ---- Commands ----
  // Keeps the table and sorts it in place by command.
  void SetCommandMap(EBtnToCmdAssoc* table, int count);
  // The first entry of the command, or null (always null for command 0).
  const EBtnToCmdAssoc* FindFirstCommand(uint32_t command) const;
  // The buttons of every binding of the command.
  uint32_t GetCmdButtonMask(uint32_t command) const;
  // True for the first binding with a button in eventMask and all its buttons in stateMask. A
  // consuming query fails once one has succeeded this frame, and marks the frame when it succeeds.
  bool GetCmdResult(uint32_t command, uint32_t eventMask, uint32_t stateMask, bool consume);

  // ---- Filters ----
  // The new filter's identifier, or 0 when the stack is full. The name is not kept.
  uint32_t AddFilter(uint32_t mask, const char* name, int priority);
  void RemoveFilter(uint32_t id);
  void ClearAllFilters();
  void AddBtnToFilter(uint32_t id, uint32_t buttons);
  void RemoveBtnFromFilter(uint32_t id, uint32_t buttons);
  void AddCmdToFilter(uint32_t id, uint32_t command);
  void RemoveCmdFromFilter(uint32_t id, uint32_t command);
  int GetFilterIndex(uint32_t id) const;
  // What a query made through the filter cannot see: the masks of every filter above it; every
  // filter's for an identifier not in the stack (0 included); nothing for kNoFilter.
  uint32_t GetFilterMask(uint32_t id) const;
  int GetFilterCount() const { return m_topFilter + 1; }

  // The application data's masks minus what the filter hides.
  uint32_t GetBtnDownMask(uint32_t filter);
  uint32_t GetBtnUpMask(uint32_t filter);
  uint32_t GetBtnPressedMask(uint32_t filter);
  uint32_t GetBtnReleasedMask(uint32_t filter);
  uint32_t GetBtnRepeatMask(uint32_t filter);

  // Every given button in the mask; none of these consumes.
  bool GetBtnDown(uint32_t buttons, uint32_t filter);
  bool GetBtnPressed(uint32_t buttons, uint32_t filter);
  bool GetBtnReleased(uint32_t buttons, uint32_t filter);
  // At least one given button in the mask.
  bool GetBtnDownAny(uint32_t buttons, uint32_t filter);
  bool GetBtnPressedAny(uint32_t buttons, uint32_t filter);
  bool GetBtnReleasedAny(uint32_t buttons, uint32_t filter);
  bool GetCmdDown(uint32_t command, uint32_t filter);
  // Every button of a binding down, one of them pressed this frame.
  bool GetCmdPressed(uint32_t command, uint32_t filter);
  bool GetCmdReleased(uint32_t command, uint32_t filter);
  bool GetCmdRepeat(uint32_t command, uint32_t filter);
  bool GetCmdUp(uint32_t command, uint32_t filter);
  // The all-of and any-of tests with the consuming rule of GetCmdResult.
  bool GetBtnResult(uint32_t mask, bool consume, uint32_t buttons);
  bool GetBtnResultAny(uint32_t mask, bool consume, uint32_t buttons);

  // ---- Sticks ----
  float GetStick(int stick, int axis, uint32_t filter);
  float GetLastStick(int stick, int axis, uint32_t filter);
  bool StickMoved(int stick, float threshold, uint32_t filter);
  int GetDirectionModifier(int stick, int axis) const { return m_directionModifier[stick][axis]; }
  bool AreAxesSwapped(int stick) const { return m_axesSwapped[stick]; }

  // When set, the console classes use the override buttons instead of the sampled ones.
  void SetButtonOverride(bool on, uint32_t buttons) {
    m_buttonOverride = on;
    m_overrideButtons = buttons;
  }
  void SetVibrationEnabled(bool on) { m_vibrationEnabled = on; }
  bool IsVibrationEnabled() const { return m_vibrationEnabled; }
  const EVibrateState& GetVibrateState() const { return m_vibrate; }
  const EControllerData& GetAppData() const { return *m_appData; }
  const EControllerData& GetIncomingData() const { return *m_incoming; }

  // Counts constructions; each controller takes its index from it.
  static uint32_t _nCtrlPads;
  static void ResetControllerCount() { _nCtrlPads = 0; }

 protected:
  // The status that the result leaves: a valid sample marks the controller sampling and resets the
  // incoming data for it (true: take its data); a busy library leaves the last data and the
  // controller unstable; a missing controller and an error clear the data.
  bool BeginSample(SampleResult result);
  // A stick's direction buttons, up, right, down and left as bits 0 to 3: a direction counts beyond
  // its threshold (`positive` for up and right, `negative` for down and left) unless a crossing
  // direction is more than twice as strong; each comparison sees the values the earlier ones left.
  static uint32_t StickDirections(float x, float y, float positive, float negative);

  // The two logical motors.
  enum Motor : int { kMotorOne = 0, kMotorTwo = 1 };

  float& MotorIntensity(Motor motor);
  float& MotorTime(Motor motor);
  // The motor's intensity, when the controller is stable and vibration is enabled.
  bool StartMotor(Motor motor, float intensity);
  // The motor's intensity and running time become 0.
  bool ClearMotor(Motor motor);
  // The motor's one-argument Vibrate or Stop form, as the class overrides it.
  bool VibrateMotor(Motor motor, float intensity);
  bool StopMotor(Motor motor);
  // With vibration enabled: the running time, then VibrateMotor.
  bool VibrateMotorFor(Motor motor, float intensity, float time);
  // The motor stops once the time has run out.
  bool StopMotorAfter(Motor motor, float time);

  void UpdateAutoRepeat();
  // Hides the stick's axes when the filter hides any of its direction bits.
  bool IsStickFiltered(int stick, uint32_t filter) const;

  uint32_t m_index;
  uint32_t m_status = 0;
  int32_t m_topFilter = -1;
  EButtonFilter m_filters[kMaxFilters] = {};
  bool m_axesSwapped[2] = {false, false};
  int32_t m_directionModifier[2][2] = {{1, 1}, {1, 1}};
  EBtnToCmdAssoc* m_commandTable = nullptr;
  int32_t m_commandCount = 0;
  bool m_buttonOverride = false;
  uint32_t m_overrideButtons = 0;
  uint32_t m_repeatMask = 0;
  uint8_t m_repeatCounters[32];
  uint8_t m_initialRepeatDelay = kInitialRepeatDelay;
  uint8_t m_repeatInterval = kRepeatInterval;
  EVibrateState m_vibrate = {};
  EVibrateState m_savedVibrate = {};
  EControllerData* m_incoming;
  EControllerData* m_appData;
  bool m_vibrationEnabled = true;
};

// The engine's retrace count at the last update of controller 0.
extern uint32_t _lastCtrlUpdate;
