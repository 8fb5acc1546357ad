// The system message queue frame by frame, with the message screen's movie side played from what
// the queue sends to the root movie: showing order, displacement by a more urgent message,
// duplicates, the tutorial switch, labels and layouts, the clean-ups when a screen unloads, and
// control held from one message to the next.
#include "ui/targets/NewTrcTarget.h"


#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "ui/targets/DialogScreensTestBits.h"
#include "ui/targets/InGameTarget.h"

namespace {

using UI::NewTrcTarget;
using UI::stTRCParams;

// Keeps the buttons chosen.
struct TrcChoices {
  void OnChoice(int button) { chosen.push_back(button); }
  CBFunctor1<int> Functor() {
    return makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &TrcChoices::OnChoice);
  }
  std::vector<int> chosen;
};

class NewTrcTargetTest : public DialogScreensTest {
 protected:
  void SetUp() override {
    DialogScreensTest::SetUp();
    SetUIMessageQueueService(&NewTrcTarget::Service());
    m_queue = NewTrcTarget::GetSingleton();
  }
  void TearDown() override {
    _gd.SetInGameTarget(nullptr);
    NewTrcTarget::Shutdown();
    SetUIMessageQueueService(nullptr);
    _globals.GetCheatRecord().skip_tutorial_boxes = false;
    DialogScreensTest::TearDown();
  }
  // A message of the class with the text, answered through `choices`.
  void Spawn(const std::string& text, uint32_t priority, UIScreenID caller = 0,
             uint32_t buttons = 1) {
    const std::u16string wide = Wide(text);
    stTRCParams params;
    params.windowTitle = Units(wide);
    params.priority = priority;
    params.nbButtons = buttons;
    params.callerScreen = caller;
    params.selectionCallback = choices.Functor();
    m_queue->SpawnDialog(params);
  }
  // The movie reports the player's choice of the button.
  void Choose(int button) {
    const std::string value = "lvl0_trc_" + std::to_string(button);
    Set("TRC_Choice", value.c_str());
    PlayMovieSide();
  }
  // The text shown, or "" when the message screen is not up (or is going).
  std::string Shown() {
    if (!m_queue->IsShowing() || m_queue->IsUnloading()) return "";
    return Text("TRC_windowTitle");
  }

  NewTrcTarget* m_queue = nullptr;
  TrcChoices choices;
};

