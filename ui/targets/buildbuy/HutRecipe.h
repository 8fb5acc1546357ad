// A house shell's recipe: the floors, walls, diagonal-wall floors and furnishing objects of a
// prefabricated building, in the shell's own tile coordinates, with the header that gives the edge
// a lot must at least have for it and its price. HUTIO reads it from a binary resource and builds
// it on a lot.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EBound3.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"

struct HRHeader {
  // The edge length in tiles a lot must at least have for the shell.
  int32_t size = 16;
  // In money units.
  int32_t price = 0;
};

struct HRFloorRecord {
  CTilePt tile;
  uint8_t floor = 0;
};

struct HRWallRecord {
  CTilePt tile;
  TileWallsSegment segments = 0;
  int32_t style = 0;
  DiagonalSideSelector diagonalSideA = 0;
  DiagonalSideSelector diagonalSideB = 0;
  int32_t patternA = 0;
  int32_t patternB = 0;
  // The floors of a diagonal tile's two halves.
  uint8_t floorA = 0;
  uint8_t floorB = 0;
};

struct HRObjectRecord {
  CTilePt tile;
  // Object direction 0 to 7, added to the shell's direction.
  int32_t direction = 0;
  uint32_t guid = 0;
  // The placement pass that tries the record; -1 once placed inside the lot.
  int32_t pass = 0;
};

// A tile that belongs to the shell without a floor or wall of its own.
struct HRObjectFloorRecord {
  CTilePt tile;
};

class HutRecipe {
 public:
  HutRecipe() = default;
  ~HutRecipe() { ReleaseResources(); }
  HutRecipe(const HutRecipe&) = delete;
  HutRecipe& operator=(const HutRecipe&) = delete;

  // Empties the four record lists and the footprint; the header, sizes and bounds stay.
  void ReleaseResources();
  bool IsInitialized() const { return initialized; }

  std::vector<HRFloorRecord> floors;
  std::vector<HRWallRecord> walls;
  std::vector<HRObjectRecord> objects;
  std::vector<HRObjectFloorRecord> objectFloors;
  HRHeader header;
  // The distinct (x, y) tiles of the shell, each at level 1.
  std::vector<CTilePt> footprint;
  bool initialized = false;
  int32_t width = 1, height = 1, depth = 1;
  EBound3 bounds;
};
