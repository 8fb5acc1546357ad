#include "platform/gx/GXPixelEngine.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/gx/GXHardware.h"
#include "platform/gx/GXSelect.h"
#include "platform/gx/gx.h"
#include "platform/os/UncheckedKernel.h"

namespace {

GX_INLINE bool Compare(int func, uint32_t a, uint32_t b) {
  switch (func) {
    case GX_NEVER:
      return false;
    case GX_LESS:
      return a < b;
    case GX_EQUAL:
      return a == b;
    case GX_LEQUAL:
      return a <= b;
    case GX_GREATER:
      return a > b;
    case GX_NEQUAL:
      return a != b;
    case GX_GEQUAL:
      return a >= b;
    default:
      return true;
  }
}

GX_INLINE uint32_t QuantizeZ(uint32_t z, int pixelFmt) {
  return pixelFmt == GX_PF_RGB565_Z16 ? (z & GXPixelEngine::kDepth16Mask) : z;
}

// 2^-x for 0 <= x <= 8 from a fixed polynomial, so that fog is the same on every host.
GX_INLINE float Exp2Neg(float x) {
  if (x <= 0.0f) return 1.0f;
  if (x >= 24.0f) return 0.0f;
  int i = int(x);
  float f = x - float(i);
  float p = 1.0f + f * (-0.6931472f +
                        f * (0.2402265f + f * (-0.0555041f + f * (0.0096181f + f * -0.0013334f))));
  return std::ldexp(p, -i);
}

GX_INLINE int Channel(uint32_t c, int k) { return int((c >> (8 * k)) & 255); }

// A blend factor (0..255) of channel k for the source (s) or the destination (d).
GX_INLINE int BlendFactor(int f, bool forSource, const int s[4], const int d[4], int k) {
  switch (f) {
    case GX_BL_ZERO:
      return 0;
    case GX_BL_ONE:
      return 255;
    case GX_BL_SRCCLR:
      return forSource ? d[k] : s[k];  // destination colour for the source
    case GX_BL_INVSRCCLR:
      return 255 - (forSource ? d[k] : s[k]);
    case GX_BL_SRCALPHA:
      return s[3];
    case GX_BL_INVSRCALPHA:
      return 255 - s[3];
    case GX_BL_DSTALPHA:
      return d[3];
    default:
      return 255 - d[3];
  }
}

// A blend factor that reads only the source, as base + alpha x (source alpha) + colour x (the
// channel's source value).
struct LinearFactor {
  int base, alpha, colour;
  int Of(int channel, int sourceAlpha) const { return base + alpha * sourceAlpha + colour * channel; }
};

GX_INLINE LinearFactor LinearFactorOf(int f) {
  switch (f) {
    case GX_BL_ONE:
      return {255, 0, 0};
    case GX_BL_SRCCLR:  // for the destination: the source colour
      return {0, 0, 1};
    case GX_BL_INVSRCCLR:
      return {255, 0, -1};
    case GX_BL_SRCALPHA:
      return {0, 1, 0};
    case GX_BL_INVSRCALPHA:
      return {255, -1, 0};
    default:  // zero
      return {0, 0, 0};
  }
}

// Whether a factor reads nothing of the destination (for the source or the destination).
GX_INLINE bool FactorOfSourceOnly(int f, bool forSource) {
  switch (f) {
    case GX_BL_ZERO:
    case GX_BL_ONE:
    case GX_BL_SRCALPHA:
    case GX_BL_INVSRCALPHA:
      return true;
    case GX_BL_SRCCLR:
    case GX_BL_INVSRCCLR:
      return !forSource;
    default:
      return false;
  }
}

GX_INLINE bool AlphaCompare(const GXPixelEngine::Config& c, int a) {
  const bool p0 = Compare(c.alphaComp0, uint32_t(a), c.alphaRef0);
  const bool p1 = Compare(c.alphaComp1, uint32_t(a), c.alphaRef1);
  switch (c.alphaOp) {
    case GX_AOP_AND:
      return p0 && p1;
    case GX_AOP_OR:
      return p0 || p1;
    case GX_AOP_XOR:
      return p0 != p1;
    default:
      return p0 == p1;
  }
}

// The reduction to the pixel format of a packed colour whose channels are 0..255, the same as
// reducing channel by channel: RGBA6 keeps the top 6 bits of each channel and repeats their top
// 2 below them; RGB565 keeps 5, 6 and 5 bits (their top 3, 2 and 3 repeated) and alpha 255.
GX_INLINE uint32_t ReducePacked(uint32_t v, int pixelFmt) {
  if (pixelFmt == GX_PF_RGB565_Z16)
    return (v & 0x00F8FCF8u) | ((v >> 5) & 0x00070007u) | ((v >> 6) & 0x00000300u) | 0xFF000000u;
  return (v & 0xFCFCFCFCu) | ((v >> 6) & 0x03030303u);
}

// How a blend with factors that read only the source writes a pixel: channel k of the result is
// (add[k] + d[k] x mul[k]) / 255 (at most 255) of the destination d, then the channels under
// `keep` are the destination's, the alpha under `alphaMask` is replaced by `dstAlpha` (the
// destination-alpha setting), and the whole is reduced to the pixel format. Plain unsigned
// arithmetic without branches: loops over pixels become vector code.
// The largest channel sum add + 255 mul whose quotient by 255 is at most 255.
constexpr int kSmallSumLimit = 255 * 256 - 1;

struct LinearWrite {
  uint32_t keep, alphaMask, dstAlpha;

  // kSmall: every add + 255 mul is at most 65279, where (v + 1 + (v >> 8)) >> 8 is v / 255 and at
  // most 255 (no clamp needed), which is cheaper in vector code than a division.
  template <int kFmt, bool kSmall = false>
  GX_INLINE uint32_t Of(uint32_t d, uint32_t add0, uint32_t add1, uint32_t add2, uint32_t add3,
                        uint32_t mul0, uint32_t mul1, uint32_t mul2, uint32_t mul3) const {
    auto channel = [&](int k, uint32_t add, uint32_t mul) {
      const uint32_t sum = add + ((d >> (8 * k)) & 255u) * mul;
      if (kSmall) return ((sum + 1u + (sum >> 8)) >> 8) << (8 * k);
      const uint32_t v = sum / 255u;
      return (v > 255u ? 255u : v) << (8 * k);
    };
    uint32_t o = channel(0, add0, mul0) | channel(1, add1, mul1) | channel(2, add2, mul2) |
                 channel(3, add3, mul3);
    o = (o & alphaMask) | dstAlpha;
    return ReducePacked((o & ~keep) | (d & keep), kFmt);
  }
};

LinearWrite LinearWriteOf(const GXPixelEngine::Config& c) {
  LinearWrite w;
  w.keep = (c.colorUpdate ? 0u : 0x00FFFFFFu) | (c.alphaUpdate || c.dstAlphaEnable ? 0u : 0xFF000000u);
  w.dstAlpha = c.dstAlphaEnable ? uint32_t(c.dstAlpha) << 24 : 0u;
  w.alphaMask = c.dstAlphaEnable ? 0x00FFFFFFu : 0xFFFFFFFFu;
  return w;
}

}  // namespace

