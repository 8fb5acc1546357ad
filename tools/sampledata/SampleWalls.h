// The sample lot's building: two rooms side by side on the house lot, walled round and floored
// (oak in the first, tiles in the second), with plaster inside and stripes outside; and what
// draws them: the plain wall models in their nine end variants, the wall face and edge shaders,
// the wallpapers and the floor shaders.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sampledata/SampleData.h"

class TileDataSet;

namespace SampleWalls {

// The rooms' corners (lot tiles, inclusive): the first room from (x0, y0) to (x1 - 1, y1), the
// second from (x1, y0) to (x2, y1).
constexpr int kRoomX0 = 10, kRoomX1 = 14, kRoomX2 = 17;
constexpr int kRoomY0 = 12, kRoomY1 = 16;
// The wall set's patterns (indices) and the floor set's.
constexpr uint8_t kPlaster = 1, kStripes = 2;
constexpr uint8_t kOak = 1, kTiles = 2;

// Shader names of the wall and floor sets' patterns.
constexpr const char* kPlasterShader = "WALL_PLASTER";
constexpr const char* kStripesShader = "WALL_STRIPES";
constexpr const char* kOakShader = "FLOOR_OAK";
constexpr const char* kTilesShader = "FLOOR_TILES";

// Puts the two rooms' walls, wallpapers and floors on level 1 of the tile data.
void BuildRooms(TileDataSet& tiles);
// The wall models and the wall and floor shaders.
void AddResources(std::vector<SampleResource>* out);

}  // namespace SampleWalls
