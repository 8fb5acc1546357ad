#include "game/statemachine/TheTuksStateMachine.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "engine/core/EngineTestSupport.h"
#include "game/simulator/persons/Globs.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStates.h"
#include "game/world/EHouse.h"
#include "platform/dvd/dvd.h"
#include "platform/dvd/DVDHost.h"

namespace {

// Runs the body as the initial thread of a virtual-time run: the background jobs' completion polls
// sleep.
void TheTuksInRun(const std::function<void()>& body) {
  EXPECT_EQ(enginetest::RunVirtual(body), 0);
}

// The game flow and the loading screen as the application adds them.
class TheTuksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DVDHostReset();
    StateMachineFlow::m_stateRequest = 0;
    StateMachineFlow::m_stateCurrent = 0;
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_loading);
  }
  void TearDown() override {
    m_flow.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    Globs::ResetGameSingletons();
    _globals.GetCheatRecord().skip_startup_movies = false;
    _globals.ForgetCurHouse();
    DVDHostReset();
  }
  void Frame() {
    m_flow.Update(kFrame);
    m_loading.Update(kFrame);
  }
  // Frames until the flow's current state is `id` (at most 20); whether it got there.
  bool FramesUntil(int32_t id) {
    for (int i = 0; i < 20 && m_flow.GetCurStateId() != id; ++i) Frame();
    return m_flow.GetCurStateId() == id;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TheTuksStateMachine m_flow;
  LoadingScreenStateMachine m_loading;
};

TEST_F(TheTuksTest, PowerOnShowsTheHealthScreenFirstAndTheShortBootStatesPassOnInOneUpdate) {
  for (int32_t id = 0; id <= 20; ++id) {
    EXPECT_EQ(m_flow.FindStateById(id) != nullptr, id != 16) << id;
  }
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kHealthWarning);
  // Without the skip option the maker-logo screen holds; with it 3 runs through to 7 at once.
  m_flow.SetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kQvMovie);
  _globals.GetCheatRecord().skip_startup_movies = true;
  m_flow.SetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kPreStartScreenLoading);
}

TEST_F(TheTuksTest, ADiscErrorHoldsEveryStateAndTheDrawFlagFollowsThePreDraw) {
  _globals.GetCheatRecord().skip_startup_movies = true;
  Frame();
  m_flow.SetNextState(TheTuksStateMachine::kMemCardCheck, 0.0f);
  DVDHostSetDriveStatus(DVD_STATE_NO_DISK);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kHealthWarning);
  EXPECT_EQ(m_flow.GetTimeInState(), 0.0f);
  m_flow.Draw(nullptr);
  EXPECT_FALSE(_gd.IsFrameDrawn());
  DVDHostSetDriveStatus(DVD_STATE_END);
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kPreStartScreenLoading);
  m_flow.Draw(nullptr);
  EXPECT_TRUE(_gd.IsFrameDrawn());
}

// Request 10 in the main menu is the quick new game: after the loading screen is up it calls 18,
// which leads into the level inside that call. Leaving the level (2) ends the game and reloads the
// menu's data through 9; backing out (1) rebuilds the menu and keeps the game.
class TheTuksMenuTest : public TheTuksTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(TheTuksMenuTest, TheMainMenuLeavesAfterTheFadeInAndTellsBackingOutFromLeaving) {
  EHouse house;
  const int32_t returned = GetParam();
  TheTuksInRun([&] {
    m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu));
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    m_flow.Update(kFrame);
    EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_loading.GetMode(), 4);
    EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
    m_flow.Update(kFrame);  // the loading screen is up: accepted, 18 called
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    // 18 passes on into the level within the call, one stage per update.
    for (int i = 0; i < 20 && m_flow.GetCurStateId() != TheTuksStateMachine::kInLevelStory; ++i)
      m_flow.Update(kFrame);
    ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory) << returned;
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(m_flow.GetCallDepth(), 1u);
    // The house the level entered.
    _globals.SetCurHouseRoot(&house);
    m_flow.ReturnFromState(returned);
    Frame();
    Frame();
    if (returned == 2) {
      EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kEnterMainMenu);
      EXPECT_EQ(_globals.GetCurHouse(), nullptr);
    } else {
      EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kMainMenu);
      EXPECT_EQ(_globals.GetCurHouse(), &house);
    }
    EXPECT_EQ(m_flow.GetReturnVal(), 0);
    m_loading.LoadFinishedNow();
  });
}

INSTANTIATE_TEST_SUITE_P(Returned, TheTuksMenuTest, ::testing::Values(2, 1));

// Cancelling family creation comes back through 13 to the main menu as a backing out; accepting it
// posts the way into the level.
TEST_F(TheTuksTest, PreGameSetupAnswersCreationsOutcome) {
  TheTuksInRun([&] {
  m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
  ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu));
  // The menu screen marks the new game when the player picks it (the menu's Reset clears it).
  _gd.SetNewGamePending(true);
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEW_GAME);
  ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kPreGameSetup));
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_CREATE_FAMILY);
  ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kPreGameCreateAFamily));
  EXPECT_EQ(m_flow.GetCallDepth(), 2u);
  m_flow.ReturnFromState(TheTuksStateMachine::kCallFinished);
  Frame();
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_MOVE_IN);
  ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory));
  m_loading.LoadFinishedNow();
  _gd.SetNewGamePending(false);
  });
}

}  // namespace
