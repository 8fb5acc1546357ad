#include "game/interactor/WallGeometry.h"

#include <gtest/gtest.h>

#include "game/interactor/UndoRedoCommand.h"

namespace InteractorModule {
namespace {

// The first and last tile of a drag after ordering.
void Row(const EVec3& a, const EVec3& b, CTilePt& t0, CTilePt& t1) {
  ConvertVertsToTiles(a, b, t0, t1);
  ForcePointDir(t0, t1);
}

TEST(WallGeometryTest, ADragToTheRightAndTheSameDragToTheLeftGiveOneRow) {
  struct Case {
    EVec3 a, b;
  } cases[] = {
      {{10.0f, 12.0f, 0.0f}, {14.0f, 12.0f, 0.0f}},  // along world x
      {{12.0f, 10.0f, 0.0f}, {12.0f, 14.0f, 0.0f}},  // along world y
      {{10.0f, 10.0f, 0.0f}, {13.0f, 13.0f, 0.0f}},  // a rising diagonal
      {{10.0f, 13.0f, 0.0f}, {13.0f, 10.0f, 0.0f}},  // a falling diagonal
  };
  for (const Case& c : cases) {
    CTilePt f0, f1, r0, r1;
    Row(c.a, c.b, f0, f1);
    Row(c.b, c.a, r0, r1);
    EXPECT_EQ(f0, r0) << c.a.x << "," << c.a.y;
    EXPECT_EQ(f1, r1) << c.a.x << "," << c.a.y;
  }
  // The row along world x at y = 12: tile x 12 (world y), tile y 10 up to (not including) 14,
  // each tile owning its edge towards x - 1.
  CTilePt t0, t1;
  Row(EVec3(10.0f, 12.0f, 0.0f), EVec3(14.0f, 12.0f, 0.0f), t0, t1);
  EXPECT_EQ(t0, CTilePt(12, 10, 1));
  EXPECT_EQ(t1, CTilePt(12, 14, 1));
  EXPECT_EQ(TileWalls::DirToWallSeg(eCTilePtDir(CTilePt::GetTileDirection(t0, t1))), kWallXMinus);
}

TEST(WallGeometryTest, TwoCamerasEitherSideOfAWallSeeOppositeFacesAndTheOffsetPointsToEach) {
  const EVec3 a(10.0f, 12.0f, 0.0f), b(14.0f, 12.0f, 0.0f);
  EVec3 below, above;
  const int fromBelow = GetVisibleSideOfWall(EVec3(0.0f, -10.0f, 5.0f), a, b, &below);
  const int fromAbove = GetVisibleSideOfWall(EVec3(0.0f, 10.0f, 5.0f), a, b, &above);
  EXPECT_NE(fromBelow, fromAbove);
  EXPECT_FLOAT_EQ(below.y, -0.25f);
  EXPECT_FLOAT_EQ(above.y, 0.25f);
  EXPECT_FLOAT_EQ(below.x, 0.0f);
  // The order of the ends does not matter.
  EVec3 swapped;
  EXPECT_EQ(GetVisibleSideOfWall(EVec3(0.0f, -10.0f, 5.0f), b, a, &swapped), fromBelow);
  EXPECT_FLOAT_EQ(swapped.y, -0.25f);
  // A diagonal wall: the offset leans to the camera's side.
  EVec3 diagonal;
  GetVisibleSideOfWall(EVec3(-1.0f, 1.0f, 1.0f), EVec3(10.0f, 10.0f, 0.0f),
                       EVec3(13.0f, 13.0f, 0.0f), &diagonal);
  EXPECT_LT(diagonal.x, 0.0f);
  EXPECT_GT(diagonal.y, 0.0f);
}

TEST(WallGeometryTest, SellCountsAreAppendedThenIncremented) {
  std::vector<PatternSellCount> patterns;
  IncrementSellCountForPattern(7, patterns);
  ASSERT_EQ(patterns.size(), 1u);
  EXPECT_EQ(patterns[0].pattern, 7);
  EXPECT_EQ(patterns[0].count, 1);
  IncrementSellCountForPattern(7, patterns);
  IncrementSellCountForPattern(3, patterns);
  ASSERT_EQ(patterns.size(), 2u);
  EXPECT_EQ(patterns[0].count, 2);
  EXPECT_EQ(patterns[1].pattern, 3);
  std::vector<FenceSellCount> styles;
  IncrementSellCountForStyle(2, styles);
  IncrementSellCountForStyle(2, styles);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].count, 2);
}

TEST(WallGeometryTest, AnErasedUndoRecordHasCommandZero) {
  UndoRedoCommand record;
  EXPECT_EQ(record.command, UndoRedoCommand::kEmpty);
  record.command = UndoRedoCommand::kWallsBuilt;
  record.amount = 40;
  record.Erase();
  EXPECT_EQ(record.command, 0);
  EXPECT_EQ(record.amount, 0);
}

TEST(WallGeometryTest, AdjacentCoordinatesStepInTheEightDirections) {
  struct Case {
    int direction;
    float x, y;
  } cases[] = {{0, 3, 5}, {1, 7, 5}, {2, 5, 3}, {3, 5, 7}, {4, 3, 3},
               {5, 7, 7}, {6, 3, 7}, {7, 7, 3}, {8, 5, 5}};
  for (const Case& c : cases) {
    EVec3 p(5.0f, 5.0f, 1.0f);
    GetAdjacentTileCoordinates(c.direction, 2, p);
    EXPECT_EQ(p.x, c.x) << c.direction;
    EXPECT_EQ(p.y, c.y) << c.direction;
    EXPECT_EQ(p.z, 1.0f);
  }
}

TEST(WallGeometryTest, APickedFaceMovesToTheTileThatOwnsIt) {
  // Diagonals give their side.
  TileWallsSegment segment = kWallDiagonal10;
  DiagonalSideSelector side = 0;
  CTilePt a(5, 5, 1), b(8, 2, 1);
  ZemGetAdjacentTile(segment, true, side, a, b);
  EXPECT_EQ(side, 2);
  segment = kWallDiagonal20;
  ZemGetAdjacentTile(segment, false, side, a, b);
  EXPECT_EQ(side, 3);
  // The far face of an x - 1 edge belongs to the tile across it.
  segment = kWallXMinus;
  a = CTilePt(12, 10, 1), b = CTilePt(12, 14, 1);
  ZemGetAdjacentTile(segment, false, side, a, b);
  EXPECT_EQ(segment, kWallXPlus);
  EXPECT_EQ(a, CTilePt(11, 10, 1));
  EXPECT_EQ(b, CTilePt(11, 14, 1));
  // The near face stays.
  segment = kWallXMinus;
  a = CTilePt(12, 10, 1), b = CTilePt(12, 14, 1);
  ZemGetAdjacentTile(segment, true, side, a, b);
  EXPECT_EQ(segment, kWallXMinus);
  EXPECT_EQ(a, CTilePt(12, 10, 1));
}

}  // namespace
}  // namespace InteractorModule
