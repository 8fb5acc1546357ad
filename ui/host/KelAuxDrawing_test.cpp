// The host's drawing through a recording render context: fills with the depth-and-stencil mask
// protocol, textured fills over the slot's shader, text objects (their table and fallback record),
// custom controls by kind, and the debug text box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/host/KelAuxTextObjects.h"
#include "ui/host/KelParagraph.h"
#include "ui/player/KelAllocateStringParameters.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// Records the calls the host makes, one line each.
class DrawingRecordingRC : public ERC {
 public:
  void ZTest(bool enable, int compare, int noWrite, int x) override {
    Log("ZTest " + std::to_string(enable) + " " + std::to_string(compare) + " " +
        std::to_string(noWrite) + " " + std::to_string(x));
  }
  void Stencil(int x, int y, int z) override {
    Log("Stencil " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
  }
  void ZClear(float x0, float y0, float x1, float y1, float depth) override {
    Log("ZClear " + F(x0) + " " + F(y0) + " " + F(x1) + " " + F(y1) + " " + F(depth));
  }
  // Logs the x scale and the translation row only, which is enough to tell which vertex matrix was
  // set.
  void ModelMatrices(const EMat4* m, int count) override {
    Log("Model " + F((*m)[0][0]) + " " + F((*m)[3][0]) + " " + F((*m)[3][1]));
  }
  // Every position and texture coordinate is logged, but the colour comes from the first vertex
  // alone: FillVertex gives the three vertices of a triangle the same one. The count must be at
  // least 1.
  void TriStrip(const EGEVert* v, int count) override {
    std::string line = "Tri";
    for (int i = 0; i < count; ++i) {
      line += " (" + F(v[i].m_position.x) + " " + F(v[i].m_position.y) + " " +
              F(v[i].m_position.z) + " st " + F(v[i].m_texcoord.x) + " " + F(v[i].m_texcoord.y) +
              ")";
    }
    line += " rgba " + std::to_string(v[0].m_colour[0]) + " " + std::to_string(v[0].m_colour[1]) +
            " " + std::to_string(v[0].m_colour[2]) + " " + std::to_string(v[0].m_colour[3]);
    Log(line);
  }
  void RectListRot(int count, float* rects, const EVec4& colour, float depth) override {
    Log("RectListRot " + std::to_string(count) + " " + F(rects[0]) + " " + F(rects[1]) + " " +
        F(rects[2]) + " " + F(rects[3]) + " depth " + F(depth));
  }
  void Rect(const EVec2& c0, const EVec2& c1, const EVec2& t0, const EVec2& t1, const EVec4& colour,
            float depth) override {
    Log("Rect " + F(c0.x) + " " + F(c0.y) + " " + F(c1.x) + " " + F(c1.y) + " colour " +
        F(colour.x) + " " + F(colour.y) + " " + F(colour.z) + " " + F(colour.w));
  }
  void Texture(ETexture* texture, int stage) override {
    Log(std::string("Texture ") + (texture ? "set" : "none"));
  }
  // "%g" drops trailing zeros, so 20.0f becomes "20" and 0.25f stays "0.25"; the expected strings
  // in the tests rely on this form.
  static std::string F(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
  }
  void Log(const std::string& s) { m_calls.push_back(s); }
  std::vector<std::string> m_calls;
};

// A shader whose selection is logged into the context.
class DrawingLoggedShader : public EShader {
 public:
  void Select(ERC* rc, unsigned int) override {
    if (rc) static_cast<DrawingRecordingRC*>(rc)->Log("Select");
  }
};

// Gives each test one movie record, a recording context and known values for the globals that
// steer drawing. Those globals outlive a test, so both SetUp and TearDown set them.
class KelAuxDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    // Copied before the host is initialised and put back last in TearDown, so the table ends each
    // test as it began.
    m_savedTable = gKelFuncs;
    KelAuxPCZemGL_Initialize(640, 480, nullptr);
    // The record has to be an element of the global array: GeometryLayer turns down a handle
    // outside it, and unit loads, texture loads and binds would then find no geometry.
    m_layer = &gKelAuxLayerInfo[0];
    *m_layer = KelAuxLayerInfo{};
    // KelAuxFreeTexture clears freed slot numbers only in the geometry of records marked in use.
    m_layer->inUse = 1;
    // A value left over from another test would send plain draws down the masked branch, with
    // depth 10 instead of 20.
    iUseStencil = 0;
    iUseStencilCCR = 0;
    gbDrawUI = true;
    // Without a context the fills would still move iUseStencil but log nothing.
    KelAuxPCZemGL_SetRC(&m_rc);
  }
  void TearDown() override {
    // m_rc goes away with the fixture, so the global pointer to it is dropped first.
    KelAuxPCZemGL_SetRC(nullptr);
    *m_layer = KelAuxLayerInfo{};
    KelAuxPCZemGL_Shutdown();
    gKelFuncs = m_savedTable;
    gbDrawUI = true;
    iUseStencil = 0;
    iUseStencilCCR = 0;
  }
  bool Load(const std::vector<uint8_t>& bytes) {
    // Held as 32-bit words because KelAuxRelocateGeometry refuses a file that is not 4-aligned.
    // The word count rounds up (41 bytes take 11 words), while the exact byte size is what gets
    // checked. The buffer is a member since the layer keeps pointers into it after the call, and
    // relocation rewrites it in place.
    m_words.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_words.data(), bytes.data(), bytes.size());
    return KelAuxRelocateGeometry(reinterpret_cast<uint8_t*>(m_words.data()),
                                  uint32_t(bytes.size()), m_layer);
  }

  DrawingRecordingRC m_rc;
  KelAuxLayerInfo* m_layer = nullptr;
  std::vector<uint32_t> m_words;
  KelUserFunctions m_savedTable;
};

