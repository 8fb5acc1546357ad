/*
 * Runs the controller-message state machine: each enabled frame it probes channel 0, compares what
 * it finds with the current state and requests another state when they disagree. The state classes
 * put up and take down the dialogs through the callbacks in StateMachineScreens, any of which may
 * be null, while UpdateControllers decides most moves between them. The delay state is the common
 * way back to ready, and it holds the machine while a message is still up. Startup must run before
 * updates, since it enables the notifications and creates the states.
 */
#include "game/statemachine/TRCStateMachine.h"

#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "platform/wpad/wpad.h"

// Seconds the battery timer must pass before a warning: 15 at first, 300 once a warning has been
// given, and 15 again when a good level is read.
int32_t TRCStateMachine::s_batteryTimeout = TRCStateMachine::kBatteryTimeoutGood;
// Seconds the delay state lasts at least; Monitor sets it and leaving that state clears it, so it
// serves for one stay.
int32_t TRCStateMachine::s_delayTimeout = 0;

// A missing callback counts as no message, so states that wait for a message to go do not hang on
// it.
bool IsTRCShowing() {
  const StateMachineScreens& screens = GetStateMachineScreens();
  return screens.isSystemMessageShowing != nullptr && screens.isSystemMessageShowing();
}

namespace {

constexpr float kExtensionCheckSeconds = 3.0f;
// Least time in the unsupported-extension state before a bare remote counts as a missing nunchuk.
constexpr float kExtensionSettleSeconds = 0.25f;
constexpr float kDelayMessageSeconds = 2.0f;
constexpr uint32_t kAllButtons = 0xFFFFFFFFu;

bool ControllerMessageShowing() {
  const StateMachineScreens& screens = GetStateMachineScreens();
  return screens.isControllerMessageShowing != nullptr && screens.isControllerMessageShowing();
}

void RemoveControllerMessage() {
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (screens.removeControllerMessage != nullptr) screens.removeControllerMessage();
}

class TRCReadyState : public StateMachineState {
 public:
  TRCReadyState() : StateMachineState(TRCStateMachine::kReady) {}
};

class TRCDelayState : public StateMachineState {
 public:
  TRCDelayState() : StateMachineState(TRCStateMachine::kDelay) {}
};

// A state that shows one controller message: a message already showing goes first, and the state's
// own goes when it ends.
class TRCMessageState : public StateMachineState {
 public:
  using StateMachineState::StateMachineState;
  // Clearing comes before Show, so a message left by the previous state never stays beneath the
  // new one. With the default empty Show, starting the state just takes the old message down.
  void Startup() override {
    if (Showing()) RemoveControllerMessage();
    Show(GetStateMachineScreens());
  }
  void Shutdown() override {
    if (Showing()) RemoveControllerMessage();
  }

 protected:
  virtual void Show(const StateMachineScreens& screens) {}
  virtual bool Showing() const { return IsTRCShowing(); }
};

// Has no Update of its own: the way out is UpdateControllers, which requests the delay state once
// a probe succeeds again.
class TRCCoreDisconnectState : public TRCMessageState {
 public:
  TRCCoreDisconnectState() : TRCMessageState(TRCStateMachine::kCoreDisconnect) {}

 protected:
  void Show(const StateMachineScreens& screens) override {
    if (screens.showCoreDialog != nullptr) screens.showCoreDialog(0);
  }
  // This state asks the controller-message screen itself.
  bool Showing() const override { return ControllerMessageShowing(); }
};

class TRCNunchukDisconnectState : public TRCMessageState {
 public:
  TRCNunchukDisconnectState() : TRCMessageState(TRCStateMachine::kNunchukDisconnect) {}

 protected:
  void Show(const StateMachineScreens& screens) override {
    // Rumble is stopped on each controller before the dialog appears, as the motors would
    // otherwise keep running behind it.
    if (_pCtrlMan != nullptr) {
      for (uint32_t i = 0; i < _pCtrlMan->GetControllerCount(); ++i) {
        EController* controller = _pCtrlMan->GetController(i);
        if (controller != nullptr) controller->StopVibration();
      }
    }
    if (screens.showExtensionDialog != nullptr) screens.showExtensionDialog(kPadDataNunchuk, 0);
  }
};

// Holds player 0's controller behind a filter until the message has gone.
class TRCNunchukReconnectState : public TRCMessageState {
 public:
  // The controller is looked up once, when the machine's Startup creates the states, so the
  // manager must exist by then and the controller must outlive this state. The pointer is not
  // owned.
  TRCNunchukReconnectState()
      : TRCMessageState(TRCStateMachine::kNunchukReconnect),
        m_controller(_pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr) {}
  void Startup() override {
    TRCMessageState::Startup();
    if (m_controller != nullptr) {
      m_filter = m_controller->AddFilter(kAllButtons, "TRCNunchukReconnectState", 100);
    }
  }
  void Update(float) override {
    if (!IsTRCShowing()) OwnerSetNextState(TRCStateMachine::kDelay, 0.0f);
  }
  void Shutdown() override {
    TRCMessageState::Shutdown();
    // A filter id of 0 means none is held; clearing it afterwards keeps a second Shutdown from
    // removing the same filter twice.
    if (m_controller != nullptr && m_filter != 0) m_controller->RemoveFilter(m_filter);
    m_filter = 0;
  }