GXPixelEngine::GXPixelEngine() { Reset(); }

void GXPixelEngine::Reset() {
  m_color.assign(size_t(kWidth) * kHeight, 0);
  m_depth.assign(size_t(kWidth) * kHeight, kGXMaxDepth);
  for (uint32_t& t : m_tileMax) t = kGXMaxDepth;
  for (uint8_t& t : m_tileLowered) t = 0;
  m_poke = PokeModes{};
  m_storedReduction = ReductionOf(GX_PF_RGBA6_Z24);  // black is reduced under both formats
}

namespace {

// The largest of a tile's depths (rows kWidth apart), in vector code; without the sanitizers'
// checks (the caller checks that the tile lies in the depth buffer).
GX_VECTOR_CLONES TUKS_UNCHECKED_KERNEL uint32_t TileDepthMax(const uint32_t* __restrict d) {
  constexpr int kTile = GXPixelEngine::kTile;
  uint32_t lanes[kTile] = {};
  for (int r = 0; r < kTile; ++r, d += GXPixelEngine::kWidth)
    for (int k = 0; k < kTile; ++k) lanes[k] = d[k] > lanes[k] ? d[k] : lanes[k];
  uint32_t m = 0;
  for (uint32_t v : lanes) m = v > m ? v : m;
  return m;
}

}  // namespace

void GXPixelEngine::RefreshTileMax(int tx0, int ty0, int tx1, int ty1) {
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      const size_t first = size_t(ty) * kTile * kWidth + size_t(tx) * kTile;
      TuksCheckIndexRange(first, size_t(kTile - 1) * kWidth + kTile, m_depth.size());
      const uint32_t* d = m_depth.data() + first;
      m_tileMax[size_t(ty) * kTilesX + size_t(tx)] = TileDepthMax(d);
      m_tileLowered[size_t(ty) * kTilesX + size_t(tx)] = 0;
    }
}

void GXPixelEngine::MarkTilesLowered(int tx0, int ty0, int tx1, int ty1) {
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) m_tileLowered[size_t(ty) * kTilesX + size_t(tx)] = 1;
}

void GXPixelEngine::ForgetTileMax(int tx0, int ty0, int tx1, int ty1) {
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      m_tileMax[size_t(ty) * kTilesX + size_t(tx)] = 0xFFFFFFFFu;
      m_tileLowered[size_t(ty) * kTilesX + size_t(tx)] = 0;
    }
}

namespace {

// A colour of channels 0..255 reduced to the pixel format and packed.
GX_INLINE uint32_t ReduceChannels(const int c[4], int pixelFmt) {
  uint32_t r = uint32_t(c[0]), g = uint32_t(c[1]), b = uint32_t(c[2]), a = uint32_t(c[3]);
  if (pixelFmt == GX_PF_RGB565_Z16) {
    r >>= 3;
    g >>= 2;
    b >>= 3;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    a = 255;
  } else {
    r >>= 2;
    g >>= 2;
    b >>= 2;
    a >>= 2;
    r = (r << 2) | (r >> 4);
    g = (g << 2) | (g >> 4);
    b = (b << 2) | (b >> 4);
    a = (a << 2) | (a >> 4);
  }
  return r | (g << 8) | (b << 16) | (a << 24);
}

}  // namespace

uint32_t GXPixelEngine::Reduce(const int c[4], int pixelFmt) { return ReduceChannels(c, pixelFmt); }

namespace {

// The fog factor (0..256) of a window depth.
GX_INLINE int FogFactorImpl(const GXPixelEngine::Config& c, uint32_t z) {
  if (c.fogType == GX_FOG_NONE) return 0;
  float d = float(z) / float(kGXMaxDepth);
  float n = c.fogNear, f = c.fogFar;
  float denom = f - d * (f - n);
  float ze = denom > 0.0f ? n * f / denom : f;
  float range = c.fogEnd - c.fogStart;
  float t = range != 0.0f ? (ze - c.fogStart) / range : (ze >= c.fogEnd ? 1.0f : 0.0f);
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  float v;
  switch (c.fogType) {
    case GX_FOG_PERSP_LIN:
      v = t;
      break;
    case GX_FOG_PERSP_EXP:
      v = 1.0f - Exp2Neg(8.0f * t);
      break;
    case GX_FOG_PERSP_EXP2:
      v = 1.0f - Exp2Neg(8.0f * t * t);
      break;
    case GX_FOG_PERSP_REVEXP:
      v = Exp2Neg(8.0f * (1.0f - t));
      break;
    case GX_FOG_PERSP_REVEXP2:
      v = Exp2Neg(8.0f * (1.0f - t) * (1.0f - t));
      break;
    default:
      return 0;
  }
  int fi = int(v * 256.0f + 0.5f);
  return fi < 0 ? 0 : fi > 256 ? 256 : fi;
}

}  // namespace

int GXPixelEngine::FogFactor(const Config& c, uint32_t z) { return FogFactorImpl(c, z); }

void GXPixelEngine::Blend(int type, int srcF, int dstF, int logicOp, const int s[4], uint32_t dst,
                          int out[4]) {
  int d[4] = {Channel(dst, 0), Channel(dst, 1), Channel(dst, 2), Channel(dst, 3)};
  switch (type) {
    case GX_BM_BLEND: {
      for (int k = 0; k < 4; ++k) {
        int v = (s[k] * BlendFactor(srcF, true, s, d, k) + d[k] * BlendFactor(dstF, false, s, d, k) +
                 127) /
                255;
        out[k] = v > 255 ? 255 : v;
      }
      break;
    }
    case GX_BM_SUBTRACT:
      for (int k = 0; k < 4; ++k) out[k] = d[k] - s[k] < 0 ? 0 : d[k] - s[k];
      break;
    case GX_BM_LOGIC:
      for (int k = 0; k < 4; ++k) {
        int a = s[k], b = d[k], v;
        switch (logicOp) {
          case GX_LO_CLEAR:
            v = 0;
            break;
          case GX_LO_AND:
            v = a & b;
            break;
          case GX_LO_REVAND:
            v = a & ~b;
            break;
          case GX_LO_COPY:
            v = a;
            break;
          case GX_LO_INVAND:
            v = ~a & b;
            break;
          case GX_LO_NOOP:
            v = b;
            break;
          case GX_LO_XOR:
            v = a ^ b;
            break;
          case GX_LO_OR:
            v = a | b;
            break;
          case GX_LO_NOR:
            v = ~(a | b);
            break;
          case GX_LO_EQUIV:
            v = ~(a ^ b);
            break;
          case GX_LO_INV:
            v = ~b;
            break;
          case GX_LO_REVOR:
            v = a | ~b;
            break;
          case GX_LO_INVCOPY:
            v = ~a;
            break;
          case GX_LO_INVOR:
            v = ~a | b;
            break;
          case GX_LO_NAND:
            v = ~(a & b);
            break;
          default:
            v = 255;
            break;
        }
        out[k] = v & 255;
      }
      break;
    default:
      for (int k = 0; k < 4; ++k) out[k] = s[k];
      break;
  }
}

