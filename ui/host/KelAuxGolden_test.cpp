// A generated movie drawn by the player through the host into the software GPU and compared with
// the reviewed golden picture (TUKS_UPDATE_GOLDEN=1 rewrites it): a clip layer cutting two stripes
// to its rectangle, a clip masked by script with another clip, a morph half way, a static text of
// glyph shapes, a textured fill, and a dynamic text field laid out as rich text with colour, font
// and button tags. The movie comes from a bundle of the movie assembler and the geometry writer,
// its texture from the bundle, and the stage (640 x 480) fills a 320 x 240 picture.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/core/ELights.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/host/KelAuxTextObjects.h"
#include "ui/host/KelParagraph.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelRenderTree.h"
#include "ui/player/KelRenderingContext.h"
#include "ui/player/KelStageTestBits.h"

namespace {

constexpr int kGoldenWidth = 320;
constexpr int kGoldenHeight = 240;

const char* const kGoldenMovie = R"(
movie period:10 width:640 height:480
shape 1 bounds:0,0,640,480
shape 2 bounds:40,40,280,200
shape 3 bounds:20,20,300,220
shape 4 bounds:340,40,600,200
sprite 5
  frame
    place depth:1 char:4
end
shape 6 bounds:400,80,560,240
sprite 7
  frame
    place depth:1 char:6
end
shape 8 bounds:40,260,200,420
shape 9 bounds:120,260,280,420
morph 10 start:8 end:9
shape 11 bounds:0,0,1,1
shape 12 bounds:0,0,1,1
font 13 name:"Tuk" glyphs:11,12
statictext 14 bounds:0,0,300,40 matrix:1,0,0,1,40,440
  record font:13 x:0 y:0 height:20 glyphs:0/500,1/500,0/500 colour:1,1,1,1,0,0,0,0
  record font:13 x:0 y:0 height:20 glyphs:1/500 colour:1,0.5,0.5,1,0,0,0,0
end
image 15
shape 16 bounds:360,250,600,370
text 17 bounds:330,380,630,470 align:2 colour:0xFFE0E0FF size:24 var:"banner" text:"Tuks <COLOR_FFFF6040><FONT_C0>play <BUTTON_0A>now"
timeline
  frame
    place depth:1 char:1
    place depth:2 char:2 clipdepth:3
    place depth:3 char:3
    place depth:4 char:5 name:"masked"
    place depth:5 char:7 name:"cover"
    place depth:6 char:10 ratio:0.5
    place depth:7 char:14
    place depth:8 char:16
    place depth:9 char:17
end
)";

std::vector<uint8_t> GoldenGeometry() {
  const auto rect = [](float l, float t, float r, float b, uint32_t colour) {
    return KelGeoRectangle(l, t, r, b, colour);
  };
  KelGeoUnit glyphBar = rect(0.1f, -1.0f, 0.3f, 0.0f, 0xFFFFFFFFu);
  KelGeoUnit glyphBox = rect(0.0f, -0.6f, 0.5f, 0.0f, 0xFFFFFFFFu);
  KelGeoUnit picture = KelGeoRectangle(360, 250, 600, 370, 0xFFFFFFFFu, 4, 15);
  return KelWriteGeometry(
      {{1, {rect(0, 0, 640, 480, 0xFF203048u)}},
       {2, {rect(40, 40, 280, 200, 0xFFFFFFFFu)}},
       {3, {rect(20, 20, 300, 120, 0xFFF0D020u), rect(20, 120, 300, 220, 0xFFE07010u)}},
       {4, {rect(340, 40, 600, 200, 0xFF30C050u)}},
       {6, {rect(400, 80, 560, 240, 0xFFFFFFFFu)}},
       {8, {rect(40, 260, 200, 420, 0xFFE02020u)}},
       {9, {rect(120, 260, 280, 420, 0xFF2040F0u)}},
       {11, {glyphBar}},
       {12, {glyphBox}},
       {16, {picture}}},
      {{15, 0}});
}

// A texture of the GX host over texels kept in 32-byte aligned memory.
class GoldenPageTexture : public ETexture {
 public:
  GoldenPageTexture(const std::vector<uint8_t>& texels, int width, int height, GXTexFmt format)
      : m_texels(texels) {
    m_memory = static_cast<uint8_t*>(::operator new[](m_texels.size(), std::align_val_t(32)));
    std::copy(m_texels.begin(), m_texels.end(), m_memory);
    GXInitTexObj(&m_object, m_memory, uint16_t(width), uint16_t(height), format, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjFilter(&m_object, GX_NEAR, GX_NEAR);
  }
  ~GoldenPageTexture() override { ::operator delete[](m_memory, std::align_val_t(32)); }
  void Select(int map) override { GXLoadTexObj(&m_object, GXTexMapID(map)); }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}

