/*
 * Checks single pixels of the pixel engine against worked values, then uses that per-pixel path as
 * the reference for its run and batch paths. The worked-value tests call Finish, or FogFactor for
 * fog, and read the EFB back with ColorAt and DepthAt. The comparison tests give two engines the
 * same destination pixels, draw on one pixel by pixel and on the other with FinishUniformRun or
 * FinishMany, and require equal results. Random inputs come from fixed seeds, so a failing round
 * can be repeated.
 */
#include "platform/gx/GXPixelEngine.h"

#include <gtest/gtest.h>

#include "platform/gx/gx.h"

namespace {

// Packs channels as ColorAt returns them, red in the low byte and alpha in the top one. Arguments
// must be 0..255: nothing is masked, so a larger value would spill into the next channel.
uint32_t Rgba(int r, int g, int b, int a) { return uint32_t(r | g << 8 | b << 16 | a << 24); }

// A config that writes every pixel unchanged in the RGBA6 format.
GXPixelEngine::Config Plain() {
  // Fields not set here keep the Config defaults, so a test changes only what it studies.
  GXPixelEngine::Config c;
  c.zEnable = 0;
  c.zBeforeTex = 0;
  return c;
}

TEST(GXPixelEngine, AlphaCompareCombinesBothTests) {
  // References sit on the edges of the strict compares: under GREATER 100 AND LESS 200, alpha 150
  // passes while 100 and 200 fail. For alpha 7, EQUAL 7 and ALWAYS are both true, so XOR rejects
  // the pixel; two NEVERs are both false, so XNOR accepts it.
  struct Case {
    int comp0, ref0, op, comp1, ref1, alpha;
    bool pass;
  } cases[] = {
      {GX_GREATER, 100, GX_AOP_AND, GX_LESS, 200, 150, true},
      {GX_GREATER, 100, GX_AOP_AND, GX_LESS, 200, 100, false},
      {GX_GREATER, 100, GX_AOP_AND, GX_LESS, 200, 200, false},
      {GX_GEQUAL, 100, GX_AOP_OR, GX_NEVER, 0, 100, true},
      {GX_LEQUAL, 10, GX_AOP_OR, GX_GEQUAL, 250, 100, false},
      {GX_EQUAL, 7, GX_AOP_XOR, GX_ALWAYS, 0, 7, false},
      {GX_NEQUAL, 7, GX_AOP_XOR, GX_ALWAYS, 0, 7, true},
      {GX_NEVER, 0, GX_AOP_XNOR, GX_NEVER, 0, 7, true},
      {GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0, 0, true},
  };
  for (const Case& c : cases) {
    GXPixelEngine pe;
    GXPixelEngine::Config cfg = Plain();
    cfg.alphaComp0 = uint8_t(c.comp0);
    cfg.alphaRef0 = uint8_t(c.ref0);
    cfg.alphaOp = uint8_t(c.op);
    cfg.alphaComp1 = uint8_t(c.comp1);
    cfg.alphaRef1 = uint8_t(c.ref1);
    // The colour channels are nonzero so that a written pixel reads back nonzero even with alpha
    // 0; a discarded one leaves the new engine's 0.
    const int color[4] = {252, 252, 252, c.alpha};
    pe.Finish(cfg, 0, 0, color);
    EXPECT_EQ(pe.ColorAt(0, 0) != 0, c.pass)
        << "comp " << c.comp0 << " op " << c.op << " alpha " << c.alpha;
  }
}

TEST(GXPixelEngine, DepthIsTestedEarlyOrLate) {
  struct Case {
    int func;
    uint32_t stored, incoming;
    bool before, alphaFails;
    uint32_t depthAfter;
    bool colourWritten;
  } cases[] = {
      {GX_LEQUAL, 100, 100, false, false, 100, true},
      {GX_LESS, 100, 100, false, false, 100, false},
      {GX_GREATER, 100, 200, false, false, 200, true},
      {GX_LEQUAL, 100, 50, false, true, 100, false},  // late: a discarded pixel keeps depth
      {GX_LEQUAL, 100, 50, true, true, 50, false},    // early: depth written before alpha compare
      {GX_NEVER, 100, 50, true, false, 100, false},
  };
  for (const Case& c : cases) {
    GXPixelEngine pe;
    GXPixelEngine::Config cfg;
    cfg.zFunc = uint8_t(c.func);
    cfg.zBeforeTex = c.before;
    if (c.alphaFails) cfg.alphaComp0 = GX_NEVER;
    pe.PokeZ(0, 0, c.stored, GX_PF_RGBA6_Z24);
    const int color[4] = {255, 255, 255, 255};
    // A false result from EarlyDepth must skip Finish. With zBeforeTex set, the depth is already
    // stored when the alpha compare rejects the colour, hence 50 in that row; otherwise it waits
    // for Finish and stays 100.
    if (pe.EarlyDepth(cfg, 0, c.incoming)) pe.Finish(cfg, 0, c.incoming, color);
    EXPECT_EQ(pe.DepthAt(0, 0), c.depthAfter) << "func " << c.func << " before " << c.before;
    EXPECT_EQ(pe.ColorAt(0, 0) != 0, c.colourWritten)
        << "func " << c.func << " before " << c.before;
  }
}

TEST(GXPixelEngine, BlendFactorsSubtractAndLogic) {
  const uint32_t dst = Rgba(203, 101, 40, 130);  // values the RGBA6 format holds exactly
  const int src[4] = {60, 120, 240, 64};
  // Expected values include the reduction to six bits: source 120 becomes 30 and expands to 121.
  // Products are rounded by adding 127 before dividing by 255: DSTCLR red is (60 x 203 + 127) /
  // 255 = 48, where truncation would give 47 and store 44. SUBTRACT takes the source from the
  // destination, 203 - 60 = 143 stored as 142, and stops at 0.
  struct Case {
    int type, srcF, dstF, op;
    uint32_t expect;
  } cases[] = {
      {GX_BM_NONE, 0, 0, 0, Rgba(60, 121, 243, 65)},
      {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, 0, Rgba(60, 121, 243, 65)},
      {GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, 0, dst},
      // (60 x 64 + 203 x 191) / 255 = 167.6 -> 167, reduced to 6 bits (41) and expanded: 166
      {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0, Rgba(166, 105, 89, 113)},
      {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, 0, Rgba(255, 223, 255, 195)},
      {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, 0, Rgba(130, 109, 142, 97)},
      {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, 0, Rgba(48, 48, 36, 32)},
      {GX_BM_SUBTRACT, 0, 0, 0, Rgba(142, 0, 0, 65)},
      {GX_BM_LOGIC, 0, 0, GX_LO_XOR, Rgba(247, 28, 219, 195)},
      {GX_BM_LOGIC, 0, 0, GX_LO_CLEAR, 0},
  };
  for (const Case& c : cases) {
    GXPixelEngine pe;
    // PokeColor takes alpha, red, green and blue from the top byte down, while dst has red lowest,
    // so red and blue trade places here.
    pe.PokeColor(
        0, 0, (dst >> 24) << 24 | (dst & 255) << 16 | ((dst >> 8) & 255) << 8 | ((dst >> 16) & 255),
        GX_PF_RGBA6_Z24);
    ASSERT_EQ(pe.ColorAt(0, 0), dst);
    GXPixelEngine::Config cfg = Plain();
    cfg.blendType = uint8_t(c.type);
    cfg.blendSrc = uint8_t(c.srcF);
    cfg.blendDst = uint8_t(c.dstF);
    cfg.logicOp = uint8_t(c.op);
    pe.Finish(cfg, 0, 0, src);
    uint32_t got = pe.ColorAt(0, 0);
    EXPECT_EQ(got, c.expect) << "type " << c.type << " factors " << c.srcF << "/" << c.dstF
                             << " got " << (got & 255) << "," << ((got >> 8) & 255) << ","
                             << ((got >> 16) & 255) << "," << (got >> 24);
  }
}

TEST(GXPixelEngine, UpdateMasksDestinationAlphaAndPixelFormats) {
  const int color[4] = {17, 130, 250, 99};
  // Masked channels keep the new engine's 0. RGB565 cuts blue to five bits, so 250 becomes 31 and
  // reads back as 255, against 251 in RGBA6. The last row has alphaUpdate off yet expects alpha
  // 65: the enabled destination alpha, 64, is still written, reduced to six bits.
  struct Case {
    const char* what;
    int pixelFmt;
    bool colorUpdate, alphaUpdate, dstAlpha;
    uint32_t expect;
  } cases[] = {
      {"rgba6 keeps six bits", GX_PF_RGBA6_Z24, true, true, false, Rgba(16, 130, 251, 97)},
      {"rgb565 has no alpha", GX_PF_RGB565_Z16, true, true, false, Rgba(16, 130, 255, 255)},
      {"colour masked", GX_PF_RGBA6_Z24, false, true, false, Rgba(0, 0, 0, 97)},
      {"alpha masked", GX_PF_RGBA6_Z24, true, false, false, Rgba(16, 130, 251, 0)},
      {"destination alpha", GX_PF_RGBA6_Z24, true, false, true, Rgba(16, 130, 251, 65)},
  };
  for (const Case& c : cases) {
    GXPixelEngine pe;
    GXPixelEngine::Config cfg = Plain();
    cfg.pixelFmt = uint8_t(c.pixelFmt);
    cfg.colorUpdate = c.colorUpdate;
    cfg.alphaUpdate = c.alphaUpdate;
    cfg.dstAlphaEnable = c.dstAlpha;
    cfg.dstAlpha = 64;
    pe.Finish(cfg, 0, 0, color);
    EXPECT_EQ(pe.ColorAt(0, 0), c.expect) << c.what;
  }
  // 16-bit depth keeps the top 16 bits.
  GXPixelEngine pe;
  pe.PokeZ(1, 0, 0x123456, GX_PF_RGB565_Z16);
  EXPECT_EQ(pe.DepthAt(1, 0), 0x123400u);
}

TEST(GXPixelEngine, FogFactorRunsFromStartToEndDistance) {
  // One config serves all cases and only fogType changes. Its near and far must match the
  // projection in the depth lambda, or the depths would stand for other eye distances.
  GXPixelEngine::Config c;
  c.fogStart = 10.0f;
  c.fogEnd = 50.0f;
  c.fogNear = 1.0f;
  c.fogFar = 100.0f;
  // Window depth of an eye distance under a near 1, far 100 perspective projection.
  auto depth = [](float ze) {
    double d = (100.0 - 100.0 / ze) / 99.0;  // inverse of ze = n f / (f - d (f - n))
    // Scales to 24 bits, 16,777,215 being 2^24 - 1, and rounds: distance 1 gives 0 and distance
    // 100 the largest depth.
    return uint32_t(d * 16777215.0 + 0.5);
  };
  // Factors run from 0 to 256. Distance 30 lies halfway, (30 - 10) / (50 - 10) = 0.5, so the
  // linear factor is 128. EXP gives 1 - 2^(-8 x 0.5), about 240; EXP2 squares the 0.5 first,
  // giving 1 - 2^-2, or 192. The reversed curves give 2^-4, or 16, and 2^-2, or 64.
  struct Case {
    int type;
    float distance;
    int expect;
  } cases[] = {
      {GX_FOG_NONE, 30.0f, 0},           {GX_FOG_PERSP_LIN, 5.0f, 0},
      {GX_FOG_PERSP_LIN, 30.0f, 128},    {GX_FOG_PERSP_LIN, 80.0f, 256},
      {GX_FOG_PERSP_EXP, 30.0f, 241},    {GX_FOG_PERSP_EXP2, 30.0f, 192},
      {GX_FOG_PERSP_REVEXP, 30.0f, 16},  {GX_FOG_PERSP_REVEXP2, 30.0f, 64},
      {GX_FOG_PERSP_REVEXP, 50.0f, 256},
  };
  for (const Case& k : cases) {
    c.fogType = uint8_t(k.type);
    EXPECT_NEAR(GXPixelEngine::FogFactor(c, depth(k.distance)), k.expect, 1)
        << "type " << k.type << " distance " << k.distance;
  }
}

// A run of pixels of one colour and one depth finishes exactly as its pixels do one by one (early
// test, then Finish), whatever the tests, blend, masks, destination alpha, fog and format, over
// destination pixels stored in either format.
// destFmt -1: destinations and configs in either format; otherwise every colour stored and
// written is in that format from a cleared EFB on (the engine then knows them reduced to it).
void CheckUniformRuns(int destFmt, int rounds) {
  uint32_t seed = 12345u + uint32_t(destFmt + 1);
  auto next = [&](uint32_t n) {
    // Unsigned arithmetic wraps modulo 2^32. The low eight bits are dropped because in such a
    // generator they repeat with short periods. n must not be 0.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  constexpr int kRow = 5, kX0 = 100, kN = 48;
  const uint8_t zFuncs[] = {GX_NEVER,   GX_LESS,   GX_EQUAL,  GX_LEQUAL,
                            GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS};
  GXPixelEngine one, run;
  const uint8_t black[4] = {0, 0, 0, 0};
  if (destFmt >= 0)
    for (GXPixelEngine* pe : {&one, &run})
      pe->Clear(0, 0, GXPixelEngine::kWidth, GXPixelEngine::kHeight, black, 0, destFmt);
  for (int round = 0; round < rounds; ++round) {
    // The same destination in both: colours written in either format, depths around z.
    const uint32_t z = 0x400000u + next(64);
    for (int i = 0; i < kN; ++i) {
      GXPixelEngine::Config fill = Plain();
      fill.pixelFmt = next(2) ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24;
      if (destFmt >= 0) fill.pixelFmt = uint8_t(destFmt);
      // Drawn once, outside the loop over the engines; drawing inside it would give each engine a
      // different destination. Braced initialisers are evaluated left to right, so the channel
      // order is fixed.
      const int c[4] = {int(next(256)), int(next(256)), int(next(256)), int(next(256))};
      // Stored depths span z - 40 to z + 39, so an ordering compare can pass some pixels of a run
      // and fail others.
      const uint32_t d = z - 40 + next(80);
      for (GXPixelEngine* pe : {&one, &run}) {
        pe->Finish(fill, kRow * GXPixelEngine::kWidth + kX0 + i, 0, c);
        // Poked after Finish, so that the stored depth is d whatever the fill did at depth 0.
        pe->PokeZ(kX0 + i, kRow, d, GX_PF_RGBA6_Z24);
      }
    }
    GXPixelEngine::Config c;
    c.alphaComp0 = uint8_t(next(8));
    c.alphaRef0 = uint8_t(next(256));
    c.alphaOp = uint8_t(next(4));
    c.alphaComp1 = next(2) ? uint8_t(GX_ALWAYS) : uint8_t(next(8));
    c.alphaRef1 = uint8_t(next(256));
    c.zEnable = uint8_t(next(4) != 0);
    c.zFunc = zFuncs[next(8)];
    c.zUpdate = uint8_t(next(2));
    c.zBeforeTex = uint8_t(next(2));
    c.blendType = uint8_t(next(4));
    c.blendSrc = uint8_t(next(8));
    c.blendDst = uint8_t(next(8));
    c.logicOp = uint8_t(next(16));
    c.colorUpdate = uint8_t(next(3) != 0);
    c.alphaUpdate = uint8_t(next(3) != 0);
    c.dstAlphaEnable = uint8_t(next(3) == 0);
    c.dstAlpha = uint8_t(next(256));
    c.pixelFmt = next(3) == 0 ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24;
    if (destFmt >= 0) c.pixelFmt = uint8_t(destFmt);
    if (next(4) == 0) {
      c.fogType = GX_FOG_PERSP_LIN;
      c.fogStart = 0.2f;
      c.fogEnd = 0.9f;
      c.fogNear = 0.1f;
      c.fogFar = 1.0f;
      c.fogColor[0] = 200;
      c.fogColor[2] = 30;
    }
    // Alpha 0 is forced in about a quarter of the rounds; under SRCALPHA and INVSRCALPHA the
    // source then adds nothing and the destination is kept.
    const int color[4] = {int(next(256)), int(next(256)), int(next(256)),
                          next(4) == 0 ? 0 : int(next(256))};
    const int idx0 = kRow * GXPixelEngine::kWidth + kX0;
    for (int i = 0; i < kN; ++i)
      if (one.EarlyDepth(c, idx0 + i, z)) one.Finish(c, idx0 + i, z, color);
    // The run applies the early test itself, from the DepthTest built for the same config, so
    // EarlyDepth is not called for its pixels. One depth and one colour must hold for the whole
    // run.
    run.FinishUniformRun(c, run.EarlyDepthTest(c), idx0, kN, z, color);
    for (int i = 0; i < kN; ++i) {
      // A fatal failure leaves only this helper; the calling test goes on to its next
      // CheckUniformRuns.
      ASSERT_EQ(run.ColorAt(kX0 + i, kRow), one.ColorAt(kX0 + i, kRow)) << round << " pixel " << i;
      ASSERT_EQ(run.DepthAt(kX0 + i, kRow), one.DepthAt(kX0 + i, kRow)) << round << " pixel " << i;
    }
  }
}

// A blend of a constant source whose factors read only the source over a run (whole groups of
// eight pixels and a tail) finishes as pixel by pixel: translucent drawing (source alpha, one minus
// source alpha) with each update mask and the destination alpha, in both formats, and sums that
// come within a few units of 65,535, where each channel is clamped at 255 as the pixel-by-pixel
// blend clamps it, never carried into the next channel: white with alpha a over grey g under
// (one, one minus source alpha) sums 255 x 255 + 127 + g (255 - a), a quotient of 256 once
// g (255 - a) reaches 128.
TEST(GXPixelEngine, AUniformLinearBlendRunFinishesAsPixelByPixel) {
  // The grey is itself reduced when stored, and the pairs around the limit still fall on either
  // side of it: RGBA6 holds 127 as 125 and 128 as 130. With alpha 254 the sums are 65,025 + 127 +
  // 125 = 65,277, quotient 255, and 65,025 + 127 + 130 = 65,282, quotient 256 and clamped. Alpha
  // 250 over grey 200 goes past 65,535 itself.
  struct Case {
    int src, dst;
    int color[4];
    int grey;
    bool colorUpdate, alphaUpdate, dstAlphaEnable;
  } cases[] = {
      {GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, {200, 30, 255, 128}, 90, true, true, false},
      {GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, {255, 255, 255, 1}, 255, true, true, false},
      {GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, {0, 100, 7, 254}, 3, true, false, false},
      {GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, {10, 20, 30, 77}, 200, false, true, false},
      {GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, {10, 20, 30, 77}, 200, true, true, true},
      {GX_BL_SRCALPHA, GX_BL_ZERO, {120, 240, 60, 200}, 50, true, true, false},
      {GX_BL_ONE, GX_BL_INVSRCALPHA, {255, 255, 255, 254}, 127, true, true, false},
      {GX_BL_ONE, GX_BL_INVSRCALPHA, {255, 255, 255, 254}, 128, true, true, false},
      {GX_BL_ONE, GX_BL_INVSRCALPHA, {255, 255, 255, 254}, 255, true, true, false},
      {GX_BL_ONE, GX_BL_INVSRCALPHA, {255, 255, 255, 253}, 63, true, true, false},
      {GX_BL_ONE, GX_BL_INVSRCALPHA, {255, 255, 255, 253}, 64, true, true, false},
      {GX_BL_ONE, GX_BL_INVSRCALPHA, {255, 255, 255, 250}, 200, true, true, false},
  };
  int n = 0;
  for (const Case& k : cases) {
    for (uint8_t fmt : {uint8_t(GX_PF_RGBA6_Z24), uint8_t(GX_PF_RGB565_Z16)}) {
      GXPixelEngine one, run;
      GXPixelEngine::Config fill = Plain();
      fill.pixelFmt = fmt;
      constexpr int kRow = 3, kX0 = 8, kN = 27;
      const int idx0 = kRow * GXPixelEngine::kWidth + kX0;
      for (GXPixelEngine* pe : {&one, &run})
        for (int i = 0; i < kN; ++i) {
          // Red and blue stay at the case's grey while green changes by 5 a pixel and alpha falls
          // from 255 to 229, so results that land in the wrong pixel can show.
          const int grey[4] = {k.grey, (k.grey + 5 * i) & 255, k.grey, 255 - i};
          pe->Finish(fill, idx0 + i, 0, grey);
        }
      GXPixelEngine::Config c = Plain();
      c.pixelFmt = fmt;
      c.blendType = GX_BM_BLEND;
      c.blendSrc = uint8_t(k.src);
      c.blendDst = uint8_t(k.dst);
      c.colorUpdate = k.colorUpdate;
      c.alphaUpdate = k.alphaUpdate;
      c.dstAlphaEnable = k.dstAlphaEnable;
      c.dstAlpha = 0x5A;
      // Plain leaves depth off, so these pixels need no EarlyDepth call first.
      for (int i = 0; i < kN; ++i) one.Finish(c, idx0 + i, 0, k.color);
      run.FinishUniformRun(c, run.EarlyDepthTest(c), idx0, kN, 0, k.color);
      for (int i = 0; i < kN; ++i)
        ASSERT_EQ(run.ColorAt(kX0 + i, kRow), one.ColorAt(kX0 + i, kRow))
            << "case " << n << " format " << int(fmt) << " pixel " << i;
    }
    ++n;
  }
}

TEST(GXPixelEngine, UniformRunsFinishAsPixelByPixel) {
  CheckUniformRuns(-1, 3000);
  CheckUniformRuns(GX_PF_RGBA6_Z24, 1000);
  CheckUniformRuns(GX_PF_RGB565_Z16, 1000);
}

// A batch of shaded pixels finishes exactly as its pixels do one by one, whatever the config,
// with positions that repeat within the batch (overlapping triangles of one state).
// destFmt as for CheckUniformRuns.
void CheckBatches(int destFmt, int rounds) {
  uint32_t seed = 777u + uint32_t(destFmt + 1);
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // A batch puts 100 pixels on 32 positions, so at least 68 land on one already used. Such a pixel
  // must see the colour and depth the earlier one left, which fails if the batch reads all
  // destinations up front.
  constexpr int kRow = 9, kX0 = 40, kN = 100;
  GXPixelEngine one, many;
  const uint8_t black[4] = {0, 0, 0, 0};
  if (destFmt >= 0)
    for (GXPixelEngine* pe : {&one, &many})
      pe->Clear(0, 0, GXPixelEngine::kWidth, GXPixelEngine::kHeight, black, 0, destFmt);
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < 32; ++i) {
      GXPixelEngine::Config fill = Plain();
      fill.pixelFmt = next(2) ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24;
      if (destFmt >= 0) fill.pixelFmt = uint8_t(destFmt);
      const int c[4] = {int(next(256)), int(next(256)), int(next(256)), int(next(256))};
      const uint32_t d = 0x300000u + next(0x200000);
      for (GXPixelEngine* pe : {&one, &many}) {
        pe->Finish(fill, kRow * GXPixelEngine::kWidth + kX0 + i, 0, c);
        pe->PokeZ(kX0 + i, kRow, d, GX_PF_RGBA6_Z24);
      }
    }
    GXPixelEngine::Config c;
    // In half the rounds both compares are ALWAYS under AND, so alpha discards nothing; the others
    // draw any compare and operator.
    const bool passes = next(2) == 0;
    c.alphaComp0 = passes ? uint8_t(GX_ALWAYS) : uint8_t(next(8));
    c.alphaRef0 = uint8_t(next(256));
    c.alphaOp = passes ? uint8_t(GX_AOP_AND) : uint8_t(next(4));
    c.alphaComp1 = passes ? uint8_t(GX_ALWAYS) : uint8_t(next(8));
    c.alphaRef1 = uint8_t(next(256));
    c.zEnable = uint8_t(next(2));
    c.zFunc = uint8_t(next(8));
    c.zUpdate = uint8_t(next(2));
    c.zBeforeTex = uint8_t(next(2));
    c.blendType = next(2) ? uint8_t(GX_BM_BLEND) : uint8_t(next(4));
    c.blendSrc = uint8_t(next(8));
    c.blendDst = uint8_t(next(8));
    c.logicOp = uint8_t(next(16));
    c.colorUpdate = uint8_t(next(3) != 0);
    c.alphaUpdate = uint8_t(next(3) != 0);
    c.dstAlphaEnable = uint8_t(next(3) == 0);
    c.dstAlpha = uint8_t(next(256));
    c.pixelFmt = next(3) == 0 ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24;
    if (destFmt >= 0) c.pixelFmt = uint8_t(destFmt);
    if (next(3) == 0) {
      c.fogType = next(2) ? GX_FOG_PERSP_LIN : GX_FOG_PERSP_EXP;
      c.fogStart = 0.2f;
      c.fogEnd = 0.9f;
      c.fogNear = 0.1f;
      c.fogFar = 1.0f;
      c.fogColor[0] = 200;
      c.fogColor[1] = uint8_t(next(256));
      c.fogColor[2] = 30;
    }
    // FinishMany takes one row per channel, so colours are held as rgba[channel][pixel] and
    // regathered per pixel for Finish.
    int idx[kN];
    uint32_t z[kN];
    int16_t rgba[4][kN];
    for (int i = 0; i < kN; ++i) {
      idx[i] = kRow * GXPixelEngine::kWidth + kX0 + int(next(32));
      // Incoming depths share the range of the stored ones, so either may be nearer.
      z[i] = 0x300000u + next(0x200000);
      for (int k = 0; k < 4; ++k) rgba[k][i] = int16_t(next(256));
    }
    // Neither side calls EarlyDepth, even with zBeforeTex set: that test belongs to the caller, as
    // in the rasterizer, which gathers only pixels that passed it. Pixels go in batch order, since
    // repeated positions make the result depend on it.
    for (int i = 0; i < kN; ++i) {
      const int color[4] = {rgba[0][i], rgba[1][i], rgba[2][i], rgba[3][i]};
      one.Finish(c, idx[i], z[i], color);
    }
    many.FinishMany(c, kN, idx, z, rgba[0], rgba[1], rgba[2], rgba[3]);
    for (int i = 0; i < 32; ++i) {
      ASSERT_EQ(many.ColorAt(kX0 + i, kRow), one.ColorAt(kX0 + i, kRow)) << round << " pixel " << i;
      ASSERT_EQ(many.DepthAt(kX0 + i, kRow), one.DepthAt(kX0 + i, kRow)) << round << " pixel " << i;
    }
  }
}

TEST(GXPixelEngine, BatchesFinishAsPixelByPixel) {
  CheckBatches(-1, 3000);
  CheckBatches(GX_PF_RGBA6_Z24, 1000);
  CheckBatches(GX_PF_RGB565_Z16, 1000);
}

}  // namespace
