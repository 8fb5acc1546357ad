// The running level's answers to the flow requests of play: the wardrobe's way into person
// creation, the return to live mode, the launcher dialog, tombstones, build/buy and leaving.
#include "game/statemachine/InLevelBaseState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStates.h"
#include "game/world/EHouse.h"

namespace {

// What the level's screens and interactors were asked.
struct InLevelRecord {
  int hudMade = 0;
  int hudDeleted = 0;
  int launcherMade = 0;
  int launcherDeleted = 0;
  int tombstoneDeleted = 0;
  int memoryDeleted = 0;
  // What serviceG2DShutdown answers; while true it holds the wardrobe request at stage 1.
  bool dialogShuttingDown = false;
  bool hasInteractor = true;
  // The type reported to the level when build/buy is requested, which it then saves.
  int32_t interactorType = 1;
  // Types passed to changeActiveInteractor, in call order; empty when none was activated.
  std::vector<int32_t> activated;
  int inputResets = 0;
  // The last value set for each UI variable name; a later call overwrites an earlier one.
  std::map<std::string, int> ints;
};
// The interactor callbacks are plain function pointers and cannot capture the fixture, so the
// recorders find the current test's record through this pointer. It is valid from SetUp to the end
// of TearDown.
InLevelRecord* s_inLevel = nullptr;
// Its address stands in for every screen handle in these tests; the recorders count calls and
// never look behind the pointer.
int s_inLevelObject = 0;

// Each recorder only counts its call. Callbacks not set here keep their defaults, and the level
// skips those that test false.
StateMachineScreens InLevelScreens() {
  StateMachineScreens screens;
  screens.createHUDTarget = [] {
    ++s_inLevel->hudMade;
    return reinterpret_cast<HUDTarget*>(&s_inLevelObject);
  };
  screens.deleteHUDTarget = [](HUDTarget*) { ++s_inLevel->hudDeleted; };
  screens.createKBXTarget = [] {
    ++s_inLevel->launcherMade;
    return reinterpret_cast<KBXTarget*>(&s_inLevelObject);
  };
  screens.deleteKBXTarget = [](KBXTarget*) { ++s_inLevel->launcherDeleted; };
  screens.deleteTombstoneTarget = [](TombstoneTarget*) { ++s_inLevel->tombstoneDeleted; };
  screens.deleteMemoryMenuTarget = [](M2MTarget*) { ++s_inLevel->memoryDeleted; };
  screens.serviceG2DShutdown = [] { return s_inLevel->dialogShuttingDown; };
  return screens;
}

InteractorService InLevelInteractors() {
  InteractorService service;
  service.hasPlayerInteractor = [](int) { return s_inLevel->hasInteractor; };
  service.resetPlayerInputState = [](int) { ++s_inLevel->inputResets; };
  service.getPlayerInteractorType = [](int) { return s_inLevel->interactorType; };
  service.changeActiveInteractor = [](int, int32_t type) { s_inLevel->activated.push_back(type); };
  return service;
}

GameUi InLevelUi() {
  GameUi ui;
  ui.setUIDBInt = [](const char* name, int value) { s_inLevel->ints[name] = value; };
  return ui;
}

// The game flow called into the level (state 14) from its first state, with the loading screen,
// recording screens and interactors and the game singletons.
class InLevelTest : public ::testing::Test {
 protected:
  // The request and current state are static and would carry over from an earlier test, so they
  // are cleared first. The recorders go in before the flow runs, because entering the level may
  // already call them. The flow gets one update in its first state, then the call to state 14
  // takes effect in Frame.
  void SetUp() override {
    StateMachineFlow::m_stateRequest = 0;
    StateMachineFlow::m_stateCurrent = 0;
    s_inLevel = &m_record;
    m_savedScreens = GetStateMachineScreens();
    m_savedUi = GetGameUi();
    SetStateMachineScreens(InLevelScreens());
    SetInteractorService(InLevelInteractors());
    SetGameUi(InLevelUi());
    Globs::InitGameSingletons();
    _globals.SetCurHouseRoot(&m_house);
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_loading);
    m_flow.Update(kFrame);
    m_flow.CallState(TheTuksStateMachine::kInLevelStory);
    Frame();
  }
  // The flow shuts down while the recorders are still installed, since the level's Shutdown
  // deletes its HUD and launcher through them. For the same reason s_inLevel is cleared last.
  void TearDown() override {
    m_flow.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    Globs::ResetGameSingletons();
    _globals.ForgetCurHouse();
    SetStateMachineScreens(m_savedScreens);
    SetInteractorService(InteractorService());
    SetGameUi(m_savedUi);
    // These handles live in the global game data, which outlasts the fixture, so they are dropped
    // by hand.
    _gd.SetMemoryMenuTarget(nullptr);
    _gd.SetTombstoneTarget(nullptr);
    _gd.SetHUDTarget(nullptr);
    _gd.SetLeavingLevel(false);
    s_inLevel = nullptr;
  }
  // The flow goes before the loading screen, so a load the level starts is updated in the same
  // frame, and the level sees progress of the fade one frame later.
  void Frame() {
    m_flow.Update(kFrame);
    m_loading.Update(kFrame);
  }
  // A void member function because ASSERT_EQ returns from the function it stands in, which must
  // therefore return nothing.
  void Wardrobe();
  InLevelBaseState* Level() {
    return static_cast<InLevelBaseState*>(m_flow.FindStateById(TheTuksStateMachine::kInLevelStory));
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TheTuksStateMachine m_flow;
  LoadingScreenStateMachine m_loading;
  EHouse m_house;
  InLevelRecord m_record;
  StateMachineScreens m_savedScreens;
  GameUi m_savedUi;
};

// Steps 0 and 1 run in the request's first frame; step 2 needs the fade-in, step 3 idle streaming;
// then the request is accepted and in-level creation (15) called.
TEST_F(InLevelTest, TheWardrobeRequestTakesThreeFramesIntoInLevelCreation) {
  // In-level creation polls the background jobs, whose polls sleep: a virtual-time run.
  EXPECT_EQ(enginetest::RunVirtual([this] { Wardrobe(); }), 0);
}

void InLevelTest::Wardrobe() {
  ASSERT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory);
  EXPECT_TRUE(_gd.IsInLevel());
  _gd.SetHUDTarget(reinterpret_cast<HUDTarget*>(&s_inLevelObject));
  _gd.SetInLiveMode(true);
  // Later checks compare with this count, so the test does not depend on how many pauses the
  // set-up left.
  const uint32_t pauses = GetSimulator()->GetPauseCount();
  // Keeps the sequence at stage 1 so the effects of stage 0 can be checked on their own.
  m_record.dialogShuttingDown = true;
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_WARDROBE);
  Frame();
  EXPECT_EQ(InLevelBaseState::GetGoingToRuqStage(), 1);  // the dialog is still shutting down
  EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
  EXPECT_EQ(m_loading.GetMode(), InLevelBaseState::kWardrobeLoadingMode);
  EXPECT_FALSE(_gd.IsInLiveMode());
  EXPECT_EQ(m_record.hudDeleted, 1);
  EXPECT_EQ(GetSimulator()->GetPauseCount(), pauses + 1);
  EXPECT_EQ(m_record.ints["DisableAnalogNavigation"], 0);
  // A second frame with the dialog still closing must leave the stage at 1 and must not repeat the
  // set-up.
  Frame();
  EXPECT_EQ(InLevelBaseState::GetGoingToRuqStage(), 1);
  m_record.dialogShuttingDown = false;

  // One step a frame: the dialog is done, so 1 becomes 2; the loading screen has faded in, so 2
  // becomes 3; streaming is idle, so 3 becomes 0 and the request is accepted.
  std::vector<int32_t> steps;
  for (int i = 0; i < 3; ++i) {
    Frame();
    steps.push_back(InLevelBaseState::GetGoingToRuqStage());
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{2, 3, 0}));
  EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
  EXPECT_FALSE(m_house.GetRenderFlag());
  // Cleanup belongs to step 3 alone, so waiting at earlier steps does not add to the count.
  EXPECT_EQ(m_house.GetCleanupCount(), 1);
  EXPECT_EQ(GetSimulator()->GetPauseCount(), pauses + 1);  // paused once only
  // The call to the creation state was made in the previous frame; this one lets the flow enter
  // it.
  Frame();
  EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelCreateATuk);
  // Ends the load that the request's first frame started.
  m_loading.LoadFinishedNow();
}

