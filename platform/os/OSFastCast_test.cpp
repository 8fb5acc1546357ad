// The quantised float/integer conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/os/os.h"

namespace {

// Feeds one table of floats through the four float-to-integer conversions and compares each result
// with its own column, then takes extreme integer values back to float. Results come back through
// out pointers into locals.
TEST(FastCastTest, FloatToIntegerTruncatesTowardZeroAndSaturates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    uint8_t u8;
    uint16_t u16;
    int8_t s8;
    int16_t s16;
  };
  // Rows fall on both sides of the target limits: 128.0f fits uint8_t but saturates int8_t at 127,
  // and -129.0f stops at -128 there while int16_t keeps it.
  const Case cases[] = {
      {0.0f, 0, 0, 0, 0},
      {1.9f, 1, 1, 1, 1},
      {-1.9f, 0, 0, -1, -1},
      {-0.5f, 0, 0, 0, 0},
      {127.99f, 127, 127, 127, 127},
      {128.0f, 128, 128, 127, 128},
      {-128.7f, 0, 0, -128, -128},
      {-129.0f, 0, 0, -128, -129},
      {255.5f, 255, 255, 127, 255},
      {256.0f, 255, 256, 127, 256},
      {32767.9f, 255, 32767, 127, 32767},
      {32768.0f, 255, 32768, 127, 32767},
      {-32769.0f, 0, 0, -128, -32768},
      {65535.9f, 255, 65535, 127, 32767},
      {1e9f, 255, 65535, 127, 32767},
      {-1e9f, 0, 0, -128, -32768},
      {inf, 255, 65535, 127, 32767},
      {-inf, 0, 0, -128, -32768},
      {nan, 0, 0, 0, 0},
  };
  OSInitFastCast();
  for (const Case& c : cases) {
    // No row expects 99, so a conversion that leaves its output unwritten fails the comparison.
    uint8_t u8 = 99;
    uint16_t u16 = 99;
    int8_t s8 = 99;
    int16_t s16 = 99;
    OSf32tou8(&c.in, &u8);
    OSf32tou16(&c.in, &u16);
    OSf32tos8(&c.in, &s8);
    OSf32tos16(&c.in, &s16);
    EXPECT_EQ(u8, c.u8) << c.in;
    EXPECT_EQ(u16, c.u16) << c.in;
    EXPECT_EQ(s8, c.s8) << c.in;
    EXPECT_EQ(s16, c.s16) << c.in;
  }
}

// A float's 24-bit significand holds every 16-bit integer, so exact equality is valid even for
// 65535.
TEST(FastCastTest, IntegerToFloatIsExact) {
  const uint8_t u8 = 255;
  const uint16_t u16 = 65535;
  const int8_t s8 = -128;
  const int16_t s16 = -32768;
  float out = 0;
  OSu8tof32(&u8, &out);
  EXPECT_EQ(out, 255.0f);
  OSu16tof32(&u16, &out);
  EXPECT_EQ(out, 65535.0f);
  OSs8tof32(&s8, &out);
  EXPECT_EQ(out, -128.0f);
  OSs16tof32(&s16, &out);
  EXPECT_EQ(out, -32768.0f);
}

}  // namespace
