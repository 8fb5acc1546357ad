// The house render root of the lot in play, reached through the game-wide state.
// It owns the world lighting of its level: built from the lot's day/night table, attached to the
// level, updated every frame by the clock's hour and taken down before the level is released.
// PENDING(EHouse): Init, Cleanup and the loading of the level "Global", the lots layout, the
// object instance manager, the walls, floors and rooms, the house offset and the
// order table. What exists is the current level the pointer cursors search.
#pragma once

#include <cstdint>

#include "game/level/WorldLighting.h"

class ERLevel;

class EHouse {
 public:
  EHouse() = default;
  // Releases the level reference it took.
  ~EHouse();
  EHouse(const EHouse&) = delete;
  EHouse& operator=(const EHouse&) = delete;

  ERLevel* GetCurrentERLevel() const { return m_pLevel; }
  // PENDING(EHouse): stands for Init's reference to the level "Global".
  void SetCurrentERLevel(ERLevel* level) { m_pLevel = level; }
  // References the level of that name through the level manager (loading it when needed) and
  // makes it the house's level; the house releases it when it goes. Nothing when the level cannot
  // be had.
  void TakeLevel(const char* name);
  // Builds the house's world lighting with the lot's day/night table and attaches it to the
  // house's level (nothing without a level).
  void BuildWorldLighting(const Level::LightingSequence* table);
  WorldLighting* GetWorldLighting() const { return m_worldLighting; }
  // The outdoor lighting of the game time (seconds since the game time's epoch): the weather's
  // clock is set, the lighting of the clock's hour applied and the lamps and grid refreshed.
  void UpdateLighting(int32_t gameSeconds);
  const Level::CreatedLightingEntry& GetLightingEntry() const { return m_lightingEntry; }
  // The hour of the clock (0 to 24) of a game time.
  static float ClockHours(int32_t gameSeconds);

  // The lot this house stands on.
  int32_t GetLotNum() const { return m_lotNum; }
  // PENDING(EHouse): stands for the lot the constructor is given.
  void SetLotNum(int32_t lot) { m_lotNum = lot; }
  // The render flag byte: cleared while the house is being left or taken down.
  bool GetRenderFlag() const { return m_renderFlag != 0; }
  void SetRenderFlag(bool on) { m_renderFlag = on; }
  // The fourth flag byte, cleared when live mode goes to the start mode.
  bool GetFourthFlag() const { return m_fourthFlag != 0; }
  void SetFourthFlag(bool on) { m_fourthFlag = on; }
  // PENDING(EHouse): the house's clean-up (walls, floors, rooms, instances); counted for now.
  void Cleanup() { ++m_cleanups; }
  int32_t GetCleanupCount() const { return m_cleanups; }
  // PENDING(EHouse): rebuilds the house's render data (walls, floors, rooms); counted for now.
  void ReCalcHouse() { ++m_recalcs; }
  int32_t GetReCalcCount() const { return m_recalcs; }
  // PENDING(EHouse): the level's streamed load; until the level loads through the streamer, a
  // started load is done at once.
  void StartLoadingLevel() { m_levelLoaded = true; }
  bool IsLevelLoaded() const { return m_levelLoaded; }
  void OnLevelLoaded() {}

 private:
  ERLevel* m_pLevel = nullptr;
  ERLevel* m_takenLevel = nullptr;  // the reference TakeLevel holds
  WorldLighting* m_worldLighting = nullptr;
  Level::CreatedLightingEntry m_lightingEntry;
  int32_t m_lotNum = 0;
  uint8_t m_renderFlag = 1;
  uint8_t m_fourthFlag = 0;
  int32_t m_cleanups = 0;
  int32_t m_recalcs = 0;
  bool m_levelLoaded = false;
};
