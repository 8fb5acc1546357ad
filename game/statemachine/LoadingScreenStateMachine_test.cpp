#include "game/statemachine/LoadingScreenStateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameData.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"

class CLoadingScreen {
 public:
  int32_t mode;
};

namespace {

// Screens that log what the machine asks of them.
std::string* s_loadingLog = nullptr;

void LoadingLog(const std::string& what) {
  if (s_loadingLog != nullptr) *s_loadingLog += (s_loadingLog->empty() ? "" : " ") + what;
}

StateMachineScreens LoadingTestScreens() {
  StateMachineScreens screens;
  screens.createLoadingScreen = [](int32_t mode, const char*) {
    LoadingLog("create" + std::to_string(mode));
    return new CLoadingScreen{mode};
  };
  screens.deleteLoadingScreen = [](CLoadingScreen* screen) {
    LoadingLog("delete");
    delete screen;
  };
  screens.updateLoadingScreen = [](CLoadingScreen*, float) { LoadingLog("update"); };
  screens.drawTopmostLoadingScreen = [](CLoadingScreen*, ERC*, float alpha) {
    LoadingLog(alpha == 1.0f ? "draw" : "draw?");
  };
  screens.unloadLoadingScreenResources = [] { LoadingLog("unload"); };
  screens.disableHomeButton = [](int32_t a, int32_t b) {
    LoadingLog("home-off(" + std::to_string(a) + "," + std::to_string(b) + ")");
  };
  screens.enableHomeButton = [] { LoadingLog("home-on"); };
  return screens;
}

// The loading-screen and controller machines as the application adds them, with logging screens.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedScreens = GetStateMachineScreens();
    SetStateMachineScreens(LoadingTestScreens());
    s_loadingLog = &m_log;
    m_savedDrawn = _gd.IsFrameDrawn();
    _gd.SetFrameDrawn(true);
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_loading);
    StateMachineManager::AddMachine(&m_trc);
    TRCStateMachine::Monitor(true, 0);
  }
  void TearDown() override {
    m_loading.DeleteLoadingScreen();  // while the screens that made it are installed
    StateMachineManager::Shutdown();
    _gd.SetFrameDrawn(m_savedDrawn);
    s_loadingLog = nullptr;
    SetStateMachineScreens(m_savedScreens);
  }
  // One frame of the loading machine: update, then the top-most draw. What it logged.
  std::string Frame() {
    m_log.clear();
    m_loading.Update(1.0f / 30.0f);
    m_loading.DrawTopmost(nullptr);
    return m_log;
  }

  LoadingScreenStateMachine m_loading;
  TRCStateMachine m_trc;
  std::string m_log;
  StateMachineScreens m_savedScreens;
  bool m_savedDrawn = false;
};

TEST_F(LoadingScreenTest, ALoadRunsThroughTheStatesInTheirOrder) {
  EXPECT_EQ(LoadingScreenStateMachine::GetSingleton(), &m_loading);
  EXPECT_EQ(m_loading.GetMachineId(), 0x4C645363);  // 'LdSc'
  Frame();
  // Faded in from the first frame, with no load running.
  EXPECT_TRUE(LoadingScreenStateMachine::IsFadedIn());
  EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());

  const struct {
    const char* before;  // what the game does before the machine's update
    int32_t state;
    const char* log;
    bool monitorOn;
  } frames[] = {
      {"start", 0, "", true},  // the request is seen; the change comes next frame
      {"", 2, "home-off(0,200)", false},
      {"", 1, "update draw", false},
      {"", 1, "update draw", false},
      {"finishing", 1, "update draw", false},  // sees the load complete
      {"", 3, "delete", false},                // the screen goes; nothing left to draw
      {"", 0, "home-on", true},
      {"", 0, "", true},
  };
  std::vector<int32_t> states;
  for (const auto& f : frames) {
    SCOPED_TRACE(states.size());
    m_log.clear();
    if (std::string(f.before) == "start") {
      LoadingScreenStateMachine::StartingLoad(3);
      EXPECT_EQ(m_log, "create3");
      EXPECT_TRUE(LoadingScreenStateMachine::IsFadingIn());
    }
    if (std::string(f.before) == "finishing") LoadingScreenStateMachine::LoadFinishing();
    EXPECT_EQ(Frame(), f.log);
    EXPECT_EQ(m_loading.GetCurStateId(), f.state);
    EXPECT_EQ(m_trc.IsEnabled(), f.monitorOn);
    EXPECT_TRUE(LoadingScreenStateMachine::IsFadedIn());
    if (states.empty() || states.back() != f.state) states.push_back(f.state);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{0, 2, 1, 3, 0}));
  EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
  EXPECT_EQ(m_loading.GetMode(), 3);
}

TEST_F(LoadingScreenTest, StartingAgainKeepsTheScreenAndFinishingEarlyStillPassesStateOne) {
  Frame();
  LoadingScreenStateMachine::StartingLoad(1);
  Frame();
  Frame();
  EXPECT_EQ(Frame(), "update draw");
  ASSERT_EQ(m_loading.GetCurStateId(), 1);

  // A second start while the screen is up: no second screen, through state 2 again.
  m_log.clear();
  LoadingScreenStateMachine::StartingLoad(7);
  EXPECT_EQ(m_log, "");
  EXPECT_EQ(Frame(), "home-off(0,200)");
  EXPECT_EQ(m_loading.GetCurStateId(), 2);
  // Finishing before state 1 is reached still leads to 1, then 3.
  LoadingScreenStateMachine::LoadFinishing();
  m_loading.SetResourcesToUnload();
  EXPECT_EQ(Frame(), "update draw");
  EXPECT_EQ(m_loading.GetCurStateId(), 1);
  EXPECT_EQ(Frame(), "delete unload");
  EXPECT_EQ(m_loading.GetCurStateId(), 3);
  EXPECT_EQ(Frame(), "home-on");
  EXPECT_EQ(m_loading.GetCurStateId(), 0);
  EXPECT_EQ(Frame(), "");  // resources are unloaded once
}

TEST_F(LoadingScreenTest, FinishNowDropsTheScreenAtOnce) {
  Frame();
  LoadingScreenStateMachine::StartingLoad(0);
  Frame();
  Frame();
  EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
  m_log.clear();
  LoadingScreenStateMachine::LoadFinishNow();
  EXPECT_EQ(m_log, "delete");
  EXPECT_EQ(m_loading.GetLoadingScreen(), nullptr);
  Frame();
  EXPECT_EQ(m_loading.GetCurStateId(), 0);
  EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());

  // The top-most pass draws only on drawn frames.
  LoadingScreenStateMachine::StartingLoad(0);
  Frame();
  Frame();
  _gd.SetFrameDrawn(false);
  EXPECT_EQ(Frame(), "update");
}

TEST(LoadingScreenStaticsTest, WithoutTheMachineStaticsDoNothing) {
  ASSERT_EQ(LoadingScreenStateMachine::GetSingleton(), nullptr);
  LoadingScreenStateMachine::StartingLoad(0);
  LoadingScreenStateMachine::LoadFinishing();
  LoadingScreenStateMachine::LoadFinishNow();
  EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
  EXPECT_FALSE(LoadingScreenStateMachine::IsFadedIn());
  EXPECT_FALSE(LoadingScreenStateMachine::IsFadingIn());
}

}  // namespace