void GXPixelEngine::Finish(const Config& c, int idx, uint32_t z, const int color[4]) {
  NoteColorWrite(c.pixelFmt);
  FinishOne(c, idx, z, color);
}

namespace {

// Fog factors of n window depths under a config with fog. The linear type, the common one, runs as
// a loop without branches (vector code); the others pixel by pixel.
GX_INLINE void FogFactors(const GXPixelEngine::Config& c, int n, const uint32_t* z, int* out) {
  if (c.fogType != GX_FOG_PERSP_LIN) {
    for (int i = 0; i < n; ++i) out[i] = FogFactorImpl(c, z[i]);
    return;
  }
  // The same operations as FogFactorImpl, in the same order.
  const float nf = c.fogNear * c.fogFar, far = c.fogFar, span = c.fogFar - c.fogNear;
  const float start = c.fogStart, end = c.fogEnd, range = c.fogEnd - c.fogStart;
  for (int i = 0; i < n; ++i) {
    float d = float(int32_t(z[i])) / float(kGXMaxDepth);  // window depths are 24-bit
    float denom = far - d * span;
    const bool ahead = denom > 0.0f;
    float ze = GXSelect(ahead, nf / GXSelect(ahead, denom, 1.0f), far);
    float t = range != 0.0f ? (ze - start) / range : GXSelect(ze >= end, 1.0f, 0.0f);
    t = GXSelect(t > 0.0f, t, 0.0f);
    t = GXSelect(t > 1.0f, 1.0f, t);
    int fi = int(t * 256.0f + 0.5f);
    out[i] = fi < 0 ? 0 : fi > 256 ? 256 : fi;
  }
}

}  // namespace