 private:
  EController* m_controller;
  uint32_t m_filter = 0;
};

// Stage 0 waits for the dialog to come up and stage 1 for it to go. Without the first stage, an
// Update that ran before the dialog was showing would take it for closed and leave at once.
class TRCBatteryLowState : public TRCMessageState {
 public:
  TRCBatteryLowState() : TRCMessageState(TRCStateMachine::kBatteryLow) {}
  void Startup() override {
    TRCMessageState::Startup();
    SetStage(0);
  }
  void Update(float) override {
    if (GetStage() == 0) {
      if (IsTRCShowing()) SetStage(1);
    } else if (!IsTRCShowing()) {
      OwnerSetNextState(TRCStateMachine::kDelay, 0.0f);
    }
  }

 protected:
  void Show(const StateMachineScreens& screens) override {
    if (screens.showBatteryLowDialog != nullptr) screens.showBatteryLowDialog(0);
  }
};

class TRCUnsupportedExtensionState : public TRCMessageState {
 public:
  TRCUnsupportedExtensionState() : TRCMessageState(TRCStateMachine::kUnsupportedExtension) {}

 protected:
  void Show(const StateMachineScreens& screens) override {
    if (screens.showUnknownDialog != nullptr) screens.showUnknownDialog(0);
  }
};

// Holds the game while a save is written, with the saving dialog of the screen that saves.
class TRCSavingState : public StateMachineState {
 public:
  // Takes a pointer to the callback member rather than the callback itself, so one class serves
  // both saving states and Startup reads whichever function is installed at that moment.
  TRCSavingState(int32_t id, void (*StateMachineScreens::*spawn)())
      : StateMachineState(id), m_spawn(spawn) {}
  void Startup() override {
    void (*spawn)() = GetStateMachineScreens().*m_spawn;
    if (spawn != nullptr) spawn();
  }
  void Update(float) override {
    // Without an engine there is no save to wait for, so the state ends on its first update.
    if (_pEngine == nullptr || !_pEngine->IsTryingToSave()) {
      OwnerSetNextState(TRCStateMachine::kDelay, 0.0f);
    }
  }

 private:
  void (*StateMachineScreens::*m_spawn)();
};

}  // namespace

TRCStateMachine::TRCStateMachine() : StateMachine(8, kMachineId) { Disable(); }

void TRCStateMachine::Monitor(bool enable, unsigned int delay) {
  StateMachine* machine = StateMachineManager::FindMachineById(kMachineId);
  if (machine == nullptr) return;
  enable ? machine->Enable() : machine->Disable();
  // A delay of 0 leaves the stored delay and the current state alone, so the machine can be
  // switched on or off without disturbing them.
  if (delay != 0) {
    s_delayTimeout = static_cast<int32_t>(delay);
    machine->SetNextState(kDelay, 0.0f);
  }
}

// Each kind owns the bit of its own value: remote 2 gives mask 4 and nunchuk 3 gives mask 8, so
// both together make 12. Channels outside 0 to 3 are ignored.
void TRCStateMachine::EnableNotification(_PADDataType kind, long channel) {
  if (channel >= 0 && channel < kChannelCount) m_records[channel].notifications |= 1u << kind;
}

void TRCStateMachine::DisableNotification(_PADDataType kind, long channel) {
  if (channel >= 0 && channel < kChannelCount) m_records[channel].notifications &= ~(1u << kind);
}

bool TRCStateMachine::GetNotificationEnabled(_PADDataType kind, long channel) const {
  return channel >= 0 && channel < kChannelCount &&
         (m_records[channel].notifications & (1u << kind)) != 0;
}

void TRCStateMachine::Startup() {
  StateMachine::Startup();
  // The records are cleared before the notifications are enabled, because the masks live in them.
  for (ControllerRecord& record : m_records) record = ControllerRecord();
  EnableNotification(kPadDataRemote, 0);
  EnableNotification(kPadDataNunchuk, 0);
  AddState(new TRCReadyState());
  AddState(new TRCDelayState());
  AddState(new TRCCoreDisconnectState());
  AddState(new TRCNunchukDisconnectState());
  AddState(new TRCNunchukReconnectState());
  AddState(new TRCBatteryLowState());
  AddState(new TRCUnsupportedExtensionState());
  AddState(new TRCSavingState(kSavingGame, &StateMachineScreens::spawnPauseMenuSavingDialog));
  AddState(new TRCSavingState(kReserveMemory, &StateMachineScreens::spawnMainMenuSavingDialog));
  SetNextState(kReady, 0.0f);
}

void TRCStateMachine::Reset() {
  StateMachine::Reset();
  s_batteryTimeout = kBatteryTimeoutGood;
  m_batteryTimer = 0.0f;
  m_extensionTimer = 0.0f;
  SetNextState(kDelay, 0.0f);
}

void TRCStateMachine::Shutdown() {
  // The base shutdown runs while the states still exist; they are deleted after it.
  StateMachine::Shutdown();
  DeleteAllStates();
}

