// The renderer's lighting and particles: the Lights and Material entries, the hardware light
// indices and mask, lit and shadow colours measured in pixels, and particle quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/ETexture.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/DynamicLightmap.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXHost.h"
#include "platform/mtx/mtx.h"

namespace {

using gfxtest::ScopedDevice;
using gfxtest::TestGraphics;

constexpr int kLitWidth = 320;
constexpr int kLitHeight = 240;

class NgcLightingTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    // The GPU starts afresh, and so does the renderer's copy of what it last sent to it.
    _ngcRenderer.GetStateCache() = ENgcRenderStateCache();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    // The base lights as the video start-up prepares them.
    InitBaseLightObjs();
    _ngcRenderer.SetLights(0, 0, nullptr);
    _ngcRenderer.SetMaterial(&m_white);
    _ngcRenderer.SetColour(NGCRendererTevImpl::kNoTint);
    m_rc.Init(kRCImmediate);
    ngctest::OrthoView(m_rc, kLitWidth, kLitHeight, 0.0f, float(kLitHeight), 0.0f,
                       float(kLitWidth));
    TRect<float> scissor(0.0f, 0.0f, kLitWidth - 2.0f, kLitHeight - 2.0f);
    m_rc.Scissor(&scissor);
    EMat4 identity;
    identity.Id();
    m_rc.ViewMatrix(&identity, 0, 0.0f);
    m_rc.ModelMatrices(&identity, 1);
    m_rc.SetGeometryModes(0);
    // The state set up so far goes out now: the draws of a test send only what they change.
    _ngcRenderer.ApplyRenderStates();
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    _ngcRenderer.SetLights(0, 0, nullptr);
    _ngcRenderer.SetShadowAlpha(0x20);
    _ngcRenderer.SetSoftwareLights(nullptr, 0);
    m_rc.Terminate();
    delete m_rc.DetachList();
  }
  // A square facing the viewer (normal +z) from (x, y) to (x + 40, y + 40).
  static void LitSquare(float x, float y) {
    static float positions[16];
    const float p[16] = {x, y, -1, 0, x, y + 40, -1, 0, x + 40, y, -1, 0, x + 40, y + 40, -1, 0};
    std::copy(p, p + 16, positions);
    static const int8_t normals[16] = {0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0};
    static const uint8_t colours[16] = {30, 30, 30, 255, 30, 30, 30, 255,
                                        30, 30, 30, 255, 30, 30, 30, 255};
    _ngcRenderer.TriStripPacked(4, positions, nullptr, colours, normals, 0, nullptr, false);
  }
  static std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> rgb;
    GXDrawDone();
    EXPECT_TRUE(GXHostReadEfb(x, y, 1, 1, rgb));
    return rgb;
  }
  static std::vector<std::string> LightLoads(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind("GXLoadLightObjImm", 0) == 0 || c.rfind("GXSetChanCtrl(0,", 0) == 0)
        out.push_back(c);
    return out;
  }

  TestGraphics m_gfx;
  ScopedDevice m_device{m_gfx};
  ENgcRC m_rc;
  EMaterial m_white;
};

ELights LitSet(int dir, int point) {
  ELights set;
  set.numDirLights = dir;
  set.numPointLights = point;
  set.ambient.colour = EVec3(0.25f, 0.5f, 1.0f);
  for (EDirLight& d : set.dir) {
    d.colour = EVec3(0.5f, 0.5f, 0.5f);
    d.direction = EVec3(0.0f, 0.0f, -1.0f);
  }
  for (EPointLight& p : set.point) {
    p.colour = EVec3(0.5f, 0.25f, 0.5f);
    p.range = 10.0f;
    p.position = EVec3(1.0f, 2.0f, 3.0f);
  }
  return set;
}