GX_VECTOR_CLONES void GXPixelEngine::FinishMany(const Config& c, int n, const int* idx, const uint32_t* z,
                               const int16_t* r, const int16_t* g, const int16_t* b,
                               const int16_t* a) {
  NoteColorWrite(c.pixelFmt);
  const bool alphaPasses =
      c.alphaComp0 == GX_ALWAYS && c.alphaComp1 == GX_ALWAYS &&
      (c.alphaOp == GX_AOP_AND || c.alphaOp == GX_AOP_OR || c.alphaOp == GX_AOP_XNOR);
  if (alphaPasses && (c.zBeforeTex || !c.zEnable) && c.blendType == GX_BM_NONE && c.colorUpdate &&
      c.alphaUpdate && !c.dstAlphaEnable) {
    // The common opaque case: fog, then the pixel replaces the EFB's. Colours are worked out in
    // batches (vector code) and then stored.
    constexpr int kBatch = 64;
    int fog[kBatch];
    uint32_t packed[kBatch];
    const uint16_t fogR = c.fogColor[0], fogG = c.fogColor[1], fogB = c.fogColor[2];
    for (int i0 = 0; i0 < n; i0 += kBatch) {
      const int m = n - i0 < kBatch ? n - i0 : kBatch;
      if (c.fogType != GX_FOG_NONE) {
        FogFactors(c, m, z + i0, fog);
        for (int i = 0; i < m; ++i) {
          // The blend of colour and fog stays below 65536: 16-bit arithmetic, eight pixels a step.
          const uint16_t f = uint16_t(fog[i]), keep = uint16_t(256 - f);
          const int src[4] = {uint16_t(uint16_t(r[i0 + i]) * keep + fogR * f + 128) >> 8,
                              uint16_t(uint16_t(g[i0 + i]) * keep + fogG * f + 128) >> 8,
                              uint16_t(uint16_t(b[i0 + i]) * keep + fogB * f + 128) >> 8,
                              a[i0 + i]};
          packed[i] = ReduceChannels(src, c.pixelFmt);
        }
      } else {
        // Without fog each channel is the source's ((s 256 + 128) >> 8 is s).
        for (int i = 0; i < m; ++i) {
          const int src[4] = {r[i0 + i], g[i0 + i], b[i0 + i], a[i0 + i]};
          packed[i] = ReduceChannels(src, c.pixelFmt);
        }
      }
      for (int i = 0; i < m; ++i) m_color[size_t(idx[i0 + i])] = packed[i];
    }
    return;
  }
  // Without a blend, or with one that takes the source alone, the source replaces the destination
  // in the channels updated.
  const bool replaces = c.blendType == GX_BM_NONE ||
                        (c.blendType == GX_BM_BLEND && c.blendSrc == GX_BL_ONE &&
                         c.blendDst == GX_BL_ZERO);
  if (alphaPasses && (c.zBeforeTex || !c.zEnable) && (c.colorUpdate || c.alphaUpdate) &&
      (replaces || (c.blendType == GX_BM_BLEND && FactorOfSourceOnly(c.blendSrc, true) &&
                    FactorOfSourceOnly(c.blendDst, false)))) {
    // No blend under update masks or destination alpha, or a blend whose factors read only the
    // source (translucent drawing): fog as above, then each pixel blended with the EFB's in
    // order. A batch may hold one position twice (triangles drawn over each other); its pixels go
    // in runs of increasing positions, which hold each position once: a run's destinations are
    // read, blended (vector code) and written back before the next.
    constexpr int kBatch = 64;
    int fog[kBatch];
    uint32_t add[4][kBatch], mul[4][kBatch], dst[kBatch];
    const LinearFactor fs = LinearFactorOf(c.blendSrc), fd = LinearFactorOf(c.blendDst);
    const LinearWrite lw = LinearWriteOf(c);
    const int fogR = c.fogColor[0], fogG = c.fogColor[1], fogB = c.fogColor[2];
    uint32_t* const colors = m_color.data();
    // Whether the two factors add up to at most 255 for any source (each channel's sum is then at
    // most 255 x 255 + 127): a bound from their parts, each taken at its largest.
    const bool small = fs.base + fd.base + 255 * std::max(0, fs.alpha + fd.alpha) +
                           255 * std::max(0, fs.colour + fd.colour) <=
                       255;
    if (replaces) {
      // The source replaces the destination (a blend of one and zero: (s 255 + 127) / 255 is s)
      // in the channels it updates. The kept channels of the destination are read as each pixel
      // is written, so a position drawn twice in a batch is right; when every stored colour is already reduced,
      // only the source needs reducing.
      const bool reduced = StoredReducedAs(c.pixelFmt);
      uint32_t packed[kBatch];
      for (int i0 = 0; i0 < n; i0 += kBatch) {
        const int m = n - i0 < kBatch ? n - i0 : kBatch;
        if (c.fogType != GX_FOG_NONE) {
          FogFactors(c, m, z + i0, fog);
          for (int i = 0; i < m; ++i) {
            const int f = fog[i], kept = 256 - f;
            const uint32_t v = uint32_t((r[i0 + i] * kept + fogR * f + 128) >> 8) |
                               uint32_t((g[i0 + i] * kept + fogG * f + 128) >> 8) << 8 |
                               uint32_t((b[i0 + i] * kept + fogB * f + 128) >> 8) << 16 |
                               uint32_t(a[i0 + i]) << 24;
            packed[i] = (v & lw.alphaMask) | lw.dstAlpha;
          }
        } else {
          // Without fog each channel is the source's ((s 256 + 128) >> 8 is s).
          for (int i = 0; i < m; ++i) {
            const uint32_t v = uint32_t(r[i0 + i]) | uint32_t(g[i0 + i]) << 8 |
                               uint32_t(b[i0 + i]) << 16 | uint32_t(a[i0 + i]) << 24;
            packed[i] = (v & lw.alphaMask) | lw.dstAlpha;
          }
        }
        const int* pos = idx + i0;
        if (lw.keep == 0 || reduced) {
          if (c.pixelFmt == GX_PF_RGB565_Z16)
            for (int i = 0; i < m; ++i) packed[i] = ReducePacked(packed[i], GX_PF_RGB565_Z16);
          else
            for (int i = 0; i < m; ++i) packed[i] = ReducePacked(packed[i], GX_PF_RGBA6_Z24);
          if (lw.keep == 0)
            for (int i = 0; i < m; ++i) colors[size_t(pos[i])] = packed[i];
          else
            for (int i = 0; i < m; ++i) {
              uint32_t& pixel = colors[size_t(pos[i])];
              pixel = (packed[i] & ~lw.keep) | (pixel & lw.keep);
            }
        } else {
          for (int i = 0; i < m; ++i) {
            uint32_t& pixel = colors[size_t(pos[i])];
            pixel = ReducePacked((packed[i] & ~lw.keep) | (pixel & lw.keep), c.pixelFmt);
          }
        }
      }
      return;
    }
    for (int i0 = 0; i0 < n; i0 += kBatch) {
      const int m = n - i0 < kBatch ? n - i0 : kBatch;
      auto factors = [&](int i, const int src[4]) {
        const int s3 = src[3];
        for (int k = 0; k < 4; ++k) {
          add[k][i] = uint32_t(src[k] * fs.Of(src[k], s3) + 127);
          mul[k][i] = uint32_t(fd.Of(src[k], s3));
        }
      };
      if (c.fogType != GX_FOG_NONE) {
        FogFactors(c, m, z + i0, fog);
        for (int i = 0; i < m; ++i) {
          const int f = fog[i], kept = 256 - f;
          const int src[4] = {(r[i0 + i] * kept + fogR * f + 128) >> 8,
                              (g[i0 + i] * kept + fogG * f + 128) >> 8,
                              (b[i0 + i] * kept + fogB * f + 128) >> 8, a[i0 + i]};
          factors(i, src);
        }
      } else {
        // Without fog each channel is the source's ((s 256 + 128) >> 8 is s).
        for (int i = 0; i < m; ++i) {
          const int src[4] = {r[i0 + i], g[i0 + i], b[i0 + i], a[i0 + i]};
          factors(i, src);
        }
      }
      const int* pos = idx + i0;
      // Mostly the whole batch rises (one triangle's spans): one run, found without a branch a
      // pixel.
      int rising = 1;
      for (int i = 1; i < m; ++i) rising &= int(pos[i] > pos[i - 1]);
      for (int j0 = 0; j0 < m;) {
        int j1 = rising ? m : j0 + 1;
        while (j1 < m && pos[j1] > pos[j1 - 1]) ++j1;
        for (int i = j0; i < j1; ++i) dst[i] = colors[size_t(pos[i])];
        if (small && c.pixelFmt == GX_PF_RGBA6_Z24)
          for (int i = j0; i < j1; ++i)
            dst[i] = lw.Of<GX_PF_RGBA6_Z24, true>(dst[i], add[0][i], add[1][i], add[2][i],
                                                  add[3][i], mul[0][i], mul[1][i], mul[2][i],
                                                  mul[3][i]);
        else if (c.pixelFmt == GX_PF_RGB565_Z16)
          for (int i = j0; i < j1; ++i)
            dst[i] = lw.Of<GX_PF_RGB565_Z16>(dst[i], add[0][i], add[1][i], add[2][i], add[3][i],
                                             mul[0][i], mul[1][i], mul[2][i], mul[3][i]);
        else
          for (int i = j0; i < j1; ++i)
            dst[i] = lw.Of<GX_PF_RGBA6_Z24>(dst[i], add[0][i], add[1][i], add[2][i], add[3][i],
                                            mul[0][i], mul[1][i], mul[2][i], mul[3][i]);
        for (int i = j0; i < j1; ++i) colors[size_t(pos[i])] = dst[i];
        j0 = j1;
      }
    }
    return;
  }
  if (alphaPasses && (c.zBeforeTex || !c.zEnable) && (c.colorUpdate || c.alphaUpdate) &&
      c.blendType == GX_BM_SUBTRACT) {
    // A subtraction (a shadow laid over what is drawn): fog as above, then each channel of the
    // EFB's pixel less the source's (at least 0), pixel by pixel in order.
    constexpr int kBatch = 64;
    int fog[kBatch];
    uint32_t packed[kBatch];
    const LinearWrite lw = LinearWriteOf(c);
    const int fogR = c.fogColor[0], fogG = c.fogColor[1], fogB = c.fogColor[2];
    uint32_t* const colors = m_color.data();
    for (int i0 = 0; i0 < n; i0 += kBatch) {
      const int m = n - i0 < kBatch ? n - i0 : kBatch;
      if (c.fogType != GX_FOG_NONE) {
        FogFactors(c, m, z + i0, fog);
        for (int i = 0; i < m; ++i) {
          const int f = fog[i], kept = 256 - f;
          packed[i] = uint32_t((r[i0 + i] * kept + fogR * f + 128) >> 8) |
                      uint32_t((g[i0 + i] * kept + fogG * f + 128) >> 8) << 8 |
                      uint32_t((b[i0 + i] * kept + fogB * f + 128) >> 8) << 16 |
                      uint32_t(a[i0 + i]) << 24;
        }
      } else {
        for (int i = 0; i < m; ++i)
          packed[i] = uint32_t(r[i0 + i]) | uint32_t(g[i0 + i]) << 8 |
                      uint32_t(b[i0 + i]) << 16 | uint32_t(a[i0 + i]) << 24;
      }
      const int* pos = idx + i0;
      for (int i = 0; i < m; ++i) {
        uint32_t& pixel = colors[size_t(pos[i])];
        const uint32_t d = pixel, s = packed[i];
        uint32_t o = 0;
        for (int k = 0; k < 4; ++k) {
          const uint32_t dk = (d >> (8 * k)) & 255u, sk = (s >> (8 * k)) & 255u;
          o |= (dk > sk ? dk - sk : 0u) << (8 * k);
        }
        o = (o & lw.alphaMask) | lw.dstAlpha;
        o = (o & ~lw.keep) | (d & lw.keep);
        pixel = c.pixelFmt == GX_PF_RGB565_Z16 ? ReducePacked(o, GX_PF_RGB565_Z16)
                                                : ReducePacked(o, GX_PF_RGBA6_Z24);
      }
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int color[4] = {r[i], g[i], b[i], a[i]};
    FinishOne(c, idx[i], z[i], color);
  }
}

GX_INLINE void GXPixelEngine::FinishOne(const Config& c, int idx, uint32_t z, const int color[4]) {
  if (!AlphaCompare(c, color[3])) return;
  size_t i = size_t(idx);
  if (!c.zBeforeTex && c.zEnable) {
    uint32_t zq = QuantizeZ(z, c.pixelFmt);
    if (!Compare(c.zFunc, zq, m_depth[i])) return;
    if (c.zUpdate) m_depth[i] = zq;
  }
  int src[4] = {color[0], color[1], color[2], color[3]};
  if (c.fogType != GX_FOG_NONE) {
    int f = FogFactorImpl(c, z);
    for (int k = 0; k < 3; ++k) src[k] = (src[k] * (256 - f) + c.fogColor[k] * f + 128) >> 8;
  }
  if (!c.colorUpdate && !c.alphaUpdate) return;
  uint32_t dst = m_color[i];
  int out[4];
  Blend(c.blendType, c.blendSrc, c.blendDst, c.logicOp, src, dst, out);
  if (c.dstAlphaEnable) out[3] = c.dstAlpha;
  if (!c.colorUpdate) {
    out[0] = Channel(dst, 0);
    out[1] = Channel(dst, 1);
    out[2] = Channel(dst, 2);
  }
  if (!c.alphaUpdate && !c.dstAlphaEnable) out[3] = Channel(dst, 3);
  m_color[i] = ReduceChannels(out, c.pixelFmt);
}

namespace {

// How a blend of a constant source uses the destination: not at all (the result is a constant),
// only to give it back (the result is the destination), or otherwise.
enum class BlendUse { kConstant, kIdentity, kBlend };

BlendUse BlendUseOf(const GXPixelEngine::Config& c, const int src[4]) {
  switch (c.blendType) {
    case GX_BM_BLEND: {
      const bool sourceReadsDst = c.blendSrc != GX_BL_ZERO && c.blendSrc != GX_BL_ONE &&
                                  c.blendSrc != GX_BL_SRCALPHA && c.blendSrc != GX_BL_INVSRCALPHA;
      if (c.blendSrc == GX_BL_ZERO && c.blendDst == GX_BL_ONE) return BlendUse::kIdentity;
      return !sourceReadsDst && c.blendDst == GX_BL_ZERO ? BlendUse::kConstant : BlendUse::kBlend;
    }
    case GX_BM_SUBTRACT:
      return src[0] == 0 && src[1] == 0 && src[2] == 0 && src[3] == 0 ? BlendUse::kIdentity
                                                                        : BlendUse::kBlend;
    case GX_BM_LOGIC:
      switch (c.logicOp) {
        case GX_LO_NOOP:
          return BlendUse::kIdentity;
        case GX_LO_AND:
        case GX_LO_REVAND:
        case GX_LO_INVAND:
        case GX_LO_XOR:
        case GX_LO_OR:
        case GX_LO_NOR:
        case GX_LO_EQUIV:
        case GX_LO_INV:
        case GX_LO_REVOR:
        case GX_LO_INVOR:
        case GX_LO_NAND:
          return BlendUse::kBlend;
        default:
          return BlendUse::kConstant;
      }
    default:
      return BlendUse::kConstant;
  }
}

}  // namespace

namespace {

// The runs below are written without the sanitizers' checks: their callers check each run's
// range first.

// n consecutive words set to v (vector code).
GX_VECTOR_CLONES TUKS_UNCHECKED_KERNEL void FillRun(uint32_t* __restrict p, int n, uint32_t v) {
  for (int i = 0; i < n; ++i) p[i] = v;
}

// Each of n consecutive pixels as the reduction to format fmt of its bytes under fromDst and
// the constant's elsewhere; fmt -1: merged without reduction (vector code).
GX_VECTOR_CLONES TUKS_UNCHECKED_KERNEL void MixRun(uint32_t* __restrict colors, int n, uint32_t fromDst,
                             uint32_t constant, int fmt) {
  if (fmt < 0)
    for (int i = 0; i < n; ++i) colors[i] = (colors[i] & fromDst) | constant;
  else if (fmt == GX_PF_RGB565_Z16)
    for (int i = 0; i < n; ++i)
      colors[i] = ReducePacked((colors[i] & fromDst) | constant, GX_PF_RGB565_Z16);
  else
    for (int i = 0; i < n; ++i)
      colors[i] = ReducePacked((colors[i] & fromDst) | constant, GX_PF_RGBA6_Z24);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GX_BLEND_RUN_AVX2 1
// The small linear blend (every channel's sum at most kSmallSumLimit) of eight pixels at a time in
// 16-bit lanes: a pixel's four channels widen to 16 bits, each sum add + d x mul fits 16 bits, and
// its quotient by 255 is the high half of sum x 0x8081 shifted by 7 (exact for every 16-bit sum),
// then the channels narrow back without saturating (each quotient is at most 255): the same
// values as LinearWrite::Of<fmt, true> pixel by pixel.
[[gnu::target("avx2")]] void SmallLinearBlendRunsAvx2(uint32_t* __restrict base, int runs,
                                                      const int* idx0, const int* count,
                                                      const LinearWrite& w, const int add[4],
                                                      const int mul[4], int fmt) {
  // Each of the four channels' values repeated for the four pixels of 16 lanes.
  const __m256i addv = _mm256_set1_epi64x(int64_t(uint64_t(uint16_t(add[0])) |
                                                  uint64_t(uint16_t(add[1])) << 16 |
                                                  uint64_t(uint16_t(add[2])) << 32 |
                                                  uint64_t(uint16_t(add[3])) << 48));
  const __m256i mulv = _mm256_set1_epi64x(int64_t(uint64_t(uint16_t(mul[0])) |
                                                  uint64_t(uint16_t(mul[1])) << 16 |
                                                  uint64_t(uint16_t(mul[2])) << 32 |
                                                  uint64_t(uint16_t(mul[3])) << 48));
  const __m256i reciprocal = _mm256_set1_epi16(short(0x8081));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(int(w.alphaMask));
  const __m256i dstAlpha = _mm256_set1_epi32(int(w.dstAlpha));
  const __m256i keep = _mm256_set1_epi32(int(w.keep));
  const bool rgb565 = fmt == GX_PF_RGB565_Z16;
  // The last group of fewer than eight pixels is read and written under a mask.
  const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Eight pixels blended from their destination d.
  auto blend8 = [&](const __m256i d) __attribute__((target("avx2"), always_inline)) {
    const __m256i sumLo =
        _mm256_add_epi16(addv, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), mulv));
    const __m256i sumHi =
        _mm256_add_epi16(addv, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), mulv));
    __m256i o = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(sumLo, reciprocal), 7),
                                    _mm256_srli_epi16(_mm256_mulhi_epu16(sumHi, reciprocal), 7));
    o = _mm256_or_si256(_mm256_and_si256(o, alphaMask), dstAlpha);
    o = _mm256_or_si256(_mm256_andnot_si256(keep, o), _mm256_and_si256(d, keep));
    if (rgb565) {
      o = _mm256_or_si256(
          _mm256_or_si256(_mm256_and_si256(o, _mm256_set1_epi32(0x00F8FCF8)),
                          _mm256_and_si256(_mm256_srli_epi32(o, 5), _mm256_set1_epi32(0x00070007))),
          _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(o, 6), _mm256_set1_epi32(0x00000300)),
                          _mm256_set1_epi32(int(0xFF000000u))));
    } else {
      o = _mm256_or_si256(_mm256_and_si256(o, _mm256_set1_epi32(int(0xFCFCFCFCu))),
                          _mm256_and_si256(_mm256_srli_epi32(o, 6), _mm256_set1_epi32(0x03030303)));
    }
    return o;
  };
  for (int run = 0; run < runs; ++run) {
    uint32_t* const colors = base + idx0[run];
    const int n = count[run];
    int i = 0;
    for (; n - i >= 8; i += 8) {
      __m256i* const at = reinterpret_cast<__m256i*>(colors + i);
      _mm256_storeu_si256(at, blend8(_mm256_loadu_si256(at)));
    }
    if (i < n) {
      const __m256i lanesIn = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), laneIndex);
      int* const at = reinterpret_cast<int*>(colors + i);
      _mm256_maskstore_epi32(at, lanesIn, blend8(_mm256_maskload_epi32(at, lanesIn)));
    }
  }
}

