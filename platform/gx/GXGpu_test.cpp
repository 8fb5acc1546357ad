// Whole frames drawn through the GX calls and compared with reviewed golden images in golden/.
// TUKS_UPDATE_GOLDEN=1 rewrites the images (look at every one before accepting it).
#include "platform/gx/GXGpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

// Tests that draw on several threads get the thread count back when they end, however they end.
class GXGolden : public ::testing::Test {
 protected:
  // Small scenes are drawn by the helper threads too.
  void SetUp() override {
    m_threads = GXHostGetRenderThreads();
    m_area = GXHostGetHelperDrawArea();
    GXHostSetHelperDrawArea(0);
  }
  // A failed ASSERT only leaves the function it stands in, and the framework still calls TearDown,
  // so the saved settings come back after a failure as well.
  void TearDown() override {
    GXHostSetRenderThreads(m_threads);
    GXHostSetHelperDrawArea(m_area);
  }

 private:
  int m_threads = 1;
  uint64_t m_area = 0;
};

std::string GoldenPath(const std::string& name) {
  return std::string(TUKS_GX_GOLDEN_DIR) + "/" + name + ".png";
}

// Only the exact value 1 turns rewriting on; an unset variable, 0 or true leaves the tests
// comparing.
bool UpdateGoldens() {
  const char* v = std::getenv("TUKS_UPDATE_GOLDEN");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// Compares the top-left w x h of the EFB with golden/<name>.png, pixel for pixel.
void ExpectGolden(const std::string& name, int w, int h) {
  // The ASSERT macros return from this helper only, so the calling test goes on after a failure
  // here; a test that loops over thread counts still makes its remaining runs.
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(0, 0, w, h, rgb));
  std::string path = GoldenPath(name);
  // In update mode the picture is written and nothing is compared, so such a run passes whatever
  // was drawn.
  if (UpdateGoldens()) {
    ASSERT_TRUE(GXPngWriteRgb(path.c_str(), rgb.data(), w, h)) << path;
    return;
  }
  std::vector<uint8_t> golden;
  int gw = 0, gh = 0;
  ASSERT_TRUE(GXPngReadRgb(path.c_str(), golden, &gw, &gh)) << "missing golden " << path;
  // The sizes must match before the byte loop, which indexes both pictures with one counter.
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  size_t differing = 0, first = 0;
  // Counts differing bytes, not pixels, and remembers the first. With a width of 64, byte 1000
  // belongs to pixel 333, reported as 13, 5.
  for (size_t i = 0; i < rgb.size(); ++i)
    if (rgb[i] != golden[i] && differing++ == 0) first = i;
  EXPECT_EQ(differing, 0u) << name << ": first difference at pixel " << first / 3 % size_t(w)
                           << ", " << first / 3 / size_t(w);
}

