#include "platform/gx/GXTextureUnit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <bit>
#include <cstring>

#include "platform/gx/GXSelect.h"
#include "platform/gx/GXTextureDecoder.h"

namespace {

GX_INLINE int Wrap(int i, int size, int mode) {
  if (mode == GX_REPEAT) {
    if ((size & (size - 1)) == 0) return i & (size - 1);
    int m = i % size;
    return m < 0 ? m + size : m;
  }
  if (mode == GX_MIRROR) {
    int period = size * 2;
    int m = i % period;
    if (m < 0) m += period;
    return m < size ? m : period - 1 - m;
  }
  return i < 0 ? 0 : i >= size ? size - 1 : i;
}

// s x size in 1/256 texels, bounded so that it always converts to an int (a value that is not a
// number goes to the lower bound). Without branches, so that batches of points run as vector code.
GX_INLINE int ToFixed(float s, int size, float offset) {
  float u = (s * float(size) + offset) * 256.0f;
  u = GXSelect(u > -4194304.0f, u, -4194304.0f);
  u = GXSelect(u > 4194304.0f, 4194304.0f, u);
  const int i = int(u);
  return i - int(float(i) > u);  // floor
}

// Channels in 16-bit lanes (r | g << 16 | b << 32 | a << 48), so that filtering works on all four
// channels at once.
GX_INLINE uint64_t Widen(uint32_t c) {
  return uint64_t(c & 0xFF) | (uint64_t(c & 0xFF00) << 8) | (uint64_t(c & 0xFF0000) << 16) |
         (uint64_t(c & 0xFF000000u) << 24);
}

constexpr uint64_t kLanes02 = 0x0000FFFF0000FFFFull;  // the 16-bit lanes 0 and 2 in 32-bit lanes
constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;

// One level sampled at (s, t): the nearest texel or the bilinear blend of four, channels in 16-bit
// lanes (each 0..255).
//
// The blend is (c00 (256 - fu) + c10 fu) (256 - fv) + (c01 (256 - fu) + c11 fu) fv, rounded and
// divided by 65536. The horizontal sums stay below 65536, so all four channels go through them
// in 16-bit lanes of one word; the vertical step needs 32 bits, two channels a word.
template <bool kLinear>
GX_INLINE uint64_t SampleLevel(const GXDecodedTexture& tex, int level, float s, float t, int wrapS,
                               int wrapT) {
  const int w = tex.width[level], h = tex.height[level];
  const uint32_t* base = tex.texels.data() + tex.offset[level];
  if (!kLinear) {
    int x = Wrap(ToFixed(s, w, 0.0f) >> 8, w, wrapS), y = Wrap(ToFixed(t, h, 0.0f) >> 8, h, wrapT);
    return Widen(base[size_t(y) * size_t(w) + size_t(x)]);
  }
  int u = ToFixed(s, w, -0.5f), v = ToFixed(t, h, -0.5f);
  int fu = u & 255, fv = v & 255;
  int x0 = Wrap(u >> 8, w, wrapS), x1 = Wrap((u >> 8) + 1, w, wrapS);
  int y0 = Wrap(v >> 8, h, wrapT), y1 = Wrap((v >> 8) + 1, h, wrapT);
  const uint32_t* r0 = base + size_t(y0) * size_t(w);
  const uint32_t* r1 = base + size_t(y1) * size_t(w);
  const uint64_t iu = uint64_t(256 - fu), u1 = uint64_t(fu), iv = uint64_t(256 - fv),
                 v1 = uint64_t(fv);
  const uint64_t top = Widen(r0[x0]) * iu + Widen(r0[x1]) * u1;
  const uint64_t bottom = Widen(r1[x0]) * iu + Widen(r1[x1]) * u1;
  const uint64_t round = 32768ull | (32768ull << 32);
  const uint64_t rb = (top & kLanes02) * iv + (bottom & kLanes02) * v1 + round;
  const uint64_t ga = ((top >> 16) & kLanes02) * iv + ((bottom >> 16) & kLanes02) * v1 + round;
  return ((rb >> 16) & 0x000000FF000000FFull) | ((ga & 0x00FF000000FF0000ull));
}

GX_INLINE uint64_t SampleLevel(const GXDecodedTexture& tex, int level, float s, float t,
                               bool linear, int wrapS, int wrapT) {
  return linear ? SampleLevel<true>(tex, level, s, t, wrapS, wrapT)
                : SampleLevel<false>(tex, level, s, t, wrapS, wrapT);
}

// Mipmap levels lo and lo + 1 blended by frac sixteenths, channels in 16-bit lanes.
GX_INLINE uint64_t BlendLevels(uint64_t lo, uint64_t hi, int frac) {
  const uint64_t sum = lo * uint64_t(16 - frac) + hi * uint64_t(frac) + 0x0008000800080008ull;
  return (sum >> 4) & kLowBytes;
}

// ---- Sampling many points of a texture whose sides are powers of two, or that is clamped ---------
//
// First the coordinate work of a batch of points, as loops without branches (vector code): each
// point's level, and the four texels and fractions of its bilinear footprint (a nearest sample is a
// footprint of one texel with zero fractions, which the blend returns exactly). Then the texels
// are fetched and blended point by point. The arithmetic is that of SampleLevel. Clamping works on
// any side; repeating and mirroring here need sides that are powers of two.

constexpr int kBatch = 64;

struct Footprints {
  int i00[kBatch], i10[kBatch], i01[kBatch],
      i11[kBatch];  // texel indices in GXDecodedTexture::texels
  int fu[kBatch], fv[kBatch];
};

// Wrap for a size that is a power of two, without branches.
template <int kMode>
GX_INLINE int WrapPow2(int i, int size) {
  if (kMode == GX_REPEAT) return i & (size - 1);
  if (kMode == GX_MIRROR) {
    const int m = i & (2 * size - 1);
    return GXSelectInt(m < size, m, 2 * size - 1 - m);
  }
  const int c = i < 0 ? 0 : i;
  return c >= size ? size - 1 : c;
}

// All points on one level with one filter, the common case: the level's sizes are constants.
template <int kWrapS, int kWrapT, bool kLinear>
GX_INLINE void FootprintsOnLevel(const GXDecodedTexture& tex, int l, int n,
                                 const float* __restrict s, const float* __restrict t,
                                 Footprints& __restrict out) {
  const int w = tex.width[l], h = tex.height[l], base = int(tex.offset[l]);
  const int rowShift = std::countr_zero(unsigned(w));
  // A texture clamped both ways may have any width: its rows by multiplication.
  constexpr bool kAnyWidth = kWrapS == GX_CLAMP && kWrapT == GX_CLAMP;
  const float offset = kLinear ? -0.5f : 0.0f;
  for (int k = 0; k < n; ++k) {
    const int u = ToFixed(s[k], w, offset), v = ToFixed(t[k], h, offset);
    const int x0 = WrapPow2<kWrapS>(u >> 8, w), y0 = WrapPow2<kWrapT>(v >> 8, h);
    const int x1 = kLinear ? WrapPow2<kWrapS>((u >> 8) + 1, w) : x0;
    const int y1 = kLinear ? WrapPow2<kWrapT>((v >> 8) + 1, h) : y0;
    const int row0 = base + (kAnyWidth ? y0 * w : y0 << rowShift);
    const int row1 = base + (kAnyWidth ? y1 * w : y1 << rowShift);
    out.i00[k] = row0 + x0;
    out.i10[k] = row0 + x1;
    out.i01[k] = row1 + x0;
    out.i11[k] = row1 + x1;
    out.fu[k] = kLinear ? u & 255 : 0;
    out.fv[k] = kLinear ? v & 255 : 0;
  }
}

template <int kWrapS, int kWrapT>
GX_INLINE void FootprintsOf(const GXDecodedTexture& tex, int n, const float* s, const float* t,
                            const int* level, const int* linear, Footprints& out) {
  int differ = 0;
  for (int k = 0; k < n; ++k) differ |= (level[k] ^ level[0]) | (linear[k] ^ linear[0]);
  if (differ == 0) {
    if (linear[0])
      FootprintsOnLevel<kWrapS, kWrapT, true>(tex, level[0], n, s, t, out);
    else
      FootprintsOnLevel<kWrapS, kWrapT, false>(tex, level[0], n, s, t, out);
    return;
  }
  int widths[kGXMaxTexLevels], heights[kGXMaxTexLevels], offsets[kGXMaxTexLevels];
  for (int l = 0; l < kGXMaxTexLevels; ++l) {
    const int k = l < tex.levels ? l : 0;
    widths[l] = tex.width[k];
    heights[l] = tex.height[k];
    offsets[l] = int(tex.offset[k]);
  }
  for (int k = 0; k < n; ++k) {
    const int l = level[k], w = widths[l], h = heights[l];
    const bool lin = linear[k] != 0;
    const float offset = GXSelect(lin, -0.5f, 0.0f);
    const int u = ToFixed(s[k], w, offset), v = ToFixed(t[k], h, offset);
    const int x0 = WrapPow2<kWrapS>(u >> 8, w), y0 = WrapPow2<kWrapT>(v >> 8, h);
    const int x1 = GXSelectInt(lin, WrapPow2<kWrapS>((u >> 8) + 1, w), x0);
    const int y1 = GXSelectInt(lin, WrapPow2<kWrapT>((v >> 8) + 1, h), y0);
    const int row0 = offsets[l] + y0 * w, row1 = offsets[l] + y1 * w;
    out.i00[k] = row0 + x0;
    out.i10[k] = row0 + x1;
    out.i01[k] = row1 + x0;
    out.i11[k] = row1 + x1;
    out.fu[k] = GXSelectInt(lin, u & 255, 0);
    out.fv[k] = GXSelectInt(lin, v & 255, 0);
  }
}

template <int kWrapS>
GX_INLINE void FootprintsOf(const GXDecodedTexture& tex, int wrapT, int n, const float* s,
                            const float* t, const int* level, const int* linear, Footprints& out) {
  if (wrapT == GX_REPEAT)
    FootprintsOf<kWrapS, GX_REPEAT>(tex, n, s, t, level, linear, out);
  else if (wrapT == GX_MIRROR)
    FootprintsOf<kWrapS, GX_MIRROR>(tex, n, s, t, level, linear, out);
  else
    FootprintsOf<kWrapS, GX_CLAMP>(tex, n, s, t, level, linear, out);
}

GX_VECTOR_CLONES void FootprintsOf(const GXDecodedTexture& tex, int wrapS, int wrapT, int n,
                                   const float* s,
                  const float* t, const int* level, const int* linear, Footprints& out) {
  if (wrapS == GX_REPEAT)
    FootprintsOf<GX_REPEAT>(tex, wrapT, n, s, t, level, linear, out);
  else if (wrapS == GX_MIRROR)
    FootprintsOf<GX_MIRROR>(tex, wrapT, n, s, t, level, linear, out);
  else
    FootprintsOf<GX_CLAMP>(tex, wrapT, n, s, t, level, linear, out);
}

// The bilinear blends of a batch of footprints, as SampleLevel<true> computes them, channel by
// channel: first the four texels of each footprint are fetched (packed bytes), then a loop without
// branches blends them in single precision. Every value on the way is an integer below 2^24
// (c (256 - fu) + c' fu <= 65280, times a weight of at most 256, plus the rounding 32768), so
// each operation is exact and the truncation of the last product by 2^-16 is the integer shift.
struct Corners {
  uint32_t c00[kBatch], c10[kBatch], c01[kBatch], c11[kBatch];
};

struct Channels {
  int32_t v[4][kBatch];  // r, g, b, a
};

GX_INLINE void FetchCornersFrom(int k0, const uint32_t* texels, const Footprints& f, int n,
                                Corners& out) {
  for (int k = k0; k < n; ++k) {
    out.c00[k] = texels[f.i00[k]];
    out.c10[k] = texels[f.i10[k]];
    out.c01[k] = texels[f.i01[k]];
    out.c11[k] = texels[f.i11[k]];
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GX_FETCH_CORNERS_AVX2 1
// The corners of eight footprints at a time with the processor's gathers (one instruction for
// eight texels where the loop above takes eight loads and eight stores); the last few one by one.
// corners: 4, or 1 for c00 alone (nearest samples).
[[gnu::target("avx2")]] void FetchCornersAvx2(const uint32_t* texels, const Footprints& f, int n,
                                              Corners& out, int corners) {
  const int* const base = reinterpret_cast<const int*>(texels);
  int k = 0;
  const int* const index[4] = {f.i00, f.i10, f.i01, f.i11};
  uint32_t* const to[4] = {out.c00, out.c10, out.c01, out.c11};
  for (; k + 8 <= n; k += 8)
    for (int c = 0; c < corners; ++c) {
      const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index[c] + k));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to[c] + k),
                          _mm256_i32gather_epi32(base, i, 4));
    }
  if (corners == 4) {
    FetchCornersFrom(k, texels, f, n, out);
  } else {
    for (; k < n; ++k) out.c00[k] = texels[f.i00[k]];
  }
}

