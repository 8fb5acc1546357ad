// The rows of the tile database ("TUKSTILES"): the floor, wall and fence patterns that build mode
// offers and that the house's floors, walls and fences draw with. The game-wide state holds each
// table's rows (EGlobal::GetFloorSet, GetWallSet, GetFenceSet); a wall face or floor tile stores a
// pattern as its index in the set (EGlobal::GetWallIndex). Big-endian, read in place.
#pragma once

#include <cstdint>

#include "base/BE.h"

// A floor pattern: its price per tile, the shader it draws with, its name key, its catalogue icon
// and its kind.
struct FloorTile {
  BE<int32_t> price;
  BE<uint32_t> shader;
  BE<uint32_t> nameKey;
  BE<uint32_t> icon;
  BE<int32_t> floorType;
};
static_assert(sizeof(FloorTile) == 20);

// A wall pattern: its price per face, the shader it draws with, its name key, its catalogue icon
// and its kind.
struct WallTile {
  BE<int32_t> price;
  BE<uint32_t> shader;
  BE<uint32_t> nameKey;
  BE<uint32_t> icon;
  BE<int32_t> wallType;
};
static_assert(sizeof(WallTile) == 20);

// A fence: its catalogue icon, its price per segment, its name key and its style.
struct FenceData {
  BE<uint32_t> icon;
  BE<int32_t> price;
  BE<uint32_t> nameKey;
  BE<int32_t> style;
};
static_assert(sizeof(FenceData) == 16);

struct EFloorTileStrip;

// What the walls and floors read of the game-wide state: the wall and floor pattern sets
// (EGlobal::GetWallSet, GetFloorSet, with their row counts) and the floors' strip pool
// (GetTileStripPool). The game installs them; a member left null answers an empty set and no pool.
struct TilePatternServices {
  const WallTile* (*wallSet)(int* count) = nullptr;
  const FloorTile* (*floorSet)(int* count) = nullptr;
  EFloorTileStrip* (*tileStripPool)() = nullptr;
};
TilePatternServices& GetTilePatternServices();
