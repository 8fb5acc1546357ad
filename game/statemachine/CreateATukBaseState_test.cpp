// The creation states: the creation data and screen for the creation mode, the screens' requests
// turned into an accepted or cancelled result, and the ways out of family and in-level creation.
#include "game/statemachine/CreateATukBaseState.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/BackgroundImpl.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStates.h"

namespace {

struct CreationRecord {
  std::map<std::string, int> ints;
  std::vector<int32_t> personTargets;  // the arguments of the person-creation targets made
  int familyTargets = 0;
  int familyScreens = 0;
  int personScreens = 0;
  int familyDeleted = 0;
  int personDeleted = 0;
  int memoryDeleted = 0;
  bool personExit = false;
  bool familyExit = false;
};
CreationRecord* s_creation = nullptr;
int s_creationObject = 0;

StateMachineScreens CreationScreens() {
  StateMachineScreens screens;
  screens.createCreateATukTarget = [](int32_t argument) {
    s_creation->personTargets.push_back(argument);
    return reinterpret_cast<UI::CreateATukTarget*>(&s_creationObject);
  };
  screens.createCreateAFamilyTarget = [] {
    ++s_creation->familyTargets;
    return reinterpret_cast<UI::CreateAFamilyTarget*>(&s_creationObject);
  };
  screens.loadCreateATukScreen = [](UI::CreateATukTarget*) { ++s_creation->personScreens; };
  screens.loadCreateAFamilyMainScreen = [](UI::CreateAFamilyTarget*) {
    ++s_creation->familyScreens;
  };
  screens.createATukToExit = [](UI::CreateATukTarget*) { return s_creation->personExit; };
  screens.createAFamilyToExit = [](UI::CreateAFamilyTarget*) { return s_creation->familyExit; };
  screens.deleteCreateATukTarget = [](UI::CreateATukTarget*) { ++s_creation->personDeleted; };
  screens.deleteCreateAFamilyTarget = [](UI::CreateAFamilyTarget*) {
    ++s_creation->familyDeleted;
  };
  screens.deleteMemoryMenuTarget = [](M2MTarget*) { ++s_creation->memoryDeleted; };
  return screens;
}

GameUi CreationUi() {
  GameUi ui;
  ui.setUIDBInt = [](const char* name, int value) { s_creation->ints[name] = value; };
  ui.uidbGetInt = [](const char* name) {
    auto it = s_creation->ints.find(name);
    return it == s_creation->ints.end() ? 0 : it->second;
  };
  return ui;
}

// The game flow calling a creation state from its first state, over recording creation screens,
// in a virtual-time run with the background thread (the creation screen is made there).
class CreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StateMachineFlow::m_stateRequest = 0;
    StateMachineFlow::m_stateCurrent = 0;
    s_creation = &m_record;
    m_savedScreens = GetStateMachineScreens();
    m_savedUi = GetGameUi();
    SetStateMachineScreens(CreationScreens());
    SetGameUi(CreationUi());
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_loading);
  }
  void TearDown() override {
    m_flow.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    SetStateMachineScreens(m_savedScreens);
    SetGameUi(m_savedUi);
    _gd.SetCreateATukTarget(nullptr);
    _gd.SetCreateAFamilyTarget(nullptr);
    _gd.SetMemoryMenuTarget(nullptr);
    _gd.SetHUDTarget(nullptr);
    _gd.SetCreationQuitRequested(false);
    _gd.SetCreationLeft(false);
    s_creation = nullptr;
  }
  void Run(const std::function<void()>& body) {
    const int status = enginetest::RunVirtual([&] {
      ASSERT_TRUE(_background.Init());
      body();
      _background.Shutdown();
    });
    EXPECT_EQ(status, 0);
  }
  void Frame() {
    m_flow.Update(kFrame);
    m_loading.Update(kFrame);
  }
  // Calls the state and runs until its loading is done.
  CreateATukBaseState* Enter(int32_t state) {
    m_flow.Update(kFrame);
    m_flow.CallState(state);
    Frame();
    auto* creation = static_cast<CreateATukBaseState*>(m_flow.FindStateById(state));
    for (int i = 0; i < 10 && creation->IsLoading(); ++i) Frame();
    EXPECT_FALSE(creation->IsLoading());
    return creation;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TheTuksStateMachine m_flow;
  LoadingScreenStateMachine m_loading;
  CreationRecord m_record;
  StateMachineScreens m_savedScreens;
  GameUi m_savedUi;
};

