#include "game/statemachine/TRCStateMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EWiiController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "platform/dvd/DVDHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

namespace {

// The controller-message screen and the system message queue as one message that shows until it
// is removed or the player closes it.
struct TrcTestMessages {
  std::string showing;  // empty: none
  std::vector<std::string> shown;
};
TrcTestMessages* s_trcMessages = nullptr;

void TrcShow(const std::string& name) {
  s_trcMessages->showing = name;
  s_trcMessages->shown.push_back(name);
}

StateMachineScreens TrcTestScreens() {
  StateMachineScreens screens;
  screens.isControllerMessageShowing = [] { return !s_trcMessages->showing.empty(); };
  screens.isSystemMessageShowing = [] { return !s_trcMessages->showing.empty(); };
  screens.showCoreDialog = [](int32_t) { TrcShow("core"); };
  screens.showExtensionDialog = [](int32_t kind, int32_t) {
    TrcShow("extension" + std::to_string(kind));
  };
  screens.showUnknownDialog = [](int32_t) { TrcShow("unknown"); };
  screens.showBatteryLowDialog = [](int32_t) { TrcShow("battery"); };
  screens.removeControllerMessage = [] { s_trcMessages->showing.clear(); };
  return screens;
}

class TRCStateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    WPADHostReset();
    DVDHostReset();
    m_savedScreens = GetStateMachineScreens();
    SetStateMachineScreens(TrcTestScreens());
    s_trcMessages = &m_messages;
    m_savedManager = _pCtrlMan;
    m_savedBatteryTimeout = TRCStateMachine::s_batteryTimeout;
    EController::ResetControllerCount();
    m_controllers = std::make_unique<EWiiControllerManager>();
    ASSERT_TRUE(m_controllers->Init());
    StateMachineManager::Startup();
    m_trc = std::make_unique<TRCStateMachine>();
    StateMachineManager::AddMachine(m_trc.get());
    EXPECT_FALSE(m_trc->IsEnabled());  // created disabled
    TRCStateMachine::Monitor(true, 0);
  }
  void TearDown() override {
    m_trc.reset();
    StateMachineManager::Shutdown();
    m_controllers.reset();
    _pCtrlMan = m_savedManager;
    _wpadInfo[0] = WPADInfo();
    TRCStateMachine::s_batteryTimeout = m_savedBatteryTimeout;
    s_trcMessages = nullptr;
    SetStateMachineScreens(m_savedScreens);
    DVDHostReset();
    WPADHostReset();
    VIHostReset();
  }
  void Remote(const std::string& action) {
    std::string error;
    ASSERT_TRUE(WPADHostLoadScript("0 remote0 " + action + "\n", &error)) << error;
  }
  void SetBattery(int32_t level) {
    _wpadInfo[0].battery = static_cast<uint8_t>(level);
    static_cast<EWiiController*>(m_controllers->GetController(0))->ProcessWPADInfo();
  }
  // Updates the machine for `frames` frames of dt; the states it was in, each change once.
  std::vector<int32_t> Run(int frames, float dt = 0.25f) {
    std::vector<int32_t> states;
    for (int i = 0; i < frames; ++i) {
      m_trc->Update(dt);
      m_time += dt;
      if (states.empty() || states.back() != m_trc->GetCurStateId()) {
        states.push_back(m_trc->GetCurStateId());
      }
    }
    return states;
  }
  // Runs until the machine is in the state (at most `limit` frames); the time then.
  float RunUntil(int32_t state, int limit) {
    for (int i = 0; i < limit && m_trc->GetCurStateId() != state; ++i) Run(1);
    return m_time;
  }

  std::unique_ptr<EWiiControllerManager> m_controllers;
  std::unique_ptr<TRCStateMachine> m_trc;
  TrcTestMessages m_messages;
  StateMachineScreens m_savedScreens;
  EControllerManager* m_savedManager = nullptr;
  int32_t m_savedBatteryTimeout = 0;
  float m_time = 0.0f;
};

