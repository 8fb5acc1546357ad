#include "platform/gx/GXRasterizer.h"

#include <cmath>
#include <type_traits>

#include "platform/gx/GXHardware.h"
#include "platform/gx/GXSelect.h"
#include "platform/gx/gx.h"

namespace {

// floor(n / d) for d > 0: a double-precision estimate corrected by exact integer tests (integer
// division is slow).
GX_INLINE int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = int64_t(double(n) / double(d));  // truncated; the tests below make it the floor
  while (q * d > n) --q;
  while ((q + 1) * d <= n) ++q;
  return q;
}

// An interpolated colour to 0..255 (rounded). A value that is not a number gives 0; the clamp
// happens in float so that the conversion only ever sees 0..255.5.
GX_INLINE int16_t ClampColor(float v) {
  float c = GXSelect(v < 255.0f, v + 0.5f, 255.0f);
  return int16_t(GXSelect(v > 0.0f, c, 0.0f));
}

// 1 / v, or 0 for v = 0.
GX_INLINE float Reciprocal(float v) {
  const bool nonZero = v != 0.0f;
  return GXSelect(nonZero, 1.0f / GXSelect(nonZero, v, 1.0f), 0.0f);
}

// Pixels are shaded in chunks of the TEV's batch size.
constexpr int kChunk = GXTev::kMaxBatch;
// Rows of per-pixel values have room for a whole group of eight past the chunk's last pixel: the
// interpolation loops run in whole groups (vector code without a scalar remainder) and may fill
// positions past the pixels gathered so far, which later pixels overwrite.
constexpr int kGroup = 8;  // AVX2's floats in a vector
constexpr int kRowLength = kChunk + kGroup;

// Runs body(k) for k in [k0, k1), and on up to the next whole group.
template <typename Body>
GX_INLINE void ForGroups(int k0, int k1, Body&& body) {
  const int groups = (k1 - k0 + kGroup - 1) / kGroup;
  for (int g = 0; g < groups; ++g)
    for (int j = 0; j < kGroup; ++j) body(k0 + kGroup * g + j);
}

// log2 of v (> 0) in sixteenths, from the float's exponent and a fixed polynomial of its mantissa;
// -2048 for zero and denormals (far below any level).
GX_INLINE int Log2Sixteenths(float v) {
  const uint32_t bits = GXFloatBits(v);
  const int e = int((bits >> 23) & 255);
  const float f = float(int(bits & 0x7FFFFF)) * (1.0f / 8388608.0f);  // v = (1 + f) 2^(e - 127)
  const float l = f * (1.4425449f + f * (-0.7181452f + f * 0.2755960f));
  return GXSelectInt(e == 0, -2048, (e - 127) * 16 + int(l * 16.0f + 0.5f));
}

