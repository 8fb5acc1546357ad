// The console shader: selection through the render context binds the pass textures and copies the
// passes into the renderer (seen on the GX call recorder), a repeated selection is skipped, the
// material and lighting of lit shaders, each pass's texture matrix, the recorded Shader entry,
// multi-pass drawing through a real shader, the device's depth-clear shader and the shadow alpha.
#include "engine/ngc/ENgcShader.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/graphics/EDL.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/gx.h"

namespace {

// Counts the times it is bound to a texture map.
class ShaderCountingTexture : public ETexture {
 public:
  void Select(int map) override {
    ++m_selects;
    m_lastMap = map;
  }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}
  int m_selects = 0;
  int m_lastMap = -1;
};

// A shader whose guard word already reads dead.
class ShaderDeadShader : public ENgcShader {
 public:
  ShaderDeadShader() { m_guard = kDead; }
};

std::vector<std::string> ShaderCallsStarting(const std::vector<std::string>& calls,
                                             const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

// Two passes: pass 0 opaque with depth compare and write, textured, combine mode 1; pass 1
// alpha-blended and alpha-tested at 0.5 without depth write, blend alpha 128.
EShaderDef ShaderTwoPassDef(ETexture* t0, ETexture* t1) {
  EShaderDef def;
  def.m_passCount = 2;
  def.m_passes.Add(EShaderRenderPassDef());
  EShaderRenderPassDef& p0 = def.m_passes[0];
  p0.m_texture = t0;
  p0.m_renderStates = 0x0008;
  p0.m_zAlphaBits = 0x18;
  p0.m_blendMode = 0x44;
  p0.m_modes[0] = 1;
  p0.m_textureScale.Set(1.0f);
  EShaderRenderPassDef& p1 = def.m_passes[1];
  p1.m_texture = t1;
  p1.m_renderStates = 0x0048;
  p1.m_zAlphaBits = 0x0C;
  p1.m_blendMode = 0x81;
  p1.m_alphaThreshold = 0.5f;
  p1.m_alpha = 128;
  p1.m_textureScale.Set(1.0f);
  def.m_renderFlags = 0;
  return def;
}

// Each case starts from a fresh renderer with nothing selected; the shadow alpha, the stages'
// textures and the shader selected last are put back afterwards.
class NgcShaderTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    m_savedShadowAlpha = _ngcRenderer.GetShadowAlpha();
    m_rc.Init(kRCImmediate);
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    for (int stage = 0; stage < ENgcRenderer::kCurrentTextureCount; ++stage)
      _ngcRenderer.SetTexture(nullptr, stage);
    _ngcRenderer.SetCurrentShader(nullptr);
    _ngcRenderer.SetShadowAlpha(m_savedShadowAlpha);
    EShader::DirtyShader();
    m_rc.Terminate();
    delete m_rc.DetachList();
    for (EDL* list : m_lists) delete list;
    for (EShader* shader : m_shaders) _ngcGfx.Destroy(shader);
  }

  // A console shader made by the device from the definition; freed with the fixture.
  ENgcShader* Make(EShaderDef def) {
    EShader* shader = _ngcGfx.CreateShader(def);
    EXPECT_NE(shader, nullptr);
    m_shaders.push_back(shader);
    return static_cast<ENgcShader*>(shader);
  }

  // Textures outlive the test body: the stages still hold them until TearDown.
  ShaderCountingTexture m_t0, m_t1;
  ENgcRC m_rc;
  std::vector<EShader*> m_shaders;
  std::vector<EDL*> m_lists;
  uint8_t m_savedShadowAlpha = 0;
};