TEST_F(NewTrcTargetTest, OneClassShowsInQueuedOrderAndASmallerClassGoesFirst) {
  Spawn("first", 3);
  Spawn("second", 3);
  Spawn("urgent", 2);
  EXPECT_EQ(Shown(), "") << "nothing shows before the next update";
  std::vector<std::string> order;
  for (int frame = 0; frame < 12 && order.size() < 3; ++frame) {
    Frame();
    const std::string shown = Shown();
    if (shown.empty()) continue;
    order.push_back(shown);
    Choose(0);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"urgent", "first", "second"}));
  EXPECT_EQ(choices.chosen, (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(m_queue->IsUIScreenQueuedForLoad());
}

TEST_F(NewTrcTargetTest, AMoreUrgentMessageDisplacesTheShownOneWhichReturnsWithItsTexts) {
  Spawn("ordinary", 3, 0, 2);
  Frame();
  ASSERT_EQ(Shown(), "ordinary");
  Spawn("important", 2);
  EXPECT_EQ(Shown(), "ordinary");
  Frame();
  EXPECT_TRUE(m_queue->IsShowing(2) || m_queue->GetCurrent().params.priority == 2)
      << "displaced at the next frame";
  Frame();
  EXPECT_EQ(Shown(), "important") << "on its screen once the old one has gone";
  ASSERT_EQ(m_queue->GetQueueSize(), 1u);
  EXPECT_EQ(Narrow(m_queue->GetQueued(0).windowTitle), "ordinary");
  Choose(0);
  Frames(2);
  EXPECT_EQ(Shown(), "ordinary");
  EXPECT_EQ(Ask("TRC_nbButtons"), "2");
  Choose(1);
  EXPECT_EQ(choices.chosen, (std::vector<int>{0, 1}));
}

// An answered message has ended, also while its screen is still going when a more urgent message
// arrives: it does not come back, and its callback runs once.
TEST_F(NewTrcTargetTest, AnAnsweredMessageDoesNotReturnWhenDisplacedWhileItsScreenGoes) {
  Spawn("answered", 3);
  Frame();
  ASSERT_EQ(Shown(), "answered");
  holdRemoval = {"TRC"};
  Choose(0);
  EXPECT_TRUE(m_queue->IsUnloading());
  Spawn("controller", 0, 0, 0);
  Frame();
  EXPECT_EQ(m_queue->GetQueueSize(), 0u);
  holdRemoval.clear();
  Set("USM_screen_unloaded", "TRC");
  Frames(2);
  EXPECT_EQ(Shown(), "controller");
  m_queue->RemoveDialog();
  Frames(4);
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(m_queue->IsUIScreenQueuedForLoad());
  EXPECT_EQ(choices.chosen, (std::vector<int>{0}));
}

// The UI core's short messages (the main menu's, the fire code's) reach the installed queue
// through the core's posting calls: shown with their class and buttons, answered through their
// callback, taken down by the remove call.
TEST_F(NewTrcTargetTest, CoreMessagesGoThroughTheInstalledQueue) {
  const std::u16string text = Wide("not_enough_space");
  UI::stTRCParams message;
  message.windowTitle = Units(text);
  message.nbButtons = 2;
  message.priority = 1;
  message.selected = 1;
  message.selectionCallback = choices.Functor();
  SpawnUISystemMessage(message);
  Frame();
  ASSERT_EQ(Shown(), "not_enough_space");
  EXPECT_EQ(m_queue->GetCurrent().params.priority, 1u);
  EXPECT_EQ(Ask("TRC_nbButtons"), "2");
  Choose(1);
  EXPECT_EQ(choices.chosen, (std::vector<int>{1}));
  SpawnUISystemMessage(message);
  Frame();
  ASSERT_EQ(Shown(), "not_enough_space");
  RemoveUISystemDialog();
  Frames(4);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(choices.chosen, (std::vector<int>{1})) << "a removed message answers nothing";
}

TEST_F(NewTrcTargetTest, ADuplicateTextIsDroppedOnlyWhileQueued) {
  const std::u16string tip = Wide("Tuks need sleep");
  m_queue->ShowDefaultTutorialWindow(Units(tip));
  m_queue->ShowDefaultTutorialWindow(Units(tip));
  EXPECT_EQ(m_queue->GetQueueSize(), 1u);
  EXPECT_TRUE(m_queue->IsInTRCQueue(Units(tip)));
  EXPECT_FALSE(m_queue->IsInTRCQueue(nullptr));
  Frame();
  ASSERT_EQ(Shown(), "Tuks need sleep");
  EXPECT_FALSE(m_queue->IsInTRCQueue(Units(tip))) << "the shown message is not in the queue";
  m_queue->ShowDefaultTutorialWindow(Units(tip));
  EXPECT_EQ(m_queue->GetQueueSize(), 1u) << "the same text as the shown one is queued again";
  // Without skipIfQueued a duplicate is queued.
  Spawn("Tuks need sleep", 3);
  EXPECT_EQ(m_queue->GetQueueSize(), 2u);
}

TEST_F(NewTrcTargetTest, SkippingTutorialBoxesStopsOnlyTheControllerAndTutorialShows) {
  _globals.GetCheatRecord().skip_tutorial_boxes = true;
  const std::u16string text = Wide("text");
  const struct {
    const char* what;
    void (*show)(NewTrcTarget*, const unsigned short*, const CBFunctor1<int>&);
    size_t queued;
  } cases[] = {
      {"ShowTRCWindow", [](NewTrcTarget* q, const unsigned short* t,
                           const CBFunctor1<int>&) { q->ShowTRCWindow(t); }, 0},
      {"ShowDefaultTutorialWindow", [](NewTrcTarget* q, const unsigned short* t,
                                       const CBFunctor1<int>&) { q->ShowDefaultTutorialWindow(t); },
       0},
      {"ShowTutorialWindow", [](NewTrcTarget* q, const unsigned short* t,
                                const CBFunctor1<int>& f) { q->ShowTutorialWindow(t, 2, f); }, 0},
      {"ShowYesNoWindow", [](NewTrcTarget* q, const unsigned short* t,
                             const CBFunctor1<int>& f) { q->ShowYesNoWindow(t, f, 9); }, 1},
      {"ShowDefaultImportantTextWindow",
       [](NewTrcTarget* q, const unsigned short* t, const CBFunctor1<int>&) {
         q->ShowDefaultImportantTextWindow(t, 9);
       },
       1},
      {"SpawnDialog", [](NewTrcTarget* q, const unsigned short* t,
                         const CBFunctor1<int>&) {
         stTRCParams params;
         params.windowTitle = t;
         q->SpawnDialog(params);
       },
       1},
  };
  for (const auto& c : cases) {
    m_queue->CleanupQueuedNonTrcWindows(false);
    c.show(m_queue, Units(text), choices.Functor());
    EXPECT_EQ(m_queue->GetQueueSize(), c.queued) << c.what;
  }
}

TEST_F(NewTrcTargetTest, ShowOperationsGiveTheirLabelsClassAndFirstButton) {
  const std::u16string text = Wide("Move out?");
  const struct {
    const char* what;
    void (*show)(NewTrcTarget*, const unsigned short*, const CBFunctor1<int>&);
    const char* buttons;
    const char* selected;
    const char* btn0;
    const char* btn1;
    uint32_t priority;
  } cases[] = {
      {"yes/no", [](NewTrcTarget* q, const unsigned short* t,
                    const CBFunctor1<int>& f) { q->ShowYesNoWindow(t, f, 9); },
       "2", "1", "Yes", "No", 2},
      {"tutorial of one", [](NewTrcTarget* q, const unsigned short* t,
                             const CBFunctor1<int>& f) { q->ShowTutorialWindow(t, 1, f); },
       "1", "0", "Continue", "", 3},
      {"tutorial of two", [](NewTrcTarget* q, const unsigned short* t,
                             const CBFunctor1<int>& f) { q->ShowTutorialWindow(t, 2, f); },
       "2", "0", "Continue", "Cancel", 3},
      {"important", [](NewTrcTarget* q, const unsigned short* t,
                       const CBFunctor1<int>&) { q->ShowDefaultImportantTextWindow(t, 9); },
       "1", "0", "Continue", "", 2},
      {"controller", [](NewTrcTarget* q, const unsigned short* t,
                        const CBFunctor1<int>&) { q->ShowTRCWindow(t); },
       "0", "0", "", "", 0},
  };
  for (const auto& c : cases) {
    c.show(m_queue, Units(text), choices.Functor());
    Frame();
    ASSERT_EQ(Shown(), "Move out?") << c.what;
    EXPECT_EQ(Ask("TRC_nbButtons"), c.buttons) << c.what;
    EXPECT_EQ(Ask("TRC_lvl0_selected"), c.selected) << c.what;
    EXPECT_EQ(Text("TRC_btn0"), c.btn0) << c.what;
    EXPECT_EQ(Text("TRC_btn1"), c.btn1) << c.what;
    EXPECT_TRUE(m_queue->IsShowing(c.priority)) << c.what;
    m_queue->RemoveDialog();
    Frames(2);
  }
  EXPECT_TRUE(choices.chosen.empty());
}

TEST_F(NewTrcTargetTest, WindowModeFollowsLabelLengthButtonsAndClass) {
  const std::u16string wide21 = Wide(std::string(21, 'w'));
  const std::u16string wide20 = Wide(std::string(20, 'w'));
  const std::u16string shortLabel = Wide("OK");
  const struct {
    const std::u16string* btn0;
    const std::u16string* btn1;
    uint32_t buttons;
    uint32_t priority;
    const char* mode;
  } cases[] = {
      {&wide21, &shortLabel, 2, 3, "2"},      {&shortLabel, &wide21, 2, 0, "2"},
      {&wide20, &wide20, 2, 3, "1"},          {&wide21, &shortLabel, 1, 3, "1"},
      {&shortLabel, &shortLabel, 2, 0, "0"},  {&shortLabel, &shortLabel, 1, 1, "0"},
      {&shortLabel, &shortLabel, 1, 2, "1"},
  };
  const std::u16string text = Wide("mode");
  for (const auto& c : cases) {
    stTRCParams params;
    params.windowTitle = Units(text);
    params.btn0 = Units(*c.btn0);
    params.btn1 = Units(*c.btn1);
    params.nbButtons = c.buttons;
    params.priority = c.priority;
    m_queue->SpawnDialog(params);
    Frame();
    ASSERT_EQ(Shown(), "mode");
    EXPECT_EQ(Ask("TRC_windowMode"), c.mode)
        << c.btn0->size() << "/" << c.btn1->size() << " buttons " << c.buttons << " class "
        << c.priority;
    m_queue->RemoveDialog();
    Frames(2);
  }
}

TEST_F(NewTrcTargetTest, UnloadingAScreenDropsItsMessagesButKeepsControllerOnes) {
  ASSERT_TRUE(m_screens->LoadUIScreen(9));
  Spawn("shown", 3, 9);
  Frame();
  ASSERT_EQ(Shown(), "shown");
  Spawn("important", 2, 9);
  Spawn("other screen", 3, 6);
  Spawn("ordinary", 3, 9);
  Spawn("controller", 0, 9, 0);
  // The controller message displaces the shown one at the next frame; keep the order simple by
  // cleaning before that frame.
  m_screens->UnloadUIScreen(9);
  EXPECT_TRUE(m_queue->IsUnloading()) << "the shown message closes";
  ASSERT_EQ(m_queue->GetQueueSize(), 2u);
  EXPECT_EQ(Narrow(m_queue->GetQueued(0).windowTitle), "controller");
  EXPECT_EQ(Narrow(m_queue->GetQueued(1).windowTitle), "other screen");
  Frames(3);
  EXPECT_EQ(Shown(), "controller");
  EXPECT_TRUE(choices.chosen.empty()) << "withdrawn messages answer nothing";
}

TEST_F(NewTrcTargetTest, ResetWindowLeavesAShownControllerMessage) {
  Spawn("controller", 0, 0, 0);
  Frame();
  ASSERT_EQ(Shown(), "controller");
  Spawn("important", 2);
  Spawn("ordinary", 3);
  Spawn("save failed", 1);
  m_queue->ResetWindow();
  EXPECT_EQ(Shown(), "controller");
  ASSERT_EQ(m_queue->GetQueueSize(), 1u);
  EXPECT_EQ(m_queue->GetQueued(0).params.priority, 1u);
  // An ordinary message shown is withdrawn.
  m_queue->CleanupQueuedNonTrcWindows(false);
  m_queue->RemoveDialog();
  Frames(2);
  ASSERT_EQ(Shown(), "save failed");
  m_queue->RemoveDialog();
  Frames(2);
  Spawn("ordinary", 3);
  Frame();
  ASSERT_EQ(Shown(), "ordinary");
  m_queue->ResetWindow();
  EXPECT_TRUE(m_queue->IsUnloading());
}

TEST_F(NewTrcTargetTest, ControlAndThePauseAreKeptBetweenTwoMessages) {
  Spawn("one", 3);
  Spawn("two", 3);
  Frame();
  ASSERT_EQ(Shown(), "one");
  EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
  EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_FULL_PAUSE);
  Choose(0);
  for (int frame = 0; frame < 3 && Shown() != "two"; ++frame) {
    EXPECT_EQ(m_simulator.GetPauseCount(), 1u) << frame;
    EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_FULL_PAUSE) << frame;
    Frame();
  }
  ASSERT_EQ(Shown(), "two");
  EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
  Choose(0);
  EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
  EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_NONE);
}

