// The decoder's rounding term (+1024 before the shift by 11) on a fixed stream whose values were
// worked out by hand: without the term, or with another, most of these samples change.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ax/DspAdpcm.h"

namespace {

TEST(DspAdpcmRounding, HandWorkedFramesRoundHalfUpAfterTheShift) {
  // Pair 0 is (0.5, 0); pair 1 is (1.0, -0.5).
  int16_t coefs[16] = {1024, 0, 2048, -1024};
  const uint8_t frames[16] = {
      0x00, 0x0F, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00,  // pair 0, shift 0: 0, -1, 0, 7, then zeros
      0x12, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // pair 1, shift 2: -3 (x 4), then zeros
  };
  // Frame 0 (h1 = 1): 0.5 + 0.5 -> 1; -1 + 0.5 + 0.5 -> 0; 0.5 -> 0; 7 + 0.5 -> 7; 3.5 + 0.5 -> 4;
  // 2 + 0.5 -> 2; 1 + 0.5 -> 1; 0.5 + 0.5 -> 1 from then on.
  // Frame 1: -12 + 1 - 0.5 + 0.5 -> -11; -11 + 0.5 - 0.5 -> -11; -11 + 5.5 + 0.5 -> -5; ...
  const int16_t expect[28] = {1,   0,   0,  7, 4, 2, 1, 1, 1,  1,  1, 1, 1, 1,
                              -11, -11, -5, 1, 4, 4, 2, 0, -1, -1, 0, 1, 1, 1};
  int16_t out[28] = {};
  ASSERT_EQ(DspAdpcmDecode(frames, sizeof(frames), 28, coefs, 1, 0, out), 28u);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(out[i], expect[i]) << "sample " << i;
}

TEST(DspAdpcmRounding, OneSampleAtTheHalfwayPoints) {
  struct Case {
    int32_t nibble, shift, c1, c2, h1, h2;
    int16_t expect;
  } cases[] = {
      {0, 0, 1024, 0, 1, 0, 1},         // +0.5 rounds up
      {0, 0, 1024, 0, -1, 0, 0},        // -0.5 rounds up to 0
      {0, 0, 1024, 0, -3, 0, -1},       // -1.5 rounds up to -1
      {0, 0, 512, 0, 1, 0, 0},          // +0.25 rounds down
      {0, 0, 1536, 0, 1, 0, 1},         // +0.75 rounds up
      {-3, 2, 2048, -1024, 1, 1, -11},  // -12 + 1 - 0.5 -> -11 exactly
  };
  for (const Case& c : cases)
    EXPECT_EQ(DspAdpcmDecodeSample(c.nibble, c.shift, c.c1, c.c2, c.h1, c.h2), c.expect)
        << c.nibble << " " << c.c1 << " " << c.h1;
}

}  // namespace
