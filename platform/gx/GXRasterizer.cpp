#include "platform/gx/GXRasterizer.h"

#include <cmath>
#include <type_traits>

#include "platform/gx/GXSelect.h"
#include "platform/gx/gx.h"

namespace {

// floor(n / d) for d > 0: a double-precision estimate corrected by exact integer tests (integer
// division is slow).
inline int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = int64_t(double(n) / double(d));  // truncated; the tests below make it the floor
  while (q * d > n) --q;
  while ((q + 1) * d <= n) ++q;
  return q;
}

// An interpolated colour to 0..255 (rounded). A value that is not a number gives 0; the clamp
// happens in float so that the conversion only ever sees 0..255.5.
inline int16_t ClampColor(float v) {
  float c = GXSelect(v < 255.0f, v + 0.5f, 255.0f);
  return int16_t(GXSelect(v > 0.0f, c, 0.0f));
}

// 1 / v, or 0 for v = 0.
inline float Reciprocal(float v) {
  const bool nonZero = v != 0.0f;
  return GXSelect(nonZero, 1.0f / GXSelect(nonZero, v, 1.0f), 0.0f);
}

constexpr int kChunk = 64;
// Rows of per-pixel values have room for a whole group of four past the chunk's last pixel: the
// interpolation loops run in whole groups (vector code without a scalar remainder) and may fill
// positions past the pixels gathered so far, which later pixels overwrite.
constexpr int kRowLength = kChunk + 4;

// Runs body(k) for k in [k0, k1), and on up to the next whole group of four.
template <typename Body>
inline void ForGroups(int k0, int k1, Body&& body) {
  const int groups = (k1 - k0 + 3) >> 2;
  for (int g = 0; g < groups; ++g)
    for (int j = 0; j < 4; ++j) body(k0 + 4 * g + j);
}

const int16_t* ConstRow(int v) {
  static const struct Rows {
    int16_t zero[kRowLength], one[kRowLength], half[kRowLength];
    Rows() {
      for (int i = 0; i < kChunk; ++i) {
        zero[i] = 0;
        one[i] = 255;
        half[i] = 128;
      }
    }
  } rows;
  return v == 255 ? rows.one : v == 128 ? rows.half : rows.zero;
}

int RasIndex(int chan) {
  if (chan == GX_COLOR0A0 || chan == GX_COLOR0 || chan == GX_ALPHA0) return 0;
  if (chan == GX_COLOR1A1 || chan == GX_COLOR1 || chan == GX_ALPHA1) return 1;
  return -1;
}

// log2 of v (> 0) in sixteenths, from the float's exponent and a fixed polynomial of its mantissa;
// -2048 for zero and denormals (far below any level).
inline int Log2Sixteenths(float v) {
  const uint32_t bits = GXFloatBits(v);
  const int e = int((bits >> 23) & 255);
  const float f = float(int(bits & 0x7FFFFF)) * (1.0f / 8388608.0f);  // v = (1 + f) 2^(e - 127)
  const float l = f * (1.4425449f + f * (-0.7181452f + f * 0.2755960f));
  return GXSelectInt(e == 0, -2048, (e - 127) * 16 + int(l * 16.0f + 0.5f));
}

// Texture-coordinate derivatives of coordinate c across x and y (normalised units) for pixels
// [k0, k1), each taken at the first pixel centre of its 2 x 2 block.
void Derivatives(const GXSetupTriangle& t, int c, const int* __restrict x, const int* __restrict y, int k0, int k1,
                 float* __restrict d0, float* __restrict d1, float* __restrict d2, float* __restrict d3) {
  const int base = kGXColorAttrs + c * 3;
  const float pas = t.pa[base], pbs = t.pb[base], pcs = t.pc[base];
  const float pat = t.pa[base + 1], pbt = t.pb[base + 1], pct = t.pc[base + 1];
  const bool qOne = (t.qOne & (1u << c)) != 0;
  if (qOne && !t.perspective) {
    ForGroups(k0, k1, [&](int k) {
      d0[k] = pas;
      d1[k] = pat;
      d2[k] = pbs;
      d3[k] = pbt;
    });
    return;
  }
  // q: 1/w for a coordinate with q = 1, else its own plane.
  const float qa = qOne ? t.wa : t.pa[base + 2], qb = qOne ? t.wb : t.pb[base + 2], qc = qOne ? t.wc : t.pc[base + 2];
  const float ox = t.ox, oy = t.oy;
  const int groups = (k1 - k0 + 3) >> 2;  // whole groups, as ForGroups
  for (int g = 0; g < groups; ++g)
    for (int k = k0 + 4 * g; k < k0 + 4 * g + 4; ++k) {
      const float fx = float(x[k] & ~1) + 0.5f - ox, fy = float(y[k] & ~1) + 0.5f - oy;
      const float ps = pas * fx + pbs * fy + pcs;
      const float pt = pat * fx + pbt * fy + pct;
      const float pq = qa * fx + qb * fy + qc;
      const bool nonZero = pq != 0.0f;
      const float iq2 = GXSelect(nonZero, 1.0f / GXSelect(nonZero, pq * pq, 1.0f), 0.0f);
      d0[k] = (pas * pq - ps * qa) * iq2;
      d1[k] = (pat * pq - pt * qa) * iq2;
      d2[k] = (pbs * pq - ps * qb) * iq2;
      d3[k] = (pbt * pq - pt * qb) * iq2;
    }
}