// While a level runs the in-game arbiter decides whether a message may show: an open pause menu
// holds back a tutorial message (class 3, as weak as the menu) until the menu has gone, but lets
// the controller and important messages through, and every class after 3 shows unasked. A held
// message keeps no control meanwhile.
TEST_F(NewTrcTargetTest, AnOpenInGameScreenHoldsBackTheMessagesItBlocksUntilItGoes) {
  struct Case {
    uint32_t priority;
    bool showsBesideTheMenu;
  } cases[] = {{0, true}, {2, true}, {3, false}, {4, true}};
  InGameTarget arbiter;
  _gd.SetInGameTarget(&arbiter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    arbiter.SetTarget(InGameTarget::kPauseMenu, std::make_shared<UIObjectBase>());
    Spawn("message", c.priority);
    Frames(3);
    if (!c.showsBesideTheMenu) {
      EXPECT_EQ(Shown(), "");
      EXPECT_TRUE(m_queue->IsUIScreenQueuedForLoad());
      EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_NONE);
      arbiter.DestoryTarget(InGameTarget::kPauseMenu);
      Frame();
    }
    ASSERT_EQ(Shown(), "message");
    Choose(0);
    Frames(2);
    arbiter.DestoryTarget(InGameTarget::kPauseMenu);
  }
  EXPECT_EQ(choices.chosen, (std::vector<int>{0, 0, 0, 0}));
}