// Texture-coordinate derivatives of coordinate c across x and y (normalised units) for pixels
// [k0, k1), each taken at the first pixel centre of its 2 x 2 block.
GX_VECTOR_CLONES void Derivatives(const GXSetupTriangle& t, int c, const int* __restrict x, const int* __restrict y,
                 int k0, int k1, float* __restrict d0, float* __restrict d1, float* __restrict d2,
                 float* __restrict d3) {
  const int base = GXTexAttr(c);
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
  const float qa = qOne ? t.wa : t.pa[base + 2], qb = qOne ? t.wb : t.pb[base + 2],
              qc = qOne ? t.wc : t.pc[base + 2];
  const float ox = t.ox, oy = t.oy;
  const int groups = (k1 - k0 + kGroup - 1) / kGroup;  // whole groups, as ForGroups
  for (int g = 0; g < groups; ++g)
    for (int k = k0 + kGroup * g; k < k0 + kGroup * g + kGroup; ++k) {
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
GX_VECTOR_CLONES void LevelsOfDetail(const GXTexBinding& b, const float* __restrict d0, const float* __restrict d1,
                    const float* __restrict d2, const float* __restrict d3, int k0, int k1,
                    int* __restrict out) {
  const float w0 = float(b.tex->width[0]), h0 = float(b.tex->height[0]);
  const int bias = b.lodBias16, lo = b.minLod16, hi = b.maxLod16;
  const int groups = (k1 - k0 + kGroup - 1) / kGroup;  // whole groups, as ForGroups
  for (int g = 0; g < groups; ++g)
    for (int k = k0 + kGroup * g; k < k0 + kGroup * g + kGroup; ++k) {
      const float ux = d0[k] * w0, vx = d1[k] * h0, uy = d2[k] * w0, vy = d3[k] * h0;
      const float rx = ux * ux + vx * vx, ry = uy * uy + vy * vy;
      const float r2 = GXSelect(rx > ry, rx, ry);
      int l = GXSelectInt(r2 > 0.0f, Log2Sixteenths(r2) / 2, -1024) + bias;
      l = l < lo ? lo : l;
      out[k] = l > hi ? hi : l;
    }
}

// The interpolation rows. Each runs over whole groups (ForGroups) and has its own
// non-overlapping arguments, so that it compiles to plain vector code.

// Each pixel's span start relative to the planes' origin (fx0, fy) and its distance along the span.
GX_VECTOR_CLONES void SpanPositions(int k0, int k1, const int* __restrict x, const int* __restrict y,
                   const int* __restrict left, float ox, float oy, float* __restrict fx0,
                   float* __restrict fy, float* __restrict dx) {
  ForGroups(k0, k1, [&](int k) {
    fx0[k] = float(left[k]) + 0.5f - ox;
    fy[k] = float(y[k]) + 0.5f - oy;
    dx[k] = float(x[k] - left[k]);
  });
}

// A plane (a, b, c) at each pixel: its value at the span start, stepped along the span; times w
// when w is given.
GX_VECTOR_CLONES void PlaneRow(int k0, int k1, const float* __restrict fx0, const float* __restrict fy,
              const float* __restrict dx, float a, float b, float c, const float* __restrict w,
              float* __restrict out) {
  if (w != nullptr)
    ForGroups(k0, k1, [&](int k) { out[k] = ((a * fx0[k] + b * fy[k] + c) + a * dx[k]) * w[k]; });
  else
    ForGroups(k0, k1, [&](int k) { out[k] = (a * fx0[k] + b * fy[k] + c) + a * dx[k]; });
}

// 1 / plane (0 where the plane is 0).
GX_VECTOR_CLONES void ReciprocalRow(int k0, int k1, const float* __restrict fx0, const float* __restrict fy,
                   const float* __restrict dx, float a, float b, float c, float* __restrict out) {
  ForGroups(k0, k1, [&](int k) { out[k] = Reciprocal((a * fx0[k] + b * fy[k] + c) + a * dx[k]); });
}

// A colour plane, times w when w is given, to 0..255.
GX_VECTOR_CLONES void ColorRow(int k0, int k1, const float* __restrict fx0, const float* __restrict fy,
              const float* __restrict dx, float a, float b, float c, const float* __restrict w,
              int16_t* __restrict out) {
  if (w != nullptr)
    ForGroups(k0, k1, [&](int k) {
      out[k] = ClampColor(((a * fx0[k] + b * fy[k] + c) + a * dx[k]) * w[k]);
    });
  else
    ForGroups(k0, k1,
              [&](int k) { out[k] = ClampColor((a * fx0[k] + b * fy[k] + c) + a * dx[k]); });
}

}  // namespace

// A drawing thread's working set: the pixels gathered for shading (those of consecutive spans that
// passed the early depth test, under one draw state), their interpolated attributes, and the rows
// the texture unit and the TEV work on.
struct GXRasterizer::Context {
  Context() {
    for (int c = 0; c < 4; ++c) {
      texRows[c] = tex[c];
      for (int r = 0; r < kGXMaxColors; ++r) rasRows[r][c] = ras[r][c];
    }
  }

  const GXDrawState* state = nullptr;  // the state the gathered pixels were drawn under
  int numTex = 0;
  int n = 0;
  // Each gathered pixel: EFB index, depth, position and the first pixel of its span.
  int idx[kRowLength];
  uint32_t z[kRowLength];
  int x[kRowLength], y[kRowLength], left[kRowLength];
  // The interpolated attributes.
  int16_t ras[kGXMaxColors][4][kRowLength];
  float s[kGXMaxTexCoords][kRowLength], t[kGXMaxTexCoords][kRowLength];
  // The level of detail of each of the state's (coordinate, map) pairs.
  int lod[kGXMaxTevStages][kRowLength];
  // Interpolation scratch: the position of each pixel's span start relative to the planes' origin,
  // its distance from it, w, and the derivatives of a coordinate.
  float fx0[kRowLength], fy[kRowLength], dx[kRowLength];
  float w[kRowLength], iq[kRowLength];
  float deriv[4][kRowLength];
  // Shading: the stage's texel and warped coordinates, the rows of texels and rasterised colours
  // as the TEV takes them, and the TEV's rows.
  int16_t tex[4][kRowLength];
  float ws[kRowLength], wt[kRowLength];
  const int16_t* texRows[4];
  const int16_t* rasRows[kGXMaxColors][4];
  GXTev::Rows tev;
  // The colour last worked out for a uniform triangle that samples no texture, and what it depends
  // on then: the state, the number of texture coordinates and the flat rasterised colours read
  // (null state: none kept).
  const GXDrawState* uniformState = nullptr;
  int uniformNumTex = 0;
  int16_t uniformRas[kGXColorAttrs];
  int uniformColor[4];
};

namespace {

using Context = GXRasterizer::Context;

// ---- Shading: from texture coordinates to the EFB, a stage at a time over a chunk --------------

// The indirect stage for the gathered pixels: reads the indirect texture at the indirect
// coordinate and warps stage ts's coordinate c by the offsets its matrix gives, into ch.ws, ch.wt.
void IndirectStage(Context& ch, const GXDrawState& st, const GXTev::Stage& ts,
                   const GXTexBinding& b, int c) {
  const GXTev::Config& cfg = st.tev;
  const int n = ch.n, numTex = ch.numTex;
  for (int i = 0; i < n; ++i) {
    float su = ch.s[c][i], tu = ch.t[c][i];
    int ic = cfg.indCoord;
    int v[4] = {128, 128, 128, 128};
    if (ic < numTex && cfg.indMap < kGXMaxTexMaps) {
      float is = ch.s[ic][i] / float(1 << cfg.indScaleS);
      float it = ch.t[ic][i] / float(1 << cfg.indScaleT);
      GXTextureUnit::Sample(st.maps[cfg.indMap], is, it, 0, v);
    }
    int bias = ts.indSigned ? 128 : 0;
    float o[3] = {float(v[3] - bias), float(v[2] - bias), float(v[1] - bias)};
    int m = ts.indMtx - GX_ITM_0;
    if (m >= 0 && m < GXTev::kNumIndMtx) {
      float scale = std::ldexp(1.0f, cfg.indExp[m]);
      const float(*mx)[3] = cfg.indMtx[m];
      float ds = (mx[0][0] * o[0] + mx[0][1] * o[1] + mx[0][2] * o[2]) * scale;
      float dt = (mx[1][0] * o[0] + mx[1][1] * o[1] + mx[1][2] * o[2]) * scale;
      float w0 = float(b.tex->width[0]), h0 = float(b.tex->height[0]);
      if (ts.indReplace) {
        su = ds / w0;
        tu = dt / h0;
      } else {
        su += ds / w0;
        tu += dt / h0;
      }
    }
    ch.ws[i] = su;
    ch.wt[i] = tu;
  }
}

// Texture sampling of stage s for the gathered pixels into ch.tex (after the indirect stage when
// the stage is warped); false when the stage reads no texture.
bool SampleStage(Context& ch, const GXDrawState& st, int s) {
  const GXTev::Stage& ts = st.tev.stages[s];
  if (ts.map >= kGXMaxTexMaps || ts.coord >= ch.numTex) return false;
  const GXTexBinding& b = st.maps[ts.map];
  const int c = ts.coord;
  const float* ss = ch.s[c];
  const float* tt = ch.t[c];
  if (ts.indMtx != GX_ITM_OFF && st.tev.numIndStages > 0 && b.tex) {
    IndirectStage(ch, st, ts, b, c);
    ss = ch.ws;
    tt = ch.wt;
  }
  const int slot = st.stageLod[s];
  GXTextureUnit::SampleMany(b, ch.n, ss, tt, slot >= 0 ? ch.lod[slot] : nullptr, ch.tex[0],
                            ch.tex[1], ch.tex[2], ch.tex[3]);
  return true;
}

// The TEV over the gathered pixels: each stage samples its texture, routes its sources and
// combines them over the whole chunk. color: the final colour's rows.
void ShadeRows(Context& ch, const int16_t* color[4]) {
  const GXDrawState& st = *ch.state;
  GXTev::PrepareRows(st.tev, st.tevStages, &st, ch.tev);
  auto inputs = [&](int s, const int16_t* const*& tex, const int16_t* const*& ras) {
    tex = SampleStage(ch, st, s) ? ch.texRows : nullptr;
    const int rc = GXTev::RasColor(st.tev.stages[s].chan);
    ras = rc >= 0 ? ch.rasRows[rc] : nullptr;
  };
  GXTev::RunRows(st.tev, st.tevStages, ch.n, inputs, ch.tev);
  GXTev::OutputRows(st.tev, st.tevStages, ch.tev, color);
}

// Shades the gathered pixels; then the pixel engine takes the final colours.
void ShadeChunk(Context& ch, GXPixelEngine& pe) {
  if (ch.n == 0) return;
  const int16_t* color[4];
  ShadeRows(ch, color);
  pe.FinishMany(ch.state->pe, ch.n, ch.idx, ch.z, color[0], color[1], color[2], color[3]);
  ch.n = 0;
}

// ---- Rasterising: triangle set-up for a band, then the spans row by row -------------------------

// What a triangle's pixels need interpolated under a draw state: the colour planes and texture
// coordinates the stages read, and the levels of detail of the state's (coordinate, map) pairs
// whose coordinate the triangle has.
struct TriangleReads {
  struct ColorPlane {
    int attr, color, channel;
  } colorPlane[kGXColorAttrs];
  int nColor = 0;
  uint8_t coords = 0;
  int lodSlot[kGXMaxTevStages];
  int numLod = 0;
  uint8_t lodCoords = 0;
};

void ReadsOf(const GXSetupTriangle& t, const GXDrawState& st, TriangleReads& r) {
  for (int c = 0; c < kGXMaxColors; ++c)
    if (st.chanUsed & (1u << c))
      for (int k = 0; k < 4; ++k) r.colorPlane[r.nColor++] = {GXColorAttr(c, k), c, k};
  r.coords = uint8_t(st.coordUsed & ((1u << t.numTex) - 1));
  for (int j = 0; j < st.numLod; ++j)
    if (r.coords & (1u << st.lodCoord[j])) {
      r.lodSlot[r.numLod++] = j;
      r.lodCoords |= uint8_t(1u << st.lodCoord[j]);
    }
}

// Attributes of the triangle's gathered pixels [k0, k1): each from the values at its span's first
// pixel centre (the planes there) and its distance along the span.
GX_VECTOR_CLONES void Interpolate(const GXSetupTriangle& t, const GXDrawState& st,
                                  const TriangleReads& r, Context& ch, int k0, int k1) {
  if (k0 >= k1) return;
  const float* fx0 = ch.fx0;
  const float* fy = ch.fy;
  const float* dx = ch.dx;
  SpanPositions(k0, k1, ch.x, ch.y, ch.left, t.ox, t.oy, ch.fx0, ch.fy, ch.dx);
  const float* w = nullptr;
  if (t.perspective) {
    ReciprocalRow(k0, k1, fx0, fy, dx, t.wa, t.wb, t.wc, ch.w);
    w = ch.w;
  }
  for (int i = 0; i < r.nColor; ++i) {
    const TriangleReads::ColorPlane& cp = r.colorPlane[i];
    const int p = cp.attr;
    int16_t* out = ch.ras[cp.color][cp.channel];
    if (w == nullptr && t.pa[p] == 0.0f && t.pb[p] == 0.0f) {
      // A flat plane: its constant at every pixel (the products with 0 add nothing to it).
      const int16_t v = ClampColor(t.pc[p]);
      ForGroups(k0, k1, [&](int k) { out[k] = v; });
    } else {
      ColorRow(k0, k1, fx0, fy, dx, t.pa[p], t.pb[p], t.pc[p], w, out);
    }
  }
  for (int c = 0; c < t.numTex; ++c) {
    if (!(r.coords & (1u << c))) continue;
    const int base = GXTexAttr(c);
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
    if (!(r.lodCoords & (1u << c))) continue;
    Derivatives(t, c, ch.x, ch.y, k0, k1, ch.deriv[0], ch.deriv[1], ch.deriv[2], ch.deriv[3]);
    for (int j = 0; j < r.numLod; ++j) {
      const int slot = r.lodSlot[j];
      if (st.lodCoord[slot] == c)
        LevelsOfDetail(st.maps[st.lodMap[slot]], ch.deriv[0], ch.deriv[1], ch.deriv[2], ch.deriv[3],
                       k0, k1, ch.lod[slot]);
    }
  }
}

// Whether the pixel engine writes nothing of the shaded colour under a config: the alpha compare
// gives the same answer for any alpha, the colour channels are not updated and the alpha channel
// is either kept or set to the destination alpha. (Only the depth tests and writes, and what the
// blend does with the destination alone, then remain.)
bool ColorUnused(const GXPixelEngine::Config& c) {
  auto fixed = [](int comp) { return comp == GX_ALWAYS || comp == GX_NEVER; };
  return fixed(c.alphaComp0) && fixed(c.alphaComp1) && !c.colorUpdate &&
         (!c.alphaUpdate || c.dstAlphaEnable);
}

// Whether every pixel of the triangle gets one colour and one depth under the state: its depth is
// flat, and either the colour is not used or no stage samples a texture and the rasterised colours
// the stages read are flat and not divided by a varying w.
bool IsUniform(const GXSetupTriangle& t, const GXDrawState& st, const TriangleReads& r) {
  if (t.za != 0 || t.zb != 0) return false;
  if (ColorUnused(st.pe)) return true;
  for (int s = 0; s < st.tev.numStages; ++s) {
    const GXTev::Stage& ts = st.tev.stages[s];
    if (ts.map < kGXMaxTexMaps && ts.coord < t.numTex) return false;
  }
  if (r.nColor > 0 && t.perspective) return false;
  for (int i = 0; i < r.nColor; ++i) {
    const int p = r.colorPlane[i].attr;
    if (t.pa[p] != 0.0f || t.pb[p] != 0.0f) return false;
  }
  return true;
}

// The colour of a uniform triangle, shaded at its pixel (x, y) alone (the chunk is empty).
void UniformColor(const GXSetupTriangle& t, const GXDrawState& st, const TriangleReads& r,
                  Context& ch, int x, int y, int color[4]) {
  ch.idx[0] = 0;
  ch.z[0] = 0;
  ch.x[0] = x;
  ch.y[0] = y;
  ch.left[0] = x;
  ch.n = 1;
  Interpolate(t, st, r, ch, 0, 1);
  const int16_t* rows[4];
  ShadeRows(ch, rows);
  for (int c = 0; c < 4; ++c) color[c] = rows[c][0];
  ch.n = 0;
}

// The colour of a uniform triangle at its pixel (x, y). Where no stage samples a texture and the
// colours read are flat planes without w, the colour depends only on the state and those planes'
// constants: the triangles of a quad, and a triangle's later bands, take the one worked out last
// when these are the same.
void UniformColorOnce(const GXSetupTriangle& t, const GXDrawState& st, const TriangleReads& r,
                      Context& ch, int x, int y, int color[4]) {
  bool keyed = r.nColor == 0 || !t.perspective;
  for (int s = 0; s < st.tev.numStages; ++s) {
    const GXTev::Stage& ts = st.tev.stages[s];
    if (ts.map < kGXMaxTexMaps && ts.coord < t.numTex) keyed = false;
  }
  int16_t ras[kGXColorAttrs];
  bool same = keyed && ch.uniformState == &st && ch.uniformNumTex == t.numTex;
  for (int i = 0; i < r.nColor; ++i) {
    const int p = r.colorPlane[i].attr;
    if (t.pa[p] != 0.0f || t.pb[p] != 0.0f) keyed = false;
    ras[i] = ClampColor(t.pc[p]);
    same = same && ras[i] == ch.uniformRas[i];
  }
  if (keyed && same) {
    for (int c = 0; c < 4; ++c) color[c] = ch.uniformColor[c];
    return;
  }
  UniformColor(t, st, r, ch, x, y, color);
  ch.uniformState = keyed ? &st : nullptr;
  if (!keyed) return;
  ch.uniformNumTex = t.numTex;
  for (int i = 0; i < r.nColor; ++i) ch.uniformRas[i] = ras[i];
  for (int c = 0; c < 4; ++c) ch.uniformColor[c] = color[c];
}

// Edge e is inside where a x >= need(y), a = -16 edy; need falls by 16 edx a row. Each edge's
// bound on x, need / a rounded, is kept as an exact quotient and remainder and stepped row by row
// (a division for the first row only).
struct EdgeBound {
  int64_t q, r;    // floor(n / d) and n - q d, n = need (a > 0) or -need (a < 0)
  int64_t dq, dr;  // the same of the change of n a row
  int64_t d;       // |a| (more than 0: horizontal edges are not stepped)
};

// A triangle's edges sorted by what they bound: lower bounds on x (a > 0) and upper bounds (a < 0)
// that move from row to row, so that the row loop does not ask each edge which it is. An edge
// whose bound does not move (a vertical edge) is folded into the bounds every row starts from,
// and a horizontal edge, which takes a whole row or none of it, into the rows walked: the sides
// of a rectangle's triangles cost nothing a row.
struct SpanEdges {
  EdgeBound lower[3], upper[3];
  int nLower = 0, nUpper = 0;
  int64_t xlStart = 0, xrStart = 0;  // every row's span within these
};

// The bound of edge e at row y: need(y) and its change a row, a = -16 edy.
GX_INLINE void EdgeAt(const GXSetupTriangle& t, int e, int y, int64_t& a, int64_t& need,
                      int64_t& step) {
  a = -16 * t.edy[e];
  const int64_t py = int64_t(y) * 16 + 8;
  need = t.bias[e] - (t.edx[e] * (py - t.ey[e]) - t.edy[e] * (8 - t.ex[e]));
  step = -16 * t.edx[e];
}

// Narrows the rows [y0, y1] to those every horizontal edge takes (row k from y0 is inside where
// need(y0) + k step <= 0); false when none is left.
bool HorizontalRows(const GXSetupTriangle& t, int& y0, int& y1) {
  int64_t kMin = 0, kMax = int64_t(y1) - y0;
  for (int e = 0; e < 3; ++e) {
    int64_t a, need, step;
    EdgeAt(t, e, y0, a, need, step);
    if (a != 0) continue;
    if (step == 0) {
      if (need > 0) return false;
    } else if (step > 0) {  // inside up to k = floor(-need / step)
      const int64_t last = FloorDiv(-need, step);
      if (last < kMax) kMax = last;
    } else {  // inside from k = ceil(need / -step)
      const int64_t first = -FloorDiv(-need, -step);
      if (first > kMin) kMin = first;
    }
  }
  if (kMin > kMax) return false;
  y1 = int(y0 + kMax);
  y0 = int(y0 + kMin);
  return true;
}

// The sloped and vertical edges' bounds at row y.
void StartEdges(const GXSetupTriangle& t, int y, SpanEdges& edges) {
  edges.nLower = edges.nUpper = 0;
  edges.xlStart = t.minX;
  edges.xrStart = t.maxX;
  for (int e = 0; e < 3; ++e) {
    int64_t a, need, step;
    EdgeAt(t, e, y, a, need, step);
    if (a == 0) continue;  // horizontal: HorizontalRows
    EdgeBound eb;
    eb.d = a > 0 ? a : -a;
    const int64_t n = a < 0 ? -need : need, dn = a < 0 ? -step : step;
    eb.q = FloorDiv(n, eb.d);
    eb.r = n - eb.q * eb.d;
    eb.dq = FloorDiv(dn, eb.d);
    eb.dr = dn - eb.dq * eb.d;
    if (eb.dq == 0 && eb.dr == 0) {
      if (a > 0) {
        const int64_t lo = eb.q + (eb.r != 0);  // ceil(need / a)
        if (lo > edges.xlStart) edges.xlStart = lo;
      } else if (eb.q < edges.xrStart) {
        edges.xrStart = eb.q;  // floor(-need / -a)
      }
    } else {
      (a > 0 ? edges.lower[edges.nLower++] : edges.upper[edges.nUpper++]) = eb;
    }
  }
}

// Steps a sloped edge's quotient and remainder on to the next row (the carry without a branch:
// it follows the edge's slope, which a branch predicts badly).
GX_INLINE void StepEdge(EdgeBound& eb) {
  eb.q += eb.dq;
  eb.r += eb.dr;
  const int64_t carry = int64_t(eb.r >= eb.d);
  eb.q += carry;
  eb.r -= eb.d & -carry;
}

// The spans [xl[k], xr[k]] of the next `rows` rows where every edge is inside (empty when
// xl > xr), within the triangle's bounds; the edges are stepped past them. The edges' bounds are
// held in registers for the rows (the counts of lower and upper edges are constants of the loop),
// so that a row's steps do not wait for the last row's stores.
template <int kLower, int kUpper>
void SpansWith(SpanEdges& edges, int rows, int64_t* __restrict xl, int64_t* __restrict xr) {
  EdgeBound lower[kLower > 0 ? kLower : 1], upper[kUpper > 0 ? kUpper : 1];
  for (int i = 0; i < kLower; ++i) lower[i] = edges.lower[i];
  for (int i = 0; i < kUpper; ++i) upper[i] = edges.upper[i];
  const int64_t xlStart = edges.xlStart, xrStart = edges.xrStart;
  for (int k = 0; k < rows; ++k) {
    int64_t l = xlStart, r = xrStart;
    for (int i = 0; i < kLower; ++i) {
      const int64_t lo = lower[i].q + (lower[i].r != 0);  // ceil(need / a)
      l = lo > l ? lo : l;
      StepEdge(lower[i]);
    }
    for (int i = 0; i < kUpper; ++i) {
      r = upper[i].q < r ? upper[i].q : r;  // floor(-need / -a)
      StepEdge(upper[i]);
    }
    xl[k] = l;
    xr[k] = r;
  }
  for (int i = 0; i < kLower; ++i) edges.lower[i] = lower[i];
  for (int i = 0; i < kUpper; ++i) edges.upper[i] = upper[i];
}

void Spans(SpanEdges& edges, int rows, int64_t* xl, int64_t* xr) {
  switch (edges.nLower * 4 + edges.nUpper) {
    case 0 * 4 + 0:
      return SpansWith<0, 0>(edges, rows, xl, xr);
    case 0 * 4 + 1:
      return SpansWith<0, 1>(edges, rows, xl, xr);
    case 0 * 4 + 2:
      return SpansWith<0, 2>(edges, rows, xl, xr);
    case 0 * 4 + 3:
      return SpansWith<0, 3>(edges, rows, xl, xr);
    case 1 * 4 + 0:
      return SpansWith<1, 0>(edges, rows, xl, xr);
    case 1 * 4 + 1:
      return SpansWith<1, 1>(edges, rows, xl, xr);
    case 1 * 4 + 2:
      return SpansWith<1, 2>(edges, rows, xl, xr);
    case 2 * 4 + 0:
      return SpansWith<2, 0>(edges, rows, xl, xr);
    case 2 * 4 + 1:
      return SpansWith<2, 1>(edges, rows, xl, xr);
    default:
      return SpansWith<3, 0>(edges, rows, xl, xr);  // three edges: no other count is left
  }
}

// Rows whose spans are worked out together.
constexpr int kSpanRows = 32;

// The span stepping of one triangle within a band: the pixels of each span that pass the early
// depth test are gathered into the chunk; a full chunk is interpolated and shaded at once.
class SpanWalk {
  template <int kFunc>
  using Func = std::integral_constant<int, kFunc>;

 public:
  SpanWalk(const GXSetupTriangle& t, const GXDrawState& st, const TriangleReads& reads, Context& ch,
           GXPixelEngine& pe)
      : m_t(t), m_st(st), m_reads(reads), m_ch(ch), m_pe(pe), m_kTri(ch.n) {}

  // Gathers the pixels [xl, xr] of row y, with the early depth test dt.
  void Span(int y, int64_t xl, int64_t xr, const GXPixelEngine::DepthTest& dt) {
    // The compare function is a constant of each gathering loop.
    auto with = [&](auto func) {
      Gather(y, xl, xr,
             [&](int i, uint32_t z) { return dt.PassWith<decltype(func)::value>(i, z); });
    };
    switch (!dt.active ? -1 : dt.func > GX_ALWAYS ? int(GX_ALWAYS) : dt.func) {
      case GX_NEVER:
        with(Func<GX_NEVER>());
        break;
      case GX_LESS:
        with(Func<GX_LESS>());
        break;
      case GX_EQUAL:
        with(Func<GX_EQUAL>());
        break;
      case GX_LEQUAL:
        with(Func<GX_LEQUAL>());
        break;
      case GX_GREATER:
        with(Func<GX_GREATER>());
        break;
      case GX_NEQUAL:
        with(Func<GX_NEQUAL>());
        break;
      case GX_GEQUAL:
        with(Func<GX_GEQUAL>());
        break;
      case GX_ALWAYS:
        with(Func<GX_ALWAYS>());
        break;
      default:  // compared late, or not at all
        if (m_t.za == 0)
          GatherFlat(y, xl, xr);
        else
          Gather(y, xl, xr, [](int, uint32_t) { return true; });
        break;
    }
  }
  // Interpolates the triangle's pixels still in the chunk (they are shaded with later ones).
  void Finish() { Interpolate(m_t, m_st, m_reads, m_ch, m_kTri, m_ch.n); }

 private:
  template <typename Pass>
  void Gather(int y, int64_t xl, int64_t xr, Pass pass) {
    const GXSetupTriangle& t = m_t;
    const GXPixelEngine::Config& pc = m_st.pe;
    Context& ch = m_ch;
    // Depth at the span's first pixel centre, then stepped along it.
    const float fy = float(y) + 0.5f - t.oy;
    const float fx0 = float(xl) + 0.5f - t.ox;
    const int rowBase = (y - pc.offsetY) * GXPixelEngine::kWidth - pc.offsetX;
    const int left = int(xl);
    double zf = t.zc + t.za * double(fx0) + t.zb * double(fy);
    for (int64_t xi = xl; xi <= xr;) {
      // As many pixels as the chunk has room for, without a branch a pixel: each is written at the
      // chunk's end, which moves on past the pixels that pass (whether a pixel passes follows the
      // depths drawn, which a branch predicts badly).
      const int64_t room = kChunk - ch.n;
      const int64_t end = xr + 1 - xi < room ? xr + 1 : xi + room;
      int k = ch.n;
      for (; xi < end; ++xi, zf += t.za) {
        const uint32_t z =
            zf > 0.0 ? (zf < double(kGXMaxDepth) ? uint32_t(zf + 0.5) : kGXMaxDepth) : 0u;
        const int idx = rowBase + int(xi);
        const bool passes = pass(idx, z);
        ch.idx[k] = idx;
        ch.z[k] = z;
        ch.x[k] = int(xi);
        ch.y[k] = y;
        ch.left[k] = left;
        k += int(passes);
      }
      ch.n = k;
      if (ch.n == kChunk) {
        Interpolate(t, m_st, m_reads, ch, m_kTri, kChunk);
        ShadeChunk(ch, m_pe);
        m_kTri = 0;
      }
    }
  }

  // Gather for pixels that all go on (no early test) at one depth along the span (a plane flat in
  // x): the span's pixels are taken a whole piece at a time, as many as the chunk has room for.
  void GatherFlat(int y, int64_t xl, int64_t xr) {
    const GXSetupTriangle& t = m_t;
    const GXPixelEngine::Config& pc = m_st.pe;
    Context& ch = m_ch;
    const float fy = float(y) + 0.5f - t.oy;
    const float fx0 = float(xl) + 0.5f - t.ox;
    const int rowBase = (y - pc.offsetY) * GXPixelEngine::kWidth - pc.offsetX;
    const int left = int(xl);
    const double zf = t.zc + t.za * double(fx0) + t.zb * double(fy);
    const uint32_t z =
        zf > 0.0 ? (zf < double(kGXMaxDepth) ? uint32_t(zf + 0.5) : kGXMaxDepth) : 0u;
    for (int x = int(xl), end = int(xr) + 1; x < end;) {
      const int k0 = ch.n;
      const int count = end - x < kChunk - k0 ? end - x : kChunk - k0;
      for (int j = 0; j < count; ++j) {
        ch.idx[k0 + j] = rowBase + x + j;
        ch.z[k0 + j] = z;
        ch.x[k0 + j] = x + j;
        ch.y[k0 + j] = y;
        ch.left[k0 + j] = left;
      }
      ch.n += count;
      x += count;
      if (ch.n == kChunk) {
        Interpolate(t, m_st, m_reads, ch, m_kTri, kChunk);
        ShadeChunk(ch, m_pe);
        m_kTri = 0;
      }
    }
  }

  const GXSetupTriangle& m_t;
  const GXDrawState& m_st;
  const TriangleReads& m_reads;
  Context& m_ch;
  GXPixelEngine& m_pe;
  int m_kTri;  // the triangle's first gathered pixel not yet interpolated
};

}  // namespace

GXRasterizer::GXRasterizer(GXPixelEngine& pe) : m_pe(pe) {}

static_assert(std::is_trivially_destructible_v<GXSetupTriangle>);

GXRasterizer::~GXRasterizer() {
  SetThreads(1);
  for (GXSetupTriangle*& block : m_blocks) {
    HostFreeBytes(block);  // plain data: nothing to destroy
    block = nullptr;
  }
  for (Band& band : m_bands) {
    HostFreeBytes(band.bin);
    band.bin = nullptr;
  }
}

void GXRasterizer::PushState(HostUniquePtr<GXDrawState> state) {
  GXDrawState& st = *state;
  if (st.tev.numStages < 1) st.tev.numStages = 1;
  if (st.tev.numStages > kGXMaxTevStages) st.tev.numStages = kGXMaxTevStages;
  st.numLod = 0;
  for (int s = 0; s < st.tev.numStages; ++s) {
    const GXTev::Stage& ts = st.tev.stages[s];
    GXTev::Compile(st.tev, ts, st.tevStages[s]);
    // A stage that samples a map needing its level of detail shares the level of every other stage
    // with the same coordinate and map.
    st.stageLod[s] = -1;
    if (ts.map >= kGXMaxTexMaps || ts.coord >= kGXMaxTexCoords) continue;
    const GXTexBinding& b = st.maps[ts.map];
    if (!b.needsLod || !b.tex || !(st.coordLod & (1u << ts.coord))) continue;
    int slot = 0;
    while (slot < st.numLod && !(st.lodCoord[slot] == ts.coord && st.lodMap[slot] == ts.map))
      ++slot;
    if (slot == st.numLod) {
      st.lodCoord[slot] = ts.coord;
      st.lodMap[slot] = ts.map;
      ++st.numLod;
    }
    st.stageLod[s] = int8_t(slot);
  }
  m_states.push_back(std::move(state));
}

GXSetupTriangle& GXRasterizer::Next() {
  GXSetupTriangle*& block = m_blocks[m_count / kBlock];
  if (!block) block = HostNewArray<GXSetupTriangle>(kBlock);
  return block[m_count % kBlock];
}

void GXRasterizer::Commit() {
  GXSetupTriangle& t = Queued(m_count);
  t.state = m_states.back().get();
  // The bands of the EFB rows the triangle covers.
  const int offY = t.state->pe.offsetY;
  const int bandRows = 1 << m_bandShift;
  int b0 = (t.minY - offY) / bandRows, b1 = (t.maxY - offY) / bandRows;
  if (b0 < 0) b0 = 0;
  if (b1 >= kBands) b1 = kBands - 1;
  for (int b = b0; b <= b1; ++b) {
    Band& band = m_bands[b];
    if (!band.bin) band.bin = HostNewArray<uint32_t>(kMaxQueued);
    band.bin[band.count++] = uint32_t(m_count);
  }
  ++m_count;
  m_areaNotHandedOver += uint64_t(t.maxX - t.minX + 1) * uint64_t(t.maxY - t.minY + 1);
  if (m_count >= size_t(kMaxQueued)) {
    Flush();  // bounds the memory of a long frame
  } else if (m_threads > 1 && m_count - m_handedOverAt >= 256 &&
             m_areaNotHandedOver >= m_helperArea) {
    HandOver();
  }
}

void GXRasterizer::HandOver(bool wakeHelpers) {
  for (Band& band : m_bands)
    if (band.handedOver.load(std::memory_order_relaxed) != band.count)
      band.handedOver.store(band.count, std::memory_order_release);
  m_handedOverAt = m_count;
  m_areaNotHandedOver = 0;
  if (m_threads > 1 && wakeHelpers) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_handedOverWork = true;
    }
    m_wake.notify_all();
  }
}