// Asked once; the processor's features are read first, as a static initialiser may run before
// the library does it.
bool FetchCornersHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

// The four texels of each of n footprints.
GX_INLINE void FetchCorners(const uint32_t* texels, const Footprints& f, int n, Corners& out) {
#ifdef GX_FETCH_CORNERS_AVX2
  if (FetchCornersHasAvx2()) {
    FetchCornersAvx2(texels, f, n, out, 4);
    return;
  }
#endif
  FetchCornersFrom(0, texels, f, n, out);
}

// The texel of each of n nearest footprints, into out.c00.
GX_INLINE void FetchNearest(const uint32_t* texels, const Footprints& f, int n, Corners& out) {
#ifdef GX_FETCH_CORNERS_AVX2
  if (FetchCornersHasAvx2()) {
    FetchCornersAvx2(texels, f, n, out, 1);
    return;
  }
#endif
  for (int k = 0; k < n; ++k) out.c00[k] = texels[f.i00[k]];
}

template <int kShift>
GX_INLINE int32_t BilerpChannel(const Corners& c, int k, float iu, float u1, float iv, float v1) {
  const float a = float(int32_t((c.c00[k] >> kShift) & 255u));
  const float b = float(int32_t((c.c10[k] >> kShift) & 255u));
  const float d = float(int32_t((c.c01[k] >> kShift) & 255u));
  const float e = float(int32_t((c.c11[k] >> kShift) & 255u));
  const float top = a * iu + b * u1, bottom = d * iu + e * u1;
  return int32_t((top * iv + bottom * v1 + 32768.0f) * (1.0f / 65536.0f));
}

