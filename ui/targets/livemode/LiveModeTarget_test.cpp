#include "ui/targets/livemode/LiveModeTarget.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/cSimulator.h"
#include "ui/core/UITextFormatting.h"
#include "ui/targets/livemode/LiveModeTestBits.h"

namespace {

using UI::LiveModeTarget;

class LiveModeTargetTest : public LiveModeTest {
 protected:
  void Ready() {
    Set("pvn7_hud_live_mode_ready");
    TakeCalls();
    TakeSounds();
  }
  static std::string Money(int amount, bool symbol) {
    unsigned short wide[UIObjectBase::kWideBufferSize] = {};
    UIObjectBase::makeMoneyString(amount, wide, symbol);
    char text[256] = {};
    UCS2ToUTF8(wide, -1, text);
    return text;
  }
};

// The arbiter makes the panel on the second frame; it answers its names and takes the
// super-mood start only from 0 to 1 inclusive.
TEST_F(LiveModeTargetTest, TheSuperMoodStartTakesZeroToOneInclusive) {
  EXPECT_EQ(Ask("HLM_exists"), "loaded");
  EXPECT_EQ(Ask("HLM_wishNum"), "0");
  EXPECT_EQ(Ask("HLM_wishDescription0"), "0");
  const struct {
    const char* value;
    float start;
  } cases[] = {{"0.5", 0.5f}, {"1", 1.0f}, {"1.01", 1.0f}, {"0", 0.0f}, {"-0.01", 0.0f}};
  for (const auto& c : cases) {
    Set("HLM_superMoodValue", c.value);
    EXPECT_FLOAT_EQ(Panel().GetSuperMoodStartValue(), c.start) << c.value;
  }
}

// The funds: an unchanged amount sends only the amount; a loss of 300 sends the loss, plays
// "UI_BUY" and "HLM_moneyUpdate" answers 300; a gain sends the win with "UI_SELL".
TEST_F(LiveModeTargetTest, FundsChangesAnimateAndTheLastChangeIsAnswered) {
  m_family.SetFunds(1000, nullptr);
  Ready();
  EXPECT_EQ(Panel().GetFunds().last, 1000);
  Panel().NotifyFamilyFundChanged();
  EXPECT_EQ(TakeCalls("Engine_setMoney"),
            (std::vector<std::string>{"Engine_setMoney_Flash|" + Money(1000, true)}));
  EXPECT_TRUE(TakeSounds().empty());
  m_family.SetFunds(700, nullptr);
  Panel().NotifyFamilyFundChanged();
  EXPECT_EQ(TakeCalls("Engine_setMoney"),
            (std::vector<std::string>{"Engine_setMoneyLoss_Flash",
                                      "Engine_setMoney_Flash|" + Money(700, true)}));
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_BUY"}));
  EXPECT_EQ(Ask("HLM_moneyUpdate"), Money(300, false));
  m_family.SetFunds(750, nullptr);
  Panel().NotifyFamilyFundChanged();
  EXPECT_EQ(TakeCalls("Engine_setMoney").front(), "Engine_setMoneyWin_Flash");
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SELL"}));
}

// The speed state: fast shows as normal while the simulator's fast forward is off; states above 2
// show as paused.
TEST_F(LiveModeTargetTest, TheSpeedShownFollowsFastForward) {
  const struct {
    bool fastForward;
    uint32_t state;
    const char* shown;
  } cases[] = {{true, 1, "1"}, {false, 1, "0"}, {true, 0, "0"}, {true, 2, "2"}, {true, 7, "2"}};
  for (const auto& c : cases) {
    m_world.simulator.SetFastForwardEnable(c.fastForward);
    TakeCalls();
    Panel().NotifySimulatorSpeedChanged(c.state);
    EXPECT_EQ(TakeCalls("Engine_setSpeed"),
              (std::vector<std::string>{std::string("Engine_setSpeed_Flash|") + c.shown}))
        << c.state << (c.fastForward ? " with" : " without") << " fast forward";
  }
}

// Lifetime happiness: a gain of exactly 50 shows no win; 51 does.
TEST_F(LiveModeTargetTest, AHappinessGainOfFiftyIsNoWin) {
  m_record->SetLifetimeHappinessScore(100.0f);
  Ready();
  m_record->SetLifetimeHappinessScore(150.0f);
  Panel().NotifyLTHappinessScoreChanged();
  EXPECT_EQ(TakeCalls("Engine_set"),
            (std::vector<std::string>{"Engine_setPoints_Flash|" + Money(150, false)}));
  m_record->SetLifetimeHappinessScore(201.0f);
  Panel().NotifyLTHappinessScoreChanged();
  EXPECT_EQ(TakeCalls("Engine_set").front(), "Engine_setHapinessWin_Flash");
  EXPECT_EQ(Panel().GetPoints().delta, 51);
}

// The mood bar: sent when the mood changes or when forced; crossing the super-bar threshold
// upward and downward sends the extra band's calls once each.
TEST_F(LiveModeTargetTest, TheMoodBarFollowsTheMoodAndItsSuperBand) {
  Ready();
  auto* mood = m_record->GetMoodManager();
  ASSERT_NE(mood, nullptr);
  const int threshold = Simulation::Mood::MoodManager::kMoodSuperBarStart;
  mood->SetMoodValue(threshold);
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_setMoodBar").size(), 1u);
  Panel().Refresh(false);
  EXPECT_TRUE(TakeCalls("Engine_").empty()) << "an unchanged mood sends nothing";
  mood->SetMoodValue(threshold + 10);
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_setMoodBar").back(), "Engine_setMoodBarExtra_Flash");
  mood->SetMoodValue(threshold + 20);
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_setMoodBar").size(), 1u) << "above the threshold: the bar only";
  mood->SetMoodValue(threshold);
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_").back(), "Engine_resetMoodBarExtra_Flash");
  Panel().Refresh(true);
  EXPECT_EQ(TakeCalls("Engine_setMoodBar").size(), 1u);
}

// Moodlets: a new one goes to the end and is sorted at the next addition (strongest first, the
// negative first at equal strength); a duplicate id is refused; a fifth is kept but not shown
// and moves into slot 3 after a deletion; a name of 200 characters is cut to 127.
TEST_F(LiveModeTargetTest, MoodletsAreOrderedAndShownInFourSlots) {
  Ready();
  const std::vector<unsigned short> name = Wide("Happy");
  EXPECT_TRUE(Panel().AddMoodlet(1, 11, 10, 0, name.data(), true));
  EXPECT_TRUE(Panel().AddMoodlet(2, 12, 30, 3, name.data(), true));
  EXPECT_TRUE(Panel().AddMoodlet(3, 13, -30, 0, name.data(), false));
  EXPECT_FALSE(Panel().AddMoodlet(2, 99, 5, 0, name.data(), true));
  UI::MoodletList& list = Panel().GetMoodlets();
  list.Sort();
  std::vector<int> order;
  for (int i = 0; i < list.Size(); ++i) order.push_back(list.GetNthMoodlet(i)->change);
  EXPECT_EQ(order, (std::vector<int>{-30, 30, 10}));
  Panel().Refresh(false);
  const std::vector<std::string> calls = TakeCalls("Engine_setMoodlets");
  EXPECT_EQ(calls[0], "Engine_setMoodletsState_Flash|0|1");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Engine_setMoodletsVisibility_Flash|3|0"), 1);
  EXPECT_EQ(AskText("HLM_moodPoints_0").substr(0, 4), "-30 ");
  EXPECT_TRUE(Panel().AddMoodlet(4, 14, 5, 0, name.data(), true));
  EXPECT_TRUE(Panel().AddMoodlet(5, 15, 2, 0, name.data(), true));
  Panel().Refresh(false);
  TakeCalls();
  EXPECT_EQ(list.Size(), 5);
  Panel().DeleteMoodlet(2);
  Panel().Refresh(false);
  const std::vector<std::string> after = TakeCalls("Engine_setMoodletsVisibility");
  EXPECT_EQ(after.back(), "Engine_setMoodletsVisibility_Flash|3|1");
  EXPECT_EQ(list.GetNthMoodlet(3)->id, 5u);
  const std::vector<unsigned short> longName = Wide(std::string(200, 'x'));
  EXPECT_TRUE(Panel().AddMoodlet(6, 16, 1, 0, longName.data(), true));
  const UI::MoodletNode* node = list.FindMoodlet(6);
  int length = 0;
  while (node->name[length] != 0) ++length;
  EXPECT_EQ(length, 127);
}

// Wish nodes as the wish file lays them out (bytes 32 and 33 the event id), node i with event
// 100 + i, so that wishes are told apart by their events.
std::vector<Wishes::Node> TestWishNodes(int count) {
  std::vector<Wishes::Node> nodes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto* bytes = reinterpret_cast<uint8_t*>(&nodes[static_cast<size_t>(i)]);
    bytes[32] = 0;
    bytes[33] = static_cast<uint8_t>(100 + i);
  }
  return nodes;
}

