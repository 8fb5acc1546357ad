// The texture environment: up to 16 stages, each combining four colour and four alpha inputs with
// the console's integer arithmetic, plus the one indirect stage that warps texture coordinates.
//
// Arithmetic of a stage (per channel): the inputs a, b and c are 8-bit values (register contents
// clamped to 0..255), d is the full signed register value (-1024..1023). With c' = c + (c >> 7),
//   lerp = a (256 - c') + b c'
//   v    = 256 d + lerp (GX_TEV_ADD) or 256 d - lerp (GX_TEV_SUB), plus 256 x bias (+128 or -128)
//   v    = v x 2, v x 4 or v / 2 by the scale; result = (v + 128) >> 8
// and the result is clamped to 0..255 when clamping is on, else to -1024..1023. The compare
// operations give d + (a op b ? c : 0) without bias or scale.
#pragma once

#include <cstdint>

class GXTev {
 public:
  struct Stage {
    uint8_t coord = 0xFF, map = 0xFF, chan = 0xFF;
    uint8_t colorIn[4] = {15, 15, 15, 10};  // ZERO, ZERO, ZERO, RASC
    uint8_t alphaIn[4] = {7, 7, 7, 5};      // ZERO, ZERO, ZERO, RASA
    uint8_t colorOp = 0, colorBias = 0, colorScale = 0, colorClamp = 1, colorOut = 0;
    uint8_t alphaOp = 0, alphaBias = 0, alphaScale = 0, alphaClamp = 1, alphaOut = 0;
    uint8_t kcsel = 0x0C, kasel = 0x1C;
    uint8_t rasSwap = 0, texSwap = 0;
    // Indirect warp of this stage's texture coordinate.
    uint8_t indMtx = 0;  // GX_ITM_OFF
    uint8_t indStage = 0, indSigned = 0, indReplace = 0;
  };
  struct Config {
    int numStages = 1;
    Stage stages[16];
    int16_t regs[4][4] = {};     // PREV, REG0, REG1, REG2
    uint8_t konst[4][4] = {};
    uint8_t swap[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    int numIndStages = 0;
    uint8_t indCoord = 0, indMap = 0, indScaleS = 0, indScaleT = 0;
    float indMtx[3][2][3] = {};
    int8_t indExp[3] = {};
  };
  // Per-stage inputs from the other units: the sampled texel (r, g, b, a) and the rasterised colour.
  struct StageInputs {
    int tex[4];
    int ras[4];
  };

  // A stage turned into offsets of a flat source array, so that shading a pixel does no argument
  // decoding: sources 0..15 are the registers (register x 4 + channel), 16..19 the swapped texel,
  // 20..23 the swapped rasterised colour, 24..27 the stage's konst values, 28 zero, 29 one (255),
  // 30 one half (128).
  struct Compiled {
    uint8_t colorSrc[4][3];
    uint8_t alphaSrc[4];
    uint8_t colorOp, colorBias, colorScale, colorClamp, colorOut;
    uint8_t alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    uint8_t texSwap[4], rasSwap[4];
    int16_t konst[4];
  };
  static void Compile(const Config& cfg, const Stage& st, Compiled& out);

  // Runs stages 0..numStages-1 of compiled stages; fetch(stage, inputs) fills the texture and
  // rasterised colours of a stage. Writes the final colour (0..255 each).
  template <typename Fetch>
  static void Run(const Config& cfg, const Compiled* stages, Fetch&& fetch, int out[4]);
  // The same, compiling each stage on the way (for tests and one-off use).
  template <typename Fetch>
  static void Run(const Config& cfg, Fetch&& fetch, int out[4]);

  // One stage on the given registers (exposed for tests).
  static void RunStage(const Config& cfg, const Stage& st, const StageInputs& in, int regs[4][4]);

  static inline int Clamp8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
  static inline int Clamp11(int v) { return v < -1024 ? -1024 : v > 1023 ? 1023 : v; }
  // One channel of an add or subtract stage over n pixels: out[i] from inputs a, b, c (0..255) and
  // d (-1024..1023), with the stage's operation, bias, scale and clamp; out must not overlap the
  // inputs. The one implementation of the stage arithmetic; everything else calls it.
  static void CombineRow(int n, const int16_t* a, const int16_t* b, const int16_t* c, const int16_t* d, int op,
                         int bias, int scale, bool clamp, int16_t* out);
  static int Combine(int a, int b, int c, int d, int op, int bias, int scale, bool clamp);
  // One compiled stage on the source array (inputs already in place). src holds the values and
  // src8 the same clamped to 0..255 (the a, b and c inputs).
  static void Execute(const Compiled& st, int src[32], int src8[32]);
};

template <typename Fetch>
void GXTev::Run(const Config& cfg, const Compiled* stages, Fetch&& fetch, int out[4]) {
  int src[32], src8[32];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      src[r * 4 + c] = cfg.regs[r][c];
      src8[r * 4 + c] = Clamp8(cfg.regs[r][c]);
    }
  src[28] = src8[28] = 0;
  src[29] = src8[29] = 255;
  src[30] = src8[30] = 128;
  src[31] = src8[31] = 0;
  int n = cfg.numStages;
  for (int s = 0; s < n; ++s) {
    const Compiled& st = stages[s];
    StageInputs in;
    fetch(s, cfg.stages[s], in);
    for (int c = 0; c < 4; ++c) {
      src[16 + c] = src8[16 + c] = in.tex[st.texSwap[c]];
      src[20 + c] = src8[20 + c] = in.ras[st.rasSwap[c]];
      src[24 + c] = src8[24 + c] = st.konst[c];
    }
    Execute(st, src, src8);
  }
  const Compiled& last = stages[n - 1];
  for (int c = 0; c < 3; ++c) out[c] = Clamp8(src[last.colorOut * 4 + c]);
  out[3] = Clamp8(src[last.alphaOut * 4 + 3]);
}

template <typename Fetch>
void GXTev::Run(const Config& cfg, Fetch&& fetch, int out[4]) {
  Compiled stages[16];
  for (int s = 0; s < cfg.numStages; ++s) Compile(cfg, cfg.stages[s], stages[s]);
  Run(cfg, stages, fetch, out);
}
