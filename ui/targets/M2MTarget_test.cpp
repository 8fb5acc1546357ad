// The memory-device menu over the console's memory, with its child screens run from the update
// table: the load flow's slot page with one valid save (texts, selection, accept, the load and
// flow request 25), backing out of the slot page (26 after the flush), the question before
// leaving person creation ("no" and "yes" with a save, by the archetype rule), and the list's
// answers while it is hidden.
#include "ui/targets/M2MTarget.h"

#include "game/statemachine/StateMachineFlow.h"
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
  EXPECT_EQ(UserByte(100), SeedByte(5, 100));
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
  EXPECT_EQ(m_file.GetByID(MakeReconTag('U', 's', 'e', 'r'), 1, nullptr), nullptr);
}

TEST_F(M2MTargetTest, LeavingPersonCreationAsksToSaveAndNoOrASaveGivesOneAnd7Or10) {
  PrepareDevice();
  const struct {
    int answer;
    int ruqMode;
    int request;
  } cases[] = {{1, 0, 7}, {1, 1, 10}, {0, 6, 7}, {0, 2, 10}};
  for (const auto& c : cases) {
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
        << c.answer << " " << c.ruqMode;
  }
}

}  // namespace