// Mode 5 loads "createacrew" and makes the family-creation screen; 0 to 4 "createatuk" and the
// person-creation screen with its argument.
TEST_F(CreationTest, TheCreationModeChoosesTheDataSetAndTheScreen) {
  Run([this] {
    const struct {
      int mode;
      const char* dataset;
      int32_t argument;  // -1: the family-creation screen
    } cases[] = {{5, "createacrew", -1}, {0, "createatuk", 0}, {1, "createatuk", 2},
                 {2, "createatuk", 1},   {4, "createatuk", 4}, {6, "createatuk", -2}};
    for (const auto& c : cases) {
      m_record = CreationRecord();
      m_record.ints["RUQ_mode"] = c.mode;
      _gd.SetCreateATukTarget(nullptr);
      _gd.SetCreateAFamilyTarget(nullptr);
      _globals.SetUIUpdateEnable(false);
      CreateATukBaseState* creation = Enter(TheTuksStateMachine::kPreGameCreateAFamily);
      char name[16];
      creation->GetDatasetName(name);
      EXPECT_STREQ(name, c.dataset) << c.mode;
      if (c.argument == -1) {
        EXPECT_EQ(m_record.familyTargets, 1);
        EXPECT_EQ(m_record.familyScreens, 1);
        EXPECT_TRUE(m_record.personTargets.empty());
      } else if (c.argument == -2) {  // no creation screen for other modes
        EXPECT_EQ(m_record.familyTargets, 0);
        EXPECT_TRUE(m_record.personTargets.empty());
      } else {
        EXPECT_EQ(m_record.personTargets, std::vector<int32_t>{c.argument}) << c.mode;
        EXPECT_EQ(m_record.personScreens, 1);
      }
      EXPECT_TRUE(_globals.IsUIUpdateEnabled());
      EXPECT_STREQ(GameData::GetLastStageEndLabel(), "RUQNew");
      m_flow.ReturnFromState(0);
      Frame();
    }
  });
}

// Request 10 with "MEM_result" 1 waits until the person-creation screen asks to exit; the family
// creation then returns 2 behind the loading screen (mode 5).
TEST_F(CreationTest, AcceptingWaitsForThePersonScreenToAskToExit) {
  Run([this] {
    m_record.ints["RUQ_mode"] = 0;
    m_record.ints["MEM_result"] = 1;
    CreateATukBaseState* creation = Enter(TheTuksStateMachine::kPreGameCreateAFamily);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_FALSE(creation->RUQAccepted());
    m_record.personExit = true;
    Frame();
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_TRUE(creation->RUQAccepted());
    EXPECT_EQ(m_record.personDeleted, 1);
    EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_loading.GetMode(), PreGameCreateAFamilyState::kLeaveLoadingMode);
    for (int i = 0; i < 10 && m_flow.GetCallDepth() != 0; ++i) Frame();
    EXPECT_EQ(m_flow.GetCallDepth(), 0u);
    EXPECT_EQ(m_flow.GetReturnVal(), TheTuksStateMachine::kCallFinished);
    m_loading.LoadFinishedNow();
  });
}

// Request 7 with "MEM_result" 1 becomes request 10 and, with a family-creation screen, finishes
// creation in the same update; with "MEM_result" 0 it only closes the memory-device menu.
TEST_F(CreationTest, ResumingTurnsIntoAcceptingInTheSameUpdate) {
  Run([this] {
    m_record.ints["RUQ_mode"] = 5;
    m_record.ints["MEM_result"] = 0;
    CreateATukBaseState* creation = Enter(TheTuksStateMachine::kPreGameCreateAFamily);
    _gd.SetMemoryMenuTarget(reinterpret_cast<M2MTarget*>(&s_creationObject));
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CREATION_RESUME);
    Frame();
    EXPECT_EQ(m_record.memoryDeleted, 1);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_CREATION_RESUME);
    EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
    m_record.ints["MEM_result"] = 1;
    Frame();
    EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_LIVE);
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_TRUE(creation->RUQAccepted());
    EXPECT_EQ(m_record.familyDeleted, 1);
    m_loading.LoadFinishedNow();
  });
}

// A quit request cancels, but the result shows only once the loading screen has faded in; then
// the main menu is told that creation was left and family creation returns 1.
TEST_F(CreationTest, AQuitCancelsOnlyOnceTheLoadingScreenIsUp) {
  Run([this] {
    m_record.ints["RUQ_mode"] = 5;
    CreateATukBaseState* creation = Enter(TheTuksStateMachine::kPreGameCreateAFamily);
    _gd.SetCreationQuitRequested(true);
    Frame();
    EXPECT_TRUE(creation->IsExitPending());
    EXPECT_FALSE(creation->RUQCanceled());
    EXPECT_TRUE(_gd.IsCreationQuitRequested());
    Frame();  // the loading screen is up
    EXPECT_FALSE(creation->IsExitPending());
    EXPECT_TRUE(creation->RUQCanceled());
    EXPECT_TRUE(_gd.IsCreationLeft());
    EXPECT_FALSE(_gd.IsCreationQuitRequested());
    for (int i = 0; i < 10 && m_flow.GetCallDepth() != 0; ++i) Frame();
    EXPECT_EQ(m_flow.GetReturnVal(), TheTuksStateMachine::kCallBackedOut);
    m_loading.LoadFinishedNow();
  });
}

// Cancelling in-level creation still runs the five steps back into the level and returns 1.
TEST_F(CreationTest, CancellingInLevelCreationRunsTheWayBackAndReturnsOne) {
  Run([this] {
    m_record.ints["RUQ_mode"] = 0;
    CreateATukBaseState* creation = Enter(TheTuksStateMachine::kInLevelCreateATuk);
    m_record.personExit = true;
    _globals.SetUIUpdateEnable(true);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CREATION_BACK);
    std::vector<int32_t> steps;
    for (int i = 0; i < 10 && m_flow.GetCallDepth() != 0; ++i) {
      Frame();
      steps.push_back(InLevelCreateATukState::GetReturnStep());
    }
    EXPECT_TRUE(creation->RUQCanceled());
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(m_flow.GetReturnVal(), TheTuksStateMachine::kCallBackedOut);
    EXPECT_TRUE(_globals.IsUIUpdateEnabled());
    m_loading.LoadFinishedNow();
  });
}

}  // namespace
