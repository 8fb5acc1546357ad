/*
 * Runs the swept-circle functions on small scenes whose answers can be worked out by hand: a time
 * is the gap between the shapes divided by the step's length, and a normal points back to where
 * the circle came from. Each contact scene passes in its own Intersection, which starts at time 1.
 * Some scenes set an earlier time first, either to show that a miss keeps it or because the
 * rectangle test compares its hits with it.
 */
#include "game/world/SweptCircle.h"

#include <gtest/gtest.h>

namespace {

const EVec2 kZero(0.0f, 0.0f);

}  // namespace

TEST(SweptCircleTest, QuadraticRootsComeInAscendingOrder) {
  struct Case {
    float a, b, c;
    int count;
    float first, second;
  };
  // The second row is the first with its signs flipped: the roots stay 1 and 2, but dividing by a
  // negative 2a swaps which of them the minus branch gives, so the ascending order has to be
  // restored.
  const Case cases[] = {
      {1.0f, -3.0f, 2.0f, 2, 1.0f, 2.0f},
      {-1.0f, 3.0f, -2.0f, 2, 1.0f, 2.0f},
      {1.0f, 2.0f, 1.0f, 2, -1.0f, -1.0f},  // a double root
      {1.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f},    // no real root
      {0.0f, 2.0f, -4.0f, 1, 2.0f, 0.0f},   // linear: the one root in the first entry
      {0.0f, 0.0f, 3.0f, 0, 0.0f, 0.0f},    // no equation at all
  };
  for (const Case& c : cases) {
    // 99 is no expected root, so an entry that was counted but not written fails the comparison
    // below.
    float roots[2] = {99.0f, 99.0f};
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    ASSERT_EQ(SolveQuadratic(c.a, c.b, c.c, roots), c.count);
    if (c.count > 0) {
      EXPECT_FLOAT_EQ(roots[0], c.first);
    }
    if (c.count > 1) {
      EXPECT_FLOAT_EQ(roots[1], c.second);
    }
  }
}

TEST(SweptCircleTest, CirclesMeetAtTheFirstTouch) {
  Intersection hit;
  // The centres are 2 apart and the radii add up to 1, so a gap of 1 is closed by a step of 2 at
  // time 0.5.
  ASSERT_TRUE(GetCircleCircleIX(kZero, 0.5f, EVec2(2.0f, 0.0f), EVec2(2.0f, 0.0f), 0.5f, kZero,
                                hit));
  EXPECT_FLOAT_EQ(hit.time, 0.5f);
  EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
  EXPECT_FLOAT_EQ(hit.normal.y, 0.0f);
  // Passing by at more than the two radii.
  Intersection miss;
  EXPECT_FALSE(GetCircleCircleIX(kZero, 0.5f, EVec2(2.0f, 0.0f), EVec2(1.0f, 1.1f), 0.5f, kZero,
                                 miss));
  EXPECT_FLOAT_EQ(miss.time, 1.0f) << "a miss leaves the record alone";
}

TEST(SweptCircleTest, CirclesWithoutRelativeMotionMeetOnlyWhenAlreadyTouching) {
  const EVec2 step(1.0f, 0.5f);
  Intersection touching;
  // Neither 0 nor the default 1, so the checks can tell a written time from an untouched one.
  touching.time = 0.7f;
  // Equal steps cancel, so only the starting distance counts: 1.0 equals the sum of the radii and
  // is a touch, 1.01 below is not.
  ASSERT_TRUE(GetCircleCircleIX(kZero, 0.5f, step, EVec2(1.0f, 0.0f), 0.5f, step, touching));
  EXPECT_FLOAT_EQ(touching.time, 0.0f);
  Intersection apart;
  apart.time = 0.7f;
  EXPECT_FALSE(GetCircleCircleIX(kZero, 0.5f, step, EVec2(1.01f, 0.0f), 0.5f, step, apart));
  EXPECT_FLOAT_EQ(apart.time, 0.7f);
  // A point under a circle that stands still.
  Intersection under;
  // The point is 0.25 from the centre, inside the radius of 0.5, so overlap counts as contact at
  // time 0.
  EXPECT_TRUE(GetCirclePointIX(kZero, 0.5f, kZero, EVec2(0.25f, 0.0f), under));
  EXPECT_FLOAT_EQ(under.time, 0.0f);
}

