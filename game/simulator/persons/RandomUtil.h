// Random numbers and weighted choices for the simulation code, drawn from the C library's generator
// (values 0 to 32767), which start-up seeds. This generator is apart from the shared simulation
// generator whose seed the simulator keeps and saves: these draws are not reproduced after a load.
#pragma once

#include <cstddef>
#include <vector>

namespace Simulation::RandomUtil {

// rand() / 32767: [0, 1] with both ends possible.
float RandomFloat();
float GetFloat(float a, float b);
float GetFloat(float max);
// a + rand() mod (b - a + 1); needs b >= a (for b < a the result is a).
int GetInt(int a, int b);
bool RandomChance(float percent);
bool CoinFlip();
bool RandomChance01(float chance);
// The mean of three draws spread over [a, b]: bell-shaped around the middle.
float RandomFloatGaussianDistribution(float a, float b);
// Every weight becomes e^(weight x scale / divisor), the exponent clamped to [-63, 63]; a divisor
// of 0 makes the factor the largest finite float.
void ExponentiateWeights(std::vector<float>& weights, float divisor, float scale);
// The first index whose running sum reaches a draw in [0, total]; 0 when none does.
int GetWeightedIndex(std::vector<float>& weights);

// One candidate, chosen by its GetWeight() as GetWeightedIndex chooses; a default T for an empty
// list.
template <typename T>
T GetWeightedRandomObjectFromList(const std::vector<T>& candidates) {
  if (candidates.empty()) return T();
  if (candidates.size() == 1) return candidates[0];
  std::vector<float> weights;
  weights.reserve(candidates.size());
  for (const T& c : candidates) weights.push_back(c.GetWeight());
  return candidates[static_cast<size_t>(GetWeightedIndex(weights))];
}

}  // namespace Simulation::RandomUtil
