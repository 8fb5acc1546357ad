// The main menu's screen target: the menu movie's callbacks (new game, saved game, lot selection,
// quick new game, options) that post the game flow's requests, and the start-game completion the
// main menu reports back after the memory-device menu. Made by the main menu when it is entered,
// on the main heap, and held by GameData; building it sets the application's auto-map flag.
// PENDING(MainMenuTarget): the movie and its callbacks (LaunchNewGame, OnLoadGame,
// LaunchSavedGame and the rest) and the saving dialog; what exists is the object's life cycle, the
// auto-map flag and the start-game completion it is told.
#pragma once

#include <cstdint>

namespace UI {

class MainMenuTarget {
 public:
  // Outcomes of the start-game completion.
  static constexpr int32_t kNoOutcome = -1;

  MainMenuTarget();
  ~MainMenuTarget();
  MainMenuTarget(const MainMenuTarget&) = delete;
  MainMenuTarget& operator=(const MainMenuTarget&) = delete;

  // The main menu's answer to request 25 (true) or 26 (false).
  void OnStartGameComplete(bool success) { m_startGameOutcome = success ? 1 : 0; }
  // 1 success, 0 failure, kNoOutcome before any.
  int32_t GetStartGameOutcome() const { return m_startGameOutcome; }

  // How many targets exist (there is at most one at a time).
  static int32_t GetLiveCount() { return s_live; }

 private:
  int32_t m_startGameOutcome = kNoOutcome;
  static int32_t s_live;
};

}  // namespace UI
