// The game flow between the main menu and the level: the pre-game state (11) makes the game's
// singletons and, for a new game, loads the default neighbourhood; the set-up state (13) prepares
// the player's family and sends the game into family creation (12) or the level (14); the
// lot-selection map (17) enters the chosen lot; the quick new game (18) starts straight into a lot
// with a default family. Each ends by moving the flow to the level, inside the main menu's call,
// or by returning to the main menu.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/TheTuksStateMachine.h"

class Family;

// The loading-screen handshake of a scene change: starts a load in the mode when none runs and
// answers true once the loading screen has faded in, so that the caller may accept its request.
bool TuksLoadingScreenHandshake(int32_t mode);

// One stage per update: the pre-game bytes and flags, the game singletons, for a new game the
// default neighbourhood on the background thread, then 13. The stage timing closes as
// "PreGameContinue" when GameData's new-game flag is set and "PreGameNew" when it is not.
class PreGameState : public StateMachineState {
 public:
  static constexpr const char* kTimingName = "PreGameState::Update()";

  PreGameState() : StateMachineState(TheTuksStateMachine::kPreGame) {}
  void Reset() override;
  void Update(float dt) override;

 private:
  int32_t m_value = 0;
};

// Prepares the player's family as it starts and posts request 6 (new game) or 9. On 6 it calls
// family creation (12), on 9 it enters the house in live mode and moves to the level (14), each
// after the loading screen has faded in (modes 6 and 7). A returned 2 posts 9; any other returned
// value finishes the load and returns 1 to the main menu.
class PreGameSetupState : public StateMachineFlow {
 public:
  static constexpr int32_t kCreationLoadingMode = 6;
  static constexpr int32_t kLevelLoadingMode = 7;
  // The house a new game's family moves into, and that family's number.
  static constexpr int32_t kNewGameHouse = 1;
  static constexpr int32_t kNewGameFamily = 1;
  // The creation modes: 0 person creation in the debug and person-editing setups, 5 family
  // creation.
  static constexpr int32_t kRuqModeDebug = 0;
  static constexpr int32_t kRuqModeFamily = 5;

  PreGameSetupState()
      : StateMachineFlow(TheTuksStateMachine::kPreGameSetup,
                         ('F' << 24) | ('P' << 16) | ('S' << 8) | 'U') {}
  void Startup() override;
  void Reset() override;
  void Update(float dt) override;
};

// The lot-selection map: loads "LOT_SELECT_MAP" and, once it is in, ends the loading screen; any
// flow request then (whatever its value) moves GameData's selected family into the application's
// start lot and enters the level behind the loading screen (mode 7).
class NeighborhoodState : public StateMachineFlow {
 public:
  static constexpr int32_t kLevelLoadingMode = 7;

  NeighborhoodState()
      : StateMachineFlow(TheTuksStateMachine::kNeighborhood,
                         ('N' << 24) | ('B' << 16) | ('H' << 8) | 'D') {}
  void Startup() override;
  void Update(float dt) override;
  void Shutdown() override;

  bool IsLoading() const { return m_loading != 0; }

 private:
  uint8_t m_loading = 0;
  uint32_t m_mapId = 0;
};

// The quick new game: behind the loading screen (mode 7) the game singletons, the default
// neighbourhood, family 1 (or, in author mode, family 0) moved into the start lot with a first
// person made when it has none, the default UI data, then the house entered in live mode and the
// level (14). One stage per update.
class ZarqModeNewGameState : public StateMachineState {
 public:
  static constexpr int32_t kLoadingMode = 7;
  static constexpr int32_t kTransitionType = 5;
  // The person-data entry that holds a person's home lot.
  static constexpr int kHomeLotEntry = 43;
  static constexpr int32_t kDefaultFamily = 1;
  static constexpr int32_t kAuthorFamily = 0;

  ZarqModeNewGameState() : StateMachineState(TheTuksStateMachine::kZarqModeNewGame) {}
  void Reset() override;
  void Update(float dt) override;

  // The member index of the family's first person with a record in the neighbourhood; 0 when
  // none. Only indexes below the member count are read.
  static int FirstMemberWithRecord(Family* family);

 private:
  void SetUpFamily();

  int32_t m_startLot = 0;
};
