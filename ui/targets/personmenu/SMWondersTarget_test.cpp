#include "ui/targets/personmenu/SMWondersTarget.h"

#include <string>

#include "game/interactor/InteractorManager.h"
#include "game/interactor/KarmaPowerManipulator.h"
#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"
#include "ui/targets/personmenu/SMRewardTarget.h"
#include "ui/targets/personmenu/TukMenu.h"

namespace {

using UI::SMWondersTarget;

class SMWondersTargetTest : public PersonMenuTest {
 protected:
  void Open(UI::SMGrid1Base& panel) {
    panel.OnLoad();
    Set("SM1_0_ready");
  }
  static std::string Money(int amount) {
    unsigned short text[UIObjectBase::kWideBufferSize] = {};
    UIObjectBase::makeMoneyString(amount, text, false);
    std::string out;
    for (int i = 0; text[i] != 0; ++i) out += char(text[i]);
    return out;
  }
};

// With 2999 points the 3000 power is out of reach and the 1000 one is not; without "LuckyKarma"
// seven powers show; a cast charges the power's price to the Tuk the tool names.
TEST_F(SMWondersTargetTest, PowersArePaidWithLifetimePoints) {
  m_record->SetLifetimeHappinessScore(2999.0f);
  SMWondersTarget panel;
  Open(panel);
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "7");
  EXPECT_EQ(Ask("SM1_grid1Enable_0"), "0");
  EXPECT_EQ(Ask("SM1_grid1Enable_1"), "1");
  EXPECT_EQ(AskText("SM1_grid1Price_1"), Money(1000));
  EXPECT_EQ(AskText("SM1_grid1LifetimePts"), Money(2999));
  EXPECT_EQ(Ask("SM1_grid1New_3"), "1");
  EXPECT_EQ(Ask("SM1_grid1Progress_3"), "0.000000");
  Set("SM1_grid1_ScrollNext");
  EXPECT_FALSE(UIObjectBase::IsIndexValid(panel.GetIndexInPages(2))) << "no eighth power";
  EXPECT_EQ(SMWondersTarget::GetWondersPriceValue(8), 0);

  InteractorModule::KarmaPowerManipulator::CallbackData cast;
  cast.kind = InteractorModule::KarmaPowerManipulator::kInstantBuff;
  cast.neighbor = m_record;
  SMWondersTarget::static_KarmaPowerCallback(&cast);
  EXPECT_FLOAT_EQ(m_record->GetLifetimeHappinessScore(), 1999.0f);
  cast.state = InteractorModule::Interactor::ClientNotificationState(1);
  SMWondersTarget::static_KarmaPowerCallback(&cast);
  EXPECT_FLOAT_EQ(m_record->GetLifetimeHappinessScore(), 1999.0f) << "only a cast is charged";
}

// With "LuckyKarma" unlocked the eighth power, the love potion, shows on the second page.
TEST_F(SMWondersTargetTest, LuckyKarmaAddsTheEighthPower) {
  UnlockManager* unlocks = UnlockManager::GetInstance();
  ASSERT_NE(unlocks, nullptr);
  ASSERT_TRUE(unlocks->UnlockFeature(UnlockManager::gUnlockLuckyKarma, false));
  m_record->SetLifetimeHappinessScore(2000.0f);
  SMWondersTarget panel;
  Open(panel);
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "8");
  Set("SM1_grid1_ScrollNext");
  ASSERT_EQ(panel.GetIndexInPages(2), 7u);
  EXPECT_EQ(AskText("SM1_grid1Price_2"), Money(2000));
  EXPECT_TRUE(panel.CanUseWonder(7));
  unlocks->RegisterFeature(UnlockManager::gUnlockLuckyKarma);  // locked again
  EXPECT_EQ(panel.GetTotalInPages(), 7u);
}

// A ghost uses no power.
TEST_F(SMWondersTargetTest, AGhostUsesNoPower) {
  m_record->SetLifetimeHappinessScore(9000.0f);
  m_record->SetIsGhost(true);
  SMWondersTarget panel;
  Open(panel);
  for (unsigned item = 0; item < 7; ++item) EXPECT_FALSE(panel.CanUseWonder(item)) << item;
  m_record->SetIsGhost(false);
  EXPECT_TRUE(panel.CanUseWonder(6));
}

