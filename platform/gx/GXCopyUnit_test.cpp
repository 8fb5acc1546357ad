#include "platform/gx/GXCopyUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/GXTextureDecoder.h"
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

// The row conversion gives each pixel's YcbcrToRgb: every pair of Cb and Cr, with luma values
// that sweep 0..255 (the clamps at 0 and 255 included); the byte after the row stays untouched.
TEST(GXCopyUnit, RowConversionGivesEachPixelsYcbcrToRgb) {
  constexpr int kPairs = 256 * 256;
  std::vector<uint8_t> xfb(size_t(kPairs) * 4);
  for (int i = 0; i < kPairs; ++i) {
    xfb[size_t(i) * 4] = uint8_t(i * 7);
    xfb[size_t(i) * 4 + 1] = uint8_t(i);
    xfb[size_t(i) * 4 + 2] = uint8_t(i * 13 + 5);
    xfb[size_t(i) * 4 + 3] = uint8_t(i >> 8);
  }
  std::vector<uint8_t> rgb(size_t(kPairs) * 6 + 1, 0xA5);
  GXCopyUnit::YcbcrRowToRgb(xfb.data(), kPairs * 2, rgb.data());
  int wrong = 0;
  for (int i = 0; i < kPairs; ++i)
    for (int k = 0; k < 2; ++k) {
      const uint8_t* in = &xfb[size_t(i) * 4];
      uint8_t want[3];
      GXCopyUnit::YcbcrToRgb(in[2 * k], in[1], in[3], want);
      const uint8_t* got = &rgb[(size_t(i) * 2 + size_t(k)) * 3];
      if (!std::equal(want, want + 3, got) && ++wrong <= 5)
        ADD_FAILURE() << "Y " << int(in[2 * k]) << " Cb " << int(in[1]) << " Cr " << int(in[3]);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(rgb.back(), 0xA5);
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

// The display copy pixel by pixel, in the plainest form: each source pixel after the vertical
// filter (rows clamped to the copied rectangle, then to the EFB; columns to the EFB), gamma, the
// studio-range conversion, and the chroma of each pair averaged.
struct PlainDisplayCopy {
  int x, y, w, h, xfbWidth;
  uint8_t vfilter[7];
  int gamma;
  float yScale;

  std::vector<uint8_t> Run(const GXPixelEngine& pe, uint32_t* linesOut) const {
    const int weights[3] = {vfilter[0] + vfilter[1], vfilter[2] + vfilter[3] + vfilter[4],
                            vfilter[5] + vfilter[6]};
    GXCopyUnit unit;  // the number of lines and the step as SetYScale works them out
    unit.SetDispSrc(x, y, w, h);
    const uint32_t lines = unit.SetYScale(yScale);
    float stepF = 256.0f / yScale;
    const uint32_t step = uint32_t(stepF < 1.0f ? 1.0f : stepF);
    std::vector<uint8_t> xfb(size_t(xfbWidth) * 2 * lines, 0);
    auto at = [&](int px, int py) {
      py = py < y ? y : py >= y + h ? y + h - 1 : py;
      py = py < 0 ? 0 : py >= GXPixelEngine::kHeight ? GXPixelEngine::kHeight - 1 : py;
      px = px < 0 ? 0 : px >= GXPixelEngine::kWidth ? GXPixelEngine::kWidth - 1 : px;
      return pe.ColorAt(px, py);
    };
    for (uint32_t j = 0; j < lines; ++j) {
      const int sy = y + int((j * step) >> 8);
      for (int px = 0; px < (w & ~1); px += 2) {
        int ycc[2][3];
        for (int k = 0; k < 2; ++k) {
          int rgb[3];
          for (int c = 0; c < 3; ++c) {
            const int above = int((at(x + px + k, sy - 1) >> (8 * c)) & 255);
            const int centre = int((at(x + px + k, sy) >> (8 * c)) & 255);
            const int below = int((at(x + px + k, sy + 1) >> (8 * c)) & 255);
            const int v = (above * weights[0] + centre * weights[1] + below * weights[2] + 32) >> 6;
            rgb[c] = GXCopyUnit::Gamma(v > 255 ? 255 : v, gamma);
          }
          GXCopyUnit::RgbToYcbcr(rgb[0], rgb[1], rgb[2], &ycc[k][0], &ycc[k][1], &ycc[k][2]);
        }
        uint8_t* q = &xfb[size_t(j) * size_t(xfbWidth) * 2 + size_t(px) * 2];
        q[0] = uint8_t(ycc[0][0]);
        q[1] = uint8_t((ycc[0][1] + ycc[1][1] + 1) >> 1);
        q[2] = uint8_t(ycc[1][0]);
        q[3] = uint8_t((ycc[0][2] + ycc[1][2] + 1) >> 1);
      }
    }
    *linesOut = lines;
    return xfb;
  }
};

TEST(GXCopyUnit, DisplayCopyGivesThePixelByPixelBytesForEveryFilterGammaAndRectangle) {
  // A varied EFB: every channel value turns up, next to very different neighbours.
  GXPixelEngine pe;
  uint32_t seed = 12345;
  for (int y = 0; y < GXPixelEngine::kHeight; ++y)
    for (int x = 0; x < GXPixelEngine::kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint8_t c[4] = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255};
      pe.Clear(x, y, 1, 1, c, 0, (x + y) % 7 == 0 ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24);
    }
  const uint8_t none[7] = {0, 0, 21, 22, 21, 0, 0};
  const uint8_t deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
  const uint8_t heavy[7] = {63, 63, 20, 63, 20, 0, 40};  // sums past 128 and past 255 a channel
  const uint8_t* filters[] = {none, deflicker, heavy};
  struct Rect {
    int x, y, w, h, xfbWidth;
    float yScale;
  } rects[] = {
      {0, 0, 640, 480, 640, 1.0f},    // a whole frame from the EFB's first row
      {0, 48, 640, 480, 640, 1.0f},   // down to the EFB's last row
      {6, 3, 200, 37, 208, 1.0f},     // a segment and a part, an odd number of rows
      {500, 500, 300, 40, 300, 1.0f}, // past the EFB's right and bottom edges
      {-4, 10, 33, 12, 40, 1.0f},     // left of the EFB, an odd width
      {0, 0, 640, 528, 640, 0.5f},    // every second line
      {16, 20, 128, 64, 128, 1.7f},   // lines repeated
  };
  for (const uint8_t* vf : filters)
    for (int gamma : {int(GX_GM_1_0), int(GX_GM_1_7), int(GX_GM_2_2)})
      for (const Rect& r : rects) {
        PlainDisplayCopy plain{r.x, r.y, r.w, r.h, r.xfbWidth, {}, gamma, r.yScale};
        std::copy(vf, vf + 7, plain.vfilter);
        uint32_t lines = 0;
        const std::vector<uint8_t> want = plain.Run(pe, &lines);
        GXCopyUnit copy;
        const uint8_t pattern[12][2] = {};
        copy.SetFilter(false, pattern, true, vf);
        copy.SetGamma(gamma);
        copy.SetDispSrc(r.x, r.y, r.w, r.h);
        copy.SetDispDst(r.xfbWidth, int(lines));
        ASSERT_EQ(copy.SetYScale(r.yScale), lines);
        // On one thread, and in three bands as the drawing threads share the lines out.
        for (int bands : {1, 3}) {
          std::vector<uint8_t> xfb(want.size(), 0);
          auto inOrder = [](void* n, void (*job)(void*, int, int), void* ctx) {
            const int count = *static_cast<int*>(n);
            for (int b = count - 1; b >= 0; --b) job(ctx, b, count);
          };
          copy.CopyDisp(pe, GX_PF_RGBA6_Z24, xfb.data(), false, inOrder, &bands);
          size_t first = 0;
          while (first < xfb.size() && xfb[first] == want[first]) ++first;
          ASSERT_EQ(first, xfb.size())
              << "filter " << int(vf[0]) << ", gamma " << gamma << ", rectangle " << r.x << ","
              << r.y << " " << r.w << "x" << r.h << " scale " << r.yScale << ", " << bands
              << " bands: first difference at line " << first / (size_t(r.xfbWidth) * 2)
              << " byte " << first % (size_t(r.xfbWidth) * 2);
        }
      }
}

// A texture copy written plainly, pixel by pixel: each source pixel through the vertical filter
// (rows clamped to the copied rows, then to the EFB), 2 x 2 averaged when halved, then encoded.
std::vector<uint8_t> PlainTextureCopy(const GXPixelEngine& pe, int x0, int y0, int w, int h,
                                      int fmt, bool halve, const int weights[3], int pixelFmt) {
  const int outW = halve ? w / 2 : w, outH = halve ? h / 2 : h;
  const int tilesX = (outW + 3) / 4, tileBytes = fmt == GX_TF_RGBA8 ? 64 : 32;
  std::vector<uint8_t> img(size_t(tilesX) * size_t((outH + 3) / 4) * size_t(tileBytes), 0);
  auto at = [&](int x, int y) {
    y = std::clamp(std::clamp(y, y0, y0 + h - 1), 0, GXPixelEngine::kHeight - 1);
    return pe.ColorAt(std::clamp(x, 0, GXPixelEngine::kWidth - 1), y);
  };
  auto filtered = [&](int x, int y, int out[4]) {
    const uint32_t a = at(x, y - 1), c = at(x, y), b = at(x, y + 1);
    for (int k = 0; k < 3; ++k)
      out[k] = std::min(255, (int((a >> (8 * k)) & 255) * weights[0] +
                              int((c >> (8 * k)) & 255) * weights[1] +
                              int((b >> (8 * k)) & 255) * weights[2] + 32) >>
                                 6);
    out[3] = int(c >> 24);
  };
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      int c[4] = {0, 0, 0, 0};
      if (halve) {
        for (int d = 0; d < 4; ++d) {
          int p[4];
          filtered(x0 + 2 * x + d % 2, y0 + 2 * y + d / 2, p);
          for (int k = 0; k < 4; ++k) c[k] += p[k];
        }
        for (int k = 0; k < 4; ++k) c[k] = (c[k] + 2) >> 2;
      } else {
        filtered(x0 + x, y0 + y, c);
      }
      if (pixelFmt == GX_PF_RGB565_Z16) c[3] = 255;
      uint8_t* tile = &img[size_t((y / 4) * tilesX + x / 4) * size_t(tileBytes)];
      const int i = (y % 4) * 4 + x % 4;
      uint32_t v;
      if (fmt == GX_TF_RGBA8) {
        tile[i * 2] = uint8_t(c[3]);
        tile[i * 2 + 1] = uint8_t(c[0]);
        tile[32 + i * 2] = uint8_t(c[1]);
        tile[32 + i * 2 + 1] = uint8_t(c[2]);
        continue;
      }
      if (fmt == GX_TF_RGB565)
        v = uint32_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3);
      else if (c[3] >= 0xE0)
        v = uint32_t(0x8000 | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3);
      else
        v = uint32_t((c[3] >> 5) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | c[2] >> 4);
      tile[i * 2] = uint8_t(v >> 8);
      tile[i * 2 + 1] = uint8_t(v);
    }
  return img;
}

