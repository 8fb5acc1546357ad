/*
 * Tests the wall view of one tile: the rotation tables, turning diagonals and edges with all they
 * carry, the rules for adding walls, and the segments between two tiles. Most cases build the
 * walls by hand through AddWall and the setters; only the blocked-edge case starts from a record,
 * an empty one with neighbour flags.
 */
#include "game/simulator/routing/TileWalls.h"

#include <gtest/gtest.h>

namespace {

// A record whose neighbours hold diagonals as flagged.
TileWalls WallsWithBlocked(bool xMinus, bool yMinus, bool yPlus, bool xPlus) {
  // The constructor takes y + 1 before x + 1, and this helper keeps that order.
  return TileWalls(TileWallStorage(), xMinus, yMinus, yPlus, xPlus);
}

}  // namespace

TEST(TileWallsTest, RotationTablesTurnEdgesOnAndSwapTheDiagonals) {
  TileWalls::GenerateRotationLookups();
  struct Case {
    TileWallsSegment from;
    int turns;
    TileWallsSegment to;
  };
  // Three turns take 0x01 through 0x02 and 0x04 to 0x08. The mask 0x05 shows that combined
  // segments turn together.
  const Case cases[] = {
      {0x01, 1, 0x02}, {0x02, 1, 0x04}, {0x04, 1, 0x08}, {0x08, 1, 0x01}, {0x10, 1, 0x20},
      {0x20, 1, 0x10}, {0x01, 3, 0x08}, {0x10, 2, 0x10}, {0x05, 1, 0x0A}, {0x00, 2, 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.to, TileWalls::RotateSegment(c.from, c.turns)) << c.from << " by " << c.turns;
  }
  EXPECT_EQ(0, TileWalls::RotateDiagonal(0, 1));
  EXPECT_EQ(3, TileWalls::RotateDiagonal(2, 1));
  EXPECT_EQ(1, TileWalls::RotateDiagonal(4, 1));
  // Side 1 turned three times is (0 + 3) % 4 + 1 = 4.
  EXPECT_EQ(4, TileWalls::RotateDiagonal(1, 3));
}

TEST(TileWallsTest, DiagonalTurnedOnceBecomesTheOtherWithItsSidesMovedOn) {
  TileWalls walls;
  // The diagonal goes in first, because adding it resets the floor values set below.
  walls.AddWall(kWallDiagonal10);
  walls.SetStyle(1, kWallDiagonal10);
  walls.SetPattern(21, kWallDiagonal10, 2);
  walls.SetPattern(24, kWallDiagonal10, 4);
  walls.SetFloorValue(5, 2);
  walls.SetFloorValue(6, 4);

  walls.Rotate(1);
  EXPECT_EQ(kWallDiagonal20, walls.getTileWallSegments());
  EXPECT_EQ(1, walls.GetRotation());
  EXPECT_EQ(1, walls.GetStyle(kWallDiagonal20));
  EXPECT_EQ(21, walls.GetPattern(kWallDiagonal20, 3));  // side 2 moved to side 3
  EXPECT_EQ(24, walls.GetPattern(kWallDiagonal20, 1));  // side 4 moved to side 1
  EXPECT_EQ(5, walls.GetFloorValue(3));
  EXPECT_EQ(6, walls.GetFloorValue(1));

  // From rotation 1 this makes three more turns: 0x20 becomes 0x10 again, side 3 returns to 2 and
  // side 1 to 4, so nothing may be lost on the round trip.
  walls.ConvertToWorldCoords();
  EXPECT_EQ(0, walls.GetRotation());
  EXPECT_EQ(kWallDiagonal10, walls.getTileWallSegments());
  EXPECT_EQ(21, walls.GetPattern(kWallDiagonal10, 2));
  EXPECT_EQ(24, walls.GetPattern(kWallDiagonal10, 4));
  EXPECT_EQ(5, walls.GetFloorValue(2));
  EXPECT_EQ(6, walls.GetFloorValue(4));
}

