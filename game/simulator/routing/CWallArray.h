// The wall layer of a lot: one TileWallStorage record per tile and level. Reading a tile completes
// its view from the neighbours that own the walls at its x + 1 and y + 1 edges; writing a tile
// stores the walls it owns and mirrors each edge wall into the neighbour across it. Every write
// stays inside the layer.
#pragma once

#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/TileWalls.h"

class CWallArray : public MultiLevelArray<TileWallStorage> {
 public:
  CWallArray(int xSize, int ySize, int xPos, int yPos, int levels)
      : MultiLevelArray<TileWallStorage>(xSize, ySize, xPos, yPos, levels, BString("CWallArray")) {}

  // Whether the local tile lies in the layer (x, y inside and the level 1 to the z size).
  bool IsInside(const CTilePt& local) const;
  // The walls of a local tile; empty outside the layer.
  TileWalls GetWallTile(const CTilePt& local) const;
  // Writes the walls of a local tile (turned to world orientation first); nothing outside the
  // layer. Placement bits are only ever added.
  void SetWallTile(const CTilePt& local, TileWalls walls);
  // Every record of every level becomes empty.
  void ClearWalls();
};