GXRasterizer::Context& GXRasterizer::ContextOf(int thread) {
  if (!m_contexts[thread]) m_contexts[thread] = HostMakeUnique<Context>();
  return *m_contexts[thread];
}

void GXRasterizer::DrawHandedOver(Context& ctx) {
  for (int b = 0; b < kBands; ++b) {
    Band& band = m_bands[b];
    if (band.drawn.load(std::memory_order_relaxed) >=
        band.handedOver.load(std::memory_order_relaxed))
      continue;
    if (band.busy.exchange(true, std::memory_order_acquire)) continue;
    // Holding the band: draw its triangles handed over so far, in order, and finish their pixels
    // before letting go (the next holder may be another thread).
    const int end = band.handedOver.load(std::memory_order_acquire);
    uint64_t n = 0;
    for (int i = band.drawn.load(std::memory_order_relaxed); i < end; ++i) {
      const GXSetupTriangle& t = Queued(band.bin[i]);
      const GXDrawState& st = *t.state;
      const int y0 = (b << m_bandShift) + st.pe.offsetY;
      n += DrawTriangle(t, st, y0, y0 + (1 << m_bandShift) - 1, ctx);
    }
    ShadeChunk(ctx, m_pe);
    band.pixels += n;
    band.drawn.store(end, std::memory_order_relaxed);
    band.busy.store(false, std::memory_order_release);
  }
}

