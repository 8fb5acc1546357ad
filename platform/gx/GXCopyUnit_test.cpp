#include "platform/gx/GXCopyUnit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/gx.h"

namespace {

void Fill(GXPixelEngine& pe, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b,
          uint8_t a) {
  const uint8_t c[4] = {r, g, b, a};
  pe.Clear(x, y, w, h, c, 0xFFFFFF, GX_PF_RGB565_Z16);
}

TEST(GXCopyUnit, StudioRangeConversion) {
  struct Case {
    int r, g, b, y, cb, cr;
  } cases[] = {
      {255, 255, 255, 235, 128, 128}, {0, 0, 0, 16, 128, 128},   {128, 128, 128, 126, 128, 128},
      {255, 0, 0, 82, 90, 240},       {0, 0, 255, 41, 240, 110},
  };
  for (const Case& c : cases) {
    int y, cb, cr;
    GXCopyUnit::RgbToYcbcr(c.r, c.g, c.b, &y, &cb, &cr);
    EXPECT_EQ(y, c.y) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(cb, c.cb) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(cr, c.cr) << c.r << "," << c.g << "," << c.b;
    uint8_t back[3];
    GXCopyUnit::YcbcrToRgb(y, cb, cr, back);
    EXPECT_NEAR(back[0], c.r, 2);
    EXPECT_NEAR(back[1], c.g, 2);
    EXPECT_NEAR(back[2], c.b, 2);
  }
}

TEST(GXCopyUnit, DisplayCopyOfWhiteGivesY235AndClears) {
  GXPixelEngine pe;
  Fill(pe, 0, 0, 640, 528, 255, 255, 255, 255);
  GXCopyUnit copy;
  copy.SetDispSrc(0, 0, 8, 4);
  copy.SetDispDst(8, 4);
  const uint8_t black[4] = {0, 0, 0, 255};
  copy.SetClear(black, 0x123456);
  std::vector<uint8_t> xfb(8 * 4 * 2, 0);
  copy.CopyDisp(pe, GX_PF_RGB565_Z16, xfb.data(), true);
  for (size_t i = 0; i < xfb.size(); i += 4) {
    EXPECT_EQ(xfb[i], 235);
    EXPECT_EQ(xfb[i + 1], 128);
    EXPECT_EQ(xfb[i + 2], 235);
    EXPECT_EQ(xfb[i + 3], 128);
  }
  EXPECT_EQ(pe.ColorAt(7, 3), 0xFF000000u);
  EXPECT_EQ(pe.DepthAt(7, 3), 0x123400u);
  EXPECT_EQ(pe.ColorAt(8, 3), 0xFFFFFFFFu) << "outside the source rectangle nothing is cleared";
}

TEST(GXCopyUnit, DisplayCopyScalesFiltersAndAppliesGamma) {
  GXPixelEngine pe;
  // Rows alternate black and white.
  for (int y = 0; y < 8; ++y)
    Fill(pe, 0, y, 2, 1, (y & 1) ? 255 : 0, (y & 1) ? 255 : 0, (y & 1) ? 255 : 0, 255);
  GXCopyUnit copy;
  copy.SetDispSrc(0, 0, 2, 8);
  copy.SetDispDst(2, 8);
  EXPECT_EQ(copy.SetYScale(0.5f), 4u);
  std::vector<uint8_t> xfb(2 * 8 * 2, 0);
  copy.CopyDisp(pe, GX_PF_RGB565_Z16, xfb.data(), false);
  // Every second source line: all black.
  for (int j = 0; j < 4; ++j) EXPECT_EQ(xfb[size_t(j) * 4], 16) << "line " << j;

  // The deflicker filter (17, 30, 17 of 64) blends a line with its neighbours.
  const uint8_t pattern[12][2] = {};
  const uint8_t vfilter[7] = {7, 10, 10, 10, 10, 10, 7};
  copy.SetFilter(false, pattern, true, vfilter);
  EXPECT_EQ(copy.SetYScale(1.0f), 8u);
  copy.CopyDisp(pe, GX_PF_RGB565_Z16, xfb.data(), false);
  int y, cb, cr;
  GXCopyUnit::RgbToYcbcr(135, 135, 135, &y, &cb, &cr);  // (255 x 34 + 32) >> 6 on a black line
  EXPECT_EQ(xfb[2 * 4], y);

  // Gamma 2.2 lifts mid grey.
  copy.SetFilter(false, pattern, false, vfilter);
  Fill(pe, 0, 0, 2, 8, 128, 128, 128, 255);
  copy.SetGamma(GX_GM_2_2);
  copy.CopyDisp(pe, GX_PF_RGB565_Z16, xfb.data(), false);
  // RGB565 holds grey 128 as (132, 130, 132); 255 x (132/255)^(1/2.2) = 189.
  GXCopyUnit::RgbToYcbcr(189, 188, 189, &y, &cb, &cr);
  EXPECT_NEAR(xfb[0], y, 1);
}

TEST(GXCopyUnit, TextureCopiesEncodeTheirFormatAndHalve) {
  GXPixelEngine pe;
  Fill(pe, 0, 0, 640, 528, 0, 0, 0, 255);
  const uint8_t c[4] = {251, 255, 8, 255};  // values RGBA6 holds exactly
  pe.Clear(0, 0, 1, 1, c, 0, GX_PF_RGBA6_Z24);
  GXCopyUnit copy;
  copy.SetTexSrc(0, 0, 4, 4);
  std::vector<uint8_t> img(64, 0xAA);
  copy.SetTexDst(4, 4, GX_TF_RGB565, false);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(img[0], 0xFF);  // 11111 111111 00001
  EXPECT_EQ(img[1], 0xE1);
  copy.SetTexDst(4, 4, GX_TF_RGB5A3, false);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(img[0], 0xFF);  // 1 11111 11111 00001
  EXPECT_EQ(img[1], 0xE1);
  copy.SetTexDst(4, 4, GX_TF_RGBA8, false);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(img[0], 255);  // alpha, red, then green, blue at 32
  EXPECT_EQ(img[1], 251);
  EXPECT_EQ(img[32], 255);
  EXPECT_EQ(img[33], 8);
  // Halving averages 2 x 2: one bright pixel of four gives a quarter.
  copy.SetTexSrc(0, 0, 8, 8);
  copy.SetTexDst(4, 4, GX_TF_RGBA8, true);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(img[1], 63);  // (251 + 2) >> 2
  copy.SetTexDst(4, 4, GX_TF_I8, false);
  EXPECT_FALSE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
}

}  // namespace