// A fresh GPU drawing a w x h scene in pixel coordinates (x right, y down, z from 0 near to -1
// far), vertices of format 0 with float position, RGBA8 colour and float texture coordinates,
// colours straight from the vertices, the EFB cleared to clearColor.
void BeginScene(int w, int h, GXColor clearColor = {0, 0, 0, 255}) {
  // The reset comes first because everything after it builds on the reset state; each call
  // therefore starts a scene that owes nothing to the one before, even within one test's loop.
  GXHostReset();
  GXSetViewport(0, 0, float(w), float(h), 0, 1);
  GXSetScissor(0, 0, uint32_t(w), uint32_t(h));
  Mtx44 p;
  // Top is 0 and bottom is h, which makes y run downwards as in a picture. Near 0 and far 1 put
  // visible z between 0 and -1, since the eye looks down -z.
  C_MTXOrtho(p, 0, float(h), 0, float(w), 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  Mtx id;
  PSMTXIdentity(id);
  GXLoadPosMtxImm(id, GX_PNMTX0);
  GXLoadNrmMtxImm(id, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  // With culling off, quads and triangles show whichever way their corners run. Scenes that want
  // back faces dropped turn culling on themselves.
  GXSetCullMode(GX_CULL_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumChans(1);
  // Lighting is disabled and the material comes from the vertex, so the channel hands the vertex
  // colour on unchanged.
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  // A TEV stage gives d plus a blend from a to b by c. With a, b and c zero, the output is d, the
  // rasterised colour.
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Less-or-equal with depth writes on means that, of two surfaces at the same depth, the one
  // drawn later wins.
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  // Clear through the display copy, as a frame does.
  GXSetCopyClear(clearColor, 0xFFFFFF);
  GXSetDispCopySrc(0, 0, uint16_t(w), uint16_t(h));
  GXSetDispCopyDst(uint16_t(w), uint16_t(h));
  // The copy needs somewhere to go, at two bytes per pixel, but its contents are thrown away. What
  // matters is the GX_TRUE below, which clears the copied rectangle to clearColor and the farthest
  // depth.
  std::vector<uint8_t> scratch(size_t(w) * size_t(h) * 2);
  GXCopyDisp(scratch.data(), GX_TRUE);
}

struct V {
  float x, y, z;
  GXColor c;
  float s, t;
};

// Sends the attributes in the order position, colour, texture coordinate, as BeginScene describes
// them: 12 + 4 + 8 = 24 bytes. All three must be sent even where no texture is used, or the bytes
// will not match the vertex count and the draw is refused.
void Emit(const V& v) {
  GXPosition3f32(v.x, v.y, v.z);
  GXColor4u8(v.c.r, v.c.g, v.c.b, v.c.a);
  GXTexCoord2f32(v.s, v.t);
}

// The corners run from (x0, y0) along the top edge and round. Passing s0 greater than s1 mirrors
// the texture left to right.
void Quad(float x0, float y0, float x1, float y1, float z, GXColor c, float s0 = 0, float t0 = 0,
          float s1 = 1, float t1 = 1) {
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  Emit({x0, y0, z, c, s0, t0});
  Emit({x1, y0, z, c, s1, t0});
  Emit({x1, y1, z, c, s1, t1});
  Emit({x0, y1, z, c, s0, t1});
  GXEnd();
}

// A 16 x 16 test picture: colour ramps with a checker in alpha.
std::vector<uint8_t> TestPicture(int w, int h) {
  // Dividing by w - 1 and h - 1 makes the ramps end at exactly 255, so both sizes must be above 1.
  // With w = 16, x = 5 gives red 85. The filter test also uses this at 20 x 12.
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x * 255 / (w - 1));
      p[1] = uint8_t(y * 255 / (h - 1));
      // Blue changes in cells of 4 pixels and alpha in cells of 2, so swapped channels or
      // misplaced tiles change the picture.
      p[2] = uint8_t(((x / 4 + y / 4) & 1) ? 255 : 40);
      p[3] = uint8_t(((x / 2 + y / 2) & 1) ? 255 : 96);
    }
  return rgba;
}

// With a and d zero, the stage computes b times c: texture times vertex colour, for colour and
// alpha alike. Only the inputs and the order are set here; the operation and output register stay
// as the scene left them.
void UseTextureStage(GXTexMapID map) {
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, map, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
}

const GXColor kWhite = {255, 255, 255, 255};

TEST_F(GXGolden, FlatAndGouraudTrianglesWithDepth) {
  BeginScene(64, 64, {20, 20, 40, 255});
  // A flat red triangle in front, a Gouraud triangle behind it that pierces it.
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
  Emit({4, 8, -0.5f, {220, 40, 40, 255}, 0, 0});
  Emit({60, 16, -0.5f, {220, 40, 40, 255}, 0, 0});
  Emit({20, 60, -0.5f, {220, 40, 40, 255}, 0, 0});
  // The corners run from z -0.9 at the first to -0.1 at the other two, so the surface crosses the
  // flat triangle's -0.5 halfway. Part of it must be hidden and part must show, which tests depth
  // per pixel rather than per triangle.
  Emit({8, 40, -0.9f, {255, 255, 0, 255}, 0, 0});
  Emit({56, 4, -0.1f, {0, 255, 255, 255}, 0, 0});
  Emit({50, 60, -0.1f, {255, 0, 255, 255}, 0, 0});
  GXEnd();
  ExpectGolden("flat_gouraud_depth", 64, 64);
}

TEST_F(GXGolden, EachTextureFormatFromItsTiledLayout) {
  BeginScene(96, 96, {0, 0, 0, 255});
  std::vector<uint8_t> pic = TestPicture(16, 16);
  std::vector<std::vector<uint8_t>> images;
  std::vector<uint8_t> palette, indices(16 * 16);
  // Palette: 16 entries of the picture's colours along its diagonal.
  std::vector<uint8_t> palRgba(16 * 4);
  // Pixel (i, i) sits at index i * 16 + i, so entry 3 is pixel 51.
  for (int i = 0; i < 16; ++i)
    std::memcpy(&palRgba[size_t(i) * 4], &pic[size_t(i * 16 + i) * 4], 4);
  ASSERT_TRUE(GXTexEncodePalette(GX_TL_RGB5A3, palRgba.data(), 16, palette));
  // The index is (x + y) % 16, which draws diagonal bands and uses all 16 entries; x = 15, y = 3
  // gives 2. No index exceeds 15, so the same data suits both C4 and C8.
  for (int i = 0; i < 256; ++i) indices[size_t(i)] = uint8_t((i % 16 + i / 16) % 16);
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, palette.data(), GX_TL_RGB5A3, 16);
  GXLoadTlut(&tlut, GX_TLUT3);
  const int formats[9] = {GX_TF_RGBA8, GX_TF_CMPR, GX_TF_RGB5A3, GX_TF_RGB565, GX_TF_C4,
                          GX_TF_C8,    GX_TF_IA8,  GX_TF_I4,     GX_TF_I8};
  UseTextureStage(GX_TEXMAP0);
  // Blending by source alpha over black makes each format's alpha visible, although the compared
  // picture holds only RGB.
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  for (int i = 0; i < 9; ++i) {
    std::vector<uint8_t> img;
    if (formats[i] == GX_TF_C4 || formats[i] == GX_TF_C8)
      ASSERT_TRUE(GXTexEncodeIndexed(formats[i], indices.data(), 16, 16, img));
    else
      ASSERT_TRUE(GXTexEncode(formats[i], pic.data(), 16, 16, img));
    // Keeps every encoded image alive until the EFB is read at the end. When the outer vector
    // grows it moves its elements, and a moved vector keeps its buffer, so the pointers given to
    // earlier texture objects still hold.
    images.push_back(img);
    GXTexObj obj;
    if (formats[i] == GX_TF_C4 || formats[i] == GX_TF_C8)
      GXInitTexObjCI(&obj, images.back().data(), 16, 16, GXCITexFmt(formats[i]), GX_CLAMP, GX_CLAMP,
                     GX_FALSE, GX_TLUT3);
    else
      GXInitTexObj(&obj, images.back().data(), 16, 16, GXTexFmt(formats[i]), GX_CLAMP, GX_CLAMP,
                   GX_FALSE);
    GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    // The nine formats fill a 3 x 3 grid of 32-pixel cells: i = 5 lands at (64, 32). Each 16 x 16
    // image is doubled with nearest filtering, so one texel covers 2 x 2 pixels.
    float x = float(i % 3) * 32, y = float(i / 3) * 32;
    Quad(x, y, x + 32, y + 32, -0.5f, kWhite);
  }
  ExpectGolden("texture_formats", 96, 96);
}