// Wishes: a ghost's pending wishes stay hidden; adding a fifth current wish does nothing; the
// delete animation 1 is sent as 2, 0 unchanged; deleting any but the last current wish refreshes
// the movie's wishes.
TEST_F(LiveModeTargetTest, WishesShowForTheLivingAndDeleteInTurn) {
  Ready();
  const std::vector<Wishes::Node> nodes = TestWishNodes(8);
  auto id = [&](int i) {
    Wishes::NodeIdentifier identifier;
    identifier.node = &nodes[static_cast<size_t>(i)];
    return identifier;
  };
  BString2 name;
  m_record->SetIsGhost(true);
  EXPECT_TRUE(Panel().AddPendingWish(id(0), 5, 100, name));
  EXPECT_FALSE(Panel().AddPendingWish(id(0), 5, 100, name));
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_setPendingWishVisibility"),
            (std::vector<std::string>{"Engine_setPendingWishVisibility_Flash|0"}));
  m_record->SetIsGhost(false);
  Panel().OnSelectedPlayerDeath();
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_setPendingWishVisibility"),
            (std::vector<std::string>{"Engine_setPendingWishVisibility_Flash|1"}));
  for (int i = 1; i <= 4; ++i) Panel().AddToCurrentWishList(new UI::WishNode(id(i), 5, 10, name), true);
  EXPECT_EQ(Ask("HLM_wishNum"), "4");
  EXPECT_FALSE(Panel().OnAddCurrentWish()) << "four current wishes";
  EXPECT_TRUE(Panel().DeleteCurrentWish(id(2), 1));
  EXPECT_TRUE(Panel().DeleteCurrentWish(id(3), 0));
  EXPECT_FALSE(Panel().DeleteCurrentWish(id(7), 0));
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_deleteWish"),
            (std::vector<std::string>{"Engine_deleteWish_Flash|1|2"}));
  Panel().Refresh(false);
  EXPECT_EQ(TakeCalls("Engine_deleteWish"),
            (std::vector<std::string>{"Engine_deleteWish_Flash|1|0"}));
  EXPECT_EQ(Panel().GetCurrentWishes().Size(), 2);
}