// A message shown beside the pause menu hands control back when it ends although a held one waits,
// since that one may not follow.
TEST_F(NewTrcTargetTest, AMessageEndingBeforeAHeldOneReleasesControl) {
  InGameTarget arbiter;
  _gd.SetInGameTarget(&arbiter);
  arbiter.SetTarget(InGameTarget::kPauseMenu, std::make_shared<UIObjectBase>());
  Spawn("tutorial", 3);
  Spawn("important", 2);
  Frame();
  ASSERT_EQ(Shown(), "important");
  EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_FULL_PAUSE);
  Choose(0);
  EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_NONE);
  EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
  Frames(3);
  EXPECT_EQ(Shown(), "");
  arbiter.DestoryTarget(InGameTarget::kPauseMenu);
  Frame();
  EXPECT_EQ(Shown(), "tutorial");
  EXPECT_EQ(m_queue->GetControlType(), UI_CONTROL_FULL_PAUSE);
}

// A screen that reports ready under a shown message gives up focus and input until the message
// goes; the message screen is put back on top.
TEST_F(NewTrcTargetTest, AScreenReadyUnderAMessageWaitsBelowIt) {
  ASSERT_TRUE(m_screens->LoadUIScreen(29));
  ASSERT_TRUE(m_screens->GetHandleInputStatus(29));
  Spawn("above", 3);
  Frame();
  ASSERT_EQ(Shown(), "above");
  m_queue->SetFlashReady(29);
  EXPECT_FALSE(m_screens->GetHandleInputStatus(29));
  EXPECT_NE(m_screens->GetLastFocusScreenId(), 29);
  Choose(0);
  EXPECT_TRUE(m_screens->GetHandleInputStatus(29));
  EXPECT_EQ(m_screens->GetLastFocusScreenId(), 29);
}