TEST_F(GXGolden, TwoStageCombineWithKonstColour) {
  BeginScene(64, 64, {0, 0, 0, 255});
  std::vector<uint8_t> pic = TestPicture(16, 16), img;
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, pic.data(), 16, 16, img));
  GXTexObj obj;
  GXInitTexObj(&obj, img.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetNumTevStages(2);
  // Stage 0: texture times vertex colour into REG0.
  UseTextureStage(GX_TEXMAP0);
  // The result goes to REG0 instead of PREV, so that stage 1 can add it as its C0 input.
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
  // Stage 1: (REG0 + lerp(texture with red and blue swapped, konst colour 1, texture alpha)) / 2.
  GXSetTevKColor(GX_KCOLOR1, {40, 200, 90, 255});
  GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
  GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_1);
  // Table 1 exchanges red and blue. Stage 1 applies it to the texture only; its rasterised colour
  // uses table 0.
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP1);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  // For one channel with texture 100, konst 200, texture alpha 255 and REG0 50, the blend gives
  // 200 and the stage (50 + 200) / 2 = 125.
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_TEXC, GX_CC_KONST, GX_CC_TEXA, GX_CC_C0);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  Emit({4, 4, -0.5f, {255, 0, 0, 255}, 0, 0});
  // Coordinates run to 2 with GX_REPEAT, so the picture appears twice along each axis.
  Emit({60, 4, -0.5f, {0, 255, 0, 255}, 2, 0});
  Emit({60, 60, -0.5f, {0, 0, 255, 255}, 2, 2});
  Emit({4, 60, -0.5f, {255, 255, 255, 255}, 0, 2});
  GXEnd();
  ExpectGolden("tev_two_stage_konst", 64, 64);
}

TEST_F(GXGolden, AlphaCompareAndBlending) {
  BeginScene(64, 64, {30, 60, 120, 255});
  // Background stripes to blend over.
  for (int i = 0; i < 4; ++i)
    Quad(float(i * 16), 0, float(i * 16 + 8), 64, -0.9f, {240, 240, 240, 255});
  // Left: alpha ramp blended (source alpha, inverse source alpha).
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  // Alpha is 0 along the top edge and 255 along the bottom, so the quad fades in downwards over
  // the stripes.
  Emit({2, 2, -0.5f, {255, 40, 0, 0}, 0, 0});
  Emit({30, 2, -0.5f, {255, 40, 0, 0}, 0, 0});
  Emit({30, 62, -0.5f, {255, 40, 0, 255}, 0, 0});
  Emit({2, 62, -0.5f, {255, 40, 0, 255}, 0, 0});
  GXEnd();
  // Right: the same ramp, alpha compare keeps alpha > 96 and < 200, additive blend.
  GXSetAlphaCompare(GX_GREATER, 96, GX_AOP_AND, GX_LESS, 200);
  // Moves the depth comparison after the alpha compare, so that pixels the alpha compare rejects
  // do not write depth.
  GXSetZCompLoc(GX_FALSE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  Emit({34, 2, -0.5f, {0, 200, 40, 0}, 0, 0});
  Emit({62, 2, -0.5f, {0, 200, 40, 0}, 0, 0});
  Emit({62, 62, -0.5f, {0, 200, 40, 255}, 0, 0});
  Emit({34, 62, -0.5f, {0, 200, 40, 255}, 0, 0});
  GXEnd();
  ExpectGolden("alpha_compare_blend", 64, 64);
}

// A unit sphere of strips, positions and normals, centred at the origin.
void DrawSphere(int rings, int segments) {
  // Each ring is one strip zigzagging between latitudes r and r + 1. The loop includes s ==
  // segments, repeating the first angle to close the seam, hence (segments + 1) * 2 vertices: 50
  // for 24 segments. On a unit sphere the normal equals the position. Format 1 must describe
  // exactly these two attributes.
  const float kPi = 3.14159265f;
  for (int r = 0; r < rings; ++r) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, uint16_t((segments + 1) * 2));
    for (int s = 0; s <= segments; ++s) {
      for (int k = 0; k < 2; ++k) {
        float th = kPi * float(r + k) / float(rings);
        float ph = 2.0f * kPi * float(s) / float(segments);
        float x = std::sin(th) * std::cos(ph), y = std::cos(th), z = std::sin(th) * std::sin(ph);
        GXPosition3f32(x, y, z);
        GXNormal3f32(x, y, z);
      }
    }
    GXEnd();
  }
}

// Replaces only the projection. BeginScene's identity position matrix stays, so unless a test
// loads another, vertices are given in eye space with visible points at negative z.
void SetupPerspective(int w, int h) {
  Mtx44 p;
  C_MTXPerspective(p, 45.0f, float(w) / float(h), 1.0f, 100.0f);
  GXSetProjection(p, GX_PERSPECTIVE);
}