// Level of detail (sixteenths) of a map for pixels [k0, k1) from their derivatives.
void LevelsOfDetail(const GXTexBinding& b, const float* __restrict d0, const float* __restrict d1,
                    const float* __restrict d2, const float* __restrict d3, int k0, int k1, int* __restrict out) {
  const float w0 = float(b.tex->width[0]), h0 = float(b.tex->height[0]);
  const int bias = b.lodBias16, lo = b.minLod16, hi = b.maxLod16;
  const int groups = (k1 - k0 + 3) >> 2;  // whole groups, as ForGroups
  for (int g = 0; g < groups; ++g)
    for (int k = k0 + 4 * g; k < k0 + 4 * g + 4; ++k) {
      const float ux = d0[k] * w0, vx = d1[k] * h0, uy = d2[k] * w0, vy = d3[k] * h0;
      const float rx = ux * ux + vx * vx, ry = uy * uy + vy * vy;
      const float r2 = GXSelect(rx > ry, rx, ry);
      int l = GXSelectInt(r2 > 0.0f, Log2Sixteenths(r2) / 2, -1024) + bias;
      l = l < lo ? lo : l;
      out[k] = l > hi ? hi : l;
    }
}

// The interpolation rows. Each runs over whole groups of four (ForGroups) and has its own
// non-overlapping arguments, so that it compiles to plain vector code.

// Each pixel's span start relative to the planes' origin (fx0, fy) and its distance along the span.
void SpanPositions(int k0, int k1, const int* __restrict x, const int* __restrict y, const int* __restrict left,
                   float ox, float oy, float* __restrict fx0, float* __restrict fy, float* __restrict dx) {
  ForGroups(k0, k1, [&](int k) {
    fx0[k] = float(left[k]) + 0.5f - ox;
    fy[k] = float(y[k]) + 0.5f - oy;
    dx[k] = float(x[k] - left[k]);
  });
}

// A plane (a, b, c) at each pixel: its value at the span start, stepped along the span; times w
// when w is given.
void PlaneRow(int k0, int k1, const float* __restrict fx0, const float* __restrict fy, const float* __restrict dx,
              float a, float b, float c, const float* __restrict w, float* __restrict out) {
  if (w != nullptr)
    ForGroups(k0, k1, [&](int k) { out[k] = ((a * fx0[k] + b * fy[k] + c) + a * dx[k]) * w[k]; });
  else
    ForGroups(k0, k1, [&](int k) { out[k] = (a * fx0[k] + b * fy[k] + c) + a * dx[k]; });
}

// 1 / plane (0 where the plane is 0).
void ReciprocalRow(int k0, int k1, const float* __restrict fx0, const float* __restrict fy,
                   const float* __restrict dx, float a, float b, float c, float* __restrict out) {
  ForGroups(k0, k1, [&](int k) { out[k] = Reciprocal((a * fx0[k] + b * fy[k] + c) + a * dx[k]); });
}

// A colour plane, times w when w is given, to 0..255.
void ColorRow(int k0, int k1, const float* __restrict fx0, const float* __restrict fy, const float* __restrict dx,
              float a, float b, float c, const float* __restrict w, int16_t* __restrict out) {
  if (w != nullptr)
    ForGroups(k0, k1, [&](int k) { out[k] = ClampColor(((a * fx0[k] + b * fy[k] + c) + a * dx[k]) * w[k]); });
  else
    ForGroups(k0, k1, [&](int k) { out[k] = ClampColor((a * fx0[k] + b * fy[k] + c) + a * dx[k]); });
}

}  // namespace

