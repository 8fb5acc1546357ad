#include "game/simulator/routing/CWallArray.h"

#include <gtest/gtest.h>

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/ObjectLinks.h"

namespace {

TileWallStorage Record(const CWallArray& layer, int x, int y, int level = 1) {
  return layer.GetLocal(x, y, level);
}

TileWalls OneWall(TileWallsSegment segment, WallStyle style, WallPattern pattern,
                  TileWalls::SheerPlacement placement = 0) {
  TileWalls walls;
  walls.AddWall(segment);
  walls.SetStyle(style, segment);
  walls.SetPattern(pattern, segment, 0);
  walls.SetPlacement(placement, segment);
  return walls;
}

// Every record of the layer but the listed tiles is empty.
void ExpectOnlyTouched(const CWallArray& layer, std::initializer_list<std::pair<int, int>> tiles) {
  for (int x = 0; x < layer.GetXSize(); ++x) {
    for (int y = 0; y < layer.GetYSize(); ++y) {
      bool listed = false;
      for (const auto& t : tiles) listed = listed || (t.first == x && t.second == y);
      if (!listed) {
        EXPECT_TRUE(Record(layer, x, y).IsEmpty()) << x << "," << y;
      }
    }
  }
}

}  // namespace

TEST(WallLayerTest, EdgeOnTheLastColumnTouchesNoNeighbour) {
  CWallArray layer(4, 4, 0, 0, 1);
  layer.SetWallTile(CTilePt(3, 1, 1), OneWall(kWallXPlus, 1, 9));
  EXPECT_EQ(kWallXPlus, Record(layer, 3, 1).bytes[0]);
  EXPECT_EQ(9, Record(layer, 3, 1).bytes[7]);
  ExpectOnlyTouched(layer, {{3, 1}});
  // Likewise the last row's edge 0x08.
  layer.SetWallTile(CTilePt(2, 3, 1), OneWall(kWallYPlus, 1, 9));
  ExpectOnlyTouched(layer, {{3, 1}, {2, 3}});
}

TEST(WallLayerTest, EdgeTowardsYMinusOnRowZeroStaysInsideTheLayer) {
  // Rows run along x: the element before row 1's first lies in row 0, so an unbounded write of
  // the y - 1 neighbour from (1, 0) would land on (0, 3).
  CWallArray layer(4, 4, 0, 0, 1);
  layer.SetWallTile(CTilePt(1, 0, 1), OneWall(kWallYMinus, 1, 7));
  EXPECT_EQ(kWallYMinus, Record(layer, 1, 0).bytes[0]);
  ExpectOnlyTouched(layer, {{1, 0}});

  // Removing it again leaves the neighbour alone as well.
  TileWallStorage corner;
  corner.bytes[0] = kWallYPlus;
  corner.bytes[6] = 33;
  layer.SetLocal(0, 3, 1, corner);
  layer.SetWallTile(CTilePt(1, 0, 1), TileWalls());
  EXPECT_EQ(0, Record(layer, 1, 0).bytes[0]);
  EXPECT_EQ(corner, Record(layer, 0, 3));
}

TEST(WallLayerTest, EdgesAreMirroredIntoTheNeighbourAndReadBackFromIt) {
  CWallArray layer(4, 4, 0, 0, 1);
  // Edge 0x04 of (1, 1) is edge 0x01 of (2, 1): style and placement there, the face here.
  layer.SetWallTile(CTilePt(1, 1, 1), OneWall(kWallXPlus, 7, 44, 2));
  EXPECT_EQ(kWallXPlus, Record(layer, 1, 1).bytes[0]);
  EXPECT_EQ(44, Record(layer, 1, 1).bytes[7]);
  EXPECT_EQ(kWallXMinus, Record(layer, 2, 1).bytes[0]);
  EXPECT_EQ(7, Record(layer, 2, 1).bytes[2]);
  EXPECT_EQ(2, Record(layer, 2, 1).bytes[1] & 3);

  // The neighbour's edge reads as this tile's 0x04 even without this tile's own mirror bit.
  TileWallStorage own = Record(layer, 1, 1);
  own.bytes[0] = 0;
  layer.SetLocal(1, 1, 1, own);
  const TileWalls read = layer.GetWallTile(CTilePt(1, 1, 1));
  EXPECT_TRUE(read.HasWall(kWallXPlus));
  EXPECT_EQ(7, read.GetStyle(kWallXPlus));
  EXPECT_EQ(2u, read.GetPlacement(kWallXPlus));

  // Removing the edge from the owner clears the mirror and this side's face.
  layer.SetWallTile(CTilePt(1, 1, 1), OneWall(kWallXPlus, 7, 44, 2));
  layer.SetWallTile(CTilePt(2, 1, 1), TileWalls());
  EXPECT_EQ(0, Record(layer, 1, 1).bytes[0]);
  EXPECT_EQ(0, Record(layer, 1, 1).bytes[7]);
  EXPECT_FALSE(layer.GetWallTile(CTilePt(1, 1, 1)).HasWall());
}