using Calls = std::vector<std::string>;

// Walks one solid unit through draw, mask add, draw inside the mask and mask remove. The steps
// depend on each other through iUseStencil, so their order matters.
TEST_F(KelAuxDrawingTest, SolidFillsFollowTheMaskProtocol) {
  ASSERT_TRUE(Load(KelWriteGeometry({{1, {KelGeoRectangle(0, 0, 4, 2, 0x80FF0000u)}}}, {})));
  void* solid = KelAuxLoadRenderingUnit(m_layer, 1);
  // Scale 2 with translation (10, 20). It reaches the context as the model matrix only: the
  // vertices below keep their file coordinates, so the far corner is logged as (4, 2) and not as
  // (18, 24).
  KelMatrix m = {2, 0, 0, 2, 10, 20};
  KelAuxSetVertexMatrix(&m);
  // The file colour has alpha in its top byte, and GetScaledVertexColor puts it last: 0x80FF0000
  // becomes 255 0 0 128. Depth 20 is that of a shape outside a mask.
  const std::string tri0 = "Tri (0 0 20 st 0 0) (4 0 20 st 0 0) (4 2 20 st 0 0) rgba 255 0 0 128";
  KelAuxDrawRenderingUnit(solid, kKelMaskDraw, 0);
  ASSERT_GE(m_rc.m_calls.size(), 4u);
  EXPECT_EQ(m_rc.m_calls[0], "Model 2 10 20");
  EXPECT_EQ(m_rc.m_calls[1], "ZTest 0 2 0 0");
  // A solid fill unbinds whatever texture the text or textured fill before it left.
  EXPECT_EQ(m_rc.m_calls[2], "Texture none");
  EXPECT_EQ(m_rc.m_calls[3], tri0);
  // Seven calls: model matrix, depth test, texture, two triangles, then the stencil and depth test
  // that restore the state.
  EXPECT_EQ(m_rc.m_calls.size(), 7u) << "two triangles";
  EXPECT_EQ(m_rc.m_calls[5], "Stencil 1 0 0");
  EXPECT_EQ(m_rc.m_calls[6], "ZTest 1 2 0 0");

  m_rc.m_calls.clear();
  // An add has two more calls before its triangles than a plain draw, Stencil and ZClear, so the
  // first triangle moves from index 3 to index 5. The restoring Stencil at index 7 has 2 in the
  // middle because iUseStencil is already 1 by then.
  KelAuxDrawRenderingUnit(solid, kKelMaskAdd, 0);
  EXPECT_EQ(m_rc.m_calls[1], "ZTest 1 1 0 0");
  EXPECT_EQ(m_rc.m_calls[2], "Stencil 2 0 1");
  EXPECT_EQ(m_rc.m_calls[3], "ZClear 0 0 1 1 1");
  EXPECT_EQ(m_rc.m_calls[4], "Texture none");
  EXPECT_NE(m_rc.m_calls[5].find(" 10 st"), std::string::npos) << "a mask is drawn at depth 10";
  EXPECT_EQ(m_rc.m_calls[7], "Stencil 1 2 0") << "restored inside the mask";
  EXPECT_EQ(iUseStencil, 1);

  m_rc.m_calls.clear();
  // The masked branch is chosen by iUseStencil, which the add left at 1; KelAuxDrawRenderingUnit
  // does not use its last argument.
  KelAuxDrawRenderingUnit(solid, kKelMaskDraw, 1);
  EXPECT_EQ(m_rc.m_calls[1], "ZTest 1 4 1 0") << "inside a mask: equal depth, no writes";
  EXPECT_NE(m_rc.m_calls[3].find(" 10 st"), std::string::npos);

  m_rc.m_calls.clear();
  // A remove sets the same stencil state as an add but has no ZClear, so its first triangle is at
  // index 4. It draws at depth 20, and the count drops before the restoring Stencil call, which
  // therefore gets 0.
  KelAuxDrawRenderingUnit(solid, kKelMaskRemove, 1);
  EXPECT_EQ(m_rc.m_calls[1], "ZTest 1 1 0 0");
  EXPECT_EQ(m_rc.m_calls[2], "Stencil 2 0 1");
  EXPECT_NE(m_rc.m_calls[4].find(" 20 st"), std::string::npos);
  EXPECT_EQ(m_rc.m_calls[6], "Stencil 1 0 0");
  EXPECT_EQ(iUseStencil, 0);

  // Drawing off: the state is set, no triangles are emitted, the mask depth still counts.
  gbDrawUI = false;
  m_rc.m_calls.clear();
  // DrawTriSolid counts the mask before it looks at gbDrawUI. Were the count skipped, a later
  // remove would take it below zero. This add has no matching remove, so TearDown sets the count
  // back to 0.
  KelAuxDrawRenderingUnit(solid, kKelMaskAdd, 0);
  EXPECT_EQ(iUseStencil, 1);
  for (const std::string& call : m_rc.m_calls) EXPECT_EQ(call.find("Tri"), std::string::npos);
}