// A drawing thread's working set: the pixels gathered for shading (those of consecutive spans that
// passed the early depth test, under one draw state), and the rows the TEV works on. Each TEV stage
// runs as one loop over the gathered pixels.
struct GXRasterizer::Context {
  const GXDrawState* state = nullptr;  // the state the gathered pixels were drawn under
  int numTex = 0;
  int n = 0;
  // Each gathered pixel: EFB index, depth, position and the first pixel of its span.
  int idx[kRowLength];
  uint32_t z[kRowLength];
  int x[kRowLength], y[kRowLength], left[kRowLength];
  // The interpolated attributes.
  int16_t ras[2][4][kRowLength];
  float s[kGXMaxTexCoords][kRowLength], t[kGXMaxTexCoords][kRowLength];
  int lod[16][kRowLength];  // level of detail of each of the state's (coordinate, map) pairs
  // Interpolation scratch: the position of each pixel's span start relative to the planes' origin,
  // its distance from it, w, and the derivatives of a coordinate.
  float fx0[kRowLength], fy[kRowLength], dx[kRowLength];
  float w[kRowLength], iq[kRowLength];
  float deriv[4][kRowLength];
  // Shading scratch: the stage's texel and warped coordinates.
  int16_t tex[4][kRowLength];
  float ws[kRowLength], wt[kRowLength];
  // Register channels written by a stage: two rows each, so that a stage never overwrites a row it
  // reads; and the clamped copies for stages that do not clamp.
  int16_t regBuf[16][2][kRowLength];
  int16_t reg8Buf[16][2][kRowLength];
  // Rows of constants for constState: register channels before any stage writes them, and the
  // konst values of each stage.
  const GXDrawState* constState = nullptr;
  int16_t regConst[16][kRowLength], reg8Const[16][kRowLength];
  int16_t konst[16][4][kRowLength];
};

namespace {

using Context = GXRasterizer::Context;

// Which sources (numbered as GXTev::Compiled numbers them) a stage reads.
uint32_t StageSources(const GXTev::Compiled& cs) {
  uint32_t used = 0;
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) used |= 1u << cs.colorSrc[i][c];
    used |= 1u << cs.alphaSrc[i];
  }
  return used;
}

void FillConstRows(Context& ctx, const GXDrawState& st) {
  const GXTev::Config& cfg = st.tev;
  uint32_t regsRead = 0;
  for (int s = 0; s < cfg.numStages; ++s) {
    const GXTev::Compiled& cs = st.tevStages[s];
    uint32_t used = StageSources(cs);
    regsRead |= used & 0xFFFF;
    for (int c = 0; c < 4; ++c) {
      if (!(used & (1u << (24 + c)))) continue;
      int16_t* row = ctx.konst[s][c];
      for (int i = 0; i < kChunk; ++i) row[i] = cs.konst[c];
    }
  }
  for (int k = 0; k < 16; ++k) {
    if (!(regsRead & (1u << k))) continue;
    const int16_t v = cfg.regs[k >> 2][k & 3], v8 = int16_t(GXTev::Clamp8(v));
    for (int i = 0; i < kChunk; ++i) {
      ctx.regConst[k][i] = v;
      ctx.reg8Const[k][i] = v8;
    }
  }
  ctx.constState = &st;
}

void ClampRow(int n, const int16_t* __restrict in, int16_t* __restrict out) {
  for (int i = 0; i < n; ++i) out[i] = in[i] < 0 ? int16_t(0) : in[i] > 255 ? int16_t(255) : in[i];
}

