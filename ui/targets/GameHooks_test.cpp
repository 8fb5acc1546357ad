#include "ui/targets/GameHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/objects/cXObject.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelViewer.h"
#include "ui/core/CLoadingScreen.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/H2DTarget.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/TRCTarget.h"
#include "ui/targets/TRCHomeButton.h"
#include "ui/targets/YulpHomeButton.h"
#include "base/memory/HeapLayout.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/os/OSTestSupport.h"
#include "tools/homebutton/HomeButtonFiles.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

class GameHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = GetStateMachineScreens();
    InstallStateMachineScreens();
  }
  void TearDown() override {
    if (TRCTarget* target = TRCTarget::Get()) target->RemoveDialog();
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

// The controller messages reach the one TRCTarget, which queues them as class-0 messages of the
// system message queue; without the target the hooks do nothing.
TEST_F(GameHooksTest, ControllerMessagesGoToTheMessageQueueAsClassZero) {
  InitHeapLayout();
  const StateMachineScreens& screens = GetStateMachineScreens();
  screens.showCoreDialog(0);
  EXPECT_EQ(UI::NewTrcTarget::Get(), nullptr) << "no target: nothing queued";
  {
    TRCTarget target;
    const struct {
      void (*show)();
      size_t queued;
    } cases[] = {
        {[] { GetStateMachineScreens().showCoreDialog(0); }, 1},
        {[] { GetStateMachineScreens().showExtensionDialog(3, 2); }, 1},
        {[] { GetStateMachineScreens().showExtensionDialog(2, 0); }, 0},
        {[] { GetStateMachineScreens().showUnknownDialog(0); }, 1},
        {[] { GetStateMachineScreens().showBatteryLowDialog(0); }, 1},
    };
    size_t total = 0;
    for (const auto& c : cases) {
      c.show();
      total += c.queued;
      ASSERT_NE(UI::NewTrcTarget::Get(), nullptr);
      ASSERT_EQ(UI::NewTrcTarget::Get()->GetQueueSize(), total);
      EXPECT_EQ(UI::NewTrcTarget::Get()->GetQueued(total - 1).params.priority, 0u);
    }
    // Nothing shows without the screens.
    EXPECT_FALSE(screens.isControllerMessageShowing());
    EXPECT_FALSE(screens.isSystemMessageShowing());
    screens.removeControllerMessage();
  }
  UI::NewTrcTarget::Shutdown();
  EXPECT_FALSE(screens.hasPendingDialogTransition());
  UI2D::Shutdown();
  GetVariableCommandTable::Shutdown();
  SetVariableCommandTable::Shutdown();
  UIUpdateTable::Shutdown();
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

// The pointer interactors' cursor calls reach the UI cursor target: position, highlight and the
// three opacities.
TEST(GameUiHooksTest, TheInteractorsCursorCallsReachTheCursorTarget) {
  const GameUi saved = GetGameUi();
  InstallGameUi();
  const GameUi& ui = GetGameUi();
  ui.setCursorPosition(700, -20);  // the target keeps what it is given while it does not clamp
  ui.setCursorHighlight(true);
  CURTarget* cursor = CURTarget::Instance();
  EXPECT_EQ(cursor->GetPositionX(), 700);
  EXPECT_EQ(cursor->GetPositionY(), -20);
  EXPECT_TRUE(cursor->GetCursorHighlight());
  const std::pair<void (*)(), int> alphas[] = {
      {[] { GetGameUi().setCursorAlpha(0); }, 0},
      {ui.setCursorAlphaLow, 35},
      {ui.setCursorAlphaMax, 100},
  };
  for (const auto& [set, percent] : alphas) {
    set();
    EXPECT_EQ(cursor->GetCursorAlpha(), percent);
  }
  CURTarget::Shutdown();
  SetGameUi(saved);
  SetUIMessageQueueService(nullptr);
}

// The behaviour trees reach the HUD controller through the UI hooks: nothing answers without one;
// with one, its mode changes and an object's end of the game sends it back to the main menu.
TEST(GameUiHooksTest, TheBehaviourTreesReachTheHudWhileThereIsOne) {
  const GameUi saved = GetGameUi();
  const PresentationHooks savedPresentation = cXObject::sPresentationHooks;
  InstallGameUi();
  const GameUi& ui = GetGameUi();
  EXPECT_FALSE(ui.hudPresent());
  EXPECT_FALSE(ui.requestHUD(1, 2, 3));
  EXPECT_EQ(ui.manageHUD(0, 2, 0), 0);
  EXPECT_EQ(ui.hudTransitionTarget(), 0);
  EXPECT_FALSE(ui.hudInMode());
  cXObject::sPresentationHooks.gotoMainMenu();
  {
    HUDTarget hud;
    _gd.SetHUDTarget(&hud);
    EXPECT_TRUE(ui.hudPresent());
    EXPECT_FALSE(ui.hudInMode());
    EXPECT_TRUE(ui.requestHUD(1, 2, 3));
    EXPECT_EQ(hud.GetMode(), 1);
    EXPECT_TRUE(ui.hudInMode());
    EXPECT_EQ(ui.manageHUD(0, 2, 0), 1);
    EXPECT_EQ(hud.GetMode(), 0);
    cXObject::sPresentationHooks.gotoMainMenu();
    EXPECT_EQ(ui.hudTransitionTarget(), HUDTarget::kTransitionMainMenu);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), 1);
    _gd.SetHUDTarget(nullptr);
  }
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GetCurrentState());
  cXObject::sPresentationHooks = savedPresentation;
  SetGameUi(saved);
  SetUIMessageQueueService(nullptr);
}

