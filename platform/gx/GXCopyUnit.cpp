#include "platform/gx/GXCopyUnit.h"

#include <cmath>
#include <cstring>

#include "platform/gx/GXHardware.h"
#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/gx.h"

namespace {

// log2 and exp2 from fixed polynomials, for the gamma tables (the same on every host).
float Log2Poly(float v) {
  int e;
  float m = std::frexp(v, &e);
  float f = m * 2.0f - 1.0f;
  return float(e - 1) + f * (1.4425449f + f * (-0.7181452f + f * 0.2755960f));
}

float Exp2Poly(float x) {
  float fl = std::floor(x);
  float f = x - fl;
  float p = 1.0f + f * (0.6931472f +
                        f * (0.2402265f + f * (0.0555041f + f * (0.0096181f + f * 0.0013334f))));
  return std::ldexp(p, int(fl));
}

uint8_t Gamma(int v, int gamma) {
  if (gamma == GX_GM_1_0 || v <= 0 || v >= 255) return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
  float g = gamma == GX_GM_1_7 ? 1.7f : 2.2f;
  float x = float(v) / 255.0f;
  float r = Exp2Poly(Log2Poly(x) / g) * 255.0f + 0.5f;
  int i = int(r);
  return uint8_t(i > 255 ? 255 : i);
}

void PutBe16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

}  // namespace

void GXCopyUnit::Reset() {
  std::memset(m_clear, 0, sizeof(m_clear));
  m_clearZ = kGXMaxDepth;
  m_vf = false;
  m_weights[0] = 0;
  m_weights[1] = 64;
  m_weights[2] = 0;
  m_texX = m_texY = 0;
  m_texW = m_texH = 0;
  m_dstW = m_dstH = 0;
  m_dstFmt = GX_TF_RGBA8;
  m_halve = false;
  m_dispX = m_dispY = 0;
  m_dispW = 640;
  m_dispH = 480;
  m_xfbW = 640;
  m_xfbH = 480;
  m_yScaleStep = 256;
  m_gamma = GX_GM_1_0;
}

void GXCopyUnit::SetClear(const uint8_t rgba[4], uint32_t z) {
  std::memcpy(m_clear, rgba, 4);
  m_clearZ = z & kGXMaxDepth;
}

void GXCopyUnit::SetFilter(bool aa, const uint8_t pattern[12][2], bool vf,
                           const uint8_t vfilter[7]) {
  (void)aa;
  (void)pattern;
  m_vf = vf && vfilter != nullptr;
  if (m_vf) {
    m_weights[0] = vfilter[0] + vfilter[1];
    m_weights[1] = vfilter[2] + vfilter[3] + vfilter[4];
    m_weights[2] = vfilter[5] + vfilter[6];
  } else {
    m_weights[0] = 0;
    m_weights[1] = 64;
    m_weights[2] = 0;
  }
}

uint32_t GXCopyUnit::SetYScale(float scale) {
  float step = scale > 0.0f ? 256.0f / scale : 256.0f;
  if (!(step >= 1.0f)) step = 1.0f;
  if (step > 65536.0f) step = 65536.0f;
  m_yScaleStep = uint32_t(step);
  int h = m_dispH > 0 ? m_dispH : 1;
  return uint32_t((uint32_t(h - 1) * 256u) / m_yScaleStep + 1u);
}

void GXCopyUnit::FilteredPixel(const GXPixelEngine& pe, int x, int y, int top, int bottom,
                               int out[4]) const {
  auto px = [&](int yy) {
    if (yy < top) yy = top;
    if (yy >= bottom) yy = bottom - 1;
    if (yy < 0) yy = 0;
    if (yy >= GXPixelEngine::kHeight) yy = GXPixelEngine::kHeight - 1;
    int xx = x < 0 ? 0 : x >= GXPixelEngine::kWidth ? GXPixelEngine::kWidth - 1 : x;
    return pe.ColorAt(xx, yy);
  };
  uint32_t c = px(y);
  if (m_weights[0] == 0 && m_weights[2] == 0 && m_weights[1] == 64) {
    for (int k = 0; k < 4; ++k) out[k] = int((c >> (8 * k)) & 255);
    return;
  }
  uint32_t a = px(y - 1), b = px(y + 1);
  for (int k = 0; k < 3; ++k) {
    int v = (int((a >> (8 * k)) & 255) * m_weights[0] + int((c >> (8 * k)) & 255) * m_weights[1] +
             int((b >> (8 * k)) & 255) * m_weights[2] + 32) >>
            6;
    out[k] = v > 255 ? 255 : v;
  }
  out[3] = int(c >> 24);
}