// Texture sampling, the TEV and the pixel engine for the gathered pixels.
void ShadeChunk(Context& ch, GXPixelEngine& pe) {
  const int n = ch.n;
  if (n == 0) return;
  const GXDrawState& st = *ch.state;
  if (ch.constState != &st) FillConstRows(ch, st);
  const int numTex = ch.numTex;
  const GXTev::Config& cfg = st.tev;
  static const int16_t kZeroRow[kRowLength] = {};
  // The current rows of the register channels, full and clamped to 0..255.
  const int16_t* reg[16];
  const int16_t* reg8[16];
  for (int k = 0; k < 16; ++k) {
    reg[k] = ch.regConst[k];
    reg8[k] = ch.reg8Const[k];
  }
  for (int s = 0; s < cfg.numStages; ++s) {
    const GXTev::Stage& ts = cfg.stages[s];
    const GXTev::Compiled& cs = st.tevStages[s];
    // Texture of the stage.
    bool hasTex = ts.map < 8 && ts.coord < numTex;
    if (hasTex) {
      const GXTexBinding& b = st.maps[ts.map];
      const int c = ts.coord;
      const bool ind = ts.indMtx != GX_ITM_OFF && cfg.numIndStages > 0 && b.tex;
      const float* ss = ch.s[c];
      const float* tt = ch.t[c];
      if (ind) {
        for (int i = 0; i < n; ++i) {
          float su = ch.s[c][i], tu = ch.t[c][i];
          int ic = cfg.indCoord;
          int v[4] = {128, 128, 128, 128};
          if (ic < numTex && cfg.indMap < 8) {
            float is = ch.s[ic][i] / float(1 << cfg.indScaleS), it = ch.t[ic][i] / float(1 << cfg.indScaleT);
            GXTextureUnit::Sample(st.maps[cfg.indMap], is, it, 0, v);
          }
          int bias = ts.indSigned ? 128 : 0;
          float o[3] = {float(v[3] - bias), float(v[2] - bias), float(v[1] - bias)};
          int m = ts.indMtx - GX_ITM_0;
          if (m >= 0 && m < 3) {
            float scale = std::ldexp(1.0f, cfg.indExp[m]);
            const float (*mx)[3] = cfg.indMtx[m];
            float ds = (mx[0][0] * o[0] + mx[0][1] * o[1] + mx[0][2] * o[2]) * scale;
            float dt = (mx[1][0] * o[0] + mx[1][1] * o[1] + mx[1][2] * o[2]) * scale;
            float w0 = float(b.tex->width[0]), h0 = float(b.tex->height[0]);
            if (ts.indReplace) { su = ds / w0; tu = dt / h0; }
            else { su += ds / w0; tu += dt / h0; }
          }
          ch.ws[i] = su;
          ch.wt[i] = tu;
        }
        ss = ch.ws;
        tt = ch.wt;
      }
      const int slot = st.stageLod[s];
      GXTextureUnit::SampleMany(b, n, ss, tt, slot >= 0 ? ch.lod[slot] : nullptr, ch.tex[0], ch.tex[1], ch.tex[2],
                                ch.tex[3]);
    }
    // Source rows of this stage, as the compiled stage numbers them.
    const int16_t* src[32];
    const int16_t* src8[32];
    for (int k = 0; k < 16; ++k) {
      src[k] = reg[k];
      src8[k] = reg8[k];
    }
    const int ri = RasIndex(ts.chan);
    for (int c = 0; c < 4; ++c) {
      src[16 + c] = src8[16 + c] = hasTex ? ch.tex[cs.texSwap[c]] : kZeroRow;
      src[20 + c] = src8[20 + c] = ri >= 0 ? ch.ras[ri][cs.rasSwap[c]] : kZeroRow;
      src[24 + c] = src8[24 + c] = ch.konst[s][c];
    }
    src[28] = src8[28] = ConstRow(0);
    src[29] = src8[29] = ConstRow(255);
    src[30] = src8[30] = ConstRow(128);
    src[31] = src8[31] = ConstRow(0);

    // The rows this stage writes: the register rows not in use.
    int dst[4];
    int16_t* out[4];
    for (int c = 0; c < 4; ++c) {
      dst[c] = c == 3 ? cs.alphaOut * 4 + 3 : cs.colorOut * 4 + c;
      out[c] = ch.regBuf[dst[c]][reg[dst[c]] == ch.regBuf[dst[c]][0] ? 1 : 0];
    }
    // Each channel's result, full and clamped to 0..255 (null: clamp out into a free row).
    const int16_t* result[4];
    const int16_t* result8[4];
    if (cs.colorOp <= GX_TEV_SUB && cs.alphaOp <= GX_TEV_SUB) {
      for (int c = 0; c < 4; ++c) {
        const bool alpha = c == 3;
        const uint8_t* in = alpha ? cs.alphaSrc : nullptr;
        const int ia = alpha ? in[0] : cs.colorSrc[0][c], ib = alpha ? in[1] : cs.colorSrc[1][c];
        const int ic = alpha ? in[2] : cs.colorSrc[2][c], id = alpha ? in[3] : cs.colorSrc[3][c];
        const bool clamp = (alpha ? cs.alphaClamp : cs.colorClamp) != 0;
        const int bias = alpha ? cs.alphaBias : cs.colorBias, scale = alpha ? cs.alphaScale : cs.colorScale;
        // With a, b and c zero, no bias and no scale the result is d. When d is a row that stays
        // the same for the whole chunk (rasterised colour, konst, constants; all 0..255), the
        // result is that row itself.
        const bool zeroAbc = (ia == 28 || ia == 31) && (ib == 28 || ib == 31) && (ic == 28 || ic == 31);
        if (zeroAbc && bias == GX_TB_ZERO && scale == GX_CS_SCALE_1 && id >= 20) {
          result[c] = result8[c] = src[id];
          continue;
        }
        GXTev::CombineRow(n, src8[ia], src8[ib], src8[ic], src[id], alpha ? cs.alphaOp : cs.colorOp, bias, scale,
                          clamp, out[c]);
        result[c] = out[c];
        result8[c] = clamp ? out[c] : nullptr;  // a clamped result is already 0..255
      }
    } else {
      // Compare operations: one pixel at a time through the scalar stage.
      for (int i = 0; i < n; ++i) {
        int one[32], one8[32];
        for (int k = 0; k < 32; ++k) {
          one[k] = src[k][i];
          one8[k] = src8[k][i];
        }
        GXTev::Execute(cs, one, one8);
        for (int c = 0; c < 3; ++c) out[c][i] = int16_t(one[cs.colorOut * 4 + c]);
        out[3][i] = int16_t(one[cs.alphaOut * 4 + 3]);
      }
      for (int c = 0; c < 4; ++c) {
        result[c] = out[c];
        result8[c] = nullptr;
      }
    }
    for (int c = 0; c < 4; ++c) {
      const int r = dst[c];
      if (result8[c] == nullptr) {
        int16_t* row8 = ch.reg8Buf[r][reg8[r] == ch.reg8Buf[r][0] ? 1 : 0];
        ClampRow(n, result[c], row8);
        result8[c] = row8;
      }
      reg[r] = result[c];
      reg8[r] = result8[c];
    }
  }
  const GXTev::Compiled& last = st.tevStages[cfg.numStages - 1];
  pe.FinishMany(st.pe, n, ch.idx, ch.z, reg8[last.colorOut * 4], reg8[last.colorOut * 4 + 1],
                reg8[last.colorOut * 4 + 2], reg8[last.alphaOut * 4 + 3]);
  ch.n = 0;
}

}  // namespace

