// The gx.h and gd.h calls end to end: display lists, matrix indices, mipmaps, scissor offset,
// clipping, peek and poke, texture copies drawn, the recorder, the interrupt-level callbacks and a
// stalled GPU.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/gx/GXGpu.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXTextureDecoder.h"
#include "platform/gx/gd.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "platform/os/OSHost.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

// Whatever a test switches on (the recorder, interrupt-level callbacks, a stall, the current
// display list) is off again when it ends, even when an assertion failed first.
class GXCommands : public ::testing::Test {
 protected:
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    GXSetDrawSyncCallback(nullptr);
    GXSetDrawDoneCallback(nullptr);
    GXSetBreakPtCallback(nullptr);
    GDSetCurrent(nullptr);
    GXHostSetRasterizerEnabled(true);
    GXHostReset();  // ends a stall
  }
};

// A 32 x 32 scene in pixel units, vertex colour straight through, cleared to black.
void Scene() {
  GXHostReset();
  GXSetViewport(0, 0, 32, 32, 0, 1);
  GXSetScissor(0, 0, 32, 32);
  Mtx44 p;
  C_MTXOrtho(p, 0, 32, 0, 32, 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  GXSetCullMode(GX_CULL_NONE);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
}

std::vector<uint8_t> Efb(int w = 32, int h = 32) {
  std::vector<uint8_t> rgb;
  GXHostReadEfb(0, 0, w, h, rgb);
  return rgb;
}

uint32_t Peek(int x, int y) {
  uint32_t c = 0;
  GXPeekARGB(uint16_t(x), uint16_t(y), &c);
  return c;
}

// Positions (x, y, z, pad) as host shorts and RGBA8 colours: a strip of two triangles.
const int16_t kPos[] = {2, 2, 0, 0, 30, 2, 0, 0, 2, 30, 0, 0, 30, 30, 0, 0};
const uint8_t kCol[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

void IndexedFormat() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
  GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetArray(GX_VA_POS, kPos, 8);
  GXSetArray(GX_VA_CLR0, kCol, 4);
}

TEST_F(GXCommands, DisplayListsBuiltWithGDDrawLikeImmediateVertices) {
  Scene();
  IndexedFormat();
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT6, 4);
  for (uint8_t i = 0; i < 4; ++i) {
    GXPosition1x16(i);
    GXColor1x8(i);
  }
  GXEnd();
  std::vector<uint8_t> immediate = Efb();

  Scene();
  IndexedFormat();
  alignas(32) uint8_t buf[64];
  GDLObj dl;
  GDInitGDLObj(&dl, buf, sizeof(buf));
  GDSetCurrent(&dl);
  GDBegin(GX_TRIANGLESTRIP, GX_VTXFMT6, 4);
  for (uint8_t i = 0; i < 4; ++i) {
    GDWrite_u16(i);
    GDWrite_u8(i);
  }
  GDEnd();
  GDPadCurr32();
  GDFlushCurrToMem();
  EXPECT_EQ(GDGetCurrOffset(), 32u);
  EXPECT_EQ(buf[0], 0x98 | 6);
  EXPECT_EQ(buf[3], 0);  // index 0, big-endian
  EXPECT_EQ(buf[4], 0);
  EXPECT_EQ(buf[6], 0);
  EXPECT_EQ(buf[7], 1);
  GXCallDisplayList(buf, GDGetCurrOffset());
  EXPECT_EQ(Efb(), immediate);
  uint32_t corner = Peek(2, 2);
  EXPECT_GT((corner >> 16) & 255, 200u) << "the red corner";
  EXPECT_LT(corner & 255, 40u) << "the red corner";
}

