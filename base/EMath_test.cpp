#include "base/EMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Puts the generator's state back as it was, however the case ends.
class RndfStateGuard {
 public:
  RndfStateGuard() : m_saved(gRndfState) {}
  ~RndfStateGuard() { gRndfState = m_saved; }
  RndfStateGuard(const RndfStateGuard&) = delete;
  RndfStateGuard& operator=(const RndfStateGuard&) = delete;

 private:
  uint32_t m_saved;
};

TEST(EMath, RndfSequenceFromItsStart) {
  const RndfStateGuard restore;
  gRndfState = 1;
  EXPECT_EQ(16838.0f / 32768.0f, Rndf());
  EXPECT_EQ(0.51385498046875f, 16838.0f / 32768.0f);
  EXPECT_EQ(8484.0f / 32768.0f, Rndf());
  EXPECT_EQ(13074.0f / 32768.0f, Rndf());
  // SignedRndf stays in [-1, 1) and Rndf in [0, 32767/32768] over a long run.
  float lo = 2, hi = -2;
  for (int i = 0; i < 200000; ++i) {
    const float s = SignedRndf();
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LT(hi, 1.0f);
  EXPECT_EQ(2.0f * (32767.0f / 32768.0f) - 1.0f, hi);  // the largest value is reached
}

TEST(EMath, FixedSquareRootAndHelpers) {
  EXPECT_EQ(0.0f, fastsqrtf(0.0f));
  EXPECT_EQ(3.0f, fastsqrtf(9.0f));
  EXPECT_EQ(std::sqrt(2.0f), fastsqrtf(2.0f));
  EXPECT_TRUE(std::isnan(fastsqrtf(-1.0f)));
  EXPECT_EQ(6.25f, Sqr(2.5f));
  float s, c;
  SinCos(0.5f, s, c);
  EXPECT_FLOAT_EQ(std::sin(0.5f), s);
  EXPECT_FLOAT_EQ(std::cos(0.5f), c);
  EXPECT_EQ(0.01745329238474369f, ANGLE_DTOR);
}

}  // namespace
