// The first top machine ('TUKS'), the game flow: it carries the player from power-on through the
// boot screens, the start screen and the main menu into a level and back. Its states read the
// flow-request mailbox of StateMachineFlow; the states live in TheTuksStates.h.
//
// Boot chain 1 -> 2 -> 3 -> 4 -> 5 -> 6 -> 7, then the start screen (8) or, after the game's own
// reset, straight to the main menu's data (9) and the main menu (10). The main menu calls the
// pre-game states (11, 17, 18), which replace each other inside that call until the level (14);
// a called state returns 1 when it backed out and 2 when it finished.
//
// Each frame the machine runs only when GameData's system checks pass; a refused frame leaves every
// state and every timer where it was.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachineFlow.h"

class TheTuksStateMachine : public StateMachineFlow {
 public:
  static constexpr int32_t kMachineId = ('T' << 24) | ('U' << 16) | ('K' << 8) | 'S';
  enum StateId : int32_t {
    kLicense = 0,
    kHealthWarning = 1,
    kNunchuckRequired = 2,
    kMemCardCheck = 3,
    kQvMovie = 4,
    kVorloLogo = 5,
    kTuksIntroMovie = 6,
    kPreStartScreenLoading = 7,
    kStartScreen = 8,
    kEnterMainMenu = 9,
    kMainMenu = 10,
    kPreGame = 11,
    kPreGameCreateAFamily = 12,
    kPreGameSetup = 13,
    kInLevelStory = 14,
    kInLevelCreateATuk = 15,
    kNeighborhood = 17,
    kZarqModeNewGame = 18,
    kLiveModeInit = 19,
    kLiveModeChangeHouse = 20,
  };
  // What a called state returns to its caller.
  enum CallResult : int32_t {
    kCallNone = 0,
    kCallBackedOut = 1,
    kCallFinished = 2,
  };
  static constexpr int kStateCount = 20;

  TheTuksStateMachine() : StateMachineFlow(0, kMachineId) {}

  // Adds the 20 states (1, 2, 0, 3 ... 10, 11, 13, 17, 12, 14, 18, 19, 20, 15), stops the game-wide
  // state listening and makes state 1 next.
  void Startup() override;
  // The current state's Shutdown, then the main menu's movie and screen let go.
  void Shutdown() override;
  // Only when GameData's system pre-update passes.
  void Update(float dt) override;
  // Only when GameData's system pre-draw passes (GameData then records the frame as drawn); the
  // system overlay in every case.
  void Draw(ERC* rc) override;
};
