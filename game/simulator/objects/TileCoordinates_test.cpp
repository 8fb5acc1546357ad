/*
 * Checks tile points, the fixed-point coordinates beneath them, tile rectangles, rotation, and the
 * conversion to and from world space, mostly at the edges of their ranges. A fixed-point value has
 * 16 raw units per tile, so FInt(40) is 2.5 tiles, and most expectations read raw units. The tests
 * share no state and can run in any order. Those with many inputs walk a small table and print the
 * failing input.
 */
#include "game/simulator/objects/TileCoordinates.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/simulator/files/IRect.h"
#include "game/simulator/objects/IsoConversions.h"

namespace {

// A coordinate outside the 16-bit range becomes 0 when a point is constructed, not the nearest
// limit: 40000 gives 0, while -32768 and 32767 are kept.
TEST(TileCoordinates, CTilePtRangeRules) {
  const CTilePt big(40000, 5, 1);
  EXPECT_EQ(0, big.GetX());
  EXPECT_EQ(5, big.GetY());
  EXPECT_EQ(1, big.GetLevel());
  const CTilePt edge(-32768, 32767, 2);
  EXPECT_EQ(-32768, edge.GetX());
  EXPECT_EQ(32767, edge.GetY());
  EXPECT_EQ(0, CTilePt(5, -32769, 0).GetY());
  EXPECT_EQ(0, CTilePt(INT_MAX, INT_MIN, 0).GetX());
  // Floats are cut towards zero before they are stored, so -2.9 gives -2 and not -3. The range
  // rule still applies to the result.
  const CTilePt fromFloat(-2.9f, 40000.0f, 1);
  EXPECT_EQ(-2, fromFloat.GetX());
  EXPECT_EQ(0, fromFloat.GetY());
  EXPECT_EQ(0, CTilePt(3e9f, 1.0f, 1).GetX());

  // operator+ goes through the range-limited constructor (0), operator+= wraps.
  const CTilePt a(32767, 10, 3), one(1, 1, 9);
  const CTilePt sum = a + one;
  EXPECT_EQ(0, sum.GetX());
  EXPECT_EQ(11, sum.GetY());
  EXPECT_EQ(3, sum.GetLevel());
  CTilePt wrapped = a;
  wrapped += one;
  EXPECT_EQ(-32768, wrapped.GetX());
  EXPECT_EQ(11, wrapped.GetY());
  EXPECT_EQ(3, wrapped.GetLevel());
  wrapped -= one;
  EXPECT_EQ(32767, wrapped.GetX());
  EXPECT_EQ(0, (CTilePt(-32768, 0, 1) - one).GetX());

  // The level takes no part in comparisons.
  const CTilePt p(3, 4, 1), q(3, 4, 2);
  EXPECT_TRUE(p == q);
  EXPECT_FALSE(p < q || q < p);
  EXPECT_TRUE(CTilePt(2, 9, 0) < p);
  EXPECT_TRUE(CTilePt(3, 3, 0) < p);

  // The z of 8 does not become the level, which is 1 here. GetEVec3M then returns the point with x
  // and y exchanged.
  const CTilePt v(EVec3(2.7f, -1.5f, 8.0f));
  EXPECT_EQ(2, v.GetX());
  EXPECT_EQ(-1, v.GetY());
  EXPECT_EQ(1, v.GetLevel());
  EXPECT_EQ(EVec3(-1, 2, 1), v.GetEVec3M());
  // The centre lies half a tile, 8 raw units, past the tile's corner: 2 * 16 + 8 = 40 and -1 * 16
  // + 8 = -8.
  const FTilePt centre = CTilePt(2, -1, 1).ToFTilePt();
  EXPECT_EQ(40, centre.x.Raw());
  EXPECT_EQ(-8, centre.y.Raw());
  EXPECT_EQ(1, CTilePt(kCTilePtSouth, 2).GetX());
  EXPECT_EQ(-1, CTilePt(kCTilePtEast, 2).GetY());
}

TEST(TileCoordinates, FixedPointParts) {
  // Integer and fraction split by rounding down, so the fraction stays in 0..15: raw -1 is tile -1
  // plus 15 sixteenths. Truncation would put this point in tile 0.
  FInt minusOne(-1);
  EXPECT_EQ(-1, minusOne.Integer());
  EXPECT_EQ(15, minusOne.Frac());
  FTilePt point(FInt(-1), FInt(0));
  EXPECT_EQ(-1, CTilePt(point, 1).GetX());

  FInt f(0);
  // -0.99 * 16 = -15.84, cut towards zero to -15.
  f.SetFromFloat(-0.99f);
  EXPECT_EQ(-15, f.Raw());
  EXPECT_EQ(-1, f.Integer());
  f.SetInteger(3);
  EXPECT_EQ(3 * 16 + 1, f.Raw());  // -15 has the fraction 1
  // Only the low four bits are stored: 0x2A is 42, and 42 & 15 = 10. The whole part of 3 stays.
  f.SetFrac(0x2A);
  EXPECT_EQ(3 * 16 + 10, f.Raw());
  f.SetFromFloat(1e20f);
  EXPECT_EQ(INT_MAX, f.Raw());
  EXPECT_EQ(2.5f, FInt(40).ToFloat());
}

TEST(TileCoordinates, FTilePtArithmeticAndVectors) {
  // Raw 16 and 32 are tiles 1 and 2. The plain conversion exchanges the axes, the inverted one
  // keeps them, and the way back ignores the height of 7.
  FTilePt p(FInt(16), FInt(32));
  EXPECT_EQ(EVec3(2, 1, 0), p.ToWorldSpace3());
  EXPECT_EQ(EVec3(1, 2, 0), p.ToWorldSpace3Inverted());
  FTilePt back(0, 0);
  back.SetFromWorldSpace(EVec3(2, 1, 7));
  EXPECT_EQ(p, back);

  FTilePt mid(FTilePt(0, 0), FTilePt(FInt(3), FInt(-3)), 0.5f);
  EXPECT_EQ(2, mid.x.Raw());   // 1.5 + 0.5 truncated
  EXPECT_EQ(-1, mid.y.Raw());  // -1.5 + 0.5
  EXPECT_EQ(16 * 16 + 32 * 32, p.SquareDist(FTilePt(0, 0)));
  EXPECT_EQ(16, p.GetWholeXDelta(FTilePt(0, 0)));
  EXPECT_EQ(
      UINT_MAX,
      unsigned(FTilePt(FInt(INT_MAX), FInt(0)).GetWholeXDelta(FTilePt(FInt(INT_MIN), FInt(0)))));

  // Addition and scaling wrap as 32-bit values do, unlike SetFromFloat, which saturates. Doubling
  // INT_MIN leaves 0.
  FTilePt huge(FInt(INT_MAX), FInt(INT_MIN));
  huge += FTilePt(FInt(1), FInt(-1));
  EXPECT_EQ(INT_MIN, huge.x.Raw());
  EXPECT_EQ(INT_MAX, huge.y.Raw());
  huge *= 2;
  EXPECT_EQ(0, huge.x.Raw());

  // A single argument is a direction, and the point is one whole tile that way: direction 3 is
  // (+1, +1), so 16 raw units on both axes.
  const FTilePt step(3);
  EXPECT_EQ(16, step.x.Raw());
  EXPECT_EQ(16, step.y.Raw());
  EXPECT_EQ(-16, FTilePt(8 + 0).y.Raw());  // only the low 3 bits count

  IPoint whole;
  p.GetWholePoint(&whole);
  EXPECT_EQ(16, whole.x);
}

// Directions run from 0 at negative y through 2 at positive x in steps of an eighth turn. A
// diagonal is chosen once the smaller distance reaches half the larger: (10, 4) is still 2, but
// (10, 5) is 3. A zero offset gives 3.
TEST(TileCoordinates, ApproximateDirections) {
  struct Case {
    int dx, dy, direction;
  } cases[] = {
      {0, 0, 3},  {0, -5, 0},  {5, -5, 1}, {5, 0, 2},  {5, 5, 3}, {0, 5, 4}, {-5, 5, 5},
      {-5, 0, 6}, {-5, -5, 7}, {10, 4, 2}, {10, 5, 3}, {4, 9, 4}, {4, 8, 3}, {-10, -4, 6},
  };
  for (const Case& c : cases) {
    const FTilePt to(FInt(c.dx), FInt(c.dy));
    EXPECT_EQ(c.direction, FTilePt(0, 0).GetApproximateDirection(to)) << c.dx << "," << c.dy;
    EXPECT_EQ(c.direction, to.GetApproximateDirection());
  }
}

TEST(TileCoordinates, TileDirections) {
  const CTilePt origin(0, 0, 1);
  EXPECT_EQ(8, CTilePt::GetTileDirection(origin, origin));
  struct Case {
    int x, y, direction;
  } cases[] = {{2, 0, 3}, {0, -2, 0}, {2, 2, 5}, {-2, -2, 4}, {2, -2, 6}, {-2, 2, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.direction, CTilePt::GetTileDirection(origin, CTilePt(c.x, c.y, 1))) << c.x;
  }
  // GetDirection yields 3 for a step to smaller x and also for equal tiles, whereas
  // GetTileDirection above yields 3 for larger x and 8 for equal tiles. The results of the two
  // cannot be exchanged.
  CTilePt a(5, 5, 1), b(5, 9, 1), c(1, 5, 1), d(6, 6, 1), e(4, 6, 1);
  EXPECT_EQ(1, CTilePt::GetDirection(a, b));
  EXPECT_EQ(3, CTilePt::GetDirection(a, c));
  EXPECT_EQ(3, CTilePt::GetDirection(a, a));
  EXPECT_EQ(4, CTilePt::GetDirection(d, a));  // d is south of a
  EXPECT_EQ(5, CTilePt::GetDirection(a, d));
  CTilePt f(6, 4, 1);  // same row as e, larger column
  EXPECT_EQ(6, CTilePt::GetDirection(e, f));
  EXPECT_EQ(7, CTilePt::GetDirection(f, e));
  EXPECT_TRUE(d.IsSouthOf(a) && a.IsNorthOf(d) && e.IsWestOf(a) && a.IsEastOf(e));
}

TEST(TileCoordinates, RectanglesAndRotation) {
  // Set takes whole tiles, so the right edge 2 is raw 32 and the bottom 3 is raw 48. Left and top
  // belong to the rectangle, right and bottom do not.
  FTileRect r;
  r.Set(0, 0, 2, 3);
  EXPECT_TRUE(r.ContainsPt(FTilePt(FInt(0), FInt(0))));
  EXPECT_TRUE(r.ContainsPt(FTilePt(FInt(31), FInt(47))));
  EXPECT_FALSE(r.ContainsPt(FTilePt(FInt(32), FInt(0))));
  EXPECT_FALSE(r.ContainsPt(FTilePt(FInt(0), FInt(48))));

  // Sharing the edge at raw 32 is no overlap. One raw unit to the left, 31, is enough to make one.
  FTileRect touching;
  touching.Set(2, 0, 4, 3);
  EXPECT_FALSE(r.Sect(touching));
  touching += FTilePt(FInt(-1), FInt(0));
  EXPECT_TRUE(r.Sect(touching));
  IRect whole;
  touching.GetWholeRect(&whole);
  EXPECT_EQ(31, whole.left);
  EXPECT_EQ(48, whole.bottom);

  // SetWhole takes raw units. A rotation by 2 maps (x, y) to (-y, x) and sorts the edges again:
  // corners (1, 2) and (3, 5) become (-2, 1) and (-5, 3), hence left -5 and right -2. The odd
  // direction 3 changes nothing.
  struct Case {
    int direction, left, top, right, bottom;
  } cases[] = {
      {0, 1, 2, 3, 5}, {3, 1, 2, 3, 5}, {2, -5, 1, -2, 3}, {4, -3, -5, -1, -2}, {6, 2, -3, 5, -1},
  };
  for (const Case& c : cases) {
    FTileRect rot;
    rot.SetWhole(1, 2, 3, 5);
    rot.Rotate(c.direction);
    EXPECT_EQ(c.left, rot.left.Raw()) << c.direction;
    EXPECT_EQ(c.top, rot.top.Raw()) << c.direction;
    EXPECT_EQ(c.right, rot.right.Raw()) << c.direction;
    EXPECT_EQ(c.bottom, rot.bottom.Raw()) << c.direction;
  }
}

TEST(TileCoordinates, CoordinateRotationAndOffsets) {
  // Rotating the step of direction 0 by d gives the step of d (cardinal d).
  for (int d : {0, 2, 4, 6}) {
    int x = 0, y = -1;
    CardinalRotateCoords(d, x, y);
    int sx = 0, sy = 0;
    OffsetCoordsInDirection(d, sx, sy);
    EXPECT_EQ(sx, x) << d;
    EXPECT_EQ(sy, y) << d;
    float fx = 0.0f, fy = -1.0f;
    CardinalRotateCoords(d, fx, fy);
    EXPECT_EQ(float(sx), fx);
    EXPECT_EQ(float(sy), fy);
  }
  // For coordinates, an odd direction clears both values, where a rectangle would keep its own.
  int x = 7, y = 9;
  CardinalRotateCoords(3, x, y);
  EXPECT_EQ(0, x);
  EXPECT_EQ(0, y);
  int m = INT_MIN, n = 1;
  CardinalRotateCoords(4, m, n);
  EXPECT_EQ(INT_MIN, m);  // wraps
  int ox = 0, oy = 0;
  OffsetCoordsInDirection(13, ox, oy);  // 13 & 7 = 5
  EXPECT_EQ(-1, ox);
  EXPECT_EQ(1, oy);
}

// Adding 0.5 and truncating in float would fail here: 0.49999997 + 0.5 rounds to 1, and above
// 2^23, where floats are whole numbers, 9066667 + 0.5 becomes 9066668.
TEST(TileCoordinates, RoundIsoRoundsOnlyTrueHalvesAwayFromZero) {
  const struct {
    float value;
    int rounded;
  } cases[] = {
      {0.49999997f, 0},       // the float just below a half
      {-0.49999997f, 0},      //
      {0.5f, 1},              // a true half goes away from zero
      {-0.5f, -1},            //
      {1.4999999f, 1},        //
      {9066667.0f, 9066667},  // a whole number whose float sum with 0.5 rounds up
      {-9066667.0f, -9066667},
      {3e9f, INT32_MAX},  // saturates
      {-3e9f, INT32_MIN},
      {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundIso(c.value), c.rounded) << c.value;
}

// Three world units make one tile, so 0.09375 is exactly half a raw unit and rounds away from zero
// on either side. World z feeds x, world x feeds y, and the height of 10 is dropped.
TEST(TileCoordinates, IsoConversions) {
  EXPECT_EQ(-1, WorldToIso(EVec3(-0.09375f, 0, 0)).y.Raw());
  EXPECT_EQ(1, WorldToIso(EVec3(0.09375f, 0, 0)).y.Raw());
  const FTilePt p = WorldToIso(EVec3(3.0f, 10.0f, -6.0f));
  EXPECT_EQ(-32, p.x.Raw());
  EXPECT_EQ(16, p.y.Raw());
  const EVec3 w = IsoToWorld(p, 0.0f);
  EXPECT_EQ(3.0f, w.x);
  EXPECT_EQ(-6.0f, w.z);
}

}  // namespace
