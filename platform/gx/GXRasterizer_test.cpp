// The rasteriser through the GX calls: the TEV run over batches of pixels against the scalar stage,
// drawing shared out over threads while triangles are still being submitted, the drawing threads
// changing in number between frames, and the coarse depth test skipping hidden triangles (and
// never one whose pixels could show).
#include "platform/gx/GXRasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/gx/GXGpu.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

// Gives the number of drawing threads back when a test ends, however it ends.
class RenderThreadsGuard {
 public:
  // Small scenes are drawn by the helper threads too.
  RenderThreadsGuard() : m_threads(GXHostGetRenderThreads()), m_area(GXHostGetHelperDrawArea()) {
    GXHostSetHelperDrawArea(0);
  }
  ~RenderThreadsGuard() {
    GXHostSetRenderThreads(m_threads);
    GXHostSetHelperDrawArea(m_area);
  }
  RenderThreadsGuard(const RenderThreadsGuard&) = delete;
  RenderThreadsGuard& operator=(const RenderThreadsGuard&) = delete;

 private:
  int m_threads;
  uint64_t m_area;
};

// A fixed-seed generator, so that every run draws the same cases.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return int(Next() % uint32_t(n)); }
  uint8_t Byte() { return uint8_t(Next()); }
};

// A fresh GPU with a w x h orthographic screen in pixels, vertices of format 0 (float position,
// RGBA8 colour, float texture coordinate), colour 0 from the vertices and colour 1 from the
// material register, the EFB cleared.
void BeginFlatScene(int w, int h) {
  GXHostReset();
  GXSetViewport(0, 0, float(w), float(h), 0, 1);
  GXSetScissor(0, 0, uint32_t(w), uint32_t(h));
  Mtx44 p;
  C_MTXOrtho(p, 0, float(h), 0, float(w), 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  Mtx id;
  PSMTXIdentity(id);
  GXLoadPosMtxImm(id, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetCullMode(GX_CULL_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumChans(2);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
}

void Vertex(float x, float y, GXColor c, float s = 0.0f, float t = 0.0f) {
  GXPosition3f32(x, y, -0.5f);
  GXColor4u8(c.r, c.g, c.b, c.a);
  GXTexCoord2f32(s, t);
}

void FlatQuad(float x0, float y0, float x1, float y1, GXColor c) {
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  Vertex(x0, y0, c);
  Vertex(x1, y0, c);
  Vertex(x1, y1, c);
  Vertex(x0, y1, c);
  GXEnd();
}

// The reference for the batches: the stages one after the other on one pixel, each through the
// scalar stage (GXTev::Execute) on the flat source array. Textured stages (coordinate 0) read
// texel; stages read rasterised colour ras[0] (colour 0), ras[1] (colour 1) or ras[2] (none).
void ScalarStages(const GXTev::Config& cfg, const uint8_t texel[4], const int ras[3][4],
                  int out[4]) {
  int src[GXTev::kNumSources] = {}, src8[GXTev::kNumSources] = {};
  for (int r = 0; r < GXTev::kNumRegs; ++r)
    for (int c = 0; c < 4; ++c) src[GXTev::RegSource(r, c)] = cfg.regs[r][c];
  src[GXTev::kSrcOne] = 255;
  src[GXTev::kSrcHalf] = 128;
  for (int k = 0; k < GXTev::kNumSources; ++k) src8[k] = GXTev::Clamp8(src[k]);
  GXTev::Compiled cs{};
  for (int s = 0; s < cfg.numStages; ++s) {
    const GXTev::Stage& st = cfg.stages[s];
    GXTev::Compile(cfg, st, cs);
    const bool hasTex = st.map < kGXMaxTexMaps && st.coord < 1;
    const int ri = st.chan == GX_COLOR0A0 ? 0 : st.chan == GX_COLOR1A1 ? 1 : 2;
    for (int c = 0; c < 4; ++c) {
      src[GXTev::kSrcTex + c] = src8[GXTev::kSrcTex + c] = hasTex ? texel[cs.texSwap[c]] : 0;
      src[GXTev::kSrcRas + c] = src8[GXTev::kSrcRas + c] = ras[ri][cs.rasSwap[c]];
      src[GXTev::kSrcKonst + c] = src8[GXTev::kSrcKonst + c] = cs.konst[c];
    }
    GXTev::Execute(cs, src, src8);
  }
  for (int c = 0; c < 3; ++c) out[c] = GXTev::Clamp8(src[GXTev::RegSource(cs.colorOut, c)]);
  out[3] = GXTev::Clamp8(src[GXTev::RegSource(cs.alphaOut, 3)]);
}

TEST(GXRasterizer, BatchedStagesGiveWhatTheScalarStageGives) {
  // Random stage programs over a flat quad of 16 x 16 pixels (four batches of pixels), with a
  // texture of one colour: every pixel must be the pixel engine's result for the scalar stages'
  // output. The programs mix every input, add, subtract and compare operations, bias, scale,
  // clamping, all four output registers, konst selections and swap tables.
  Random rnd{12345};
  const uint8_t texel[4] = {200, 90, 30, 170};
  std::vector<uint8_t> rgba(4 * 4 * 4), image;
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) rgba[size_t(i * 4 + k)] = texel[k];
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, rgba.data(), 4, 4, image));
  const int colorOps[] = {GX_TEV_ADD,           GX_TEV_SUB,          GX_TEV_ADD,
                          GX_TEV_SUB,           GX_TEV_COMP_R8_GT,   GX_TEV_COMP_GR16_EQ,
                          GX_TEV_COMP_BGR24_GT, GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_RGB8_EQ};
  const int alphaOps[] = {GX_TEV_ADD,        GX_TEV_SUB,        GX_TEV_ADD,
                          GX_TEV_COMP_A8_GT, GX_TEV_COMP_A8_EQ, GX_TEV_COMP_R8_EQ};
  const int chans[] = {GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_NULL};
  for (int program = 0; program < 300; ++program) {
    BeginFlatScene(16, 16);
    GXTexObj obj;
    GXInitTexObj(&obj, image.data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    const GXColor vertex = {rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte()};
    const GXColor material = {rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte()};
    GXSetChanMatColor(GX_COLOR1A1, material);
    for (int r = 0; r < 3; ++r) {
      GXColorS10 v = {int16_t(rnd.Below(2048) - 1024), int16_t(rnd.Below(2048) - 1024),
                      int16_t(rnd.Below(2048) - 1024), int16_t(rnd.Below(2048) - 1024)};
      if (rnd.Below(2))
        v = {int16_t(rnd.Byte()), int16_t(rnd.Byte()), int16_t(rnd.Byte()), int16_t(rnd.Byte())};
      GXSetTevColorS10(GXTevRegID(GX_TEVREG0 + r), v);
      GXSetTevKColor(GXTevKColorID(r), {rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte()});
    }
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GXTevColorChan(rnd.Below(4)), GXTevColorChan(rnd.Below(4)),
                          GXTevColorChan(rnd.Below(4)), GXTevColorChan(rnd.Below(4)));
    const int stages = 1 + rnd.Below(5);
    GXSetNumTevStages(uint8_t(stages));
    for (int s = 0; s < stages; ++s) {
      const GXTevStageID st = GXTevStageID(s);
      const bool textured = rnd.Below(3) != 0;
      GXSetTevOrder(st, textured ? GX_TEXCOORD0 : GX_TEXCOORD_NULL,
                    textured ? GX_TEXMAP0 : GX_TEXMAP_NULL, GXChannelID(chans[rnd.Below(3)]));
      // Many stages pass a single input through, the shape the batches shortcut.
      if (rnd.Below(4) == 0)
        GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GXTevColorArg(rnd.Below(16)));
      else
        GXSetTevColorIn(st, GXTevColorArg(rnd.Below(16)), GXTevColorArg(rnd.Below(16)),
                        GXTevColorArg(rnd.Below(16)), GXTevColorArg(rnd.Below(16)));
      GXSetTevAlphaIn(st, GXTevAlphaArg(rnd.Below(8)), GXTevAlphaArg(rnd.Below(8)),
                      GXTevAlphaArg(rnd.Below(8)), GXTevAlphaArg(rnd.Below(8)));
      const bool plain = rnd.Below(3) == 0;  // no bias, no scale
      GXSetTevColorOp(st, GXTevOp(colorOps[rnd.Below(9)]),
                      plain ? GX_TB_ZERO : GXTevBias(rnd.Below(3)),
                      plain ? GX_CS_SCALE_1 : GXTevScale(rnd.Below(4)), GXBool(rnd.Below(2)),
                      GXTevRegID(rnd.Below(4)));
      GXSetTevAlphaOp(st, GXTevOp(alphaOps[rnd.Below(6)]), GXTevBias(rnd.Below(3)),
                      GXTevScale(rnd.Below(4)), GXBool(rnd.Below(2)), GXTevRegID(rnd.Below(4)));
      GXSetTevKColorSel(st, GXTevKColorSel(rnd.Below(2) ? rnd.Below(8) : 0x0C + rnd.Below(20)));
      GXSetTevKAlphaSel(st, GXTevKAlphaSel(rnd.Below(2) ? rnd.Below(8) : 0x10 + rnd.Below(16)));
      GXSetTevSwapMode(st, GXTevSwapSel(rnd.Below(2)), GXTevSwapSel(rnd.Below(2)));
    }
    FlatQuad(0, 0, 16, 16, vertex);
    GXDrawDone();

    // The scalar stages on the same inputs, then the pixel engine.
    GXGpu& g = GXGetGpu();
    const int ras[3][4] = {{vertex.r, vertex.g, vertex.b, vertex.a},
                           {material.r, material.g, material.b, material.a},
                           {0, 0, 0, 0}};
    int out[4];
    ScalarStages(g.m_tev, texel, ras, out);
    GXPixelEngine expected;
    expected.Finish(g.m_peCfg, 0, 0, out);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) wrong += g.m_pe.ColorAt(x, y) != expected.ColorAt(0, 0);
    ASSERT_EQ(wrong, 0) << "program " << program << ": expected " << std::hex
                        << expected.ColorAt(0, 0) << " got " << g.m_pe.ColorAt(0, 0);
  }
}

