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
//
// The stages run over a batch of pixels at a time (RunRows): each stage is one loop over the
// batch's rows of values, in the order texture sampling (the caller's), source routing, combining.
#pragma once

#include <cstdint>

#include "platform/gx/GXHardware.h"
#include "platform/gx/gx.h"

class GXTev {
 public:
  static constexpr int kNumRegs = 4;   // PREV, REG0, REG1, REG2 (GXTevRegID order)
  static constexpr int kNumKonst = 4;  // GX_KCOLOR0 .. GX_KCOLOR3
  static constexpr int kNumSwapTables = 4;
  static constexpr int kNumIndMtx = 3;                   // GX_ITM_0 .. GX_ITM_2
  static constexpr int kRegMin = -1024, kRegMax = 1023;  // register values are signed 11-bit

  struct Stage {
    uint8_t coord = GX_TEXCOORD_NULL, map = GX_TEXMAP_NULL, chan = GX_COLOR_NULL;
    uint8_t colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    uint8_t alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    uint8_t colorOp = GX_TEV_ADD, colorBias = GX_TB_ZERO, colorScale = GX_CS_SCALE_1;
    uint8_t colorClamp = 1, colorOut = GX_TEVPREV;
    uint8_t alphaOp = GX_TEV_ADD, alphaBias = GX_TB_ZERO, alphaScale = GX_CS_SCALE_1;
    uint8_t alphaClamp = 1, alphaOut = GX_TEVPREV;
    uint8_t kcsel = GX_TEV_KCSEL_K0, kasel = GX_TEV_KASEL_K0_A;
    uint8_t rasSwap = GX_TEV_SWAP0, texSwap = GX_TEV_SWAP0;
    // Indirect warp of this stage's texture coordinate.
    uint8_t indMtx = GX_ITM_OFF;
    uint8_t indStage = GX_INDTEXSTAGE0, indSigned = 0, indReplace = 0;
  };
  struct Config {
    int numStages = 1;
    Stage stages[kGXMaxTevStages];
    int16_t regs[kNumRegs][4] = {};
    uint8_t konst[kNumKonst][4] = {};
    uint8_t swap[kNumSwapTables][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    int numIndStages = 0;
    uint8_t indCoord = 0, indMap = 0, indScaleS = 0, indScaleT = 0;
    float indMtx[kNumIndMtx][2][3] = {};
    int8_t indExp[kNumIndMtx] = {};
  };

  // The sources of a compiled stage: offsets into one flat array of values (one pixel) or of rows
  // (a batch), so that running a stage does no argument decoding.
  enum Source : uint8_t {
    kSrcReg = 0,     // register r channel c at kSrcReg + 4 r + c (RegSource)
    kSrcTex = 16,    // the stage's texel, channels after its swap table
    kSrcRas = 20,    // the stage's rasterised colour, channels after its swap table
    kSrcKonst = 24,  // the stage's konst selections
    kSrcZero = 28,
    kSrcOne = 29,    // 255
    kSrcHalf = 30,   // 128
    kSrcSpare = 31,  // never selected; reads 0
    kNumSources = 32,
  };
  static constexpr int RegSource(int reg, int channel) { return kSrcReg + 4 * reg + channel; }
  // Bits of a source mask (1 << source) that stand for register channels.
  static constexpr uint32_t kRegSourceBits = (1u << kSrcTex) - 1;

  // A stage turned into sources and settings.
  struct Compiled {
    uint8_t colorSrc[4][3];  // input a..d, channel r, g, b
    uint8_t alphaSrc[4];
    uint8_t colorOp, colorBias, colorScale, colorClamp, colorOut;
    uint8_t alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    uint8_t texSwap[4], rasSwap[4];
    int16_t konst[4];
  };
  static void Compile(const Config& cfg, const Stage& st, Compiled& out);
  // Which rasterised colour (0 or 1) a stage's channel selection reads; -1 for none.
  static int RasColor(int chan);

