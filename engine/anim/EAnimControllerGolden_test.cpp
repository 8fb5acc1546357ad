// The four-node test skeleton's model drawn by its animation controller half-way through a Hermite
// blend between two poses, through the software graphics processor, against a reviewed picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/EMat4.h"
#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

using animtest::AnimBuilder;
using animtest::Id;

// A 16 x 16 checkerboard of 4 x 4 squares, light and dark grey.
std::vector<uint8_t> CheckerTexture() {
  TextureFile t;
  t.width = t.height = 16;
  t.flags = 0x3;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t v = ((x / 4 + y / 4) & 1) != 0 ? 240 : 110;
      pixels.insert(pixels.end(), {v, v, v, 255});
    }
  }
  t.levels = {pixels};
  return WriteTextureFile(t);
}

std::vector<uint8_t> LimbShader() {
  ShaderFile shader;
  shader.surfaceFlags |= ShaderSurface::kVertexBlend;
  shader.renderFlags = EShaderDef::kLighting;
  shader.passes[0].textureId = EResourceManager::CalcId("LIMBCHECKER");
  return WriteShaderFile(shader);
}

// One flat bar per skeleton node, in 16-bit fixed point, each bound wholly to its node: the root
// and spine across the middle, the hands reaching right above and below.
ModelFile LimbModel() {
  const struct {
    float x0, x1, y0, y1;
    uint8_t r, g, b;
  } bars[] = {{0.5f, 2.0f, 2.6f, 3.4f, 230, 200, 120},
              {2.0f, 4.0f, 2.8f, 3.2f, 120, 220, 140},
              {4.0f, 6.5f, 3.35f, 3.65f, 240, 120, 120},
              {4.0f, 6.5f, 2.35f, 2.65f, 120, 150, 240}};
  ModelSubModel sub;
  sub.nodeIndex = 0;
  for (int node = 0; node < 4; ++node) {
    const auto& b = bars[node];
    ModelStripSet set;
    set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords |
                ESubModelShader::kColours | ESubModelShader::kNormals;
    set.shaderId = EResourceManager::CalcId("LIMB");
    ModelStrip strip;
    strip.tags = {ModelTag{2}};
    for (int i = 0; i < 4; ++i) {
      const float x = i < 2 ? b.x0 : b.x1;
      const float y = (i & 1) != 0 ? b.y1 : b.y0;
      strip.positions.insert(strip.positions.end(), {x, y, -1.0f, 0.0f});
      strip.texcoords.insert(strip.texcoords.end(), {x - b.x0, (i & 1) != 0 ? 0.5f : 0.0f});
      strip.colours.insert(strip.colours.end(), {b.r, b.g, b.b, 255});
      strip.normals.insert(strip.normals.end(), {0, 0, 127, 0});
      // The weight's column names the node's matrix: the strip's palette slot 0 holds it.
      uint8_t weights[4] = {0, 0, 0, 0};
      weights[node] = 255;
      strip.weights.insert(strip.weights.end(), weights, weights + 4);
    }
    set.strips = {strip};
    sub.stripSets.push_back(set);
  }
  ModelFile m;
  m.subModels = {sub};
  m.loadFlags = 0x01;
  m.intVerts = 1;
  return m;
}

EQuat AboutZ(float degrees) { return EQuat(EVec3(0.0f, 0.0f, 1.0f), degrees * 3.14159265f / 180.0f); }

class AnimControllerGoldenTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    // Pose A: the rest pose, kept by constant identity rotations. Pose B: the spine bends up by 30
    // degrees and the hands spread by 40 degrees each.
    AnimBuilder rest("POSE_REST", 2);
    for (int node = 1; node < 4; ++node) rest.Rotation(node, EQuat(0.0f, 0.0f, 0.0f, 1.0f));
    AddAnim(rest);
    AnimBuilder spread("POSE_SPREAD", 2);
    spread.Rotation(1, AboutZ(30.0f)).Rotation(2, AboutZ(40.0f)).Rotation(3, AboutZ(-40.0f));
    AddAnim(spread);
    _UseCPUSmoothSkins = false;
    ImproveRuqVisualsHack = false;
    InitBaseLightObjs();
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
  }
  void TearDown() override {
    _UseCPUSmoothSkins = m_smooth;
    ImproveRuqVisualsHack = m_hack;
    gBaseDirLightObj = m_dirLight;
    gBasePointLightObj = m_pointLight;
  }
  void AddOtherTypes(ResourceArchiveTestDisc& disc) override {
    disc.AddType("textures", {{"LIMBCHECKER", CheckerTexture()}});
    disc.AddType("shaders", {{"LIMB", LimbShader()}});
    disc.AddType("models", {{"LIMBS", WriteModelFile(LimbModel())}});
  }
  void StartOtherManagers() override {
    _textureman.Init("textures");
    _shaderman.Init("shaders");
    _modelman.Init("models");
  }
  void StopOtherManagers() override {
    _modelman.Shutdown();
    _shaderman.Shutdown();
    _textureman.Shutdown();
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  // Draws the model through the controller and returns the picture.
  static std::vector<uint8_t> Draw(EAnimController& c, ERModel* model) {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    ngctest::OrthoView(rc, kWidth, kHeight, 6.0f, 0.0f, 0.0f, 8.0f);  // 8 units across, 6 up
    TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
    rc.Scissor(&scissor);
    EMat4 identity;
    identity.Id();
    rc.ViewMatrix(&identity, 0, 0.0f);
    rc.SetGeometryModes(0);
    ELights lights{};
    lights.ambient.colour = EVec3(0.35f, 0.35f, 0.4f);
    lights.numDirLights = 1;
    lights.dir[0].colour = EVec3(0.6f, 0.55f, 0.45f);
    lights.dir[0].direction = EVec3(0.3f, -0.3f, -0.9f);
    rc.Lights(&lights);
    c.Draw(&rc, model, identity);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    rgb.resize(size_t(kWidth) * kHeight * 3);
    rc.Terminate();
    delete rc.DetachList();
    return rgb;
  }

  bool m_smooth = _UseCPUSmoothSkins;
  bool m_hack = ImproveRuqVisualsHack;
  GXLightObj m_dirLight = gBaseDirLightObj;
  GXLightObj m_pointLight = gBasePointLightObj;
  ngctest::ConsoleResourceGraphics m_gfx;
};

// Whether the pixel at (x, y) was drawn (the clear colour is black).
bool Drawn(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[3 * size_t(y * 320 + x)];
  return p[0] + p[1] + p[2] > 30;
}

TEST_F(AnimControllerGoldenTest, HalfWayThroughAHermiteBlendThePoseLiesBetweenBoth) {
  Run([&] {
    auto* model = static_cast<ERModel*>(_modelman.AddRef("LIMBS", nullptr, 0));
    ASSERT_NE(model, nullptr);
    EAnimController c;
    c.Init(&m_owner, Id("RIG4"), kAnimatedObject, 0);
    ASSERT_EQ(c.GetNodeCount(), 4);
    // Positions are fixed point: the skeleton is scaled into them.
    c.SetModelScaler(1.0f / 4096.0f);
    c.SetTrackAnim(kTrackFlagDefault, Id("POSE_REST"), kTrackBlendDefault, -1.0f, nullptr);
    Advance(c, 1.0f / 60.0f);
    EACTrack* outgoing = nullptr;
    c.SetTrackAnim(kTrackFlagDefault, Id("POSE_SPREAD"), kTrackBlendHermite, 0.4f, &outgoing);
    ASSERT_NE(outgoing, nullptr);
    Advance(c, 0.2f);  // half of the 0.4 s blend
    EXPECT_FLOAT_EQ(outgoing->m_intensity, 0.5f);
    const std::vector<uint8_t> half = Draw(c, model);
    EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__),
                                        "anim_hermite_half", half, kWidth, kHeight));
    // 40 pixels a unit, y up from row 240. The spine turns by 15 degrees about its rest position
    // (2, 3): 1.5 units along it lies at (3.45, 3.39), pixel (138, 104); where the level spine
    // lay near its far end, (3.875, 2.85), nothing is drawn.
    EXPECT_TRUE(Drawn(half, 40, 120)) << "the root stays";
    EXPECT_TRUE(Drawn(half, 138, 104));
    EXPECT_FALSE(Drawn(half, 155, 126)) << "the spine no longer lies level";
    c.Shutdown(&m_owner);
    _modelman.DelRef(model, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
