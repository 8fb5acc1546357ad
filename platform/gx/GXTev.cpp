#include "platform/gx/GXTev.h"

#include "platform/gx/GXSelect.h"
#include "platform/gx/gx.h"

namespace {

// The konst value of one channel for a selection (GXTevKColorSel or GXTevKAlphaSel).
int Konst(const GXTev::Config& cfg, int sel, int channel) {
  static const int kFractions[8] = {255, 223, 191, 159, 128, 96, 64, 32};  // 1, 7/8, .. 1/8
  if (sel <= GX_TEV_KCSEL_1_8) return kFractions[sel];
  if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3)
    return cfg.konst[sel - GX_TEV_KCSEL_K0][channel];
  if (sel >= GX_TEV_KCSEL_K0_R && sel <= GX_TEV_KCSEL_K3_A)
    return cfg.konst[sel & 3][(sel - GX_TEV_KCSEL_K0_R) >> 2];
  return 0;
}

// The source of input arg (a GXTevColorArg) for one colour channel.
uint8_t ColorSource(int arg, int channel) {
  switch (arg) {
    case GX_CC_CPREV:
      return GXTev::RegSource(GX_TEVPREV, channel);
    case GX_CC_APREV:
      return GXTev::RegSource(GX_TEVPREV, 3);
    case GX_CC_C0:
      return GXTev::RegSource(GX_TEVREG0, channel);
    case GX_CC_A0:
      return GXTev::RegSource(GX_TEVREG0, 3);
    case GX_CC_C1:
      return GXTev::RegSource(GX_TEVREG1, channel);
    case GX_CC_A1:
      return GXTev::RegSource(GX_TEVREG1, 3);
    case GX_CC_C2:
      return GXTev::RegSource(GX_TEVREG2, channel);
    case GX_CC_A2:
      return GXTev::RegSource(GX_TEVREG2, 3);
    case GX_CC_TEXC:
      return uint8_t(GXTev::kSrcTex + channel);
    case GX_CC_TEXA:
      return GXTev::kSrcTex + 3;
    case GX_CC_RASC:
      return uint8_t(GXTev::kSrcRas + channel);
    case GX_CC_RASA:
      return GXTev::kSrcRas + 3;
    case GX_CC_ONE:
      return GXTev::kSrcOne;
    case GX_CC_HALF:
      return GXTev::kSrcHalf;
    case GX_CC_KONST:
      return uint8_t(GXTev::kSrcKonst + channel);
    default:
      return GXTev::kSrcZero;
  }
}

// The source of alpha input arg (a GXTevAlphaArg).
uint8_t AlphaSource(int arg) {
  switch (arg) {
    case GX_CA_APREV:
      return GXTev::RegSource(GX_TEVPREV, 3);
    case GX_CA_A0:
      return GXTev::RegSource(GX_TEVREG0, 3);
    case GX_CA_A1:
      return GXTev::RegSource(GX_TEVREG1, 3);
    case GX_CA_A2:
      return GXTev::RegSource(GX_TEVREG2, 3);
    case GX_CA_TEXA:
      return GXTev::kSrcTex + 3;
    case GX_CA_RASA:
      return GXTev::kSrcRas + 3;
    case GX_CA_KONST:
      return GXTev::kSrcKonst + 3;
    default:
      return GXTev::kSrcZero;
  }
}

GX_INLINE bool CompareColor(int op, const int a[3], const int b[3], int channel) {
  auto A = [&](int i) { return GXTev::Clamp8(a[i]); };
  auto B = [&](int i) { return GXTev::Clamp8(b[i]); };
  switch (op) {
    case GX_TEV_COMP_R8_GT:
      return A(0) > B(0);
    case GX_TEV_COMP_R8_EQ:
      return A(0) == B(0);
    case GX_TEV_COMP_GR16_GT:
      return (A(1) << 8 | A(0)) > (B(1) << 8 | B(0));
    case GX_TEV_COMP_GR16_EQ:
      return (A(1) << 8 | A(0)) == (B(1) << 8 | B(0));
    case GX_TEV_COMP_BGR24_GT:
      return (A(2) << 16 | A(1) << 8 | A(0)) > (B(2) << 16 | B(1) << 8 | B(0));
    case GX_TEV_COMP_BGR24_EQ:
      return (A(2) << 16 | A(1) << 8 | A(0)) == (B(2) << 16 | B(1) << 8 | B(0));
    case GX_TEV_COMP_RGB8_GT:
      return A(channel) > B(channel);
    default:
      return A(channel) == B(channel);
  }
}

}  // namespace

