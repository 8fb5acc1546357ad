// The states of the game flow (TheTuksStateMachine). States that are machines themselves carry a
// four-character identifier. Each state moves the machine with the owner operations and delay 0, so
// a change it asks for takes effect at the machine's next update.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachine.h"
#include "game/statemachine/TheTuksStateMachine.h"

// A machine state of the game flow with its four-character identifier.
#define TUKS_FOURCC(a, b, c, d) ((int32_t(a) << 24) | (int32_t(b) << 16) | (int32_t(c) << 8) | (d))

// ---- boot screens ----

// PENDING(TheTuksNGCLicenseState): the platform notice screen; no transition enters it.
class TheTuksNGCLicenseState : public StateMachineState {
 public:
  TheTuksNGCLicenseState() : StateMachineState(TheTuksStateMachine::kLicense) {}
};

// PENDING(TheTuksNGCHealthWarningState): the health-and-safety screen, which moves to state 2 when
// its fade-out ends.
class TheTuksNGCHealthWarningState : public StateMachineState {
 public:
  TheTuksNGCHealthWarningState() : StateMachineState(TheTuksStateMachine::kHealthWarning) {}
};

// PENDING(TheTuksWiiNunchuckRequiredState): the nunchuk screen, which moves to state 3 when its
// fade-out ends.
class TheTuksWiiNunchuckRequiredState : public StateMachineState {
 public:
  TheTuksWiiNunchuckRequiredState() : StateMachineState(TheTuksStateMachine::kNunchuckRequired) {}
};

// Passes on to the maker-logo movie as it starts; never draws.
// PENDING(TheTuksMemCardCheckState): enabling the UI on the way.
class TheTuksMemCardCheckState : public StateMachineState {
 public:
  TheTuksMemCardCheckState() : StateMachineState(TheTuksStateMachine::kMemCardCheck) {}
  void Startup() override;
};

// Passes on as it starts while the debug option skip_startup_movies or skip_vorlo_logo is on.
// PENDING(TheTuksQvMovieState): the maker-logo screen, which moves on once it reports done.
class TheTuksQvMovieState : public StateMachineState {
 public:
  TheTuksQvMovieState() : StateMachineState(TheTuksStateMachine::kQvMovie) {}
  void Startup() override;
};

// Passes on to state 6 as it starts; never draws.
class TheTuksVorloLogoState : public StateMachineState {
 public:
  TheTuksVorloLogoState() : StateMachineState(TheTuksStateMachine::kVorloLogo) {}
  void Startup() override;
};

// Passes on to state 7 as it starts; never draws.
class TheTuksTuksIntroMovieState : public StateMachineState {
 public:
  TheTuksTuksIntroMovieState() : StateMachineState(TheTuksStateMachine::kTuksIntroMovie) {}
  void Startup() override;
};

// ---- start screen and main menu ----

// PENDING(TheTuksPreStartScreenLoading): the system load on the background thread behind the
// loading screen, then state 8, or 9 when the application skips to the main menu.
class TheTuksPreStartScreenLoading : public StateMachineState {
 public:
  TheTuksPreStartScreenLoading() : StateMachineState(TheTuksStateMachine::kPreStartScreenLoading) {}
};

// PENDING(TheTuksStartScreenStateMachine): the start screen with its blinking prompt, whose inner
// state moves the game flow to 9 once the loading screen has faded in after the start press.
class TheTuksStartScreenStateMachine : public StateMachine {
 public:
  TheTuksStartScreenStateMachine()
      : StateMachine(TheTuksStateMachine::kStartScreen, TUKS_FOURCC('S', 'T', 'R', 'T')) {}
};

// PENDING(TheTuksEnterMainMenuState): the main menu's data loaded in stages, then state 10.
class TheTuksEnterMainMenuState : public StateMachineState {
 public:
  TheTuksEnterMainMenuState() : StateMachineState(TheTuksStateMachine::kEnterMainMenu) {}
};