TEST_F(KelAuxDrawingTest, TexturedFillsSelectTheSlotShaderAndMapTheCoordinates) {
  // Kind 4 sends the unit to the textured path, and 7 is the character id of its texture, which
  // the map record {7, 0} ties to texture index 0.
  KelGeoUnit unit = KelGeoRectangle(0, 0, 8, 8, 0xFFFFFFFFu, 4, 7);
  unit.texCoords[0] = 0.25f;  // s0 t0 s1 t1
  unit.texCoords[1] = 0.5f;
  unit.texCoords[2] = 0.75f;
  unit.texCoords[3] = 1.0f;
  ASSERT_TRUE(Load(KelWriteGeometry({{3, {unit}}}, {{7, 0}})));
  void* textured = KelAuxLoadRenderingUnit(m_layer, 3);
  // DrawTriTiledClipped returns before its first context call when the unit's handle names no slot
  // with a shader, so not even the model matrix is logged.
  KelAuxDrawRenderingUnit(textured, kKelMaskDraw, 0);
  EXPECT_TRUE(m_rc.m_calls.empty()) << "no texture bound: nothing";

  // A bundle texture is made into the slot's shader by the device.
  gfxrestest::ResourceGraphics gfx;
  struct OneTextureBundle : KelAuxMovieBundle {
    bool GetDataSection(const char*, uint8_t**, uint32_t*) override { return false; }
    ERTexture* GetTexture(const char* entry, int& width, int& height) override {
      asked.push_back(entry);
      if (std::string(entry) != "000.tgq") return nullptr;
      // The slot takes over this reference, and KelAuxFreeTexture gives it back.
      auto* texture = new ERTexture();
      texture->Attach(new gfxrestest::MemoryTexture());
      width = 16;
      height = 8;
      return texture;
    }
    std::vector<std::string> asked;
  } bundle;
  // The bundle is a local object and the record is global, so the pointer is cleared again before
  // the test ends.
  m_layer->bundle = &bundle;
  // Three numbers are in play: character 7 maps to texture index 0, which gives the name
  // "000.tgq", and the return value is the slot number, which is neither of them.
  const int slot = KelAuxLoadTexture(m_layer, 7);
  EXPECT_EQ(bundle.asked, std::vector<std::string>{"000.tgq"}) << "named by texture index";
  // The first load wrote its slot into the geometry's slot array, and the second finds it there
  // without asking the bundle.
  EXPECT_EQ(KelAuxLoadTexture(m_layer, 7), slot) << "loaded once";
  EXPECT_EQ(bundle.asked.size(), 1u);
  ASSERT_NE(KelAuxTextureSlotShader(slot), nullptr);
  EXPECT_EQ(gfx.GetLiveShaderCount(), 1);
  // With no map record the name number stays the character id. A slot is taken even though the
  // bundle has no such texture, so it too must be freed below.
  const int unmapped = KelAuxLoadTexture(m_layer, 12);
  EXPECT_EQ(bundle.asked.back(), "012.tgq") << "an unmapped id names its own texture";
  EXPECT_EQ(KelAuxTextureSlotShader(unmapped), nullptr) << "a texture the bundle lacks: no shader";
  // Loading alone does not reach the unit: the bind copies the slot into the handle of each kind 4
  // or 5 unit whose texture character is bound to it.
  KelAuxBindTexture(m_layer, 7, slot);

  KelAuxDrawRenderingUnit(textured, kKelMaskDraw, 0);
  // With s0 0.25, t0 0.5, s1 0.75 and t1 1, the six vertices take the pairs of kKelTexIndex in
  // turn: the first is (s0, t1), or 0.25 1, and the third is (s1, t0), or 0.75 0.5. Unlike a solid
  // fill, this path sets Stencil before drawing, unbinds no texture and ends with the depth test
  // alone.
  const Calls expected = {
      "Model 1 0 0",
      "Stencil 0 3 0",
      "ZTest 0 2 0 0",
      "Tri (0 0 20 st 0.25 1) (8 0 20 st 0.25 0.5) (8 8 20 st 0.75 0.5) rgba 255 255 255 255",
      "Tri (8 8 20 st 0.75 0.5) (0 8 20 st 0.75 1) (0 0 20 st 0.25 1) rgba 255 255 255 255",
      "ZTest 1 2 0 0"};
  EXPECT_EQ(m_rc.m_calls, expected);
  m_rc.m_calls.clear();
  KelAuxDrawRenderingUnit(textured, kKelMaskAdd, 0);
  EXPECT_EQ(m_rc.m_calls[2], "Stencil 2 0 1") << "a textured mask is drawn as a solid one";
  m_layer->bundle = nullptr;
  // Freeing destroys the shader, drops the texture reference and resets the geometry's entry to
  // -1, so a later load cannot be handed the stale slot.
  KelAuxFreeTexture(slot);
  KelAuxFreeTexture(unmapped);
  EXPECT_EQ(gfx.GetLiveShaderCount(), 0);
}