void GXTev::Compile(const Config& cfg, const Stage& st, Compiled& out) {
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) out.colorSrc[i][c] = ColorSource(st.colorIn[i], c);
    out.alphaSrc[i] = AlphaSource(st.alphaIn[i]);
  }
  out.colorOp = st.colorOp;
  out.colorBias = st.colorBias;
  out.colorScale = st.colorScale;
  out.colorClamp = st.colorClamp;
  out.colorOut = st.colorOut & 3;
  out.alphaOp = st.alphaOp;
  out.alphaBias = st.alphaBias;
  out.alphaScale = st.alphaScale;
  out.alphaClamp = st.alphaClamp;
  out.alphaOut = st.alphaOut & 3;
  for (int c = 0; c < 4; ++c) {
    out.texSwap[c] = cfg.swap[st.texSwap & 3][c] & 3;
    out.rasSwap[c] = cfg.swap[st.rasSwap & 3][c] & 3;
  }
  for (int c = 0; c < 3; ++c) out.konst[c] = int16_t(Konst(cfg, st.kcsel, c));
  out.konst[3] = int16_t(Konst(cfg, st.kasel, 3));
}

GX_VECTOR_CLONES void GXTev::CombineRow(int n, const int16_t* __restrict a, const int16_t* __restrict b,
                       const int16_t* __restrict c, const int16_t* __restrict d, int op, int bias,
                       int scale, bool clamp, int16_t* __restrict out) {
  // The arithmetic in 16-bit lanes (vector code of eight pixels at a time). With c' = c + (c >> 7)
  // the lerp a (256 - c') + b c' = 256 a + (b - a) c' lies in 0..65280, so it is exact as an
  // unsigned 16-bit value; split it into 256 L + f. With s = -1 for subtraction (else 1) and the
  // bias B (0, 128 or -128), the value before scaling is 256 X + s f with X = d + s L + B, and
  //   scale 1, 2, 4 (M): result = M X + ((M s f + 128) >> 8)
  //   divide by 2:       result = ((X + 1) >> 1) + ((128 ((X + 1) & 1) + ((s f) >> 1)) >> 8)
  // which is (v + 128) >> 8 of the scaled value v, exactly. |X| stays below 1408, so every step
  // fits 16 bits.
  const int16_t neg = op == GX_TEV_SUB ? -1 : 0;
  const int16_t addX = int16_t(bias == GX_TB_ADDHALF ? 128 : bias == GX_TB_SUBHALF ? -128 : 0);
  const int16_t lo = int16_t(clamp ? 0 : -1024), hi = int16_t(clamp ? 255 : 1023);
  if (scale == GX_CS_DIVIDE_2) {
    for (int i = 0; i < n; ++i) {
      const int16_t c1 = int16_t(c[i] + (c[i] >> 7));
      const uint16_t lerp = uint16_t(uint16_t(a[i] << 8) + uint16_t((b[i] - a[i]) * c1));
      const int16_t sl = int16_t(((lerp >> 8) ^ neg) - neg),
                    sf = int16_t(((lerp & 255) ^ neg) - neg);
      const int16_t x1 = int16_t(d[i] + sl + addX + 1);
      const int16_t r = int16_t((x1 >> 1) + ((((x1 & 1) << 7) + (sf >> 1)) >> 8));
      out[i] = r < lo ? lo : r > hi ? hi : r;
    }
    return;
  }
  const int m = scale == GX_CS_SCALE_2 ? 1 : scale == GX_CS_SCALE_4 ? 2 : 0;  // M = 1 << m
  for (int i = 0; i < n; ++i) {
    const int16_t c1 = int16_t(c[i] + (c[i] >> 7));
    const uint16_t lerp = uint16_t(uint16_t(a[i] << 8) + uint16_t((b[i] - a[i]) * c1));
    const int16_t sl = int16_t(((lerp >> 8) ^ neg) - neg), sf = int16_t(((lerp & 255) ^ neg) - neg);
    const int16_t x = int16_t(d[i] + sl + addX);
    const int16_t r = int16_t((x << m) + (((sf << m) + 128) >> 8));
    out[i] = r < lo ? lo : r > hi ? hi : r;
  }
}

