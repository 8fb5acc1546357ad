/*
 * Fills the game-flow machine with its states and lets GameData decide whether a frame reaches
 * them. Startup runs the base set-up, registers the states and queues the health warning; from
 * then on Update and Draw pass to the base machine only if the matching system check succeeds.
 * Shutdown takes down the states before the main menu objects they may still use.
 */
#include "game/statemachine/TheTuksStateMachine.h"

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStates.h"

void TheTuksStateMachine::Startup() {
  StateMachine::Startup();
  AddState(new TheTuksNGCHealthWarningState());
  AddState(new TheTuksWiiNunchuckRequiredState());
  AddState(new TheTuksNGCLicenseState());
  AddState(new TheTuksMemCardCheckState());
  AddState(new TheTuksQvMovieState());
  AddState(new TheTuksVorloLogoState());
  AddState(new TheTuksTuksIntroMovieState());
  AddState(new TheTuksPreStartScreenLoading());
  AddState(new TheTuksStartScreenStateMachine());
  AddState(new TheTuksEnterMainMenuState());
  AddState(new TheTuksMainMenuState());
  AddState(new PreGameState());
  AddState(new PreGameSetupState());
  AddState(new NeighborhoodState());
  AddState(new PreGameCreateAFamilyState());
  AddState(new InLevelStoryState());
  AddState(new ZarqModeNewGameState());
  AddState(new LiveModeInitState());
  AddState(new LiveModeChangeHouseStateMachine());
  AddState(new InLevelCreateATukState());
  EGlobal::SetupSubstitutionStrings();
  _globals.SetListenFlag(false);
  SetNextState(kHealthWarning, 0.0f);
}

void TheTuksStateMachine::Shutdown() {
  // The main menu state's own Shutdown deletes the menu target and clears GameData's pointer, so
  // the block below finds null and does not delete it twice.
  StateMachine::Shutdown();
  UnrefAnimatedMainMenu();
  if (UI::MainMenuTarget* menu = _gd.GetMainMenuTarget()) {
    if (GetStateMachineScreens().deleteMainMenuTarget)
      GetStateMachineScreens().deleteMainMenuTarget(menu);
    _gd.SetMainMenuTarget(nullptr);
  }
}

void TheTuksStateMachine::Update(float dt) {
  if (_gd.SystemPreUpdate()) StateMachine::Update(dt);
}

void TheTuksStateMachine::Draw(ERC* rc) {
  if (_gd.SystemPreDraw(rc)) {
    _gd.SetFrameDrawn(true);
    StateMachine::Draw(rc);
  } else {
    _gd.SetFrameDrawn(false);
  }
  _gd.SystemPostDraw(rc);
}