TEST_F(GXCommands, DisplayListsStopAtUnknownCommandsAndShortDraws) {
  struct Case {
    const char* what;
    std::vector<uint8_t> list;
    bool drawn;
  } cases[] = {
      {"draw then no-ops", {0x98 | 6, 0, 3, 0, 0, 0, 0, 1, 1, 0, 2, 2, 0, 0}, true},
      {"unknown command first", {0x61, 0x98 | 6, 0, 3, 0, 0, 0, 0, 1, 1, 0, 2, 2}, false},
      {"draw longer than the list", {0x98 | 6, 0, 4, 0, 0, 0, 0, 1, 1, 0, 2, 2}, false},
      {"truncated header", {0, 0, 0x98 | 6, 0}, false},
  };
  for (const Case& c : cases) {
    Scene();
    IndexedFormat();
    GXCallDisplayList(c.list.data(), uint32_t(c.list.size()));
    EXPECT_EQ(Peek(3, 3) != 0xFF000000u && Peek(3, 3) != 0, c.drawn) << c.what;
  }
  // A full list drops what does not fit.
  uint8_t small[4];
  GDLObj dl;
  GDInitGDLObj(&dl, small, sizeof(small));
  GDSetCurrent(&dl);
  GDWrite_u32(0x11223344);
  EXPECT_FALSE(GDOverflowed());
  GDWrite_u8(0x55);
  EXPECT_TRUE(GDOverflowed());
  EXPECT_EQ(GDGetCurrOffset(), 4u);
  EXPECT_EQ(small[0], 0x11);
}

TEST_F(GXCommands, WithTheRasterizerOffDrawsChangeNoPixelUntilItIsBackOn) {
  // The same strip immediately and from a display list of index bytes.
  alignas(32) uint8_t list[32] = {0x98 | 6, 0, 4, 0, 0, 0, 0, 1, 1, 0, 2, 2, 0, 3, 3};
  auto draw = [&list] {
    IndexedFormat();
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT6, 4);
    for (uint8_t i = 0; i < 4; ++i) {
      GXPosition1x16(i);
      GXColor1x8(i);
    }
    GXEnd();
    GXCallDisplayList(list, sizeof(list));
  };
  Scene();
  GXHostSetRasterizerEnabled(false);
  GXHostReset();  // keeps the setting
  EXPECT_FALSE(GXHostIsRasterizerEnabled());
  Scene();
  const uint64_t before = GXHostRasterizedPixels();
  draw();
  EXPECT_EQ(GXHostRasterizedPixels(), before);
  EXPECT_EQ(Peek(16, 16), Peek(0, 0)) << "the cleared colour";

  GXHostSetRasterizerEnabled(true);
  draw();
  EXPECT_GE(GXHostRasterizedPixels(), before + 2u * 28u * 28u);  // two 28 x 28 quads at least
  EXPECT_NE(Peek(16, 16), Peek(0, 0));
}

TEST_F(GXCommands, PositionMatrixIndicesPickTheMatrixOfEachVertex) {
  Scene();
  Mtx a, b;
  PSMTXIdentity(a);
  PSMTXIdentity(b);
  b[0][3] = 16.0f;  // shifted right by half the scene
  GXLoadPosMtxImm(a, GX_PNMTX0);
  GXLoadPosMtxImm(b, GX_PNMTX3);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  const float quad[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
  for (const auto& q : quad) {
    GXMatrixIndex1x8(q[0] > 0 ? GX_PNMTX3 : GX_PNMTX0);
    GXPosition3f32(q[0], q[1], 0);
    GXColor1u32(0xFFFFFFFF);
  }
  GXEnd();
  // Left edge at 0, right edge moved to 32.
  EXPECT_NE(Peek(1, 8), 0xFF000000u);
  EXPECT_NE(Peek(30, 8), 0xFF000000u);
  EXPECT_EQ(Peek(30, 20) & 0xFFFFFF, 0u);
}

TEST_F(GXCommands, MipmapLevelFollowsTheMinification) {
  // 16 x 16 RGB565 texture with 5 levels, each a solid colour.
  const uint8_t colours[5][4] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
  std::vector<uint8_t> image;
  for (int l = 0, s = 16; l < 5; ++l, s /= 2) {
    std::vector<uint8_t> px(size_t(s) * size_t(s) * 4), lvl;
    for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], colours[l], 4);
    ASSERT_TRUE(GXTexEncode(GX_TF_RGB565, px.data(), s, s, lvl));
    image.insert(image.end(), lvl.begin(), lvl.end());
  }
  ASSERT_EQ(image.size(), GXGetTexBufferSize(16, 16, GX_TF_RGB565, GX_TRUE, 5));
  struct Case {
    float size;  // on-screen size of the 16-texel quad
    uint32_t expect;
  } cases[] = {{32, 0xFF0000}, {16, 0xFF0000}, {8, 0x00FF00}, {4, 0x0000FF}, {2, 0xFFFF00}};
  for (const Case& c : cases) {
    Scene();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXTexObj obj;
    GXInitTexObj(&obj, image.data(), 16, 16, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_TRUE);
    GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0.0f, 4.0f, 0.0f, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2f32(0, 0);
    GXTexCoord2f32(0, 0);
    GXPosition2f32(c.size, 0);
    GXTexCoord2f32(1, 0);
    GXPosition2f32(c.size, c.size);
    GXTexCoord2f32(1, 1);
    GXPosition2f32(0, c.size);
    GXTexCoord2f32(0, 1);
    GXEnd();
    EXPECT_EQ(Peek(0, 0) & 0xFFFFFF, c.expect) << "quad of " << c.size;
  }
}