bool GXRasterizer::AllDrawn() const {
  for (const Band& band : m_bands)
    if (band.busy.load(std::memory_order_acquire) ||
        band.drawn.load(std::memory_order_relaxed) < band.count)
      return false;
  return true;
}

void GXRasterizer::SetThreads(int n) {
  if (n < 1) n = 1;
  if (n > kMaxThreads) n = kMaxThreads;
  Flush();
  if (m_workerCount > 0) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_quit = true;
    }
    m_wake.notify_all();
    for (int i = 0; i < m_workerCount; ++i) pthread_join(m_workers[i], nullptr);
    m_workerCount = 0;
    m_quit = false;
  }
  m_threads = n;
  m_bandShift = n == 1 ? kSoloBandShift : kBandShift;
  // A new worker starts at the current generation: jobs run before it existed are not its own.
  for (int i = 1; i < n; ++i) {
    m_workerStarts[i] = WorkerStart{this, i, m_generation};
    if (pthread_create(&m_workers[m_workerCount], nullptr, &GXRasterizer::WorkerEntry,
                       &m_workerStarts[i]) != 0) {
      m_threads = i;  // draw with the threads there are
      break;
    }
    ++m_workerCount;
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
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_quit || m_generation != seen || m_handedOverWork; });
      if (m_quit) return;
      if (m_generation != seen) {
        seen = m_generation;
        job = true;
      } else {
        m_handedOverWork = false;
        ++m_helpersDrawing;
      }
    }
    if (job) {
      m_job(m_jobCtx, index, m_threads);
      std::lock_guard<std::mutex> lock(m_mutex);
      if (--m_pending == 0) m_done.notify_all();
    } else {
      DrawHandedOver(ContextOf(index));
      std::lock_guard<std::mutex> lock(m_mutex);
      if (--m_helpersDrawing == 0) m_idle.notify_all();
    }
  }
}

