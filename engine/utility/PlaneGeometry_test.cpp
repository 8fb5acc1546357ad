/*
 * Tables of cases pin down three ground-plane helpers: the side-of-line test, the
 * rectangle-against-arc test and the integer logarithm. Each test walks its table and streams the
 * inputs or the case name, so that a failure tells which row broke.
 */
#include "engine/utility/PlaneGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaneGeometry, IsOnRightOf) {
  struct Case {
    EVec2 p, a, b;
    bool right;
  };
  const Case cases[] = {
      {EVec2(1.0f, -1.0f), EVec2(0.0f, 0.0f), EVec2(2.0f, 0.0f), true},  // below a line going +x
      {EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(2.0f, 0.0f), false},
      {EVec2(1.0f, 0.0f), EVec2(0.0f, 0.0f), EVec2(2.0f, 0.0f), false},  // on the line
      {EVec2(1.0f, 1.0f), EVec2(2.0f, 0.0f), EVec2(0.0f, 0.0f), true},   // the reversed line
      {EVec2(1.0f, 5.0f), EVec2(0.0f, 0.0f), EVec2(0.0f, 3.0f), true},   // right of a line going +y
      {EVec2(-1.0f, 5.0f), EVec2(0.0f, 0.0f), EVec2(0.0f, 3.0f), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.right, IsOnRightOf(c.p, c.a, c.b)) << c.p.x << "," << c.p.y;
}

TEST(PlaneGeometry, IsRectTouchingArc) {
  const EVec2 centre(0, 0), ahead(1, 0);
  const float quarter = 0.78539816f;  // 45 degrees either side
  struct Case {
    const char* name;
    EVec2 mn, mx;
    bool touching;
  };
  // Angles from +x decide the last rows. The straddling rectangle has a corner at (3, 1), about 18
  // degrees and inside the 45-degree edge, and one at (2, 3), about 56 degrees and outside it. The
  // wide rectangle has no corner in the arc, since all four lie more than 73 degrees to one side
  // or the other, yet it must count as touching.
  const Case cases[] = {
      {"straight ahead", EVec2(2.0f, -0.5f), EVec2(3.0f, 0.5f), true},
      {"holding the centre", EVec2(-1.0f, -1.0f), EVec2(1.0f, 1.0f), true},
      {"centre on the edge", EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), true},
      {"behind", EVec2(-3.0f, -0.5f), EVec2(-2.0f, 0.5f), false},
      {"to the side", EVec2(-0.5f, 2.0f), EVec2(0.5f, 3.0f), false},
      {"ahead, off to the left", EVec2(2.0f, 5.0f), EVec2(3.0f, 6.0f), false},
      {"straddling the left edge", EVec2(2.0f, 1.0f), EVec2(3.0f, 3.0f), true},
      {"wide across the arc", EVec2(2.0f, -10.0f), EVec2(3.0f, 10.0f), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.touching, IsRectTouchingArc(centre, ahead, quarter, c.mn, c.mx)) << c.name;
  // A narrower arc misses the rectangle that straddled the wider one's edge.
  EXPECT_FALSE(IsRectTouchingArc(centre, ahead, 0.1f, EVec2(2.0f, 1.0f), EVec2(3.0f, 3.0f)));
}

TEST(PlaneGeometry, Log2Down) {
  // Neighbours of the powers show the rounding down: 1023 takes nine halvings to reach 1, 1024
  // takes ten.
  const int cases[][2] = {{0, 0}, {1, 0}, {2, 1},    {3, 1},     {4, 2},
                          {7, 2}, {8, 3}, {1023, 9}, {1024, 10}, {0x7FFFFFFF, 30}};
  for (const auto& c : cases) EXPECT_EQ(c[1], log2down(c[0])) << c[0];
}

}  // namespace
