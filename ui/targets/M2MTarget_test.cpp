// The memory-device menu over the console's memory, with its child screens run from the update
// table: the load flow's slot page with one valid save (texts, selection, accept, the load and
// flow request 25), backing out of the slot page (26 after the flush), the question before
// leaving person creation ("no" and "yes" with a save, by the archetype rule), and the list's
// answers while it is hidden; and the same load and back-out driven through the sample
// memory-menu movie with the player's keys.
#include "ui/targets/M2MTarget.h"

#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/ruq/RuqServices.h"
#include "game/statemachine/StateMachineFlow.h"
#include "tools/sampledata/SampleMemoryMenu.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/LoadGameTarget.h"
#include "ui/targets/SaveGameTarget.h"
#include "ui/targets/SaveLoadTestBits.h"

namespace {

class M2MTargetTest : public SaveLoadTest {
 protected:
  void SetUp() override {
    SaveLoadTest::SetUp();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
  }
  void TearDown() override {
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    SaveLoadTest::TearDown();
  }
  // One frame: every target's update, then the dialog shows what was spawned.
  void MenuFrame() {
    UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
    dialogs.Appear();
  }
  void MenuFrames(int count) {
    for (int i = 0; i < count; ++i) MenuFrame();
  }
  // Frames until the menu has finished (at most `limit`).
  int UntilFinished(M2MTarget& menu, int limit = 300) {
    int frames = 0;
    while (menu.GetWidgetState() != M2MTarget::WIDGET_FINISHED && frames < limit) {
      MenuFrame();
      // Every confirmation is accepted.
      if (dialogs.shown != nullptr && dialogs.shown->number_of_selections != 0 &&
          (dialogs.Last() == Text("ngc_yesno_loadgame_confirm_memcard_body") ||
           dialogs.Last() == Text("ngc_yesno_overwrite_body")))
        dialogs.Answer(0);
      ++frames;
    }
    return frames;
  }
  static std::string Say(M2MTarget& menu, const char* name) {
    unsigned short* answer = menu.GetLocalizable(name);
    std::string text = SaveLoadDialogs::Narrow(answer);
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string Ask(M2MTarget& menu, const char* name) {
    char* answer = menu.GetVariable(name);
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static uint8_t SeedByte(int seed, int at) { return uint8_t((at * 7 + seed * 31) ^ (at >> 3)); }
};

TEST_F(M2MTargetTest, TheLoadFlowOffersTheOnlyValidSlotAndLoadsItAfterAccept) {
  PrepareDevice();
  SaveTo(1, 5);
  m_file.FlushAllData();
  FillFile(9);
  UIDB::UIDBSetInt("MEM_source", 0);
  Run([&] {
    M2MTarget menu;
    EXPECT_EQ(Ask(menu, "M2M_swf_boxHeight1"), "0") << "before the first layout";
    EXPECT_EQ(Say(menu, "M2M_item_text1"), "") << "hidden";
    MenuFrame();
    EXPECT_EQ(menu.GetMenuMode(), M2MTarget::M2M_START_LOAD) << "nothing before the movie is up";
    menu.SetVariable("M2M_loaded", "1");
    MenuFrames(3);
    ASSERT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_SHOWN);
    EXPECT_EQ(menu.GetMenuMode(), M2MTarget::M2M_LOAD_SELECT);
    EXPECT_EQ(menu.GetNumItems(), 3);
    EXPECT_EQ(Say(menu, "M2M_item_text0"), Text("ps2_info_gameselect_nosave1"));
    EXPECT_EQ(Say(menu, "M2M_item_text1"), Text("ps2_info_gameselect2"));
    EXPECT_EQ(Say(menu, "M2M_item_text2"), Text("ps2_info_gameselect_nosave3"));
    EXPECT_EQ(Say(menu, "M2M_body_text"), "");
    EXPECT_NE(Ask(menu, "M2M_swf_boxHeight1"), "0");
    EXPECT_EQ(menu.GetSelection(), 1);
    for (const char* button : {"M2M_DPAD_DOWN", "M2M_DPAD_UP", "M2M_DPAD_UP"}) {
      menu.SetVariable(button, "1");
      EXPECT_EQ(menu.GetSelection(), 1) << button;
    }
    menu.SetVariable("M2M_X_BUTTON", "1");
    EXPECT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_HIDDEN);
    MenuFrame();
    ASSERT_NE(menu.GetChild(), nullptr);
    EXPECT_EQ(menu.GetPort().slot, 1);
    EXPECT_EQ(UIDB::UIDBGetInt("SelectedSaveGame"), 2);
    UntilFinished(menu);
    EXPECT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_FINISHED);
    EXPECT_EQ(menu.GetChild(), nullptr);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::eGameState(25));
  });
  EXPECT_EQ(SeedRecordByte(100), SeedByte(5, 100));
}

