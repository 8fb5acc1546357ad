/*
 * Checks boxes and spheres against small hand-worked shapes. Most box tests share one constant box
 * and cover construction, growth, transforms, overlap, clamping and ray hits, with edge values
 * chosen to separate inclusive from exclusive limits. The final test covers merging and assigning
 * spheres.
 */
#include "base/EBound3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/EBoundSphere.h"
#include "base/EMat4.h"

namespace {

// The height of 5 differs from the 10 of the other sides, so a mix-up of z with x or y shows in
// the results.
const EBound3 kBox(EVec3(0, 0, 0), EVec3(10, 10, 5));

TEST(EBound3, ConstructionForms) {
  // The box offers only !=, so equality is tested as a false !=.
  EXPECT_FALSE(EBound3() != EBound3(EVec3(0, 0, 0), EVec3(0, 0, 0)));
  EXPECT_FALSE(EBound3(EVec3(1, 2, 3)) != EBound3(EVec3(1, 2, 3), EVec3(1, 2, 3)));
  EXPECT_FALSE(EBound3(EVec3(1, 2, 3), 0.5f) !=
               EBound3(EVec3(0.5f, 1.5f, 2.5f), EVec3(1.5f, 2.5f, 3.5f)));
  EXPECT_FALSE(EBound3(EBoundSphere(EVec3(1, 1, 1), 2)) !=
               EBound3(EVec3(-1, -1, -1), EVec3(3, 3, 3)));
  EBound3 b;
  b = EVec3(4, 5, 6);
  EXPECT_EQ(EVec3(4, 5, 6), b.min);
  EXPECT_EQ(EVec3(4, 5, 6), b.max);
  EXPECT_TRUE(kBox != EBound3(EVec3(0, 0, 0), EVec3(10, 10, 6)));
  EXPECT_EQ(0.0f, kBox[0]);
  EXPECT_EQ(5.0f, kBox[5]);
}

TEST(EBound3, GrowthAndShape) {
  // The box starts from a real point, not from the default box, so the origin is not included by
  // accident. The two points then stretch x to -1..3, y to -2..2 and z to 0..5.
  EBound3 b(EVec3(1, 1, 1));
  const EVec3 pts[] = {EVec3(-1, 2, 0), EVec3(3, -2, 5)};
  b.Add(pts, 2);
  EXPECT_FALSE(b != EBound3(EVec3(-1, -2, 0), EVec3(3, 2, 5)));
  const float xyz[] = {0, 0, -7, 9, 0, 0};
  b.Add(xyz, 2);
  EXPECT_FALSE(b != EBound3(EVec3(-1, -2, -7), EVec3(9, 2, 5)));
  // Adding a box to itself reads and writes the same corners and must change nothing.
  EBound3 self = b;
  self += self;
  EXPECT_FALSE(self != b);
  EBound3 u = kBox;
  u += EBound3(EVec3(-5, 2, 2), EVec3(1, 20, 3));
  EXPECT_FALSE(u != EBound3(EVec3(-5, 0, 0), EVec3(10, 20, 5)));

  // An inverted box is never repaired: adding a point only widens the corners that it passes.
  EBound3 inv(EVec3(5, 5, 5), EVec3(0, 0, 0));
  // On each axis 5 > 2 pulls min down to 2 and 0 < 2 lifts max to 2.
  inv += EVec3(2, 2, 2);
  EXPECT_EQ(EVec3(2, 2, 2), inv.min);
  EXPECT_EQ(EVec3(2, 2, 2), inv.max);

  EBound3 c = kBox;
  c.Inflate(EVec3(1, 2, 3));
  EXPECT_FALSE(c != EBound3(EVec3(-1, -2, -3), EVec3(11, 12, 8)));
  c.Deflate(EVec3(1, 2, 3));
  EXPECT_FALSE(c != kBox);
  // Scaling multiplies both corners, so it works about the origin and not about the box's centre;
  // min stays at 0 here only because it was 0.
  c *= 2.0f;
  EXPECT_EQ(EVec3(20, 20, 10), c.max);
  EXPECT_EQ(EVec3(5, 5, 2.5f), kBox.Center());
  EXPECT_EQ(10.0f, kBox.Width());
  EXPECT_EQ(10.0f, kBox.Height());
  EXPECT_EQ(5.0f, kBox.Depth());

  EVec3 corners[8];
  kBox.GetCorners(corners);
  EXPECT_EQ(EVec3(0, 0, 0), corners[0]);
  EXPECT_EQ(EVec3(10, 0, 0), corners[1]);
  EXPECT_EQ(EVec3(0, 10, 0), corners[2]);
  EXPECT_EQ(EVec3(0, 0, 5), corners[4]);
  EXPECT_EQ(EVec3(10, 10, 5), corners[7]);

  EBoundSphere s;
  // The centre (1, 2, 2) lies sqrt(1 + 4 + 4) = 3 from the far corner.
  EBound3(EVec3(0, 0, 0), EVec3(2, 4, 4)).CalcBoundSphere(s);
  EXPECT_EQ(EVec3(1, 2, 2), s.centre);
  EXPECT_FLOAT_EQ(3.0f, s.radius);
}

TEST(EBound3, TransformedBox) {
  const EBound3 sq(EVec3(-1, -1, 0), EVec3(1, 1, 2));
  EMat4 r;
  // An eighth of a turn brings the corners, sqrt(2) from the z axis, onto the x and y axes, so
  // each side grows from 2 to 2 sqrt(2) while the height stays 2.
  r.RotateZ(0.78539816f);
  EBound3 t;
  t.Compute(sq, r);
  EXPECT_NEAR(2.0f * std::sqrt(2.0f), t.Width(), 1e-5f);
  EXPECT_NEAR(2.0f * std::sqrt(2.0f), t.Height(), 1e-5f);
  EXPECT_NEAR(2.0f, t.Depth(), 1e-6f);
  EMat4 m;
  m.Translate(5, 0, 0);
  EBound3 moved(EVec3(0, 0, 0));
  const EVec3 pts[] = {EVec3(1, 1, 1), EVec3(-1, 0, 0)};
  // Only the added points are moved, to (6, 1, 1) and (4, 0, 0). The box's own start at the origin
  // is not transformed, so min stays at 0.
  moved.Add(pts, 2, m);
  EXPECT_FALSE(moved != EBound3(EVec3(0, 0, 0), EVec3(6, 1, 1)));
}

TEST(EBound3, OverlapTests) {
  struct PointCase {
    EVec3 p;
    bool overlap, overlap2D, exclusive2D;
  };
  // Points at x or y = 10 pass the inclusive tests and fail the exclusive one. Heights of 6 and -1
  // fail only the 3D test.
  const PointCase points[] = {
      {EVec3(0, 0, 0), true, true, true},           {EVec3(10, 5, 2), true, true, false},
      {EVec3(5, 10, 2), true, true, false},         {EVec3(5, 5, 6), false, true, true},
      {EVec3(5, 5, -1), false, true, true},         {EVec3(-0.001f, 5, 2), false, false, false},
      {EVec3(9.999f, 9.999f, 5), true, true, true},
  };
  for (const PointCase& c : points) {
    EXPECT_EQ(c.overlap, kBox.Overlap(c.p)) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(c.overlap2D, kBox.Overlap2D(c.p)) << c.p.x << "," << c.p.y;
    EXPECT_EQ(c.exclusive2D, kBox.Overlap2DExclusive(c.p)) << c.p.x << "," << c.p.y;
    EXPECT_EQ(c.exclusive2D, kBox.Overlap2DExclusive(EVec2(c.p.x, c.p.y)));
  }

  struct BoxCase {
    EBound3 b;
    bool overlap, overlap2D, within;
  };
  const BoxCase boxes[] = {
      {EBound3(EVec3(10, 10, 5), EVec3(12, 12, 6)), true, true, false},  // touching corner
      {EBound3(EVec3(2, 2, 6), EVec3(3, 3, 7)), false, true, false},     // above
      {EBound3(EVec3(11, 0, 0), EVec3(12, 1, 1)), false, false, false},
      {EBound3(EVec3(1, 1, 1), EVec3(9, 9, 4)), true, true, true},
      {kBox, true, true, true},
  };
  for (const BoxCase& c : boxes) {
    EXPECT_EQ(c.overlap, kBox.Overlap(c.b));
    EXPECT_EQ(c.overlap2D, kBox.Overlap2D(c.b));
    // The order matters: the receiver is the inner box and the argument the outer one.
    EXPECT_EQ(c.within, c.b.IsWithin(kBox));
  }
  EXPECT_FALSE(kBox.IsWithin(EBound3(EVec3(1, 1, 1), EVec3(9, 9, 4))));
}

TEST(EBound3, ClampingKeepsHeight) {
  EVec3 p(20, 20, 7);
  kBox.Clamp2D(p);
  // The height 7 is above the box's top of 5 and still comes back unchanged.
  EXPECT_EQ(EVec3(10, 10, 7), p);
  p.Set(20, 20, 7);
  kBox.Clamp2DExclusive(p);
  EXPECT_EQ(EVec3(10.0f * 0.9999998807907104f, 10.0f * 0.9999998807907104f, 7), p);
  EXPECT_FLOAT_EQ(9.9999988f, p.x);
  EXPECT_TRUE(kBox.Overlap2DExclusive(p));
  p.Set(-3, 4, -9);
  kBox.Clamp2DExclusive(p);
  EXPECT_EQ(EVec3(0, 4, -9), p);
  p.Set(5, -1, 0);
  kBox.Clamp2D(p);
  EXPECT_EQ(EVec3(5, 0, 0), p);
}

TEST(EBound3, RaySlabs) {
  struct Case {
    EVec3 origin, dir;
    bool hit;
    float t;
    EVec3 at;
  };
  // In the first case the x slab is entered at t = 5 and left at 15, and the exit is what is
  // reported. In the last case x spans 10 to 20 but y only 0 to 5, so the ray has left y before it
  // enters x. A y component of 0.00005 is below the parallel limit, yet the hit point still drifts
  // by 15 * 0.00005 = 0.00075.
  const Case cases[] = {
      {EVec3(-5, 5, 2), EVec3(1, 0, 0), true, 15, EVec3(10, 5, 2)},
      {EVec3(-5, 5, 2), EVec3(-1, 0, 0), false, 0, EVec3()},
      {EVec3(5, 5, -5), EVec3(0, 0, 1), true, 10, EVec3(5, 5, 5)},
      {EVec3(5, 5, 2), EVec3(0, 2, 0), true, 2.5f, EVec3(5, 10, 2)},  // from inside: the exit point
      {EVec3(-5, 12, 2), EVec3(1, 0, 0), false, 0, EVec3()},          // parallel, outside in y
      {EVec3(-5, 5, 2), EVec3(1, 0.00005f, 0), true, 15,
       EVec3(10, 5.00075f, 2)},  // y treated as parallel
      {EVec3(-5, 11, 2), EVec3(1, 0.00005f, 0), false, 0, EVec3()},
      {EVec3(-10, -10, 2), EVec3(1, 1, 0), true, 20, EVec3(10, 10, 2)},
      {EVec3(-10, 0, 2), EVec3(1, 2, 0), false, 0, EVec3()},  // passes beside the box
  };
  for (const Case& c : cases) {
    // Values that no case expects show whether a miss wrote to the outputs.
    float t = -99;
    EVec3 at(-99, -99, -99);
    EXPECT_EQ(c.hit, kBox.IntersectRay(c.origin, c.dir, t, at)) << c.origin.x << "," << c.origin.y;
    if (c.hit) {
      EXPECT_FLOAT_EQ(c.t, t);
      EXPECT_NEAR(c.at.x, at.x, 1e-5f);
      EXPECT_NEAR(c.at.y, at.y, 1e-5f);
      EXPECT_NEAR(c.at.z, at.z, 1e-5f);
    } else {
      EXPECT_EQ(-99.0f, t);  // not written on a miss
      EXPECT_EQ(EVec3(-99, -99, -99), at);
    }
  }
}

TEST(EBoundSphere, CombineAndAssignment) {
  struct Case {
    EBoundSphere a, b, out;
  };
  // For radii 2 and 1 with centres 6 apart, the far ends lie at y = -2 and 7, giving centre 2.5
  // and radius 4.5. The containment cases come in both orders, since each argument has its own
  // branch.
  const Case cases[] = {
      {EBoundSphere(EVec3(1, 2, 3), 2), EBoundSphere(EVec3(1, 2, 3), 2),
       EBoundSphere(EVec3(1, 2, 3), 2)},
      {EBoundSphere(EVec3(1, 2, 3), 1), EBoundSphere(EVec3(1, 2, 3), 4),
       EBoundSphere(EVec3(1, 2, 3), 4)},
      {EBoundSphere(EVec3(0, 0, 0), 10), EBoundSphere(EVec3(2, 0, 0), 1),
       EBoundSphere(EVec3(0, 0, 0), 10)},
      {EBoundSphere(EVec3(2, 0, 0), 1), EBoundSphere(EVec3(0, 0, 0), 10),
       EBoundSphere(EVec3(0, 0, 0), 10)},
      {EBoundSphere(EVec3(0, 0, 0), 1), EBoundSphere(EVec3(4, 0, 0), 1),
       EBoundSphere(EVec3(2, 0, 0), 3)},
      {EBoundSphere(EVec3(0, 0, 0), 2), EBoundSphere(EVec3(0, 6, 0), 1),
       EBoundSphere(EVec3(0, 2.5f, 0), 4.5f)},
  };
  for (const Case& c : cases) {
    EBoundSphere s;
    s.Combine(c.a, c.b);
    EXPECT_NEAR(c.out.centre.x, s.centre.x, 1e-6f);
    EXPECT_NEAR(c.out.centre.y, s.centre.y, 1e-6f);
    EXPECT_NEAR(c.out.centre.z, s.centre.z, 1e-6f);
    EXPECT_NEAR(c.out.radius, s.radius, 1e-6f);
  }
  EBoundSphere s(EVec3(1, 1, 1), 3);
  // Assigning a number also moves the centre back to the origin, and assigning a point sets the
  // radius to 0.
  s = 5.0f;
  EXPECT_EQ(EVec3(0, 0, 0), s.centre);
  EXPECT_EQ(5.0f, s.radius);
  s = EVec3(1, 2, 3);
  EXPECT_EQ(EVec3(1, 2, 3), s.centre);
  EXPECT_EQ(0.0f, s.radius);
  const EBoundSphere r(2.5f);
  EXPECT_EQ(EVec3(0, 0, 0), r.centre);
}

}  // namespace