// The Lights entry keeps at most 4 point lights, scales the used lights' colours by 1.39 and
// leaves the ambient light; without a set the ambient light goes black.
TEST_F(NgcLightingTest, LightsEntryCountsAndScalesTheSet) {
  ELights set = LitSet(1, 6);
  m_rc.Lights(&set);
  EXPECT_EQ(_ngcRenderer.GetDirLightCount(), 1);
  EXPECT_EQ(_ngcRenderer.GetPointLightCount(), 4);
  const ELights& held = _ngcRenderer.GetLights();
  EXPECT_FLOAT_EQ(held.dir[0].colour.x, 0.5f * 1.39f);
  EXPECT_FLOAT_EQ(held.dir[1].colour.x, 0.5f);  // not in use, not scaled
  EXPECT_FLOAT_EQ(held.point[3].colour.y, 0.25f * 1.39f);
  EXPECT_FLOAT_EQ(held.ambient.colour.y, 0.5f);
  EXPECT_TRUE(_ngcRenderer.IsLightingModified());

  m_rc.Lights(nullptr);
  EXPECT_FLOAT_EQ(_ngcRenderer.GetLights().ambient.colour.z, 0.0f);
  EXPECT_FLOAT_EQ(_ngcRenderer.GetLights().dir[0].colour.x, 0.5f * 1.39f);

  EMaterial red;
  red.m_colour0 = EVec4(1.0f, 0.0f, 0.0f, 1.0f);
  m_rc.Material(&red);
  EXPECT_EQ(_ngcRenderer.GetDefaultMaterial().m_colour0, red.m_colour0);
}

// Directional lights take the indices from 0 and point lights follow; a point light without
// range or without colour takes none, and the next light takes its index.
TEST_F(NgcLightingTest, HardwareLightIndicesAndMask) {
  struct Case {
    const char* name;
    float range0;
    EVec3 colour0;
    std::vector<std::string> expected;
  } const cases[] = {
      {"all lights",
       10.0f,
       EVec3(0.5f, 0.25f, 0.5f),
       {"GXLoadLightObjImm(ptr, 1)", "GXLoadLightObjImm(ptr, 2)", "GXLoadLightObjImm(ptr, 4)",
        "GXLoadLightObjImm(ptr, 8)", "GXLoadLightObjImm(ptr, 16)",
        "GXSetChanCtrl(0, 1, 0, 0, 31, 2, 1)"}},
      {"no range",
       0.005f,
       EVec3(0.5f, 0.25f, 0.5f),
       {"GXLoadLightObjImm(ptr, 1)", "GXLoadLightObjImm(ptr, 2)", "GXLoadLightObjImm(ptr, 4)",
        "GXLoadLightObjImm(ptr, 8)", "GXSetChanCtrl(0, 1, 0, 0, 15, 2, 1)"}},
      // The colour is checked as held, after the 1.39 multiplier: (0.05, 0.05, 0.09) here. The
      // channel is the one the case before left on the GPU: it is not sent again.
      {"no colour",
       10.0f,
       EVec3(0.05f, 0.05f, 0.09f) * (1.0f / 1.39f),
       {"GXLoadLightObjImm(ptr, 1)", "GXLoadLightObjImm(ptr, 2)", "GXLoadLightObjImm(ptr, 4)",
        "GXLoadLightObjImm(ptr, 8)"}},
  };
  m_rc.SetGeometryModes(0x8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ELights set = LitSet(2, 3);
    set.point[0].range = c.range0;
    set.point[0].colour = c.colour0;
    m_rc.Lights(&set);
    EXPECT_EQ(LightLoads(ngctest::Recorded([] { LitSquare(10, 10); })), c.expected);
  }
  // Unlit: no lights, the channel off with the vertex colour as material.
  m_rc.SetGeometryModes(0);
  EXPECT_EQ(LightLoads(ngctest::Recorded([] { LitSquare(10, 10); })),
            (std::vector<std::string>{"GXSetChanCtrl(0, 0, 0, 1, 0, 2, 2)"}));
}