void GXRasterizer::RunOnBands(void (*job)(void* ctx, int band, int bands), void* ctx) {
  if (m_threads <= 1) {
    job(ctx, 0, 1);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = job;
    m_jobCtx = ctx;
    m_pending = m_threads - 1;
    ++m_generation;
  }
  m_wake.notify_all();
  job(ctx, 0, m_threads);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [&] { return m_pending == 0; });
}

void GXRasterizer::Flush() {
  if (m_count > 0) {
    // What is left for a small frame (or a small rest) the caller draws alone.
    HandOver(m_areaNotHandedOver >= m_helperArea);
    Context& ctx = ContextOf(0);
    // Draw along until every band is done. The bands left are held by helpers: they are waited
    // for asleep, not spun on (a helper that holds a band is counted in m_helpersDrawing).
    for (;;) {
      DrawHandedOver(ctx);
      if (AllDrawn()) break;
      std::unique_lock<std::mutex> lock(m_mutex);
      m_idle.wait(lock, [&] { return m_helpersDrawing == 0; });
    }
    // Wait until no helper is still looking at the bands, then start the next queue.
    if (m_threads > 1) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_handedOverWork = false;
      m_idle.wait(lock, [&] { return m_helpersDrawing == 0; });
    }
    for (Band& band : m_bands) {
      m_pixels += band.pixels;
      band.pixels = 0;
      band.count = 0;
      band.handedOver.store(0, std::memory_order_relaxed);
      band.drawn.store(0, std::memory_order_relaxed);
    }
    // The states of this queue are freed below; their addresses may come back.
    for (auto& c : m_contexts)
      if (c) {
        c->state = nullptr;
        c->tev.preparedFor = nullptr;
        c->uniformState = nullptr;
      }
  }
  m_count = 0;
  m_handedOverAt = 0;
  if (!m_states.empty()) {
    // Keep the last state: triangles that follow without a state change still use it.
    HostUniquePtr<GXDrawState> last = std::move(m_states.back());
    m_states.clear();
    m_states.push_back(std::move(last));
  }
}

