// The kick-out screen: whom it lists, how marks toggle, and what the confirmation does.
#include "ui/targets/livemode/KickOutTarget.h"

#include "ui/targets/livemode/PickerTestBits.h"

namespace {

class KickOutTargetTest : public PickerTest {
 protected:
  UI::KickOutTarget* Open() {
    if (!m_arbiter->CreateTarget(InGameTarget::kKickOut)) return nullptr;
    auto* screen = static_cast<UI::KickOutTarget*>(m_arbiter->GetTarget(InGameTarget::kKickOut).get());
    Set("pvn7_kickout_ready");
    return screen;
  }
  void Choose(const char* cell) {
    Set("KO1_Highlight", cell);
    Set("KO1_Choice", cell);
  }
};

// Only the other grown members are listed: teens and children never, the neighbour of another
// household never.
TEST_F(KickOutTargetTest, OnlyGrownMembersAreListed) {
  UI::KickOutTarget* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Ask("KO1_tukNum"), "2");
  EXPECT_EQ(screen->GetTuk(0), m_records[kAdultMember]);
  EXPECT_EQ(screen->GetTuk(1), m_records[kElderMember]);
  EXPECT_EQ(TakeCalls("Engine_updateTukList"),
            std::vector<std::string>{"Engine_updateTukList_Flash"});
}

// A selected teen may move nobody out.
TEST_F(KickOutTargetTest, ATeenListsNobody) {
  SetAge(m_records[kMe], Neighbor::kTeen);
  UI::KickOutTarget* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetTukNum(), 0);
}

// Choosing a person marks it to go, choosing it again keeps it; the texts and "isOut" follow.
TEST_F(KickOutTargetTest, MarkingTwiceUnmarks) {
  ASSERT_NE(Open(), nullptr);
  Choose("kickout_1");
  EXPECT_EQ(Ask("KO1_kickout_selected"), "1");
  EXPECT_EQ(Ask("KO1_isOut_1"), "1");
  EXPECT_EQ(AskText("KO1_actionTitle_1"), "KO1_keep");
  EXPECT_EQ(Ask("KO1_isOut_0"), "0");
  Choose("kickout_1");
  EXPECT_EQ(Ask("KO1_isOut_1"), "0");
  EXPECT_EQ(AskText("KO1_actionTitle_1"), "KO1_kickout");
  // Beyond the list nothing is marked and nothing changes.
  Choose("kickout_4");
  EXPECT_EQ(Ask("KO1_isOut_4"), "0");
}

// The done button asks first; "yes" with nobody marked ends with false and changes nothing.
TEST_F(KickOutTargetTest, ConfirmingWithNobodyMarkedEndsFalse) {
  UI::KickOutTarget* screen = Open();
  ASSERT_NE(screen, nullptr);
  Set("KO1_Choice", "kickout_5");
  ASSERT_EQ(QueuedQuestions(), 1u);
  Answer(0);
  EXPECT_EQ(DialogResult(), kTreeFalse);
  EXPECT_TRUE(screen->ToExit());
  EXPECT_EQ(m_home->CountMembers(), 5);
}

// "-1" cancels at once, without a question.
TEST_F(KickOutTargetTest, MinusOneCancelsWithoutAQuestion) {
  UI::KickOutTarget* screen = Open();
  ASSERT_NE(screen, nullptr);
  Choose("kickout_0");
  Set("KO1_Choice", "-1");
  EXPECT_EQ(QueuedQuestions(), 0u);
  EXPECT_EQ(DialogResult(), kTreeFalse);
  EXPECT_TRUE(screen->ToExit());
  EXPECT_TRUE(m_home->TestMember(m_records[kAdultMember]->GetGUID()));
}

// "No" keeps the marks and the screen; "yes" moves the marked adult out of the household and ends
// with true.
TEST_F(KickOutTargetTest, AMarkedAdultLeavesTheHousehold) {
  UI::KickOutTarget* screen = Open();
  ASSERT_NE(screen, nullptr);
  Choose("kickout_0");
  Set("KO1_Choice", "kickout_7");
  Answer(1);
  EXPECT_FALSE(screen->ToExit());
  EXPECT_EQ(DialogResult(), kNoAnswer);
  EXPECT_TRUE(screen->IsTukKickedOut(0));

  Set("KO1_Choice", "kickout_5");
  Answer(0);
  EXPECT_EQ(DialogResult(), kTreeTrue);
  EXPECT_FALSE(m_home->TestMember(m_records[kAdultMember]->GetGUID()));
  EXPECT_TRUE(m_home->TestMember(m_records[kElderMember]->GetGUID()));
  for (int frame = 0; frame < 4; ++frame) m_arbiter->Update();
  EXPECT_EQ(m_arbiter->GetTarget(InGameTarget::kKickOut), nullptr);
}

}  // namespace