TEST_F(NgcShaderTest, SelectionBindsPassTexturesAndCopiesThePasses) {
  ShaderCountingTexture& t0 = m_t0;
  ShaderCountingTexture& t1 = m_t1;
  ENgcShader* shader = Make(ShaderTwoPassDef(&t0, &t1));
  const auto calls = ngctest::Recorded([&] {
    shader->Select(&m_rc, 0);
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_EQ(_ngcRenderer.GetCurrentTexture(0), &t0);
  EXPECT_EQ(_ngcRenderer.GetCurrentTexture(1), &t1);
  EXPECT_EQ(t0.m_lastMap, 0);
  EXPECT_EQ(t1.m_lastMap, 1);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), shader);
  ASSERT_EQ(_ngcRenderer.GetRenderPassCount(), 2);
  const ENgcRenderer::RenderPass& p0 = _ngcRenderer.GetRenderPass(0);
  const ENgcRenderer::RenderPass& p1 = _ngcRenderer.GetRenderPass(1);
  EXPECT_EQ(p0.rasterModes, 0x0008);
  EXPECT_EQ(p0.flags, 0x18);
  EXPECT_EQ(p0.blendEquation, 0x44);
  EXPECT_EQ(p0.combineMode, 1);
  EXPECT_EQ(p1.rasterModes, 0x0048);
  EXPECT_EQ(p1.flags, 0x0C);
  EXPECT_EQ(p1.blendEquation, 0x81);
  EXPECT_EQ(p1.alphaReference, 0.5f);
  EXPECT_EQ(p1.blendAlpha, 128);
  // Pass 0 is the one set up (sent with the next Apply): depth compared and written, no alpha
  // test.
  EXPECT_EQ(_ngcRenderer.GetRasterModes(), 0x0008u);
  EXPECT_EQ(ShaderCallsStarting(calls, "GXSetZMode"),
            std::vector<std::string>{"GXSetZMode(1, 3, 1)"});
  EXPECT_EQ(ShaderCallsStarting(calls, "GXSetAlphaCompare"),
            std::vector<std::string>{"GXSetAlphaCompare(7, 0, 0, 7, 0)"});
  EXPECT_TRUE(_ngcRenderer.IsStagesModified());
}

// A repeated selection sends nothing; a shadow-mask selection in between does not count as one,
// and forgetting the last shader sends the next selection in full.
TEST_F(NgcShaderTest, RepeatedSelectionIsSkippedAndTheShadowMaskDoesNotCount) {
  ShaderCountingTexture& t0 = m_t0;
  ShaderCountingTexture& t1 = m_t1;
  ENgcShader* shader = Make(ShaderTwoPassDef(&t0, &t1));
  ENgcShader* other = Make(ShaderTwoPassDef(&t1, nullptr));
  shader->Select(&m_rc, 0);
  ASSERT_EQ(t0.m_selects, 1);
  _ngcRenderer.SetCurrentShader(nullptr);
  EXPECT_TRUE(ngctest::Recorded([&] { shader->Select(&m_rc, 0); }).empty());
  EXPECT_EQ(t0.m_selects, 1);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), nullptr);

  other->SelectForShadowMask(&m_rc);
  EXPECT_EQ(_ngcRenderer.GetCurrentTexture(0), nullptr) << "the shadow mask draws untextured";
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), other);
  EXPECT_EQ(EShader::m_gLastShaderSet, shader);
  shader->Select(&m_rc, 0);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), other) << "still the last selected: skipped";
  EXPECT_EQ(t0.m_selects, 1);

  EShader::DirtyShader();
  shader->Select(&m_rc, 0);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), shader);
  EXPECT_EQ(_ngcRenderer.GetCurrentTexture(0), &t0);
  EXPECT_EQ(t0.m_selects, 2);
}

TEST_F(NgcShaderTest, OnlyValidShadersReachTheRenderer) {
  ShaderCountingTexture& t0 = m_t0;
  ENgcShader* shader = Make(ShaderTwoPassDef(&t0, nullptr));
  ShaderDeadShader dead;
  m_rc.Shader(shader, 0);
  m_rc.Shader(&dead, 0);
  m_rc.Shader(nullptr, 0);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), shader);
  _ngcRenderer.SetShader(&dead, 0);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), shader);
  // A destroyed shader is no longer the renderer's current one.
  _ngcGfx.Destroy(m_shaders.back());
  m_shaders.pop_back();
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), nullptr);
  _ngcGfx.FreeShader(nullptr);
}