TEST_F(M2MTargetTest, ALoadThatFailsAndIsCancelledLeavesThroughTheFailureDestinationOnce) {
  PrepareDevice();
  SaveTo(1, 5);
  UIDB::UIDBSetInt("MEM_source", 0);
  Run([&] {
    M2MTarget menu;
    menu.SetVariable("M2M_loaded", "1");
    MenuFrames(3);
    ASSERT_EQ(menu.GetSelection(), 1);
    // The save is damaged after the list was made: the checks pass, the load fails.
    ASSERT_TRUE(NANDHostCorruptByte("SaveGame-1", 100, 0x5A));
    menu.SetVariable("M2M_X_BUTTON", "1");
    for (int i = 0; i < 200 && dialogs.Last() != Text("ngc_ok_loadfailed_body"); ++i) {
      MenuFrame();
      if (dialogs.shown != nullptr && dialogs.Last() == Text("ngc_yesno_loadgame_confirm_memcard_body"))
        dialogs.Answer(0);
    }
    ASSERT_EQ(dialogs.Last(), Text("ngc_ok_loadfailed_body"));
    dialogs.Answer(1);  // "cancel": result 6
    MenuFrame();
    EXPECT_EQ(menu.GetChild(), nullptr) << "the ended child goes at once";
    EXPECT_EQ(menu.GetExitRequest(), 26);
    UntilFinished(menu);
    EXPECT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_FINISHED);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::eGameState(26));
  });
}

TEST_F(M2MTargetTest, CancelOnTheLoadFlowsSlotPagePosts26AfterTheFlush) {
  PrepareDevice();
  SaveTo(1, 5);
  UIDB::UIDBSetInt("MEM_source", 0);
  Run([&] {
    M2MTarget menu;
    menu.SetVariable("M2M_loaded", "1");
    MenuFrames(3);
    ASSERT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_SHOWN);
    m_file.FlushAllData();
    FillFile(9);  // data that only a flush drops
    menu.SetVariable("M2M_CANCEL_BUTTON", "1");
    EXPECT_EQ(menu.GetMenuMode(), M2MTarget::M2M_BACK);
    UntilFinished(menu);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::eGameState(26));
    EXPECT_EQ(menu.GetExitRequest(), 26);
  });
  EXPECT_EQ(m_file.GetByID(kSeedRecord, 1, nullptr), nullptr);
}

TEST_F(M2MTargetTest, LeavingPersonCreationAsksToSaveAndNoOrASaveGivesOneAnd7Or10) {
  PrepareDevice();
  // The archetype rule reads the creation mode only while a creation screen is open.
  static bool creating = false;
  RuqServices creation;
  creation.familyCreationOpen = [] { return creating; };
  creation.uidbGetInt = [](const char* name) { return UIDB::UIDBGetInt(name); };
  SetRuqServices(&creation);
  const struct {
    int answer;
    int ruqMode;
    bool creating;
    int request;
  } cases[] = {{1, 0, true, 7},  {1, 1, true, 10}, {0, 6, true, 7},
               {0, 2, true, 10}, {1, 0, false, 10}, {0, 5, false, 10}};
  for (const auto& c : cases) {
    creating = c.creating;
    UIDB::UIDBSetInt("MEM_source", 2);
    UIDB::UIDBSetInt("RUQ_mode", c.ruqMode);
    UIDB::UIDBSetInt("MEM_result", 7);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    questions.questions.clear();
    Run([&] {
      M2MTarget menu;
      EXPECT_EQ(UIDB::UIDBGetInt("MEM_result"), 0);
      ASSERT_EQ(questions.questions.size(), 1u);
      const SaveLoadQuestions::Question& q = questions.questions[0];
      EXPECT_EQ(q.text, Text("ngc_yesno_savebeforeruqexit_body"));
      EXPECT_EQ(q.button0, Text("yes"));
      EXPECT_EQ(q.button1, Text("no"));
      EXPECT_EQ(q.selected, 0u);
      EXPECT_EQ(q.priority, 3u);
      menu.SetVariable("M2M_loaded", "1");
      MenuFrame();
      q.answer(c.answer);
      if (c.answer == 0) {
        MenuFrames(3);
        ASSERT_EQ(menu.GetMenuMode(), M2MTarget::M2M_SAVE_SELECT);
        ASSERT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_SHOWN);
        EXPECT_EQ(menu.GetSelection(), 0) << "every slot can take a save";
        menu.SetVariable("M2M_X_BUTTON", "1");
      }
      UntilFinished(menu);
      EXPECT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_FINISHED);
    });
    EXPECT_EQ(UIDB::UIDBGetInt("MEM_result"), 1) << c.answer << " " << c.ruqMode;
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::eGameState(c.request))
        << c.answer << " " << c.ruqMode << " " << c.creating;
  }
  SetRuqServices(nullptr);
}

