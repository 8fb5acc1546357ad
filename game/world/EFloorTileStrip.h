// One run of floor on one tile row and its display data. One pool of 650 strips serves every floor
// of the lot (GetTileStripPool, game/app/EGlobal.h).
#pragma once

#include <cstdint>

// A horizontal run of equal floor on one row: level (1 the ground floor), room (255 unset), tile
// row, and first and last column (low 14 bits; 0x4000 or 0x8000 for a half of a diagonally split
// tile).
struct EFloorStripInfo {
  uint8_t level = 0;
  uint8_t roomId = 255;
  uint16_t row = 0;
  uint16_t col0 = 0;
  uint16_t col1 = 0;
};

struct EFloorTileStrip : EFloorStripInfo {
  uint32_t vertexCount = 0;
  void* vertexData = nullptr;  // from the graphics object's vertex-data allocator
  uint32_t vertexDataSize = 0;
};
