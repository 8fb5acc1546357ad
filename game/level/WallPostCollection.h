// The level's grid of wall-post cells: a rectangle of the town (origin and size in cells, a byte
// each) with one mid-lot instance a cell. The world-layer loader sets the rectangle from the level's
// first mask; the level updates and draws the cells and releases them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class EMidLotInstance;
class ERLevel;

class WallPostStorage {
 public:
  WallPostStorage() = default;
  ~WallPostStorage() = default;
  WallPostStorage(const WallPostStorage&) = delete;
  WallPostStorage& operator=(const WallPostStorage&) = delete;

  void SetRectangle(uint8_t x, uint8_t y, uint8_t width, uint8_t height);
  uint8_t GetOriginX() const { return m_originX; }
  uint8_t GetOriginY() const { return m_originY; }
  uint8_t GetWidth() const { return m_width; }
  uint8_t GetHeight() const { return m_height; }
  uint16_t GetCellCount() const { return uint16_t(m_cells.size()); }
  EMidLotInstance* GetCell(int i) const {
    return i >= 0 && size_t(i) < m_cells.size() ? m_cells[size_t(i)] : nullptr;
  }

 protected:
  uint8_t m_originX = 0;
  uint8_t m_originY = 0;
  uint8_t m_width = 0;
  uint8_t m_height = 0;
  std::vector<EMidLotInstance*> m_cells;
};

class WallPostCollection : public WallPostStorage {
 public:
  explicit WallPostCollection(ERLevel* level) : m_level(level) {}
  ~WallPostCollection() { Deallocate(); }

  // Update on every cell that holds an instance.
  void Update();
  // Destroys every cell's instance and clears the cell.
  void Deallocate();
  ERLevel* GetLevel() const { return m_level; }

 private:
  ERLevel* m_level;
};