GXRasterizer::GXRasterizer(GXPixelEngine& pe) : pe_(pe) {}

static_assert(std::is_trivially_destructible_v<GXSetupTriangle>);

GXRasterizer::~GXRasterizer() {
  SetThreads(1);
  for (GXSetupTriangle*& block : blocks_) {
    HostFreeBytes(block);  // plain data: nothing to destroy
    block = nullptr;
  }
  for (Band& band : bands_) {
    HostFreeBytes(band.bin);
    band.bin = nullptr;
  }
}

void GXRasterizer::PushState(HostUniquePtr<GXDrawState> state) {
  GXDrawState& st = *state;
  if (st.tev.numStages < 1) st.tev.numStages = 1;
  if (st.tev.numStages > 16) st.tev.numStages = 16;
  st.numLod = 0;
  for (int s = 0; s < st.tev.numStages; ++s) {
    const GXTev::Stage& ts = st.tev.stages[s];
    GXTev::Compile(st.tev, ts, st.tevStages[s]);
    // A stage that samples a map needing its level of detail shares the level of every other stage
    // with the same coordinate and map.
    st.stageLod[s] = -1;
    if (ts.map >= 8 || ts.coord >= kGXMaxTexCoords) continue;
    const GXTexBinding& b = st.maps[ts.map];
    if (!b.needsLod || !b.tex || !(st.coordLod & (1u << ts.coord))) continue;
    int slot = 0;
    while (slot < st.numLod && !(st.lodCoord[slot] == ts.coord && st.lodMap[slot] == ts.map)) ++slot;
    if (slot == st.numLod) {
      st.lodCoord[slot] = ts.coord;
      st.lodMap[slot] = ts.map;
      ++st.numLod;
    }
    st.stageLod[s] = int8_t(slot);
  }
  states_.push_back(std::move(state));
}

GXSetupTriangle& GXRasterizer::Next() {
  GXSetupTriangle*& block = blocks_[count_ / kBlock];
  if (!block) block = HostNewArray<GXSetupTriangle>(kBlock);
  return block[count_ % kBlock];
}

void GXRasterizer::Commit() {
  GXSetupTriangle& t = Queued(count_);
  t.state = states_.back().get();
  // The bands of the EFB rows the triangle covers.
  const int offY = t.state->pe.offsetY;
  int b0 = (t.minY - offY) / kBandRows, b1 = (t.maxY - offY) / kBandRows;
  if (b0 < 0) b0 = 0;
  if (b1 >= kBands) b1 = kBands - 1;
  for (int b = b0; b <= b1; ++b) {
    Band& band = bands_[b];
    if (!band.bin) band.bin = HostNewArray<uint32_t>(kMaxQueued);
    band.bin[band.count++] = uint32_t(count_);
  }
  ++count_;
  if (count_ >= size_t(kMaxQueued)) {
    Flush();  // bounds the memory of a long frame
  } else if (threads_ > 1 && count_ - handedOverAt_ >= 256) {
    HandOver();
  }
}

void GXRasterizer::HandOver() {
  for (Band& band : bands_)
    if (band.handedOver.load(std::memory_order_relaxed) != band.count)
      band.handedOver.store(band.count, std::memory_order_release);
  handedOverAt_ = count_;
  if (threads_ > 1) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handedOverWork_ = true;
    }
    wake_.notify_all();
  }
}

