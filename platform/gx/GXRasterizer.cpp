#include "platform/gx/GXRasterizer.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gx/gx.h"

namespace {

constexpr int kBandRows = 8;

// floor(n / d) for d > 0: a double-precision estimate corrected by exact integer tests (integer
// division is slow, and this runs three times a row).
inline int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = int64_t(std::floor(double(n) / double(d)));
  while (q * d > n) --q;
  while ((q + 1) * d <= n) ++q;
  return q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// log2 of v (> 0) in sixteenths, from the float's exponent and a fixed polynomial of its mantissa.
int Log2Sixteenths(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  int e = int((bits >> 23) & 255);
  if (e == 0) return -2048;  // zero and denormals: far below any level
  float f = float(bits & 0x7FFFFF) * (1.0f / 8388608.0f);  // v = (1 + f) 2^(e - 127)
  float l = f * (1.4425449f + f * (-0.7181452f + f * 0.2755960f));
  return (e - 127) * 16 + int(l * 16.0f + 0.5f);
}

inline int ClampColor(float v) {
  // Written so that a non-finite value gives 0 or 255 and never reaches the conversion.
  return v > 0.0f ? (v < 255.0f ? int(v + 0.5f) : 255) : 0;
}

}  // namespace

GXRasterizer::GXRasterizer(GXPixelEngine& pe) : pe_(pe) {}

GXRasterizer::~GXRasterizer() { SetThreads(1); }

void GXRasterizer::PushState(std::unique_ptr<GXDrawState> state) {
  GXDrawState& st = *state;
  if (st.tev.numStages < 1) st.tev.numStages = 1;
  if (st.tev.numStages > 16) st.tev.numStages = 16;
  for (int s = 0; s < st.tev.numStages; ++s) GXTev::Compile(st.tev, st.tev.stages[s], st.tevStages[s]);
  states_.push_back(std::move(state));
}

GXSetupTriangle& GXRasterizer::Next() {
  if (count_ == tris_.size()) tris_.resize(tris_.size() < 256 ? 256 : tris_.size() * 2);
  return tris_[count_];
}

void GXRasterizer::Commit() {
  tris_[count_].state = uint32_t(states_.size() - 1);
  ++count_;
  // Bound the memory of a long frame.
  if (count_ >= 65536) Flush();
}

void GXRasterizer::SetThreads(int n) {
  if (n < 1) n = 1;
  if (n > 8) n = 8;
  Flush();
  if (!workers_.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
    quit_ = false;
  }
  threads_ = n;
  for (int i = 1; i < n; ++i) workers_.emplace_back([this, i] { WorkerMain(i); });
}

void GXRasterizer::WorkerMain(int index) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    job_(jobCtx_, index, threads_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_all();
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
    int used = threads_ > 1 && count_ >= 16 ? threads_ : 1;
    if (used > 1)
      RunOnBands([](void* self, int band, int bands) { static_cast<GXRasterizer*>(self)->DrawBand(band, bands); },
                 this);
    else
      DrawBand(0, 1);
    for (int b = 0; b < used; ++b) pixels_ += bandPixels_[b].pixels;
  }
  count_ = 0;
  if (!states_.empty()) {
    // Keep the last state: triangles that follow without a state change still use it.
    std::unique_ptr<GXDrawState> last = std::move(states_.back());
    states_.clear();
    states_.push_back(std::move(last));
  }
}


namespace {

// Texture-coordinate derivatives of coordinate c across x and y at a point, in normalised units.
void Derivatives(const GXSetupTriangle& t, int c, float fx, float fy, float d[4]) {
  int base = kGXColorAttrs + c * 3;
  float ps = t.pa[base] * fx + t.pb[base] * fy + t.pc[base];
  float pt = t.pa[base + 1] * fx + t.pb[base + 1] * fy + t.pc[base + 1];
  float pq, qa, qb;
  if (t.qOne & (1u << c)) {
    if (!t.perspective) {
      d[0] = t.pa[base]; d[1] = t.pa[base + 1]; d[2] = t.pb[base]; d[3] = t.pb[base + 1];
      return;
    }
    pq = t.wa * fx + t.wb * fy + t.wc;
    qa = t.wa;
    qb = t.wb;
  } else {
    pq = t.pa[base + 2] * fx + t.pb[base + 2] * fy + t.pc[base + 2];
    qa = t.pa[base + 2];
    qb = t.pb[base + 2];
  }
  float iq2 = pq != 0.0f ? 1.0f / (pq * pq) : 0.0f;
  d[0] = (t.pa[base] * pq - ps * qa) * iq2;
  d[1] = (t.pa[base + 1] * pq - pt * qa) * iq2;
  d[2] = (t.pb[base] * pq - ps * qb) * iq2;
  d[3] = (t.pb[base + 1] * pq - pt * qb) * iq2;
}

int LodOf(const GXTexBinding& b, const float d[4]) {
  float w0 = float(b.tex->width[0]), h0 = float(b.tex->height[0]);
  float ux = d[0] * w0, vx = d[1] * h0, uy = d[2] * w0, vy = d[3] * h0;
  float rx = ux * ux + vx * vx, ry = uy * uy + vy * vy;
  float r2 = rx > ry ? rx : ry;
  int l = r2 > 0.0f ? Log2Sixteenths(r2) / 2 : -1024;
  l += b.lodBias16;
  if (l < b.minLod16) l = b.minLod16;
  if (l > b.maxLod16) l = b.maxLod16;
  return l;
}

}  // namespace

