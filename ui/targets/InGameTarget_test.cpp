// The in-game screen arbiter's table and its answers: which screen may be created and which
// action may run beside the open screens and the game's situations.
#include "ui/targets/InGameTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/HUDTarget.h"

namespace {

using T = InGameTarget;

class InGameTargetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GetCurrentState());
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
  }
};

// Lookups find the records wherever the table keeps them; an id without one has priority 4 and
// empty lists; only ids 0 to 12 are slots.
TEST_F(InGameTargetTest, TheTableAnswersEachIdAndFallsBackWithoutARecord) {
  const struct Case {
    int32_t id;
    bool record;
    int32_t priority;
    bool liveToTop, tnsToTop, valid;
  } cases[] = {
      {T::kTukMenu, true, 4, false, false, true},
      {T::kCareerSelection, true, 3, false, true, true},
      {T::kCareerAction, true, 3, true, true, true},
      {T::kPauseMenu, true, 2, false, false, true},
      {T::kKickOut, true, 3, false, false, true},
      {T::kPieMenu, true, 4, false, false, false},
      {T::kLifetimeHappiness, true, 1, false, false, false},
      {T::kSystemMessage3, true, 4, false, false, false},
      {T::kPieMenuTrigger, true, 4, false, false, false},
      {33, false, 4, false, false, false},
      {T::kNone, false, 4, false, false, false},
      {-1, false, 4, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(T::GetTargetInfo(c.id) != nullptr, c.record);
    EXPECT_EQ(T::GetTargetPriority(c.id), c.priority);
    EXPECT_EQ(T::ShouldLiveModeToTop(c.id), c.liveToTop);
    EXPECT_EQ(T::ShouldTNSToTop(c.id), c.tnsToTop);
    EXPECT_EQ(T::IsTargetIDValid(c.id), c.valid);
    if (!c.record) {
      EXPECT_EQ(T::GetAllowTargetList(c.id), uint64_t(1) << T::kNone);
      EXPECT_EQ(T::GetBlockTargetList(c.id), uint64_t(1) << T::kNone);
    }
  }
  int refreshing = 0;
  for (const T::InGameTargetInfo& info : T::kInGameTargetInfo) refreshing += info.canRefresh;
  EXPECT_EQ(refreshing, 1);
}

// A blocker blocks a candidate of equal or weaker priority unless it allows it, and always blocks
// what its block list names.
TEST_F(InGameTargetTest, ABlockerBlocksByPriorityUnlessItAllowsAndAlwaysByItsList) {
  const struct Case {
    const char* what;
    int32_t candidate, blocker;
    bool blocked;
  } cases[] = {
      {"equal priority", T::kTukMenu, T::kTownView, true},
      {"weaker candidate", T::kTukMenu, T::kCareerAction, true},
      {"stronger candidate", T::kCareerAction, T::kTukMenu, false},
      {"allowed through", T::kTukSwitcher, T::kCareerAction, false},
      {"saving allowed by the pause menu", T::kSaveGame, T::kPauseMenu, false},
      {"the pause menu blocked by build/buy", T::kPauseMenu, T::kBuildBuy, true},
      {"the pause menu blocked by a weak system message", T::kPauseMenu, T::kSystemMessage3, true},
      {"saving blocked in water", T::kSaveGame, T::kInWater, true},
      {"the town view not blocked while busy", T::kTownView, T::kBusy, false},
      {"the town view blocked while busy with an object", T::kTownView, T::kBusyWithObject, true},
      {"karma power lets the Tuk menu through", T::kTukMenu, T::kKarmaPower, false},
      {"nothing blocks a stronger id without a record", 33, T::kActionPanel, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(T::ShouldBlockTarget(c.candidate, c.blocker), c.blocked) << c.what;
}

// Open screens block by their records; a disabled slot refuses creation but not the action test;
// a pending flow request 22 refuses saving and every other id of its priority or weaker.
TEST_F(InGameTargetTest, OpenScreensDisabledSlotsAndTheFlowRequestDecide) {
  T arbiter;
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_TRUE(arbiter.CanDoAction(T::kSaveGame));

  arbiter.SetTarget(T::kBuildBuy, std::make_shared<UIObjectBase>());
  EXPECT_TRUE(arbiter.IsTargetActive(T::kBuildBuy));
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kTukMenu));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kShopping));
  arbiter.DestoryTarget(T::kBuildBuy);
  EXPECT_FALSE(arbiter.IsTargetActive(T::kBuildBuy));

  // A screen in the pause menu's slot lets saving through and nothing of priority 2 or weaker.
  arbiter.SetTarget(T::kPauseMenu, std::make_shared<UIObjectBase>());
  EXPECT_TRUE(arbiter.CanDoAction(T::kSaveGame));
  EXPECT_FALSE(arbiter.CanDoAction(T::kCancelAction));
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kPauseMenu));
  arbiter.ResetAll();
  EXPECT_FALSE(arbiter.IsTargetActive(T::kPauseMenu));

  arbiter.EnableTarget(T::kPauseMenu, false);
  arbiter.EnableTarget(T::kSaveGame, false);
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_TRUE(arbiter.IsTargetEnabled(T::kSaveGame));
  arbiter.EnableTarget(T::kPauseMenu, true);

  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(T::kBlockingFlowRequest));
  ASSERT_TRUE(StateMachineFlow::IsFlowRequestPending());
  EXPECT_FALSE(arbiter.CanDoAction(T::kSaveGame));
  EXPECT_FALSE(arbiter.CanDoAction(T::kCancelAction));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kCareerAction));
  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(21));
  EXPECT_TRUE(arbiter.CanDoAction(T::kSaveGame));
}