TEST_F(GXCommands, AnIndirectStageWarpsTheTextureCoordinate) {
  // Map 0: 64 x 4, red on the left half, blue on the right. Map 1 (indirect): every texel's alpha
  // 128 + 40, blue 128 - 2, green 128; signed offsets (40, -2, 0) through the identity matrix.
  std::vector<uint8_t> px(64 * 4 * 4), base, bump;
  for (int i = 0; i < 64 * 4; ++i) {
    bool right = (i % 64) >= 32;
    px[size_t(i) * 4 + 0] = right ? 0 : 255;
    px[size_t(i) * 4 + 2] = right ? 255 : 0;
    px[size_t(i) * 4 + 3] = 255;
  }
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, px.data(), 64, 4, base));
  std::vector<uint8_t> b(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    b[size_t(i) * 4 + 0] = 0;    // red: not read
    b[size_t(i) * 4 + 1] = 128;  // green: u
    b[size_t(i) * 4 + 2] = 126;  // blue: t
    b[size_t(i) * 4 + 3] = 168;  // alpha: s
  }
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, b.data(), 4, 4, bump));
  struct Case {
    bool replace;
    float s;          // the stage's own coordinate
    uint32_t expect;  // colour at the pixel
  } cases[] = {
      {true, 0.0f, 0x0000FF},    // replaced by 40 texels: the right half
      {false, 0.0f, 0x0000FF},   // 0 + 40 texels
      {false, -0.5f, 0xFF0000},  // 32 texels to the left of the start: still the left half
  };
  for (const Case& c : cases) {
    Scene();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXTexObj t0, t1;
    GXInitTexObj(&t0, base.data(), 64, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(&t0, GX_NEAR, GX_NEAR);
    GXInitTexObj(&t1, bump.data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjFilter(&t1, GX_NEAR, GX_NEAR);
    GXLoadTexObj(&t0, GX_TEXMAP0);
    GXLoadTexObj(&t1, GX_TEXMAP1);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    const float m[2][3] = {{1, 0, 0}, {0, 1, 0}};
    GXSetIndTexMtx(GX_ITM_0, m, 0);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, c.replace ? GX_TRUE : GX_FALSE,
                    GX_ITM_0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2f32(0, 0);
    GXTexCoord2f32(c.s, 0.5f);
    GXPosition2f32(1, 0);
    GXTexCoord2f32(c.s, 0.5f);
    GXPosition2f32(1, 1);
    GXTexCoord2f32(c.s, 0.5f);
    GXPosition2f32(0, 1);
    GXTexCoord2f32(c.s, 0.5f);
    GXEnd();
    EXPECT_EQ(Peek(0, 0) & 0xFFFFFF, c.expect) << "replace " << c.replace << " s " << c.s;
  }
}

TEST_F(GXCommands, ScissorOffsetAndNearPlaneClipping) {
  Scene();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  // Scissor (8, 8)-(24, 24) in screen pixels, drawn 8 pixels up and left in the EFB.
  GXSetScissor(8, 8, 16, 16);
  GXSetScissorBoxOffset(8, 8);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (const float* v : {(const float[]){0, 0}, (const float[]){32, 0}, (const float[]){32, 32},
                         (const float[]){0, 32}}) {
    GXPosition3f32(v[0], v[1], -0.5f);
    GXColor1u32(0x00FF00FF);
  }
  GXEnd();
  EXPECT_EQ(Peek(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Peek(15, 15) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Peek(16, 16) & 0xFFFFFF, 0u);

  // A triangle reaching behind the eye under a perspective projection is clipped, not wrapped.
  Scene();
  Mtx44 p;
  C_MTXPerspective(p, 90.0f, 1.0f, 1.0f, 10.0f);
  GXSetProjection(p, GX_PERSPECTIVE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(-1, -1, -2);
  GXColor1u32(0xFFFFFFFF);
  GXPosition3f32(1, -1, -2);
  GXColor1u32(0xFFFFFFFF);
  GXPosition3f32(0, -1, 5);
  GXColor1u32(0xFFFFFFFF);  // behind the eye
  GXEnd();
  std::vector<uint8_t> rgb = Efb();
  int lit = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] != 0;
  EXPECT_GT(lit, 0);
  EXPECT_EQ(Peek(16, 2) & 0xFFFFFF, 0u) << "nothing above the horizon";
}

TEST_F(GXCommands, VerticesThatAreNotFiniteDrawNothingWrong) {
  Scene();
  Mtx44 p;
  C_MTXPerspective(p, 60.0f, 1.0f, 1.0f, 10.0f);
  GXSetProjection(p, GX_PERSPECTIVE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN(),
              inf = std::numeric_limits<float>::infinity();
  const float bad[][3] = {{nan, 0, -2}, {0, inf, -2}, {1e30f, -1e30f, -2}, {0, 0, -inf}, {0, 0, 0}};
  for (const auto& b : bad) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(b[0], b[1], b[2]);
    GXColor1u32(0xFFFFFFFF);
    GXPosition3f32(1, 0, -2);
    GXColor1u32(0xFFFFFFFF);
    GXPosition3f32(0, 1, -2);
    GXColor1u32(0xFFFFFFFF);
    GXEnd();
  }
  // A light placed exactly at a vertex.
  GXLightObj l;
  GXInitLightPos(&l, 0, 0, -2);
  GXInitLightColor(&l, {255, 255, 255, 255});
  GXInitLightAttn(&l, 1, 0, 0, 0, 0, 1);
  GXLoadLightObjImm(&l, GX_LIGHT0);
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(0, 0, -2);
  GXColor1u32(0xFFFFFFFF);
  GXPosition3f32(1, 0, -2);
  GXColor1u32(0xFFFFFFFF);
  GXPosition3f32(0, 1, -2);
  GXColor1u32(0xFFFFFFFF);
  GXEnd();
  GXDrawDone();
  SUCCEED();
}

TEST_F(GXCommands, PeekAndPokeUseThePokeModes) {
  Scene();
  GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXPokeAlphaMode(GX_ALWAYS, 0);
  GXPokeARGB(5, 6, 0xFF102030);
  EXPECT_EQ(Peek(5, 6), 0xFF102030u);
  GXPokeAlphaMode(GX_GREATER, 0x80);
  GXPokeARGB(5, 6, 0x40FFFFFF);  // fails the poke alpha test
  EXPECT_EQ(Peek(5, 6), 0xFF102030u);
  GXPokeZ(5, 6, 0x00ABCDEF);
  uint32_t z = 0;
  GXPeekZ(5, 6, &z);
  EXPECT_EQ(z, 0xABCDEFu);
  GXPokeARGB(9999, 0, 0xFFFFFFFF);  // outside the EFB: ignored
  GXPeekARGB(9999, 0, &z);
  EXPECT_EQ(z, 0u);
}

// A picture of 21 x 10 pixels (part tiles on the right and at the bottom) in the EFB's corner,
// another for each seed, copied into a texture image and drawn from it.
constexpr int kCopyW = 21, kCopyH = 10;

void Picture(int seed) {
  GXPokeBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXPokeAlphaMode(GX_ALWAYS, 0);
  for (int y = 0; y < kCopyH; ++y)
    for (int x = 0; x < kCopyW; ++x)
      GXPokeARGB(uint16_t(x), uint16_t(y),
                 0xFF000000u | uint32_t((x * 37 + seed * 91) & 255) << 16 |
                     uint32_t((y * 53 + x * 5 + seed) & 255) << 8 |
                     uint32_t((x * y + seed * 13) & 255));
}

void CopyInto(std::vector<uint8_t>& image, GXTexFmt fmt) {
  GXSetTexCopySrc(0, 0, kCopyW, kCopyH);
  GXSetTexCopyDst(kCopyW, kCopyH, fmt, GX_FALSE);
  GXCopyTex(image.data(), GX_FALSE);
}

// The texels a draw with the image as an RGB565 texture samples.
std::vector<uint32_t> Drawn(std::vector<uint8_t>& image) {
  GXTexObj obj;
  GXInitTexObj(&obj, image.data(), kCopyW, kCopyH, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  const GXTexBinding b = GXGetGpu().m_tex.Bind(GX_TEXMAP0);
  if (!b.tex) return {};
  return std::vector<uint32_t>(b.tex->texels.begin(), b.tex->texels.end());
}

std::vector<uint32_t> Decoded(const std::vector<uint8_t>& image) {
  std::vector<uint32_t> texels(size_t(kCopyW) * kCopyH);
  EXPECT_TRUE(
      GXDecodeTextureLevel(image.data(), GX_TF_RGB565, kCopyW, kCopyH, nullptr, texels.data()));
  return texels;
}

// An RGB565 texture copy is drawn with the texels it hands over, which are what decoding the
// image gives. As any decoded texture, they stand until the next invalidation: the processor's
// write or a load of another image into the memory is drawn once the texture cache is
// invalidated after it; another copy there, of other pixels or in another format, is drawn at
// once.
TEST_F(GXCommands, TextureCopiesAreDrawnUntilTheirImageIsWrittenAgain) {
  std::vector<uint8_t> other;
  {
    std::vector<uint8_t> rgba(size_t(kCopyW) * kCopyH * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 29 + 3);
    ASSERT_TRUE(GXTexEncode(GX_TF_RGB565, rgba.data(), kCopyW, kCopyH, other));
  }
  struct Writer {
    const char* name;
    bool copy;  // a texture copy, which invalidates the texture cache itself
    std::function<void(std::vector<uint8_t>&)> write;
  } const writers[] = {
      {"the processor writing one texel", false,
       [](std::vector<uint8_t>& image) { image[5] ^= 0x5A; }},
      {"a load of another image", false,
       [&](std::vector<uint8_t>& image) {
         ASSERT_EQ(other.size(), image.size());
         std::memcpy(image.data(), other.data(), other.size());
       }},
      {"another copy of other pixels", true,
       [](std::vector<uint8_t>& image) {
         Picture(2);
         CopyInto(image, GX_TF_RGB565);
       }},
      {"another copy in another format", true,
       [](std::vector<uint8_t>& image) {
         Picture(1);
         CopyInto(image, GX_TF_RGB5A3);
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    std::vector<uint8_t> image(GXGetTexBufferSize(kCopyW, kCopyH, GX_TF_RGB565, GX_FALSE, 0), 0);
    Scene();
    Picture(1);
    CopyInto(image, GX_TF_RGB565);
    const std::vector<uint8_t> copied = image;
    const std::vector<uint32_t> first = Drawn(image);
    ASSERT_EQ(first, Decoded(image));
    // The same copy again, then the write before anything is drawn.
    CopyInto(image, GX_TF_RGB565);
    ASSERT_EQ(image, copied);
    w.write(image);
    ASSERT_NE(image, copied);
    if (!w.copy) {
      EXPECT_EQ(Drawn(image), first);  // not looked at before an invalidation
      GXInvalidateTexAll();
    }
    EXPECT_EQ(Drawn(image), Decoded(image));
    EXPECT_NE(Drawn(image), first);
  }
}

TEST_F(GXCommands, TheRecorderNotesCallsInOrder) {
  GXHostReset();
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
  GXSetTevColor(GX_TEVREG1, {1, 2, 3, 4});
  GXSetFog(GX_FOG_PERSP_LIN, 0.5f, 100.0f, 1.0f, 1000.0f, {0x99, 0xBC, 0xD3, 0xFF});
  GXTexObj obj;
  GXLoadTexObj(&obj, GX_TEXMAP1);
  GXLoadTexObj(nullptr, GX_TEXMAP1);
  GXHostRecordCalls(false);
  GXSetCullMode(GX_CULL_ALL);
  const std::vector<std::string> expect = {"GXSetZMode(1, 3, 0)", "GXSetTevColor(2, {1, 2, 3, 4})",
                                           "GXSetFog(2, 0.5, 100, 1, 1000, {153, 188, 211, 255})",
                                           "GXLoadTexObj(ptr, 1)", "GXLoadTexObj(null, 1)"};
  EXPECT_EQ(GXHostRecordedCalls(), expect);
  GXHostClearRecordedCalls();
  EXPECT_TRUE(GXHostRecordedCalls().empty());
}

// Callbacks arrive at interrupt level inside a run.
uint16_t s_token = 0;
int s_breaks = 0;
int s_drawDones = 0;
void OnDrawDone() { ++s_drawDones; }
void OnDrawSync(uint16_t token) { s_token = token; }
void OnBreak() {
  ++s_breaks;
  GXDisableBreakPt();
}

int CallbackEntry(void*) {
  GXSetDrawSyncCallback(&OnDrawSync);
  GXSetBreakPtCallback(&OnBreak);
  GXSetDrawSync(0x1234);
  OSSleepTicks(OSMillisecondsToTicks(1));
  if (s_token != 0x1234) return 10;
  GXEnableBreakPt(GXGetCPUFifo()->writePtr);
  OSSleepTicks(OSMillisecondsToTicks(1));
  if (s_breaks != 1) return 11;
  // Disabled before the GPU gets there: no callback.
  BOOL level = OSDisableInterrupts();
  GXEnableBreakPt(nullptr);
  GXDisableBreakPt();
  OSRestoreInterrupts(level);
  OSSleepTicks(OSMillisecondsToTicks(1));
  if (s_breaks != 1) return 12;
  GXSetDrawDoneCallback(&OnDrawDone);
  GXDrawDone();
  OSSleepTicks(OSMillisecondsToTicks(1));
  if (s_drawDones != 1) return 13;
  GXSetDrawDoneCallback(nullptr);
  GXDrawDone();
  OSSleepTicks(OSMillisecondsToTicks(1));
  if (s_drawDones != 1) return 14;
  GXSetDrawSyncCallback(nullptr);
  GXSetBreakPtCallback(nullptr);
  return 0;
}

TEST_F(GXCommands, DrawSyncDrawDoneAndBreakpointCallbacksRunAtInterruptLevel) {
  GXHostReset();
  alignas(32) static uint8_t fifo[65536];
  GXInit(fifo, sizeof(fifo));
  OSHostConfig config;
  EXPECT_EQ(OSHostRun(config, &CallbackEntry, nullptr), 0);
}

// A stalled GPU holds every notice and reports its reads busy; the release gives each one once.
struct StallSeen {
  int breaks = 0, drawDones = 0;
  uint16_t token = 0;
  GXBool readIdle = GX_TRUE, cmdIdle = GX_TRUE;
};
StallSeen s_stall;
void OnStallBreak() {
  ++s_stall.breaks;
  GXDisableBreakPt();
}
void OnStallDrawDone() { ++s_stall.drawDones; }
void OnStallDrawSync(uint16_t token) { s_stall.token = token; }
void ReadStatus(StallSeen& seen) {
  GXBool overhi, underlo, brkpt;
  GXGetGPStatus(&overhi, &underlo, &seen.readIdle, &seen.cmdIdle, &brkpt);
}
void Pause() { OSSleepTicks(OSMillisecondsToTicks(2)); }

struct StallRun {
  StallSeen whileStalled, afterRelease, afterSecondRelease;
  uint16_t readTokenWhileStalled = 0;
  bool stalledFlag = false;
};

int StallEntry(void* arg) {
  auto& run = *static_cast<StallRun*>(arg);
  s_stall = StallSeen{};
  GXSetDrawSyncCallback(&OnStallDrawSync);
  GXSetDrawDoneCallback(&OnStallDrawDone);
  GXSetBreakPtCallback(&OnStallBreak);
  GXSetDrawSync(0x0101);
  Pause();
  GXHostSetStalled(true);
  run.stalledFlag = GXHostIsStalled();
  GXSetDrawSync(0x0202);
  GXDrawDone();
  GXEnableBreakPt(GXGetCPUFifo()->writePtr);
  Pause();
  run.readTokenWhileStalled = GXReadDrawSync();
  ReadStatus(s_stall);
  run.whileStalled = s_stall;
  GXHostSetStalled(false);
  Pause();
  ReadStatus(s_stall);
  run.afterRelease = s_stall;
  GXHostSetStalled(false);  // a second release gives nothing more
  Pause();
  run.afterSecondRelease = s_stall;
  GXSetDrawSyncCallback(nullptr);
  GXSetDrawDoneCallback(nullptr);
  GXSetBreakPtCallback(nullptr);
  return 0;
}

TEST_F(GXCommands, AStalledGpuHoldsItsNoticesUntilReleased) {
  GXHostReset();
  alignas(32) static uint8_t fifo[65536];
  GXInit(fifo, sizeof(fifo));
  StallRun run;
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  ASSERT_EQ(OSHostRun(config, &StallEntry, &run), 0);
  EXPECT_TRUE(run.stalledFlag);
  EXPECT_FALSE(GXHostIsStalled());

  const StallSeen& held = run.whileStalled;
  EXPECT_EQ(held.breaks, 0);
  EXPECT_EQ(held.drawDones, 0);
  EXPECT_EQ(held.token, 0x0101);  // the token sent before the stall was reached
  EXPECT_EQ(run.readTokenWhileStalled, 0x0101);
  EXPECT_EQ(held.readIdle, GX_FALSE);
  EXPECT_EQ(held.cmdIdle, GX_FALSE);

  for (const StallSeen* released : {&run.afterRelease, &run.afterSecondRelease}) {
    EXPECT_EQ(released->breaks, 1);
    EXPECT_EQ(released->drawDones, 1);
    EXPECT_EQ(released->token, 0x0202);
  }
  EXPECT_EQ(run.afterRelease.readIdle, GX_TRUE);
  EXPECT_EQ(run.afterRelease.cmdIdle, GX_TRUE);
}

TEST_F(GXCommands, ResetEndsAStall) {
  GXHostReset();
  alignas(32) static uint8_t fifo[65536];
  GXInit(fifo, sizeof(fifo));
  GXHostSetStalled(true);
  GXDrawDone();
  GXHostReset();
  EXPECT_FALSE(GXHostIsStalled());
  GXBool overhi, underlo, readIdle = GX_FALSE, cmdIdle = GX_FALSE, brkpt;
  GXGetGPStatus(&overhi, &underlo, &readIdle, &cmdIdle, &brkpt);
  EXPECT_EQ(readIdle, GX_TRUE);
  EXPECT_EQ(cmdIdle, GX_TRUE);
}

// The FIFO's write pointer moves by every call's bytes, made on any thread, and wraps at the
// FIFO's end; GXInit starts it again at the base, whatever calls came before.
TEST_F(GXCommands, TheFifoPointersMoveByEveryCallAndWrap) {
  alignas(32) static uint8_t fifo[1000];
  GXFifoObj* f = GXInit(fifo, sizeof(fifo));
  auto offset = [&] {
    void* read = nullptr;
    void* write = nullptr;
    GXGetFifoPtrs(f, &read, &write);
    EXPECT_EQ(read, write);
    return static_cast<uint8_t*>(write) - fifo;
  };
  const ptrdiff_t start = offset();
  GXFlush();
  const ptrdiff_t call = offset() - start;
  ASSERT_GT(call, 0);
  // Two threads at once, well past the end several times.
  constexpr int kCalls = 5000;
  std::thread other([] {
    for (int i = 0; i < kCalls; ++i) GXFlush();
  });
  for (int i = 0; i < kCalls; ++i) GXFlush();
  other.join();
  EXPECT_EQ(offset(), (start + call * (2 * kCalls + 1)) % ptrdiff_t(sizeof(fifo)));
  EXPECT_EQ(GXGetCPUFifo()->writePtr, fifo + offset());
  // Calls not yet seen in the pointers do not carry over into a new FIFO.
  for (int i = 0; i < 7; ++i) GXFlush();
  f = GXInit(fifo, sizeof(fifo));
  EXPECT_EQ(offset(), start);
}

}  // namespace