namespace {

constexpr int kChunk = 64;

}  // namespace

// Pixels of one span that passed the early depth test, shaded together: each TEV stage runs as one
// loop over them.
struct GXRasterChunk {
  const GXDrawState* state = nullptr;  // the state its pixels were drawn under
  int numTex = 0;
  int n = 0;
  int idx[kChunk];
  uint32_t z[kChunk];
  int ras[2][4][kChunk];
  float s[kGXMaxTexCoords][kChunk], t[kGXMaxTexCoords][kChunk];
  float d[kGXMaxTexCoords][4][kChunk];  // texture-coordinate derivatives for the level of detail
  int reg[16][kChunk], reg8[16][kChunk];  // TEV registers and the same clamped to 0..255
  int tex[4][kChunk];
  int konst[4][kChunk];
};

namespace {

const int* ConstRow(int v) {
  static const struct Rows {
    int zero[kChunk], one[kChunk], half[kChunk];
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

void ShadeChunk(GXRasterChunk& ch, GXPixelEngine& pe) {
  const int n = ch.n;
  if (n == 0) return;
  const GXDrawState& st = *ch.state;
  const int numTex = ch.numTex;
  const GXTev::Config& cfg = st.tev;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      int v = cfg.regs[r][c], v8 = GXTev::Clamp8(v);
      int* row = ch.reg[r * 4 + c];
      int* row8 = ch.reg8[r * 4 + c];
      for (int i = 0; i < n; ++i) {
        row[i] = v;
        row8[i] = v8;
      }
    }
  static const int kZeroRow[kChunk] = {};
  for (int s = 0; s < cfg.numStages; ++s) {
    const GXTev::Stage& ts = cfg.stages[s];
    const GXTev::Compiled& cs = st.tevStages[s];
    // Texture of the stage.
    bool hasTex = ts.map < 8 && ts.coord < numTex;
    if (hasTex) {
      const GXTexBinding& b = st.maps[ts.map];
      const int c = ts.coord;
      const bool lod = b.needsLod && b.tex && (st.coordLod & (1u << c));
      const bool ind = ts.indMtx != GX_ITM_OFF && cfg.numIndStages > 0 && b.tex;
      for (int i = 0; i < n; ++i) {
        float ss = ch.s[c][i], tt = ch.t[c][i];
        if (ind) {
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
            if (ts.indReplace) { ss = ds / w0; tt = dt / h0; }
            else { ss += ds / w0; tt += dt / h0; }
          }
        }
        int l = 0;
        if (lod) {
          float d[4] = {ch.d[c][0][i], ch.d[c][1][i], ch.d[c][2][i], ch.d[c][3][i]};
          l = LodOf(b, d);
        }
        int out[4];
        GXTextureUnit::Sample(b, ss, tt, l, out);
        ch.tex[0][i] = out[0];
        ch.tex[1][i] = out[1];
        ch.tex[2][i] = out[2];
        ch.tex[3][i] = out[3];
      }
    }
    // Source rows of this stage, as the compiled stage numbers them.
    const int* src[32];
    const int* src8[32];
    for (int k = 0; k < 16; ++k) {
      src[k] = ch.reg[k];
      src8[k] = ch.reg8[k];
    }
    int chan = ts.chan;
    int ri = chan == GX_COLOR0A0 || chan == GX_COLOR0 || chan == GX_ALPHA0 ? 0
             : chan == GX_COLOR1A1 || chan == GX_COLOR1 || chan == GX_ALPHA1 ? 1 : -1;
    for (int c = 0; c < 4; ++c) {
      src[16 + c] = src8[16 + c] = hasTex ? ch.tex[cs.texSwap[c]] : kZeroRow;
      src[20 + c] = src8[20 + c] = ri >= 0 ? ch.ras[ri][cs.rasSwap[c]] : kZeroRow;
      int kv = cs.konst[c];
      int* krow = ch.konst[c];
      for (int i = 0; i < n; ++i) krow[i] = kv;
      src[24 + c] = src8[24 + c] = krow;
    }
    src[28] = src8[28] = ConstRow(0);
    src[29] = src8[29] = ConstRow(255);
    src[30] = src8[30] = ConstRow(128);
    src[31] = src8[31] = ConstRow(0);

    int res[4][kChunk];
    if (cs.colorOp <= GX_TEV_SUB && cs.alphaOp <= GX_TEV_SUB) {
      for (int c = 0; c < 4; ++c) {
        bool alpha = c == 3;
        GXTev::CombineRow(n, src8[alpha ? cs.alphaSrc[0] : cs.colorSrc[0][c]],
                          src8[alpha ? cs.alphaSrc[1] : cs.colorSrc[1][c]],
                          src8[alpha ? cs.alphaSrc[2] : cs.colorSrc[2][c]],
                          src[alpha ? cs.alphaSrc[3] : cs.colorSrc[3][c]], alpha ? cs.alphaOp : cs.colorOp,
                          alpha ? cs.alphaBias : cs.colorBias, alpha ? cs.alphaScale : cs.colorScale,
                          (alpha ? cs.alphaClamp : cs.colorClamp) != 0, res[c]);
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
        for (int c = 0; c < 3; ++c) res[c][i] = one[cs.colorOut * 4 + c];
        res[3][i] = one[cs.alphaOut * 4 + 3];
      }
    }
    for (int c = 0; c < 4; ++c) {
      int r = c == 3 ? cs.alphaOut * 4 + 3 : cs.colorOut * 4 + c;
      int* row = ch.reg[r];
      int* row8 = ch.reg8[r];
      const int* in = res[c];
      for (int i = 0; i < n; ++i) {
        row[i] = in[i];
        row8[i] = in[i] < 0 ? 0 : in[i] > 255 ? 255 : in[i];
      }
    }
  }
  const GXTev::Compiled& last = st.tevStages[cfg.numStages - 1];
  const int* cr[3] = {ch.reg8[last.colorOut * 4], ch.reg8[last.colorOut * 4 + 1], ch.reg8[last.colorOut * 4 + 2]};
  const int* ar = ch.reg8[last.alphaOut * 4 + 3];
  pe.FinishMany(st.pe, n, ch.idx, ch.z, cr[0], cr[1], cr[2], ar);
  ch.n = 0;
}

}  // namespace