  static inline int Clamp8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
  static inline int Clamp11(int v) { return v < kRegMin ? kRegMin : v > kRegMax ? kRegMax : v; }
  // One channel of an add or subtract stage over n pixels: out[i] from inputs a, b, c (0..255) and
  // d (-1024..1023), with the stage's operation, bias, scale and clamp; out must not overlap the
  // inputs. The one implementation of the stage arithmetic; everything else calls it.
  static void CombineRow(int n, const int16_t* a, const int16_t* b, const int16_t* c,
                         const int16_t* d, int op, int bias, int scale, bool clamp, int16_t* out);
  static int Combine(int a, int b, int c, int d, int op, int bias, int scale, bool clamp);
  // One compiled stage on one pixel's source values (inputs already in place). src holds the values
  // and src8 the same clamped to 0..255 (the a, b and c inputs).
  static void Execute(const Compiled& st, int src[kNumSources], int src8[kNumSources]);

  // ---- A batch of pixels -------------------------------------------------------------------

  static constexpr int kMaxBatch = 64;
  // The working set of a batch: a row of values per register channel, a pixel per entry.
  struct Rows {
    // Rows that stay the same for every batch of one configuration (PrepareRows): the register
    // channels before any stage writes them, full and clamped to 0..255, and each stage's konst
    // values.
    const void* preparedFor = nullptr;
    int16_t regConst[kSrcTex][kMaxBatch], reg8Const[kSrcTex][kMaxBatch];
    int16_t konst[kGXMaxTevStages][4][kMaxBatch];
    // Register channels written by the stages: two rows each, so that a stage never overwrites a
    // row it reads; and the clamped copies of results that are not clamped.
    int16_t regBuf[kSrcTex][2][kMaxBatch];
    int16_t reg8Buf[kSrcTex][2][kMaxBatch];
    // The current row of each register channel, full and clamped to 0..255 (one of the rows above
    // or a source row that a stage passed through).
    const int16_t* reg[kSrcTex];
    const int16_t* reg8[kSrcTex];
  };
  // The rows of one stage's sources, full and clamped to 0..255.
  struct SourceRows {
    const int16_t* full[kNumSources];
    const int16_t* clamped[kNumSources];
  };

  // Fills the constant rows of a configuration with compiled stages, unless they were filled for
  // the same key (a key whose configuration may have changed must be forgotten by setting
  // rows.preparedFor to null).
  static void PrepareRows(const Config& cfg, const Compiled* stages, const void* key, Rows& rows);
  // Runs stages 0..numStages-1 over n pixels (n <= kMaxBatch) with prepared rows. inputs(s, tex,
  // ras) samples stage s's texture and names its texel rows and rasterised colour rows (each an
  // array of four rows r, g, b, a; null: zeros).
  template <typename Inputs>
  static void RunRows(const Config& cfg, const Compiled* stages, int n, Inputs&& inputs,
                      Rows& rows);
  // The final colour after RunRows: the last stage's output register, clamped to 0..255 (r, g, b,
  // a).
  static void OutputRows(const Config& cfg, const Compiled* stages, const Rows& rows,
                         const int16_t* out[4]);

  // The steps of a stage in RunRows.
  static void StartRows(Rows& rows);
  static void RouteSources(const Compiled& cs, int stage, const int16_t* const* tex,
                           const int16_t* const* ras, const Rows& rows, SourceRows& src);
  static void CombineStage(const Compiled& cs, int n, const SourceRows& src, Rows& rows);
};

template <typename Inputs>
void GXTev::RunRows(const Config& cfg, const Compiled* stages, int n, Inputs&& inputs, Rows& rows) {
  StartRows(rows);
  for (int s = 0; s < cfg.numStages; ++s) {
    const int16_t* const* tex = nullptr;
    const int16_t* const* ras = nullptr;
    inputs(s, tex, ras);
    SourceRows src;
    RouteSources(stages[s], s, tex, ras, rows, src);
    CombineStage(stages[s], n, src, rows);
  }
}
