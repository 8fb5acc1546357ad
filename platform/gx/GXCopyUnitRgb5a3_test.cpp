// The RGB5A3 texture copy's choice between its two encodings at the alpha cut-off: alpha 0xE0 and
// above is stored opaque (1 RRRRR GGGGG BBBBB), below it translucent (0 AAA RRRR GGGG BBBB).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gx/GXCopyUnit.h"
#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/gx.h"

namespace {

// Alphas the RGBA6 frame buffer holds exactly: 6 bits expanded as (v << 2) | (v >> 4).
constexpr uint8_t kAlpha223 = 0xDF;  // v = 55
constexpr uint8_t kAlpha227 = 0xE3;  // v = 56

void PutRgb5a3TestPixel(GXPixelEngine& pe, int x, int y, uint8_t alpha) {
  const uint8_t c[4] = {255, 0, 0, alpha};
  pe.Clear(x, y, 1, 1, c, 0, GX_PF_RGBA6_Z24);
}

uint16_t Texel(const std::vector<uint8_t>& img, int i) {
  return uint16_t(img[i * 2] << 8 | img[i * 2 + 1]);
}

TEST(GXCopyUnitRgb5a3, AlphaCutOffBetweenTranslucentAndOpaque) {
  GXPixelEngine pe;
  // Halved copy of 8 x 2 pixels into four texels. Texel 0 averages three 0xDF and one 0xE3:
  // (3 x 223 + 227 + 2) >> 2 = 0xE0, exactly the cut-off. Texel 1 is 0xDF, texel 2 0xFF, texel 3
  // averages to 0xE2.
  const uint8_t alphas[2][8] = {
      {kAlpha223, kAlpha227, kAlpha223, kAlpha223, 255, 255, kAlpha227, kAlpha227},
      {kAlpha223, kAlpha223, kAlpha223, kAlpha223, 255, 255, kAlpha227, kAlpha223}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) PutRgb5a3TestPixel(pe, x, y, alphas[y][x]);
  GXCopyUnit copy;
  copy.SetTexSrc(0, 0, 8, 2);
  copy.SetTexDst(4, 1, GX_TF_RGB5A3, true);
  std::vector<uint8_t> img(32, 0);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(Texel(img, 0), 0xFC00) << "alpha 0xE0 is opaque: red 31";
  EXPECT_EQ(Texel(img, 1), 0x6F00) << "alpha 0xDF is translucent: alpha 6, red 15";
  EXPECT_EQ(Texel(img, 2), 0xFC00) << "alpha 0xFF is opaque";
  EXPECT_EQ(Texel(img, 3), 0xFC00) << "alpha 0xE2 is opaque";

  // Unhalved: a single pixel at 0xDF and at 0xE3.
  copy.SetTexSrc(0, 1, 4, 1);
  copy.SetTexDst(4, 1, GX_TF_RGB5A3, false);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(Texel(img, 0), 0x6F00);
  copy.SetTexSrc(6, 1, 4, 1);
  ASSERT_TRUE(copy.CopyTex(pe, GX_PF_RGBA6_Z24, img.data(), false));
  EXPECT_EQ(Texel(img, 0), 0xFC00);
}

}  // namespace