// Backing out of the save slot page of a save-and-go (sources 8 and 10) leaves for request 32 and
// sets the game-wide keep-save-cache flag, so that the flush that follows keeps the save file's
// cached sections; any other save (source 9) leaves the flag alone.
TEST_F(M2MTargetTest, BackingOutOfASaveAndGoKeepsTheSaveCache) {
  PrepareDevice();
  const struct {
    int source;
    bool keep;
  } cases[] = {{8, true}, {10, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    _globals.SetKeepSaveCache(false);
    UIDB::UIDBSetInt("MEM_source", c.source);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    Run([&] {
      M2MTarget menu;
      menu.SetVariable("M2M_loaded", "1");
      MenuFrames(3);
      ASSERT_EQ(menu.GetMenuMode(), M2MTarget::M2M_SAVE_SELECT);
      menu.SetVariable("M2M_CANCEL_BUTTON", "1");
      if (c.keep) EXPECT_EQ(menu.GetExitRequest(), 32);
      UntilFinished(menu);
    });
    EXPECT_EQ(_globals.GetKeepSaveCache(), c.keep);
  }
  _globals.SetKeepSaveCache(false);
}

// Quitting (source 7) asks whether to save first only while saving is allowed: with the HUD in
// one of its modes it only asks whether to quit.
TEST_F(M2MTargetTest, TheQuitQuestionOffersASaveOnlyWhileSavingIsAllowed) {
  PrepareDevice();
  const GameUi saved = GetGameUi();
  for (const bool hudInMode : {false, true}) {
    GameUi ui = saved;
    ui.hudInMode = hudInMode ? +[] { return true; } : +[] { return false; };
    SetGameUi(ui);
    UIDB::UIDBSetInt("MEM_source", 7);
    questions.questions.clear();
    Run([&] {
      M2MTarget menu;
      ASSERT_EQ(questions.questions.size(), 1u);
      EXPECT_EQ(questions.questions[0].text, Text(hudInMode ? "ngc_yesno_nosavebeforequit_body"
                                                            : "ngc_yesno_savebeforequit_body"));
      EXPECT_EQ(menu.GetMenuMode(),
                hudInMode ? M2MTarget::M2M_ASK_QUIT : M2MTarget::M2M_ASK_SAVE);
    });
  }
  SetGameUi(saved);
}

}  // namespace