bool GXCopyUnit::CopyTex(GXPixelEngine& pe, int pixelFmt, uint8_t* dest, bool clear) {
  if (m_dstFmt != GX_TF_RGBA8 && m_dstFmt != GX_TF_RGB565 && m_dstFmt != GX_TF_RGB5A3) return false;
  if (dest == nullptr || m_texW <= 0 || m_texH <= 0) return false;
  int outW = m_halve ? m_texW / 2 : m_texW;
  int outH = m_halve ? m_texH / 2 : m_texH;
  if (m_dstW > 0 && m_dstW < outW) outW = m_dstW;
  if (m_dstH > 0 && m_dstH < outH) outH = m_dstH;
  int tilesX = (outW + 3) / 4;
  int tileBytes = m_dstFmt == GX_TF_RGBA8 ? 64 : 32;
  int bottom = m_texY + m_texH;
  for (int y = 0; y < outH; ++y) {
    for (int x = 0; x < outW; ++x) {
      int c[4];
      if (m_halve) {
        int sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            int p[4];
            FilteredPixel(pe, m_texX + x * 2 + dx, m_texY + y * 2 + dy, m_texY, bottom, p);
            for (int k = 0; k < 4; ++k) sum[k] += p[k];
          }
        for (int k = 0; k < 4; ++k) c[k] = (sum[k] + 2) >> 2;
      } else {
        FilteredPixel(pe, m_texX + x, m_texY + y, m_texY, bottom, c);
      }
      if (pixelFmt == GX_PF_RGB565_Z16) c[3] = 255;
      uint8_t* tile = dest + size_t((y / 4) * tilesX + x / 4) * size_t(tileBytes);
      int i = (y % 4) * 4 + (x % 4);
      switch (m_dstFmt) {
        case GX_TF_RGBA8:
          tile[i * 2] = uint8_t(c[3]);
          tile[i * 2 + 1] = uint8_t(c[0]);
          tile[32 + i * 2] = uint8_t(c[1]);
          tile[32 + i * 2 + 1] = uint8_t(c[2]);
          break;
        case GX_TF_RGB565:
          PutBe16(tile + i * 2,
                  (uint32_t(c[0] >> 3) << 11) | (uint32_t(c[1] >> 2) << 5) | uint32_t(c[2] >> 3));
          break;
        default:
          if (c[3] >= 0xE0)
            PutBe16(tile + i * 2, 0x8000u | (uint32_t(c[0] >> 3) << 10) |
                                      (uint32_t(c[1] >> 3) << 5) | uint32_t(c[2] >> 3));
          else
            PutBe16(tile + i * 2, (uint32_t(c[3] >> 5) << 12) | (uint32_t(c[0] >> 4) << 8) |
                                      (uint32_t(c[1] >> 4) << 4) | uint32_t(c[2] >> 4));
          break;
      }
    }
  }
  if (clear) pe.Clear(m_texX, m_texY, m_texW, m_texH, m_clear, m_clearZ, pixelFmt);
  return true;
}

void GXCopyUnit::RgbToYcbcr(int r, int g, int b, int* y, int* cb, int* cr) {
  *y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
  *cb = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
  *cr = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
}

void GXCopyUnit::YcbcrToRgb(int y, int cb, int cr, uint8_t rgb[3]) {
  int c = y - 16, d = cb - 128, e = cr - 128;
  int v[3] = {(298 * c + 409 * e + 128) >> 8, (298 * c - 100 * d - 208 * e + 128) >> 8,
              (298 * c + 516 * d + 128) >> 8};
  for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(v[k] < 0 ? 0 : v[k] > 255 ? 255 : v[k]);
}