TEST_F(GXGolden, LitSphereTwoDirectionalThreePointLights) {
  BeginScene(128, 96, {10, 10, 10, 255});
  SetupPerspective(128, 96);
  GXSetCullMode(GX_CULL_BACK);
  Mtx m;
  PSMTXIdentity(m);
  m[2][3] = -3.0f;  // the sphere 3 units in front of the eye
  GXLoadPosMtxImm(m, GX_PNMTX0);
  Mtx n;
  PSMTXIdentity(n);
  GXLoadNrmMtxImm(n, GX_PNMTX0);
  // Drops the colour and texture coordinate that BeginScene described, so that the position and
  // normal DrawSphere sends make a whole vertex.
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetNumTexGens(0);
  GXSetChanAmbColor(GX_COLOR0A0, {20, 20, 30, 255});
  GXSetChanMatColor(GX_COLOR0A0, {230, 230, 230, 255});
  GXLightObj lights[5];
  // Directional lights: far away against their direction, no attenuation.
  const float dirs[2][3] = {{-1.0f, 0.3f, 0.6f}, {1.0f, -0.6f, 0.2f}};
  const GXColor dirCol[2] = {{200, 60, 40, 255}, {40, 60, 200, 255}};
  for (int i = 0; i < 2; ++i) {
    // The light stands a million units back along its direction, so it reaches every point of the
    // sphere at almost the same angle. Direction (-1, 0.3, 0.6) gives position (1e6, -3e5, -6e5).
    GXInitLightPos(&lights[i], -dirs[i][0] * 1e6f, -dirs[i][1] * 1e6f, -dirs[i][2] * 1e6f);
    GXInitLightDir(&lights[i], dirs[i][0], dirs[i][1], dirs[i][2]);
    GXInitLightColor(&lights[i], dirCol[i]);
    GXInitLightSpot(&lights[i], 0.0f, GX_SP_OFF);
    GXInitLightDistAttn(&lights[i], 0.0f, 1.0f, GX_DA_OFF);
  }
  const float pts[3][3] = {{0.0f, 1.6f, -2.0f}, {-1.3f, -1.0f, -1.8f}, {1.4f, -0.2f, -1.5f}};
  const GXColor ptCol[3] = {{255, 255, 255, 255}, {60, 255, 60, 255}, {255, 200, 40, 255}};
  for (int i = 0; i < 3; ++i) {
    GXLightObj& l = lights[2 + i];
    GXInitLightPos(&l, pts[i][0], pts[i][1], pts[i][2]);
    GXInitLightDir(&l, 0.0f, 0.0f, -1.0f);
    GXInitLightColor(&l, ptCol[i]);
    GXInitLightAttnA(&l, 1.0f, 0.0f, 0.0f);
    // The reference pair asks for half brightness at distance 1, so each point light falls off
    // visibly across the sphere.
    GXInitLightDistAttn(&l, 1.0f, 0.5f, GX_DA_STEEP);
  }
  // Light ids are single bits, 1, 2, 4, 8 and 16; together they make the mask 0x1F passed to
  // GXSetChanCtrl.
  for (int i = 0; i < 5; ++i) GXLoadLightObjImm(&lights[i], GXLightID(1 << i));
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, 0x1F, GX_DF_CLAMP, GX_AF_SPOT);
  DrawSphere(16, 24);
  ExpectGolden("lit_sphere", 128, 96);
}

TEST_F(GXGolden, FogOfTheFivePerspectiveTypes) {
  BeginScene(128, 80, {0, 0, 0, 255});
  SetupPerspective(128, 80);
  const GXFogType types[5] = {GX_FOG_PERSP_LIN, GX_FOG_PERSP_EXP, GX_FOG_PERSP_EXP2,
                              GX_FOG_PERSP_REVEXP, GX_FOG_PERSP_REVEXP2};
  // The same matrix SetupPerspective loaded, rebuilt here because p[0][0] is needed to place the
  // quads.
  Mtx44 p;
  C_MTXPerspective(p, 45.0f, 128.0f / 80.0f, 1.0f, 100.0f);
  for (int i = 0; i < 5; ++i) {
    // One band per fog type: eight quads facing the eye at distances 2 to 40, each covering a
    // sixteen-pixel column.
    GXSetFog(types[i], 2.0f, 40.0f, 1.0f, 100.0f, {200, 210, 255, 255});
    // The scissor cuts each pass to its own 16 rows; five bands fill the 80 rows exactly.
    GXSetScissor(0, uint32_t(i * 16), 128, 16);
    for (int q = 0; q < 8; ++q) {
      // Distances step evenly from 2 at q = 0 to 40 at q = 7, the start and end given to the fog.
      float d = 2.0f + float(q) * 38.0f / 7.0f;
      // Works back from the screen: q / 4 - 1 is the column's left edge in the range -1 to 1, and
      // multiplying by d / p[0][0] undoes the projection. For q = 3 the column runs from -0.25 to
      // 0 whatever its distance.
      float x0 = (float(q) / 4.0f - 1.0f) * d / p[0][0],
            x1 = (float(q + 1) / 4.0f - 1.0f) * d / p[0][0];
      // The half height d is more than the view shows at distance d (about 0.41 d for 45 degrees),
      // so the scissor alone limits the band.
      Quad(x0, d, x1, -d, -d, {200, 60, 30, 255});
    }
  }
  ExpectGolden("fog_types", 128, 80);
}