 private:
  std::vector<uint8_t> m_texels;
  uint8_t* m_memory = nullptr;
  GXTexObj m_object;
};

// The movie's bundle, there at once, with its picture as a GX texture.
class GoldenBundles : public KelAuxMovieBundles {
 public:
  struct Bundle : KelAuxMovieBundle {
    std::map<std::string, std::vector<uint8_t>> entries;
    bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
      auto it = entries.find(entry);
      if (it == entries.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }
    ERTexture* GetTexture(const char* entry, int& width, int& height) override {
      if (std::string(entry) != "000.tgq") return nullptr;
      auto* texture = new ERTexture();
      // A checker of light and dark squares, with a bright corner.
      // An 8 x 8 intensity image is one column of tiles: its bytes are row by row.
      std::vector<uint8_t> texels(64);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          texels[size_t(y * 8 + x)] = uint8_t(x == 0 && y == 0 ? 255 : ((x ^ y) & 1 ? 230 : 90));
        }
      }
      texture->Attach(new GoldenPageTexture(texels, 8, 8, GX_TF_I8));
      width = height = 8;
      return texture;
    }
  };
  void AddRefAsync(const char*) override {}
  KelAuxMovieBundle* GetRef(const char*) override { return &m_bundle; }
  void DelRef(KelAuxMovieBundle*) override {}
  Bundle m_bundle;
};

void GoldenNoFree(void*) {}
void GoldenTrace(const char*, ...) {}

// The font's glyph page stands in for the page shader the generated font does not have. The
// console context's depth clear selects again the shader current before it, but keeps its own when
// none was, and solid fills select none: after a clear the context goes to the UI's untextured
// shader.
class GoldenRC : public ENgcRC {
 public:
  void ZClear(float x0, float y0, float x1, float y1, float depth) override {
    ENgcRC::ZClear(x0, y0, x1, y1, depth);
    if (m_plain) m_plain->Select(this, 0);
  }
  EShader* m_plain = nullptr;
  void RectListRot(int count, float* rects, const EVec4& colour, float depth) override {
    if (m_page) Texture(m_page, 0);
    ENgcRC::RectListRot(count, rects, colour, depth);
  }
  ETexture* m_page = nullptr;
};