GXRasterizer::Context& GXRasterizer::ContextOf(int thread) {
  if (!contexts_[thread]) contexts_[thread] = HostMakeUnique<Context>();
  return *contexts_[thread];
}

void GXRasterizer::DrawHandedOver(Context& ctx) {
  for (int b = 0; b < kBands; ++b) {
    Band& band = bands_[b];
    if (band.drawn.load(std::memory_order_relaxed) >= band.handedOver.load(std::memory_order_relaxed)) continue;
    if (band.busy.exchange(true, std::memory_order_acquire)) continue;
    // Holding the band: draw its triangles handed over so far, in order, and finish their pixels
    // before letting go (the next holder may be another thread).
    const int end = band.handedOver.load(std::memory_order_acquire);
    uint64_t n = 0;
    for (int i = band.drawn.load(std::memory_order_relaxed); i < end; ++i) {
      const GXSetupTriangle& t = Queued(band.bin[i]);
      const GXDrawState& st = *t.state;
      const int y0 = b * kBandRows + st.pe.offsetY;
      n += DrawTriangle(t, st, y0, y0 + kBandRows - 1, ctx);
    }
    ShadeChunk(ctx, pe_);
    band.pixels += n;
    band.drawn.store(end, std::memory_order_relaxed);
    band.busy.store(false, std::memory_order_release);
  }
}

bool GXRasterizer::AllDrawn() const {
  for (const Band& band : bands_)
    if (band.busy.load(std::memory_order_acquire) || band.drawn.load(std::memory_order_relaxed) < band.count)
      return false;
  return true;
}

void GXRasterizer::SetThreads(int n) {
  if (n < 1) n = 1;
  if (n > 8) n = 8;
  Flush();
  if (workerCount_ > 0) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (int i = 0; i < workerCount_; ++i) pthread_join(workers_[i], nullptr);
    workerCount_ = 0;
    quit_ = false;
  }
  threads_ = n;
  // A new worker starts at the current generation: jobs run before it existed are not its own.
  for (int i = 1; i < n; ++i) {
    workerStarts_[i] = WorkerStart{this, i, generation_};
    if (pthread_create(&workers_[workerCount_], nullptr, &GXRasterizer::WorkerEntry, &workerStarts_[i]) != 0) {
      threads_ = i;  // draw with the threads there are
      break;
    }
    ++workerCount_;
  }
}

void* GXRasterizer::WorkerEntry(void* start) {
  const WorkerStart& s = *static_cast<const WorkerStart*>(start);
  s.self->WorkerMain(s.index, s.seen);
  return nullptr;
}

void GXRasterizer::WorkerMain(int index, uint64_t seen) {
  for (;;) {
    bool job = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen || handedOverWork_; });
      if (quit_) return;
      if (generation_ != seen) {
        seen = generation_;
        job = true;
      } else {
        handedOverWork_ = false;
        ++helpersDrawing_;
      }
    }
    if (job) {
      job_(jobCtx_, index, threads_);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_all();
    } else {
      DrawHandedOver(ContextOf(index));
      std::lock_guard<std::mutex> lock(mutex_);
      if (--helpersDrawing_ == 0) idle_.notify_all();
    }
  }
}

void GXRasterizer::RunOnBands(void (*job)(void* ctx, int band, int bands), void* ctx) {
  if (threads_ <= 1) {
    job(ctx, 0, 1);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    jobCtx_ = ctx;
    pending_ = threads_ - 1;
    ++generation_;
  }
  wake_.notify_all();
  job(ctx, 0, threads_);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
}

void GXRasterizer::Flush() {
  if (count_ > 0) {
    HandOver();
    Context& ctx = ContextOf(0);
    // Draw along until every band is done (bands held by a helper are waited for).
    for (;;) {
      DrawHandedOver(ctx);
      if (AllDrawn()) break;
      std::this_thread::yield();
    }
    // Wait until no helper is still looking at the bands, then start the next queue.
    if (threads_ > 1) {
      std::unique_lock<std::mutex> lock(mutex_);
      handedOverWork_ = false;
      idle_.wait(lock, [&] { return helpersDrawing_ == 0; });
    }
    for (Band& band : bands_) {
      pixels_ += band.pixels;
      band.pixels = 0;
      band.count = 0;
      band.handedOver.store(0, std::memory_order_relaxed);
      band.drawn.store(0, std::memory_order_relaxed);
    }
    // The states of this queue are freed below; their addresses may come back.
    for (auto& c : contexts_)
      if (c) {
        c->state = nullptr;
        c->constState = nullptr;
      }
  }
  count_ = 0;
  handedOverAt_ = 0;
  if (!states_.empty()) {
    // Keep the last state: triangles that follow without a state change still use it.
    HostUniquePtr<GXDrawState> last = std::move(states_.back());
    states_.clear();
    states_.push_back(std::move(last));
  }
}