// Draws a frame of many small overlapping triangles, alpha-blended (so their order shows), under
// changing states, and returns the EFB.
std::vector<uint32_t> DrawManyBlendedTriangles(int triangles) {
  BeginFlatScene(160, 120);
  GXSetNumChans(1);
  GXSetNumTevStages(2);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_KONST, GX_CC_CPREV, GX_CC_ZERO);
  GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  Random rnd{777};
  for (int i = 0; i < triangles; ++i) {
    if (i % 97 == 0) GXSetTevKColor(GX_KCOLOR0, {rnd.Byte(), rnd.Byte(), rnd.Byte(), 255});
    const float x = float(rnd.Below(150)), y = float(rnd.Below(110));
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    Vertex(x, y, {rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte()});
    Vertex(x + 3.0f + float(rnd.Below(12)), y + 1.0f,
           {rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte()});
    Vertex(x + 1.0f, y + 3.0f + float(rnd.Below(12)),
           {rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte()});
    GXEnd();
  }
  GXDrawDone();
  std::vector<uint32_t> efb;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) efb.push_back(GXGetGpu().m_pe.ColorAt(x, y));
  return efb;
}

TEST(GXRasterizer, ThreadsDrawingWhileTrianglesAreSubmittedGiveTheSamePixels) {
  RenderThreadsGuard threadsGuard;
  // Enough triangles for many hand-overs to the drawing threads, and (the second size) more than
  // the queue holds, so that it is drawn part-way through the frame as well.
  for (int triangles : {3000, GXRasterizer::kMaxQueued + 500}) {
    GXHostSetRenderThreads(1);
    const std::vector<uint32_t> one = DrawManyBlendedTriangles(triangles);
    for (int threads : {2, 3, 8}) {
      GXHostSetRenderThreads(threads);
      EXPECT_EQ(DrawManyBlendedTriangles(triangles), one)
          << triangles << " triangles on " << threads << " threads";
    }
  }
}

