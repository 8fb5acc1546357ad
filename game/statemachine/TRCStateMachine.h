// The fourth top machine ('TRCS'): watches the first Wii remote and shows the console's required
// controller messages through the controller-message screen: the remote disconnected, the nunchuk
// disconnected, an unsupported extension, the battery low. It also holds the game while a save is
// written. Created disabled; screens and states that allow or forbid controller messages switch it
// with Monitor.
//
// States: 0 ready (the machine's own checks run), 1 delay, 2 remote disconnected, 3 nunchuk
// disconnected, 4 nunchuk reconnected, 5 battery low, 6 unsupported extension, 8 saving from the
// pause menu, 9 saving from the main menu. There is no state 7.
#pragma once

#include <cstdint>

#include "engine/ngc/EWiiController.h"
#include "game/statemachine/StateMachine.h"

// Message kinds of the controller records' notification masks.
enum _PADDataType : int32_t {
  kPadDataRemote = 2,   // the remote's connection and battery
  kPadDataNunchuk = 3,  // the nunchuk
};

class TRCStateMachine : public StateMachine {
 public:
  static constexpr int32_t kMachineId = ('T' << 24) | ('R' << 16) | ('C' << 8) | 'S';
  enum StateId : int32_t {
    kReady = 0,
    kDelay = 1,
    kCoreDisconnect = 2,
    kNunchukDisconnect = 3,
    kNunchukReconnect = 4,
    kBatteryLow = 5,
    kUnsupportedExtension = 6,
    kSavingGame = 8,
    kReserveMemory = 9,
  };
  static constexpr int kChannelCount = 4;
  // Seconds between battery warnings while the battery stays low, and after a good battery.
  static constexpr int32_t kBatteryTimeoutLow = 300;
  static constexpr int32_t kBatteryTimeoutGood = 15;
  // Battery levels below this are low.
  static constexpr int32_t kLowBatteryLevel = 2;

  struct ControllerRecord {
    EWiiController::RemoteInfo padInfo;
    bool seen = false;
    uint32_t notifications = 0;
    uint32_t extensionType = 0;
    bool hasExtension = false;
  };

  // Created disabled.
  TRCStateMachine();

  // Finds the 'TRCS' machine and enables or disables it; a delay other than 0 is stored and sends
  // the machine to the delay state.
  static void Monitor(bool enable, unsigned int delay);

  void EnableNotification(_PADDataType kind, long channel);
  void DisableNotification(_PADDataType kind, long channel);
  bool GetNotificationEnabled(_PADDataType kind, long channel) const;
  uint32_t GetPadType() const { return m_probedType; }
  const ControllerRecord& GetRecord(int channel) const { return m_records[channel]; }
  float GetBatteryTimer() const { return m_batteryTimer; }

  // Probes the channel's remote and moves to the state its connection, battery and extension call
  // for.
  void UpdateControllers(int channel);

  // Clears the controller records, enables both notifications for channel 0, adds the states and
  // sets state 0 as next.
  void Startup() override;
  // Battery timeout 15, both timers 0, next state 1.
  void Reset() override;
  void Shutdown() override;
  // While a load is requested on the loading screen only a showing message sends the machine to
  // state 0; otherwise, when enabled, the machine's update, the timers and the checks.
  void Update(float dt) override;

  static int32_t s_batteryTimeout;
  static int32_t s_delayTimeout;

 private:
  float m_batteryTimer = 0.0f;
  float m_extensionTimer = 0.0f;
  ControllerRecord m_records[kChannelCount];
  uint32_t m_probedType = 253;
};

// Whether the system message queue shows or unloads a controller message.
bool IsTRCShowing();
