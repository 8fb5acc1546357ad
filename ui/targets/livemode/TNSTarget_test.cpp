#include "ui/targets/livemode/TNSTarget.h"

#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "ui/targets/livemode/LiveModeTestBits.h"

namespace {

using UI::TNSTarget;

class TNSTargetTest : public LiveModeTest {
 protected:
  void SetUp() override {
    LiveModeTest::SetUp();
    Set("pvn7_text_notification_system_ready");
    TakeCalls();
    // The simulator runs.
    m_world.simulator.Resume();
    ASSERT_FALSE(m_world.simulator.IsPaused());
  }
  void Queue(int kind, const char* text = nullptr) {
    UI::stTNSParams params;
    params.kind = kind;
    m_texts.push_back(Wide(text != nullptr ? text : std::to_string(kind)));
    params.rawText = m_texts.back().data();
    TNS().AddToQueue(params);
  }
  // One refresh as the arbiter gives it, with the add or delete animation answered.
  void Refresh() {
    TNS().Refresh();
    Set("TNS_messageAdded");
    Set("TNS_messageDeleted");
  }
  // Frames as the game runs them: every frame updates, every fourth refreshes.
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      TNS().Update();
      if (++m_frame % 4 == 0) Refresh();
    }
  }
  std::vector<std::vector<unsigned short>> m_texts;
  int m_frame = 0;
};

// Kinds 14, 1 and 22 queued together show as 1, 14, 22: two at once, the third when one goes.
TEST_F(TNSTargetTest, TheSmallestKindShowsFirst) {
  Queue(14);
  Queue(1);
  Queue(22);
  Refresh();
  Refresh();
  EXPECT_EQ(TakeCalls("Engine_addMessage"),
            (std::vector<std::string>{"Engine_addMessage_Flash|0", "Engine_addMessage_Flash|3"}));
  EXPECT_EQ(AskText("TNS_contentText_0"), "1");
  EXPECT_EQ(AskText("TNS_contentText_1"), "14");
  EXPECT_EQ(AskText("TNS_title"), "TNS_moodMoodlets");
  Set("TNS_numMessageToDelete", "5");
  EXPECT_EQ(TNS().GetShown().size(), 2u) << "no message 5";
  Set("TNS_numMessageToDelete", "0");
  Set("TNS_messageDeleted");
  Refresh();
  EXPECT_EQ(AskText("TNS_contentText_1"), "22");
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_TNS_OPEN", "UI_TNS_OPEN", "UI_TNS_CLOSE",
                                                    "UI_TNS_OPEN"}));
}

// Kind 30 has no record: display class 3 and the title "TNS_other"; a record without any text
// shows an empty one.
TEST_F(TNSTargetTest, AnUnknownKindIsClassThreeTitledOther) {
  EXPECT_EQ(UI::GetTNSFlashType(30), 3);
  EXPECT_EQ(UI::GetTNSFlashType(13), 2);
  EXPECT_EQ(UI::GetTNSFlashType(5), 1);
  TNS().AddToQueue(UI::stTNSParams());
  Refresh();
  EXPECT_EQ(AskText("TNS_contentText_0"), "");
  Queue(30);
  Refresh();
  EXPECT_EQ(TakeCalls("Engine_addMessage").back(), "Engine_addMessage_Flash|3");
  EXPECT_EQ(AskText("TNS_title"), "TNS_other");
}

// With nine or more still waiting once the top is taken, a message shows half as long.
TEST_F(TNSTargetTest, ManyWaitingHalveTheTime) {
  for (int i = 0; i < 10; ++i) Queue(3);
  Refresh();
  EXPECT_FLOAT_EQ(TNS().GetShown().back()->timer, 2.5f);
  // The second display slot: eight still wait.
  Refresh();
  EXPECT_EQ(TNS().GetQueueSize(), 8u);
  EXPECT_FLOAT_EQ(TNS().GetShown().back()->timer, 5.0f);
}

// A message of five seconds leaves after five seconds of frames, though the arbiter refreshes the
// screen only every fourth frame; while the game is paused it stays.
TEST_F(TNSTargetTest, AMessageStaysFiveSecondsAndWhilePaused) {
  Queue(12);
  Frames(4);
  ASSERT_EQ(TNS().GetShown().size(), 1u);
  m_world.simulator.Pause();
  Frames(600);
  EXPECT_EQ(TNS().GetShown().size(), 1u) << "paused";
  m_world.simulator.Resume();
  Frames(148);
  EXPECT_EQ(TNS().GetShown().size(), 1u);
  Frames(8);
  EXPECT_TRUE(TNS().GetShown().empty());
}

}  // namespace