// A lit shader turns lighting on and brings its material; lighting is marked modified only when
// something changed.
TEST_F(NgcShaderTest, LitShadersBringTheirMaterialAndTurnLightingOn) {
  EMaterial red;
  red.m_colour0 = EVec4(1.0f, 0.0f, 0.0f, 1.0f);
  struct Case {
    const char* name;
    bool lit;
    EMaterial material;
    bool litAfter, modified;
  };
  const Case cases[] = {
      {"lit, new material", true, red, true, true},
      {"lit, same material", true, red, true, false},
      {"unlit", false, EMaterial(), false, true},
      {"unlit again", false, red, false, false},
      {"lit, the default material", true, EMaterial(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EShaderDef def;
    def.m_renderFlags = c.lit ? EShaderDef::kLighting : 0;
    def.m_material = c.material;
    ENgcShader* shader = Make(def);
    // A GeometrySetup entry clears the modified marks.
    EDLEntry setup{};
    setup.m_op = uint8_t(EDLOp::GeometrySetup);
    _ngcRenderer.ExecuteEntry(&setup);
    ASSERT_FALSE(_ngcRenderer.IsLightingModified());
    m_rc.Shader(shader, 0);
    EXPECT_EQ((_ngcRenderer.GetGeometryModes() & 0x8u) != 0, c.litAfter);
    EXPECT_EQ(_ngcRenderer.IsLightingModified(), c.modified);
    if (c.lit) {
      EXPECT_TRUE(_ngcRenderer.GetDefaultMaterial() == c.material);
    }
  }
}

// Texture coordinates are scaled, offset, then moved by the shader's animated offset when the pass
// scrolls; a pass that does not scroll keeps its scale and offset only.
TEST_F(NgcShaderTest, ScrollingPassTextureMatrixFollowsTheAnimatedOffset) {
  EShaderDef def = ShaderTwoPassDef(nullptr, nullptr);
  def.m_surfaceFlags |= ShaderSurface::kScrolling;
  EShaderRenderPassDef& p0 = def.m_passes[0];
  p0.m_zAlphaBits |= EShaderRenderPassDef::kScrolling;
  p0.m_scrollSpeed = EVec2(0.5f, -0.25f);
  p0.m_textureScale = EVec2(2.0f, 3.0f);
  p0.m_textureOffset = EVec2(0.25f, 0.5f);
  EShaderRenderPassDef& p1 = def.m_passes[1];
  p1.m_scrollSpeed = EVec2(0.5f, 0.5f);  // not scrolling: its flag is clear
  p1.m_textureScale = EVec2(4.0f, 0.5f);
  p1.m_textureOffset = EVec2(-1.0f, 0.0f);
  ENgcShader* shader = Make(def);
  ASSERT_NE(shader->GetShaderUpdate(), nullptr);
  auto mapped = [](int pass, float s, float t) {
    return EVec4(s, t, 0.0f, 1.0f) * _ngcRenderer.GetPassTextureMatrix(pass);
  };
  struct Step {
    float dt;
    EVec2 animated;
  };
  const Step steps[] = {{0.0f, {0.0f, 0.0f}}, {0.5f, {0.25f, -0.125f}}, {1.0f, {0.75f, -0.375f}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dt);
    shader->Update(step.dt);
    EShader::DirtyShader();
    shader->Select(&m_rc, 0);
    const EVec4 uv0 = mapped(0, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(uv0.x, 2.0f + 0.25f + step.animated.x);
    EXPECT_FLOAT_EQ(uv0.y, 3.0f + 0.5f + step.animated.y);
    EXPECT_FLOAT_EQ(uv0.z, 0.0f);
    const EVec4 uv1 = mapped(1, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(uv1.x, 4.0f - 1.0f);
    EXPECT_FLOAT_EQ(uv1.y, 0.5f);
  }
  // A renderer reset leaves both passes' coordinates unmoved.
  _ngcRenderer.ResetExecutionState();
  for (int pass = 0; pass < ENgcRenderer::kMaxRenderPasses; ++pass) {
    const EVec4 uv = mapped(pass, 0.75f, 0.25f);
    EXPECT_EQ(uv.x, 0.75f);
    EXPECT_EQ(uv.y, 0.25f);
  }
}

// A recorded Shader entry selects the shader when the list runs; a dead shader's entry does
// nothing and the list goes on.
TEST_F(NgcShaderTest, ShaderEntryExecutes) {
  ENgcShader* shader = Make(ShaderTwoPassDef(nullptr, nullptr));
  ShaderDeadShader dead;
  EDLEntry entries[3] = {};
  entries[0].m_op = 73;
  EDLEntry::SetPtr(&entries[0], 1, static_cast<ENgcShader*>(&dead));
  entries[1].m_op = 73;
  EDLEntry::SetPtr(&entries[1], 1, shader);
  entries[2].m_op = uint8_t(EDLOp::End);
  _ngcRenderer.Execute(entries);
  EXPECT_EQ(_ngcRenderer.GetExecuteFault(), nullptr);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), shader);
  EXPECT_EQ(_ngcRenderer.GetRenderPassCount(), 2);
}

// A prebuilt GX list drawn with a two-pass shader is called once a pass, each with its pass's
// depth and alpha test; with the second pass's C field odd it is called once.
TEST_F(NgcShaderTest, TwoPassShaderDrawsTheListOncePerPass) {
  static const unsigned char kGxList[32] = {0x98 | 7, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2};
  static const float kPositions[12] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
  static const unsigned char kColours[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  struct Case {
    uint8_t secondEquation;
    std::vector<std::string> zModes;
  };
  const Case cases[] = {
      {0x81, {"GXSetZMode(1, 3, 1)", "GXSetZMode(1, 3, 0)"}},
      {0x91, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.secondEquation));
    _ngcRenderer.ResetExecutionState();
    EShaderDef def = ShaderTwoPassDef(nullptr, nullptr);
    def.m_passes[1].m_blendMode = c.secondEquation;
    EShader::DirtyShader();
    Make(def)->Select(&m_rc, 0);
    ENgcRC recorder;
    recorder.Init(kRCDisplayList);
    recorder.TriStripDLRef(kGxList, 32, 4, 3, kPositions, 3, nullptr, 3, kColours, 0, nullptr,
                           false, false);
    recorder.Terminate();
    EDL* list = recorder.DetachList();
    m_lists.push_back(list);
    const auto calls = ngctest::Recorded([&] { _ngcRenderer.Execute(list->GetStart()); });
    const size_t passes = c.zModes.empty() ? 1 : 2;
    EXPECT_EQ(ShaderCallsStarting(calls, "GXCallDisplayList").size(), passes);
    if (passes == 2) {
      EXPECT_EQ(ShaderCallsStarting(calls, "GXSetZMode"), c.zModes);
      EXPECT_EQ(ShaderCallsStarting(calls, "GXSetAlphaCompare"),
                (std::vector<std::string>{"GXSetAlphaCompare(7, 0, 0, 7, 0)",
                                          "GXSetAlphaCompare(6, 127, 0, 7, 0)"}));
    }
  }
}

// The device's depth-clear shader: one pass that keeps the colours and writes depth without
// comparing; ZClear selects it.
TEST_F(NgcShaderTest, DepthClearShaderKeepsColoursAndWritesDepth) {
  _ngcGfx.CreateDefaultShader();
  EShader* shader = _ngcGfx.GetDefaultShader();
  ASSERT_NE(shader, nullptr);
  _ngcGfx.CreateDefaultShader();
  EXPECT_EQ(_ngcGfx.GetDefaultShader(), shader) << "made once";
  const auto calls = ngctest::Recorded([&] {
    m_rc.ZClear(0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), shader);
  ASSERT_EQ(_ngcRenderer.GetRenderPassCount(), 1);
  const ENgcRenderer::RenderPass& pass = _ngcRenderer.GetRenderPass(0);
  EXPECT_EQ(pass.rasterModes, 0x40);
  EXPECT_EQ(pass.flags, 0x10);
  EXPECT_EQ(pass.blendEquation, 0x6A);
  // ZClear's own tests replace the pass's depth mode before the quad: always-passing with
  // writes; then the usual test goes out with the next state applied.
  EXPECT_EQ(ShaderCallsStarting(calls, "GXSetZMode"),
            (std::vector<std::string>{"GXSetZMode(1, 7, 1)", "GXSetZMode(1, 3, 1)"}));
}

// A depth clear between a shader's selection and drawing that selects no shader of its own (the
// UI's solid fills after a mask add) leaves that shader in effect: the fill is blended in with its
// colour, not drawn through the clear's destination-keeping blend.
TEST_F(NgcShaderTest, DrawingAfterADepthClearUsesTheShaderSelectedBeforeIt) {
  _ngcGfx.CreateDefaultShader();
  EShaderDef def;
  def.m_passes[0].m_renderStates = EShaderRenderPassDef::kAlphaBlend;
  def.m_renderFlags = 0;
  ENgcShader* plain = Make(def);
  constexpr int kSize = 16;
  ngctest::OrthoView(m_rc, kSize, kSize, 0.0f, float(kSize), 0.0f, float(kSize));
  EMat4 identity;
  identity.Id();
  m_rc.ViewMatrix(&identity, 0, 0.0f);
  m_rc.SetGeometryModes(0);  // no culling
  m_rc.ModelMatrices(&identity, 1);
  plain->Select(&m_rc, 0);
  const uint8_t blendBefore = _ngcRenderer.GetRenderPass(0).blendEquation;
  m_rc.ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(_ngcRenderer.GetCurrentShader(), plain);
  EXPECT_EQ(_ngcRenderer.GetRenderPass(0).blendEquation, blendBefore);
  // An opaque red triangle over the top-left corner, drawn with the state as it stands.
  EGEVert triangle[3];
  const float corners[3][2] = {{0.0f, 0.0f}, {12.0f, 0.0f}, {0.0f, 12.0f}};
  for (int v = 0; v < 3; ++v) {
    triangle[v].m_position = EVec4(corners[v][0], corners[v][1], -1.0f, 0.0f);
    triangle[v].m_colour[0] = 255;
    triangle[v].m_colour[3] = 255;
  }
  m_rc.TriStrip(triangle, 3);
  GXDrawDone();
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(2, 2, 1, 1, rgb));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 0, 0}));
}

TEST_F(NgcShaderTest, CreateClearsTheConsoleRenderFlags) {
  EShaderDef def;
  def.m_renderFlags = 0x1FF;
  EXPECT_EQ(Make(def)->GetShaderDef().m_renderFlags, 0x1Fu);
  EXPECT_EQ(def.m_renderFlags, 0x1FFu) << "the caller's definition is left alone";
}

TEST_F(NgcShaderTest, ShadowAlphaIsScaledTruncatedAndClamped) {
  EXPECT_EQ(_ngcRenderer.GetShadowAlpha(), 0x20) << "before any shadow alpha is given";
  const struct {
    float alpha;
    int byte;
  } cases[] = {{1.0f, 127},
               {2.0f, 127},
               {-0.5f, 0},
               {0.5f, 63},
               {0.0f, 0},
               {std::numeric_limits<float>::infinity(), 127},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    ENgcShader::SetShadowAlpha(c.alpha);
    EXPECT_EQ(_ngcRenderer.GetShadowAlpha(), c.byte) << c.alpha;
  }
}

}  // namespace
