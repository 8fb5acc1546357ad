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
  EHouse(const EHouse&) = delete;
  EHouse& operator=(const EHouse&) = delete;

  ERLevel* GetCurrentERLevel() const { return m_pLevel; }
  // PENDING(EHouse): stands for Init's reference to the level "Global".
  void SetCurrentERLevel(ERLevel* level) { m_pLevel = level; }
  // The lot this house stands on.
  int32_t GetLotNum() const { return m_lotNum; }
  // PENDING(EHouse): stands for the lot the constructor is given.
  void SetLotNum(int32_t lot) { m_lotNum = lot; }

 private:
  ERLevel* m_pLevel = nullptr;
  int32_t m_lotNum = 0;
};