int GXTev::Combine(int a, int b, int c, int d, int op, int bias, int scale, bool clamp) {
  const int16_t a8 = int16_t(Clamp8(a)), b8 = int16_t(Clamp8(b)), c8 = int16_t(Clamp8(c)),
                d11 = int16_t(Clamp11(d));
  int16_t out;
  CombineRow(1, &a8, &b8, &c8, &d11, op, bias, scale, clamp, &out);
  return out;
}

void GXTev::Execute(const Compiled& st, int src[kNumSources], int src8[kNumSources]) {
  int col[4][3];
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c)
      col[i][c] = i < 3 ? src8[st.colorSrc[i][c]] : src[st.colorSrc[i][c]];
  int alp[4];
  for (int i = 0; i < 4; ++i) alp[i] = i < 3 ? src8[st.alphaSrc[i]] : src[st.alphaSrc[i]];
  int resC[3], resA;
  if (st.colorOp <= GX_TEV_SUB) {
    for (int c = 0; c < 3; ++c)
      resC[c] = Combine(col[0][c], col[1][c], col[2][c], col[3][c], st.colorOp, st.colorBias,
                        st.colorScale, st.colorClamp != 0);
  } else {
    for (int c = 0; c < 3; ++c) {
      int v = col[3][c] + (CompareColor(st.colorOp, col[0], col[1], c) ? Clamp8(col[2][c]) : 0);
      resC[c] = st.colorClamp ? Clamp8(v) : Clamp11(v);
    }
  }
  if (st.alphaOp <= GX_TEV_SUB) {
    resA = Combine(alp[0], alp[1], alp[2], alp[3], st.alphaOp, st.alphaBias, st.alphaScale,
                   st.alphaClamp != 0);
  } else {
    bool pass;
    if (st.alphaOp >= GX_TEV_COMP_A8_GT) {
      pass = st.alphaOp == GX_TEV_COMP_A8_GT ? Clamp8(alp[0]) > Clamp8(alp[1])
                                             : Clamp8(alp[0]) == Clamp8(alp[1]);
    } else {
      // The wider compares look at the colour inputs' channels, as for the colour result.
      pass = CompareColor(st.alphaOp, col[0], col[1], 0);
    }
    int v = alp[3] + (pass ? Clamp8(alp[2]) : 0);
    resA = st.alphaClamp ? Clamp8(v) : Clamp11(v);
  }
  for (int c = 0; c < 3; ++c) {
    src[RegSource(st.colorOut, c)] = resC[c];
    src8[RegSource(st.colorOut, c)] = Clamp8(resC[c]);
  }
  src[RegSource(st.alphaOut, 3)] = resA;
  src8[RegSource(st.alphaOut, 3)] = Clamp8(resA);
}

int GXTev::RasColor(int chan) {
  if (chan == GX_COLOR0A0 || chan == GX_COLOR0 || chan == GX_ALPHA0) return 0;
  if (chan == GX_COLOR1A1 || chan == GX_COLOR1 || chan == GX_ALPHA1) return 1;
  return -1;
}

// ---- A batch of pixels -------------------------------------------------------------------------

namespace {

// Rows of the constant sources.
struct ConstantRows {
  int16_t zero[GXTev::kMaxBatch] = {}, one[GXTev::kMaxBatch] = {}, half[GXTev::kMaxBatch] = {};
  constexpr ConstantRows() {
    for (int i = 0; i < GXTev::kMaxBatch; ++i) {
      one[i] = 255;
      half[i] = 128;
    }
  }
};
constexpr ConstantRows kConstantRows;

// Which sources a stage reads (bit k: source k).
uint32_t StageSources(const GXTev::Compiled& cs) {
  uint32_t used = 0;
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) used |= 1u << cs.colorSrc[i][c];
    used |= 1u << cs.alphaSrc[i];
  }
  return used;
}

