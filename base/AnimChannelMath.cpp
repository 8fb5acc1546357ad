#include "base/AnimChannelMath.h"

#include <cmath>

#include "base/EBitArray.h"

namespace AnimChannel {

float Hermite(float a0, float a1, float m0, float m1, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
  const float h01 = -2.0f * u3 + 3.0f * u2;
  const float h10 = u3 - 2.0f * u2 + u;
  const float h11 = u3 - u2;
  return a0 * h00 + a1 * h01 + m0 * h10 + m1 * h11;
}

void BringWithin180(float& a, float ref) {
  const float d = a - ref;
  if (!std::isfinite(d)) return;
  // A few thousand steps at most by the loops below; anything further is brought near first.
  constexpr float kFar = 4096.0f * kTwoPi;
  constexpr int kMaxSteps = 8192;
  if (d > kFar || d < -kFar) a = ref + float(std::remainder(double(d), double(kTwoPi)));
  // Near huge references a step of 2 pi may not change a at all: the steps are counted too.
  for (int n = 0; a - ref > kPi && n < kMaxSteps; ++n) a -= kTwoPi;
  for (int n = 0; a - ref < -kPi && n < kMaxSteps; ++n) a += kTwoPi;
}

bool RecordsFit(const EBitArray* bits, int64_t first, int64_t records, int64_t recordBits) {
  if (bits == nullptr || first < 0 || records < 0 || recordBits < 0) return false;
  return first + records * recordBits <= int64_t(bits->GetSize());
}

}  // namespace AnimChannel
