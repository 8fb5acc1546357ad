#include "game/animation/SmoothRouteInterpolator.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"

namespace {

constexpr float kSmoothTestPi = 3.14159265358979f;

// A point in sixteenths of a tile.
FTilePt SmoothRaw(int x, int y) { return FTilePt(FInt(x), FInt(y)); }
// A point in tiles.
FTilePt SmoothTiles(float x, float y) { return SmoothRaw(int(x * 16.0f), int(y * 16.0f)); }

// The persons' shared collision grid, with the test's impassable rectangles (in tiles).
class SmoothRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = cXPerson::GetStaticCollisionGrid();
    if (!grid->IsInitialized()) grid->Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    grid->ClearAllBuckets();
  }
  void TearDown() override { grid->ClearAllBuckets(); }
  void Block(float left, float top, float right, float bottom) {
    rects.emplace_back(int(left * 16), int(top * 16), int(right * 16), int(bottom * 16),
                       PenaltyRect::kImpassable);
    grid->ClearAllBuckets();
    grid->AddRectsToBuckets(rects);
  }

  CCollisionGrid* grid = nullptr;
  std::vector<PenaltyRect> rects;
  SAnimator2 walker;  // a grown-up's walk: 1.8 tiles a second
  SmoothRouteInterpolator smoother{&walker};
};

TEST_F(SmoothRouteTest, AStraightStretchDropsItsMiddlePointUnlessTheLineIsBlocked) {
  TileList route = {SmoothTiles(10, 10), SmoothTiles(12, 10), SmoothTiles(14, 10), SmoothTiles(16, 10)};
  smoother.TrimTileList(0, &route);
  // The second goes; the third stays, as no triple ends at the last point.
  EXPECT_EQ(route, (TileList{SmoothTiles(10, 10), SmoothTiles(14, 10), SmoothTiles(16, 10)}));

  Block(11.5f, 9.5f, 12.5f, 10.5f);  // across the line around the second point
  TileList blocked = {SmoothTiles(10, 10), SmoothTiles(12, 10), SmoothTiles(14, 10), SmoothTiles(16, 10)};
  smoother.TrimTileList(0, &blocked);
  EXPECT_EQ(blocked.size(), 4u);
}

TEST_F(SmoothRouteTest, PointsCloserThanThreeSixteenthsMerge) {
  struct Case {
    int dx, dy;  // sixteenths
    bool merged;
  };
  for (const Case& c : {Case{2, 0, true}, Case{2, 1, true}, Case{3, 0, false}, Case{3, 1, false}}) {
    TileList route = {SmoothRaw(160, 160), SmoothRaw(160 + c.dx, 160 + c.dy), SmoothRaw(224, 160), SmoothRaw(224, 224)};
    smoother.TrimNearPoints(0, &route);
    if (c.merged) {
      ASSERT_EQ(route.size(), 3u) << c.dx << "," << c.dy;
      // One point at their middle, in place of the two.
      EXPECT_EQ(route[0], SmoothRaw(160 + c.dx / 2, 160 + c.dy / 2)) << c.dx << "," << c.dy;
      EXPECT_EQ(route[1], SmoothRaw(224, 160));
    } else {
      EXPECT_EQ(route.size(), 4u) << c.dx << "," << c.dy;
    }
  }
  // Three points are never merged below three.
  TileList three = {SmoothRaw(160, 160), SmoothRaw(161, 160), SmoothRaw(224, 160)};
  smoother.TrimNearPoints(0, &three);
  EXPECT_EQ(three.size(), 3u);
}

TEST_F(SmoothRouteTest, ACornerGoesWhenItsChordIsFreeAndElseMovesOutwards) {
  TileList free = {SmoothTiles(10, 10), SmoothTiles(14, 10), SmoothTiles(14, 14), SmoothTiles(14, 18)};
  smoother.TrimTileList(0, &free);
  EXPECT_EQ(free, (TileList{SmoothTiles(10, 10), SmoothTiles(14, 14), SmoothTiles(14, 18)}));

  Block(11.5f, 11.5f, 12.5f, 12.5f);  // across the chord from (10, 10) to (14, 14)
  TileList corner = {SmoothTiles(10, 10), SmoothTiles(14, 10), SmoothTiles(14, 14), SmoothTiles(14, 18)};
  smoother.TrimTileList(0, &corner);
  ASSERT_EQ(corner.size(), 4u);
  // 0.1 tile away from the inside of the corner: along (1, -1) / sqrt 2.
  const EVec2 moved = SmoothRouteInterpolator::ConvertFTilePtToEVec2(corner[1]);
  EXPECT_NEAR(moved.x, 14.0f + 0.0707f, 1.0f / 16.0f);
  EXPECT_NEAR(moved.y, 10.0f - 0.0707f, 1.0f / 16.0f);
  EXPECT_NE(corner[1], SmoothTiles(14, 10));

  // No room beside the corner: it stays where it was.
  Block(14.2f, 9.5f, 14.6f, 9.8f);
  TileList cramped = {SmoothTiles(10, 10), SmoothTiles(14, 10), SmoothTiles(14, 14), SmoothTiles(14, 18)};
  smoother.TrimTileList(0, &cramped);
  ASSERT_EQ(cramped.size(), 4u);
  EXPECT_EQ(cramped[1], SmoothTiles(14, 10));
}