TEST_F(GXGolden, EfbCopyToTextureUsedInSecondPass) {
  BeginScene(64, 64, {0, 0, 0, 255});
  // First pass: a small picture in the corner.
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  Emit({0, 0, -0.5f, {255, 0, 0, 255}, 0, 0});
  Emit({32, 0, -0.5f, {0, 255, 0, 255}, 0, 0});
  Emit({0, 32, -0.5f, {0, 0, 255, 255}, 0, 0});
  GXEnd();
  Quad(20, 20, 32, 32, -0.5f, {255, 255, 0, 255});
  // Copy the 32 x 32 corner into an RGBA8 texture, clearing it to grey.
  std::vector<uint8_t> tex(GXGetTexBufferSize(32, 32, GX_TF_RGBA8, GX_FALSE, 0));
  // Must be set before the copy, which clears its source with it. The second pass does not draw
  // over that corner, so the golden picture shows it grey.
  GXSetCopyClear({90, 90, 90, 255}, 0xFFFFFF);
  GXSetTexCopySrc(0, 0, 32, 32);
  GXSetTexCopyDst(32, 32, GX_TF_RGBA8, GX_FALSE);
  GXCopyTex(tex.data(), GX_TRUE);
  // Second pass: the copy drawn twice, once mirrored by its coordinates.
  GXTexObj obj;
  GXInitTexObj(&obj, tex.data(), 32, 32, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  UseTextureStage(GX_TEXMAP0);
  Quad(32, 0, 64, 32, -0.5f, kWhite);
  // s runs from 1 to 0 across the quad, which mirrors the copy while stretching it to 64 x 32.
  Quad(0, 32, 64, 64, -0.5f, kWhite, 1, 0, 0, 1);
  ExpectGolden("efb_copy_second_pass", 64, 64);
}

TEST_F(GXGolden, TheSameCommandsGiveIdenticalPngBytesForAnyThreadCount) {
  std::vector<std::vector<uint8_t>> files;
  // The count 1 comes up twice, so the test also catches a result that depends on what was drawn
  // before, not just on the number of threads.
  for (int threads : {1, 2, 1, 3}) {
    GXHostSetRenderThreads(threads);
    BeginScene(128, 96);
    SetupPerspective(128, 96);
    Mtx m;
    PSMTXIdentity(m);
    m[2][3] = -3.0f;
    GXLoadPosMtxImm(m, GX_PNMTX0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXLightObj l;
    GXInitLightPos(&l, 2.0f, 2.0f, 0.0f);
    GXInitLightColor(&l, {255, 220, 180, 255});
    GXInitLightAttn(&l, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&l, GX_LIGHT0);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanMatColor(GX_COLOR0A0, {200, 200, 255, 255});
    DrawSphere(12, 16);
    std::vector<uint8_t> rgb, png;
    ASSERT_TRUE(GXHostReadEfb(0, 0, 128, 96, rgb));
    // Comparing encoded files needs no golden picture: the runs are held against each other, and
    // the encoder has to be repeatable too.
    ASSERT_TRUE(GXPngEncodeRgb(rgb.data(), 128, 96, png));
    files.push_back(png);
  }
  for (size_t i = 1; i < files.size(); ++i) EXPECT_EQ(files[i], files[0]) << "run " << i;
}

// A mipmapped RGB565 picture of size x size with every level, stripes and a ramp that differ per
// material, so that each level and the blend between levels show.
std::vector<uint8_t> MipmappedPicture(int size, int material) {
  // Levels are appended largest first, halving down to 1 x 1, so size must be a power of two: 32
  // gives six levels and 16 gives five. The LOD ranges set by the callers, 0 to 5 and 0 to 4,
  // match those counts.
  std::vector<uint8_t> all;
  for (int s = size; s >= 1; s /= 2) {
    std::vector<uint8_t> rgba(size_t(s) * size_t(s) * 4), enc;
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        uint8_t* p = &rgba[(size_t(y) * size_t(s) + size_t(x)) * 4];
        // Maps a level's pixel back to full-size coordinates so that the stripes line up between
        // levels: x = 3 in the 8-pixel level of a 32-pixel picture is u = 12.
        const int u = x * size / s, v = y * size / s;
        const int stripe = material == 0 ? (u / 4) & 1 : ((u + v) / 4) & 1;
        p[0] = uint8_t(60 + stripe * 150);
        // Adding s gives each level its own green: at u = 0 it is 72 in the 32-pixel level and 56
        // in the 16-pixel one, so a wrongly chosen level shows.
        p[1] = uint8_t(40 + u * 5 + s);
        p[2] = uint8_t(90 + material * 80 + v * 3);
        p[3] = 255;
      }
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_TRUE(GXTexEncode(GX_TF_RGB565, rgba.data(), s, s, enc));
    all.insert(all.end(), enc.begin(), enc.end());
  }
  return all;
}

// A grid of (n x n) quads as indexed triangles over position, normal and texture arrays: the
// floor of a room (y = 0, 12 units square) or, for a column, a 16-sided cylinder.
struct IndexedMesh {
  // One index picks a vertex from all three arrays: vertex k starts at pos[3k], nrm[4k] and
  // tex[2k]. Normals carry a fourth, unused byte, which makes their stride 4.
  std::vector<float> pos, tex;
  std::vector<int8_t> nrm;
  std::vector<uint16_t> idx;
};

// Makes (n + 1) squared vertices and 2 n squared triangles: n = 20 gives 441 vertices, 800
// triangles and 2400 indices.
IndexedMesh FloorMesh(int n) {
  IndexedMesh m;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      m.pos.insert(m.pos.end(),
                   {-6.0f + 12.0f * float(i) / float(n), 0.0f, 6.0f - 12.0f * float(j) / float(n)});
      m.nrm.insert(m.nrm.end(), {0, 127, 0, 0});
      m.tex.insert(m.tex.end(), {3.0f * float(i) / float(n), 3.0f * float(j) / float(n)});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // p + 1 is the next vertex along x and p + n + 1 the one behind it in z. For n = 20, j = 1,
      // i = 2 the cell's corners are 23, 24, 44 and 45. Both triangles run clockwise seen from
      // above, which GX takes as the front; another order would be culled in DrawRoom.
      uint16_t p = uint16_t(j * (n + 1) + i);
      m.idx.insert(m.idx.end(), {p, uint16_t(p + n + 2), uint16_t(p + 1), p, uint16_t(p + n + 1),
                                 uint16_t(p + n + 2)});
    }
  return m;
}