namespace {

// The coarse depth test of a triangle's rows [ya, yb] (screen) in a band: whether in every tile
// they cross the triangle's nearest depth is beyond every depth stored (a less or less-equal
// compare then fails at each of its pixels). The nearest depth in a tile is the plane's smallest
// value over the tile's part of the triangle's bounds, less a margin for the rounding of the span
// walk (its positions are rounded to float, then the depth is stepped in double).
bool HiddenByTiles(const GXSetupTriangle& t, GXPixelEngine& pe, const GXPixelEngine::Config& pc,
                   int ya, int yb) {
  constexpr int kTile = GXPixelEngine::kTile;
  const uint32_t mask = pc.pixelFmt == GX_PF_RGB565_Z16 ? GXPixelEngine::kDepth16Mask : 0xFFFFFFFFu;
  const int ex0 = t.minX - pc.offsetX, ex1 = t.maxX - pc.offsetX;
  const int ey0 = ya - pc.offsetY, ey1 = yb - pc.offsetY;
  if (ex0 < 0 || ey0 < 0 || ex1 >= GXPixelEngine::kWidth || ey1 >= GXPixelEngine::kHeight)
    return false;
  // The plane over EFB pixel positions: depth = base + za x + zb y.
  const double za = t.za, zb = t.zb;
  const double cx = double(pc.offsetX) + 0.5 - double(t.ox);
  const double cy = double(pc.offsetY) + 0.5 - double(t.oy);
  const double reach =
      std::fabs(ex0 + cx) + std::fabs(ex1 + cx) + std::fabs(ey0 + cy) + std::fabs(ey1 + cy) + 16.0;
  const double margin = (std::fabs(za) + std::fabs(zb)) * reach * 0x1p-20 + 2.0;
  const double base = t.zc + za * cx + zb * cy - margin;
  // The corner of each tile's part where the plane is nearest.
  const bool leftNearest = za > 0.0, topNearest = zb > 0.0;
  for (int ty = ey0 / kTile; ty <= ey1 / kTile; ++ty) {
    const int ry = topNearest ? (ty * kTile > ey0 ? ty * kTile : ey0)
                              : (ty * kTile + kTile - 1 < ey1 ? ty * kTile + kTile - 1 : ey1);
    const double rowBase = base + zb * double(ry);
    for (int tx = ex0 / kTile; tx <= ex1 / kTile; ++tx) {
      const int rx = leftNearest ? (tx * kTile > ex0 ? tx * kTile : ex0)
                                 : (tx * kTile + kTile - 1 < ex1 ? tx * kTile + kTile - 1 : ex1);
      const double nearest = rowBase + za * double(rx);
      if (!(nearest > 0.0)) return false;  // also for a plane that is not a number
      const uint32_t z =
          (nearest < double(kGXMaxDepth) ? uint32_t(nearest) : uint32_t(kGXMaxDepth)) & mask;
      // The value as it stands is enough when it already hides the triangle.
      if (z <= pe.TileMax(tx, ty) && z <= pe.FreshTileMax(tx, ty)) return false;
    }
  }
  return true;
}

}  // namespace

