// The lifetime happiness window: showing it takes the focus and input from the screen that had
// them and closing it gives them back; its mode, its texts and its close callback.
#include "ui/targets/town/LifetimeHappinessTarget.h"

#include "ui/core/UIDB.h"
#include "ui/targets/town/TownTestBits.h"

namespace {

using UI::LifetimeHappinessTarget;

class LifetimeHappinessTest : public TownTest {
 protected:
  void OnClose() { ++m_closed; }
  CBFunctor0 Callback() {
    return makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &LifetimeHappinessTest::OnClose);
  }
  static std::string Money(int amount, bool form) {
    unsigned short text[64] = {};
    UIObjectBase::makeMoneyString(amount, text, form);
    std::string out;
    for (int i = 0; text[i] != 0; ++i) out += char(text[i]);
    return out;
  }
  int m_closed = 0;
};

// The screen that had the focus loses it and its input while the window shows; "HPW_Choice"
// closes the window, gives them back and runs the callback; the arbiter blocks other screens while
// it shows (situation 29).
TEST_F(LifetimeHappinessTest, TheFocusGoesBackWhenTheWindowCloses) {
  ASSERT_TRUE(m_screens->LoadUIScreen(UI::TownViewTarget::kScreen));
  m_screens->SetScreenFocus(UI::TownViewTarget::kScreen, true, true);
  ASSERT_EQ(m_screens->GetLastFocusScreenId(), UI::TownViewTarget::kScreen);
  const CBFunctor0 callback = Callback();
  LifetimeHappinessTarget* window = LifetimeHappinessTarget::GetSingleton();
  window->ShowWindow(UI::kLifetimeHappinessMilestone, callback);
  EXPECT_TRUE(window->IsShowing());
  EXPECT_EQ(window->GetPreviousFocus(), UI::TownViewTarget::kScreen);
  EXPECT_EQ(m_screens->GetLastFocusScreenId(), 0);
  EXPECT_FALSE(m_screens->GetHandleInputStatus(UI::TownViewTarget::kScreen));
  EXPECT_FALSE(m_arbiter->CanCreateTarget(InGameTarget::kTukSwitcher));
  // A second showing is ignored: the mode stays.
  window->ShowWindow(UI::kLifetimeHappinessExplanation, CBFunctor0());
  EXPECT_EQ(Ask("HPW_windowMode"), "1");

  Set("HPW_Choice");
  EXPECT_EQ(m_closed, 1);
  EXPECT_TRUE(window->IsUnloading());
  EXPECT_TRUE(m_screens->GetHandleInputStatus(UI::TownViewTarget::kScreen));
  EXPECT_EQ(m_screens->GetLastFocusScreenId(), UI::TownViewTarget::kScreen);
}

// HideDialog closes the window without the callback; the family-creation screen's showing answers
// mode 0.
TEST_F(LifetimeHappinessTest, HideDialogClosesWithoutTheCallback) {
  const CBFunctor0 callback = Callback();
  LifetimeHappinessTarget* window = LifetimeHappinessTarget::GetSingleton();
  window->ShowWindow(UI::kLifetimeHappinessExplanation, callback);
  EXPECT_EQ(Ask("HPW_exists"), "loaded");
  EXPECT_EQ(Ask("HPW_windowMode"), "0");
  window->HideDialog();
  EXPECT_EQ(m_closed, 0);
  EXPECT_FALSE(window->IsShowing() && !window->IsUnloading());
}

// The points go to "RewardsPts" without the currency form; the three counts show theirs without
// it and the net worth with it; without a selected person the two texts are empty.
TEST_F(LifetimeHappinessTest, OnlyTheNetWorthShowsTheCurrency) {
  m_records[0]->SetLifetimeHappinessScore(1234.9f);
  m_records[1]->SetLifetimeHappinessScore(1000.0f);
  m_family->SetFunds(56789, nullptr);
  LifetimeHappinessTarget* window = LifetimeHappinessTarget::GetSingleton();
  window->ShowWindow(UI::kLifetimeHappinessMilestone, CBFunctor0());
  AskText("HPW_points");
  unsigned short* points = UIDB::UIDBGetString("RewardsPts");
  ASSERT_NE(points, nullptr);
  std::string stored;
  for (int i = 0; points[i] != 0; ++i) stored += char(points[i]);
  EXPECT_EQ(stored, Money(2234, false));

  const std::string stats = AskText("HPW_stats");
  const std::string count = "<COLOR_FF107DE6>" + Money(0, false) + " ";
  const std::string worth = "<COLOR_FF107DE6>" + Money(m_family->GetNetWorth(), true) + " ";
  EXPECT_EQ(stats.find(count), 0u) << stats;
  EXPECT_NE(stats.rfind(worth), std::string::npos) << stats;
  EXPECT_NE(Money(m_family->GetNetWorth(), true), Money(m_family->GetNetWorth(), false));
  size_t breaks = 0;
  for (char c : stats) breaks += c == '\n' ? 1 : 0;
  EXPECT_EQ(breaks, 3u);
  EXPECT_EQ(AskText("HPW_instructions"),
            "Live well\n<COLOR_FF107DE6>play_100_days\nand collect");
  EXPECT_EQ(stats.substr(stats.rfind('\n') + 1), worth + "gathered");

  _globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(AskText("HPW_stats"), "");
  EXPECT_EQ(AskText("HPW_points"), "");
  EXPECT_NE(AskText("HPW_instructions"), "");
}

// The arbiter's KillAll hides the window and destroys it.
TEST_F(LifetimeHappinessTest, KillAllDestroysTheWindow) {
  LifetimeHappinessTarget::GetSingleton()->ShowWindow(UI::kLifetimeHappinessMilestone,
                                                      CBFunctor0());
  m_arbiter->KillAll();
  EXPECT_EQ(LifetimeHappinessTarget::Peek(), nullptr);
  EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(LifetimeHappinessTarget::kScreen));
}

}  // namespace