TEST_F(SmoothRouteTest, ATurnTooSharpForTheWalkerIsNotSmoothed) {
  // From (14, 10) the walker, heading east, must double back to a point 0.28 tile away: a turn
  // rate of some 9 rad/s.
  Block(11.0f, 9.5f, 13.0f, 10.5f);  // the chord from the first point to the third is blocked
  TileList route = {SmoothTiles(10, 10), SmoothTiles(14, 10), SmoothTiles(13.8125f, 10.1875f), SmoothTiles(10, 10.4375f)};
  EXPECT_TRUE(smoother.SmoothRouteList(&route));
  ASSERT_EQ(route.size(), 4u);
  EXPECT_EQ(smoother.GetUnsmoothedSegments(), std::vector<int>{0});
  EXPECT_FALSE(smoother.SmoothThisSegment(0));
  EXPECT_TRUE(smoother.SmoothThisSegment(1));

  bool ok = true;
  SmoothRouteTester& tester = *smoother.GetTester();
  tester.GetAngularVelocity(1.8f, 0.28f, 2.3f, ok);
  EXPECT_FALSE(ok);
  // A gentle turn turns at the lowest rate; straight ahead at 2 pi.
  ok = true;
  EXPECT_FLOAT_EQ(tester.GetAngularVelocity(1.8f, 4.0f, 0.5f, ok), kSmoothTestPi);
  EXPECT_FLOAT_EQ(tester.GetAngularVelocity(1.8f, 4.0f, 0.0f, ok), 2.0f * kSmoothTestPi);
  EXPECT_TRUE(ok);
  // Too short a route gets no momentum pass.
  TileList two = {SmoothTiles(10, 10), SmoothTiles(14, 10)};
  EXPECT_FALSE(smoother.SmoothRouteList(&two));
}

TEST_F(SmoothRouteTest, HeadingsStayWithinMinusPiExcludedToPi) {
  float a = -kSmoothTestPi;
  SmoothRouteTester::FixAngle(a);
  EXPECT_FLOAT_EQ(a, kSmoothTestPi);
  a = kSmoothTestPi;
  SmoothRouteTester::FixAngle(a);
  EXPECT_FLOAT_EQ(a, kSmoothTestPi);
  a = 3.0f * kSmoothTestPi + 0.5f;
  SmoothRouteTester::FixAngle(a);
  EXPECT_NEAR(a, -kSmoothTestPi + 0.5f, 1e-5f);
  // East is 0, south (y growing) is -pi/2.
  EXPECT_FLOAT_EQ(SmoothRouteTester::Heading(EVec2(0.0f, 1.0f)), -kSmoothTestPi / 2.0f);
}

// Mended faults: a walker without speed never arrives, so its walk fails at once; a pass that
// would record more indices than its list holds stops recording and removes what it holds.
TEST_F(SmoothRouteTest, AWalkerWithoutSpeedFailsAndFullRemovalListsStopThePass) {
  SAnimator2 baby(3);  // babies do not walk
  SmoothRouteTester still(&baby);
  bool ok = true;
  still.SimulateWalk(EVec2(10.0f, 10.0f), EVec2(14.0f, 10.0f), 0.0f, ok, 0.1f);
  EXPECT_FALSE(ok);

  TileList crowded(39, SmoothRaw(160, 160));  // one spot, over and over
  crowded.push_back(SmoothRaw(320, 160));
  smoother.TrimNearPoints(0, &crowded);
  EXPECT_EQ(crowded.size(), 40u - SmoothRouteInterpolator::kMaxMerged);
  EXPECT_EQ(crowded.back(), SmoothRaw(320, 160));

  TileList line;
  for (int i = 0; i < 40; ++i) line.push_back(SmoothTiles(2.0f + float(i), 10.0f));
  smoother.TrimNearLinearSegments(0, &line);
  EXPECT_EQ(line.size(), 40u - SmoothRouteInterpolator::kMaxDropped);
  EXPECT_EQ(line.front(), SmoothTiles(2, 10));
  EXPECT_EQ(line.back(), SmoothTiles(41, 10));
}

}  // namespace