// Two pending wishes take turns every 300 game seconds, but not while the pointer rests on the
// panel: the countdown only runs while it is away.
TEST_F(LiveModeTargetTest, APointerRestingOnThePanelHoldsThePendingWish) {
  Ready();
  const std::vector<Wishes::Node> nodes = TestWishNodes(2);
  BString2 name;
  for (int i = 0; i < 2; ++i) {
    Wishes::NodeIdentifier identifier;
    identifier.node = &nodes[static_cast<size_t>(i)];
    ASSERT_TRUE(Panel().AddPendingWish(identifier, uint32_t(10 + i), 5, name));
  }
  auto at = [](short minute) {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, 8, minute, 0);
  };
  // A few refreshes at one time settle the countdown at 300 from now.
  at(0);
  for (int i = 0; i < 3; ++i) Panel().Refresh(false);
  ASSERT_EQ(Panel().GetPendingCycleCountdown(), 300);
  const uint32_t first = Panel().GetPendingWishes().GetCurrent()->shader;
  Set("HLM_mouseOver");
  for (short minute = 10; minute <= 40; minute += 10) {
    at(minute);
    Panel().Refresh(false);
    EXPECT_EQ(Panel().GetPendingWishes().GetCurrent()->shader, first) << minute;
  }
  Set("HLM_mouseOut");
  at(50);
  Panel().Refresh(false);  // 600 seconds away: the countdown runs out
  at(51);
  Panel().Refresh(false);
  EXPECT_NE(Panel().GetPendingWishes().GetCurrent()->shader, first);
}

// The wish list's current position: added at the front it is current; removing the current one
// moves on to the next, the last wraps to the first.
TEST_F(LiveModeTargetTest, TheWishListsCurrentPositionMovesOnWhenRemoved) {
  const std::vector<Wishes::Node> nodes = TestWishNodes(3);
  UI::WishList list;
  BString2 name;
  for (int i = 2; i >= 0; --i) {
    Wishes::NodeIdentifier identifier;
    identifier.node = &nodes[static_cast<size_t>(i)];
    EXPECT_TRUE(list.Add2Front(new UI::WishNode(identifier, uint32_t(i), 0, name)));
  }
  EXPECT_EQ(list.GetCurrent()->shader, 0u);
  list.Next();
  list.Next();
  EXPECT_EQ(list.GetCurrent()->shader, 2u);
  UI::WishNode* removed = list.GetCurrent();
  EXPECT_TRUE(list.RemoveCurrent());
  delete removed;
  EXPECT_EQ(list.GetCurrent()->shader, 0u) << "the last one removed: back to the first";
  EXPECT_FALSE(list.DeleteAt(5));
}

}  // namespace