// Choosing a power the Tuk can pay for closes the person menu.
TEST_F(SMWondersTargetTest, ChoosingAPowerClosesTheMenu) {
  m_record->SetLifetimeHappinessScore(600.0f);
  ASSERT_TRUE(m_arbiter->CreateTukMenuTarget(7, 1));
  Set("pvn7_main_tuk_menu_ready");
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "7");
  Set("SM1_Choice", "grid1_0");
  EXPECT_NE(m_arbiter->GetTarget(InGameTarget::kTukMenu), nullptr) << "3000 points it lacks";
  Set("SM1_Choice", "grid1_6");
  EXPECT_EQ(m_arbiter->GetTarget(InGameTarget::kTukMenu), nullptr);
  EXPECT_FLOAT_EQ(m_record->GetLifetimeHappinessScore(), 600.0f) << "charged when cast";
}

// An owned reward cannot be bought: no price, and its name marked as owned; buying another takes
// its price from the points.
TEST_F(SMWondersTargetTest, AnOwnedRewardIsMarked) {
  m_record->SetLifetimeHappinessScore(100000.0f);
  m_record->GetLifetimeRewardManager()->AddLifetimeReward(0);
  UI::SMRewardTarget panel;
  Open(panel);
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "16");
  EXPECT_EQ(Ask("SM1_isActive_0"), "1");
  EXPECT_EQ(AskText("SM1_grid1RewardPrice_0"), "");
  EXPECT_EQ(AskText("SM1_grid1Name_0"), ", <COLOR_FF001D47>SM1_rewardActive");
  EXPECT_EQ(Ask("SM1_grid1_hasInstructions"), "1");
  EXPECT_EQ(AskText("SM1_grid1_instructions"), "SM1_select");
  ASSERT_EQ(Ask("SM1_isActive_1"), "0");
  const uint32_t cost = Simulation::LifetimeRewardManager::GetRewardCost(1);
  EXPECT_EQ(AskText("SM1_grid1RewardPrice_1"), Money(int(cost)));
  panel.OnButtonSelect("grid1_1");
  EXPECT_TRUE(m_record->GetLifetimeRewardManager()->HasLifetimeReward(1));
  EXPECT_FLOAT_EQ(m_record->GetLifetimeHappinessScore(), 100000.0f - float(cost));
  EXPECT_EQ(Ask("SM1_isActive_1"), "1");
}

// A power tool that only says it runs.
class RunningPowerTool : public InteractorModule::Interactor {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void Update(float) override {}
  void PreDraw(InteractorModule::InteractorVisualizer&) override {}
  void Draw(InteractorModule::InteractorVisualizer&) override {}
};

// While player 0's power tool runs no power can be chosen, however many points the Tuk has; once
// it ends they can again.
TEST_F(SMWondersTargetTest, NoPowerWhileThePowerToolRuns) {
  using InteractorModule::InteractorManager;
  m_record->SetLifetimeHappinessScore(9000.0f);
  const InteractorManager::InteractorFactory saved = InteractorManager::GetInteractorFactory();
  InteractorManager::SetInteractorFactory(
      [](InteractorModule::InteractorType, int) -> InteractorModule::Interactor* {
        return new RunningPowerTool();
      });
  InteractorManager& tools = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams players;
  players.numPlayers = 1;
  players.maxPlayers = 1;
  tools.Initialize(players);
  SMWondersTarget panel;
  Open(panel);
  EXPECT_TRUE(panel.CanUseWonder(6));
  InteractorModule::KarmaPowerManipulator::KarmaPowerManipulatorParams power;
  power.playerId = 0;
  ASSERT_TRUE(tools.ChangeActiveInteractor(power));
  tools.Update(1.0f / 30.0f);
  ASSERT_EQ(tools.GetPlayerInteractorType(0), InteractorModule::kKarmaPowerManipulator);
  for (unsigned item = 0; item < 7; ++item) EXPECT_FALSE(panel.CanUseWonder(item)) << item;
  tools.ChangeActiveInteractorToNull(0);
  tools.Update(1.0f / 30.0f);
  EXPECT_TRUE(panel.CanUseWonder(6));
  tools.Shutdown();
  InteractorManager::SetInteractorFactory(saved);
}