uint64_t GXRasterizer::DrawTriangle(const GXSetupTriangle& t, const GXDrawState& st, int y0, int y1,
                                    Context& ch) {
  const GXPixelEngine::Config& pc = st.pe;
  const int yFirst = t.minY > y0 ? t.minY : y0, yLast = t.maxY < y1 ? t.maxY : y1;
  // A triangle behind everything drawn in its tiles is skipped whole.
  const bool lowersOnly =
      pc.zFunc == GX_LESS || pc.zFunc == GX_LEQUAL || pc.zFunc == GX_EQUAL || pc.zFunc == GX_NEVER;
  if (pc.zEnable && (pc.zFunc == GX_LESS || pc.zFunc == GX_LEQUAL) && yFirst <= yLast &&
      HiddenByTiles(t, m_pe, pc, yFirst, yLast))
    return 0;
  // Set-up for the band: what the state reads of the triangle, the chunk's state, the first row's
  // edge bounds.
  TriangleReads reads;
  ReadsOf(t, st, reads);
  // Pixels of consecutive triangles under one state are shaded together; they are finished in the
  // order they were rasterised, so blending and depth see the same EFB as pixel by pixel.
  if (ch.state != &st || ch.numTex != t.numTex) {
    ShadeChunk(ch, m_pe);
    ch.state = &st;
    ch.numTex = t.numTex;
  }
  const GXPixelEngine::DepthTest depthTest = m_pe.EarlyDepthTest(st.pe);
  // The rows walked: those the horizontal edges take.
  int yBegin = yFirst, yEnd = yLast;
  if (yBegin <= yEnd && !HorizontalRows(t, yBegin, yEnd)) yEnd = yBegin - 1;
  SpanEdges edges;
  StartEdges(t, yBegin, edges);
  uint64_t pixels = 0;
  if (IsUniform(t, st, reads)) {
    // One colour and one depth: worked out once, then each span finished as a run. The pixels
    // gathered before it are finished first, as they would be before any of its own.
    ShadeChunk(ch, m_pe);
    int color[4];
    bool shaded = false;
    GXPixelEngine::UniformRun run;
    // The depth as the span walk works it out: the plane is flat (za and zb are 0), so the products
    // with a span's position add only zeros and every pixel gets the rounded constant.
    const double zf = t.zc;
    const uint32_t z = zf > 0.0 ? (zf < double(kGXMaxDepth) ? uint32_t(zf + 0.5) : kGXMaxDepth) : 0u;
    // The band's spans are finished together once they are all known (nothing else is drawn
    // in between).
    int runStart[kSpanRows], runLength[kSpanRows];
    int runs = 0;
    int64_t spanL[kSpanRows], spanR[kSpanRows];
    for (int y = yBegin; y <= yEnd; ++y) {
      const int k = (y - yBegin) % kSpanRows;
      if (k == 0) Spans(edges, yEnd - y + 1 < kSpanRows ? yEnd - y + 1 : kSpanRows, spanL, spanR);
      const int64_t xl = spanL[k], xr = spanR[k];
      if (xl > xr) continue;
      pixels += uint64_t(xr - xl + 1);
      if (!shaded) {
        UniformColorOnce(t, st, reads, ch, int(xl), y, color);
        // What the pixel engine does with the colour at this depth is worked out once.
        m_pe.PrepareUniformRun(pc, depthTest, z, color, run);
        shaded = true;
      }
      const int rowBase = (y - pc.offsetY) * GXPixelEngine::kWidth - pc.offsetX;
      if (runs == kSpanRows) {
        m_pe.FinishUniformRuns(run, runs, runStart, runLength);
        runs = 0;
      }
      runStart[runs] = rowBase + int(xl);
      runLength[runs] = int(xr - xl + 1);
      ++runs;
    }
    if (runs > 0) m_pe.FinishUniformRuns(run, runs, runStart, runLength);
  } else {
    // The spans, row by row.
    SpanWalk walk(t, st, reads, ch, m_pe);
    int64_t spanL[kSpanRows], spanR[kSpanRows];
    for (int y = yBegin; y <= yEnd; ++y) {
      const int k = (y - yBegin) % kSpanRows;
      if (k == 0) Spans(edges, yEnd - y + 1 < kSpanRows ? yEnd - y + 1 : kSpanRows, spanL, spanR);
      const int64_t xl = spanL[k], xr = spanR[k];
      if (xl > xr) continue;
      pixels += uint64_t(xr - xl + 1);
      walk.Span(y, xl, xr, depthTest);
    }
    walk.Finish();
  }
  // The coarse depth of the tiles the triangle wrote: where depths can only have fallen the tiles
  // are read again when next asked for (every pixel of the chunk still to be finished is drawn
  // under this state, so it too can only lower them); any other write leaves them unknown.
  if (pc.zEnable && pc.zUpdate && pixels > 0) {
    constexpr int kTile = GXPixelEngine::kTile;
    int ex0 = t.minX - pc.offsetX, ex1 = t.maxX - pc.offsetX;
    int ey0 = yFirst - pc.offsetY, ey1 = yLast - pc.offsetY;
    ex0 = ex0 < 0 ? 0 : ex0;
    ey0 = ey0 < 0 ? 0 : ey0;
    ex1 = ex1 >= GXPixelEngine::kWidth ? GXPixelEngine::kWidth - 1 : ex1;
    ey1 = ey1 >= GXPixelEngine::kHeight ? GXPixelEngine::kHeight - 1 : ey1;
    if (ex0 <= ex1 && ey0 <= ey1) {
      if (lowersOnly)
        m_pe.MarkTilesLowered(ex0 / kTile, ey0 / kTile, ex1 / kTile, ey1 / kTile);
      else
        m_pe.ForgetTileMax(ex0 / kTile, ey0 / kTile, ex1 / kTile, ey1 / kTile);
    }
  }
  return pixels;
}
