// The one-slot flow-request mailbox of the game flow. Screens and behaviour code post the mode they
// want; the running flow state tests for a pending request and accepts it, usually on a later frame
// (after the loading screen has faded in, for example). The game-flow machine and the in-level
// state derive from this class and share its statics, which live for the whole run.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachine.h"

class StateMachineFlow : public StateMachine {
 public:
  // The flow-request values; no other value is ever posted.
  enum eGameState : int32_t {
    GAMESTATE_NONE = 0,
    GAMESTATE_MAIN_MENU = 1,
    GAMESTATE_CREATION_BACK = 2,
    GAMESTATE_CREATION_CANCEL = 4,
    GAMESTATE_CREATE_FAMILY = 6,
    GAMESTATE_CREATION_RESUME = 7,
    GAMESTATE_WARDROBE = 8,
    GAMESTATE_MOVE_IN = 9,
    GAMESTATE_LIVE = 10,
    GAMESTATE_CUSTOM_UI_2 = 11,
    GAMESTATE_CUSTOM_UI_5 = 12,
    GAMESTATE_LAUNCHER_DIALOG = 22,
    GAMESTATE_PLACE_TOMBSTONE = 23,
    GAMESTATE_START_LOADED_GAME = 25,
    GAMESTATE_START_GAME_FAILED = 26,
    GAMESTATE_PRE_GAME = 27,
    GAMESTATE_NEW_GAME = 30,
    GAMESTATE_NEIGHBORHOOD = 31,
    GAMESTATE_MEMORY_MENU_RETURN = 32,
    GAMESTATE_BUILD_BUY = 33,
  };

  using StateMachine::StateMachine;

  // A later request overwrites one that was not accepted.
  static void SetFlowRequest(eGameState request) { m_stateRequest = request; }
  static eGameState GetFlowRequest() { return eGameState(m_stateRequest); }
  static eGameState GetCurrentState() { return eGameState(m_stateCurrent); }
  static eGameState GetLastState() { return eGameState(m_stateLast); }
  // Posting the value that is already current is not a request.
  static bool IsFlowRequestPending() { return m_stateRequest != m_stateCurrent; }
  static void AcceptFlowRequest() {
    m_stateLast = m_stateCurrent;
    m_stateCurrent = m_stateRequest;
  }

  static int32_t m_stateRequest;
  static int32_t m_stateCurrent;
  static int32_t m_stateLast;
};
