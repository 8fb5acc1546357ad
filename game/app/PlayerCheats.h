// The player-cheat recorder: remembers the last six single-button presses on the first player's
// controller and, after each press, compares them with the cheat sequences of the game-wide state;
// a completed sequence toggles its cheat in the game-wide state's active set. A stray press (two
// buttons at once, a button no sequence uses) or a pause of a second or more starts afresh.
#pragma once

#include <cstdint>

#include "base/core/EClock.h"

class EController;

class PlayerCheats {
 public:
  static constexpr int kPressCount = 6;
  // A pause of this many milliseconds between two presses starts the memory afresh.
  static constexpr float kMaxPauseMs = 1000.0f;

  PlayerCheats() = default;

  // Starts the recorder's clock; called once by the game-wide state's system load.
  void StartClock() { m_clock.Start(); }
  // Takes the buttons newly pressed on the controller this frame; true when a sequence was
  // completed (its cheat toggled and the memory cleared).
  bool Capture(EController* controller);
  void PurgeBtnMemory();
  // The buttons of the stored presses together.
  uint16_t CreateBtnMask() const;
  bool IsSingleButton(uint16_t mask) const;
  // Advances the index, wrapping 6 to 0; the new index.
  int GetNextIndex(int& index) const;

  int GetPosition() const { return m_position; }
  uint16_t GetPress(int slot) const { return m_presses[slot]; }

 private:
  // Whether the cheat's sequence is stored from the slot on and ends with the newest press.
  bool MatchesFrom(int cheat, int start) const;

  EClock m_clock;
  float m_lastPressTime = 0.0f;
  int32_t m_position = 0;
  bool m_purge = false;
  uint16_t m_presses[kPressCount] = {};
};

extern PlayerCheats g_playerCheats;