TEST_F(TRCStateMachineTest, AnAbsentRemoteShowsItsMessageUntilItIsFoundAgain) {
  EXPECT_EQ(m_trc->GetMachineId(), 0x54524353);  // 'TRCS'
  // The remote is first seen: a delay, then ready.
  EXPECT_EQ(Run(4), (std::vector<int32_t>{0, 1, 0}));
  Remote("disconnect");
  EXPECT_EQ(Run(20), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(m_messages.shown, std::vector<std::string>{"core"});  // shown once
  EXPECT_FALSE(m_trc->GetRecord(0).seen);
  EXPECT_EQ(m_trc->GetPadType(), uint32_t(WPAD_DEV_NOT_FOUND));
  Remote("connect");
  EXPECT_EQ(Run(4), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(m_messages.showing, "");  // the message went with its state
  EXPECT_TRUE(m_trc->GetRecord(0).seen);
  EXPECT_TRUE(m_trc->GetRecord(0).hasExtension);

  // Without the remote notification nothing is reported.
  m_trc->DisableNotification(kPadDataRemote, 0);
  Remote("disconnect");
  EXPECT_EQ(Run(4), (std::vector<int32_t>{0}));
}

TEST_F(TRCStateMachineTest, ALowBatteryIsReportedAfter15SecondsThenAtMostEvery300) {
  Run(4);
  const float seen = 0.25f;  // the remote was first seen in the first frame: timers restart
  SetBattery(1);
  const float first = RunUntil(TRCStateMachine::kBatteryLow, 200);
  EXPECT_GT(first - seen, 15.0f);
  EXPECT_LE(first - seen, 15.0f + 0.5f);  // the check of the frame after, then the change
  EXPECT_EQ(m_messages.showing, "battery");
  EXPECT_EQ(TRCStateMachine::s_batteryTimeout, 300);
  Run(2);
  EXPECT_EQ(m_trc->GetCurStateId(), TRCStateMachine::kBatteryLow);  // while the message shows
  m_messages.showing.clear();                                       // the player closes the message
  EXPECT_EQ(Run(4), (std::vector<int32_t>{5, 1, 0}));
  const float second = RunUntil(TRCStateMachine::kBatteryLow, 2000);
  EXPECT_GT(second - first, 300.0f);
  EXPECT_LE(second - first, 300.0f + 1.5f);

  // A good battery brings the 15 seconds back.
  m_messages.showing.clear();
  Run(4);
  SetBattery(4);
  Run(1);
  EXPECT_EQ(TRCStateMachine::s_batteryTimeout, 15);
}

TEST_F(TRCStateMachineTest, NunchukMessagesFollowTheExtension) {
  EController* player = m_controllers->GetController(0);
  Run(20);             // more than 3 seconds in state 0
  WPADHostAdvance(1);  // one sample: the remote is stable and may rumble
  m_controllers->Update();
  player->VibrateMotorOne(1.0f);
  ASSERT_TRUE(WPADHostMotorOn(0));
  Remote("attach none");
  EXPECT_EQ(Run(2), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(m_messages.showing, "extension3");
  EXPECT_FALSE(WPADHostMotorOn(0));  // all rumble stopped first
  EXPECT_FALSE(m_trc->GetRecord(0).hasExtension);

  Remote("attach classic");
  EXPECT_EQ(Run(2), (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(m_messages.showing, "unknown");

  Remote("attach nunchuk");
  const int filtersBefore = player->GetFilterCount();
  EXPECT_EQ(Run(1), (std::vector<int32_t>{6}));
  EXPECT_EQ(Run(1), (std::vector<int32_t>{4}));
  EXPECT_EQ(m_messages.showing, "");  // taken down when the state starts
  EXPECT_EQ(player->GetFilterCount(), filtersBefore + 1);
  EXPECT_EQ(Run(3), (std::vector<int32_t>{1, 0}));  // no message shows: on at once
  EXPECT_EQ(player->GetFilterCount(), filtersBefore);

  // From the unsupported-extension message, the remote alone counts as a missing nunchuk once the
  // state has lasted a quarter second.
  Remote("attach unknown");
  Run(20);
  Remote("attach none");
  Run(20);
  Remote("attach unknown");
  EXPECT_EQ(Run(2).back(), TRCStateMachine::kUnsupportedExtension);
  Remote("attach none");
  EXPECT_EQ(Run(3), (std::vector<int32_t>{6, 3}));
}

TEST_F(TRCStateMachineTest, WhileALoadIsRequestedNothingIsProbed) {
  Run(4);
  LoadingScreenStateMachine loading;
  loading.StartLoad(0, nullptr);
  ASSERT_TRUE(LoadingScreenStateMachine::IsFadingIn());
  Remote("disconnect");
  EXPECT_EQ(Run(8), (std::vector<int32_t>{0}));
  EXPECT_TRUE(m_messages.shown.empty());

  // A message that shows sends the machine to state 0 once the load is over.
  loading.LoadStarted();
  Run(2);
  ASSERT_EQ(m_trc->GetCurStateId(), TRCStateMachine::kCoreDisconnect);
  loading.StartLoad(0, nullptr);
  Run(1);
  loading.LoadStarted();
  Remote("connect");
  EXPECT_EQ(Run(1), (std::vector<int32_t>{0}));

  // A disabled machine does nothing.
  TRCStateMachine::Monitor(false, 0);
  Remote("disconnect");
  EXPECT_EQ(Run(4), (std::vector<int32_t>{0}));
}

TEST_F(TRCStateMachineTest, MonitorWithADelayWaitsInTheDelayState) {
  Run(4);
  TRCStateMachine::Monitor(true, 2);
  EXPECT_EQ(TRCStateMachine::s_delayTimeout, 2);
  Run(1);
  EXPECT_EQ(m_trc->GetCurStateId(), TRCStateMachine::kDelay);
  const float entered = m_time;
  const float left = [&] {
    for (int i = 0; i < 40 && m_trc->GetCurStateId() == TRCStateMachine::kDelay; ++i) Run(1);
    return m_time;
  }();
  EXPECT_GT(left - entered, 2.0f);
  EXPECT_EQ(TRCStateMachine::s_delayTimeout, 0);
}

}  // namespace
