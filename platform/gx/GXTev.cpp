#include "platform/gx/GXTev.h"

#include "platform/gx/gx.h"

namespace {

// The konst value of one channel for a selection.
int Konst(const GXTev::Config& cfg, int sel, int channel) {
  static const int kFractions[8] = {255, 223, 191, 159, 128, 96, 64, 32};
  if (sel < 8) return kFractions[sel];
  if (sel >= 0x0C && sel <= 0x0F) return cfg.konst[sel - 0x0C][channel];
  if (sel >= 0x10 && sel <= 0x1F) return cfg.konst[sel & 3][(sel - 0x10) >> 2];
  return 0;
}

uint8_t ColorSource(int arg, int channel) {
  switch (arg) {
    case GX_CC_CPREV: return uint8_t(0 + channel);
    case GX_CC_APREV: return 3;
    case GX_CC_C0: return uint8_t(4 + channel);
    case GX_CC_A0: return 7;
    case GX_CC_C1: return uint8_t(8 + channel);
    case GX_CC_A1: return 11;
    case GX_CC_C2: return uint8_t(12 + channel);
    case GX_CC_A2: return 15;
    case GX_CC_TEXC: return uint8_t(16 + channel);
    case GX_CC_TEXA: return 19;
    case GX_CC_RASC: return uint8_t(20 + channel);
    case GX_CC_RASA: return 23;
    case GX_CC_ONE: return 29;
    case GX_CC_HALF: return 30;
    case GX_CC_KONST: return uint8_t(24 + channel);
    default: return 28;
  }
}

uint8_t AlphaSource(int arg) {
  switch (arg) {
    case GX_CA_APREV: return 3;
    case GX_CA_A0: return 7;
    case GX_CA_A1: return 11;
    case GX_CA_A2: return 15;
    case GX_CA_TEXA: return 19;
    case GX_CA_RASA: return 23;
    case GX_CA_KONST: return 27;
    default: return 28;
  }
}

bool CompareColor(int op, const int a[3], const int b[3], int channel) {
  auto A = [&](int i) { return GXTev::Clamp8(a[i]); };
  auto B = [&](int i) { return GXTev::Clamp8(b[i]); };
  switch (op) {
    case GX_TEV_COMP_R8_GT: return A(0) > B(0);
    case GX_TEV_COMP_R8_EQ: return A(0) == B(0);
    case GX_TEV_COMP_GR16_GT: return (A(1) << 8 | A(0)) > (B(1) << 8 | B(0));
    case GX_TEV_COMP_GR16_EQ: return (A(1) << 8 | A(0)) == (B(1) << 8 | B(0));
    case GX_TEV_COMP_BGR24_GT: return (A(2) << 16 | A(1) << 8 | A(0)) > (B(2) << 16 | B(1) << 8 | B(0));
    case GX_TEV_COMP_BGR24_EQ: return (A(2) << 16 | A(1) << 8 | A(0)) == (B(2) << 16 | B(1) << 8 | B(0));
    case GX_TEV_COMP_RGB8_GT: return A(channel) > B(channel);
    default: return A(channel) == B(channel);
  }
}

}  // namespace

void GXTev::Compile(const Config& cfg, const Stage& st, Compiled& out) {
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) out.colorSrc[i][c] = ColorSource(st.colorIn[i], c);
    out.alphaSrc[i] = AlphaSource(st.alphaIn[i]);
  }
  out.colorOp = st.colorOp; out.colorBias = st.colorBias; out.colorScale = st.colorScale;
  out.colorClamp = st.colorClamp; out.colorOut = st.colorOut & 3;
  out.alphaOp = st.alphaOp; out.alphaBias = st.alphaBias; out.alphaScale = st.alphaScale;
  out.alphaClamp = st.alphaClamp; out.alphaOut = st.alphaOut & 3;
  for (int c = 0; c < 4; ++c) {
    out.texSwap[c] = cfg.swap[st.texSwap & 3][c] & 3;
    out.rasSwap[c] = cfg.swap[st.rasSwap & 3][c] & 3;
  }
  for (int c = 0; c < 3; ++c) out.konst[c] = int16_t(Konst(cfg, st.kcsel, c));
  out.konst[3] = int16_t(Konst(cfg, st.kasel, 3));
}

void GXTev::CombineRow(int n, const int16_t* __restrict a, const int16_t* __restrict b,
                       const int16_t* __restrict c, const int16_t* __restrict d, int op, int bias, int scale,
                       bool clamp, int16_t* __restrict out) {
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
      const int16_t sl = int16_t(((lerp >> 8) ^ neg) - neg), sf = int16_t(((lerp & 255) ^ neg) - neg);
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
  const int16_t a8 = int16_t(Clamp8(a)), b8 = int16_t(Clamp8(b)), c8 = int16_t(Clamp8(c)), d11 = int16_t(Clamp11(d));
  int16_t out;
  CombineRow(1, &a8, &b8, &c8, &d11, op, bias, scale, clamp, &out);
  return out;
}

void GXTev::Execute(const Compiled& st, int src[32], int src8[32]) {
  int col[4][3];
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) col[i][c] = i < 3 ? src8[st.colorSrc[i][c]] : src[st.colorSrc[i][c]];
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
    src[st.colorOut * 4 + c] = resC[c];
    src8[st.colorOut * 4 + c] = Clamp8(resC[c]);
  }
  src[st.alphaOut * 4 + 3] = resA;
  src8[st.alphaOut * 4 + 3] = Clamp8(resA);
}

void GXTev::RunStage(const Config& cfg, const Stage& st, const StageInputs& in, int regs[4][4]) {
  Compiled c;
  Compile(cfg, st, c);
  int src[32], src8[32];
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) src[r * 4 + k] = regs[r][k];
  for (int k = 0; k < 4; ++k) {
    src[16 + k] = in.tex[c.texSwap[k]];
    src[20 + k] = in.ras[c.rasSwap[k]];
    src[24 + k] = c.konst[k];
  }
  src[28] = 0;
  src[29] = 255;
  src[30] = 128;
  src[31] = 0;
  for (int k = 0; k < 32; ++k) src8[k] = Clamp8(src[k]);
  Execute(c, src, src8);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) regs[r][k] = src[r * 4 + k];
}