GX_VECTOR_CLONES void BilerpBatch(const Corners& __restrict c, const Footprints& __restrict f,
                                  int n, Channels& __restrict out) {
  for (int k = 0; k < n; ++k) {
    const float iu = float(256 - f.fu[k]), u1 = float(f.fu[k]);
    const float iv = float(256 - f.fv[k]), v1 = float(f.fv[k]);
    out.v[0][k] = BilerpChannel<0>(c, k, iu, u1, iv, v1);
    out.v[1][k] = BilerpChannel<8>(c, k, iu, u1, iv, v1);
    out.v[2][k] = BilerpChannel<16>(c, k, iu, u1, iv, v1);
    out.v[3][k] = BilerpChannel<24>(c, k, iu, u1, iv, v1);
  }
}

// The channels out to the rows, lo blended towards hi by frac sixteenths as BlendLevels does (a
// fraction of 0 leaves lo as it is).
GX_VECTOR_CLONES void PutBlended(const Channels& __restrict lo, const Channels& __restrict hi,
                                 const int* __restrict frac, int n, int16_t* __restrict r,
                                 int16_t* __restrict g, int16_t* __restrict bl,
                                 int16_t* __restrict a) {
  for (int k = 0; k < n; ++k) {
    const int f = frac[k], i = 16 - f;
    r[k] = int16_t((lo.v[0][k] * i + hi.v[0][k] * f + 8) >> 4);
    g[k] = int16_t((lo.v[1][k] * i + hi.v[1][k] * f + 8) >> 4);
    bl[k] = int16_t((lo.v[2][k] * i + hi.v[2][k] * f + 8) >> 4);
    a[k] = int16_t((lo.v[3][k] * i + hi.v[3][k] * f + 8) >> 4);
  }
}

