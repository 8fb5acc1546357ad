// The manager of the game modes: an owning list in the order added and the current mode. The
// in-level state updates and draws the current mode every frame.
#pragma once

#include <vector>

#include "game/statemachine/EGameState.h"

class EGameStateMan {
 public:
  EGameStateMan() = default;
  ~EGameStateMan();
  EGameStateMan(const EGameStateMan&) = delete;
  EGameStateMan& operator=(const EGameStateMan&) = delete;

  // Appends the mode and sets its manager; the manager owns it.
  void AddState(EGameState* mode);
  // Switches to the first mode with the id: the old mode's Reset(id), the game-wide state's
  // game-mode identifier, the new mode's Init(id). An id that no mode has changes nothing.
  void SetState(EGameStateId id);
  // With a current mode, SetState(2).
  void KillState();
  // Reset(0) of the current mode, then every mode deleted from the last added to the first, then
  // the game-wide state's Reset.
  void DeleteAllStates();
  // The debug-option registry's Update, then the current mode's (a mode must be current).
  void Update();
  void Draw(ERC* rc);

  EGameState* GetCurrentState() const { return m_current; }

 private:
  EGameState* m_current = nullptr;
  std::vector<EGameState*> m_modes;
  EGameStateId m_id;
};
