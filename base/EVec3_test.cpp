/*
 * Pins down the arithmetic of the vectors with two, three and four components: products, scaling,
 * normalising, conversions, byte packing, planes and state saving. Between two vectors * is the
 * dot product and / the cross product, while / with a float scales. Many results are compared
 * exactly, which works because small whole numbers and halves have exact float forms. Several
 * checks also fix which components an operation leaves alone, above all w of the 4-vector.
 */
#include "base/EVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/EVec2.h"
#include "base/EVec4.h"

namespace {

TEST(EVec, CrossAndDotProducts) {
  // x cross y gives z, and swapping the operands flips the sign.
  EXPECT_EQ(EVec3(0, 0, 1), EVec3(1, 0, 0) / EVec3(0, 1, 0));
  EXPECT_EQ(EVec3(0, 0, -1), EVec3(0, 1, 0) / EVec3(1, 0, 0));
  // By components: 2 x 6 - 3 x 5 = -3, 3 x 4 - 1 x 6 = 6 and 1 x 5 - 2 x 4 = -3.
  EXPECT_EQ(EVec3(-3, 6, -3), EVec3(1, 2, 3) / EVec3(4, 5, 6));
  EXPECT_EQ(32.0f, EVec3(1, 2, 3) * EVec3(4, 5, 6));
  EXPECT_EQ(11.0f, EVec2(1, 2) * EVec2(3, 4));
  // The 4-vector cross product uses x, y, z only and sets w to 1.
  const EVec4 c = EVec4(1, 2, 3, 7) / EVec4(4, 5, 6, 9);
  EXPECT_EQ(EVec4(-3, 6, -3, 1), c);
}

TEST(EVec, ScalarDivisionMultipliesByTheReciprocal) {
  // The expected values use the reciprocal too, because 10 * (1 / s) and 10 / s can round to
  // different floats and the comparison is exact.
  const float s = 3.0f, r = 1.0f / s;
  const EVec3 v(1.0f, 2.0f, 10.0f);
  EXPECT_EQ(v * r, v / s);
  EVec3 w = v;
  w /= s;
  EXPECT_EQ(v * r, w);
  EXPECT_EQ(EVec2(1.0f, 10.0f) * r, EVec2(1.0f, 10.0f) / s);
  EXPECT_EQ(EVec4(1, 2, 10, 5) * r, EVec4(1, 2, 10, 5) / s);
}

TEST(EVec, NormalizeLeavesZeroVectorsZero) {
  EVec2 z2(0.0f);
  EVec3 z3(0.0f);
  EVec4 z4(0.0f);
  // Without a test for length 0 these would multiply 0 by infinity and become NaN, which is not
  // even equal to itself.
  z2.Normalize();
  z3.Normalize();
  z4.Normalize();
  EXPECT_EQ(EVec2(0.0f), z2);
  EXPECT_EQ(EVec3(0.0f), z3);
  EXPECT_EQ(EVec4(0.0f), z4);

  EVec2 a(3, 4);
  a.Normalize();
  EXPECT_FLOAT_EQ(0.6f, a.x);
  EXPECT_FLOAT_EQ(0.8f, a.y);
  EVec3 b(0, -3, 4);
  b.Normalize();
  EXPECT_FLOAT_EQ(1.0f, b.Mag());
  EXPECT_FLOAT_EQ(-0.6f, b.y);
  EVec4 c(1, 1, 1, 1);
  c.Normalize();
  EXPECT_EQ(EVec4(0.5f), c);
  // The 9 in w plays no part: the length is 5 from y and z alone, and w ends as 1.
  EVec4 d(0, 3, 4, 9);
  d.Normalize3();
  EXPECT_FLOAT_EQ(0.6f, d.y);
  EXPECT_FLOAT_EQ(0.8f, d.z);
  EXPECT_EQ(1.0f, d.w);
  EXPECT_EQ(25.0f, EVec3(0, 3, 4).MagSq());
  EXPECT_EQ(5.0f, EVec4(0, 3, 4, 0).Mag());
}

TEST(EVec, ConversionsAndMixedOperationsKeepTheRightComponents) {
  EXPECT_EQ(EVec3(1, 2, 0), EVec3(EVec2(1, 2)));
  EXPECT_EQ(EVec4(1, 2, 3, 1), EVec4(EVec3(1, 2, 3)));
  EXPECT_EQ(EVec2(3.0f, -4.0f), EVec2(3, -4));  // from integers

  EVec4 v(9, 9, 9, 7);
  // Assigning a 3-vector differs from constructing from one, where w becomes 1.
  v = EVec3(1, 2, 3);
  EXPECT_EQ(EVec4(1, 2, 3, 7), v);  // w kept
  v = EVec2(5, 6);
  EXPECT_EQ(EVec4(5, 6, 3, 7), v);  // z and w kept
  v = 4.0f;
  EXPECT_EQ(EVec4(4.0f), v);

  const EVec4 p(1, 2, 3, 10);
  EXPECT_EQ(EVec4(2, 4, 6, 10), p + EVec3(1, 2, 3));
  EXPECT_EQ(EVec4(0, 0, 0, 10), p - EVec3(1, 2, 3));
  EVec4 q = p;
  q += EVec3(1, 1, 1);
  q -= EVec3(0, 0, 2);
  EXPECT_EQ(EVec4(2, 3, 2, 10), q);
  EXPECT_EQ(EVec4(2, 4, 6, 20), p + p);

  // Comparing a 4-vector with a 3-vector compares w with 1.
  EXPECT_TRUE(EVec4(1, 2, 3, 1) == EVec3(1, 2, 3));
  EXPECT_TRUE(EVec4(1, 2, 3, 0) != EVec3(1, 2, 3));

  // The leading components are views, not copies.
  EVec3 a(1, 2, 3);
  static_cast<EVec2&>(a).x = 8;
  EXPECT_EQ(8.0f, a.x);
  EVec4 b(1, 2, 3, 4);
  static_cast<EVec3&>(b).z = 9;
  EXPECT_EQ(EVec4(1, 2, 9, 4), b);
}

TEST(EVec, ComponentWiseProductsClampAndBlend) {
  EVec3 a(1, 2, 3);
  a.Mult(EVec3(2, 3, 4));
  EXPECT_EQ(EVec3(2, 6, 12), a);
  EVec4 b;
  b.Mult(EVec4(1, 2, 3, 4), EVec4(2, 2, 2, 2));
  EXPECT_EQ(EVec4(2, 4, 6, 8), b);
  // w still holds the 8 of the product before.
  b.Mult3(EVec3(1, 2, 3), EVec3(3, 3, 3));
  EXPECT_EQ(EVec4(3, 6, 9, 8), b);

  EVec3 c(-2, 0.5f, 7);
  c.Clamp(0, 1);
  EXPECT_EQ(EVec3(0, 0.5f, 1), c);
  EVec4 d(-2, 0.5f, 7, 1);
  d.Clamp(0, 1);
  EXPECT_EQ(EVec4(0, 0.5f, 1, 1), d);

  const EVec3 from(1, 2, 3), to(5, -2, 3);
  EVec3 e;
  e.Blend(0.0f, from, to);
  EXPECT_EQ(from, e);
  // from + (to - from) x 0.25 gives x = 1 + 4 / 4 = 2 and y = 2 - 4 / 4 = 1.
  e.Blend(0.25f, from, to);
  EXPECT_EQ(EVec3(2, 1, 3), e);
  EVec4 f;
  f.Blend(0.5f, EVec4(0, 0, 0, 0), EVec4(2, 4, 6, 8));
  EXPECT_EQ(EVec4(1, 2, 3, 4), f);
}

TEST(EVec, ByteConversions) {
  struct U8Case {
    float in;
    uint8_t out;
  };
  // Results are cut, not rounded: 0.5 x 255 = 127.5 gives 127, and 0.999 x 255 = 254.7 gives 254.
  const U8Case u8[] = {{-0.5f, 0},
                       {0.0f, 0},
                       {0.5f, 127},
                       {0.999f, 254},
                       {1.0f, 255},
                       {3.0f, 255},
                       {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const U8Case& c : u8) {
    uint8_t bytes[4] = {1, 1, 1, 1};
    EVec4(c.in, c.in, c.in, c.in).ToU8s(bytes);
    for (uint8_t byte : bytes) EXPECT_EQ(c.out, byte) << c.in;
    uint8_t three[4] = {9, 9, 9, 9};
    EVec3(c.in).ToU8s(three);
    EXPECT_EQ(c.out, three[2]) << c.in;
    EXPECT_EQ(9, three[3]);  // only three bytes written
  }

  struct S8Case {
    float in;
    int8_t out;
  };
  // Here the scale is 127 and the cut goes toward zero, so -0.5 x 127 = -63.5 gives -63. Values
  // below -1 stop at -127, not -128.
  const S8Case s8[] = {{-2.0f, -127}, {-1.0f, -127}, {-0.5f, -63}, {0.0f, 0},
                       {0.5f, 63},    {1.0f, 127},   {5.0f, 127}};
  for (const S8Case& c : s8) {
    int8_t bytes[3];
    EVec3(c.in).ToS8s(bytes);
    EXPECT_EQ(c.out, bytes[0]) << c.in;
  }

  const int8_t in[3] = {127, -127, 0};
  EVec3 v;
  v.FromS8s(in);
  // The factor is only close to 1 / 127, so the next two checks allow a small rounding error.
  EXPECT_EQ(127.0f * 0.007874015718698502f, v.x);
  EXPECT_NEAR(1.0f, v.x, 1e-6f);
  EXPECT_NEAR(-1.0f, v.y, 1e-6f);
  EXPECT_EQ(0.0f, v.z);

  // z, y, x go to bytes 2, 1, 0, each scaled by the other vector; w and byte 3 are not touched.
  uint8_t out[4] = {0, 0, 0, 77};
  // x gives 255 x 1 x 0.5 = 127.5, y gives 255 x 0.5 x 1 = 127.5 and z gives 255 x 0.25 x 4 = 255.
  EVec4(1.0f, 0.5f, 0.25f, 1.0f).MultAndTranslateToU8(out, EVec4(0.5f, 1.0f, 4.0f, 0.0f));
  EXPECT_EQ(127, out[0]);
  EXPECT_EQ(127, out[1]);
  EXPECT_EQ(255, out[2]);
  EXPECT_EQ(77, out[3]);
}

TEST(EVec, PlanesAndStateCursor) {
  EVec4 plane;
  // The normal is scaled to length 1 and w becomes -5, so the plane equation yields a signed
  // distance: a point with z = 7 gets 7 - 5 = 2.
  plane.SetToPlane(EVec3(0, 0, 5), EVec3(0, 0, 2));
  EXPECT_EQ(EVec4(0, 0, 1, -5), plane);
  EXPECT_EQ(2.0f, plane.PlaneEq(EVec3(1, 1, 7)));
  EXPECT_EQ(-5.0f, plane.PlaneEq(EVec3(0, 0, 0)));

  float store[6] = {};
  float* cursor = store;
  // Each call moves the cursor on by its component count, 2 + 4 = 6 in all, so loading must follow
  // the order of saving.
  EVec2(1, 2).SaveState(cursor);
  EVec4(3, 4, 5, 6).SaveState(cursor);
  EXPECT_EQ(store + 6, cursor);
  cursor = store;
  EVec2 a;
  EVec4 b;
  a.LoadState(cursor);
  b.LoadState(cursor);
  EXPECT_EQ(EVec2(1, 2), a);
  EXPECT_EQ(EVec4(3, 4, 5, 6), b);
}

}  // namespace

namespace {

TEST(EVec, FourVectorsOfTheirOwnAreAlignedOnTheMainHeap) {
  EVec4* v[5];
  // All five blocks are held at once, so a single address that happens to be a multiple of 16 does
  // not settle the check.
  for (EVec4*& p : v) {
    p = new EVec4(1, 2, 3, 4);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
  }
  EXPECT_EQ(EVec4(1, 2, 3, 4), *v[4]);
  // The class's own operator delete hands the block back to the main heap it came from.
  for (EVec4* p : v) delete p;
}

}  // namespace