// Nearest samples' texels out to the rows: what the blend gives for a footprint of zero fractions
// ((c 256 x 256 + 32768) / 65536 is c).
GX_VECTOR_CLONES void PutTexels(const uint32_t* __restrict c, int n, int16_t* __restrict r,
                                int16_t* __restrict g, int16_t* __restrict bl,
                                int16_t* __restrict a) {
  for (int k = 0; k < n; ++k) {
    r[k] = int16_t(c[k] & 255u);
    g[k] = int16_t((c[k] >> 8) & 255u);
    bl[k] = int16_t((c[k] >> 16) & 255u);
    a[k] = int16_t(c[k] >> 24);
  }
}

GX_VECTOR_CLONES void Put(const Channels& __restrict c, int n, int16_t* __restrict r,
                          int16_t* __restrict g, int16_t* __restrict bl, int16_t* __restrict a) {
  for (int k = 0; k < n; ++k) {
    r[k] = int16_t(c.v[0][k]);
    g[k] = int16_t(c.v[1][k]);
    bl[k] = int16_t(c.v[2][k]);
    a[k] = int16_t(c.v[3][k]);
  }
}

uint64_t Hash(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

int ToSixteenths(float v) {
  float f = v * 16.0f;
  if (!(f > -1024.0f)) f = -1024.0f;
  if (f > 1024.0f) f = 1024.0f;
  return int(f);
}

}  // namespace