uint64_t GXRasterizer::DrawTriangle(const GXSetupTriangle& t, const GXDrawState& st, int y0, int y1,
                                    Context& ch) {
  uint64_t pixels = 0;
  const GXPixelEngine::Config& pc = st.pe;
  const int numTex = t.numTex;
  // The colour channels and texture coordinates the state reads.
  int colorPlane[kGXColorAttrs];
  int nColor = 0;
  for (int c = 0; c < 2; ++c)
    if (st.chanUsed & (1u << c))
      for (int k = 0; k < 4; ++k) colorPlane[nColor++] = c * 4 + k;
  const uint8_t coords = uint8_t(st.coordUsed & ((1u << numTex) - 1));
  // Levels of detail of the state's pairs whose coordinate this triangle has.
  int numLod = 0;
  int lodSlot[16];
  uint8_t lodCoords = 0;
  for (int j = 0; j < st.numLod; ++j)
    if (coords & (1u << st.lodCoord[j])) {
      lodSlot[numLod++] = j;
      lodCoords |= uint8_t(1u << st.lodCoord[j]);
    }
  // Pixels of consecutive triangles under one state are shaded together; they are finished in the
  // order they were rasterised, so blending and depth see the same EFB as pixel by pixel.
  if (ch.state != &st || ch.numTex != numTex) {
    ShadeChunk(ch, pe_);
    ch.state = &st;
    ch.numTex = numTex;
  }
  const bool persp = t.perspective;

  // Attributes of the triangle's gathered pixels [k0, k1): each from the values at its span's first
  // pixel centre (the planes there) and its distance along the span.
  auto interpolate = [&](int k0, int k1) {
    if (k0 >= k1) return;
    const float* fx0 = ch.fx0;
    const float* fy = ch.fy;
    const float* dx = ch.dx;
    SpanPositions(k0, k1, ch.x, ch.y, ch.left, t.ox, t.oy, ch.fx0, ch.fy, ch.dx);
    const float* w = nullptr;
    if (persp) {
      ReciprocalRow(k0, k1, fx0, fy, dx, t.wa, t.wb, t.wc, ch.w);
      w = ch.w;
    }
    for (int i = 0; i < nColor; ++i) {
      const int p = colorPlane[i];
      ColorRow(k0, k1, fx0, fy, dx, t.pa[p], t.pb[p], t.pc[p], w, ch.ras[p >> 2][p & 3]);
    }
    for (int c = 0; c < numTex; ++c) {
      if (!(coords & (1u << c))) continue;
      const int base = kGXColorAttrs + c * 3;
      // s and t over q: w for a coordinate with q = 1, else its own plane.
      const float* iq = w;
      if (!(t.qOne & (1u << c))) {
        ReciprocalRow(k0, k1, fx0, fy, dx, t.pa[base + 2], t.pb[base + 2], t.pc[base + 2], ch.iq);
        iq = ch.iq;
      }
      PlaneRow(k0, k1, fx0, fy, dx, t.pa[base], t.pb[base], t.pc[base], iq, ch.s[c]);
      PlaneRow(k0, k1, fx0, fy, dx, t.pa[base + 1], t.pb[base + 1], t.pc[base + 1], iq, ch.t[c]);
    }
    // Level of detail per 2 x 2 block of pixels, from the block's first pixel centre.
    for (int c = 0; c < kGXMaxTexCoords; ++c) {
      if (!(lodCoords & (1u << c))) continue;
      Derivatives(t, c, ch.x, ch.y, k0, k1, ch.deriv[0], ch.deriv[1], ch.deriv[2], ch.deriv[3]);
      for (int j = 0; j < numLod; ++j)
        if (st.lodCoord[lodSlot[j]] == c)
          LevelsOfDetail(st.maps[st.lodMap[lodSlot[j]]], ch.deriv[0], ch.deriv[1], ch.deriv[2], ch.deriv[3], k0, k1,
                         ch.lod[lodSlot[j]]);
    }
  };

  int kTri = ch.n;  // the triangle's first gathered pixel not yet interpolated
  const GXPixelEngine::DepthTest depthTest = pe_.EarlyDepthTest(pc);
  const int yFirst = t.minY > y0 ? t.minY : y0, yLast = t.maxY < y1 ? t.maxY : y1;
  // Edge e is inside where a x >= need(y), a = -16 edy; need falls by 16 edx a row. Each edge's
  // bound on x, need / a rounded, is kept as an exact quotient and remainder and stepped row by
  // row (a division for the first row only).
  struct EdgeBound {
    int64_t q, r;    // floor(n / d) and n - q d, n = need (a > 0) or -need (a < 0)
    int64_t dq, dr;  // the same of the change of n a row
    int64_t d;       // |a|; 0 for a horizontal edge, whose n is need itself
    int sign;        // 1: a lower bound on x, -1: an upper bound, 0: all or nothing
  } edges[3];
  for (int e = 0; e < 3; ++e) {
    EdgeBound& eb = edges[e];
    const int64_t a = -16 * t.edy[e];
    const int64_t py = int64_t(yFirst) * 16 + 8;
    const int64_t need = t.bias[e] - (t.edx[e] * (py - t.ey[e]) - t.edy[e] * (8 - t.ex[e]));
    const int64_t step = -16 * t.edx[e];
    eb.sign = a > 0 ? 1 : a < 0 ? -1 : 0;
    eb.d = a > 0 ? a : -a;
    const int64_t n = a < 0 ? -need : need, dn = a < 0 ? -step : step;
    if (eb.d == 0) {
      eb.q = n;
      eb.dq = dn;
      eb.r = eb.dr = 0;
    } else {
      eb.q = FloorDiv(n, eb.d);
      eb.r = n - eb.q * eb.d;
      eb.dq = FloorDiv(dn, eb.d);
      eb.dr = dn - eb.dq * eb.d;
    }
  }
  for (int y = yFirst; y <= yLast; ++y) {
    // The span of x where every edge function is inside.
    int64_t xl = t.minX, xr = t.maxX;
    for (EdgeBound& eb : edges) {
      if (eb.sign > 0) {
        const int64_t lo = eb.q + (eb.r != 0);  // ceil(need / a)
        if (lo > xl) xl = lo;
      } else if (eb.sign < 0) {
        if (eb.q < xr) xr = eb.q;  // floor(-need / -a)
      } else if (eb.q > 0) {
        xl = xr + 1;
      }
      eb.q += eb.dq;
      eb.r += eb.dr;
      if (eb.d != 0 && eb.r >= eb.d) {
        ++eb.q;
        eb.r -= eb.d;
      }
    }
    if (xl > xr) continue;
    pixels += uint64_t(xr - xl + 1);
    // Depth at the span's first pixel centre, then stepped along it.
    const float fy = float(y) + 0.5f - t.oy;
    const float fx0 = float(xl) + 0.5f - t.ox;
    const int rowBase = (y - pc.offsetY) * GXPixelEngine::kWidth - pc.offsetX;
    const int left = int(xl);
    // The pixels that pass the early depth test go on to the chunk.
    auto gather = [&](auto pass) {
      double zf = t.zc + t.za * double(fx0) + t.zb * double(fy);
      for (int64_t xi = xl; xi <= xr; ++xi, zf += t.za) {
        uint32_t z = zf > 0.0 ? (zf < 16777215.0 ? uint32_t(zf + 0.5) : 16777215u) : 0u;
        const int idx = rowBase + int(xi);
        if (!pass(idx, z)) continue;
        const int k = ch.n++;
        ch.idx[k] = idx;
        ch.z[k] = z;
        ch.x[k] = int(xi);
        ch.y[k] = y;
        ch.left[k] = left;
        if (ch.n == kChunk) {
          interpolate(kTri, kChunk);
          ShadeChunk(ch, pe_);
          kTri = 0;
        }
      }
    };
    const GXPixelEngine::DepthTest& dt = depthTest;
    switch (!dt.active ? -1 : dt.func > GX_ALWAYS ? int(GX_ALWAYS) : dt.func) {
      case GX_NEVER: gather([&](int i, uint32_t z) { return dt.PassWith<GX_NEVER>(i, z); }); break;
      case GX_LESS: gather([&](int i, uint32_t z) { return dt.PassWith<GX_LESS>(i, z); }); break;
      case GX_EQUAL: gather([&](int i, uint32_t z) { return dt.PassWith<GX_EQUAL>(i, z); }); break;
      case GX_LEQUAL: gather([&](int i, uint32_t z) { return dt.PassWith<GX_LEQUAL>(i, z); }); break;
      case GX_GREATER: gather([&](int i, uint32_t z) { return dt.PassWith<GX_GREATER>(i, z); }); break;
      case GX_NEQUAL: gather([&](int i, uint32_t z) { return dt.PassWith<GX_NEQUAL>(i, z); }); break;
      case GX_GEQUAL: gather([&](int i, uint32_t z) { return dt.PassWith<GX_GEQUAL>(i, z); }); break;
      case GX_ALWAYS: gather([&](int i, uint32_t z) { return dt.PassWith<GX_ALWAYS>(i, z); }); break;
      default: gather([](int, uint32_t) { return true; }); break;  // compared late, or not at all
    }
  }
  interpolate(kTri, ch.n);
  return pixels;
}