// The main menu, the hub that calls the pre-game states once the loading screen has faded in over
// it: request 30 (mode 3) and 27 (mode 4) call 11, 31 (mode 3) calls 17, 10 (mode 4) calls 18.
// A value returned to it is cleared: 1 rebuilds the menu in place (its Reset); any other value
// ends the game (unless the game-wide main-menu byte is set) and reloads the menu's data through 9.
// PENDING(TheTuksMainMenuState): the menu screen and inner states, the leaving-menu clean-up, the
// release of the animated menu movie and of the menu's screen before the quick new game, and the
// memory-device menu answers of requests 25 and 26.
class TheTuksMainMenuState : public StateMachine {
 public:
  TheTuksMainMenuState()
      : StateMachine(TheTuksStateMachine::kMainMenu, TUKS_FOURCC('F', 'M', 'A', 'I')) {}
  void Update(float dt) override;

  // The loading-screen mode and the state called for a flow request; false for requests the menu
  // does not leave on.
  static bool LeaveForRequest(int32_t request, int32_t* mode, int32_t* state);
};

// ---- pre-game, creation and level ----

// PENDING(PreGameState): the game singletons and, for a new game, the default neighbourhood in
// stages; until then it moves on to 13 as it starts.
class PreGameState : public StateMachineState {
 public:
  PreGameState() : StateMachineState(TheTuksStateMachine::kPreGame) {}
  void Startup() override;
};

// PENDING(PreGameCreateAFamilyState): family creation, which returns 2 when the family is accepted
// and 1 when creation is cancelled.
class PreGameCreateAFamilyState : public StateMachine {
 public:
  PreGameCreateAFamilyState()
      : StateMachine(TheTuksStateMachine::kPreGameCreateAFamily, TUKS_FOURCC('F', 'R', 'U', 'Q')) {}
};

// Posts request 6 (new game: GameData's new-game flag set) or 9 as it starts; on 6 it calls family
// creation (12), on 9 it enters the level (14), each after the loading screen has faded in (modes
// 6 and 7). A returned 2 posts 9; any other returned value finishes the load and returns 1.
// PENDING(PreGameSetupState): the player's family prepared at the start, and the UI switched off,
// the options applied, the house entered and live mode set before the level.
class PreGameSetupState : public StateMachine {
 public:
  static constexpr int32_t kCreationLoadingMode = 6;
  static constexpr int32_t kLevelLoadingMode = 7;

  PreGameSetupState()
      : StateMachine(TheTuksStateMachine::kPreGameSetup, TUKS_FOURCC('F', 'P', 'S', 'U')) {}
  void Startup() override;
  void Update(float dt) override;
};

// PENDING(InLevelStoryState): the running level; it returns 2 to the main menu when the level is
// left and calls 15 on request 8.
class InLevelStoryState : public StateMachineState {
 public:
  InLevelStoryState() : StateMachineState(TheTuksStateMachine::kInLevelStory) {}
};

// PENDING(InLevelCreateATukState): person creation inside a level, which returns 2 when the person
// is accepted and 1 when cancelled.
class InLevelCreateATukState : public StateMachine {
 public:
  InLevelCreateATukState()
      : StateMachine(TheTuksStateMachine::kInLevelCreateATuk, TUKS_FOURCC('F', 'R', 'U', 'Q')) {}
};

// PENDING(NeighborhoodState): the lot-selection map, which enters the level (14) on any flow
// request once the loading screen has faded in.
class NeighborhoodState : public StateMachine {
 public:
  NeighborhoodState()
      : StateMachine(TheTuksStateMachine::kNeighborhood, TUKS_FOURCC('N', 'B', 'H', 'D')) {}
};

// PENDING(ZarqModeNewGameState): the quick new game with a default family in stages; until then it
// moves on to the level (14) as it starts.
class ZarqModeNewGameState : public StateMachineState {
 public:
  ZarqModeNewGameState() : StateMachineState(TheTuksStateMachine::kZarqModeNewGame) {}
  void Startup() override;
};

// PENDING(LiveModeInitState): live mode's staged initialisation of a lot.
class LiveModeInitState : public StateMachineState {
 public:
  LiveModeInitState() : StateMachineState(TheTuksStateMachine::kLiveModeInit) {}
};

// PENDING(LiveModeChangeHouseStateMachine): the change of house inside the game.
class LiveModeChangeHouseStateMachine : public StateMachine {
 public:
  LiveModeChangeHouseStateMachine()
      : StateMachine(TheTuksStateMachine::kLiveModeChangeHouse, TUKS_FOURCC('C', 'H', 'N', 'G')) {}
};