// Radius and height are 1, so that place in DrawRoom can scale them. Each ring has 17 vertices for
// 16 sides: the last repeats the first position but has s = 2 instead of 0, without which the
// final side would run the texture backwards.
IndexedMesh ColumnMesh() {
  IndexedMesh m;
  const int segments = 16, rings = 4;
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float a = 6.2831853f * float(s) / float(segments), h = float(r) / float(rings);
      m.pos.insert(m.pos.end(), {std::cos(a), h, std::sin(a)});
      m.nrm.insert(m.nrm.end(), {int8_t(std::cos(a) * 127), 0, int8_t(std::sin(a) * 127), 0});
      m.tex.insert(m.tex.end(), {2.0f * float(s) / float(segments), h});
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // q is the vertex directly above p. Seen from outside, both triangles run clockwise, so
      // back-face culling leaves the outer wall.
      uint16_t p = uint16_t(r * (segments + 1) + s), q = uint16_t(p + segments + 1);
      m.idx.insert(m.idx.end(), {p, uint16_t(p + 1), q, uint16_t(p + 1), uint16_t(q + 1), q});
    }
  return m;
}

// The strides 12, 4 and 8 must match the array layouts in IndexedMesh. A vertex is only three
// 16-bit indices, 6 bytes, short enough for Draw to recognise repeats and transform a shared
// corner once. GXBegin's count is 16 bits wide, which limits a mesh to 65535 indices.
void DrawIndexed(const IndexedMesh& m) {
  GXSetArray(GX_VA_POS, m.pos.data(), 12);
  GXSetArray(GX_VA_NRM, m.nrm.data(), 4);
  GXSetArray(GX_VA_TEX0, m.tex.data(), 8);
  GXBegin(GX_TRIANGLES, GX_VTXFMT2, uint16_t(m.idx.size()));
  for (uint16_t i : m.idx) {
    GXPosition1x16(i);
    GXNormal1x16(i);
    GXTexCoord1x16(i);
  }
  GXEnd();
}

// A small furnished room in perspective, drawn back to front: a floor of 800 triangles and nine
// columns, two mipmapped materials sampled trilinearly, two lights (one directional, one point),
// three TEV stages (rasterised colour, texture times it doubled, a konst tint) and linear fog.
void DrawRoom(int w, int h) {
  BeginScene(w, h, {20, 24, 30, 255});
  Mtx44 p;
  C_MTXPerspective(p, 60.0f, float(w) / float(h), 0.5f, 60.0f);
  GXSetProjection(p, GX_PERSPECTIVE);
  GXSetCullMode(GX_CULL_BACK);
  GXSetFog(GX_FOG_PERSP_LIN, 3.0f, 20.0f, 0.5f, 60.0f, {0x99, 0xBC, 0xD3, 0xFF});
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  // The eye at (0, 2, 7) looking down -z, tilted down a little.
  Mtx view, rot;
  PSMTXIdentity(view);
  PSMTXIdentity(rot);
  // The angle is in radians, about 14 degrees. A point straight ahead on -z gains a positive y
  // from the rotation, which is what looking downwards means.
  const float tilt = 0.25f;
  rot[1][1] = std::cos(tilt);
  rot[1][2] = -std::sin(tilt);
  rot[2][1] = std::sin(tilt);
  rot[2][2] = std::cos(tilt);
  // The eye is moved to the origin first and the rotation applied to the result. In the other
  // order the eye at (0, 2, 7) would not land on the origin.
  PSMTXTransApply(view, view, 0.0f, -2.0f, -7.0f);
  PSMTXConcat(rot, view, view);
  GXLightObj sun, lamp;
  Vec d = {-0.4f, -1.0f, -0.3f}, dv;
  // Lights are given in eye space. A direction takes only the rotation part of the view matrix,
  // while the lamp's position below needs the translation as well.
  PSMTXMultVecSR(view, &d, &dv);
  GXInitLightPos(&sun, -dv.x * 1e6f, -dv.y * 1e6f, -dv.z * 1e6f);
  GXInitLightDir(&sun, dv.x, dv.y, dv.z);
  GXInitLightColor(&sun, {200, 190, 170, 255});
  GXInitLightAttn(&sun, 1, 0, 0, 1, 0, 0);
  Vec lp = {1.5f, 3.0f, -1.0f}, lv;
  PSMTXMultVec(view, &lp, &lv);
  GXInitLightPos(&lamp, lv.x, lv.y, lv.z);
  GXInitLightDir(&lamp, 0, 0, -1);
  GXInitLightColor(&lamp, {255, 220, 160, 255});
  GXInitLightAttnA(&lamp, 1, 0, 0);
  GXInitLightDistAttn(&lamp, 4.0f, 0.5f, GX_DA_STEEP);
  GXLoadLightObjImm(&sun, GX_LIGHT0);
  GXLoadLightObjImm(&lamp, GX_LIGHT1);
  GXSetChanAmbColor(GX_COLOR0A0, {50, 50, 60, 255});
  GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP,
                GX_AF_SPOT);
  GXSetNumTevStages(3);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  // Stage 1 multiplies the lit colour by the texture and doubles the product, clamped at 255: lit
  // 100 and texture 200 give about 157. Lighting of half strength therefore leaves the texture
  // about as bright as it was stored.
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevKColor(GX_KCOLOR3, {255, 240, 220, 255});
  GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_K3);
  GXSetTevKAlphaSel(GX_TEVSTAGE2, GX_TEV_KASEL_K3_A);
  GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  // Stage 2 multiplies by the konst colour, taking full blue from 255 down to 220 and leaving red
  // alone.
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_KONST, GX_CC_CPREV, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Built on the first call and reused for each thread count. Being static, the pictures also
  // outlive DrawRoom, after which the caller reads the EFB.
  static const std::vector<uint8_t> pictures[2] = {MipmappedPicture(32, 0),
                                                   MipmappedPicture(32, 1)};
  GXTexObj materials[2];
  for (int i = 0; i < 2; ++i) {
    GXInitTexObj(&materials[i], pictures[i].data(), 32, 32, GX_TF_RGB565, GX_REPEAT, GX_REPEAT,
                 GX_TRUE);
    GXInitTexObjLOD(&materials[i], GX_LIN_MIP_LIN, GX_LINEAR, 0, 5, 0, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
  }
  static const IndexedMesh floor = FloorMesh(20), column = ColumnMesh();
  auto place = [&](float x, float z, float radius, float height) {
    Mtx model, mv, nrm;
    PSMTXIdentity(model);
    model[0][0] = model[2][2] = radius;
    model[1][1] = height;
    model[0][3] = x;
    model[2][3] = z;
    PSMTXConcat(view, model, mv);
    GXLoadPosMtxImm(mv, GX_PNMTX0);
    // The inverse transpose keeps normals perpendicular to their surface when radius and height
    // scale differently.
    PSMTXInvXpose(mv, nrm);
    GXLoadNrmMtxImm(nrm, GX_PNMTX0);
  };
  GXLoadTexObj(&materials[0], GX_TEXMAP0);
  place(0, 0, 1, 1);
  DrawIndexed(floor);
  GXLoadTexObj(&materials[1], GX_TEXMAP0);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Columns stand at x -3, 0 and 3 with radii 0.5, 0.6 and 0.7. Rows go from z = -4 towards
      // the eye, ending at 1, and grow from 1.5 to 2.5 high, so nearer columns are drawn later.
      place(-3.0f + 3.0f * float(col), -4.0f + 2.5f * float(row), 0.5f + 0.1f * float(col),
            1.5f + 0.5f * float(row));
      DrawIndexed(column);
    }
}

