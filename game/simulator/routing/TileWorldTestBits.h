// A town for the tile world's tests: a world of the given size, logical lots added as rectangles
// with fresh data sets, the fixed world made over them; and helpers that put walls on a layer.
#pragma once

#include <gtest/gtest.h>

#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"

class TileWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    m_layout = LotsLayout::GetInstance();
    cFixedWorld::CreateTheWorld();
  }
  void TearDown() override {
    cFixedWorld::DestroyTheWorld();
    m_layout->ClearLogicalLots();
  }
  // A logical lot at world tile (x, y) with a fresh data set of that many levels.
  LogicalLot* AddLot(int x, int y, int xSize, int ySize, int levels = 1) {
    LogicalLot* lot = m_layout->AddLogicalLot(nullptr, x, y, xSize, ySize);
    lot->InitTileDataSet(levels);
    return lot;
  }
  static cFixedWorld& World() { return *GetFixedWorld(); }

  LotsLayout* m_layout = nullptr;
};

// Adds a wall (or fence) of the style on the segment of a local tile, through the tile's view.
inline void AddTestWall(CWallArray& layer, int x, int y, int level, TileWallsSegment segment,
                        WallStyle style = 1) {
  const CTilePt tile(x, y, level);
  TileWalls walls = layer.GetWallTile(tile);
  walls.AddWall(segment);
  walls.SetStyle(style, segment);
  layer.SetWallTile(tile, walls);
}

// Walls around the local rectangle [x0, x1] x [y0, y1] (inclusive) on the level.
inline void AddTestBox(CWallArray& layer, int x0, int y0, int x1, int y1, int level,
                       WallStyle style = 1) {
  for (int x = x0; x <= x1; ++x) {
    AddTestWall(layer, x, y0, level, kWallYMinus, style);
    AddTestWall(layer, x, y1, level, kWallYPlus, style);
  }
  for (int y = y0; y <= y1; ++y) {
    AddTestWall(layer, x0, y, level, kWallXMinus, style);
    AddTestWall(layer, x1, y, level, kWallXPlus, style);
  }
}