// One run of the above.
void SmallLinearBlendRunAvx2(uint32_t* __restrict colors, int n, const LinearWrite& w,
                             const int add[4], const int mul[4], int fmt) {
  const int idx0 = 0;
  SmallLinearBlendRunsAvx2(colors, 1, &idx0, &n, w, add, mul, fmt);
}

// Asked once; the processor's features are read first, as a static initialiser may run before
// the library does it.
bool BlendRunHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

// The linear blend of one source over n consecutive pixels (vector code).
GX_VECTOR_CLONES void LinearBlendRun(uint32_t* __restrict colors, int n, const LinearWrite& lw,
                                     const int add[4], const int mul[4], int fmt) {
  const uint32_t a0 = uint32_t(add[0]), a1 = uint32_t(add[1]), a2 = uint32_t(add[2]),
                 a3 = uint32_t(add[3]);
  const uint32_t m0 = uint32_t(mul[0]), m1 = uint32_t(mul[1]), m2 = uint32_t(mul[2]),
                 m3 = uint32_t(mul[3]);
  const LinearWrite w = lw;
  bool small = true;
  // Above kSmallSumLimit a quotient can reach 256, which needs the clamp.
  for (int k = 0; k < 4; ++k) small = small && add[k] + 255 * mul[k] <= kSmallSumLimit;
#ifdef GX_BLEND_RUN_AVX2
  if (small && BlendRunHasAvx2()) {
    SmallLinearBlendRunAvx2(colors, n, w, add, mul, fmt);
    return;
  }
#endif
  if (fmt == GX_PF_RGB565_Z16) {
    if (small)
      for (int i = 0; i < n; ++i)
        colors[i] = w.Of<GX_PF_RGB565_Z16, true>(colors[i], a0, a1, a2, a3, m0, m1, m2, m3);
    else
      for (int i = 0; i < n; ++i)
        colors[i] = w.Of<GX_PF_RGB565_Z16>(colors[i], a0, a1, a2, a3, m0, m1, m2, m3);
  } else if (small) {
    for (int i = 0; i < n; ++i)
      colors[i] = w.Of<GX_PF_RGBA6_Z24, true>(colors[i], a0, a1, a2, a3, m0, m1, m2, m3);
  } else {
    for (int i = 0; i < n; ++i)
      colors[i] = w.Of<GX_PF_RGBA6_Z24>(colors[i], a0, a1, a2, a3, m0, m1, m2, m3);
  }
}

}  // namespace