TEST_F(KelAuxDrawingTest, TheTwoHundredAndFiftyFirstTextTakesTheFallbackRecord) {
  KelAllocateStringParameters params;
  params.left = 10;
  params.top = 20;
  params.right = 200;
  params.bottom = 60;
  params.textColour = 0x00FF8000u;
  params.fontSize = 16;
  std::vector<void*> records;
  for (int i = 0; i < kKelAuxTextObjects; ++i) {
    const std::string text = "tuk " + std::to_string(i);
    // The pointer is good for this pass only, so params.text is set again before each further
    // call.
    params.text = text.c_str();
    records.push_back(allocateString(&params));
    // Records are handed out in index order; the test stops at the first mismatch because the
    // later steps count on a full table.
    ASSERT_EQ(records.back(), &gKelAuxTextObjects[i]);
  }
  params.text = "first over";
  void* fallback = allocateString(&params);
  // The fallback sits one past the ordinary records, so the array has one more element than
  // kKelAuxTextObjects.
  EXPECT_EQ(fallback, &gKelAuxTextObjects[kKelAuxTextObjects]);
  EXPECT_STREQ(gKelAuxTextObjects[kKelAuxTextObjects].text, "first over");
  params.text = "";
  EXPECT_EQ(allocateString(&params), fallback) << "the fallback is taken over again";
  EXPECT_STREQ(gKelAuxTextObjects[kKelAuxTextObjects].text, " ") << "empty text: one space";
  EXPECT_EQ(params.maxScroll, 1);
  ASSERT_NE(gKelAuxTextObjects[0].paragraph, nullptr);
  EXPECT_EQ(gKelAuxTextObjects[0].colour, 0x00FF8000u);

  deallocateString(records[3], 2);
  EXPECT_EQ(gKelAuxTextObjects[3].inUse, 0);
  EXPECT_EQ(gKelAuxTextObjects[3].text, nullptr);
  params.text = "back";
  // A free ordinary record is preferred to the fallback, even after the table has once been full.
  EXPECT_EQ(allocateString(&params), records[3]) << "a freed record is the first free one";
  int local = 0;
  deallocateString(&local, 2);  // not a text object: ignored
}