// Texture copies give the plain copy's bytes for every format, halved or not, with and without
// the vertical filter, from rectangles at the EFB's corner, in its middle with sizes that end in
// part tiles, wider than one segment of a row, and reaching past its right and bottom edges
// (clamped there); asked for the texels of the image as well, the same bytes and the texels that
// decoding them gives.
TEST(GXCopyUnit, TextureCopiesMatchThePlainCopy) {
  GXPixelEngine pe;
  for (int y = 0; y < GXPixelEngine::kHeight; ++y)
    for (int x = 0; x < GXPixelEngine::kWidth; ++x) {
      const uint8_t c[4] = {uint8_t(x * 7 + y), uint8_t(y * 5 + x * 3), uint8_t(x ^ y),
                            uint8_t(x * 11 + y * 3)};
      pe.Clear(x, y, 1, 1, c, 0, GX_PF_RGBA6_Z24);
    }
  struct Rect {
    int x, y, w, h;
  } const rects[] = {{0, 0, 16, 16}, {3, 5, 37, 22}, {1, 2, 600, 9}, {620, 510, 40, 36}};
  const uint8_t smooth[7] = {4, 8, 12, 16, 12, 8, 4};
  const uint8_t sharp[7] = {0, 0, 21, 22, 21, 0, 0};
  const uint8_t bright[7] = {16, 16, 16, 16, 16, 16, 16};  // sums above 64: clamped at 255
  const uint8_t* filters[] = {nullptr, smooth, sharp, bright};
  const uint8_t pattern[12][2] = {};
  for (const uint8_t* vf : filters)
    for (int fmt : {int(GX_TF_RGBA8), int(GX_TF_RGB565), int(GX_TF_RGB5A3)})
      for (bool halve : {false, true})
        for (int pixelFmt : {int(GX_PF_RGBA6_Z24), int(GX_PF_RGB565_Z16)})
          for (const Rect& r : rects) {
            const int weights[3] = {vf ? vf[0] + vf[1] : 0, vf ? vf[2] + vf[3] + vf[4] : 64,
                                    vf ? vf[5] + vf[6] : 0};
            const std::vector<uint8_t> want =
                PlainTextureCopy(pe, r.x, r.y, r.w, r.h, fmt, halve, weights, pixelFmt);
            GXCopyUnit copy;
            copy.SetFilter(false, pattern, vf != nullptr, vf);
            copy.SetTexSrc(r.x, r.y, r.w, r.h);
            copy.SetTexDst(0, 0, fmt, halve);
            std::vector<uint8_t> img(want.size(), 0);
            ASSERT_TRUE(copy.CopyTex(pe, pixelFmt, img.data(), false));
            ASSERT_EQ(img, want) << "filter " << (vf ? int(vf[0]) : -1) << ", format " << fmt
                                 << (halve ? " halved" : "") << ", EFB format " << pixelFmt
                                 << ", rectangle " << r.x << "," << r.y << " " << r.w << "x"
                                 << r.h;
            // Asked for its texels too: the same image, and the texels decoding it gives.
            const GXCopyUnit::TexImage out = copy.TexCopyImage();
            ASSERT_TRUE(out.copied);
            ASSERT_EQ(out.format, fmt);
            ASSERT_EQ(out.width, halve ? r.w / 2 : r.w);
            ASSERT_EQ(out.height, halve ? r.h / 2 : r.h);
            const size_t n = size_t(out.width) * size_t(out.height);
            std::vector<uint32_t> texels(n, 0xDEADBEEFu), decoded(n, 0);
            std::vector<uint8_t> again(want.size(), 0);
            ASSERT_TRUE(copy.CopyTex(pe, pixelFmt, again.data(), false, texels.data()));
            ASSERT_EQ(again, want);
            ASSERT_TRUE(GXDecodeTextureLevel(want.data(), fmt, out.width, out.height, nullptr,
                                             decoded.data()));
            ASSERT_EQ(texels, decoded)
                << "format " << fmt << (halve ? " halved" : "") << ", EFB format " << pixelFmt
                << ", rectangle " << r.x << "," << r.y << " " << r.w << "x" << r.h;
          }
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