// A stage channel that only multiplies, b x c (a and d zero, adding, no bias or scale): the lerp
// is b c' (at most 65280, exact in 16 bits) and the result (b c' + 128) >> 8, always 0..255, which
// is what CombineRow gives for these inputs with fewer steps.
GX_VECTOR_CLONES void ModulateRow(int n, const int16_t* __restrict b, const int16_t* __restrict c,
                                  int16_t* __restrict out) {
  for (int i = 0; i < n; ++i) {
    const uint16_t c1 = uint16_t(c[i] + (c[i] >> 7));
    out[i] = int16_t(uint16_t(uint16_t(uint16_t(b[i]) * c1) + 128u) >> 8);
  }
}

void ClampRow(int n, const int16_t* __restrict in, int16_t* __restrict out) {
  for (int i = 0; i < n; ++i) out[i] = in[i] < 0 ? int16_t(0) : in[i] > 255 ? int16_t(255) : in[i];
}

// Whether a source's row stays the same through every stage of a batch and holds 0..255 already
// (rasterised colour, konst values, constants): a stage that passes it through may keep the row
// itself as its result.
GX_INLINE bool SteadyRow(int src) { return src >= GXTev::kSrcRas; }

GX_INLINE bool IsZero(int src) { return src == GXTev::kSrcZero || src == GXTev::kSrcSpare; }

}  // namespace

void GXTev::PrepareRows(const Config& cfg, const Compiled* stages, const void* key, Rows& rows) {
  if (rows.preparedFor == key && key != nullptr) return;
  uint32_t regsRead = 0;
  for (int s = 0; s < cfg.numStages; ++s) {
    const Compiled& cs = stages[s];
    const uint32_t used = StageSources(cs);
    regsRead |= used & kRegSourceBits;
    for (int c = 0; c < 4; ++c) {
      if (!(used & (1u << (kSrcKonst + c)))) continue;
      int16_t* row = rows.konst[s][c];
      for (int i = 0; i < kMaxBatch; ++i) row[i] = cs.konst[c];
    }
  }
  for (int k = 0; k < kSrcTex; ++k) {
    if (!(regsRead & (1u << k))) continue;
    const int16_t v = cfg.regs[k >> 2][k & 3], v8 = int16_t(Clamp8(v));
    for (int i = 0; i < kMaxBatch; ++i) {
      rows.regConst[k][i] = v;
      rows.reg8Const[k][i] = v8;
    }
  }
  rows.preparedFor = key;
}

void GXTev::StartRows(Rows& rows) {
  for (int k = 0; k < kSrcTex; ++k) {
    rows.reg[k] = rows.regConst[k];
    rows.reg8[k] = rows.reg8Const[k];
  }
}

void GXTev::RouteSources(const Compiled& cs, int stage, const int16_t* const* tex,
                         const int16_t* const* ras, const Rows& rows, SourceRows& src) {
  const int16_t* const zero = kConstantRows.zero;
  for (int k = 0; k < kSrcTex; ++k) {
    src.full[k] = rows.reg[k];
    src.clamped[k] = rows.reg8[k];
  }
  for (int c = 0; c < 4; ++c) {
    src.full[kSrcTex + c] = src.clamped[kSrcTex + c] = tex ? tex[cs.texSwap[c]] : zero;
    src.full[kSrcRas + c] = src.clamped[kSrcRas + c] = ras ? ras[cs.rasSwap[c]] : zero;
    src.full[kSrcKonst + c] = src.clamped[kSrcKonst + c] = rows.konst[stage][c];
  }
  src.full[kSrcZero] = src.clamped[kSrcZero] = zero;
  src.full[kSrcOne] = src.clamped[kSrcOne] = kConstantRows.one;
  src.full[kSrcHalf] = src.clamped[kSrcHalf] = kConstantRows.half;
  src.full[kSrcSpare] = src.clamped[kSrcSpare] = zero;
}

