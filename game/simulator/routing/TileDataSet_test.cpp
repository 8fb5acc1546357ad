/*
 * Tests how a tile data set resolves rooms, heights, level counts and bounds, each on a small set
 * built in the test. Local tiles count from 0 and levels from 1; the world offset decides results
 * only in the last test. Layers are filled directly through SetLocal, so the expected answers
 * follow from the numbers written here.
 */
#include "game/simulator/routing/TileDataSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A point in the local tile (x, y) with fractions (fx, fy), sixteenths.
FTilePt PointIn(int x, int y, int fx, int fy) {
  // A tile is 16 raw units wide, so tile 1 with fraction 2 gives 18. The points are local: the
  // set's offset of 10 is not added.
  return FTilePt(FInt(16 * x + fx), FInt(16 * y + fy));
}

void PutWall(TileDataSet& data, int x, int y, TileWallsSegment diagonal) {
  TileWallStorage record;
  record.bytes[0] = static_cast<uint8_t>(diagonal);
  // On a diagonal tile byte 3 is the diagonal's style, here the normal wall.
  record.bytes[3] = 1;
  data.GetWallLayer().SetLocal(x, y, 1, record);
}

}  // namespace

TEST(TileDataSetTest, SplitDiagonalTileResolvesByThePointsFractions) {
  TileDataSet data(4, 4, 10, 10, 1, CTilePt(0, 0, 1));
  CRoomArray& rooms = data.GetRoomLayer();
  // Tile (1, 1) split; its neighbours hold rooms 3 (x - 1), 4 (y - 1), 5 (x + 1), 6 (y + 1).
  rooms.SetLocal(1, 1, 1, 251);
  rooms.SetLocal(0, 1, 1, 3);
  rooms.SetLocal(1, 0, 1, 4);
  rooms.SetLocal(2, 1, 1, 5);
  // No case below expects room 6, because on that half x + 1 is found first.
  rooms.SetLocal(1, 2, 1, 6);
  struct Case {
    TileWallsSegment diagonal;
    int fx, fy;
    int room;
  };
  // For 0x10 the dividing line is fx + fy = 16: (7, 8) sums to 15 and falls on the x - 1 half, (8,
  // 8) sums to 16 and already belongs to the other half.
  const Case cases[] = {
      {0x10, 2, 2, 3},                     // fx < 16 - fy: towards x - 1
      {0x10, 7, 8, 3},                     // 7 < 8
      {0x10, 8, 8, 5},                     // on the line: towards x + 1
      {0x10, 14, 14, 5}, {0x20, 3, 9, 3},  // fx < fy: towards x - 1
      {0x20, 9, 9, 5},                     // otherwise towards x + 1
      {0x20, 12, 2, 5},
  };
  for (const Case& c : cases) {
    PutWall(data, 1, 1, c.diagonal);
    EXPECT_EQ(c.room, data.ResolveRoomID(PointIn(1, 1, c.fx, c.fy), 1))
        << c.diagonal << " at " << c.fx << "," << c.fy;
  }
  // The first candidate split again: the second one's room.
  PutWall(data, 1, 1, 0x10);
  rooms.SetLocal(0, 1, 1, 251);
  // The fractions sum to 2, so x - 1 is asked first; it now holds 251 itself, and y - 1 answers
  // with room 4.
  EXPECT_EQ(4, data.ResolveRoomID(PointIn(1, 1, 1, 1), 1));
  // No candidate inside the data set: 251 stays.
  PutWall(data, 0, 0, 0x10);
  rooms.SetLocal(0, 0, 1, 251);
  // Both candidates, (-1, 0) and (0, -1), lie outside.
  EXPECT_EQ(251, data.ResolveRoomID(PointIn(0, 0, 1, 1), 1));
  // Outside the data set: 0.
  EXPECT_EQ(0, data.ResolveRoomID(PointIn(4, 0, 1, 1), 1));
  // The tile is inside, but the set has only level 1.
  EXPECT_EQ(0, data.ResolveRoomID(PointIn(1, 1, 1, 1), 2));
}

