// One Wii remote (with its nunchuk) as a game controller: turns one KPAD sample a frame into the
// controller state of EController, keeps the remote's status information (battery, attachment)
// fresh, and drives its one rumble motor, which runs while either logical motor has an intensity.
//
// Button bits it produces: 0x2 button 1, 0x40 A, 0x80 minus, 0x100 button 2, 0x800 plus (each only
// in the sample that reports its press); 0x10 B, 0x200 nunchuk C, 0x400 nunchuk Z, 0x1000 to 0x8000
// the cross up, right, down, left (while held); 0x10000 to 0x80000 the nunchuk stick up, right,
// down, left.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/ngc/EController.h"

struct KPADStatus;
struct WPADInfo;

class EWiiController : public EController {
 public:
  // The remote's status information as the controller keeps it.
  struct RemoteInfo {
    bool dpd = false;  // the pointing sensor is on
    bool speaker = false;
    bool attach = false;  // an extension is plugged in
    bool lowBattery = false;
    bool batteryNearlyEmpty = false;
    int32_t battery = 4;  // 0 (empty) to 4 (full)
    uint8_t led = 0;
    uint16_t word = 0;  // set to 0 whenever the information is refreshed
  };

  // Frames between two requests of the remote's status information.
  static constexpr int32_t kInfoPollFrames = 400;
  // Stick deflection below which the nunchuk stick sets no direction bit.
  static constexpr float kStickDirectionThreshold = 0.25f;

  explicit EWiiController(int32_t channel);
  ~EWiiController() override;

  bool HasVibration() override { return true; }
  bool VibrateMotorOne(float intensity) override;
  bool VibrateMotorTwo(float intensity) override;
  bool StopMotorOne() override;
  bool StopMotorTwo() override;
  bool IsMotorOneActive() override { return m_motorActive[kMotorOne]; }
  bool IsMotorTwoActive() override { return m_motorActive[kMotorTwo]; }
  using EController::StopMotorOne;
  using EController::StopMotorTwo;
  using EController::VibrateMotorOne;
  using EController::VibrateMotorTwo;

  // Takes the frame's newest sample of the remote (the manager runs EController::Update
  // afterwards).
  void Update(const KPADStatus& sample);
  using EController::Update;

  // The sample's buttons in the engine's button space; keeps the held flags of B, C and Z.
  uint32_t GetButtons(const KPADStatus& sample);
  // The nunchuk stick's x (axis 0) or y (axis 1) for sticks 0 and 1; 0 without a nunchuk.
  static float GetStick(const KPADStatus& sample, int stick, int axis);
  using EController::GetStick;
  // The pointer when the sample has it on the screen, else (-1000, -1000).
  static void GetControllerCursorPosition(const KPADStatus& sample, float& x, float& y);
  using EController::GetControllerCursorPosition;
  // The nunchuk's z acceleration, 0 without a nunchuk.
  static float GetNunchukTiltPosition(const KPADStatus& sample);

  // Asks for the status information every kInfoPollFrames frames while samples arrive.
  void UpdateWPADInfo();
  // -2 while a request is in flight or when fresh information was just taken over; else the result
  // of the request.
  int32_t RequestWPADInfo();
  void ProcessWPADInfo();
  static void WPADGetInfoCallback(int32_t channel, int32_t result);

  const RemoteInfo& GetWPADInfo() const { return m_info; }
  int32_t GetChannel() const { return m_channel; }
  bool IsCHeld() const { return m_cHeld; }
  bool IsZHeld() const { return m_zHeld; }
  bool IsBHeld() const { return m_bHeld; }

  // Set by a drive status of a disc error, cleared by one that shows the drive working again: the
  // remote stays silent in between.
  static bool bWasInError;

 private:
  // The motor's intensity, then the physical motor, then the motor counts as running.
  bool RunMotor(Motor motor, float intensity);
  // The motor stopped and no longer running, then the physical motor.
  bool HaltMotor(Motor motor);
  // Runs the physical motor for the first logical motor that starts and stops it when neither runs;
  // silent while a disc error is up or the program shuts down.
  void UpdateMotors();

  int32_t m_channel;
  // Each logical motor has switched the physical motor on and not stopped since.
  bool m_motorActive[2] = {false, false};
  bool m_cHeld = false;
  bool m_zHeld = false;
  bool m_bHeld = false;
  RemoteInfo m_info;
};

// The remotes' status information requests, shared by the four channels: one request at a time. The
// request's callback runs at interrupt level: it publishes the information it wrote into _wpadInfo
// through the flag, which the controller's update takes before it reads the information.
extern WPADInfo _wpadInfo[4];
extern std::atomic<uint8_t> _wpadInfoFlag[4];  // fresh information waiting
extern std::atomic<bool> _wpadInfoCallbackPending;
extern int32_t _wpadInfoUpdate[4];  // frames since the last request
extern int32_t _wpadInfoPollTime;