TEST(GXRasterizer, ChangingTheThreadCountAfterADisplayCopyCopiesCorrectly) {
  RenderThreadsGuard threadsGuard;
  // A display copy hands its lines to the drawing threads; threads started afterwards must not
  // take that finished job for a new one.
  auto frame = [](std::vector<uint8_t>& xfb) {
    BeginFlatScene(64, 48);
    FlatQuad(8, 8, 40, 30, {250, 120, 10, 255});
    GXSetDispCopySrc(0, 0, 64, 48);
    GXSetDispCopyDst(64, 48);
    xfb.assign(64 * 48 * 2, 0);
    GXCopyDisp(xfb.data(), GX_TRUE);
  };
  std::vector<uint8_t> expected, xfb;
  GXHostSetRenderThreads(1);
  frame(expected);
  for (int threads : {2, 3, 1, 4, 2}) {
    GXHostSetRenderThreads(threads);
    {
      std::vector<uint8_t> scratch;
      frame(scratch);  // leaves a finished job behind, its buffer then freed
    }
    GXHostSetRenderThreads(threads + 1);
    frame(xfb);
    EXPECT_EQ(xfb, expected) << "from " << threads << " to " << threads + 1 << " threads";
  }
}

// A flat quad at depth z (in front of the camera: -0.1 near, -0.9 far).
void DepthQuad(float x0, float y0, float x1, float y1, float z, GXColor c) {
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (const auto& corner : corners) {
    GXPosition3f32(corner[0], corner[1], z);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXTexCoord2f32(0.0f, 0.0f);
  }
  GXEnd();
}

