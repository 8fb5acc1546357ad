// RGB pixels written straight into the YUV external frame buffer.
#include "engine/ngc/FrameBufferPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameBufferPixels, RgbConvertsToStudioRangeYCbCr) {
  struct Case {
    uint8_t r, g, b;
    int brightness;
    uint8_t y, cb, cr;
  };
  // Brightness is a percentage applied to the finished luminance, offset of 16 included, and
  // leaves chroma alone: white has Y 235, and 235 * 50 / 100 gives 117 once the fraction is
  // dropped.
  const Case cases[] = {
      {255, 255, 255, 100, 235, 128, 128}, {0, 0, 0, 100, 16, 128, 128},
      {255, 0, 0, 100, 81, 90, 239},       {128, 128, 128, 100, 125, 128, 128},
      {255, 255, 255, 50, 117, 128, 128},  {0, 0, 255, 100, 40, 239, 109},
      {255, 255, 255, 200, 255, 128, 128},  // brightened luminance stops at 255
  };
  for (const Case& k : cases) {
    const uint8_t rgb[3] = {k.r, k.g, k.b};
    uint8_t yuv[3] = {};
    RGBtoYUV(rgb, yuv, k.brightness);
    EXPECT_EQ(yuv[0], k.y) << int(k.r) << "," << int(k.g) << "," << int(k.b) << " @"
                           << k.brightness;
    EXPECT_EQ(yuv[1], k.cb);
    EXPECT_EQ(yuv[2], k.cr);
  }
}

TEST(FrameBufferPixels, PixelsCarryCbInEvenAndCrInOddColumnsAndStayInsideTheBuffer) {
  constexpr int kWidth = 8;
  constexpr int kHeight = 4;
  // Two bytes per pixel make 64 bytes before the guard. No value drawn below equals 0xAA, so each
  // written byte shows up in the final count.
  std::vector<uint8_t> xfb(kWidth * kHeight * 2 + 4, 0xAA);  // 4 guard bytes past the end
  XFONTInit(kWidth, kWidth * kHeight * 2);
  XFONTSetFrameBuffer(xfb.data());
  const uint8_t red[3] = {255, 0, 0};
  XFONTDrawRGBPixel(red, 2, 1, 0, 1);  // (2, 2): even column
  XFONTDrawRGBPixel(red, 2, 1, 1, 1);  // (3, 2): odd column
  EXPECT_EQ(xfb[(2 * kWidth + 2) * 2], 81);
  EXPECT_EQ(xfb[(2 * kWidth + 2) * 2 + 1], 90);
  EXPECT_EQ(xfb[(2 * kWidth + 3) * 2], 81);
  EXPECT_EQ(xfb[(2 * kWidth + 3) * 2 + 1], 239);
  // White lands as studio-range white: Y 235, Cb 128.
  const uint8_t white[3] = {255, 255, 255};
  XFONTDrawRGBPixel(white, 0, 3, 4, 0);
  EXPECT_EQ(xfb[(3 * kWidth + 4) * 2], 235);
  EXPECT_EQ(xfb[(3 * kWidth + 4) * 2 + 1], 128);
  // Outside the buffer nothing is written.
  XFONTDrawRGBPixel(red, 0, 0, kWidth, 0);
  // Row 4 would begin at byte 64, the first guard byte; column 8 of row 0, tried just before,
  // would land on byte 16, the start of row 1.
  XFONTDrawRGBPixel(red, 0, 0, 0, kHeight);
  XFONTDrawRGBPixel(red, -1, 0, 0, 0);
  int changed = 0;
  for (uint8_t v : xfb) changed += v != 0xAA;
  EXPECT_EQ(changed, 6);
  // The drawing calls take no buffer, so the pointer outlives them and is cleared before the
  // vector is freed.
  XFONTSetFrameBuffer(nullptr);
}

}  // namespace