// A white directional light straight at a white surface saturates after the 1.39 multiplier; half
// of it gives 0.5 x 1.39 of full; the ambient light adds the material's second colour times the
// ambient colour.
TEST_F(NgcLightingTest, LitColoursMeasuredInPixels) {
  m_rc.SetGeometryModes(0x8);
  ELights set = LitSet(1, 0);
  set.ambient.colour = EVec3(0.0f, 0.0f, 0.0f);
  set.dir[0].colour = EVec3(1.0f, 1.0f, 1.0f);
  m_rc.Lights(&set);
  LitSquare(20, 20);
  EXPECT_EQ(Pixel(40, 40), (std::vector<uint8_t>{255, 255, 255}));

  set.dir[0].colour = EVec3(0.5f, 0.25f, 0.0f);
  set.ambient.colour = EVec3(0.0f, 0.0f, 0.5f);
  m_rc.Lights(&set);
  LitSquare(80, 20);
  const std::vector<uint8_t> lit = Pixel(100, 40);
  ASSERT_EQ(lit.size(), 3u);
  EXPECT_NEAR(lit[0], 177, 4);  // 0.5 x 1.39 x 255
  EXPECT_NEAR(lit[1], 88, 4);   // 0.25 x 1.39 x 255
  EXPECT_NEAR(lit[2], 127, 4);  // the ambient light alone

  // A light shining the other way leaves only the ambient light.
  set.dir[0].direction = EVec3(0.0f, 0.0f, 1.0f);
  m_rc.Lights(&set);
  LitSquare(140, 20);
  const std::vector<uint8_t> back = Pixel(160, 40);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_LE(back[0], 4);
  EXPECT_NEAR(back[2], 127, 4);
}

// A light's direction is given in the world and turned by the view as the normals are: under a
// view turned half a turn about the screen's centre, a surface facing the light stays fully lit.
TEST_F(NgcLightingTest, DirectionalLightsTurnWithTheView) {
  m_rc.SetGeometryModes(0x8);
  ELights set = LitSet(1, 0);
  set.ambient.colour = EVec3(0.0f, 0.0f, 0.0f);
  set.dir[0].direction = EVec3(-0.7071f, 0.0f, -0.7071f);
  m_rc.Lights(&set);
  EMat4 view;
  view.Id();
  view[0] = EVec4(-1.0f, 0.0f, 0.0f, 0.0f);
  view[1] = EVec4(0.0f, -1.0f, 0.0f, 0.0f);
  view[3] = EVec4(float(kLitWidth), float(kLitHeight), 0.0f, 1.0f);
  m_rc.ViewMatrix(&view, 0, 0.0f);
  // The square from (20, 20) to (60, 60), its normals (1, 0, 1) toward the light, lands at (260,
  // 180) to (300, 220).
  static const float positions[16] = {20, 20, -1, 0, 20, 60, -1, 0, 60, 20, -1, 0, 60, 60, -1, 0};
  static const int8_t normals[16] = {45, 0, 45, 0, 45, 0, 45, 0, 45, 0, 45, 0, 45, 0, 45, 0};
  static const uint8_t colours[16] = {30, 30, 30, 255, 30, 30, 30, 255,
                                      30, 30, 30, 255, 30, 30, 30, 255};
  _ngcRenderer.TriStripPacked(4, positions, nullptr, colours, normals, 0, nullptr, false);
  const std::vector<uint8_t> lit = Pixel(280, 200);
  ASSERT_EQ(lit.size(), 3u);
  for (uint8_t c : lit) EXPECT_NEAR(c, 177, 4);  // 0.5 x 1.39 x 255, the light head on
}

// Shadow drawing outputs the shadow grey, whatever the vertex colours and lights.
TEST_F(NgcLightingTest, ShadowDrawingOutputsTheShadowGrey) {
  ELights set = LitSet(2, 3);
  m_rc.Lights(&set);
  _ngcRenderer.SetShadowAlpha(63);
  m_rc.SetGeometryModes(0x4000 | 0x8);
  LitSquare(20, 20);
  const std::vector<uint8_t> grey = Pixel(40, 40);
  ASSERT_EQ(grey.size(), 3u);
  for (uint8_t c : grey) EXPECT_NEAR(c, 63, 3);
}