TEST(TileWallsTest, EdgesTurnWithTheirStylePatternAndPlacement) {
  TileWalls walls;
  walls.AddWall(kWallXMinus);
  walls.SetStyle(12, kWallXMinus);
  walls.SetPattern(40, kWallXMinus, 0);
  // The value moves with the edge, from bits 0-1 of 0x01 to bits 4-5 of 0x04 after two turns.
  walls.SetPlacement(2, kWallXMinus);
  walls.Rotate(2);
  EXPECT_EQ(kWallXPlus, walls.getTileWallSegments());
  EXPECT_EQ(12, walls.GetStyle(kWallXPlus));
  EXPECT_TRUE(walls.HasFenceNotWall(kWallXPlus));
  EXPECT_EQ(40, walls.GetPattern(kWallXPlus, 0));
  EXPECT_EQ(2u, walls.GetPlacement(kWallXPlus));
  EXPECT_EQ(0u, walls.GetPlacement(kWallDiagonal10));
}

TEST(TileWallsTest, CanAddChecksDiagonalsAndTheWorldEdgeOfARotatedTile) {
  // The neighbour at y - 1 holds a diagonal: the world edge 0x02 is blocked.
  TileWalls walls = WallsWithBlocked(false, true, false, false);
  EXPECT_FALSE(walls.CanAdd(kWallYMinus));
  EXPECT_TRUE(walls.CanAdd(kWallXPlus));
  // Turned by one quarter: the tile's own 0x04 maps back to the world's 0x02.
  walls.SetRotation(1);
  EXPECT_FALSE(walls.CanAdd(kWallXPlus));
  // The tile's 0x02 now maps back to the world's 0x01, whose neighbour is not flagged.
  EXPECT_TRUE(walls.CanAdd(kWallYMinus));
  EXPECT_TRUE(walls.CanAdd(kWallDiagonal10));

  TileWalls edge;
  edge.AddWall(kWallXMinus);
  // No neighbour flags here: the refusal comes from the tile's own wall, as a diagonal must stand
  // alone, while a second edge is accepted.
  EXPECT_FALSE(edge.CanAdd(kWallDiagonal10));
  EXPECT_TRUE(edge.CanAdd(kWallYPlus));
  TileWalls diagonal;
  diagonal.AddWall(kWallDiagonal20);
  EXPECT_FALSE(diagonal.CanAdd(kWallXMinus));
  EXPECT_FALSE(diagonal.CanAdd(kWallDiagonal10));
}

TEST(TileWallsTest, SegmentsBetweenTilesFollowTheDirectionOnly) {
  struct Case {
    int bx, by;
    bool found;
    TileWallsSegment onA, onB;
  };
  // The first tile is (5, 5). A distance of 4 or of 3 gives the same kind of answer as a direct
  // neighbour would; a slanted line and the same tile give none.
  const Case cases[] = {
      {5, 9, true, 0x08, 0x02}, {5, 2, true, 0x02, 0x08}, {8, 5, true, 0x04, 0x01},
      {1, 5, true, 0x01, 0x04}, {6, 6, false, 0, 0},      {5, 5, false, 0, 0},
  };
  for (const Case& c : cases) {
    CTilePt a(5, 5, 1);
    CTilePt b(c.bx, c.by, 1);
    // Starting from 99 proves that both outputs are written, even when the answer is false.
    TileWallsSegment onA = 99;
    TileWallsSegment onB = 99;
    EXPECT_EQ(c.found, TileWalls::GetWallSegsBetweenTiles(&a, &b, onA, onB)) << c.bx << "," << c.by;
    EXPECT_EQ(c.onA, onA);
    EXPECT_EQ(c.onB, onB);
  }
  TileWallsSegment onA = 0;
  TileWallsSegment onB = 0;
  CTilePt a(1, 1, 1);
  EXPECT_FALSE(TileWalls::GetWallSegsBetweenTiles(&a, nullptr, onA, onB));
}