TEST(SweptCircleTest, SegmentTestsByTimeSideAndDirection) {
  // The segment x = 1 from y = 1 to y = -1: its normal faces -x.
  const EVec2 A(1.0f, 1.0f), B(1.0f, -1.0f);
  struct Case {
    const char* what;
    EVec2 start;
    float radius;
    EVec2 step;
    bool twoSided;
    bool hits;
    float time;
    float normalX;
  };
  // The two tolerance rows have a gap of 0.5 and reach the line at times 1.0009 and 1.0015; the
  // first is inside the limit of 1.001 and is clamped to 1, the second is a miss. "Moving away"
  // means along the segment's normal: from x = 1.5 the circle reaches the back of the line after
  // 0.25.
  const Case cases[] = {
      {"touching at the start", EVec2(0.5f, 0.0f), 0.5f, EVec2(1.0f, 0.0f), false, true, 0.0f, -1.0f},
      {"half way", EVec2(0.0f, 0.0f), 0.5f, EVec2(1.0f, 0.0f), false, true, 0.5f, -1.0f},
      {"just beyond the step", EVec2(0.0f, 0.0f), 0.5f, EVec2(0.5f / 1.0009f, 0.0f), false, true,
       1.0f, -1.0f},
      {"beyond the tolerance", EVec2(0.0f, 0.0f), 0.5f, EVec2(0.5f / 1.0015f, 0.0f), false, false,
       0, 0},
      {"parallel", EVec2(0.5f, -3.0f), 0.25f, EVec2(0.0f, 6.0f), true, false, 0, 0},
      {"moving away, one-sided", EVec2(1.5f, 0.0f), 0.25f, EVec2(-1.0f, 0.0f), false, false, 0, 0},
      {"moving away, two-sided", EVec2(1.5f, 0.0f), 0.25f, EVec2(-1.0f, 0.0f), true, true, 0.25f,
       1.0f},
      {"past the segment's end", EVec2(0.0f, 1.2f), 0.25f, EVec2(1.0f, 0.0f), false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Intersection hit;
    ASSERT_EQ(GetCircleSegmentIX(c.start, c.radius, c.step, A, B, hit, c.twoSided), c.hits);
    // A miss has no contact to compare; the zeros in those rows are only fillers.
    if (!c.hits) continue;
    EXPECT_NEAR(hit.time, c.time, 1e-6f);
    EXPECT_FLOAT_EQ(hit.normal.x, c.normalX);
  }
}

TEST(SweptCircleTest, ClosedSegmentsCatchTheirEnds) {
  const EVec2 A(1.0f, 1.0f), B(1.0f, -1.0f);
  // Moving along y = 1.2 the circle of radius 0.25 misses the segment's line test but grazes A.
  Intersection hit;
  // The centre passes 0.2 above A, so it touches A when it is sqrt(0.25² - 0.2²) = 0.15 short of x
  // = 1: time 0.425, normal (-0.6, 0.8).
  ASSERT_TRUE(GetCircleSegmentClosedIX(EVec2(0.0f, 1.2f), 0.25f, EVec2(2.0f, 0.0f), A, B, hit,
                                       false));
  EXPECT_GT(hit.time, 0.0f);
  EXPECT_LT(hit.time, 0.5f);
  EXPECT_LT(hit.normal.x, 0.0f);
  EXPECT_GT(hit.normal.y, 0.0f);
  Intersection none;
  EXPECT_FALSE(GetCircleSegmentClosedIX(EVec2(0.0f, 1.5f), 0.25f, EVec2(2.0f, 0.0f), A, B, none,
                                        false));
}

TEST(SweptCircleTest, RectanglesTakeTheEarliestEdgeBeforeAnyCorner) {
  const EVec2 C0(1.0f, 1.0f), C1(3.0f, 2.0f);
  // Straight at the low-x edge.
  Intersection edge;
  // The path y = 1.5 lies within the edge's span of 1 to 2, and the gap of 0.5 over a step of 2
  // gives time 0.25.
  ASSERT_TRUE(GetCircleRectangleIX(EVec2(0.0f, 1.5f), 0.5f, EVec2(2.0f, 0.0f), C0, C1, edge));
  EXPECT_FLOAT_EQ(edge.time, 0.25f);
  EXPECT_FLOAT_EQ(edge.normal.x, -1.0f);
  // At the low corner from below-left, outside both edges' spans: the corner answers.
  Intersection corner;
  // The circle reaches the line x = 1 at time 0.5 with its centre at y = 0.5, below the edge's
  // span; the low-y edge is missed in the same way.
  ASSERT_TRUE(GetCircleRectangleIX(EVec2(0.0f, 0.0f), 0.5f, EVec2(1.0f, 1.0f), C0, C1, corner));
  EXPECT_NEAR(corner.normal.x, -0.70710678f, 1e-5f);
  EXPECT_NEAR(corner.normal.y, -0.70710678f, 1e-5f);
  // From inside the rectangle no edge faces the step.
  Intersection inside;
  // The corners stay out of reach too: the centre ends at (2.3, 1.5), about 0.86 from the nearest
  // one, with a radius of 0.1.
  EXPECT_FALSE(GetCircleRectangleIX(EVec2(2.0f, 1.5f), 0.1f, EVec2(0.3f, 0.0f), C0, C1, inside));
  // A hit no earlier than the record's own is not taken.
  Intersection later;
  later.time = 0.2f;
  // The edge is met at 0.25 and the low-x corners are grazed at 0.5, both later than the record's
  // 0.2.
  EXPECT_FALSE(GetCircleRectangleIX(EVec2(0.0f, 1.5f), 0.5f, EVec2(2.0f, 0.0f), C0, C1, later));
  EXPECT_FLOAT_EQ(later.time, 0.2f);
}

TEST(SweptCircleTest, BoundingBoxesGrowHalfATileOnTheGround) {
  EBound3 box(EVec3(1.0f, 2.0f, 3.0f), EVec3(4.0f, 5.0f, 6.0f));
  ExpandBoundingBox(box);
  EXPECT_FLOAT_EQ(box.min.x, 0.5f);
  EXPECT_FLOAT_EQ(box.min.y, 1.5f);
  EXPECT_FLOAT_EQ(box.min.z, 3.0f);
  EXPECT_FLOAT_EQ(box.max.x, 4.5f);
  EXPECT_FLOAT_EQ(box.max.y, 5.5f);
  EXPECT_FLOAT_EQ(box.max.z, 6.0f);
}
