// The TEV's compare operations at their boundaries: every compare function with equal inputs and
// with inputs one apart, against results worked out by hand (not against the scalar stage, which
// the rasteriser tests use as their reference).
#include "platform/gx/GXTev.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gx/gx.h"

namespace {

struct CompareRun {
  int color[3];
  int alpha;
};

// One stage on the batch path: colour inputs a = REG0, b = REG1, c = REG2, d = PREV, alpha inputs
// likewise, with the given compare operations.
CompareRun RunCompareStage(int colorOp, int alphaOp, const int a[4], const int b[4]) {
  GXTev::Config cfg;
  GXTev::Stage& st = cfg.stages[0];
  st.colorIn[0] = GX_CC_C0;
  st.colorIn[1] = GX_CC_C1;
  st.colorIn[2] = GX_CC_C2;
  st.colorIn[3] = GX_CC_CPREV;
  st.alphaIn[0] = GX_CA_A0;
  st.alphaIn[1] = GX_CA_A1;
  st.alphaIn[2] = GX_CA_A2;
  st.alphaIn[3] = GX_CA_APREV;
  st.colorOp = uint8_t(colorOp);
  st.alphaOp = uint8_t(alphaOp);
  st.colorOut = st.alphaOut = GX_TEVPREV;
  // d = (1, 2, 3, 4) in PREV, c = 100 in every channel of REG2.
  for (int ch = 0; ch < 4; ++ch) {
    cfg.regs[GX_TEVPREV][ch] = int16_t(ch + 1);
    cfg.regs[GX_TEVREG0][ch] = int16_t(a[ch]);
    cfg.regs[GX_TEVREG1][ch] = int16_t(b[ch]);
    cfg.regs[GX_TEVREG2][ch] = 100;
  }
  GXTev::Compiled stage;
  GXTev::Compile(cfg, st, stage);
  int16_t zero[GXTev::kMaxBatch] = {};
  const int16_t* rows[4] = {zero, zero, zero, zero};
  auto out = std::make_unique<GXTev::Rows>();
  GXTev::PrepareRows(cfg, &stage, nullptr, *out);
  GXTev::RunRows(
      cfg, &stage, 1,
      [&](int, const int16_t* const*& t, const int16_t* const*& r) {
        t = rows;
        r = rows;
      },
      *out);
  CompareRun run;
  for (int ch = 0; ch < 3; ++ch) run.color[ch] = out->reg[GXTev::RegSource(GX_TEVPREV, ch)][0];
  run.alpha = out->reg[GXTev::RegSource(GX_TEVPREV, 3)][0];
  return run;
}

TEST(GXTevCompare, EveryColourCompareAtEqualAndNeighbouringValues) {
  // Inputs as (r, g, b, a). A passing compare adds c (100) to d (1, 2, 3).
  const int kSame[4] = {10, 20, 30, 40};
  const int kRedAbove[4] = {11, 20, 30, 40};   // only red one higher
  const int kRedBelow[4] = {9, 20, 30, 40};    // only red one lower
  const int kGreenAbove[4] = {9, 21, 30, 40};  // green one higher, red one lower
  const int kBlueAbove[4] = {9, 19, 31, 40};   // blue one higher, red and green lower
  struct Case {
    const char* what;
    int op;
    const int* a;
    int expect[3];
  } cases[] = {
      {"r8 gt, equal", GX_TEV_COMP_R8_GT, kSame, {1, 2, 3}},
      {"r8 gt, red above", GX_TEV_COMP_R8_GT, kRedAbove, {101, 102, 103}},
      {"r8 gt, red below", GX_TEV_COMP_R8_GT, kRedBelow, {1, 2, 3}},
      {"r8 gt, green above", GX_TEV_COMP_R8_GT, kGreenAbove, {1, 2, 3}},
      {"r8 eq, equal", GX_TEV_COMP_R8_EQ, kSame, {101, 102, 103}},
      {"r8 eq, red above", GX_TEV_COMP_R8_EQ, kRedAbove, {1, 2, 3}},
      {"r8 eq, red below", GX_TEV_COMP_R8_EQ, kRedBelow, {1, 2, 3}},
      {"gr16 gt, equal", GX_TEV_COMP_GR16_GT, kSame, {1, 2, 3}},
      {"gr16 gt, red above", GX_TEV_COMP_GR16_GT, kRedAbove, {101, 102, 103}},
      {"gr16 gt, green above", GX_TEV_COMP_GR16_GT, kGreenAbove, {101, 102, 103}},
      {"gr16 gt, blue above", GX_TEV_COMP_GR16_GT, kBlueAbove, {1, 2, 3}},
      {"gr16 eq, equal", GX_TEV_COMP_GR16_EQ, kSame, {101, 102, 103}},
      {"gr16 eq, red above", GX_TEV_COMP_GR16_EQ, kRedAbove, {1, 2, 3}},
      {"bgr24 gt, equal", GX_TEV_COMP_BGR24_GT, kSame, {1, 2, 3}},
      {"bgr24 gt, red above", GX_TEV_COMP_BGR24_GT, kRedAbove, {101, 102, 103}},
      {"bgr24 gt, red below", GX_TEV_COMP_BGR24_GT, kRedBelow, {1, 2, 3}},
      {"bgr24 gt, blue above", GX_TEV_COMP_BGR24_GT, kBlueAbove, {101, 102, 103}},
      {"bgr24 eq, equal", GX_TEV_COMP_BGR24_EQ, kSame, {101, 102, 103}},
      {"bgr24 eq, blue above", GX_TEV_COMP_BGR24_EQ, kBlueAbove, {1, 2, 3}},
      {"rgb8 gt, equal", GX_TEV_COMP_RGB8_GT, kSame, {1, 2, 3}},
      {"rgb8 gt, red above", GX_TEV_COMP_RGB8_GT, kRedAbove, {101, 2, 3}},
      {"rgb8 gt, green above", GX_TEV_COMP_RGB8_GT, kGreenAbove, {1, 102, 3}},
      {"rgb8 gt, blue above", GX_TEV_COMP_RGB8_GT, kBlueAbove, {1, 2, 103}},
      {"rgb8 eq, equal", GX_TEV_COMP_RGB8_EQ, kSame, {101, 102, 103}},
      {"rgb8 eq, red above", GX_TEV_COMP_RGB8_EQ, kRedAbove, {1, 102, 103}},
      {"rgb8 eq, blue above", GX_TEV_COMP_RGB8_EQ, kBlueAbove, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const CompareRun run = RunCompareStage(c.op, GX_TEV_ADD, c.a, kSame);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(run.color[ch], c.expect[ch]) << c.what << " ch " << ch;
  }
}

TEST(GXTevCompare, EveryAlphaCompareAtEqualAndNeighbouringValues) {
  // A passing compare adds c (100) to d's alpha (4).
  struct Case {
    const char* what;
    int op;
    int aAlpha, bAlpha;
    int expect;
  } cases[] = {
      {"a8 gt, equal", GX_TEV_COMP_A8_GT, 40, 40, 4},
      {"a8 gt, one above", GX_TEV_COMP_A8_GT, 41, 40, 104},
      {"a8 gt, one below", GX_TEV_COMP_A8_GT, 39, 40, 4},
      {"a8 eq, equal", GX_TEV_COMP_A8_EQ, 40, 40, 104},
      {"a8 eq, one above", GX_TEV_COMP_A8_EQ, 41, 40, 4},
      {"a8 eq, one below", GX_TEV_COMP_A8_EQ, 39, 40, 4},
      // Inputs beyond 8 bits are clamped before they are compared: 300 and 255 are equal.
      {"a8 eq, clamped", GX_TEV_COMP_A8_EQ, 300, 255, 104},
      {"a8 gt, clamped", GX_TEV_COMP_A8_GT, 300, 255, 4},
  };
  for (const Case& c : cases) {
    const int a[4] = {10, 20, 30, c.aAlpha};
    const int b[4] = {10, 20, 30, c.bAlpha};
    EXPECT_EQ(RunCompareStage(GX_TEV_ADD, c.op, a, b).alpha, c.expect) << c.what;
  }
}

}  // namespace
