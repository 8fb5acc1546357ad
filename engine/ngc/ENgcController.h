// One controller-port pad as a game controller: turns its PAD status into the controller state of
// EController and drives its rumble motor, which runs only while both logical motors have an
// intensity.
//
// Button bits it produces: 0x2 Z, 0x4 L (or the left trigger past 10), 0x8 R (or the right trigger
// past 10), 0x10 Y, 0x20 X, 0x40 A, 0x80 B, 0x800 START, 0x1000 to 0x8000 the cross up, right,
// down, left, 0x10000 to 0x80000 the main stick's and 0x100000 to 0x800000 the C stick's
// directions.
#pragma once

#include <cstdint>

#include "engine/ngc/EController.h"

struct PADStatus;

class ENgcController : public EController {
 public:
  explicit ENgcController(int32_t channel);
  ~ENgcController() override;

  bool HasVibration() override { return true; }
  bool VibrateMotorOne(float intensity) override;
  bool VibrateMotorTwo(float intensity) override;
  bool StopMotorOne() override;
  bool StopMotorTwo() override;
  using EController::StopMotorOne;
  using EController::StopMotorTwo;
  using EController::VibrateMotorOne;
  using EController::VibrateMotorTwo;

  // Takes the frame's status of the pad and runs EController::Update at once.
  void Update(const PADStatus& status);
  using EController::Update;

  static uint32_t GetButtons(const PADStatus& status);
  // Main stick (stick 0) divided by 40 and C stick (stick 1) divided by 28, each clamped to -1..1.
  static float GetStick(const PADStatus& status, int stick, int axis);
  using EController::GetStick;

  int32_t GetChannel() const { return m_channel; }

  // The pads' own record of a disc error (see EWiiController::bWasInError).
  static bool bWasInError;

 private:
  // UpdateMotors, then the result of the motor operation that came first.
  bool UpdateMotorsAfter(bool result);
  // The physical motor runs while both logical motors have an intensity, unless a disc error is up
  // or the program shuts down.
  void UpdateMotors();

  int32_t m_channel;
};