// The slots hold ids 0 to 12 only; the movie's name of the screen answers "loaded".
TEST_F(InGameTargetTest, OnlySlotIdsAreStoredAndTheMovieLearnsTheScreenExists) {
  T arbiter;
  arbiter.SetTarget(T::kPieMenu, std::make_shared<UIObjectBase>());
  arbiter.SetTarget(-1, std::make_shared<UIObjectBase>());
  EXPECT_EQ(arbiter.GetTarget(T::kPieMenu), nullptr);
  EXPECT_FALSE(arbiter.IsTargetActive(T::kPieMenu));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kTukMenu));
  char* answer = arbiter.GetVariable("IGO_exists");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "loaded");
  TuksKelFreeFunc(answer);
  answer = arbiter.GetVariable("IGO_other");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "");
  TuksKelFreeFunc(answer);
}

// The frame: five loading frames run nothing else; after them a screen that asks to exit is
// deleted only while a Tuk is selected, and then on the first such frame, because the open screen
// (every screen but the career action screen) stops the refresh rotation at its exit step.
TEST_F(InGameTargetTest, FinishedScreensGoOnlyWhileATukIsSelected) {
  T arbiter;
  auto screen = std::make_shared<UIObjectBase>();
  std::weak_ptr<UIObjectBase> watch = screen;
  arbiter.SetTarget(T::kPauseMenu, std::move(screen));
  watch.lock()->RequestExit();
  ObjSelector selector;
  cXPerson person(&selector);
  _globals.SetSelectedPerson(&person);
  for (uint32_t frame = 1; frame <= 5; ++frame) {
    arbiter.Update();
    EXPECT_EQ(arbiter.GetLoadStage(), frame);
  }
  EXPECT_TRUE(arbiter.IsTargetActive(T::kPauseMenu)) << "loading";
  _globals.SetSelectedPerson(nullptr);
  for (int frame = 0; frame < 8; ++frame) arbiter.Update();
  EXPECT_TRUE(arbiter.IsTargetActive(T::kPauseMenu)) << "no Tuk selected";
  _globals.SetSelectedPerson(&person);
  arbiter.Update();
  EXPECT_FALSE(arbiter.IsTargetActive(T::kPauseMenu));
  EXPECT_TRUE(watch.expired());
  // With no screen open the rotation runs its four steps in turn.
  std::vector<int32_t> steps;
  for (int frame = 0; frame < 4; ++frame) {
    arbiter.Update();
    steps.push_back(arbiter.GetRefreshStep());
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 0}));
  _globals.SetSelectedPerson(nullptr);
}

// The HUD controller makes the arbiter when the game holds none and deletes the one the game
// holds when it goes.
TEST_F(InGameTargetTest, TheHudMakesTheArbiterAndDeletesItWithItself) {
  ASSERT_EQ(_gd.GetInGameTarget(), nullptr);
  auto hud = std::make_unique<HUDTarget>();
  InGameTarget* arbiter = _gd.GetInGameTarget();
  ASSERT_NE(arbiter, nullptr);
  HUDTarget second;
  EXPECT_EQ(_gd.GetInGameTarget(), arbiter);
  hud.reset();
  EXPECT_EQ(_gd.GetInGameTarget(), nullptr);
}

}  // namespace