TEST(WallLayerTest, DiagonalReplacesTheSegmentByteAndKeepsItsSides) {
  CWallArray layer(4, 4, 0, 0, 1);
  layer.SetWallTile(CTilePt(1, 1, 1), OneWall(kWallXMinus, 1, 3));
  TileWalls walls = layer.GetWallTile(CTilePt(1, 1, 1));
  walls.RemoveAllWalls();
  walls.AddWall(kWallDiagonal20);
  walls.SetStyle(2, kWallDiagonal20);
  walls.SetPattern(11, kWallDiagonal20, 1);
  walls.SetPattern(13, kWallDiagonal20, 3);
  walls.SetFloorValue(4, 1);
  walls.SetFloorValue(8, 3);
  layer.SetWallTile(CTilePt(1, 1, 1), walls);

  const TileWallStorage stored = Record(layer, 1, 1);
  EXPECT_EQ(kWallDiagonal20, stored.bytes[0]);
  EXPECT_EQ(2, stored.bytes[3]);
  EXPECT_EQ(11, stored.bytes[6]);
  EXPECT_EQ(13, stored.bytes[7]);
  EXPECT_EQ(4, stored.bytes[2]);
  EXPECT_EQ(8, stored.bytes[4]);
  EXPECT_TRUE(stored.HasDiagonalFence());
  // The neighbour no longer mirrors the removed edge, and sees the diagonal next door.
  EXPECT_EQ(0, Record(layer, 0, 1).bytes[0]);
  EXPECT_TRUE(layer.GetWallTile(CTilePt(0, 1, 1)).IsBlockedXplus());

  const TileWalls back = layer.GetWallTile(CTilePt(1, 1, 1));
  EXPECT_EQ(kWallDiagonal20, back.getTileWallSegments());
  EXPECT_EQ(11, back.GetPattern(kWallDiagonal20, 1));
  EXPECT_EQ(13, back.GetPattern(kWallDiagonal20, 3));
  EXPECT_EQ(4, back.GetFloorValue(1));
  EXPECT_EQ(8, back.GetFloorValue(3));
}

TEST(WallLayerTest, TilesOutsideTheLayerReadEmptyAndIgnoreWrites) {
  CWallArray layer(3, 3, 10, 20, 2);
  for (const CTilePt& t : {CTilePt(-1, 0, 1), CTilePt(3, 0, 1), CTilePt(0, 3, 1), CTilePt(0, 0, 0),
                           CTilePt(0, 0, 3)}) {
    layer.SetWallTile(t, OneWall(kWallXMinus, 1, 1));
    EXPECT_FALSE(layer.GetWallTile(t).HasWall());
  }
  ExpectOnlyTouched(layer, {});
  // World addressing subtracts the layer's position.
  layer.SetWallTile(CTilePt(1, 1, 2), OneWall(kWallYMinus, 1, 1));
  EXPECT_EQ(kWallYMinus, layer.GetValueWorld(CTilePt(11, 21, 2)).bytes[0]);
}

// While a tool handles the object in hand (a door carried along a wall), the simulation's link
// tells the layer so and nothing is written, neither the tile nor its neighbours; once the
// placement ends, writes land again.
TEST(WallLayerTest, NothingIsWrittenWhileAToolHandlesThePlacedObject) {
  ObjectLinks links;
  CWallArray layer(4, 4, 0, 0, 1);
  layer.SetWallTile(CTilePt(1, 1, 1), OneWall(kWallXMinus, 1, 5));
  const TileWallStorage before = Record(layer, 1, 1);
  Globs::s_handlingPlacementObject = true;
  layer.SetWallTile(CTilePt(1, 1, 1), OneWall(kWallXMinus, 3, 5));  // a door style
  layer.SetWallTile(CTilePt(2, 2, 1), OneWall(kWallYPlus, 1, 9));
  layer.SetWallTile(CTilePt(1, 1, 1), TileWalls());  // nor is a wall removed
  Globs::s_handlingPlacementObject = false;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(before.bytes[i], Record(layer, 1, 1).bytes[i]) << i;
  ExpectOnlyTouched(layer, {{1, 1}, {0, 1}});
  layer.SetWallTile(CTilePt(1, 1, 1), OneWall(kWallXMinus, 3, 5));
  EXPECT_EQ(3, layer.GetWallTile(CTilePt(1, 1, 1)).GetStyle(kWallXMinus));
}