// The objects' money, time and grade tokens take the UI's localized formats once the UI is
// installed: money in the form asked for, a local's hour as a time of day, a grade alone; a grade
// the formats have no text for (5) leaves the token.
TEST(GameUiHooksTest, TheObjectTextsUseTheUisMoneyTimeAndGradeFormats) {
  const GameUi saved = GetGameUi();
  const UIStringHooks savedStrings = gUIStringHooks;
  const auto text = [](const unsigned short* units) {
    std::u16string out;
    for (int i = 0; units != nullptr && units[i] != 0; ++i) out += char16_t(units[i]);
    return out;
  };
  LanguageFileWriter w;
  w.AddUIKey("money_less_than_1000", "\xC2\xA7<100s>");
  w.AddUIKey("money_greater_than_999", "\xC2\xA7<1000s>,<100s>");
  w.AddUIKey("money_greater_than_999_no_symbol", "<1000s>,<100s>");
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  InstallGameUi();
  unsigned short moneyUnits[64];
  StringBuffer2 money(moneyUnits, 64);
  MakeMoneyString(money, 1005, true);
  EXPECT_EQ(text(money.c_str()), u"\u00a71,005");
  MakeMoneyString(money, -2500, false);
  EXPECT_EQ(text(money.c_str()), u"-2,500");
  BString2 grade;
  ASSERT_NE(gUIStringHooks.gradeString, nullptr);
  EXPECT_TRUE(gUIStringHooks.gradeString(1, &grade));
  EXPECT_EQ(text(grade.c_str()), u"B");
  EXPECT_FALSE(gUIStringHooks.gradeString(5, &grade));
  BString2 time;
  ASSERT_NE(gUIStringHooks.timeString, nullptr);
  localization::UnloadLanguageStrings();
  LanguageFileWriter clock;
  clock.AddUIKey("time format", "<hour><:><min> <am-pm>").AddUIKey("time seperator", ":");
  const auto clockTexts = clock.TextBody();
  const auto clockKeys = clock.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(clockTexts.data(), uint32_t(clockTexts.size()),
                                               clockKeys.data(), uint32_t(clockKeys.size()),
                                               nullptr, 0));
  EXPECT_TRUE(gUIStringHooks.timeString(13, &time));
  EXPECT_EQ(text(time.c_str()), u"1:00 pm");
  localization::UnloadLanguageStrings();
  gUIStringHooks = savedStrings;
  CURTarget::Shutdown();
  SetGameUi(saved);
  SetUIMessageQueueService(nullptr);
}

}  // namespace

namespace {

// The level's screens through the installed hooks: the HUD's lot notices, the H2D screen's fire
// started only when its flag asks for it (and the flag cleared), and the creation screens' exit.
TEST(GameScreensHooksTest, TheLevelAndCreationScreensAnswerThroughTheHooks) {
  const StateMachineScreens saved = GetStateMachineScreens();
  InstallStateMachineScreens();
  const StateMachineScreens& screens = GetStateMachineScreens();
  HUDTarget* hud = screens.createHUDTarget();
  screens.notifyLotEnd(hud);
  screens.notifyLotStart(hud);
  screens.notifyLotStart(hud);
  EXPECT_EQ(hud->GetLotEnds(), 1);
  EXPECT_EQ(hud->GetLotStarts(), 2);
  screens.deleteHUDTarget(hud);

  // The flag asks for one fire: the request clears it (without the fire in the catalogue none
  // starts).
  H2DTarget h2d;
  h2d.SetStartFire(true);
  screens.startFireIfRequested(&h2d);
  EXPECT_FALSE(h2d.GetStartFire());
  // The build/buy fire code sets the flag of the game data's H2D target through the hooks.
  EMemoryMeterWin& meter = _gd.GetMemoryMeterWin();
  meter.SetUsage(0.0f);
  meter.SetInitialFireMeterValue();
  meter.SetUsage(0.5f);
  UISimulatorSupport::FireMarshall marshal;
  meter.SetUsage(0.97f);
  for (int i = 0; i < 5; ++i) marshal.UpdateFireCode();
  _gd.SetH2DTarget(&h2d);
  marshal.EnforceFireCode();
  _gd.SetH2DTarget(nullptr);
  meter.SetUsage(0.0f);
  EXPECT_TRUE(h2d.GetStartFire());

  UI::CreateATukTarget* person = screens.createCreateATukTarget(2);
  EXPECT_EQ(person->GetMode(), 2);
  screens.loadCreateATukScreen(person);
  EXPECT_TRUE(person->IsScreenLoaded());
  EXPECT_FALSE(screens.createATukToExit(person));
  person->RequestExit();
  EXPECT_TRUE(screens.createATukToExit(person));
  screens.deleteCreateATukTarget(person);
  SetStateMachineScreens(saved);
}

}  // namespace
