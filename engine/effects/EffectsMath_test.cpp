// The effects' random source against hand-computed generator steps, the table sine and cosine
// against the library within the table's accuracy, and the raw-bit float construction.
#include "engine/effects/EffectsMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Effects;

// The minimal standard generator computed plainly in 64 bits.
int64_t MathReferenceParkMiller(int64_t state) { return state * 16807 % 2147483647; }

TEST(EffectsMathTest, ParkMillerStepsMatchThePlainProduct) {
  for (int seed : {1, 42, 123456789, 2147483646}) {
    gRand = seed;
    int64_t expected = seed;
    for (int i = 0; i < 1000; ++i) {
      expected = MathReferenceParkMiller(expected);
      ASSERT_EQ(PMRand(), expected) << "seed " << seed << " step " << i;
    }
  }
  // The published check value: 10000 steps from 1.
  gRand = 1;
  for (int i = 0; i < 10000; ++i) PMRand();
  EXPECT_EQ(gRand, 1043618065);
}

TEST(EffectsMathTest, LaggedGeneratorAddsTheWordThreeAheadWithWrapAround) {
  SetSeed2(7);
  std::vector<uint32_t> table(gRandTable2, gRandTable2 + kRandTableSize2);
  // Hand-run: k counts down from 19, wrapping from 0 to 19; j = (k + 3) mod 20.
  int index = kRandTableSize2;
  for (int step = 0; step < 45; ++step) {
    int k = index - 1;
    if (k < 0) k = kRandTableSize2 - 1;
    table[k] += table[(k + 3) % kRandTableSize2];  // 32-bit wrap
    index = k;
    ASSERT_EQ(Compute32BitRand(), table[k]) << step;
  }
  // Seeding fills the table with successive Park-Miller values of the seed.
  SetSeed2(7);
  int64_t state = 7;
  for (int i = 0; i < kRandTableSize2; ++i) {
    state = MathReferenceParkMiller(state);
    EXPECT_EQ(gRandTable2[i], uint32_t(state));
  }
  EXPECT_EQ(gRandIndexk2, kRandTableSize2);
  // A clock count of 0 (or 2^31 - 1) would leave the generator at 0 for ever: it starts from 1.
  for (int degenerate : {0, 0x7FFFFFFF}) {
    SetSeed2(degenerate);
    EXPECT_EQ(gRandTable2[0], 16807u);
    PreComputeRand32Table();
    EXPECT_NE(Rand2(), Rand2());
  }
}

TEST(EffectsMathTest, FrameTableRepeatsForTheSameSeedAndWrapsAfter128Reads) {
  auto frames = [](int seed) {
    SetSeed2(seed);
    std::vector<uint32_t> values;
    for (int frame = 0; frame < 3; ++frame) {
      PreComputeRand32Table();
      for (int i = 0; i < 40; ++i) values.push_back(Rand2());
    }
    return values;
  };
  EXPECT_EQ(frames(99), frames(99));
  EXPECT_NE(frames(99), frames(100));

  SetSeed2(5);
  PreComputeRand32Table();
  std::vector<uint32_t> first;
  for (int i = 0; i < kPreComputedTableSize; ++i) first.push_back(Rand2());
  for (int i = 0; i < kPreComputedTableSize; ++i) ASSERT_EQ(Rand2(), first[i]);
  // A new frame's table differs.
  PreComputeRand32Table();
  EXPECT_NE(Rand2(), first[0]);
}

TEST(EffectsMathTest, RawBitFloatsSpanZeroToJustBelowOne) {
  EXPECT_EQ(Uint32Rand2f(0), 0.0f);
  EXPECT_EQ(Uint32Rand2f(0xFFFFFFFFu), 1.0f - 0x1p-23f);
  EXPECT_EQ(Uint32Rand2f(0x00400000u), 0.5f);
  // Only the low 23 bits count.
  EXPECT_EQ(Uint32Rand2f(0xFF800001u), 0x1p-23f);
}

TEST(EffectsMathTest, TableSineAndCosineFollowTheLibrary) {
  float s = 9.0f, c = 9.0f;
  SinCosf(0.0f, s, c);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(c, 1.0f);
  SinCosf(1.5707964f, s, c);
  EXPECT_NEAR(s, 1.0f, 1e-5f);
  EXPECT_NEAR(c, 0.0f, 1e-5f);
  // A small negative angle lands in the fourth quarter: sine just below 0, cosine near 1.
  SinCosf(-0.01f, s, c);
  EXPECT_NEAR(s, -0.01f, 1e-3f);
  EXPECT_GT(c, 0.99f);
  for (float angle = -13.0f; angle < 13.0f; angle += 0.0137f) {
    SinCosf(angle, s, c);
    ASSERT_NEAR(s, std::sin(angle), 1.5e-3f) << angle;
    ASSERT_NEAR(c, std::cos(angle), 1.5e-3f) << angle;
  }
}

TEST(EffectsMathTest, EulerMatrixIsARotationAndKeepsRowThree) {
  EMat4 m;
  m.Id();
  m[3] = EVec4(5.0f, 6.0f, 7.0f, 1.0f);
  Mat4SetEulerAngles34(0.3f, -0.7f, 1.1f, m);
  EXPECT_EQ(m[3].x, 5.0f);
  EXPECT_EQ(m[3].z, 7.0f);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const float dot = m[i].x * m[j].x + m[i].y * m[j].y + m[i].z * m[j].z;
      EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 4e-3f) << i << j;
    }
  }
  // Only the first angle: a turn about y by it.
  Mat4SetEulerAngles34(0.5f, 0.0f, 0.0f, m);
  EXPECT_NEAR(m[0].x, std::cos(0.5f), 1e-3f);
  EXPECT_NEAR(m[0].z, -std::sin(0.5f), 1e-3f);
  EXPECT_NEAR(m[2].x, std::sin(0.5f), 1e-3f);
  EXPECT_EQ(m[1].y, 1.0f);
}

TEST(EffectsMathTest, VectorHelpers) {
  EMat4 m;
  m.Id();
  m.RotateZ(1.5707964f);
  m[3] = EVec4(10.0f, 10.0f, 10.0f, 1.0f);
  gpCurrentMatrix1Ptr = &m;
  EVec3 out;
  MultiplyMatrix1Vector3(EVec3(1.0f, 0.0f, 0.0f), out);  // no translation
  EXPECT_NEAR(std::fabs(out.y), 1.0f, 1e-6f);
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
  gpCurrentMatrix1Ptr = nullptr;

  EVec4 v(-2.0f, 0.5f, 3.0f, 9.0f);
  Vec4Clamp4(0.0f, 1.0f, v);
  EXPECT_EQ(v, EVec4(0.0f, 0.5f, 1.0f, 1.0f));
  EVec4 colour(0.0f, 0.0f, 0.0f, 0.0f);
  SetTerrainColor(EVec4(3.0f, 4.0f, 5.0f, 1.0f), colour);
  EXPECT_EQ(colour, EVec4(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(Float2Int(-2.7f), -2);
  EXPECT_FLOAT_EQ(rsqrtf(6.0f, 4.0f), 3.0f);
  EVec3 cross;
  Vec3CrossProduct(EVec3(1.0f, 0.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f), cross);
  EXPECT_EQ(cross, EVec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