// Whether pixel (x, y) of the depth scene's picture shows the red quad (rather than the green).
bool DepthSceneIsRed(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[3 * size_t(y * 64 + x)];
  return p[0] > 150 && p[1] < 100;
}

// The 64 x 48 picture of the depth scene.
std::vector<uint8_t> DepthSceneRgb() {
  std::vector<uint8_t> rgb;
  GXHostReadEfb(0, 0, 64, 48, rgb);
  return rgb;
}

constexpr GXColor kNearGreen = {20, 200, 40, 255};
constexpr GXColor kFarRed = {220, 30, 30, 255};

// A 64 x 48 scene whose colour is the vertex colour, depth-tested, cleared to the far depth.
void BeginDepthScene() {
  BeginFlatScene(64, 48);
  GXSetNumChans(1);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
}

// Nearer quads first, then farther ones: wherever a nearer quad covers whole tiles of the frame,
// the farther quads' triangles there are not rasterised at all; the picture is what depth testing
// gives, on any number of threads.
TEST(GXRasterizer, TrianglesBehindNearerOnesAreSkippedWhole) {
  RenderThreadsGuard threadsGuard;
  for (int threads : {1, 2}) {
    GXHostSetRenderThreads(threads);
    BeginDepthScene();
    DepthQuad(0, 0, 64, 48, -0.3f, kNearGreen);
    GXDrawDone();
    const uint64_t afterNear = GXHostRasterizedPixels();
    // Wholly behind it: nothing rasterised.
    DepthQuad(0, 0, 64, 48, -0.7f, kFarRed);
    DepthQuad(10, 10, 30, 30, -0.31f, kFarRed);
    GXDrawDone();
    EXPECT_EQ(GXHostRasterizedPixels(), afterNear) << threads << " threads";
    // In front of it: drawn.
    DepthQuad(40, 8, 56, 24, -0.2f, kFarRed);
    GXDrawDone();
    EXPECT_EQ(GXHostRasterizedPixels(), afterNear + 16u * 16u) << threads << " threads";
    const std::vector<uint8_t> rgb = DepthSceneRgb();
    EXPECT_TRUE(DepthSceneIsRed(rgb, 48, 16));
    EXPECT_FALSE(DepthSceneIsRed(rgb, 20, 20));
  }
}