void GXTextureUnit::Reset() {
  std::memset(m_maps, 0, sizeof(m_maps));
  for (bool& l : m_loaded) l = false;
  for (auto& t : m_tluts) t = Tlut{};
  m_cache.clear();
  m_epoch = 0;
  m_spareCopies.clear();
}

void GXTextureUnit::InvalidateAll() {
  // A texture copy invalidates every frame: decoding every texture again after it would cost
  // more than drawing. An image whose bytes are unchanged decodes to the same texels.
  ++m_epoch;
  for (auto it = m_cache.begin(); it != m_cache.end();) {
    if (it->second.epoch + 1 < m_epoch)
      it = m_cache.erase(it);
    else
      ++it;
  }
}

void GXTextureUnit::LoadTexObj(const GXTexObj& obj, int map) {
  if (map < 0 || map >= kGXMaxTexMaps) return;
  m_maps[map] = obj;
  m_loaded[map] = true;
}

void GXTextureUnit::LoadTlut(const GXTlutObj& obj, int slot) {
  if (slot < 0 || slot >= kGXNumTluts) return;
  Tlut& t = m_tluts[slot];
  const uint8_t* src = static_cast<const uint8_t*>(obj.lut);
  size_t n = src ? size_t(obj.entries) * 2 : 0;
  t.bytes.assign(src, src + n);
  t.format = obj.format;
  t.hash = Hash(t.bytes.data(), t.bytes.size()) ^ uint64_t(obj.format) << 60;
}

GXTexBinding GXTextureUnit::Bind(int map) {
  GXTexBinding b;
  if (map < 0 || map >= kGXMaxTexMaps || !m_loaded[map]) return b;
  const GXTexObj& o = m_maps[map];
  if (o.image == nullptr || o.width == 0 || o.height == 0) return b;
  bool ci = o.format == GX_TF_C4 || o.format == GX_TF_C8;
  int levels = 1;
  if (o.mipmap) {
    int maxLevels = 1;
    for (int w = o.width, h = o.height; (w > 1 || h > 1) && maxLevels < kGXMaxTexLevels;
         w >>= 1, h >>= 1)
      ++maxLevels;
    int byLod = int(o.maxLod) + 1;
    levels = byLod < maxLevels ? (byLod < 1 ? 1 : byLod) : maxLevels;
  }
  uint64_t tlutHash = ci ? m_tluts[o.tlut % kGXNumTluts].hash : 0;
  Key key{o.image, o.format, o.width, o.height, levels, tlutHash};
  auto it = m_cache.find(key);
  if (it != m_cache.end() && it->second.epoch != m_epoch) {
    // Cached before the last invalidation: still good while the image's bytes are the same.
    const Cached& c = it->second;
    if (std::memcmp(c.image.data(), o.image, c.image.size()) == 0) {
      it->second.epoch = m_epoch;
    } else {
      m_cache.erase(it);
      it = m_cache.end();
    }
  }
  if (it == m_cache.end()) {
    auto tex = std::allocate_shared<GXDecodedTexture>(HostAllocator<GXDecodedTexture>());
    tex->levels = levels;
    size_t total = 0;
    for (int l = 0; l < levels; ++l) {
      int w = o.width >> l, h = o.height >> l;
      tex->width[l] = w < 1 ? 1 : w;
      tex->height[l] = h < 1 ? 1 : h;
      tex->offset[l] = total;
      total += size_t(tex->width[l]) * size_t(tex->height[l]);
    }
    tex->texels.assign(total, 0);
    const uint8_t* const image = static_cast<const uint8_t*>(o.image);
    const uint8_t* src = image;
    GXPaletteView pal{nullptr, 0, 0};
    if (ci) {
      const Tlut& t = m_tluts[o.tlut % kGXNumTluts];
      pal = GXPaletteView{t.bytes.data(), int(t.bytes.size() / 2), t.format};
    }
    for (int l = 0; l < levels; ++l) {
      if (!GXDecodeTextureLevel(src, o.format, tex->width[l], tex->height[l], ci ? &pal : nullptr,
                                tex->texels.data() + tex->offset[l]))
        return b;  // unknown format: nothing bound
      src += GXTexLevelBytes(o.format, tex->width[l], tex->height[l]);
    }
    tex->pow2 = (o.width & (o.width - 1)) == 0 && (o.height & (o.height - 1)) == 0;
    Cached c;
    c.tex = std::move(tex);
    c.image.assign(image, src);
    c.epoch = m_epoch;
    it = m_cache.emplace(key, std::move(c)).first;
  }
  b.tex = it->second.tex;
  b.wrapS = o.wrapS;
  b.wrapT = o.wrapT;
  b.minFilter = o.minFilter;
  b.magFilter = o.magFilter;
  b.minLod16 = ToSixteenths(o.minLod);
  b.maxLod16 = ToSixteenths(o.maxLod);
  b.lodBias16 = ToSixteenths(o.lodBias);
  bool minUsesMip = o.minFilter >= GX_NEAR_MIP_NEAR && levels > 1;
  bool minLinear =
      o.minFilter == GX_LINEAR || o.minFilter == GX_LIN_MIP_NEAR || o.minFilter == GX_LIN_MIP_LIN;
  b.needsLod = minUsesMip || (minLinear != (o.magFilter == GX_LINEAR));
  return b;
}

