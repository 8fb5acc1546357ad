/*
 * Checks the random helpers by sampling their ranges many times, then feeds the weighted choices
 * edge cases whose outcome is fixed or nearly so.
 */
#include "game/simulator/persons/RandomUtil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/libc/libc.h"

namespace {

using namespace Simulation::RandomUtil;

TEST(RandomUtilTest, RangesAndWeightedChoices) {
  // A fixed seed makes the sampled draws repeat from run to run.
  clib::srand(7);
  for (int i = 0; i < 2000; ++i) {
    const float f = RandomFloat();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    const int n = GetInt(-3, 4);
    ASSERT_GE(n, -3);
    ASSERT_LE(n, 4);
    ASSERT_EQ(GetInt(5, 5), 5);
    const float g = RandomFloatGaussianDistribution(10.0f, 20.0f);
    ASSERT_GE(g, 10.0f);
    ASSERT_LE(g, 20.0f);
  }
  EXPECT_EQ(GetInt(5, 4), 5);  // an empty range never divides by zero
  std::vector<float> zeros = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(GetWeightedIndex(zeros), 0);
  std::vector<float> empty;
  EXPECT_EQ(GetWeightedIndex(empty), 0);
  std::vector<float> onlyLast = {0.0f, 0.0f, 5.0f};
  int last = 0;
  // Each comparison adds 1 when the last index is picked, so one miss is tolerated.
  for (int i = 0; i < 200; ++i) last += GetWeightedIndex(onlyLast) == 2;
  EXPECT_GE(last, 199);  // index 0 only when the draw is exactly 0
  std::vector<float> weights = {2.0f, -1.0f, 0.0f};
  // Divisor 0 gives the factor FLT_MAX: 2 overflows and clamps to 63, -1 clamps to -63, and 0
  // stays 0, so its weight is e^0 = 1.
  ExponentiateWeights(weights, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(weights[0], std::exp(63.0f));
  EXPECT_FLOAT_EQ(weights[1], std::exp(-63.0f));
  EXPECT_FLOAT_EQ(weights[2], 1.0f);
  struct Candidate {
    float weight = 0.0f;
    int id = -1;
    float GetWeight() const { return weight; }
  };
  EXPECT_EQ(GetWeightedRandomObjectFromList(std::vector<Candidate>{}).id, -1);
  // A sole candidate is returned without its weight being read, so 0 does not exclude it.
  EXPECT_EQ(GetWeightedRandomObjectFromList(std::vector<Candidate>{{0.0f, 4}}).id, 4);
  EXPECT_EQ(GetWeightedRandomObjectFromList(std::vector<Candidate>{{0.0f, 1}, {3.0f, 2}}).id, 2);
}

}  // namespace