void TRCStateMachine::Update(float dt) {
  if (LoadingScreenStateMachine::IsFadingIn()) {
    // The base update is skipped during the load, so this request takes effect once updates
    // resume.
    if (ControllerMessageShowing()) SetNextState(kReady, 0.0f);
    return;
  }
  if (!IsEnabled()) return;
  StateMachine::Update(dt);
  // Both timers run in whatever state the machine is, so time spent showing a message counts
  // towards the next check.
  m_batteryTimer += dt;
  m_extensionTimer += dt;
  const StateMachineScreens& screens = GetStateMachineScreens();
  // While a dialog change is pending the checks wait, but the timers above have already advanced.
  if (screens.hasPendingDialogTransition != nullptr && screens.hasPendingDialogTransition()) return;

  const int32_t state = GetCurStateId();
  if (state == kDelay) {
    // Leaving needs both the delay to pass and no message to show. With a delay of 5, a message
    // still up after 2 seconds is removed below, yet the state lasts until 5 seconds have passed.
    if (GetTimeInState() > float(s_delayTimeout) && !IsTRCShowing()) {
      s_delayTimeout = 0;
      SetNextState(kReady, 0.0f);
    } else if (GetTimeInState() > kDelayMessageSeconds && IsTRCShowing()) {
      RemoveControllerMessage();
    }
  } else if (state == kReady && IsTRCShowing()) {
    SetNextState(kDelay, 0.0f);
  } else if (state == kSavingGame || state == kReserveMemory) {
    // The saving states end by themselves.
  } else {
    UpdateControllers(0);
  }
}

// The state is read once at the top, so the tests below judge the state this pass began in, even
// after a request has been made.
void TRCStateMachine::UpdateControllers(int channel) {
  if (channel < 0 || channel >= kChannelCount) return;
  ControllerRecord& record = m_records[channel];
  const int32_t state = GetCurStateId();
  uint32_t type = WPAD_DEV_NOT_FOUND;
  const int32_t result = WPADProbe(channel, &type);
  m_probedType = type;
  const bool remoteNotice = GetNotificationEnabled(kPadDataRemote, channel);

  if (result == WPAD_ERR_NO_CONTROLLER) {
    if (remoteNotice && state != kCoreDisconnect) {
      // Forgetting the remote makes the next successful probe take the first-seen branch, which is
      // what ends the disconnect state. Testing the state first keeps the request from being
      // repeated while the message is up.
      record.seen = false;
      SetNextState(kCoreDisconnect, 0.0f);
    }
    return;
  }
  // Any other probe error says nothing certain about the remote, so state and record stay as they
  // were.
  if (result != WPAD_ERR_NONE) return;

  const EWiiControllerManager* manager = dynamic_cast<EWiiControllerManager*>(_pCtrlMan);
  const EWiiController::RemoteInfo* info =
      manager != nullptr ? manager->GetWPADInfo(uint32_t(channel)) : nullptr;
  if (info != nullptr) record.padInfo = *info;
  if (remoteNotice && !record.seen) {
    SetNextState(kDelay, 0.0f);
    // With both timers at 0, neither timed check below can fire in this pass and displace the
    // delay.
    m_batteryTimer = 0.0f;
    m_extensionTimer = 0.0f;
  }
  record.seen = true;

  // Levels 0 and 1 are low. The first warning comes after more than 15 seconds; the timer then
  // restarts and the next needs more than 300.
  if (state == kReady && remoteNotice && m_batteryTimer > float(s_batteryTimeout) &&
      record.padInfo.battery < kLowBatteryLevel) {
    SetNextState(kBatteryLow, 0.0f);
    m_batteryTimer = 0.0f;
    s_batteryTimeout = kBatteryTimeoutLow;
  }
  if (record.padInfo.battery >= kLowBatteryLevel) s_batteryTimeout = kBatteryTimeoutGood;

  // From ready, the extension is judged once more than 3 seconds have passed since the timer
  // restarted. A classic controller goes first to the nunchuk message and on a later pass, by the
  // branch below, to the unsupported one. A nunchuk plugged in during either message leads to the
  // reconnect state.
  const bool nunchukProblem =
      (state == kReady && GetNotificationEnabled(kPadDataNunchuk, channel) &&
       m_extensionTimer > kExtensionCheckSeconds) ||
      (state == kUnsupportedExtension && (type == WPAD_DEV_CORE || type == WPAD_DEV_FREESTYLE) &&
       GetTimeInState() >= kExtensionSettleSeconds);
  if (nunchukProblem && type != WPAD_DEV_FREESTYLE) {
    SetNextState(kNunchukDisconnect, 0.0f);
  } else if (type >= WPAD_DEV_CLASSIC && state == kNunchukDisconnect) {
    SetNextState(kUnsupportedExtension, 0.0f);
  } else if (type == WPAD_DEV_FREESTYLE &&
             (state == kNunchukDisconnect || state == kUnsupportedExtension)) {
    SetNextState(kNunchukReconnect, 0.0f);
  }

  record.extensionType = type;
  record.hasExtension = type != WPAD_DEV_CORE;
}
