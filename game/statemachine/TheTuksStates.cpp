#include "game/statemachine/TheTuksStates.h"

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/ZEMCheats.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"

namespace {

using Flow = StateMachineFlow;

// The loading-screen handshake of a scene change: starts a load in the mode when none runs and
// answers true once the loading screen is up, so that the caller may accept its request.
bool TuksStatesLoadingScreenUp(int32_t mode) {
  if (!LoadingScreenStateMachine::LoadInProgress()) {
    LoadingScreenStateMachine::StartingLoad(mode);
    return false;
  }
  return LoadingScreenStateMachine::IsFadedIn();
}

}  // namespace

// ---- boot screens ----

void TheTuksMemCardCheckState::Startup() {
  // PENDING(TheTuksMemCardCheckState): the UI is enabled here.
  OwnerSetNextState(TheTuksStateMachine::kQvMovie, 0.0f);
}

void TheTuksQvMovieState::Startup() {
  const ZEMCheats& cheats = _globals.GetCheatRecord();
  if (cheats.skip_startup_movies || cheats.skip_vorlo_logo) {
    OwnerSetNextState(TheTuksStateMachine::kVorloLogo, 0.0f);
  }
}

void TheTuksVorloLogoState::Startup() {
  OwnerSetNextState(TheTuksStateMachine::kTuksIntroMovie, 0.0f);
}

void TheTuksTuksIntroMovieState::Startup() {
  OwnerSetNextState(TheTuksStateMachine::kPreStartScreenLoading, 0.0f);
}

// ---- main menu ----

bool TheTuksMainMenuState::LeaveForRequest(int32_t request, int32_t* mode, int32_t* state) {
  switch (request) {
    case Flow::GAMESTATE_NEW_GAME:
      *mode = 3;
      *state = TheTuksStateMachine::kPreGame;
      return true;
    case Flow::GAMESTATE_PRE_GAME:
      *mode = 4;
      *state = TheTuksStateMachine::kPreGame;
      return true;
    case Flow::GAMESTATE_NEIGHBORHOOD:
      *mode = 3;
      *state = TheTuksStateMachine::kNeighborhood;
      return true;
    case Flow::GAMESTATE_LIVE:
      *mode = 4;
      *state = TheTuksStateMachine::kZarqModeNewGame;
      return true;
    default:
      return false;
  }
}

void TheTuksMainMenuState::Update(float dt) {
  const int32_t returned = OwnerGetReturnVal();
  if (returned != TheTuksStateMachine::kCallNone) {
    OwnerResetReturnVal();
    if (returned == TheTuksStateMachine::kCallBackedOut) {
      Reset();
    } else {
      if (!_globals.IsMainMenuByteSet()) _gd.GamePlayShutdown();
      OwnerSetNextState(TheTuksStateMachine::kEnterMainMenu, 0.0f);
    }
    return;
  }
  if (Flow::IsFlowRequestPending()) {
    const int32_t request = Flow::GetFlowRequest();
    int32_t mode = 0;
    int32_t state = 0;
    if (LeaveForRequest(request, &mode, &state)) {
      if (TuksStatesLoadingScreenUp(mode)) {
        Flow::AcceptFlowRequest();
        OwnerCallState(state);
      }
      return;
    }
    if (request == Flow::GAMESTATE_START_LOADED_GAME ||
        request == Flow::GAMESTATE_START_GAME_FAILED) {
      // PENDING(MainMenuTarget): the memory-device menu closes and the screen's start-game
      // completion hears success (25) or failure (26).
      Flow::AcceptFlowRequest();
    }
  }
  StateMachine::Update(dt);
}

// ---- pre-game ----

void PreGameState::Startup() {
  OwnerSetNextState(TheTuksStateMachine::kPreGameSetup, 0.0f);
}

void PreGameSetupState::Startup() {
  StateMachine::Startup();
  Flow::SetFlowRequest(_gd.IsNewGamePending() ? Flow::GAMESTATE_CREATE_FAMILY
                                              : Flow::GAMESTATE_MOVE_IN);
}

void PreGameSetupState::Update(float dt) {
  const int32_t returned = OwnerGetReturnVal();
  if (returned != TheTuksStateMachine::kCallNone) {
    OwnerResetReturnVal();
    if (returned == TheTuksStateMachine::kCallFinished) {
      Flow::SetFlowRequest(Flow::GAMESTATE_MOVE_IN);
    } else {
      LoadingScreenStateMachine::LoadFinishing();
      OwnerReturnFromState(TheTuksStateMachine::kCallBackedOut);
    }
    return;
  }
  if (!Flow::IsFlowRequestPending()) return;
  const int32_t request = Flow::GetFlowRequest();
  if (request == Flow::GAMESTATE_MOVE_IN) {
    if (TuksStatesLoadingScreenUp(kLevelLoadingMode)) {
      Flow::AcceptFlowRequest();
      OwnerSetNextState(TheTuksStateMachine::kInLevelStory, 0.0f);
    }
  } else if (request == Flow::GAMESTATE_CREATE_FAMILY) {
    if (TuksStatesLoadingScreenUp(kCreationLoadingMode)) {
      Flow::AcceptFlowRequest();
      OwnerCallState(TheTuksStateMachine::kPreGameCreateAFamily);
    }
  }
  (void)dt;
}

void ZarqModeNewGameState::Startup() {
  OwnerSetNextState(TheTuksStateMachine::kInLevelStory, 0.0f);
}