void GXTev::CombineStage(const Compiled& cs, int n, const SourceRows& src, Rows& rows) {
  // The register channels this stage writes, and for each a free row (not the one in use).
  int dst[4];
  int16_t* out[4];
  for (int c = 0; c < 4; ++c) {
    dst[c] = c == 3 ? RegSource(cs.alphaOut, 3) : RegSource(cs.colorOut, c);
    out[c] = rows.regBuf[dst[c]][rows.reg[dst[c]] == rows.regBuf[dst[c]][0] ? 1 : 0];
  }
  // Each channel's result, full and clamped to 0..255 (null: clamp the result into a free row).
  const int16_t* result[4];
  const int16_t* result8[4];
  if (cs.colorOp <= GX_TEV_SUB && cs.alphaOp <= GX_TEV_SUB) {
    for (int c = 0; c < 4; ++c) {
      const bool alpha = c == 3;
      const int ia = alpha ? cs.alphaSrc[0] : cs.colorSrc[0][c];
      const int ib = alpha ? cs.alphaSrc[1] : cs.colorSrc[1][c];
      const int ic = alpha ? cs.alphaSrc[2] : cs.colorSrc[2][c];
      const int id = alpha ? cs.alphaSrc[3] : cs.colorSrc[3][c];
      const int op = alpha ? cs.alphaOp : cs.colorOp;
      const bool clamp = (alpha ? cs.alphaClamp : cs.colorClamp) != 0;
      const int bias = alpha ? cs.alphaBias : cs.colorBias;
      const int scale = alpha ? cs.alphaScale : cs.colorScale;
      // With a, b and c zero, no bias and no scale the result is d: a steady row is the result
      // itself.
      const bool passD =
          IsZero(ia) && IsZero(ib) && IsZero(ic) && bias == GX_TB_ZERO && scale == GX_CS_SCALE_1;
      if (passD && SteadyRow(id)) {
        result[c] = result8[c] = src.full[id];
        continue;
      }
      if (IsZero(ia) && IsZero(id) && op == GX_TEV_ADD && bias == GX_TB_ZERO &&
          scale == GX_CS_SCALE_1) {
        ModulateRow(n, src.clamped[ib], src.clamped[ic], out[c]);
        result[c] = result8[c] = out[c];  // 0..255 with or without the clamp
        continue;
      }
      CombineRow(n, src.clamped[ia], src.clamped[ib], src.clamped[ic], src.full[id], op, bias,
                 scale, clamp, out[c]);
      result[c] = out[c];
      result8[c] = clamp ? out[c] : nullptr;  // a clamped result is already 0..255
    }
  } else {
    // Compare operations: one pixel at a time through the scalar stage.
    for (int i = 0; i < n; ++i) {
      int one[kNumSources], one8[kNumSources];
      for (int k = 0; k < kNumSources; ++k) {
        one[k] = src.full[k][i];
        one8[k] = src.clamped[k][i];
      }
      Execute(cs, one, one8);
      for (int c = 0; c < 3; ++c) out[c][i] = int16_t(one[RegSource(cs.colorOut, c)]);
      out[3][i] = int16_t(one[RegSource(cs.alphaOut, 3)]);
    }
    for (int c = 0; c < 4; ++c) {
      result[c] = out[c];
      result8[c] = nullptr;
    }
  }
  for (int c = 0; c < 4; ++c) {
    const int r = dst[c];
    if (result8[c] == nullptr) {
      int16_t* row8 = rows.reg8Buf[r][rows.reg8[r] == rows.reg8Buf[r][0] ? 1 : 0];
      ClampRow(n, result[c], row8);
      result8[c] = row8;
    }
    rows.reg[r] = result[c];
    rows.reg8[r] = result8[c];
  }
}

void GXTev::OutputRows(const Config& cfg, const Compiled* stages, const Rows& rows,
                       const int16_t* out[4]) {
  const Compiled& last = stages[cfg.numStages - 1];
  for (int c = 0; c < 3; ++c) out[c] = rows.reg8[RegSource(last.colorOut, c)];
  out[3] = rows.reg8[RegSource(last.alphaOut, 3)];
}