std::shared_ptr<GXDecodedTexture> GXTextureUnit::CopyTexels(int width, int height) {
  const size_t texels = size_t(width) * size_t(height);
  std::shared_ptr<GXDecodedTexture> tex;
  // A copy of the same size each frame (a shadow map, a screen copy): the texels of one that no
  // draw holds any more take the new ones, without a new allocation.
  for (auto it = m_spareCopies.begin(); it != m_spareCopies.end(); ++it)
    if (it->use_count() == 1 && (*it)->texels.size() == texels) {
      tex = std::move(*it);
      m_spareCopies.erase(it);
      break;
    }
  if (!tex) {
    tex = std::allocate_shared<GXDecodedTexture>(HostAllocator<GXDecodedTexture>());
    tex->texels.resize(texels);
  }
  tex->levels = 1;
  tex->width[0] = width;
  tex->height[0] = height;
  tex->offset[0] = 0;
  tex->pow2 = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
  return tex;
}

void GXTextureUnit::AdoptCopy(const void* image, int format,
                              std::shared_ptr<GXDecodedTexture> tex) {
  const int w = tex->width[0], h = tex->height[0];
  const auto* bytes = static_cast<const uint8_t*>(image);
  // The key Bind looks up for a texture object of one level on this image.
  Cached& c = m_cache[Key{image, format, w, h, 1, 0}];
  if (c.tex) {
    if (m_spareCopies.size() == kSpareCopies) m_spareCopies.erase(m_spareCopies.begin());
    m_spareCopies.push_back(std::const_pointer_cast<GXDecodedTexture>(std::move(c.tex)));
  }
  c.tex = std::move(tex);
  c.image.assign(bytes, bytes + GXTexLevelBytes(format, w, h));
  c.epoch = m_epoch;
}

void GXTextureUnit::Sample(const GXTexBinding& b, float s, float t, int lod16, int out[4]) {
  int16_t r, g, bl, a;
  SampleMany(b, 1, &s, &t, lod16 != 0 ? &lod16 : nullptr, &r, &g, &bl, &a);
  out[0] = r;
  out[1] = g;
  out[2] = bl;
  out[3] = a;
}