TEST_F(GXGolden, FurnishedRoomInPerspectiveWithMipmapsLightsAndFog) {
  // Every thread count is held against the same golden picture. In update mode each pass rewrites
  // the file, so the one left is from three threads.
  for (int threads : {1, 2, 3}) {
    GXHostSetRenderThreads(threads);
    DrawRoom(160, 120);
    ExpectGolden("furnished_room", 160, 120);
  }
}

// Strips of a receding floor, each sampled with other filters and wrap modes, some through a
// projected texture matrix (q is not 1); a non-power-of-two texture; and a blended pane in front
// compared after texturing.
TEST_F(GXGolden, FiltersWrapsAndProjectedCoordinates) {
  for (int threads : {1, 2}) {
    GXHostSetRenderThreads(threads);
    BeginScene(160, 96, {0, 0, 0, 255});
    SetupPerspective(160, 96);
    GXSetNumChans(1);
    std::vector<uint8_t> mip = MipmappedPicture(16, 1), odd;
    std::vector<uint8_t> pic = TestPicture(20, 12);
    ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, pic.data(), 20, 12, odd));
    struct Strip {
      bool pow2;
      GXTexFilter minF, magF;
      GXTexWrapMode ws, wt;
      float bias;
      bool projected;
    } strips[] = {
        {true, GX_LIN_MIP_LIN, GX_LINEAR, GX_MIRROR, GX_REPEAT, 0.0f, false},
        {true, GX_LIN_MIP_NEAR, GX_NEAR, GX_REPEAT, GX_MIRROR, 0.5f, false},
        {true, GX_NEAR_MIP_LIN, GX_LINEAR, GX_CLAMP, GX_REPEAT, -0.5f, true},
        {true, GX_NEAR_MIP_NEAR, GX_NEAR, GX_MIRROR, GX_CLAMP, 1.0f, true},
        {true, GX_LINEAR, GX_NEAR, GX_REPEAT, GX_REPEAT, 0.0f, false},
        {false, GX_LINEAR, GX_LINEAR, GX_MIRROR, GX_REPEAT, 0.0f, false},
        {false, GX_NEAR, GX_NEAR, GX_REPEAT, GX_CLAMP, 0.0f, true},
        {false, GX_LINEAR, GX_NEAR, GX_CLAMP, GX_MIRROR, 0.0f, false},
    };
    Mtx proj;
    PSMTXIdentity(proj);
    // For input (s, t) the matrix gives (2s + 0.5t, 3t, 0.3s + 1), and the first two are divided
    // by the third. (1.5, 24) becomes (15, 72, 1.45), about (10.3, 49.7). The strips use s from
    // -0.5 to 1.5, so the divisor stays between 0.85 and 1.45 and never reaches zero.
    proj[0][0] = 2.0f;
    proj[0][1] = 0.5f;
    proj[1][1] = 3.0f;
    proj[2][0] = 0.3f;
    proj[2][2] = 0.0f;
    proj[2][3] = 1.0f;
    GXLoadTexMtxImm(proj, GX_TEXMTX0, GX_MTX3x4);
    UseTextureStage(GX_TEXMAP0);
    for (int i = 0; i < 8; ++i) {
      const Strip& s = strips[i];
      GXTexObj obj;
      if (s.pow2) {
        GXInitTexObj(&obj, mip.data(), 16, 16, GX_TF_RGB565, s.ws, s.wt, GX_TRUE);
        GXInitTexObjLOD(&obj, s.minF, s.magF, 0, 4, s.bias, GX_FALSE, GX_FALSE, GX_ANISO_1);
      } else {
        GXInitTexObj(&obj, odd.data(), 20, 12, GX_TF_RGBA8, s.ws, s.wt, GX_FALSE);
        GXInitTexObjFilter(&obj, s.minF, s.magF);
      }
      GXLoadTexObj(&obj, GX_TEXMAP0);
      GXSetTexCoordGen(GX_TEXCOORD0, s.projected ? GX_TG_MTX3x4 : GX_TG_MTX2x4, GX_TG_TEX0,
                       s.projected ? GX_TEXMTX0 : GX_IDENTITY);
      // A strip about 18 pixels wide on screen, from near the eye to far away, the texture repeated
      // along it.
      const float x0 = -0.65f + float(i) * 0.1625f, x1 = x0 + 0.1625f;
      GXBegin(GX_QUADS, GX_VTXFMT0, 4);
      // Each x is multiplied by its distance, which cancels the perspective division, so a strip
      // keeps its width on screen from near to far. At distance 1.2 the floor, one unit below the
      // eye, lies under the bottom of the view, so the strip starts at the picture's lower edge.
      Emit({x0 * 1.2f, -1.0f, -1.2f, kWhite, -0.5f, -0.5f});
      Emit({x1 * 1.2f, -1.0f, -1.2f, kWhite, 1.5f, -0.5f});
      Emit({x1 * 40.0f, -1.0f, -40.0f, kWhite, 1.5f, 24.0f});
      Emit({x0 * 40.0f, -1.0f, -40.0f, kWhite, -0.5f, 24.0f});
      GXEnd();
    }
    // A pane across the middle, its alpha a ramp, compared and blended after texturing.
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    // Puts stage 0 back to the plain vertex colour; the strips left it multiplying by the last
    // texture loaded.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetZCompLoc(GX_FALSE);
    // Alpha rises from 0 at the left to 255 at the right, so keeping values above 30 cuts away
    // roughly the leftmost eighth of the pane.
    GXSetAlphaCompare(GX_GREATER, 30, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    Emit({-0.5f, 0.1f, -1.5f, {250, 200, 40, 0}, 0, 0});
    Emit({0.5f, 0.1f, -1.5f, {250, 200, 40, 255}, 0, 0});
    Emit({0.5f, -0.3f, -1.5f, {40, 200, 250, 255}, 0, 0});
    Emit({-0.5f, -0.3f, -1.5f, {40, 200, 250, 0}, 0, 0});
    GXEnd();
    ExpectGolden("filters_wraps_projection", 160, 96);
  }
}