// Back to live mode without an interactor: the type saved on entering build/buy when it is 0 to 2,
// else 0. With an interactor nothing is activated.
TEST_F(InLevelTest, ReturningToLiveModeActivatesTheSavedInteractorTypeWhenItIsKnown) {
  // Types 3, 5 and -1 lie outside 0 to 2 and fall back to 0. The last case has a valid type but
  // also an interactor, so nothing is activated.
  const struct {
    int32_t savedType;
    bool hasInteractor;
    std::vector<int32_t> activated;
  } cases[] = {
      {0, false, {0}}, {2, false, {2}}, {3, false, {0}},
      {5, false, {0}}, {-1, false, {0}}, {2, true, {}},
  };
  for (const auto& c : cases) {
    m_record.activated.clear();
    // The player has an interactor while entering build/buy; whether it is still there on the
    // return is set per case further down.
    m_record.hasInteractor = true;
    m_record.interactorType = c.savedType;
    // The saved type is private to the level, so it is planted through a real build/buy request.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_BUILD_BUY);
    Frame();
    ASSERT_EQ(Level()->GetSavedInteractorType(), c.savedType);
    m_record.hasInteractor = c.hasInteractor;
    // With no HUD, each return to live mode has to make one, which gives the total checked after
    // the loop.
    _gd.SetHUDTarget(nullptr);
    _gd.SetInGameDialog(true);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    Frame();
    EXPECT_EQ(m_record.activated, c.activated) << c.savedType;
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_FALSE(_gd.IsInGameDialog());
    EXPECT_NE(_gd.GetHUDTarget(), nullptr);
    EXPECT_EQ(m_record.ints["DisableAnalogNavigation"], 1);
  }
  // One HUD for each of the six cases.
  EXPECT_EQ(m_record.hudMade, 6);
}