// A tool that keeps what it was started with.
class RecordingTool : public RunningPowerTool {
 public:
  void OnStart(const InteractorParams* params) override {
    if (const auto* power = dynamic_cast<
            const InteractorModule::KarmaPowerManipulator::KarmaPowerManipulatorParams*>(params))
      started = *power;
  }
  static InteractorModule::KarmaPowerManipulator::KarmaPowerManipulatorParams started;
};
InteractorModule::KarmaPowerManipulator::KarmaPowerManipulatorParams RecordingTool::started;

// Choosing the rain power (row 6) closes the menu and switches player 0 to the power tool, started
// for that power where the pointer stood; the tool's report that the power was cast charges its
// price through the panel's callback.
TEST_F(SMWondersTargetTest, ChoosingAPowerStartsThePowerToolWhereThePointerIs) {
  using InteractorModule::InteractorManager;
  using InteractorModule::KarmaPowerManipulator;
  m_record->SetLifetimeHappinessScore(600.0f);
  RecordingTool::started = {};
  // Player 0's tools, made as recording tools, for this case only.
  struct Tools {
    Tools() : saved(InteractorManager::GetInteractorFactory()) {
      InteractorManager::SetInteractorFactory(
          [](InteractorModule::InteractorType, int) -> InteractorModule::Interactor* {
            return new RecordingTool();
          });
      InteractorManager::InteractorParams players;
      players.numPlayers = 1;
      players.maxPlayers = 1;
      InteractorManager::GetSingleton().Initialize(players);
    }
    ~Tools() {
      InteractorManager::GetSingleton().Shutdown();
      InteractorManager::SetInteractorFactory(saved);
    }
    InteractorManager::InteractorFactory saved;
  } inUse;
  InteractorManager& tools = InteractorManager::GetSingleton();
  // Live mode's pointer: the direct-control tool, standing somewhere on the lot.
  InteractorModule::Interactor::InteractorParams pointer;
  pointer.type = InteractorModule::kDirectInteractor;
  pointer.playerId = 0;
  ASSERT_TRUE(tools.ChangeActiveInteractor(pointer));
  tools.Update(1.0f / 30.0f);
  InteractorModule::Interactor* direct =
      tools.GetPlayerInteractor(0, InteractorModule::kDirectInteractor);
  ASSERT_NE(direct, nullptr);
  direct->GetPos() = EVec3{3.0f, 0.5f, 4.0f};

  ASSERT_TRUE(m_arbiter->CreateTukMenuTarget(7, 1));
  Set("pvn7_main_tuk_menu_ready");
  Set("SM1_0_ready");
  Set("SM1_Choice", "grid1_6");
  EXPECT_EQ(m_arbiter->GetTarget(InGameTarget::kTukMenu), nullptr);
  tools.Update(1.0f / 30.0f);
  EXPECT_EQ(tools.GetPlayerInteractorType(0), InteractorModule::kKarmaPowerManipulator);
  const KarmaPowerManipulator::KarmaPowerManipulatorParams& started = RecordingTool::started;
  EXPECT_EQ(started.playerId, 0);
  EXPECT_EQ(started.kind, KarmaPowerManipulator::kMakeItRain);
  EXPECT_TRUE(started.usePosition);
  EXPECT_FLOAT_EQ(started.startPosition.x, 3.0f);
  EXPECT_FLOAT_EQ(started.startPosition.z, 4.0f);
  ASSERT_NE(started.notifyCallback, nullptr);

  // The menu is gone; the tool reports the cast to the callback it was given.
  KarmaPowerManipulator::CallbackData cast;
  cast.clientData = started.clientData;
  cast.kind = started.kind;
  cast.neighbor = m_record;
  started.notifyCallback(&cast);
  EXPECT_FLOAT_EQ(m_record->GetLifetimeHappinessScore(), 100.0f);
}

}  // namespace