// Particles: quads of twice the half sizes about their positions in their colours; turned back
// by the model matrix's rotation; none drawn for a count of 0 and the memory given back either way.
TEST_F(NgcLightingTest, ParticlesDrawAsQuadsAndFreeTheirMemory) {
  auto* particles = static_cast<ENgcRenderer::Particle*>(_ngcRenderer.ParticleListBegin(2, 7));
  ASSERT_NE(particles, nullptr);
  particles[0] = ENgcRenderer::Particle{};
  particles[0].x = 80, particles[0].y = 120, particles[0].z = -1;
  particles[0].halfWidth = 30, particles[0].halfHeight = 10;
  particles[0].red = 0x1F3, particles[0].green = 40, particles[0].blue = 20,
  particles[0].alpha = 64;
  particles[1] = particles[0];
  particles[1].x = 240;
  particles[1].red = 20, particles[1].green = 223;
  _ngcRenderer.ParticleListEnd(2);
  EXPECT_EQ(Pixel(80 + 25, 120), (std::vector<uint8_t>{243, 40, 20}));  // the low byte of red
  EXPECT_EQ(Pixel(80 - 25, 120 + 5), (std::vector<uint8_t>{243, 40, 20}));
  EXPECT_EQ(Pixel(80, 120 + 15), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(Pixel(240 + 25, 120), (std::vector<uint8_t>{20, 223, 20}));
  EXPECT_EQ(Pixel(80 + 35, 120), (std::vector<uint8_t>{0, 0, 0}));

  // Model matrix 0 turned a quarter about z: the quads stand upright.
  EMat4 turned;
  turned.Id();
  turned[0] = EVec4(0.0f, 1.0f, 0.0f, 0.0f);
  turned[1] = EVec4(-1.0f, 0.0f, 0.0f, 0.0f);
  m_rc.ModelMatrices(&turned, 1);
  particles = static_cast<ENgcRenderer::Particle*>(_ngcRenderer.ParticleListBegin(1, 0));
  ASSERT_NE(particles, nullptr);
  particles[0] = ENgcRenderer::Particle{};
  particles[0].x = 160, particles[0].y = 120, particles[0].z = -1;
  particles[0].halfWidth = 30, particles[0].halfHeight = 10;
  particles[0].red = 203, particles[0].green = 203, particles[0].blue = 203;
  _ngcRenderer.ParticleListEnd(1);
  EXPECT_EQ(Pixel(160, 120 + 25), (std::vector<uint8_t>{203, 203, 203}));
  EXPECT_EQ(Pixel(160 + 25, 120), (std::vector<uint8_t>{0, 0, 0}));

  // A count of 0 draws nothing; the list is over and a later end draws nothing either.
  ASSERT_NE(_ngcRenderer.ParticleListBegin(3, 0), nullptr);
  const auto calls = ngctest::Recorded([] {
    _ngcRenderer.ParticleListEnd(0);
    _ngcRenderer.ParticleListEnd(3);
  });
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("GXBegin", 0) == 0; }),
            0);
  // More particles than one quad list holds get no memory.
  EXPECT_EQ(_ngcRenderer.ParticleListBegin(0x4000, 0), nullptr);
}

// A prebuilt GX list drawn pass by pass: each pass gets its own programme, its texture at the map
// after the layers below, before the list is called.
TEST_F(NgcLightingTest, PassByPassListsGetEachPassesStages) {
  class LitTexture : public ETexture {
   public:
    void UpdateBegin(ETextureUpdateType) override {}
    void UpdateEnd() override {}
  } base, over;
  _ngcRenderer.SetTexture(&base, 0);
  _ngcRenderer.SetTexture(&over, 1);
  ENgcRenderer::RenderPass passes[2];
  passes[1].rasterModes = 0x40;
  passes[1].blendEquation = 0x48;
  _ngcRenderer.SetRenderPasses(passes, 2);
  alignas(32) static const uint8_t kNops[32] = {};
  const auto calls =
      ngctest::Recorded([] { _ngcRenderer.NgcGXDisplayListApplyAndCall(kNops, 32); });
  std::vector<std::string> seen;
  for (const std::string& c : calls)
    if (c.rfind("GXCallDisplayList", 0) == 0 || c.rfind("GXSetTevOrder(1,", 0) == 0 ||
        c.rfind("GXSetBlendMode", 0) == 0)
      seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "GXSetBlendMode(0, 0, 0, 0)", "GXSetTevOrder(1, 0, 0, 255)",
                      "GXCallDisplayList(ptr, 32)", "GXSetBlendMode(1, 4, 1, 0)",
                      "GXSetTevOrder(1, 1, 1, 255)", "GXCallDisplayList(ptr, 32)"}));
  _ngcRenderer.SetTexture(nullptr, 1);
  _ngcRenderer.SetTexture(nullptr, 0);
}

