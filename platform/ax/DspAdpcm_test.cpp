// DSP-ADPCM decoding at the extremes of its inputs: the prediction sum passes the 32-bit range and
// the sample is clamped to 16 bits.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ax/DspAdpcm.h"

namespace {

struct ExtremeAdpcmCase {
  const char* what;
  uint8_t nibbles;  // both nibbles of every data byte
  int16_t coef;     // every coefficient
  int16_t history;  // both history samples
  int16_t first;    // the first sample decoded
};

TEST(DspAdpcmDecode, ExtremeCoefficientsAndHistoryClampInsteadOfOverflowing) {
  const ExtremeAdpcmCase cases[] = {
      // 7 x 2^15 x 2^11 + 2 x 2^30 passes 2^31 - 1.
      {"largest positive sum", 0x77, -32768, -32768, 32767},
      // -8 x 2^15 x 2^11 - 2 x 32768 x 32767 passes -2^31.
      {"largest negative sum", 0x88, -32768, 32767, -32768},
      // Below the 32-bit bounds the sum is the same in any width.
      {"in range", 0x00, 1024, 100, 100},
  };
  for (const ExtremeAdpcmCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One frame: predictor 0, scale exponent 15, then 14 nibbles.
    uint8_t frame[kDspAdpcmFrameBytes];
    frame[0] = 0x0F;
    for (uint32_t i = 1; i < kDspAdpcmFrameBytes; ++i) frame[i] = c.nibbles;
    int16_t coefs[16];
    for (int16_t& k : coefs) k = c.coef;
    int16_t out[kDspAdpcmFrameSamples] = {};
    ASSERT_EQ(DspAdpcmDecode(frame, sizeof frame, kDspAdpcmFrameSamples, coefs, c.history,
                             c.history, out),
              kDspAdpcmFrameSamples);
    EXPECT_EQ(out[0], c.first);
  }
  EXPECT_EQ(DspAdpcmDecodeSample(7, 15, -32768, -32768, -32768, -32768), 32767);
  EXPECT_EQ(DspAdpcmDecodeSample(-8, 15, -32768, -32768, 32767, 32767), -32768);
}

}  // namespace