TEST_F(GXGolden, DisplayCopyOfWhiteGivesStudioRangeAndTheSamePngBytes) {
  BeginScene(64, 48, {255, 255, 255, 255});
  Quad(16, 16, 48, 32, -0.5f, {0, 0, 0, 255});
  // Two bytes per pixel: a luma byte for each, followed by Cb and Cr in turn. Even offsets are
  // therefore luma, and pixel (20, 20), inside the black quad, has its own at (20 * 64 + 20) * 2 =
  // 2600.
  std::vector<uint8_t> xfb(64 * 48 * 2);
  GXSetDispCopySrc(0, 0, 64, 48);
  GXSetDispCopyDst(64, 48);
  // Source and target are both 48 lines, so the scale is 1 and the copy reports 48 lines.
  EXPECT_EQ(GXSetDispCopyYScale(GXGetYScaleFactor(48, 48)), 48u);
  GXCopyDisp(xfb.data(), GX_FALSE);
  // White: Y 235, Cb and Cr 128; the black quad: Y 16.
  EXPECT_EQ(xfb[0], 235);
  EXPECT_EQ(xfb[1], 128);
  EXPECT_EQ(xfb[2], 235);
  EXPECT_EQ(xfb[3], 128);
  EXPECT_EQ(xfb[(20 * 64 + 20) * 2], 16);
  std::string a = testing::TempDir() + "gx_xfb_a.png", b = testing::TempDir() + "gx_xfb_b.png";
  ASSERT_TRUE(GXHostWriteXfbPng(a.c_str(), xfb.data(), 64, 48));
  ASSERT_TRUE(GXHostWriteXfbPng(b.c_str(), xfb.data(), 64, 48));
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  // The extra parentheses round the first argument keep the line from being parsed as a function
  // declaration.
  std::vector<char> ba((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
  std::vector<char> bb((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
  // Checked first because two empty files would also compare equal.
  EXPECT_FALSE(ba.empty());
  EXPECT_EQ(ba, bb);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(GXPngReadRgb(a.c_str(), rgb, &w, &h));
  EXPECT_EQ(rgb[0], 255) << "white comes back white";
  EXPECT_EQ(rgb[(20 * 64 + 20) * 3], 0) << "black comes back black";
  // A folder that does not exist must give false, not a crash or a silent success.
  EXPECT_FALSE(GXHostWriteXfbPng("/nonexistent-dir/x.png", xfb.data(), 64, 48));
}

}  // namespace