void GXCopyUnit::CopyDisp(GXPixelEngine& pe, int pixelFmt, uint8_t* dest, bool clear,
                          BandRunner run, void* runnerCtx) {
  if (dest != nullptr && m_dispW > 0 && m_dispH > 0) {
    struct Job {
      const GXCopyUnit* unit;
      const GXPixelEngine* pe;
      uint8_t* dest;
    } job{this, &pe, dest};
    auto lines = [](void* ctx, int band, int bands) {
      Job* j = static_cast<Job*>(ctx);
      j->unit->CopyDispLines(*j->pe, j->dest, band, bands);
    };
    if (run != nullptr)
      run(runnerCtx, lines, &job);
    else
      lines(&job, 0, 1);
  }
  if (clear) pe.Clear(m_dispX, m_dispY, m_dispW, m_dispH, m_clear, m_clearZ, pixelFmt);
}

void GXCopyUnit::CopyDispLines(const GXPixelEngine& pe, uint8_t* dest, int band, int bands) const {
  // Bands of 8 output lines, interleaved.
  auto mine = [&](uint32_t j) { return bands <= 1 || int(j / 8) % bands == band; };
  uint32_t lines = uint32_t((uint32_t(m_dispH - 1) * 256u) / m_yScaleStep + 1u);
  int width = m_dispW & ~1;
  size_t stride = size_t(m_xfbW > 0 ? m_xfbW : m_dispW) * 2;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = Gamma(i, m_gamma);
  int bottom = m_dispY + m_dispH;
  const bool plain = m_weights[0] == 0 && m_weights[2] == 0 && m_weights[1] == 64 && m_dispX >= 0 &&
                     m_dispX + width <= GXPixelEngine::kWidth && m_dispY >= 0 &&
                     bottom <= GXPixelEngine::kHeight;
  for (uint32_t j = 0; plain && j < lines; ++j) {
    if (!mine(j)) continue;
    // Unfiltered source inside the EFB: read the row directly.
    int sy = m_dispY + int((j * m_yScaleStep) >> 8);
    uint8_t* row = dest + j * stride;
    for (int x = 0; x < width; x += 2) {
      uint32_t c0 = pe.ColorAt(m_dispX + x, sy), c1 = pe.ColorAt(m_dispX + x + 1, sy);
      int y0, cb0, cr0, y1, cb1, cr1;
      RgbToYcbcr(table[c0 & 255], table[(c0 >> 8) & 255], table[(c0 >> 16) & 255], &y0, &cb0, &cr0);
      RgbToYcbcr(table[c1 & 255], table[(c1 >> 8) & 255], table[(c1 >> 16) & 255], &y1, &cb1, &cr1);
      uint8_t* q = row + size_t(x) * 2;
      q[0] = uint8_t(y0);
      q[1] = uint8_t((cb0 + cb1 + 1) >> 1);
      q[2] = uint8_t(y1);
      q[3] = uint8_t((cr0 + cr1 + 1) >> 1);
    }
  }
  for (uint32_t j = 0; !plain && j < lines; ++j) {
    if (!mine(j)) continue;
    int sy = m_dispY + int((j * m_yScaleStep) >> 8);
    uint8_t* row = dest + j * stride;
    for (int x = 0; x < width; x += 2) {
      int p0[4], p1[4];
      FilteredPixel(pe, m_dispX + x, sy, m_dispY, bottom, p0);
      FilteredPixel(pe, m_dispX + x + 1, sy, m_dispY, bottom, p1);
      int y0, cb0, cr0, y1, cb1, cr1;
      RgbToYcbcr(table[p0[0]], table[p0[1]], table[p0[2]], &y0, &cb0, &cr0);
      RgbToYcbcr(table[p1[0]], table[p1[1]], table[p1[2]], &y1, &cb1, &cr1);
      uint8_t* q = row + size_t(x) * 2;
      q[0] = uint8_t(y0);
      q[1] = uint8_t((cb0 + cb1 + 1) >> 1);
      q[2] = uint8_t(y1);
      q[3] = uint8_t((cr0 + cr1 + 1) >> 1);
    }
  }
}
