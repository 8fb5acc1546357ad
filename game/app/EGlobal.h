// The game-wide state: one static instance `_globals` that lives for the whole run and holds what
// every part of the game reaches without passing it around.
// PENDING(EGlobal): the selected person, the current house render root, the cameras, the pattern
// sets and quick-data tables, the UI viewer and service targets, the options record, the lot
// transition and the flags of the flow states, with SetDefaults, the lookups and the larger parts
// of Reset. What exists: the player-cheat table and the active cheats, the game-mode identifier,
// the debug-option record with its registry, and the transition fields that the background jobs
// use.
#pragma once

#include <cstdint>

#include "game/app/ZEMCheats.h"

class E3DWindow;
class ECheats;
class EHouse;
class EVec2;
class EVec3;

class EGlobal {
 public:
  static constexpr int kPlayerCheatCount = 24;
  static constexpr int kPlayerCheatLength = 6;
  // The cheat that toggles nothing.
  static constexpr int kSoundOnlyCheat = 23;

  // Zeroes the debug-option record and stores its defaults; only cheat 22 is active.
  EGlobal();
  ~EGlobal();
  EGlobal(const EGlobal&) = delete;
  EGlobal& operator=(const EGlobal&) = delete;

  // Publishes the debug-option record (GetZEMCheats), creates the registry and runs its Init.
  void LoadPreGlobalRequirements();
  // The user interface's start-up (GameUi::loadIntroRequirements).
  void LoadIntroRequirements();
  // The user interface's part of the reset (GameUi::reset), then the debug options are dumped a
  // second time and the registry deleted; the values stay.
  void Reset();

  ZEMCheats& GetCheatRecord() { return m_cheats; }
  ECheats* GetCheats() const { return m_pCheats; }

  // The player-cheat table: the 24 sequences of at most six single-button presses (a shorter one
  // ends with 0), each cheat's button union and the union of all.
  void InitPlayerCheats();
  uint16_t GetPlayerCheatsSequence(int cheat, int step) const;
  uint16_t GetPlayerCheatsMask(int cheat) const;
  uint16_t GetAllPlayerCheatsMask() const { return m_allPlayerCheatsMask; }
  // Bit n of the active set; false for n from 32 on.
  bool IsPlayerCheatOn(int n) const;
  // Cheat 23 changes nothing and plays the UI sound "UI_ASPIRATION_WHEEL"; any other flips its bit
  // and, when the sound system exists, plays "UI_SHIMMER" (now on, except cheats 5 to 8) or
  // "UI_NEMESIS_LOSE" (now off, and cheats 5 to 8).
  void TogglePlayerCheat(int n);
  uint32_t GetPlayerCheats() const { return m_activePlayerCheats; }
  void ClearPlayerCheats() { m_activePlayerCheats = 0; }

  // The game-mode identifier of the current game mode (EGameStateId).
  uint32_t GetGameStateId() const { return m_gameStateId; }
  void SetGameStateId(uint32_t id) { m_gameStateId = id; }

  int32_t GetTransitionType() const { return m_transitionType; }
  void SetTransitionType(int32_t type) { m_transitionType = type; }
  int32_t GetHouseNumberToEnter() const { return m_houseNumberToEnter; }
  void SetHouseNumberToEnter(int32_t number) { m_houseNumberToEnter = number; }
  // PENDING(EHouse): creates the house render root of the house; records the number for now.
  void SetCurHouse(int32_t houseNumber) { m_curHouseNumber = houseNumber; }
  int32_t GetCurHouseNumber() const { return m_curHouseNumber; }
  // The house render root of the lot in play; null outside a lot.
  EHouse* GetCurHouse() const { return m_curHouse; }
  // PENDING(EHouse): SetCurHouse creates the root; until then it is handed in.
  void SetCurHouseRoot(EHouse* house) { m_curHouse = house; }

  // The game camera's 3D window; null when none.
  E3DWindow* GetWin() const { return m_win; }
  void SetWin(E3DWindow* win) { m_win = win; }
  // The world direction of the ray through a screen point given as fractions of the screen's width
  // and height; false (nothing written) without a window or for a point outside its viewport.
  bool TransformToWorld(const EVec2& screen, EVec3& direction) const;

 private:
  uint16_t m_allPlayerCheatsMask = 0;
  uint16_t m_playerCheatsSequence[kPlayerCheatCount][kPlayerCheatLength] = {};
  uint16_t m_playerCheatsMask[kPlayerCheatCount] = {};
  uint32_t m_activePlayerCheats = 1u << 22;
  uint32_t m_gameStateId = 0;
  int32_t m_transitionType = 0;
  int32_t m_houseNumberToEnter = 0;
  int32_t m_curHouseNumber = 0;
  EHouse* m_curHouse = nullptr;
  E3DWindow* m_win = nullptr;
  ZEMCheats m_cheats;
  ECheats* m_pCheats = nullptr;
};

extern EGlobal _globals;