// Whatever may have raised a depth since a tile was last looked at keeps the triangles behind the
// old depths drawn: a depth write under GX_ALWAYS, a poke, a copy that clears; and depths equal
// to the stored ones (16-bit depth keeps only the top 16 bits) pass a less-equal test.
TEST(GXRasterizer, TheCoarseDepthTestNeverSkipsAVisibleTriangle) {
  struct Case {
    const char* name;
    void (*between)();  // after the near quad, before the far one
    float farZ;
    GXCompare func;
    bool farShows;  // at pixel (20, 20)
  };
  const Case cases[] = {
      {"behind: hidden", [] {}, -0.7f, GX_LEQUAL, false},
      {"a farther depth written under GX_ALWAYS",
       [] {
         GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
         DepthQuad(16, 16, 24, 24, -0.9f, kNearGreen);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
       },
       -0.7f, GX_LEQUAL, true},
      {"a farther depth poked",
       [] {
         GXPokeZMode(GX_FALSE, GX_ALWAYS, GX_TRUE);
         GXPokeZ(20, 20, 0xFFFFFF);
       },
       -0.7f, GX_LEQUAL, true},
      {"a copy that clears",
       [] {
         static std::vector<uint8_t> xfb(64 * 48 * 2);
         GXSetDispCopySrc(0, 0, 64, 48);
         GXSetDispCopyDst(64, 48);
         GXCopyDisp(xfb.data(), GX_TRUE);
       },
       -0.7f, GX_LEQUAL, true},
      {"the same depth, less-equal", [] {}, -0.3f, GX_LEQUAL, true},
      {"the same depth, less", [] {}, -0.3f, GX_LESS, false},
      {"16-bit depth, the same depth", [] { GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR); }, -0.3f,
       GX_LEQUAL, true},
  };
  for (const Case& c : cases) {
    BeginDepthScene();
    DepthQuad(0, 0, 64, 48, -0.3f, kNearGreen);
    DepthQuad(0, 0, 64, 48, -0.8f, kFarRed);  // hidden: the tiles now know the near depth
    c.between();
    GXSetZMode(GX_TRUE, c.func, GX_TRUE);
    DepthQuad(0, 0, 64, 48, c.farZ, kFarRed);
    GXDrawDone();
    EXPECT_EQ(DepthSceneIsRed(DepthSceneRgb(), 20, 20), c.farShows) << c.name;
  }
}

// Flat quads of one colour each under a stage giving colour x konst: quads that follow each other
// under one state with other colours, and under other konst values (new states, some after the
// queue was drawn and its states freed), each show their own colour in every band they cross
// (the strips are 48 rows high, the bands 32), never the one worked out for the quad before.
TEST(GXRasterizer, UniformQuadsEachTakeTheirOwnColour) {
  struct Case {
    GXColor konst, color;
    bool drawnBefore;  // the queue is drawn before the quad
  };
  constexpr GXColor kWhite = {255, 255, 255, 255}, kHalf = {128, 128, 128, 255};
  constexpr GXColor kA = {200, 40, 80, 255}, kB = {60, 180, 20, 255};
  const Case cases[] = {
      {kWhite, kA, false}, {kWhite, kB, false}, {kWhite, kB, false}, {kHalf, kB, false},
      {kHalf, kA, false},  {kWhite, kA, true},  {kHalf, kA, true},   {kHalf, kA, false},
  };
  BeginFlatScene(64, 48);
  GXSetNumChans(1);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  constexpr int kStrip = 8;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    if (cases[i].drawnBefore) GXDrawDone();
    // Set only when it changes: quads without a GX call between them share their state.
    const GXColor k = cases[i].konst, before = i > 0 ? cases[i - 1].konst : GXColor{};
    if (i == 0 || k.r != before.r || k.g != before.g || k.b != before.b || k.a != before.a)
      GXSetTevKColor(GX_KCOLOR0, k);
    FlatQuad(float(i * kStrip), 0, float(i * kStrip + kStrip), 48, cases[i].color);
  }
  GXDrawDone();
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(0, 0, 64, 48, rgb));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const GXColor k = cases[i].konst, c = cases[i].color;
    // b c' of the stage (c' = c + c / 128), rounded; then the EFB's 6 bits a channel.
    auto channel = [](int v, int kv) {
      const int out = (v * (kv + (kv >> 7)) + 128) >> 8;
      return (out & 0xFC) | (out >> 6);
    };
    const int expect[3] = {channel(c.r, k.r), channel(c.g, k.g), channel(c.b, k.b)};
    for (int y : {0, 31, 32, 47})
      for (int x : {i * kStrip, i * kStrip + kStrip - 1})
        for (int ch = 0; ch < 3; ++ch)
          ASSERT_EQ(rgb[3 * size_t(y * 64 + x) + size_t(ch)], expect[ch])
              << "quad " << i << " at (" << x << ", " << y << ") channel " << ch;
  }
}

}  // namespace
