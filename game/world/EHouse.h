// The house render root of the lot in play, reached through the game-wide state.
// PENDING(EHouse): Init, Cleanup and the loading of the level "Global", the lots layout, the world
// lighting, the object instance manager, the walls, floors and rooms, the house offset and the
// order table. What exists is the current level the pointer cursors search.
#pragma once

#include <cstdint>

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
  int32_t m_lotNum = 0;
  uint8_t m_renderFlag = 1;
  uint8_t m_fourthFlag = 0;
  int32_t m_cleanups = 0;
  int32_t m_recalcs = 0;
  bool m_levelLoaded = false;
};
