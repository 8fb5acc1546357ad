/*
 * Exercises the random generators, rectangle rules, direction and rotation helpers, unit
 * conversions, byte swaps and icon sprite numbers. The random tests run in a fixture because both
 * generators are global state: a seed left behind by one test would change the draws of the next.
 * The remaining tests build their values locally and need no order among themselves.
 */
#include "game/simulator/files/SimUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "game/simulator/files/IRect.h"
#include "game/simulator/files/IconGroup.h"
#include "platform/libc/libc.h"

namespace {

// Restores the simulator's seed and the C library's generator.
struct SimUtilsSeedFixture : ::testing::Test {
  void SetUp() override { m_saved = GetSRandSeed(); }
  void TearDown() override {
    SetSRandSeed(m_saved);
    // The C library's seed is not saved in SetUp, so its generator goes back to 1, the seed the C
    // standard assumes before any srand call.
    clib::srand(1);
  }
  unsigned int m_saved = 0;
};

TEST_F(SimUtilsSeedFixture, RandomGeneratorFromSeedZero) {
  SetSRandSeed(0);
  // From seed 0 the expression is 0 * 1103515245 + 12345 = 12345, which is below 2^16, so the
  // result is 0. The next value is 12345 * 1103515245 + 12345 = 13622895711870, and shifting that
  // right by 16 gives 207868892.
  EXPECT_EQ(0u, GetNextRandomNumber());
  EXPECT_EQ(12345u, GetSRandSeed());
  EXPECT_EQ(207868892u, GetNextRandomNumber());
  // Bits 16-47 of the 64-bit value: a large seed carries into the top bits of the result.
  SetSRandSeed(0xFFFFFFFFu);
  // The cast makes the product 64 bits wide. In 32-bit arithmetic the upper half would be lost
  // before the shift.
  const uint64_t full = uint64_t(0xFFFFFFFFu) * 1103515245u + 12345u;
  EXPECT_EQ(uint32_t(full >> 16), GetNextRandomNumber());
  EXPECT_EQ(uint32_t(full), GetSRandSeed());
}

TEST_F(SimUtilsSeedFixture, SRandIsTheNextNumberModuloN) {
  SetSRandSeed(0);
  EXPECT_EQ(0u, SRand(0));  // no draw and no division by zero
  EXPECT_EQ(0u, GetSRandSeed());
  EXPECT_EQ(0u, SRand(7));  // first number from seed 0 is 0
  // SRand(7) moved the seed to 12345, so this is the second number from seed 0, and 207868892
  // modulo 1000 is 892. It also shows that SRand(0) consumed no number.
  EXPECT_EQ(207868892u % 1000u, SRand(1000));
  EXPECT_EQ(0u, SRand(1));
}

TEST_F(SimUtilsSeedFixture, RangedRandIntUsesTheCLibrary) {
  clib::srand(7);
  const int expected = clib::rand() % 10;
  // Seeding again with 7 replays the sequence, so RangedRandInt sees the same rand() value that
  // expected was computed from.
  clib::srand(7);
  EXPECT_EQ(unsigned(expected), RangedRandInt(10));
  EXPECT_EQ(0u, RangedRandInt(0));  // no division by zero
}

TEST(SimUtils, RectangleRules) {
  IRect r;
  // Set takes left, top, right, bottom. The left and top edges belong to the rectangle, the right
  // and bottom edges do not.
  r.Set(0, 0, 4, 4);
  EXPECT_TRUE(r.PointIn({0, 0}));
  EXPECT_FALSE(r.PointIn({4, 0}));
  EXPECT_FALSE(r.PointIn({0, 4}));
  IRect flat;
  flat.Set(0, 2, 4, 2);
  EXPECT_TRUE(flat.IsEmpty());

  // The expected edges are listed as top, left, bottom, right, unlike the argument order of rect.
  // In the first case the left edge is max(0, 2) = 2, the top max(0, 1) = 1, the right min(4, 6) =
  // 4 and the bottom min(4, 3) = 3.
  struct Case {
    IRect a, b;
    bool overlap;
    int top, left, bottom, right;
  };
  auto rect = [](int l, int t, int rr, int b) {
    IRect x;
    x.Set(l, t, rr, b);
    return x;
  };
  const Case cases[] = {
      {rect(0, 0, 4, 4), rect(2, 1, 6, 3), true, 1, 2, 3, 4},
      {rect(2, 1, 6, 3), rect(0, 0, 4, 4), true, 1, 2, 3, 4},
      {rect(0, 0, 4, 4), rect(4, 0, 8, 4), false, 0, 0, 0, 0},  // touching edges
      {rect(0, 0, 4, 4), rect(1, 1, 1, 1), false, 0, 0, 0, 0},  // empty inside
  };
  for (const Case& c : cases) {
    IRect out;
    // The nines show that a failed Intersect overwrites its output with zeros and does not leave
    // it untouched.
    out.Set(9, 9, 9, 9);
    EXPECT_EQ(c.overlap, out.Intersect(&c.a, &c.b));
    EXPECT_EQ(c.top, out.top);
    EXPECT_EQ(c.left, out.left);
    EXPECT_EQ(c.bottom, out.bottom);
    EXPECT_EQ(c.right, out.right);
  }
  // Inflate moves each side outwards: (0, 0, 4, 4) becomes (-1, -2, 5, 6). The offset below then
  // gives left -1 + 3 = 2 and top -2 - 1 = -3.
  r.Inflate(1, 2);
  EXPECT_TRUE(rect(-1, -2, 5, 6).IsContained(&r) && r.IsContained(&r));
  r.Offset(3, -1);
  EXPECT_EQ(2, r.left);
  EXPECT_EQ(-3, r.top);
}

TEST(SimUtils, DirectionsAndRotations) {
  // Direction 0 points along +y and the numbers turn towards -x, so 2 is -x, 4 is -y and 6 is +x.
  EXPECT_EQ(0, GetObjectDirectionFromWorldDirectionVector(EVec3(0, 1, 0)));
  EXPECT_EQ(2, GetObjectDirectionFromWorldDirectionVector(EVec3(-1, 0, 0)));
  EXPECT_EQ(5, GetObjectDirectionFromWorldDirectionVector(EVec3(0.7071f, -0.7071f, 0)));
  for (short d = 0; d < 8; ++d) {
    EXPECT_EQ(d, GetObjectDirectionFromWorldDirectionVector(
                     GetWorldDirectionVectorFromObjectDirection(d)));
  }
  EXPECT_EQ(0.7071f, GetWorldDirectionVectorFromObjectDirection(7).x);
  EXPECT_EQ(EVec3(0, 0, 0), GetWorldDirectionVectorFromObjectDirection(8));

  const EMat4 quarter = ObjectRotationTf(2);  // pi / 2 about axis 1
  // The float nearest to pi / 2 has a cosine slightly off 0, hence the tolerance. The element on
  // the axis itself is not computed from the angle and must be exactly 1.
  EXPECT_NEAR(0.0f, quarter[0].x, 1e-6f);
  EXPECT_NEAR(-1.0f, quarter[0].z, 1e-6f);
  EXPECT_NEAR(1.0f, quarter[2].x, 1e-6f);
  EXPECT_EQ(1.0f, quarter[1].y);
  const EMat4 z = RotationTf(kRotationAxisZ, 0.5f);
  EXPECT_EQ(std::cos(0.5f), z[0].x);
  EXPECT_EQ(std::sin(0.5f), z[0].y);
  EXPECT_EQ(-std::sin(0.5f), z[1].x);
  const EMat4 none = RotationTf(RotationAxis(5), 1.0f);
  EXPECT_EQ(1.0f, none[0].x);
  EXPECT_EQ(0.0f, none[0].y);
}

TEST(SimUtils, ConversionsAndSwaps) {
  const float k = 1.0f / (2.0f * std::sqrt(6.0f));
  EXPECT_EQ(2.0f * k, AltToIso(2.0f));
  // The brackets repeat the order of the multiplications in the helper, so exact float equality
  // can be expected.
  EXPECT_EQ(3.0f * (2.0f * k), AltToWorld(2.0f));
  const EVec3 w = IsoFracsToWorld(16.0f, 32.0f, 0.0f);
  // The axes cross over: x = 16 sixteenths becomes world z = 3, and y = 32 becomes world x = 6.
  EXPECT_EQ(EVec3(6.0f, 0.0f, 3.0f), w);

  unsigned char two[2] = {1, 2};
  Swizzle2(two);
  EXPECT_EQ(2, two[0]);
  unsigned char four[4] = {1, 2, 3, 4};
  Swizzle4(four);
  EXPECT_EQ(4, four[0]);
  EXPECT_EQ(3, four[1]);
  EXPECT_EQ(0, GetIndividualMemory(3, 4));
}

TEST(SimUtils, IconGroups) {
  // A result of 0 means that there is no sprite for the index.
  EXPECT_EQ(203, IconGroup(15).GetSpriteID(3));
  EXPECT_EQ(0, IconGroup(15).GetGroup());
  EXPECT_EQ(0, IconGroup(7).GetSpriteID(3));
  EXPECT_EQ(404, IconGroup(0).GetSpriteID(18));
  EXPECT_EQ(0, IconGroup(0).GetSpriteID(19));
  EXPECT_EQ(905, IconGroup(10).GetSpriteID(5));
  // An index names a sprite only within its group's block of 100.
  EXPECT_EQ(1299, IconGroup(13).GetSpriteID(99));
  EXPECT_EQ(0, IconGroup(13).GetSpriteID(100));
  EXPECT_EQ(0, IconGroup(3).GetSpriteID(-1));
  EXPECT_EQ(0, IconGroup(14).GetSpriteID(0));
  EXPECT_EQ(102, IconGroup::GetBalloonSpriteID(IconGroup::kBalloonType2));
  EXPECT_EQ(0, IconGroup::GetBalloonSpriteID(IconGroup::BalloonType(3)));
  // No group holds a string set.
  for (int group : {0, 1, 7, 14, 15}) EXPECT_EQ(nullptr, IconGroup(group).GetStringSet()) << group;
}

}  // namespace
