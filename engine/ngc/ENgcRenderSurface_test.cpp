// Render surfaces: a scene drawn into the embedded frame buffer while the surface is selected
// becomes its texture on deselection, reads back as linear pixels, converts into a 16-bit texture
// and is drawn as a texture into the frame (compared with a golden picture).
#include "engine/ngc/ENgcRenderSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/mtx/mtx.h"

namespace {

// Plain GX state for flat 2D drawing on a width x height target: positions in pixels, vertex
// colours, optionally one texture modulated by the colour.
void SurfaceGxSetup(int width, int height, bool textured) {
  GXSetViewport(0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f);
  GXSetScissor(0, 0, uint32_t(width), uint32_t(height));
  Mtx44 ortho;
  // Top is 0 and bottom is the height, so y grows downwards as in the picture. The depth range 0
  // to 10 lies along negative z, which is why SurfaceDraw puts its vertices at z = -1.
  C_MTXOrtho(ortho, 0.0f, float(height), 0.0f, float(width), 0.0f, 10.0f);
  GXSetProjection(ortho, GX_ORTHOGRAPHIC);
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  // Clearing first drops a texture coordinate left by an earlier textured setup. The attributes
  // enabled here must match what SurfaceDraw sends for each vertex, or the GPU would misread the
  // vertex stream.
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  if (textured) {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  }
  GXSetNumChans(1);
  // Lighting is off and the material colour comes from the vertex, so the rasterised colour is the
  // vertex colour itself.
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(textured ? 1 : 0);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, textured ? GX_TEXCOORD0 : GX_TEXCOORD_NULL,
                textured ? GX_TEXMAP0 : GX_TEXMAP_NULL, GX_COLOR0A0);
  if (textured) {
    // A stage computes d + (1 - c) * a + c * b. With a and d zero this leaves texture times vertex
    // colour; the untextured branch passes the vertex colour through d alone.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
  } else {
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  }
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Without a depth test or blending, later shapes simply cover earlier ones, so the order of the
  // draws decides the picture.
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  // The shapes are listed without regard to winding, so neither side may be culled.
  GXSetCullMode(GX_CULL_NONE);
}

// One vertex in target pixels with its colour as 0xRRGGBBAA. The texture coordinates default to 0,
// so untextured shapes can leave them out.
struct SurfaceVertex {
  float x, y;
  uint32_t rgba;
  float s = 0.0f, t = 0.0f;
};

void SurfaceDraw(GXPrimitive prim, const std::vector<SurfaceVertex>& vertices, bool textured) {
  // The count promised here must equal the vertices sent before GXEnd, and it has to fit in 16
  // bits. The textured argument must be the one given to the last SurfaceGxSetup.
  GXBegin(prim, GX_VTXFMT0, uint16_t(vertices.size()));
  for (const SurfaceVertex& v : vertices) {
    GXPosition3f32(v.x, v.y, -1.0f);
    GXColor1u32(v.rgba);
    if (textured) GXTexCoord2f32(v.s, v.t);
  }
  GXEnd();
}

// Gives each test a freshly reset GX host and its own 64 x 48 surface from the global graphics
// device. Drawing goes straight through GX, so the tests set up all the state that their shapes
// depend on.
class ENgcRenderSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    ASSERT_NE(_pGfx, nullptr);
    ERenderSurfaceDef def;
    def.m_width = 64;
    def.m_height = 48;
    m_surface = _pGfx->CreateRenderSurface(def);
    ASSERT_NE(m_surface, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there may be no surface to
    // destroy.
    if (m_surface != nullptr) _pGfx->Destroy(m_surface);
  }

  // The surface's scene: a sky gradient, a green hill and a yellow sun.
  void DrawSurfaceScene() {
    // The surface stays selected when this returns; the test calls Deselect itself, so it can look
    // at the frame buffer before the copy clears it.
    m_surface->Select();
    SurfaceGxSetup(64, 48, false);
    // The sky covers the full 64 x 48 rectangle that Deselect copies, so no pixel of the texture
    // depends on what the frame buffer held before.
    SurfaceDraw(
        GX_TRIANGLESTRIP,
        {{0, 0, 0x3050C0FF}, {64, 0, 0x3050C0FF}, {0, 48, 0xA0C8F0FF}, {64, 48, 0xA0C8F0FF}},
        false);
    SurfaceDraw(GX_TRIANGLES, {{0, 48, 0x208030FF}, {30, 24, 0x40B050FF}, {64, 48, 0x208030FF}},
                false);
    SurfaceDraw(GX_TRIANGLEFAN,
                {{50, 8, 0xFFE040FF},
                 {56, 10, 0xFFE040FF},
                 {54, 16, 0xFFE040FF},
                 {46, 16, 0xFFE040FF},
                 {44, 10, 0xFFE040FF}},
                false);
  }

  ERenderSurface* m_surface = nullptr;
};