// The launcher dialog replaces an earlier one; a tombstone's screens go; requests the level does
// not handle stay pending.
TEST_F(InLevelTest, DialogTombstoneAndUnhandledRequests) {
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LAUNCHER_DIALOG);
  Frame();
  EXPECT_TRUE(_gd.IsInGameDialog());
  EXPECT_NE(Level()->GetLauncherScreen(), nullptr);
  // The record starts with an interactor present, so opening the dialog resets its input once.
  EXPECT_EQ(m_record.inputResets, 1);

  // Placement deletes only what exists, so both handles have to be set for the counters to move.
  _gd.SetMemoryMenuTarget(reinterpret_cast<M2MTarget*>(&s_inLevelObject));
  _gd.SetTombstoneTarget(reinterpret_cast<TombstoneTarget*>(&s_inLevelObject));
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PLACE_TOMBSTONE);
  Frame();
  EXPECT_EQ(m_record.memoryDeleted, 1);
  EXPECT_EQ(m_record.tombstoneDeleted, 1);
  EXPECT_EQ(_gd.GetTombstoneTarget(), nullptr);

  // Tombstone placement leaves the launcher alone, so the first one is still owned here: the
  // second request deletes it and makes another, giving two made and one deleted.
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LAUNCHER_DIALOG);
  Frame();
  EXPECT_EQ(m_record.launcherMade, 2);
  EXPECT_EQ(m_record.launcherDeleted, 1);

  // Both requests reach the default branch of Update. The second frame shows that they are not
  // dropped later either.
  for (StateMachineFlow::eGameState request :
       {StateMachineFlow::GAMESTATE_CUSTOM_UI_2, StateMachineFlow::GAMESTATE_CUSTOM_UI_5}) {
    StateMachineFlow::SetFlowRequest(request);
    Frame();
    Frame();
    EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kInLevelStory);
  }
}

// Request 1 starts leaving; once live mode has quit (the back-to-menu flag) the level returns 2.
TEST_F(InLevelTest, LeavingTheLevelReturnsTwoOnceLiveModeHasQuit) {
  _gd.SetHUDTarget(reinterpret_cast<HUDTarget*>(&s_inLevelObject));
  // Set beforehand so that the check after the frame shows the request clearing it.
  _globals.SetMainMenuByte(true);
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAIN_MENU);
  Frame();
  EXPECT_FALSE(_globals.IsMainMenuByteSet());
  EXPECT_TRUE(_gd.IsLeavingLevel());
  EXPECT_EQ(_gd.GetHUDTarget(), nullptr);
  EXPECT_FALSE(m_house.GetRenderFlag());
  // Another frame without the back-to-menu flag: the level must still be on the call stack.
  Frame();
  EXPECT_EQ(m_flow.GetCallDepth(), 1u);
  // Raised by hand, as no live mode runs in this test.
  _gd.SetBackToMenu(true);
  // The level sees the flag in the first frame, clears it and returns kCallFinished; the checks
  // follow a second frame, when the call stack is empty.
  Frame();
  Frame();
  EXPECT_FALSE(_gd.IsBackToMenu());
  EXPECT_EQ(m_flow.GetCallDepth(), 0u);
  EXPECT_EQ(m_flow.GetReturnVal(), TheTuksStateMachine::kCallFinished);
  EXPECT_FALSE(_gd.IsInLevel());  // the level's shut-down
}

}  // namespace