void GXPixelEngine::FinishUniformRun(const Config& c, const DepthTest& dt, int idx0, int n,
                                     uint32_t z, const int color[4]) {
  if (n <= 0) return;
  UniformRun u;
  PrepareUniformRun(c, dt, z, color, u);
  FinishUniformRun(u, idx0, n);
}

void GXPixelEngine::PrepareUniformRun(const Config& c, const DepthTest& dt, uint32_t z,
                                      const int color[4], UniformRun& u) {
  u.config = &c;
  u.dt = dt;
  u.z = z;
  u.alphaPass = AlphaCompare(c, color[3]);
  u.late = !c.zBeforeTex && c.zEnable;
  u.zLate = QuantizeZ(z, c.pixelFmt);
  const bool writes = u.alphaPass && (c.colorUpdate || c.alphaUpdate);
  int* src = u.src;
  for (int k = 0; k < 4; ++k) src[k] = color[k];
  if (c.fogType != GX_FOG_NONE) {
    const int f = FogFactorImpl(c, z);
    for (int k = 0; k < 3; ++k) src[k] = (src[k] * (256 - f) + c.fogColor[k] * f + 128) >> 8;
  }
  // Where the written colour's channels come from: with a blend that gives a constant or the
  // destination back, each written pixel is the reduction of the destination's bytes under
  // `fromDst` and the constant's elsewhere.
  const BlendUse use = BlendUseOf(c, src);
  int out[4] = {0, 0, 0, 0};
  if (use == BlendUse::kConstant) Blend(c.blendType, c.blendSrc, c.blendDst, c.logicOp, src, 0, out);
  if (c.dstAlphaEnable) out[3] = c.dstAlpha;
  const bool rgbFromDst = !c.colorUpdate || use == BlendUse::kIdentity;
  const bool alphaFromDst = !c.dstAlphaEnable && (!c.alphaUpdate || use == BlendUse::kIdentity);
  const bool rgbBlended = !rgbFromDst && use == BlendUse::kBlend;
  const bool alphaBlended = !alphaFromDst && !c.dstAlphaEnable && use == BlendUse::kBlend;
  u.fromDst = (rgbFromDst ? 0x00FFFFFFu : 0u) | (alphaFromDst ? 0xFF000000u : 0u);
  u.constant = (uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 |
                uint32_t(out[3]) << 24) & ~u.fromDst;
  // The destination's channels are already reduced when every stored colour is: a write of the
  // destination's own bytes changes nothing, and neither does reducing them again.
  const bool reduced = StoredReducedAs(c.pixelFmt);
  if (writes) NoteColorWrite(c.pixelFmt);
  // A blend whose factors read only the source: each channel is (add + d x mul) / 255, clamped.
  const bool linear = c.blendType == GX_BM_BLEND && FactorOfSourceOnly(c.blendSrc, true) &&
                      FactorOfSourceOnly(c.blendDst, false);
  if (!writes) {
    u.write = UniformRun::kNone;
  } else if (rgbBlended || alphaBlended) {
    u.write = linear ? UniformRun::kLinear : UniformRun::kBlended;
  } else if (u.fromDst == 0xFFFFFFFFu && reduced) {
    u.write = UniformRun::kNone;
  } else if (u.fromDst == 0) {
    u.write = UniformRun::kFill;
    u.constant = ReducePacked(u.constant, c.pixelFmt);
  } else if (reduced) {
    // The reduction works byte by byte and leaves a reduced byte as it is: over reduced colours
    // the destination's bytes go through unchanged and only the constant's need reducing (RGB565's
    // alpha, always 255, is already the destination's).
    u.write = UniformRun::kMerge;
    u.constant = ReducePacked(u.constant, c.pixelFmt) & ~u.fromDst;
  } else {
    u.write = UniformRun::kMix;
  }
  u.linearAvx2 = false;
  if (u.write == UniformRun::kLinear) {
    const int none[4] = {0, 0, 0, 0};
    bool small = true;
    for (int k = 0; k < 4; ++k) {
      u.add[k] = src[k] * BlendFactor(c.blendSrc, true, src, none, k) + 127;
      u.mul[k] = BlendFactor(c.blendDst, false, src, none, k);
      small = small && u.add[k] + 255 * u.mul[k] <= kSmallSumLimit;
    }
#ifdef GX_BLEND_RUN_AVX2
    u.linearAvx2 = small && BlendRunHasAvx2();
#else
    (void)small;
#endif
  }
  const LinearWrite lw = LinearWriteOf(c);
  u.keep = lw.keep;
  u.alphaMask = lw.alphaMask;
  u.dstAlpha = lw.dstAlpha;
  // Every pixel passes both depth tests (a clear): the depths are filled, then the colours
  // written in loops over the whole run.
  u.allPass = (!dt.active || dt.func == GX_ALWAYS) && (!u.late || c.zFunc == GX_ALWAYS);
}