TEST(KelAuxGoldenTest, AGeneratedMovieMatchesTheGoldenPicture) {
  InitHeapLayout();
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
  EShader::DirtyShader();
  EGraphics* savedGfx = _pGfx;
  _pGfx = &_ngcGfx;

  // The game font, generated.
  std::string printable;
  for (char c = ' '; c <= '~'; ++c) printable += c;
  const GeneratedFont generated = GenerateFont(printable, 0);
  ResourceArchiveTestDisc disc;
  ERFont font;
  ASSERT_TRUE(font.Load(*disc.Open(WriteFontFile(generated.font)), 0));
  GoldenPageTexture page(generated.page, generated.pageWidth, generated.pageHeight, GX_TF_I4);

  GoldenBundles bundles;
  {
    KelTestHost host{KelTestHost::kPlayer};
    // The host's drawing, loads and text objects in the test host's table.
    KelUserFunctions& f = gKelFuncs;
    f.loadAnimation = KelAuxPCZemGL_LoadAnimation;
    f.freeAnimation = KelAuxPCZemGL_FreeAnimation;
    f.freeConstantTable = GoldenNoFree;
    f.trace = GoldenTrace;
    f.loadRenderingUnit = KelAuxLoadRenderingUnit;
    f.drawRenderingUnit = KelAuxDrawRenderingUnit;
    f.setVertexMatrix = KelAuxSetVertexMatrix;
    f.setColourTransform = KelAuxSetColourTransform;
    f.loadTexture = KelAuxLoadTexture;
    f.freeTexture = KelAuxFreeTexture;
    f.bindTexture = KelAuxBindTexture;
    f.allocateString = allocateString;
    f.deallocateString = deallocateString;
    f.drawString = drawStringZem;
    f.customControlRender = customControlRender;
    KelAuxResetAsyncLoads();
    KelAuxResetTextureSlots();
    KelAuxPCZemGL_VertexMatrixId();
    gpFont = &font;
    const KelMovieOutput movie = KelAssembleMovie(kGoldenMovie);
    ASSERT_EQ(movie.error, "");
    bundles.m_bundle.entries["tuk_golden.kel"] = movie.image;
    bundles.m_bundle.entries["tuk_golden.const"] = movie.constants;
    bundles.m_bundle.entries["tuk_golden.geo"] = GoldenGeometry();
    KelAuxSetMovieBundles(&bundles);
    KelLoadAnimation("tuk_golden", "_level0");
    for (int i = 0; i < 4; ++i) {
      KelUpdate(10, -1);
      KelAuxCheckFlashLoadingForBeingDone();
      KelAuxPCZemGL_FinishAsyncLoads();
    }
    KelCIH* level = KelLevelClip(0);
    ASSERT_NE(level, nullptr);
    KelCIH* masked = KelStageChild(level, 4);
    KelCIH* cover = KelStageChild(level, 5);
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(cover, nullptr);
    masked->SetMask(cover);

    // The UI view: the stage in pixels onto the picture, and the same projection normalised for
    // the rectangles of text.
    E3DWindow window;
    window.SetOrthoProjection(0.0f, 640.0f, 480.0f, 0.0f, 1.0f, 1000.0f);
    E3DWindow* savedWindow = EWindow::m_pCurrent3DWindow;
    EWindow::m_pCurrent3DWindow = &window;
    GoldenRC rc;
    rc.m_page = &page;
    rc.Init(kRCImmediate);
    EViewport viewport;
    viewport.m_scale = EVec4(kGoldenWidth / 2.0f, -kGoldenHeight / 2.0f, 1.0f, 1.0f);
    viewport.m_offset = EVec4(kGoldenWidth / 2.0f, kGoldenHeight / 2.0f, 0.0f, 0.0f);
    rc.Viewport(&viewport);
    rc.ProjectionMatrix(&window.GetProjection());
    // Looking from (0, 0, 35) at the stage.
    EMat4 view;
    view.Id();
    view[3] = EVec4(0.0f, 0.0f, -35.0f, 1.0f);
    rc.ViewMatrix(&view, 0, 0.0f);
    rc.SetGeometryModes(0);
    // Full ambient light: lit shaders show the vertex colours as they are.
    ELights lights{};
    lights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
    rc.Lights(&lights);
    // The UI's untextured state: a one-pass shader without texture, blended by alpha.
    EShaderDef plainDef;
    plainDef.m_passes[0].m_renderStates = EShaderRenderPassDef::kAlphaBlend;
    plainDef.m_renderFlags = 0;  // unlit: the vertex colours
    EShader* plain = _ngcGfx.CreateShader(plainDef);
    ASSERT_NE(plain, nullptr);
    plain->Select(&rc, 0);
    rc.m_plain = plain;

    // The viewer's frame: the host gets the context, the mask depth and the stencil are cleared,
    // the vertex matrix is the identity.
    KelAuxPCZemGL_SetRC(&rc);
    iUseStencil = 0;
    rc.StencilClear(0.0f, 0.0f, 1.0f, 1.0f, 0);
    plain->Select(&rc, 0);
    KelAuxPCZemGL_VertexMatrixId();
    rc.DisableGeometryModes(6);
    KelRender(-1);
    KelAuxPCZemGL_SetRC(nullptr);
    GXDrawDone();
    EWindow::m_pCurrent3DWindow = savedWindow;

    std::vector<uint8_t> rgb;
    ASSERT_TRUE(GXHostReadEfb(0, 0, kGoldenWidth, kGoldenHeight, rgb));
    EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "kel_movie_frame", rgb,
                                        kGoldenWidth, kGoldenHeight));
    rc.Terminate();
    delete rc.DetachList();
    EXPECT_EQ(iUseStencil, 0) << "every mask added was removed";
    _ngcRenderer.SetCurrentShader(nullptr);
    _ngcGfx.Destroy(plain);

    gpFont = nullptr;
  }  // the player goes, releasing its texts, textures and movie records through the host
  // The renderer lets go of the textures it still has selected, so that they can be deleted.
  for (int stage = 0; stage < ENgcRenderer::kCurrentTextureCount; ++stage)
    _ngcRenderer.SetTexture(nullptr, stage);
  _ngcRenderer.SetCurrentShader(nullptr);
  EShader::DirtyShader();
  KelAuxResetAsyncLoads();
  KelAuxSetMovieBundles(nullptr);
  KelAuxResetTextureSlots();
  _pGfx = savedGfx;
}

}  // namespace
