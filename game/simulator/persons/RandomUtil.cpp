/*
 * Turns one C library generator into floats, integers, yes/no chances and weighted picks. The
 * float helpers all scale RandomFloat, while GetInt takes a remainder of the raw draw, so every
 * call shifts the sequence later callers see.
 */
#include "game/simulator/persons/RandomUtil.h"

#include <cfloat>
#include <cmath>

#include "platform/libc/libc.h"

namespace Simulation::RandomUtil {

float RandomFloat() { return static_cast<float>(clib::rand()) / 32767.0f; }

float GetFloat(float a, float b) { return a + (b - a) * RandomFloat(); }

float GetFloat(float max) { return GetFloat(0.0f, max); }

int GetInt(int a, int b) {
  const int span = b - a + 1;
  if (span <= 0) return a;  // an empty range: never a remainder by 0
  return a + clib::rand() % span;
}

// The strict comparison means 0 percent never succeeds, while 100 still fails when the draw is
// exactly 100.
bool RandomChance(float percent) { return GetFloat(0.0f, 100.0f) < percent; }

bool CoinFlip() { return RandomChance(50.0f); }

bool RandomChance01(float chance) { return GetFloat(0.0f, 1.0f) < chance; }

float RandomFloatGaussianDistribution(float a, float b) {
  const float r1 = RandomFloat();
  const float r2 = RandomFloat();
  const float r3 = RandomFloat();
  return a + (b - a) * ((r1 + r2 + r3) * 0.333333f);
}

void ExponentiateWeights(std::vector<float>& weights, float divisor, float scale) {
  const float factor = divisor == 0.0f ? FLT_MAX : scale / divisor;
  for (float& w : weights) {
    float e = w * factor;
    // Also catches an infinite product; e^63 is about 2.3e27, so sums of such weights stay finite.
    e = e < -63.0f ? -63.0f : (e > 63.0f ? 63.0f : e);
    w = std::exp(e);
  }
}

int GetWeightedIndex(std::vector<float>& weights) {
  if (weights.size() == 1) return 0;
  float total = 0.0f;
  for (float w : weights) total += w;
  const float r = GetFloat(total);
  float sum = 0.0f;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    // Weights {1, 3} with r = 1.5: 1 falls short, 4 reaches it, giving index 1.
    if (sum >= r) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace Simulation::RandomUtil
