// The controller messages through the system message queue: which texts each raises, the
// nunchuk-only extension message, the low-battery message with its one button, the stress-test
// switches, and IsShowing only for a shown controller message.
#include "ui/targets/TRCTarget.h"

#include <gtest/gtest.h>

#include <string>

#include "game/app/EGlobal.h"
#include "ui/targets/DialogScreensTestBits.h"
#include "ui/targets/NewTrcTarget.h"

namespace {

using UI::NewTrcTarget;

// Each test gets a queue service registered before the target exists. The fixture also reads back
// what the target put into the queue.
class TRCTargetTest : public DialogScreensTest {
 protected:
  void SetUp() override {
    DialogScreensTest::SetUp();
    SetUIMessageQueueService(&NewTrcTarget::Service());
    m_target = new TRCTarget();
  }
  void TearDown() override {
    // The target goes before the queue it passes its requests to. The stress-test flags sit in the
    // global record, so they are cleared here or they would carry over into the next test.
    delete m_target;
    NewTrcTarget::Shutdown();
    SetUIMessageQueueService(nullptr);
    _globals.GetCheatRecord().stress_test_app = false;
    _globals.GetCheatRecord().stress_test_app_autonomy = false;
    DialogScreensTest::TearDown();
  }
  // The texts of the queued messages, in showing order.
  std::vector<std::string> Queued() {
    std::vector<std::string> texts;
    // Get() may give null when there is no queue; the loop condition then ends at once and the
    // list stays empty.
    const NewTrcTarget* queue = NewTrcTarget::Get();
    for (size_t i = 0; queue && i < queue->GetQueueSize(); ++i) {
      // Every message the target raises has to be of class 0, so the check sits here and covers
      // each test that reads the queue.
      EXPECT_EQ(queue->GetQueued(i).params.priority, 0u);
      texts.push_back(Narrow(queue->GetQueued(i).windowTitle));
    }
    return texts;
  }

  TRCTarget* m_target = nullptr;
};

TEST_F(TRCTargetTest, EachConditionQueuesItsTextAndOnlyTheNunchukHasAnExtensionMessage) {
  const struct {
    void (*show)(TRCTarget*);
    std::vector<std::string> queued;
  } cases[] = {
      {[](TRCTarget* t) { t->ShowCoreDialog(0); }, {"Remote lost"}},
      {[](TRCTarget* t) { t->ShowUnknownDialog(1); }, {"Unknown extension"}},
      {[](TRCTarget* t) { t->ShowExtensionDialog(3, 0); }, {"Nunchuk lost"}},
      {[](TRCTarget* t) { t->ShowExtensionDialog(3, 3); }, {"Nunchuk lost"}},
      {[](TRCTarget* t) { t->ShowExtensionDialog(2, 0); }, {}},
      {[](TRCTarget* t) { t->ShowExtensionDialog(4, 0); }, {}},
      {[](TRCTarget* t) { t->ShowExtensionDialog(0, 0); }, {}},
  };
  // The loop at the end of each case drains the queue, so every comparison sees only the message
  // of its own case. Types 2, 4 and 0 expect an empty queue.
  for (const auto& c : cases) {
    c.show(m_target);
    EXPECT_EQ(Queued(), c.queued);
    NewTrcTarget::GetSingleton()->CleanupWindowsExcept(0);
    // Controller messages survive the clean-ups: take them out by showing and removing them.
    while (NewTrcTarget::GetSingleton()->IsUIScreenQueuedForLoad()) {
      // RemoveDialog acts on the shown message, so a frame must first bring the queued one up. The
      // two frames after it let the queue finish with that message before the loop asks again.
      Frame();
      m_target->RemoveDialog();
      Frames(2);
    }
  }
}

TEST_F(TRCTargetTest, LowBatteryHasOneOkButtonThatCallsNothing) {
  m_target->ShowBatteryLowDialog(0);
  Frame();
  ASSERT_TRUE(m_target->IsShowing());
  EXPECT_EQ(Text("TRC_windowTitle"), "Battery low");
  EXPECT_EQ(Ask("TRC_nbButtons"), "1");
  EXPECT_EQ(Text("TRC_btn0"), "OK");
  EXPECT_EQ(Ask("TRC_windowMode"), "0");
  EXPECT_FALSE(NewTrcTarget::GetSingleton()->GetCurrent().params.selectionCallback);
  // Stands in for the player's press on the only button: the choice is set, the movie side plays,
  // and the next frame takes the message down.
  Set("TRC_Choice", "lvl0_trc_0");
  PlayMovieSide();
  Frame();
  EXPECT_FALSE(m_target->IsShowing());
}

TEST_F(TRCTargetTest, NoLowBatteryMessageWhileAStressTestRuns) {
  for (bool* option : {&_globals.GetCheatRecord().stress_test_app,
                       &_globals.GetCheatRecord().stress_test_app_autonomy}) {
    *option = true;
    // Only one of the two flags is on in each round, which proves that either alone holds the
    // message back.
    m_target->ShowBatteryLowDialog(0);
    EXPECT_TRUE(Queued().empty());
    *option = false;
  }
  // The same call with both flags off does queue the message, so the empty queues above came from
  // the flags.
  m_target->ShowBatteryLowDialog(0);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Battery low"}));
}

TEST_F(TRCTargetTest, IsShowingOnlyForAShownControllerMessage) {
  EXPECT_FALSE(m_target->IsShowing());
  const std::u16string text = Wide("Sell the bed?");
  NewTrcTarget::GetSingleton()->ShowDefaultImportantTextWindow(Units(text), 0);
  Frame();
  ASSERT_TRUE(NewTrcTarget::GetSingleton()->IsShowing(2));
  // The message screen is up here, but with a class-2 question, so a test for the screen alone
  // would wrongly answer true.
  EXPECT_FALSE(m_target->IsShowing());
  m_target->ShowCoreDialog(0);
  Frames(2);
  EXPECT_TRUE(m_target->IsShowing()) << "the controller message displaced the question";
  m_target->RemoveDialog();
  Frames(2);
  EXPECT_FALSE(m_target->IsShowing());
  EXPECT_TRUE(NewTrcTarget::GetSingleton()->IsShowing(2)) << "the question comes back";
}

TEST_F(TRCTargetTest, LayoutNamesAnswerFixedValues) {
  EXPECT_EQ(Ask("TRC_swf_Type"), "2");
  EXPECT_EQ(Ask("TRC_swf_boxWidth"), "360");
  EXPECT_EQ(Ask("TRC_swf_boxHeight1"), "140");
  EXPECT_EQ(Text("TRC_sel1"), "");
  // Asked directly (the queue registers the name).
  char* exists = m_target->GetVariable("TRC_exists");
  EXPECT_STREQ(exists, "loaded");
  // The string handed out by GetVariable belongs to the caller and is released with
  // TuksKelFreeFunc.
  TuksKelFreeFunc(exists);
}

}  // namespace