uint64_t GXRasterizer::DrawTriangle(const GXSetupTriangle& t, const GXDrawState& st, int band,
                                    int bands, GXRasterChunk* chunk) {
  uint64_t pixels = 0;
  const GXPixelEngine::Config& pc = st.pe;
  const int numTex = t.numTex;
  // The planes stepped along each span: used colour channels, then s, t (and q) of used coordinates.
  int plane[kGXAttrs];
  int nPlanes = 0, nColor = 0;
  for (int ch = 0; ch < 2; ++ch)
    if (st.chanUsed & (1u << ch))
      for (int k = 0; k < 4; ++k) plane[nPlanes++] = ch * 4 + k;
  nColor = nPlanes;
  int coordSlot[kGXMaxTexCoords] = {};
  uint8_t coords = 0;
  for (int c = 0; c < numTex; ++c) {
    if (!(st.coordUsed & (1u << c))) continue;
    coords |= uint8_t(1u << c);
    coordSlot[c] = nPlanes;
    int base = kGXColorAttrs + c * 3;
    plane[nPlanes++] = base;
    plane[nPlanes++] = base + 1;
    if (!(t.qOne & (1u << c))) plane[nPlanes++] = base + 2;
  }
  float pa[kGXAttrs];
  for (int i = 0; i < nPlanes; ++i) pa[i] = t.pa[plane[i]];
  const uint8_t lodCoords = st.coordLod & coords;
  // Pixels of consecutive triangles under one state are shaded together; they are finished in the
  // order they were rasterised, so blending and depth see the same EFB as pixel by pixel.
  GXRasterChunk& ch = *chunk;
  if (ch.state != &st || ch.numTex != numTex) {
    ShadeChunk(ch, pe_);
    ch.state = &st;
    ch.numTex = numTex;
  }

  for (int y = t.minY; y <= t.maxY; ++y) {
    if (bands > 1 && (y / kBandRows) % bands != band) {
      // Skip to the next row of this band.
      int next = ((y / kBandRows) + 1) * kBandRows - 1;
      y = next < t.maxY ? next : t.maxY;
      continue;
    }
    // The span of x where every edge function is inside.
    int64_t xl = t.minX, xr = t.maxX;
    int64_t py = int64_t(y) * 16 + 8;
    for (int e = 0; e < 3 && xl <= xr; ++e) {
      int64_t a = -16 * t.edy[e];
      int64_t b = t.edx[e] * (py - t.ey[e]) - t.edy[e] * (8 - t.ex[e]);
      int64_t need = t.bias[e] - b;  // a x >= need
      if (a > 0) {
        int64_t lo = CeilDiv(need, a);
        if (lo > xl) xl = lo;
      } else if (a < 0) {
        int64_t hi = FloorDiv(-need, -a);
        if (hi < xr) xr = hi;
      } else if (need > 0) {
        xl = xr + 1;
      }
    }
    if (xl > xr) continue;
    pixels += uint64_t(xr - xl + 1);
    // Values at the span's first pixel centre, then stepped pixel by pixel.
    const float fy = float(y) + 0.5f - t.oy;
    const float fx0 = float(xl) + 0.5f - t.ox;
    double zf = t.zc + t.za * double(fx0) + t.zb * double(fy);
    const float iw0 = t.wa * fx0 + t.wb * fy + t.wc;
    float v0[kGXAttrs], v[kGXAttrs];
    for (int i = 0; i < nPlanes; ++i) {
      int k = plane[i];
      v0[i] = t.pa[k] * fx0 + t.pb[k] * fy + t.pc[k];
    }
    const int rowBase = (y - pc.offsetY) * GXPixelEngine::kWidth - pc.offsetX;
    float deriv[kGXMaxTexCoords][4] = {};
    int64_t lodBlock = INT64_MIN;
    for (int64_t xi = xl; xi <= xr; ++xi, zf += t.za) {
      uint32_t z = zf > 0.0 ? (zf < 16777215.0 ? uint32_t(zf + 0.5) : 16777215u) : 0u;
      const int idx = rowBase + int(xi);
      if (!pe_.EarlyDepth(pc, idx, z)) continue;
      // Attributes only for pixels that go on, from the span's start.
      const float dx = float(xi - xl);
      for (int i = 0; i < nPlanes; ++i) v[i] = v0[i] + pa[i] * dx;
      const float iw = iw0 + t.wa * dx;
      const int k = ch.n++;
      ch.idx[k] = idx;
      ch.z[k] = z;
      const float w = t.perspective ? (iw != 0.0f ? 1.0f / iw : 0.0f) : 1.0f;
      for (int i = 0; i < nColor; ++i)
        ch.ras[plane[i] >> 2][plane[i] & 3][k] = ClampColor(t.perspective ? v[i] * w : v[i]);
      for (int c = 0; c < numTex; ++c) {
        if (!(coords & (1u << c))) continue;
        int j = coordSlot[c];
        if (t.qOne & (1u << c)) {
          ch.s[c][k] = t.perspective ? v[j] * w : v[j];
          ch.t[c][k] = t.perspective ? v[j + 1] * w : v[j + 1];
        } else {
          float iq = v[j + 2] != 0.0f ? 1.0f / v[j + 2] : 0.0f;
          ch.s[c][k] = v[j] * iq;
          ch.t[c][k] = v[j + 1] * iq;
        }
      }
      if (lodCoords) {
        if ((xi & ~int64_t(1)) != lodBlock) {
          // Level of detail per 2 x 2 block of pixels, from the block's first pixel centre.
          lodBlock = xi & ~int64_t(1);
          float bx = float(lodBlock) + 0.5f - t.ox, by = float(y & ~1) + 0.5f - t.oy;
          for (int c = 0; c < numTex; ++c)
            if (lodCoords & (1u << c)) Derivatives(t, c, bx, by, deriv[c]);
        }
        for (int c = 0; c < numTex; ++c)
          if (lodCoords & (1u << c))
            for (int m = 0; m < 4; ++m) ch.d[c][m][k] = deriv[c][m];
      }
      if (ch.n == kChunk) ShadeChunk(ch, pe_);
    }
  }
  return pixels;
}

void GXRasterizer::DrawBand(int band, int bands) {
  auto chunk = std::make_unique<GXRasterChunk>();
  uint64_t n = 0;
  for (size_t i = 0; i < count_; ++i) {
    const GXSetupTriangle& t = tris_[i];
    n += DrawTriangle(t, *states_[t.state], band, bands, chunk.get());
  }
  ShadeChunk(*chunk, pe_);
  bandPixels_[band].pixels = n;
}