TEST_F(NewTrcTargetTest, HighlightsAndAnswersFollowTheMovieNames) {
  Spawn("pick", 3, 0, 2);
  Frame();
  Set("TRC_Highlight", "lvl0_trc_1");
  EXPECT_EQ(m_queue->GetSelectedButton(), 1);
  Set("TRC_Highlight", "-1");
  EXPECT_EQ(m_queue->GetSelectedButton(), 1) << "no item keeps the last button";
  Set("TRC_Highlight", "trc_0");
  EXPECT_EQ(m_queue->GetSelectedButton(), 1) << "other names change nothing";
  EXPECT_EQ(Ask("TRC_exists"), "loaded");
  EXPECT_EQ(Ask("TRC_unknown"), "(null)");
  // With the pointer over a button the choice highlights it first.
  Set("TRC_mouseOver", "lvl0_trc_0");
  EXPECT_EQ(m_queue->GetSelectedButton(), 1) << "pointing alone chooses nothing";
  Set("TRC_Choice", "lvl0_trc_0");
  EXPECT_EQ(choices.chosen, (std::vector<int>{0}));
  EXPECT_TRUE(m_queue->IsUnloading());
}

// Texts are copied (the caller's buffer may go at once) and cut at 4095 characters; the movie's
// report of the finished show animation reaches the message's callback.
TEST_F(NewTrcTargetTest, TextsAreCopiedAndCutAndTheAnimationEndIsReported) {
  struct Animation {
    void Done() { ++done; }
    int done = 0;
  } animation;
  {
    const std::u16string longText(5000, u'z');
    stTRCParams params;
    params.windowTitle = Units(longText);
    params.btn0 = nullptr;  // a null text stays empty
    params.animationCompleteCallback =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), animation, &Animation::Done);
    m_queue->SpawnDialog(params);
  }
  Frame();
  ASSERT_TRUE(m_queue->IsShowing(3));
  EXPECT_EQ(Text("TRC_windowTitle"), std::string(4095, 'z'));
  EXPECT_EQ(Text("TRC_btn0"), "");
  EXPECT_EQ(animation.done, 0);
  Set("TRC_showTRC");
  EXPECT_EQ(animation.done, 1);
}

TEST_F(NewTrcTargetTest, CleanupWindowsExceptKeepsOnlyTheScreensAndTheControllerMessages) {
  Spawn("kept", 3, 29);
  Spawn("dropped", 3, 6);
  Spawn("dropped too", 2, 0);
  Spawn("controller", 1, 6);
  m_queue->CleanupWindowsExcept(29);
  ASSERT_EQ(m_queue->GetQueueSize(), 2u);
  EXPECT_EQ(Narrow(m_queue->GetQueued(0).windowTitle), "controller");
  EXPECT_EQ(Narrow(m_queue->GetQueued(1).windowTitle), "kept");
  m_queue->CleanupQueuedNonTrcWindows(true);
  EXPECT_EQ(m_queue->GetQueueSize(), 1u) << "class 3 goes even when important ones are kept";
}

}  // namespace
