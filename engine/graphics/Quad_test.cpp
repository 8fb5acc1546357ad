// Inside tests and pinning of a point against the four edges of an area of interest.
#include "engine/graphics/Quad.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 2 rectangle from (0, 0) to (4, 2), wound so that the inside is left of each edge; the
// corners' heights differ to show that z plays no part.
Quad QuadTestRectangle() {
  Quad q;
  q.SetCorner(0, EVec3(0.0f, 0.0f, 5.0f));
  q.SetCorner(1, EVec3(4.0f, 0.0f, -3.0f));
  q.SetCorner(2, EVec3(4.0f, 2.0f, 1.0f));
  q.SetCorner(3, EVec3(0.0f, 2.0f, 0.0f));
  return q;
}

}  // namespace

TEST(QuadTest, InsideOnlyStrictlyWithinAllFourEdges) {
  const Quad q = QuadTestRectangle();
  struct Case {
    EVec3 p;
    bool inside;
  };
  const Case cases[] = {
      {EVec3(2.0f, 1.0f, 100.0f), true},  // height does not matter
      {EVec3(0.1f, 1.9f, 0.0f), true},   {EVec3(-0.1f, 1.0f, 0.0f), false},
      {EVec3(4.1f, 1.0f, 0.0f), false},  {EVec3(2.0f, -0.1f, 0.0f), false},
      {EVec3(2.0f, 2.1f, 0.0f), false},  {EVec3(0.0f, 1.0f, 0.0f), false},  // on the left edge
      {EVec3(2.0f, 2.0f, 0.0f), false},  {EVec3(4.0f, 0.0f, 0.0f), false},  // a corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.IsInQuad(c.p), c.inside) << c.p.x << ", " << c.p.y;
  }
}

TEST(QuadTest, PinMovesOutsidePointsOntoTheEdges) {
  const Quad q = QuadTestRectangle();
  // Inside: untouched, not pinned.
  EVec3 p(1.0f, 1.0f, 7.0f);
  EXPECT_FALSE(q.PinToQuad(p));
  EXPECT_EQ(p, EVec3(1.0f, 1.0f, 7.0f));
  // Beyond the right edge: onto it, z kept.
  p = EVec3(6.0f, 1.5f, 7.0f);
  EXPECT_TRUE(q.PinToQuad(p));
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.y, 1.5f);
  EXPECT_FLOAT_EQ(p.z, 7.0f);
  // Beyond a corner: the bottom edge, then the right edge see it in turn.
  p = EVec3(5.0f, -3.0f, 0.0f);
  EXPECT_TRUE(q.PinToQuad(p));
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  // Exactly on an edge: outside by the inside test, pinned without moving.
  p = EVec3(2.0f, 2.0f, 0.0f);
  EXPECT_FALSE(q.IsInQuad(p));
  EXPECT_TRUE(q.PinToQuad(p));
  EXPECT_EQ(p, EVec3(2.0f, 2.0f, 0.0f));
}

TEST(QuadTest, SlantedEdgeUsesItsNormalisedNormal) {
  // A diamond around the origin: a point beyond the upper-right edge lands on it.
  Quad q;
  q.SetCorner(0, EVec3(0.0f, -1.0f, 0.0f));
  q.SetCorner(1, EVec3(1.0f, 0.0f, 0.0f));
  q.SetCorner(2, EVec3(0.0f, 1.0f, 0.0f));
  q.SetCorner(3, EVec3(-1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(q.IsInQuad(EVec3(0.2f, 0.2f, 0.0f)));
  EVec3 p(1.0f, 1.0f, 0.0f);
  EXPECT_FALSE(q.IsInQuad(p));
  EXPECT_TRUE(q.PinToQuad(p));
  EXPECT_NEAR(p.x, 0.5f, 1e-6f);
  EXPECT_NEAR(p.y, 0.5f, 1e-6f);
}