void GXTextureUnit::SampleMany(const GXTexBinding& b, int n, const float* s, const float* t,
                               const int* lod16, int16_t* r, int16_t* g, int16_t* bl, int16_t* a) {
  if (!b.tex) {
    for (int i = 0; i < n; ++i) r[i] = g[i] = bl[i] = a[i] = 0;
    return;
  }
  const GXDecodedTexture& tex = *b.tex;
  const int wrapS = b.wrapS, wrapT = b.wrapT;
  const bool magLinear = b.magFilter == GX_LINEAR;
  const int f = b.minFilter;
  const bool minLinear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
  // Minification: the base level alone, the nearest level, or the two nearest blended.
  const bool minBase = f == GX_NEAR || f == GX_LINEAR || tex.levels == 1;
  const bool minNearestLevel = f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR;
  const int maxLevel16 = (tex.levels - 1) * 16;
  const bool useLod = b.needsLod && lod16 != nullptr;
  auto put = [&](int i, uint64_t c) {
    r[i] = int16_t(c & 255);
    g[i] = int16_t((c >> 16) & 255);
    bl[i] = int16_t((c >> 32) & 255);
    a[i] = int16_t(c >> 48);
  };
  const bool clamped = wrapS != GX_REPEAT && wrapS != GX_MIRROR && wrapT != GX_REPEAT &&
                       wrapT != GX_MIRROR;
  if (!tex.pow2 && !clamped) {
    // Point by point: repeating or mirroring a side that is not a power of two.
    for (int i = 0; i < n; ++i) {
      int lod = useLod ? lod16[i] : 0;
      uint64_t c;
      if (lod <= 0) {
        c = SampleLevel(tex, 0, s[i], t[i], magLinear, wrapS, wrapT);
      } else if (minBase) {
        c = SampleLevel(tex, 0, s[i], t[i], minLinear, wrapS, wrapT);
      } else {
        if (lod > maxLevel16) lod = maxLevel16;
        if (minNearestLevel) {
          c = SampleLevel(tex, (lod + 8) >> 4, s[i], t[i], minLinear, wrapS, wrapT);
        } else {
          int level = lod >> 4, frac = lod & 15;
          c = SampleLevel(tex, level, s[i], t[i], minLinear, wrapS, wrapT);
          if (frac != 0 && level + 1 < tex.levels)
            c = BlendLevels(c, SampleLevel(tex, level + 1, s[i], t[i], minLinear, wrapS, wrapT),
                            frac);
        }
      }
      put(i, c);
    }
    return;
  }
  // In batches: the levels and filters of the points, their footprints, then the texels.
  const bool twoLevels = useLod && !minBase && !minNearestLevel;
  // Every point a nearest sample of one level: its texel as it is.
  const bool allNearest = !twoLevels && !magLinear && (!useLod || !minLinear);
  int level[kBatch], linear[kBatch], frac[kBatch], next[kBatch];
  Footprints lo, hi;
  Corners corners;
  Channels loC, hiC;
  for (int i0 = 0; i0 < n; i0 += kBatch) {
    const int m = n - i0 < kBatch ? n - i0 : kBatch;
    if (!useLod) {
      for (int k = 0; k < m; ++k) {
        level[k] = 0;
        linear[k] = magLinear;
      }
    } else {
      for (int k = 0; k < m; ++k) {
        const int lod = lod16[i0 + k];
        const bool mag = lod <= 0;
        const int lc = lod > maxLevel16 ? maxLevel16 : lod;
        int l = minBase ? 0 : minNearestLevel ? (lc + 8) >> 4 : lc >> 4;
        level[k] = GXSelectInt(mag, 0, l);
        linear[k] = mag ? magLinear : minLinear;
        // The next level and the blend towards it (none past the last level).
        const bool blend = !mag && l + 1 < tex.levels;
        frac[k] = GXSelectInt(blend, lc & 15, 0);
        next[k] = GXSelectInt(blend, l + 1, level[k]);
      }
    }
    FootprintsOf(tex, wrapS, wrapT, m, s + i0, t + i0, level, linear, lo);
    const uint32_t* texels = tex.texels.data();
    if (allNearest) {
      FetchNearest(texels, lo, m, corners);
      PutTexels(corners.c00, m, r + i0, g + i0, bl + i0, a + i0);
      continue;
    }
    FetchCorners(texels, lo, m, corners);
    BilerpBatch(corners, lo, m, loC);
    if (!twoLevels) {
      Put(loC, m, r + i0, g + i0, bl + i0, a + i0);
      continue;
    }
    FootprintsOf(tex, wrapS, wrapT, m, s + i0, t + i0, next, linear, hi);
    FetchCorners(texels, hi, m, corners);
    BilerpBatch(corners, hi, m, hiC);
    PutBlended(loC, hiC, frac, m, r + i0, g + i0, bl + i0, a + i0);
  }
}