TEST(TileDataSetTest, LevelFromHeightAllowsAHairBelowTheFloor) {
  TileDataSet data(4, 4, 0, 0, 3, CTilePt(0, 0, 1));
  EXPECT_EQ(1, data.GetLevelFromHeight(-2.0f));
  EXPECT_EQ(1, data.GetLevelFromHeight(2.9f));
  // The floors stand at 0, 3 and 6. A height 0.0005 under a floor still counts to it, one 0.002
  // under does not.
  EXPECT_EQ(2, data.GetLevelFromHeight(3.0f - 0.0005f));
  EXPECT_EQ(1, data.GetLevelFromHeight(3.0f - 0.002f));
  EXPECT_EQ(3, data.GetLevelFromHeight(6.0f - 0.0005f));
  EXPECT_EQ(3, data.GetLevelFromHeight(50.0f));
  EXPECT_EQ(0.0f, data.GetHeightFromGroundOfLevel(0));  // clamped to level 1
  EXPECT_EQ(6.0f, data.GetHeightFromGroundOfLevel(9));  // clamped to the top
  // The outside room on level 1 stands on the ground, any other room on its level's floor.
  data.GetRoomLayer().SetLocal(1, 1, 2, 3);
  EXPECT_EQ(0.0f, data.GetInsideHeightFromGroundOfLevel(0, 1));
  EXPECT_EQ(3.0f, data.GetInsideHeightFromGroundOfLevel(0, 2));
  EXPECT_EQ(3.0f, data.GetInsideHeightFromGroundOfLevel(CTilePt(1, 1, 2)));
}

TEST(TileDataSetTest, LevelHeightsSetTheNumberOfLevels) {
  TileDataSet data(3, 3, 0, 0, 4, CTilePt(0, 0, 1));
  // Marks a cell on the level that becomes the top one, to show that shrinking from four levels to
  // two keeps its contents.
  data.GetFloorLayer().SetLocal(1, 1, 2, 9);
  std::vector<float> two = {0.0f, 3.5f};
  data.SetLevelHeights(two);
  EXPECT_EQ(2, data.GetNbLevel());
  for (int z : {data.GetFloorLayer().GetZSize(), data.GetRoomLayer().GetZSize(),
                data.GetWallLayer().GetZSize(), data.GetFlagLayer().GetZSize()}) {
    EXPECT_EQ(2, z);
  }
  EXPECT_EQ(9, data.GetFloorLayer().GetLocal(1, 1, 2));
  EXPECT_EQ(3.5f, data.GetHeightFromGroundOfLevel(2));
  EXPECT_TRUE(data.OutOfBounds(CTilePt(1, 1, 3)));

  // An empty list still leaves one level, at height 0.
  std::vector<float> none;
  data.SetLevelHeights(none);
  EXPECT_EQ(1, data.GetNbLevel());
  EXPECT_EQ(0.0f, data.GetHeightFromGroundOfLevel(1));
  // Six heights end as four levels, and the flag layer grows back with the count.
  std::vector<float> six(6, 1.0f);
  data.SetLevelHeights(six);
  EXPECT_EQ(4, data.GetNbLevel());
  EXPECT_EQ(4, data.GetFlagLayer().GetZSize());
}

TEST(TileDataSetTest, BoundsIncludeTheEdgesAndConvertFromWorldTiles) {
  TileDataSet data(5, 4, 10, 20, 2, CTilePt(0, 0, 1));
  EXPECT_FALSE(data.OutOfBounds(CTilePt(0, 0, 1)));
  EXPECT_FALSE(data.OutOfBounds(CTilePt(4, 3, 2)));
  EXPECT_TRUE(data.OutOfBounds(CTilePt(5, 0, 1)));
  EXPECT_TRUE(data.OutOfBounds(CTilePt(0, 4, 1)));
  EXPECT_TRUE(data.OutOfBounds(CTilePt(-1, 0, 1)));
  EXPECT_TRUE(data.OutOfBounds(CTilePt(0, 0, 3)));
  EXPECT_FALSE(data.WorldPosOutOfBounds(CTilePt(14, 23, 1)));
  EXPECT_TRUE(data.WorldPosOutOfBounds(CTilePt(9, 23, 1)));
  const CTilePt local = WorldToLocalFromTileData(data, CTilePt(12, 21, 2));
  EXPECT_EQ(2, local.GetX());
  EXPECT_EQ(1, local.GetY());
  EXPECT_EQ(2, local.GetLevel());
  // The offset is taken off as 16 raw units per tile: x is 197 - 160 = 37, which is tile 2 with
  // the fraction 5 kept.
  const FTilePt point =
      WorldToLocalFromTileData(data, FTilePt(FInt(16 * 12 + 5), FInt(16 * 21 + 3)));
  EXPECT_EQ(16 * 2 + 5, point.x.Raw());
  EXPECT_EQ(16 * 1 + 3, point.y.Raw());
  // The maximum names the last tile, not one past it: 10 + 5 - 1 = 14 and 20 + 4 - 1 = 23. Its z
  // is the top level's number, not a height.
  const EBound3 world = data.GetWorldBounds();
  EXPECT_EQ(10.0f, world.min.x);
  EXPECT_EQ(20.0f, world.min.y);
  EXPECT_EQ(14.0f, world.max.x);
  EXPECT_EQ(23.0f, world.max.y);
  EXPECT_EQ(2.0f, world.max.z);
}
