#include "ui/targets/GameHooks.h"

#include <gtest/gtest.h>

#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelViewer.h"
#include "ui/core/CLoadingScreen.h"
#include "ui/targets/TRCTarget.h"
#include "ui/targets/TRCHomeButton.h"
#include "ui/targets/YulpHomeButton.h"
#include "base/memory/HeapLayout.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/os/OSTestSupport.h"
#include "tools/homebutton/HomeButtonFiles.h"

namespace {

class GameHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = GetStateMachineScreens();
    InstallStateMachineScreens();
  }
  void TearDown() override {
    TRCTarget::RemoveDialog();
    _wiiHomeButton.Shutdown();
    SetStateMachineScreens(m_saved);
  }
  StateMachineScreens m_saved;
};

TEST_F(GameHooksTest, TheLoadingMachineShowsTheLoadingScreenAndSwitchesTheHomeMenu) {
  InitHeapLayout();
  DVDTestDisc disc;
  ASSERT_TRUE(WriteHomeButtonData(disc.root()));
  int init = -1;
  ASSERT_EQ(ostest::RunBody([&] { init = _wiiHomeButton.Init(); }, 0), 0);
  ASSERT_EQ(init, 0);
  StateMachineManager::Startup();
  {
    LoadingScreenStateMachine loading;
    StateMachineManager::AddMachine(&loading);
    loading.Update(0.1f);
    CLoadingScreen::LoadResources();
    loading.SetResourcesToUnload();
    loading.StartLoad(5, "moving in");
    ASSERT_NE(loading.GetLoadingScreen(), nullptr);
    EXPECT_EQ(loading.GetLoadingScreen()->GetMode(), 5);
    EXPECT_FALSE(loading.GetLoadingScreen()->IsStarted());
    loading.Update(0.1f);
    loading.Update(0.1f);  // in state 2: the HOME menu is off
    EXPECT_FALSE(_wiiHomeButton.GetTRCHomeButton()->IsEnabled());
    loading.Update(0.1f);
    loading.Update(0.1f);
    EXPECT_TRUE(loading.GetLoadingScreen()->IsStarted());
    EXPECT_EQ(loading.GetLoadingScreen()->GetFrame(), 2);
    LoadingScreenStateMachine::LoadFinishing();
    loading.Update(0.1f);
    loading.Update(0.1f);
    EXPECT_EQ(loading.GetLoadingScreen(), nullptr);
    EXPECT_FALSE(CLoadingScreen::AreResourcesLoaded());
    loading.Update(0.1f);
    EXPECT_TRUE(_wiiHomeButton.GetTRCHomeButton()->IsEnabled());
  }
  StateMachineManager::Shutdown();
}

TEST_F(GameHooksTest, ControllerMessagesGoToTheControllerMessageScreen) {
  const StateMachineScreens& screens = GetStateMachineScreens();
  const struct {
    void (*show)();
    const char* text;
  } cases[] = {
      {[] { GetStateMachineScreens().showCoreDialog(0); }, "trc_controller_disconnect"},
      {[] { GetStateMachineScreens().showExtensionDialog(3, 0); }, "trc_nunchuck_disconnect"},
      {[] { GetStateMachineScreens().showUnknownDialog(0); }, "trc_unknown_extension"},
      {[] { GetStateMachineScreens().showBatteryLowDialog(0); }, "trc_low_battery"},
  };
  for (const auto& c : cases) {
    c.show();
    EXPECT_STREQ(TRCTarget::GetShowingText(), c.text);
    EXPECT_TRUE(IsTRCShowing());
    EXPECT_TRUE(screens.isControllerMessageShowing());
    screens.removeControllerMessage();
    EXPECT_FALSE(IsTRCShowing());
  }
  EXPECT_FALSE(screens.hasPendingDialogTransition());
}

}  // namespace

namespace {

// The game reaches the UI through what InstallGameUi installs: the viewer's navigation steps, and
// the reset that deletes the viewer and the shared tables.
TEST(GameUiHooksTest, TheGameReachesTheViewerAndTheResetDeletesIt) {
  const GameUi saved = GetGameUi();
  InstallGameUi();
  _gpKelViewer = new KelViewer();
  GetGameUi().addUpToQue(1);
  GetGameUi().callFunction("Engine_nothing_Flash", nullptr, 0, nullptr);  // no movie: nothing
  UIUpdateTable::Instance();
  _globals.Reset();
  EXPECT_EQ(_gpKelViewer, nullptr);
  SetGameUi(saved);
  SetUIMessageQueueService(nullptr);
}

}  // namespace
