#include "platform/gx/GXCopyUnit.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/gx/GXHardware.h"
#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/GXSelect.h"
#include "platform/gx/GXTextureDecoder.h"
#include "platform/gx/gx.h"
#include "platform/os/UncheckedKernel.h"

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

uint8_t GammaOf(int v, int gamma) {
  if (gamma == GX_GM_1_0 || v <= 0 || v >= 255) return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
  float g = gamma == GX_GM_1_7 ? 1.7f : 2.2f;
  float x = float(v) / 255.0f;
  float r = Exp2Poly(Log2Poly(x) / g) * 255.0f + 0.5f;
  int i = int(r);
  return uint8_t(i > 255 ? 255 : i);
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

namespace {

// The EFB row a texture copy reads for source row y: clamped to the copied rows [top, bottom),
// then to the EFB.
GX_INLINE const uint32_t* ClampedRow(const GXPixelEngine& pe, int y, int top, int bottom) {
  if (y < top) y = top;
  if (y >= bottom) y = bottom - 1;
  if (y < 0) y = 0;
  if (y >= GXPixelEngine::kHeight) y = GXPixelEngine::kHeight - 1;
  return pe.Row(y);
}

GX_INLINE int ClampedColumn(int x) {
  return x < 0 ? 0 : x >= GXPixelEngine::kWidth ? GXPixelEngine::kWidth - 1 : x;
}

// Both copies work on a line in segments of this many pixels (even), in rows on the stack.
constexpr int kCopySegment = 128;

// n pixels of a texture copy's source row y from column x0 on, after the vertical filter (weights
// of the rows above, at and below it; alpha is the row's own), packed r | g << 8 | b << 16 |
// a << 24.
GX_VECTOR_CLONES TUKS_UNCHECKED_KERNEL void FilteredRow(const GXPixelEngine& pe,
                                                        const int weights[3], int x0, int n, int y,
                                                        int top, int bottom,
                                                        uint32_t* __restrict out) {
  const uint32_t* centre = ClampedRow(pe, y, top, bottom);
  if (weights[0] == 0 && weights[2] == 0 && weights[1] == 64) {
    if (x0 >= 0 && x0 + n <= GXPixelEngine::kWidth) {
      std::memcpy(out, centre + x0, size_t(n) * sizeof(uint32_t));
    } else {
      for (int i = 0; i < n; ++i) out[i] = centre[ClampedColumn(x0 + i)];
    }
    return;
  }
  const uint32_t* above = ClampedRow(pe, y - 1, top, bottom);
  const uint32_t* below = ClampedRow(pe, y + 1, top, bottom);
  const int w0 = weights[0], w1 = weights[1], w2 = weights[2];
  auto filtered = [w0, w1, w2](uint32_t a, uint32_t c, uint32_t b) {
    uint32_t v = c & 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const int f = (int((a >> (8 * k)) & 255) * w0 + int((c >> (8 * k)) & 255) * w1 +
                     int((b >> (8 * k)) & 255) * w2 + 32) >>
                    6;
      v |= uint32_t(f > 255 ? 255 : f) << (8 * k);
    }
    return v;
  };
  if (x0 >= 0 && x0 + n <= GXPixelEngine::kWidth) {
    // Inside the EFB: the columns as they are, a loop the compiler turns into vector code.
    const uint32_t* __restrict a = above + x0;
    const uint32_t* __restrict c = centre + x0;
    const uint32_t* __restrict b = below + x0;
    for (int i = 0; i < n; ++i) out[i] = filtered(a[i], c[i], b[i]);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int x = ClampedColumn(x0 + i);
    out[i] = filtered(above[x], centre[x], below[x]);
  }
}

// Writes n pixels (packed as FilteredRow gives them) of texture row y from column x0 (a multiple
// of 4) on into a tiled image of format fmt whose rows of tiles hold tilesX tiles, and, with
// kTexels, the texels the written words decode to into texels[0..n). First every pixel's bytes in
// the image's order, in a loop without branches (vector code): big-endian 16-bit words, or for
// RGBA8 its (alpha, red) and (green, blue) pairs; then four pixels at a time into their tiles.
template <int kFmt, bool kTexels>
void EncodeRow(const uint32_t* __restrict px, int n, int x0, int y, int tilesX, bool opaque,
               uint8_t* __restrict dest, uint32_t* __restrict texels) {
  static_assert(std::endian::native == std::endian::little && kCopySegment % 4 == 0);
  constexpr int kTileBytes = kFmt == GX_TF_RGBA8 ? 64 : 32;
  uint16_t first[kCopySegment], second[kCopySegment];  // RGBA8: (alpha, red), (green, blue)
  const uint32_t alpha = opaque ? 0xFF000000u : 0u;
  for (int j = 0; j < n; ++j) {
    const uint32_t v = px[j] | alpha;
    const uint32_t r = v & 255, g = (v >> 8) & 255, b = (v >> 16) & 255, a = v >> 24;
    if (kFmt == GX_TF_RGBA8) {
      first[j] = uint16_t(a | (r << 8));
      second[j] = uint16_t(g | (b << 8));
      if (kTexels) texels[j] = v;
      continue;
    }
    uint32_t word;
    if (kFmt == GX_TF_RGB565) {
      word = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    } else {
      const uint32_t solid = 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      const uint32_t seeThrough = ((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
      word = a >= 0xE0 ? solid : seeThrough;
    }
    first[j] = uint16_t((word >> 8) | (word << 8));
    if (kTexels) texels[j] = kFmt == GX_TF_RGB565 ? GXTexel::Rgb565(word) : GXTexel::Rgb5a3(word);
  }
  uint8_t* tile =
      dest + (size_t(y / 4) * size_t(tilesX) + size_t(x0 / 4)) * kTileBytes + size_t(y % 4) * 8;
  for (int j = 0; j < n; j += 4, tile += kTileBytes) {
    const size_t bytes = size_t(n - j < 4 ? n - j : 4) * 2;
    std::memcpy(tile, first + j, bytes);
    if (kFmt == GX_TF_RGBA8) std::memcpy(tile + 32, second + j, bytes);
  }
}

template <bool kTexels>
void EncodeRowOf(int fmt, const uint32_t* px, int n, int x0, int y, int tilesX, bool opaque,
                 uint8_t* dest, uint32_t* texels) {
  switch (fmt) {
    case GX_TF_RGBA8:
      EncodeRow<GX_TF_RGBA8, kTexels>(px, n, x0, y, tilesX, opaque, dest, texels);
      break;
    case GX_TF_RGB565:
      EncodeRow<GX_TF_RGB565, kTexels>(px, n, x0, y, tilesX, opaque, dest, texels);
      break;
    default:
      EncodeRow<GX_TF_RGB5A3, kTexels>(px, n, x0, y, tilesX, opaque, dest, texels);
      break;
  }
}

}  // namespace

GXCopyUnit::TexImage GXCopyUnit::TexCopyImage() const {
  TexImage image;
  if (m_dstFmt != GX_TF_RGBA8 && m_dstFmt != GX_TF_RGB565 && m_dstFmt != GX_TF_RGB5A3) return image;
  if (m_texW <= 0 || m_texH <= 0) return image;
  int outW = m_halve ? m_texW / 2 : m_texW;
  int outH = m_halve ? m_texH / 2 : m_texH;
  if (m_dstW > 0 && m_dstW < outW) outW = m_dstW;
  if (m_dstH > 0 && m_dstH < outH) outH = m_dstH;
  image.copied = true;
  image.width = outW;
  image.height = outH;
  image.format = m_dstFmt;
  return image;
}

bool GXCopyUnit::CopyTex(GXPixelEngine& pe, int pixelFmt, uint8_t* dest, bool clear,
                         uint32_t* texels) {
  const TexImage image = TexCopyImage();
  if (dest == nullptr || !image.copied) return false;
  const int outW = image.width, outH = image.height;
  const int tilesX = (outW + 3) / 4;
  const int top = m_texY, bottom = m_texY + m_texH;
  const bool opaque = pixelFmt == GX_PF_RGB565_Z16;
  // Each row a segment at a time: the filtered source rows, halved by averaging 2 x 2, then
  // encoded into the tiles.
  uint32_t first[2 * kCopySegment], second[2 * kCopySegment], out[kCopySegment];
  for (int y = 0; y < outH; ++y) {
    for (int x0 = 0; x0 < outW; x0 += kCopySegment) {
      const int n = outW - x0 < kCopySegment ? outW - x0 : kCopySegment;
      const uint32_t* px = first;
      if (m_halve) {
        FilteredRow(pe, m_weights, m_texX + x0 * 2, n * 2, m_texY + y * 2, top, bottom, first);
        FilteredRow(pe, m_weights, m_texX + x0 * 2, n * 2, m_texY + y * 2 + 1, top, bottom, second);
        for (int j = 0; j < n; ++j) {
          const uint32_t p[4] = {first[2 * j], first[2 * j + 1], second[2 * j], second[2 * j + 1]};
          uint32_t v = 0;
          for (int k = 0; k < 4; ++k) {
            const uint32_t sum = ((p[0] >> (8 * k)) & 255) + ((p[1] >> (8 * k)) & 255) +
                                 ((p[2] >> (8 * k)) & 255) + ((p[3] >> (8 * k)) & 255);
            v |= ((sum + 2) >> 2) << (8 * k);
          }
          out[j] = v;
        }
        px = out;
      } else {
        FilteredRow(pe, m_weights, m_texX + x0, n, m_texY + y, top, bottom, first);
      }
      if (texels != nullptr)
        EncodeRowOf<true>(image.format, px, n, x0, y, tilesX, opaque, dest,
                          texels + size_t(y) * size_t(outW) + size_t(x0));
      else
        EncodeRowOf<false>(image.format, px, n, x0, y, tilesX, opaque, dest, nullptr);
    }
  }
  if (clear) pe.Clear(m_texX, m_texY, m_texW, m_texH, m_clear, m_clearZ, pixelFmt);
  return true;
}

int GXCopyUnit::Gamma(int v, int gamma) { return GammaOf(v, gamma); }

void GXCopyUnit::RgbToYcbcr(int r, int g, int b, int* y, int* cb, int* cr) {
  *y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
  *cb = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
  *cr = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
}

namespace {

// The studio-range conversion of one pixel, rounded and clamped to 0..255. Inlined into its callers,
// it is checked as they are.
TUKS_UNCHECKED_KERNEL GX_INLINE void YcbcrPixel(int y, int cb, int cr, uint8_t* rgb) {
  const int c = y - 16, d = cb - 128, e = cr - 128;
  const int v[3] = {(298 * c + 409 * e + 128) >> 8, (298 * c - 100 * d - 208 * e + 128) >> 8,
                    (298 * c + 516 * d + 128) >> 8};
  for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(v[k] < 0 ? 0 : v[k] > 255 ? 255 : v[k]);
}

// The body of YcbcrRowToRgb, without the sanitizers' checks (it checks both ranges first).
TUKS_UNCHECKED_KERNEL void YcbcrRowKernel(const uint8_t* __restrict in, int pairs,
                                          uint8_t* __restrict out) {
  for (int p = 0; p < pairs; ++p, in += 4, out += 6) {
    YcbcrPixel(in[0], in[1], in[3], out);
    YcbcrPixel(in[2], in[1], in[3], out + 3);
  }
}

}  // namespace

void GXCopyUnit::YcbcrToRgb(int y, int cb, int cr, uint8_t rgb[3]) { YcbcrPixel(y, cb, cr, rgb); }

void GXCopyUnit::YcbcrRowToRgb(const uint8_t* xfb, int width, uint8_t* rgb) {
  const int pairs = width / 2;
  if (pairs <= 0) return;
  TuksCheckRange(xfb, size_t(pairs) * 4);
  TuksCheckRange(rgb, size_t(pairs) * 6);
  YcbcrRowKernel(xfb, pairs, rgb);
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

namespace {

// The rows below read an EFB colour (r | g << 8 | b << 16 | a << 24) as its bytes r, g, b, a and
// write the XFB's bytes as 16-bit words.
static_assert(std::endian::native == std::endian::little);

// The vertical filter over a segment's bytes (four a pixel): (above w0 + centre w1 + below w2 + 32)
// / 64, at most 255. With weights that add up to 128 at most the sums fit in signed 16 bits, which
// the compiler turns into vector code eight lanes wide.
template <typename Sum>
TUKS_UNCHECKED_KERNEL GX_INLINE void FilterBytes(const uint8_t* __restrict above,
                                                 const uint8_t* __restrict centre,
                                                 const uint8_t* __restrict below, int n, int w0,
                                                 int w1, int w2, uint8_t* __restrict out) {
  const Sum a = Sum(w0), c = Sum(w1), b = Sum(w2);
  for (int i = 0; i < n; ++i) {
    const Sum v = Sum(Sum(above[i] * a + centre[i] * c + below[i] * b + Sum(32)) >> 6);
    out[i] = uint8_t(v > Sum(255) ? Sum(255) : v);
  }
}

// Y'CbCr 4:2:2 of a segment of n (even) pixels packed r | g << 8 | b << 16 (alpha ignored), each
// channel first looked up in gamma (null: gamma 1.0; a table of ints, which vector code gathers). The same sums as RgbToYcbcr, in 16 bits
// (Y: at most 56228; Cb, Cr: within +-28688), and the same chroma averages of each pair; the
// pairs' first and second pixels go in rows of their own, so that every step is a plain loop.
TUKS_UNCHECKED_KERNEL GX_INLINE void YcbcrSegment(const uint32_t* __restrict px, int n,
                                                  const int* gamma, uint8_t* __restrict out) {
  constexpr int kPairs = kCopySegment / 2;
  const int pairs = n / 2;
  uint16_t r[2][kPairs], g[2][kPairs], b[2][kPairs];
  if (gamma == nullptr) {
    for (int p = 0; p < pairs; ++p)
      for (int k = 0; k < 2; ++k) {
        const uint32_t c = px[2 * p + k];
        r[k][p] = uint16_t(c & 255);
        g[k][p] = uint16_t((c >> 8) & 255);
        b[k][p] = uint16_t((c >> 16) & 255);
      }
  } else {
    for (int p = 0; p < pairs; ++p)
      for (int k = 0; k < 2; ++k) {
        const uint32_t c = px[2 * p + k];
        r[k][p] = uint16_t(gamma[c & 255]);
        g[k][p] = uint16_t(gamma[(c >> 8) & 255]);
        b[k][p] = uint16_t(gamma[(c >> 16) & 255]);
      }
  }
  uint16_t y[2][kPairs], cb[2][kPairs], cr[2][kPairs];
  for (int k = 0; k < 2; ++k)
    for (int p = 0; p < pairs; ++p) {
      const uint16_t rr = r[k][p], gg = g[k][p], bb = b[k][p];
      y[k][p] = uint16_t(uint16_t(uint16_t(66 * rr + 129 * gg + 25 * bb + 128) >> 8) + 16);
      cb[k][p] = uint16_t(int16_t(int16_t(-38 * rr - 74 * gg + 112 * bb + 128) >> 8) + 128);
      cr[k][p] = uint16_t(int16_t(int16_t(112 * rr - 94 * gg - 18 * bb + 128) >> 8) + 128);
    }
  // Bytes Y0 Cb Y1 Cr.
  uint16_t words[kCopySegment];
  for (int p = 0; p < pairs; ++p) {
    words[2 * p] = uint16_t(y[0][p] | (uint16_t(cb[0][p] + cb[1][p] + 1) >> 1) << 8);
    words[2 * p + 1] = uint16_t(y[1][p] | (uint16_t(cr[0][p] + cr[1][p] + 1) >> 1) << 8);
  }
  std::memcpy(out, words, size_t(pairs) * 4);
}

// One segment of a line: the vertical filter of the rows above, at and below (unless the filter
// passes the centre row through), gamma and the conversion. Integer arithmetic only, so the same
// bytes come out of every instruction set; where the processor has AVX2 the loops run twice as
// wide. Compiled without the sanitizers' checks: the caller checks the three source ranges and
// copies the n * 2 bytes of out (a buffer of its own) into the frame buffer. (As GX_VECTOR_CLONES:
// no clones under ThreadSanitizer, whose runtime is not up when the loader runs the resolver.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(TUKS_TSAN)
[[gnu::target_clones("avx2", "default")]]
#endif
TUKS_UNCHECKED_KERNEL void ConvertSegment(const uint32_t* above, const uint32_t* centre, const uint32_t* below, int n,
                    const int weights[3], bool unfiltered, const int* gamma, uint8_t* out) {
  const uint32_t* px = centre;
  uint32_t filtered[kCopySegment];
  if (!unfiltered) {
    const auto* a = reinterpret_cast<const uint8_t*>(above);
    const auto* c = reinterpret_cast<const uint8_t*>(centre);
    const auto* b = reinterpret_cast<const uint8_t*>(below);
    auto* f = reinterpret_cast<uint8_t*>(filtered);
    // The filter's sums fit in signed 16 bits while the weights add up to 128 at most.
    if (weights[0] + weights[1] + weights[2] <= 128)
      FilterBytes<int16_t>(a, c, b, n * 4, weights[0], weights[1], weights[2], f);
    else
      FilterBytes<int32_t>(a, c, b, n * 4, weights[0], weights[1], weights[2], f);
    px = filtered;
  }
  YcbcrSegment(px, n, gamma, out);
}

}  // namespace

void GXCopyUnit::CopyDispLines(const GXPixelEngine& pe, uint8_t* dest, int band, int bands) const {
  // Bands of 8 output lines, interleaved.
  auto mine = [&](uint32_t j) { return bands <= 1 || int(j / 8) % bands == band; };
  uint32_t lines = uint32_t((uint32_t(m_dispH - 1) * 256u) / m_yScaleStep + 1u);
  int width = m_dispW & ~1;
  size_t stride = size_t(m_xfbW > 0 ? m_xfbW : m_dispW) * 2;
  int table[256];
  for (int i = 0; i < 256; ++i) table[i] = GammaOf(i, m_gamma);
  const int* gamma = m_gamma == GX_GM_1_0 ? nullptr : table;
  const int top = m_dispY, bottom = m_dispY + m_dispH;
  const bool unfiltered = m_weights[0] == 0 && m_weights[2] == 0 && m_weights[1] == 64;
  // A source row clamped as the filter clamps it: to the copied rectangle, then to the EFB.
  auto row = [&](int yy) {
    if (yy < top) yy = top;
    if (yy >= bottom) yy = bottom - 1;
    if (yy < 0) yy = 0;
    if (yy >= GXPixelEngine::kHeight) yy = GXPixelEngine::kHeight - 1;
    return pe.Row(yy);
  };
  uint32_t clamped[3][kCopySegment];
  uint8_t segment[kCopySegment * 2];
  for (uint32_t j = 0; j < lines; ++j) {
    if (!mine(j)) continue;
    const int sy = m_dispY + int((j * m_yScaleStep) >> 8);
    const uint32_t* rows[3] = {row(sy - 1), row(sy), row(sy + 1)};
    uint8_t* out = dest + j * stride;
    for (int x0 = 0; x0 < width; x0 += kCopySegment) {
      const int n = width - x0 < kCopySegment ? width - x0 : kCopySegment;
      const int sx = m_dispX + x0;
      // The segment's source pixels, columns clamped to the EFB where it reaches outside.
      const uint32_t* src[3];
      const bool inside = sx >= 0 && sx + n <= GXPixelEngine::kWidth;
      for (int k = 0; k < 3; ++k) {
        if (inside) {
          src[k] = rows[k] + sx;
          continue;
        }
        for (int x = 0; x < n; ++x) {
          const int xx = sx + x < 0 ? 0 : sx + x >= GXPixelEngine::kWidth ? GXPixelEngine::kWidth - 1
                                                                          : sx + x;
          clamped[k][x] = rows[k][xx];
        }
        src[k] = clamped[k];
      }
      for (int k = 0; k < 3; ++k) TuksCheckRange(src[k], size_t(n) * 4);
      ConvertSegment(src[0], src[1], src[2], n, m_weights, unfiltered, gamma, segment);
      std::memcpy(out + size_t(x0) * 2, segment, size_t(n) * 2);
    }
  }
}