// Reads the frame buffer before and after Deselect and compares the first reading with the
// surface's linear pixels, then checks the conversion to 16 bits and the refusal of 8 bits.
TEST_F(ENgcRenderSurfaceTest, DeselectCopiesWhatWasDrawnAndClearsTheFrameBuffer) {
  DrawSurfaceScene();
  // The drawing must have finished before the frame buffer is read, and the reading must come
  // before Deselect, which clears it.
  GXDrawDone();
  std::vector<uint8_t> drawn;
  ASSERT_TRUE(GXHostReadEfb(0, 0, 64, 48, drawn));
  m_surface->Deselect();
  auto* surface = static_cast<ENgcRenderSurface*>(m_surface);
  EXPECT_FALSE(surface->IsSelected());
  std::vector<uint8_t> image(64 * 48 * 4);
  m_surface->GetImageData(image.data());
  // The frame buffer reading has three bytes per pixel and the surface four, hence the two
  // strides. Alpha has no counterpart in the reading and is not compared.
  for (int i = 0; i < 64 * 48; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(image[i * 4 + c], drawn[i * 3 + c]) << "pixel " << i;
  std::vector<uint8_t> cleared;
  ASSERT_TRUE(GXHostReadEfb(0, 0, 64, 48, cleared));
  // This proves only that the contents changed; the clear colour itself is not checked.
  EXPECT_NE(cleared, drawn);

  // Into a 16-bit texture: RGB5A3 colours with the opaque bit where alpha is not 0.
  ETextureDef def;
  def.m_imageFormat = 0x82;
  def.m_bitsPerImagePixel = 16;
  def.m_width = 64;
  def.m_height = 48;
  def.m_flags = 0x80;
  ETexture* rgb5a3 = _pGfx->CreateTexture(def, false);
  ASSERT_NE(rgb5a3, nullptr);
  ASSERT_TRUE(surface->CopyToTexture(rgb5a3));
  // The copy clears the destination's swizzle flag while it writes rows and sets it afterwards, so
  // the bit given at creation must still be there.
  EXPECT_NE(rgb5a3->GetFlags() & 0x80u, 0u);
  // Pixel (0, 0) comes first in the first tile, so its two bytes can be checked without undoing
  // the tile layout. The expected value is built from the pixels read back, not from the colours
  // drawn.
  const uint8_t* tiled = static_cast<ENgcTexture*>(rgb5a3)->GetFormat()->GetImageMemory();
  const uint16_t first = uint16_t(tiled[0] << 8 | tiled[1]);
  const uint16_t want = uint16_t(((image[0] >> 3) << 10) | ((image[1] >> 3) << 5) |
                                 (image[2] >> 3) | (image[3] != 0 ? 0x8000 : 0));
  EXPECT_EQ(first, want);
  // Another depth is refused.
  def.m_imageFormat = 0x84;
  // 8 bits is neither the surface's own 32 nor the 16 that can be converted to, so CopyToTexture
  // returns before it touches the texture.
  def.m_bitsPerImagePixel = 8;
  def.m_paletteSize = 16;
  def.m_bitsPerPaletteEntry = 16;
  ETexture* indexed = _pGfx->CreateTexture(def, false);
  ASSERT_NE(indexed, nullptr);
  EXPECT_FALSE(surface->CopyToTexture(indexed));
  _pGfx->Destroy(indexed);
  _pGfx->Destroy(rgb5a3);
}

// Writes one known pixel straight into the surface's texture, with no drawing, so the packed value
// can be checked exactly. Red 0xFF becomes 31 << 10 = 0x7C00 and green 0x80 becomes 16 << 5 =
// 0x0200. Alpha 1, the smallest that is not 0, shows that the opaque bit needs no higher
// threshold.
TEST_F(ENgcRenderSurfaceTest, SixteenBitCopyOfOnePixel) {
  // (0xFF, 0x80, 0x00) with alpha 0 gives 0x7E00; with alpha 1, 0xFE00.
  for (uint8_t alpha : {uint8_t(0), uint8_t(1)}) {
    ETextureDef def;
    def.m_imageFormat = 0x82;
    def.m_bitsPerImagePixel = 16;
    def.m_width = 64;
    def.m_height = 48;
    ETexture* target = _pGfx->CreateTexture(def, false);
    ASSERT_NE(target, nullptr);
    ETexture* own = m_surface->GetTexture();
    // The pixel is written as linear RGBA, so the swizzle flag is off during the update and set
    // again before the copy, which expects the texture in its normal state.
    own->ClearSwizzleFlag();
    own->UpdateBegin(ETextureUpdateType(2));
    int rowBytes = 0, rows = 0;
    auto* pixels = static_cast<uint8_t*>(own->UpdateMipLevel(0, rowBytes, rows));
    const uint8_t pixel[4] = {0xFF, 0x80, 0x00, alpha};
    // Only the first pixel is written, and it sits at the start of the level whatever the row
    // length.
    std::memcpy(pixels, pixel, 4);
    own->UpdateEnd();
    own->SetSwizzleFlag();
    ASSERT_TRUE(static_cast<ENgcRenderSurface*>(m_surface)->CopyToTexture(target));
    const uint8_t* tiled = static_cast<ENgcTexture*>(target)->GetFormat()->GetImageMemory();
    EXPECT_EQ(tiled[0] << 8 | tiled[1], alpha != 0 ? 0xFE00 : 0x7E00);
    _pGfx->Destroy(target);
  }
}

// Covers the whole path from drawing into the surface to sampling its texture in a later frame,
// where a wrong tile layout, size or format would show in the picture.
TEST_F(ENgcRenderSurfaceTest, ASurfaceUsedAsATextureMatchesTheGoldenPicture) {
  constexpr int kWidth = 160, kHeight = 120;
  DrawSurfaceScene();
  // The frame reuses the same frame buffer, so the scene has to be in the texture before the next
  // draw overwrites it.
  m_surface->Deselect();

  // The frame: a dark floor and the surface shown twice, once upright and once tilted and tinted.
  SurfaceGxSetup(kWidth, kHeight, false);
  // The floor fills all 160 x 120 pixels, which keeps the golden picture independent of the clear
  // colour.
  SurfaceDraw(GX_TRIANGLESTRIP,
              {{0, 0, 0x202428FF},
               {kWidth, 0, 0x202428FF},
               {0, kHeight, 0x404850FF},
               {kWidth, kHeight, 0x404850FF}},
              false);
  // A second setup is needed because the textured shapes send a texture coordinate and use another
  // stage formula.
  SurfaceGxSetup(kWidth, kHeight, true);
  auto* texture = static_cast<ENgcTexture*>(m_surface->GetTexture());
  // Bound to the same map that the setup's stage 0 samples.
  texture->Select(0, GX_TEXMAP0);
  // From 8 to 72 across and 8 to 56 down is exactly 64 x 48, so each texel lands on one pixel.
  SurfaceDraw(GX_TRIANGLESTRIP,
              {{8, 8, 0xFFFFFFFF, 0, 0},
               {72, 8, 0xFFFFFFFF, 1, 0},
               {8, 56, 0xFFFFFFFF, 0, 1},
               {72, 56, 0xFFFFFFFF, 1, 1}},
              true);
  // The tilted corners make the sampling uneven, and the tint 0xFFC0C0 keeps red while scaling
  // green and blue to 192/255, about three quarters.
  SurfaceDraw(GX_TRIANGLESTRIP,
              {{96, 40, 0xFFC0C0FF, 0, 0},
               {150, 56, 0xFFC0C0FF, 1, 0},
               {84, 100, 0xFFC0C0FF, 0, 1},
               {140, 112, 0xFFC0C0FF, 1, 1}},
              true);
  GXDrawDone();

  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
  EXPECT_TRUE(gxgolden::MatchesGolden(ngctest::GoldenDir(), "render_surface_as_texture", rgb,
                                      kWidth, kHeight));
}

}  // namespace