namespace {

// The menu driven through the sample memory-menu movie "M2M" as the root movie, with a screen
// manager loading the menu's widget screen and the player's keys going through the movie.
class M2MMovieTest : public M2MTargetTest {
 protected:
  void SetUp() override {
    M2MTargetTest::SetUp();
    UIAUDIO::Shutdown();
    m_savedTable = gKelFuncs;
    m_movieViewer = new KelViewer();
    _gpKelViewer = m_movieViewer;
    m_router = new UIRouter();
    m_movieViewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("M2M", SampleMemoryMenuMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_movieViewer->Load("M2M", false);
    MovieFrames(2);
  }
  void TearDown() override {
    delete m_screens;
    delete m_router;
    delete m_movieViewer;
    _gpKelViewer = &m_viewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    M2MTargetTest::TearDown();
  }
  // UI frames of 33 ms: loads completing first, the UI's updates around the player's frame, then
  // the dialog shows what was spawned.
  void MovieFrames(int count) {
    for (int i = 0; i < count; ++i) {
      KelAuxCheckFlashLoadingForBeingDone();
      UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
      KelUpdate(33, -1);
      UIUpdateTable::Instance()->ExecuteUpdatesPostFlash();
      dialogs.Appear();
    }
  }
  // Frames until the menu has finished, every confirmation accepted (at most `limit`); once the
  // menu has posted its flow request, the game flow removes the menu's screen.
  void MovieUntilFinished(M2MTarget& menu, int limit = 300) {
    for (int frames = 0; menu.GetWidgetState() != M2MTarget::WIDGET_FINISHED && frames < limit;
         ++frames) {
      MovieFrames(1);
      if (menu.GetWidgetState() == M2MTarget::WIDGET_UNLOADING) m_screens->UnloadUIScreen(31);
      if (dialogs.shown != nullptr && dialogs.shown->number_of_selections != 0 &&
          (dialogs.Last() == Text("ngc_yesno_loadgame_confirm_memcard_body") ||
           dialogs.Last() == Text("ngc_yesno_overwrite_body")))
        dialogs.Answer(0);
    }
  }
  // A variable of the root movie; "(none)" when undefined.
  static std::string Movie(const char* name) {
    KelCIH* root = KelLevelClip(0);
    if (root == nullptr) return "(none)";
    const QvStringC path(name);
    KelValue* value = gKelActionInterpreter.getVariable(root, nullptr, &path);
    if (value == nullptr || value->isUndefined()) return "(none)";
    QvStringC text;
    value->toString(text);
    return text.c_str();
  }
  // The player presses a key (input types: 120 A, 116 B, 14 up, 15 down); the player takes it in
  // at the end of a frame and runs the movie's handler in the next.
  static constexpr int kKeyA = 120, kKeyB = 116, kKeyUp = 14, kKeyDown = 15;
  void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    MovieFrames(2);
  }
  // Frames until the movie shows the list page (at most 20).
  void WaitForPage() {
    for (int i = 0; i < 20 && Movie("shown") != "1"; ++i) MovieFrames(1);
  }

  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_movieViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
};

TEST_F(M2MMovieTest, TheMovieShowsTheOnlyValidSlotSelectedAndItsKeysLoadIt) {
  PrepareDevice();
  SaveTo(1, 5);
  m_file.FlushAllData();
  FillFile(9);
  UIDB::UIDBSetInt("MEM_source", 0);
  Run([&] {
    M2MTarget menu;
    WaitForPage();
    ASSERT_EQ(Movie("shown"), "1") << "the movie never showed the list";
    ASSERT_EQ(menu.GetMenuMode(), M2MTarget::M2M_LOAD_SELECT);
    const char* const texts[] = {"ps2_info_gameselect_nosave1", "ps2_info_gameselect2",
                                 "ps2_info_gameselect_nosave3"};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      const std::string source = Movie(("label" + n).c_str());
      ASSERT_EQ(source, "getloc:M2M_item_text" + n);
      EXPECT_EQ(Say(menu, source.substr(7).c_str()), Text(texts[i])) << i;
      EXPECT_EQ(Movie(("vis" + n).c_str()), "1") << i;
      EXPECT_EQ(Movie(("en" + n).c_str()), i == 1 ? "1" : "0") << i;
      EXPECT_EQ(Movie(("entry" + n + "._alpha").c_str()), i == 1 ? "100" : "60") << i;
    }
    EXPECT_EQ(Movie("sel"), "1");
    for (int key : {kKeyDown, kKeyUp, kKeyUp}) {
      Press(key);
      EXPECT_EQ(menu.GetSelection(), 1) << key;
      EXPECT_EQ(Movie("sel"), "1") << key;
    }
    EXPECT_EQ(Movie("lastKey"), "38");
    Press(kKeyA);
    EXPECT_EQ(Movie("shown"), "0") << "accepting hides the list";
    MovieFrames(1);  // the menu makes the load target at its next update
    ASSERT_NE(menu.GetChild(), nullptr);
    EXPECT_EQ(menu.GetPort().slot, 1);
    MovieUntilFinished(menu);
    EXPECT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_FINISHED);
    EXPECT_EQ(Movie("loaded"), "0") << "the screen was removed";
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::eGameState(25));
  });
  EXPECT_EQ(SeedRecordByte(100), SeedByte(5, 100));
}

TEST_F(M2MMovieTest, BOnTheMoviesSlotPagePosts26AfterTheFlush) {
  PrepareDevice();
  SaveTo(1, 5);
  UIDB::UIDBSetInt("MEM_source", 0);
  Run([&] {
    M2MTarget menu;
    WaitForPage();
    ASSERT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_SHOWN);
    m_file.FlushAllData();
    FillFile(9);  // data that only a flush drops
    Press(kKeyB);
    MovieUntilFinished(menu);
    EXPECT_EQ(menu.GetWidgetState(), M2MTarget::WIDGET_FINISHED);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::eGameState(26));
  });
  EXPECT_EQ(m_file.GetByID(kSeedRecord, 1, nullptr), nullptr);
}

}  // namespace
