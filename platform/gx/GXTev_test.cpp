/*
 * Checks the TEV's colour arithmetic by running small stage configurations and comparing the
 * results with worked numbers or with a scalar rule. The single-pixel tests fill a Config and hand
 * it to RunPixel, which compiles its stages, prepares the rows, runs them and reads back both the
 * registers and the clamped output. The order is fixed: compile, PrepareRows, RunRows, then
 * OutputRows, since each step takes what the previous ones filled in. Two exhaustive tests use
 * whole batches instead, one calling CombineRow directly and one driving RunRows over every pair
 * of 8-bit factors.
 */
#include "platform/gx/GXTev.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gx/gx.h"

namespace {

// One pixel through the stages of a configuration on the TEV's batch path (GXTev::RunRows), every
// stage given the same texel and rasterised colour.
struct PixelRun {
  // Kept beside the output because registers can hold values outside 0..255, such as -155, which
  // the output would show as 0.
  int regs[GXTev::kNumRegs][4];  // the registers after the last stage, full values
  int out[4];                    // the final colour
};

// Only column 0 of each row is used, as the batch is one pixel wide. The results are copied into
// the returned struct by value, so nothing in it refers to the rows, which are freed on return.
PixelRun RunPixel(const GXTev::Config& cfg, const int tex[4] = nullptr,
                  const int ras[4] = nullptr) {
  GXTev::Compiled stages[kGXMaxTevStages];
  // Only the first numStages entries are compiled, so numStages must not exceed kGXMaxTevStages,
  // the size of the array.
  for (int s = 0; s < cfg.numStages; ++s) GXTev::Compile(cfg, cfg.stages[s], stages[s]);
  int16_t texRow[4][GXTev::kMaxBatch] = {}, rasRow[4][GXTev::kMaxBatch] = {};
  const int16_t* texRows[4];
  const int16_t* rasRows[4];
  for (int c = 0; c < 4; ++c) {
    // A caller that passes no texel or rasterised colour gets zero in all four channels.
    texRow[c][0] = int16_t(tex ? tex[c] : 0);
    rasRow[c][0] = int16_t(ras ? ras[c] : 0);
    texRows[c] = texRow[c];
    rasRows[c] = rasRow[c];
  }
  auto rows = std::make_unique<GXTev::Rows>();
  GXTev::PrepareRows(cfg, stages, nullptr, *rows);
  GXTev::RunRows(
      cfg, stages, 1,
      [&](int, const int16_t* const*& t, const int16_t* const*& r) {
        // The stage number is ignored, which is what gives every stage the same inputs.
        t = texRows;
        r = rasRows;
      },
      *rows);
  PixelRun run;
  // RegSource translates a register and channel into the index of its row, so the test does not
  // depend on how the rows are laid out.
  for (int r = 0; r < GXTev::kNumRegs; ++r)
    for (int c = 0; c < 4; ++c) run.regs[r][c] = rows->reg[GXTev::RegSource(r, c)][0];
  const int16_t* out[4];
  GXTev::OutputRows(cfg, stages, *rows, out);
  for (int c = 0; c < 4; ++c) run.out[c] = out[c][0];
  return run;
}

// Runs one stage whose colour inputs are registers REG0 (a), REG1 (b), REG2 (c) and PREV (d), and
// returns the red result.
int Combine(int a, int b, int c, int d, int op, int bias, int scale, bool clamp) {
  // The stage count, alpha inputs and swap tables keep the defaults of Config; only the colour
  // side of stage 0 is set up.
  GXTev::Config cfg;
  GXTev::Stage& st = cfg.stages[0];
  st.colorIn[0] = GX_CC_C0;
  st.colorIn[1] = GX_CC_C1;
  st.colorIn[2] = GX_CC_C2;
  st.colorIn[3] = GX_CC_CPREV;
  st.colorOp = uint8_t(op);
  st.colorBias = uint8_t(bias);
  st.colorScale = uint8_t(scale);
  st.colorClamp = clamp;
  st.colorOut = GX_TEVPREV;
  // The rows follow register numbering, with PREV first and then REG0, REG1 and REG2, so d comes
  // before a, b and c. Red, green and blue get the same value, which makes red alone enough to
  // check.
  const int16_t regs[4][4] = {{int16_t(d), int16_t(d), int16_t(d), 0},
                              {int16_t(a), int16_t(a), int16_t(a), 0},
                              {int16_t(b), int16_t(b), int16_t(b), 0},
                              {int16_t(c), int16_t(c), int16_t(c), 0}};
  std::memcpy(cfg.regs, regs, sizeof(regs));
  // Reads the register rather than the final output, because the unclamped cases expect values
  // such as -118 or 400 that the output range cannot hold.
  return RunPixel(cfg).regs[GX_TEVPREV][0];
}

// Each case names its inputs and the result worked out by hand. For "modulate half", c = 128
// becomes a weight of 129, so 128 x 129 = 16512, and (16512 + 128) >> 8 = 65. For "divide 2", 101
// x 256 / 2 = 12928, which rounds up to 51. The comparison cases yield d + c when the test on red
// holds (5 + 77 = 82) and d alone when it fails.
TEST(GXTev, CombinesWithTheConsoleIntegerRules) {
  struct Case {
    const char* what;
    int a, b, c, d, op, bias, scale;
    bool clamp;
    int expect;
  } cases[] = {
      {"modulate full", 0, 255, 255, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 255},
      {"modulate half", 0, 128, 128, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 65},
      {"c 0 passes a", 200, 10, 0, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 200},
      {"c 255 passes b", 200, 10, 255, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 10},
      {"add d", 0, 0, 0, 100, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 100},
      {"sub", 0, 255, 255, 100, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, false, -155},
      {"sub clamps to 0", 0, 255, 255, 100, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, true, 0},
      {"add half bias", 0, 0, 0, 10, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, true, 138},
      {"sub half bias", 0, 0, 0, 10, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1, false, -118},
      {"scale 2", 0, 0, 0, 100, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, 200},
      {"scale 4 saturates", 0, 0, 0, 100, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, true, 255},
      {"scale 4 unclamped", 0, 0, 0, 100, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, false, 400},
      {"divide 2", 0, 0, 0, 101, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, true, 51},
      {"unclamped limit", 0, 0, 0, 1023, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, false, 1023},
      {"negative input clamps to 0", -50, 0, 0, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 0},
      {"input above 255 clamps", 0, 300, 255, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 255},
      {"signed d", 0, 0, 0, -90, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, false, -90},
      {"r8 greater passes c", 20, 10, 77, 5, GX_TEV_COMP_R8_GT, 0, 0, true, 82},
      {"r8 greater fails", 10, 20, 77, 5, GX_TEV_COMP_R8_GT, 0, 0, true, 5},
      {"r8 equal", 10, 10, 77, 5, GX_TEV_COMP_R8_EQ, 0, 0, true, 82},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Combine(c.a, c.b, c.c, c.d, c.op, c.bias, c.scale, c.clamp), c.expect) << c.what;
}

TEST(GXTev, RowsFollowTheStageArithmeticForEveryMode) {
  // The rule of GXTev.h in plain integers, against rows of every c for a grid of a, b and d that
  // holds the edges (0, 127/128, 255; the ends of d's range; values around bias and rounding
  // steps), for both operations, every bias and scale, clamped or not.
  auto rule = [](int a, int b, int c, int d, int op, int bias, int scale, bool clamp) {
    // Stretches 0..255 to 0..256 so that the largest c selects b completely: 127 stays 127, 128
    // becomes 129 and 255 becomes 256.
    const int c1 = c + (c >> 7);
    const int lerp = a * (256 - c1) + b * c1;
    // The sum carries eight fractional bits, hence d times 256. Subtraction negates the blend of a
    // and b, not d.
    int v = 256 * d + (op == GX_TEV_SUB ? -lerp : lerp);
    v += bias == GX_TB_ADDHALF ? 128 * 256 : bias == GX_TB_SUBHALF ? -128 * 256 : 0;
    // Scaling comes before rounding, so halving keeps the half that the rounding step then sees.
    v = scale == GX_CS_SCALE_2    ? v * 2
        : scale == GX_CS_SCALE_4  ? v * 4
        : scale == GX_CS_DIVIDE_2 ? v >> 1
                                  : v;
    // Adds half and shifts down, so halves round upwards for both signs: v = 128 gives 1, while v
    // = -128 gives 0 and v = -129 gives -1.
    const int r = (v + 128) >> 8;
    // An unclamped result still saturates, at the ends of the signed 11-bit range.
    const int lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
    return r < lo ? lo : r > hi ? hi : r;
  };
  // The inputs a and b stay within 8 bits here, while d covers the whole signed register range.
  const int ab[] = {0, 1, 2, 127, 128, 129, 200, 254, 255};
  const int ds[] = {-1024, -1023, -300, -129, -128, -1, 0, 1, 128, 255, 600, 1022, 1023};
  int16_t a[256], b[256], c[256], d[256], out[256];
  // One row holds every possible c, so a single CombineRow call tests all 256 weights for a given
  // a, b and d.
  for (int i = 0; i < 256; ++i) c[i] = int16_t(i);
  // Counts every mismatch, but only the first five are printed, so a broken mode does not flood
  // the log. The increment sits behind the comparison and runs only on a mismatch.
  int wrong = 0;
  for (int op : {GX_TEV_ADD, GX_TEV_SUB})
    for (int bias : {GX_TB_ZERO, GX_TB_ADDHALF, GX_TB_SUBHALF})
      for (int scale : {GX_CS_SCALE_1, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2})
        for (bool clamp : {false, true})
          for (int av : ab)
            for (int bv : ab)
              for (int dv : ds) {
                for (int i = 0; i < 256; ++i) {
                  a[i] = int16_t(av);
                  b[i] = int16_t(bv);
                  d[i] = int16_t(dv);
                }
                GXTev::CombineRow(256, a, b, c, d, op, bias, scale, clamp, out);
                for (int i = 0; i < 256; ++i)
                  if (out[i] != rule(av, bv, i, dv, op, bias, scale, clamp) && wrong++ < 5)
                    ADD_FAILURE() << "a " << av << " b " << bv << " c " << i << " d " << dv
                                  << " op " << op << " bias " << bias << " scale " << scale
                                  << " clamp " << clamp << ": " << out[i];
              }
  EXPECT_EQ(wrong, 0);
}

// Stages here pass their d input through unchanged (a, b and c are zero), so the register shows
// exactly what the selection delivered.
TEST(GXTev, KonstSelectionsAndSwapTablesFeedTheInputs) {
  GXTev::Config cfg;
  // Four different values, so that a selection reading the wrong channel gives a wrong number.
  cfg.konst[2][0] = 11;
  cfg.konst[2][1] = 22;
  cfg.konst[2][2] = 33;
  cfg.konst[2][3] = 44;
  struct Case {
    // A whole-constant selection keeps the channels apart, while a single-channel one such as K2_G
    // repeats its value, 22, in red, green and blue. The fractions are of 255 rounded to 8 bits:
    // 1/2 is 128, 1/4 is 64 and 1/8 is 32.
    int kcsel, kasel;
    int expect[4];
  } cases[] = {
      {GX_TEV_KCSEL_K2, GX_TEV_KASEL_K2_A, {11, 22, 33, 44}},
      {GX_TEV_KCSEL_K2_G, GX_TEV_KASEL_K2_R, {22, 22, 22, 11}},
      {GX_TEV_KCSEL_1_2, GX_TEV_KASEL_1_4, {128, 128, 128, 64}},
      {GX_TEV_KCSEL_1, GX_TEV_KASEL_1_8, {255, 255, 255, 32}},
  };
  for (const Case& c : cases) {
    // The same Config is reused by all cases, so each iteration sets every input and selection it
    // depends on.
    GXTev::Stage& st = cfg.stages[0];
    st.colorIn[0] = st.colorIn[1] = st.colorIn[2] = GX_CC_ZERO;
    st.colorIn[3] = GX_CC_KONST;
    st.alphaIn[0] = st.alphaIn[1] = st.alphaIn[2] = GX_CA_ZERO;
    st.alphaIn[3] = GX_CA_KONST;
    st.kcsel = uint8_t(c.kcsel);
    st.kasel = uint8_t(c.kasel);
    const PixelRun run = RunPixel(cfg);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(run.regs[0][k], c.expect[k]) << "sel " << c.kcsel << " channel " << k;
  }

  // Swap table 2 = (blue, blue, blue, alpha) routes the texture's blue into every colour channel.
  cfg = GXTev::Config{};
  GXTev::Stage& st = cfg.stages[0];
  st.colorIn[0] = st.colorIn[1] = st.colorIn[2] = GX_CC_ZERO;
  st.colorIn[3] = GX_CC_TEXC;
  st.texSwap = 2;
  // The second index is the channel being produced and the value is the texel channel it is taken
  // from, with 2 for blue and 3 for alpha.
  cfg.swap[2][0] = 2;
  cfg.swap[2][1] = 2;
  cfg.swap[2][2] = 2;
  cfg.swap[2][3] = 3;
  const int texel[4] = {10, 20, 30, 40};
  const PixelRun run = RunPixel(cfg, texel);
  EXPECT_EQ(run.regs[0][0], 30);
  EXPECT_EQ(run.regs[0][1], 30);
  EXPECT_EQ(run.regs[0][2], 30);
}

// Two stages run in sequence to show that a register written by the first is read by the second
// and that both survive to the end.
TEST(GXTev, TheLastStageGivesTheClampedOutputAndRegistersCarryOver) {
  GXTev::Config cfg;
  cfg.numStages = 2;
  cfg.regs[1][0] = -90;  // REG0 red, signed
  // Stage 0: PREV = REG0 + rasterised colour (unclamped); stage 1: REG2 = PREV x 2.
  GXTev::Stage& s0 = cfg.stages[0];
  s0.colorIn[0] = GX_CC_ZERO;
  s0.colorIn[1] = GX_CC_ZERO;
  s0.colorIn[2] = GX_CC_ZERO;
  s0.colorIn[3] = GX_CC_C0;
  // Without this the stage would store 0 instead of -90, and the doubled value in stage 1 would be
  // 0 as well.
  s0.colorClamp = 0;
  GXTev::Stage& s1 = cfg.stages[1];
  s1.colorIn[0] = GX_CC_ZERO;
  s1.colorIn[1] = GX_CC_ZERO;
  s1.colorIn[2] = GX_CC_ZERO;
  s1.colorIn[3] = GX_CC_CPREV;
  s1.colorScale = GX_CS_SCALE_2;
  s1.colorClamp = 0;
  // Writing to another register leaves PREV as stage 0 left it, so both results can be checked
  // afterwards.
  s1.colorOut = GX_TEVREG2;
  const PixelRun run = RunPixel(cfg);
  EXPECT_EQ(run.regs[GX_TEVPREV][0], -90);
  EXPECT_EQ(run.regs[GX_TEVREG2][0], -180);
  EXPECT_EQ(run.out[0], 0);  // -180 clamps to 0 at the output
}

// A stage that only multiplies (b x c with a and d zero, adding, no bias or scale) gives what the
// stage arithmetic gives for every pair of 8-bit inputs, clamped or not: texel b times rasterised
// colour c, all 65,536 pairs in batches of 64 pixels.
TEST(GXTev, AMultiplyingStageGivesTheStageArithmeticForEveryPair) {
  // Both settings must agree with the scalar rule. The largest product, 255 x 256, gives 255 after
  // rounding, so the clamp never has anything to cut here.
  for (const bool clamp : {true, false}) {
    GXTev::Config cfg;
    GXTev::Stage& st = cfg.stages[0];
    st.map = GX_TEXMAP0;
    st.coord = GX_TEXCOORD0;
    st.chan = GX_COLOR0A0;
    // Entries are in the order a, b, c, d, so the texel is b and the rasterised colour is c.
    const uint8_t colorIn[4] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO};
    const uint8_t alphaIn[4] = {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO};
    std::memcpy(st.colorIn, colorIn, 4);
    std::memcpy(st.alphaIn, alphaIn, 4);
    st.colorClamp = st.alphaClamp = clamp ? 1 : 0;
    GXTev::Compiled stages[1];
    GXTev::Compile(cfg, st, stages[0]);
    auto rows = std::make_unique<GXTev::Rows>();
    // Done once per configuration; the batches below reuse the prepared rows.
    GXTev::PrepareRows(cfg, stages, nullptr, *rows);
    int16_t texRow[4][GXTev::kMaxBatch], rasRow[4][GXTev::kMaxBatch];
    // These pointers stay fixed while the arrays behind them are refilled for each batch.
    const int16_t* texRows[4] = {texRow[0], texRow[1], texRow[2], texRow[3]};
    const int16_t* rasRows[4] = {rasRow[0], rasRow[1], rasRow[2], rasRow[3]};
    for (int first = 0; first < 65536; first += GXTev::kMaxBatch) {
      for (int i = 0; i < GXTev::kMaxBatch; ++i)
        for (int ch = 0; ch < 4; ++ch) {
          // Each channel walks the pairs from its own starting point.
          const int pair = (first + i + ch * 16411) & 0xFFFF;
          // The high byte of the pair is b and the low byte c. Channel 1 starts at pair 16411,
          // which is b = 64 and c = 27. The mask wraps each channel round, so all four still visit
          // every pair, but at different times, and a mix-up of channels shows.
          texRow[ch][i] = int16_t(pair >> 8);
          rasRow[ch][i] = int16_t(pair & 255);
        }
      GXTev::RunRows(
          cfg, stages, GXTev::kMaxBatch,
          [&](int, const int16_t* const*& t, const int16_t* const*& r) {
            t = texRows;
            r = rasRows;
          },
          *rows);
      const int16_t* out[4];
      GXTev::OutputRows(cfg, stages, *rows, out);
      for (int i = 0; i < GXTev::kMaxBatch; ++i)
        for (int ch = 0; ch < 4; ++ch) {
          // The scalar Combine is the reference, with a and d zero as in the stage.
          const int expect = GXTev::Combine(0, texRow[ch][i], rasRow[ch][i], 0, GX_TEV_ADD,
                                            GX_TB_ZERO, GX_CS_SCALE_1, clamp);
          ASSERT_EQ(out[ch][i], expect) << "b " << texRow[ch][i] << " c " << rasRow[ch][i]
                                        << " channel " << ch << " clamp " << clamp;
        }
    }
  }
}

}  // namespace