// The light map: nothing while hardware lighting is on; off, the software lights (none here) leave
// every light of the map off, and the rendering puts back the cache's blend and state and the
// renderer's viewport.
TEST_F(NgcLightingTest, LightMapOnlyWithoutHardwareLightsAndPutsTheStateBack) {
  DynamicLightmapInit();
  ASSERT_NE(DynamicLightmapGetLight(0).flags & LightmapLight::kEnabled, 0u);
  EXPECT_TRUE(ngctest::Recorded([&] { _ngcRenderer.RenderLightMap(&m_rc); }).empty());

  struct HardwareLightOff {
    HardwareLightOff() { _UseHardwareLight = false; }
    ~HardwareLightOff() { _UseHardwareLight = true; }
  } off;
  _ngcRenderer.SetupSunMoon(nullptr);
  for (int i = 0; i < kLightmapLightCount; ++i)
    EXPECT_EQ(DynamicLightmapGetLight(i).flags & LightmapLight::kEnabled, 0u) << i;
  ENgcRenderStateCache& cache = _ngcRenderer.GetStateCache();
  cache.SetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
  const int depth = ENgcRenderStateCache::GetStateStackDepth();
  const auto calls = ngctest::Recorded([&] { _ngcRenderer.RenderLightMap(&m_rc); });
  EXPECT_EQ(ENgcRenderStateCache::GetStateStackDepth(), depth);
  EXPECT_EQ(cache.GetBlendMode().src, GX_BL_SRCALPHA);
  EXPECT_EQ(cache.GetBlendMode().dst, GX_BL_ONE);
  EXPECT_TRUE(cache.IsInvalid() || !cache.IsModified());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GXSetViewport(0, 0, 320, 240, 0, 1)"),
            calls.end());
}

// With software lights set, the light-map update lights the first ones: colours scaled by the light
// scale to bytes (held at 255, alpha 255), directions normalised, a zero direction left as it is;
// the lights after the count go off.
TEST_F(NgcLightingTest, SoftwareLightsLightTheFirstLightMapLights) {
  DynamicLightmapInit();
  ENgcSoftwareLight lights[3];
  lights[0].colour = EVec4(0.5f, 1.5f, 0.0f, 0.0f);
  lights[0].direction = EVec4(0.0f, 3.0f, 4.0f, 0.0f);
  lights[1].colour = EVec4(1.0f, 0.25f, -1.0f, 0.0f);
  lights[2].colour = EVec4(1.0f, 1.0f, 1.0f, 0.0f);  // beyond the count: not copied
  _ngcRenderer.SetSoftwareLights(lights, 2);
  ASSERT_EQ(_ngcRenderer.GetSoftwareLightCount(), 2);
  ASSERT_FLOAT_EQ(_ngcRenderer.GetLightScale(), 1.0f);
  _ngcRenderer.UpdateSoftwareLight();
  const LightmapLight& first = DynamicLightmapGetLight(0);
  EXPECT_NE(first.flags & LightmapLight::kEnabled, 0u);
  EXPECT_EQ(first.colour.r, 127);
  EXPECT_EQ(first.colour.g, 255);
  EXPECT_EQ(first.colour.b, 0);
  EXPECT_EQ(first.colour.a, 255);
  EXPECT_FLOAT_EQ(first.direction[0], 0.0f);
  EXPECT_FLOAT_EQ(first.direction[1], 0.6f);
  EXPECT_FLOAT_EQ(first.direction[2], 0.8f);
  const LightmapLight& second = DynamicLightmapGetLight(1);
  EXPECT_NE(second.flags & LightmapLight::kEnabled, 0u);
  EXPECT_EQ(second.colour.r, 255);
  EXPECT_EQ(second.colour.g, 63);
  EXPECT_EQ(second.colour.b, 0);
  for (float d : second.direction) EXPECT_EQ(d, 0.0f);
  for (int i = 2; i < kLightmapLightCount; ++i)
    EXPECT_EQ(DynamicLightmapGetLight(i).flags & LightmapLight::kEnabled, 0u) << i;
  // Fewer lights later: the ones past the new count go off again.
  _ngcRenderer.SetSoftwareLights(lights, 1);
  _ngcRenderer.UpdateSoftwareLight();
  EXPECT_NE(DynamicLightmapGetLight(0).flags & LightmapLight::kEnabled, 0u);
  EXPECT_EQ(DynamicLightmapGetLight(1).flags & LightmapLight::kEnabled, 0u);
}

}  // namespace
