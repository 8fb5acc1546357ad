// Writer of the fixed world's resources in a house file, for tests and fuzz seeds, all of type
// 'Arry':
//   - the world stream (identifier 1, from save version 175): a packed save object, that is a
//     12-byte header (a zero byte-order word, the version and the type 'Arry', least significant
//     byte first) and the body: the 32-bit number of lots, then for each lot its floor, room, wall
//     and flag layers, each a 32-bit level count followed by every level's array stream, run-length
//     coded (see ArrayWriter.h);
//   - the older layout: the "LotIdArray" (identifier 0x1000; one row per lot, one record of three
//     32-bit values: x position, y position, number of levels) and world-size floor, wall and flag
//     arrays, one resource per level at the layer's identifier OR the level index.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/arrayres/ArrayWriter.h"

namespace arrayres {

constexpr short kWorldResID = 1;
constexpr short kStoryRsrcID = 0x1000;
constexpr short kExtFloorRsrcID_new = 0x4000;
constexpr short kExtWallRsrcID_new = 0x2000;
constexpr short kFlagLayrerRsrcID_new = -32768;
constexpr short kExtFloorRsrcID = 0x000B;
constexpr short kExtWallRsrcID = 0x000C;
constexpr short kFlagLayrerRsrcID = 0x0008;
constexpr int kWallRecordSize = 8;

// One lot's layers: x size by y size tiles on `levels` levels. Each layer holds its bytes level
// after level, rows along x (floor, room and flag one byte a tile, walls eight); an empty layer is
// all zeros.
struct LotLayers {
  int xSize = 0;
  int ySize = 0;
  int levels = 1;
  std::vector<uint8_t> floor;
  std::vector<uint8_t> room;
  std::vector<uint8_t> walls;
  std::vector<uint8_t> flags;
};

// The world stream's body: the lot count, then each lot's story count and layers.
std::vector<uint8_t> WriteWorldStream(const std::vector<LotLayers>& lots);
// One logical lot's stream: its story count, then its floor, room, wall and flag layers.
std::vector<uint8_t> WriteLotStream(const LotLayers& lot);
// The world resource: the packed-object header and the body.
std::vector<uint8_t> WriteWorldResource(const std::vector<LotLayers>& lots, int version);

struct LotIdRecord {
  int32_t xPos = 0;
  int32_t yPos = 0;
  int32_t levels = 1;
};
// The "LotIdArray" as an array (one row per lot, 12-byte records).
Array LotIdArray(const std::vector<LotIdRecord>& records);
// One level of a world-size layer: x size rows of y size elements of the element size.
Array WorldLayerLevel(int xSize, int ySize, int elementSize, const std::vector<uint8_t>& elements);

}  // namespace arrayres