void GXPixelEngine::FinishUniformRuns(const UniformRun& u, int count, const int* idx0,
                                      const int* n) {
  bool batched = false;
  if (u.allPass) {
    switch (u.write) {
      case UniformRun::kNone:
      case UniformRun::kFill:
      case UniformRun::kMerge:
        batched = true;
        break;
      case UniformRun::kLinear:
#ifdef GX_BLEND_RUN_AVX2
        batched = u.linearAvx2;
#endif
        break;
      default:
        break;
    }
  }
  if (!batched) {
    for (int k = 0; k < count; ++k) FinishUniformRun(u, idx0[k], n[k]);
    return;
  }
  // Every pixel passes: each run's depths are filled, then the colours written, as
  // FinishUniformRun does; the runs' pixels are their own, so the loops may go run by run.
  const Config& c = *u.config;
  const DepthTest& dt = u.dt;
  const bool depthEarly = dt.active && dt.update;
  const bool depthLate = u.alphaPass && u.late && c.zUpdate;
  for (int k = 0; k < count; ++k) {
    if (n[k] <= 0) continue;
    TuksCheckIndexRange(size_t(idx0[k]), size_t(n[k]), m_depth.size());
    TuksCheckIndexRange(size_t(idx0[k]), size_t(n[k]), m_color.size());
    uint32_t* depth = m_depth.data() + idx0[k];
    if (depthEarly) FillRun(depth, n[k], u.z & dt.mask);
    if (depthLate) FillRun(depth, n[k], u.zLate);
  }
  switch (u.write) {
#ifdef GX_BLEND_RUN_AVX2
    case UniformRun::kLinear: {
      const LinearWrite lw{u.keep, u.alphaMask, u.dstAlpha};
      SmallLinearBlendRunsAvx2(m_color.data(), count, idx0, n, lw, u.add, u.mul, c.pixelFmt);
      break;
    }
#endif
    case UniformRun::kFill:
      for (int k = 0; k < count; ++k)
        if (n[k] > 0) FillRun(m_color.data() + idx0[k], n[k], u.constant);
      break;
    case UniformRun::kMerge:
      for (int k = 0; k < count; ++k)
        if (n[k] > 0) MixRun(m_color.data() + idx0[k], n[k], u.fromDst, u.constant, -1);
      break;
    default:  // kNone
      break;
  }
}