TEST_F(KelAuxDrawingTest, CustomControlsOfUnknownOrUnregisteredNamesDrawNothing) {
  // The corners straddle the origin, so the moved box below shows that both were translated.
  ASSERT_TRUE(Load(KelWriteGeometry({{1, {KelGeoRectangle(-10, -5, 30, 15, 0xFFFFFFFFu)}}}, {})));
  void* box = KelAuxLoadRenderingUnit(m_layer, 1);
  char ccr2d[] = "CCR2D";
  char ccrcb[] = "CCRCB";
  char other[] = "CCRXX";
  char path[] = "_level0/menu/portrait";
  customControlRender(ccr2d, path, box, "", kKelMaskDraw, 0);
  customControlRender(other, path, box, "", kKelMaskDraw, 0);
  customControlRender(ccr2d, path, nullptr, "", kKelMaskDraw, 0);
  EXPECT_TRUE(m_rc.m_calls.empty());

  // A callback control runs the function registered under the last part of the path, with the box
  // moved by the vertex matrix.
  struct Portrait {
    int runs = 0;
    void Draw(ERC*, structDrawCBparams*) { ++runs; }
  } portrait;
  int& s_runs = portrait.runs;
  // The entry is named after the last part of the path, "portrait", and its functor calls into a
  // local object; the table is therefore shut down at the end of the test, while that object still
  // exists.
  ASSERT_TRUE(UIUserDrawCBTable::Instance()->InstallEntry(
      "portrait",
      new UIUserDrawCBTable::DrawFunctor(makeFunctor(
          static_cast<UIUserDrawCBTable::DrawFunctor*>(nullptr), portrait, &Portrait::Draw)),
      "test"));
  KelMatrix m = {1, 0, 0, 1, 100, 50};
  KelAuxSetVertexMatrix(&m);
  customControlRender(ccrcb, path, box, "", kKelMaskDraw, 0);
  EXPECT_EQ(s_runs, 1);
  const structDrawCBparams& p = UIUserDrawCBTable::s_drawCBparams;
  // The translation (100, 50) is added to both corners: -10 and 30 become 90 and 130 across, -5
  // and 15 become 45 and 65 down.
  EXPECT_FLOAT_EQ(p.corner0.x, 90.0f);
  EXPECT_FLOAT_EQ(p.corner0.y, 45.0f);
  EXPECT_FLOAT_EQ(p.corner1.x, 130.0f);
  EXPECT_FLOAT_EQ(p.corner1.y, 65.0f);
  gbDrawUI = false;
  customControlRender(ccrcb, path, box, "", kKelMaskDraw, 0);
  EXPECT_EQ(s_runs, 1) << "drawing off: the callback does not run";
  UIUserDrawCBTable::Shutdown();
}

TEST_F(KelAuxDrawingTest, DebugTextBoxClampsItsCornersAndPicksItsColourBySeed) {
  struct Case {
    int seed;
    float r, g, b;
  } cases[] = {{0, 1, 0, 0}, {3, 1, 1, 0},  {6, 0.75f, 0.75f, 0.75f},
               {7, 1, 1, 1}, {13, 1, 0, 1}, {-3, 1, 1, 1}};
  for (const Case& c : cases) {
    m_rc.m_calls.clear();
    // One coordinate of each corner lies outside 0 to 1: -0.5 is raised to 0 and 2 is lowered to
    // 1, while 0.25 and 0.5 pass unchanged. The corners are built afresh for each seed.
    EVec2 a(-0.5f, 0.25f), b(0.5f, 2.0f);
    Debug_DrawTextBox(&m_rc, a, b, c.seed);
    ASSERT_EQ(m_rc.m_calls.size(), 2u);
    EXPECT_EQ(m_rc.m_calls[0], "Texture none");
    // The alpha is 0.25 for every seed. The expected colour goes through the same F as the log, so
    // the two texts match exactly.
    EXPECT_EQ(m_rc.m_calls[1], "Rect 0 0.25 0.5 1 colour " + DrawingRecordingRC::F(c.r) + " " +
                                   DrawingRecordingRC::F(c.g) + " " + DrawingRecordingRC::F(c.b) +
                                   " 0.25")
        << c.seed;
  }
}

}  // namespace