void GXPixelEngine::FinishUniformRun(const UniformRun& u, int idx0, int n) {
  if (n <= 0) return;
  const Config& c = *u.config;
  const DepthTest& dt = u.dt;
  const uint32_t z = u.z, zLate = u.zLate;
  uint32_t* __restrict depth = m_depth.data() + idx0;
  uint32_t* __restrict colors = m_color.data() + idx0;
  const int fmt = c.pixelFmt;
  const LinearWrite lw{u.keep, u.alphaMask, u.dstAlpha};
  // The general blend, with the update masks and the destination alpha.
  auto blended = [&](uint32_t dst) GX_INLINE_LAMBDA {
    int o[4];
    Blend(c.blendType, c.blendSrc, c.blendDst, c.logicOp, u.src, dst, o);
    if (c.dstAlphaEnable) o[3] = c.dstAlpha;
    if (!c.colorUpdate) {
      o[0] = Channel(dst, 0);
      o[1] = Channel(dst, 1);
      o[2] = Channel(dst, 2);
    }
    if (!c.alphaUpdate && !c.dstAlphaEnable) o[3] = Channel(dst, 3);
    return ReduceChannels(o, fmt);
  };
  if (u.allPass) {
    TuksCheckIndexRange(size_t(idx0), size_t(n), m_depth.size());
    TuksCheckIndexRange(size_t(idx0), size_t(n), m_color.size());
    if (dt.active && dt.update) FillRun(depth, n, z & dt.mask);
    if (u.alphaPass && u.late && c.zUpdate) FillRun(depth, n, zLate);
    switch (u.write) {
      case UniformRun::kNone:
        break;
      case UniformRun::kLinear:
#ifdef GX_BLEND_RUN_AVX2
        if (u.linearAvx2) {
          SmallLinearBlendRunAvx2(colors, n, lw, u.add, u.mul, fmt);
          break;
        }
#endif
        LinearBlendRun(colors, n, lw, u.add, u.mul, fmt);
        break;
      case UniformRun::kBlended:
        for (int i = 0; i < n; ++i) colors[i] = blended(colors[i]);
        break;
      case UniformRun::kFill:
        FillRun(colors, n, u.constant);
        break;
      case UniformRun::kMerge:
        MixRun(colors, n, u.fromDst, u.constant, -1);
        break;
      case UniformRun::kMix:
        MixRun(colors, n, u.fromDst, u.constant, fmt);
        break;
    }
    return;
  }
  // Pixel by pixel: the early test, then (when alpha passes) the late test and the write.
  const bool alphaPass = u.alphaPass, late = u.late;
  auto run = [&](auto early, auto write) GX_INLINE_LAMBDA {
    for (int i = 0; i < n; ++i) {
      if (!early(idx0 + i)) continue;
      if (!alphaPass) continue;
      if (late) {
        if (!Compare(c.zFunc, zLate, depth[i])) continue;
        if (c.zUpdate) depth[i] = zLate;
      }
      write(colors[i]);
    }
  };
  auto withWrite = [&](auto early) GX_INLINE_LAMBDA {
    switch (u.write) {
      case UniformRun::kNone:
        run(early, [](uint32_t&) {});
        break;
      case UniformRun::kLinear:
        run(early, [&](uint32_t& d) {
          d = fmt == GX_PF_RGB565_Z16
                  ? lw.Of<GX_PF_RGB565_Z16>(d, uint32_t(u.add[0]), uint32_t(u.add[1]),
                                            uint32_t(u.add[2]), uint32_t(u.add[3]),
                                            uint32_t(u.mul[0]), uint32_t(u.mul[1]),
                                            uint32_t(u.mul[2]), uint32_t(u.mul[3]))
                  : lw.Of<GX_PF_RGBA6_Z24>(d, uint32_t(u.add[0]), uint32_t(u.add[1]),
                                           uint32_t(u.add[2]), uint32_t(u.add[3]),
                                           uint32_t(u.mul[0]), uint32_t(u.mul[1]),
                                           uint32_t(u.mul[2]), uint32_t(u.mul[3]));
        });
        break;
      case UniformRun::kBlended:
        run(early, [&](uint32_t& d) { d = blended(d); });
        break;
      case UniformRun::kFill:
        run(early, [&](uint32_t& d) { d = u.constant; });
        break;
      case UniformRun::kMerge:
        run(early, [&](uint32_t& d) { d = (d & u.fromDst) | u.constant; });
        break;
      case UniformRun::kMix:
        run(early, [&](uint32_t& d) { d = ReducePacked((d & u.fromDst) | u.constant, fmt); });
        break;
    }
  };
  if (!dt.active) {
    withWrite([](int) GX_INLINE_LAMBDA { return true; });
    return;
  }
  switch (dt.func) {
    case GX_NEVER:
      return;
    case GX_LESS:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_LESS>(i, z); });
      break;
    case GX_EQUAL:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_EQUAL>(i, z); });
      break;
    case GX_LEQUAL:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_LEQUAL>(i, z); });
      break;
    case GX_GREATER:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_GREATER>(i, z); });
      break;
    case GX_NEQUAL:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_NEQUAL>(i, z); });
      break;
    case GX_GEQUAL:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_GEQUAL>(i, z); });
      break;
    default:
      withWrite([&](int i) GX_INLINE_LAMBDA { return dt.PassWith<GX_ALWAYS>(i, z); });
      break;
  }
}

void GXPixelEngine::Clear(int x, int y, int w, int h, const uint8_t rgba[4], uint32_t z,
                          int pixelFmt) {
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + w > kWidth ? kWidth : x + w, y1 = y + h > kHeight ? kHeight : y + h;
  const int c[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
  uint32_t v = Reduce(c, pixelFmt);
  uint32_t zq = QuantizeZ(z & kGXMaxDepth, pixelFmt);
  if (x0 == 0 && y0 == 0 && x1 == kWidth && y1 == kHeight)
    m_storedReduction = ReductionOf(pixelFmt);
  else if (x0 < x1 && y0 < y1)
    NoteColorWrite(pixelFmt);
  if (x0 >= x1 || y0 >= y1) return;
  // The rectangle's first and last pixels, rows kWidth apart.
  const size_t first = size_t(y0) * kWidth + size_t(x0);
  const size_t count = size_t(y1 - 1 - y0) * kWidth + size_t(x1 - x0);
  TuksCheckIndexRange(first, count, m_color.size());
  TuksCheckIndexRange(first, count, m_depth.size());
  for (int yy = y0; yy < y1; ++yy) {
    const size_t at = size_t(yy) * kWidth + size_t(x0);
    FillRun(m_color.data() + at, x1 - x0, v);
    FillRun(m_depth.data() + at, x1 - x0, zq);
  }
  RefreshTileMax(x0 / kTile, y0 / kTile, (x1 - 1) / kTile, (y1 - 1) / kTile);
}

void GXPixelEngine::PokeColor(int x, int y, uint32_t argb, int pixelFmt) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  int src[4] = {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24)};
  if (!Compare(m_poke.alphaFunc, uint32_t(src[3]), m_poke.alphaRef)) return;
  size_t i = size_t(y) * kWidth + size_t(x);
  NoteColorWrite(pixelFmt);
  uint32_t dst = m_color[i];
  int out[4];
  Blend(m_poke.blendType, m_poke.blendSrc, m_poke.blendDst, m_poke.logicOp, src, dst, out);
  if (!m_poke.colorUpdate) {
    out[0] = Channel(dst, 0);
    out[1] = Channel(dst, 1);
    out[2] = Channel(dst, 2);
  }
  if (!m_poke.alphaUpdate) out[3] = Channel(dst, 3);
  m_color[i] = Reduce(out, pixelFmt);
}

void GXPixelEngine::PokeZ(int x, int y, uint32_t z, int pixelFmt) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  size_t i = size_t(y) * kWidth + size_t(x);
  uint32_t zq = QuantizeZ(z & kGXMaxDepth, pixelFmt);
  if (m_poke.zEnable && !Compare(m_poke.zFunc, zq, m_depth[i])) return;
  if (m_poke.zUpdate) {
    m_depth[i] = zq;
    uint32_t& tile = m_tileMax[size_t(y / kTile) * kTilesX + size_t(x / kTile)];
    tile = zq > tile ? zq : tile;
  }
}
