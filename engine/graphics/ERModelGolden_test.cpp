// A textured, lit, skinned model written by tools/gfxres and loaded through the model manager
// with its shader and texture (console shaders and textures, display lists recorded through the
// console's context), drawn hierarchically in two poses of its two bones against reviewed
// pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ELights.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/NgcTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/mtx/mtx.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

// A console texture that the renderer's one-argument selection loads.
// PENDING(ENgcTexture): the console texture answers that selection itself.
class GoldenConsoleTexture : public ENgcTexture {
 public:
  void Select(int map) override { ENgcTexture::Select(0, map); }
};

// The device with the console's contexts, shaders and textures.
class GoldenModelGraphics : public gfxrestest::ResourceGraphics {
 public:
  ERC* AllocRC(RCMode mode) override { return new ENgcRC(); }
  ETexture* AllocTexture() override { return new GoldenConsoleTexture(); }
  void FreeTexture(ETexture* texture) override { delete texture; }
  EShader* AllocShader() override { return new ENgcShader(); }
  void FreeShader(EShader* shader) override { delete shader; }
};

// Restores the smooth-skin option.
struct GoldenSmoothSkinsGuard {
  GoldenSmoothSkinsGuard() : saved(_UseCPUSmoothSkins), savedHack(ImproveRuqVisualsHack) {}
  ~GoldenSmoothSkinsGuard() {
    _UseCPUSmoothSkins = saved;
    ImproveRuqVisualsHack = savedHack;
  }
  bool saved;
  bool savedHack;
};

// A 16 x 16 RGBA checkerboard of 4 x 4 squares, light and dark grey.
std::vector<uint8_t> GoldenCheckerTexture() {
  TextureFile t;
  t.width = t.height = 16;
  t.flags = 0x3;  // repeats in s and t
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t v = ((x / 4 + y / 4) & 1) != 0 ? 240 : 90;
      pixels.insert(pixels.end(), {v, v, v, 255});
    }
  }
  t.levels = {pixels};
  return WriteTextureFile(t);
}

// A lit shader drawing the checkerboard, blending skinned vertices.
std::vector<uint8_t> GoldenClothShader() {
  ShaderFile shader;
  shader.surfaceFlags |= ShaderSurface::kVertexBlend;
  shader.renderFlags = EShaderDef::kLighting;
  shader.passes[0].textureId = EResourceManager::CalcId("CHECKER");
  return WriteShaderFile(shader);
}

// A ribbon of 2 x 9 vertices along x from 1 to 7 (y 2.5 to 3.5), in 16-bit fixed point, with
// texture coordinates, warm-to-cool colours, normals tilting from facing the viewer to facing
// right, and weights moving from bone 0 to bone 1 along its length; on node 0.
ModelFile GoldenRibbonModel() {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords |
              ESubModelShader::kColours | ESubModelShader::kNormals;
  set.shaderId = EResourceManager::CalcId("CLOTH");
  ModelStrip strip;
  strip.tags = {ModelTag{2}};
  constexpr int kColumns = 9;
  for (int i = 0; i < 2 * kColumns; ++i) {
    const int column = i / 2;
    const float t = float(column) / float(kColumns - 1);
    const float y = (i & 1) != 0 ? 3.5f : 2.5f;
    strip.positions.insert(strip.positions.end(), {1.0f + 6.0f * t, y, -1.0f, 1.0f});
    strip.texcoords.insert(strip.texcoords.end(), {4.0f * t, (i & 1) != 0 ? 0.5f : 0.0f});
    strip.colours.insert(strip.colours.end(),
                         {uint8_t(255 - 120 * t), 200, uint8_t(120 + 120 * t), 255});
    strip.normals.insert(strip.normals.end(),
                         {int8_t(std::lround(90 * t)), 0, int8_t(std::lround(127 - 37 * t)), 0});
    const uint8_t w1 = uint8_t(std::lround(255.0f * t));
    strip.weights.insert(strip.weights.end(), {uint8_t(255 - w1), w1, 0, 0});
  }
  set.strips = {strip};
  ModelSubModel sub;
  sub.nodeIndex = 0;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  m.loadFlags = 0x01;
  m.intVerts = 1;
  return m;
}

class ModelGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.AddType("textures", {{"CHECKER", GoldenCheckerTexture()}});
    m_disc.AddType("shaders", {{"CLOTH", GoldenClothShader()}});
    m_disc.AddType("models", {{"RIBBON", WriteModelFile(GoldenRibbonModel())}});
    ASSERT_TRUE(m_disc.WriteIndex());
    // The skinned strips blend both weights of their palettes.
    _UseCPUSmoothSkins = true;
    ImproveRuqVisualsHack = true;
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
    });
    EXPECT_EQ(status, 0);
  }

  // Draws the model with the two bones and compares the picture with `name`.
  static void DrawPose(ERModel* model, const EMat4 bones[2], const std::string& name) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    // A fresh frame: the renderer and the last shader selected are forgotten.
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    EViewport viewport;
    viewport.m_scale = EVec4(kWidth / 2.0f, -kHeight / 2.0f, 1.0f, 1.0f);
    viewport.m_offset = EVec4(kWidth / 2.0f, kHeight / 2.0f, 0.0f, 0.0f);
    rc.Viewport(&viewport);
    TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
    rc.Scissor(&scissor);
    // Eight units across, six up.
    Mtx44 ortho;
    C_MTXOrtho(ortho, 6.0f, 0.0f, 0.0f, 8.0f, 0.0f, 10.0f);
    const EMat4 projection = ngctest::EngineMatrix(ortho);
    rc.ProjectionMatrix(&projection);
    EMat4 identity;
    identity.Id();
    rc.ViewMatrix(&identity, 0, 0.0f);
    rc.SetGeometryModes(0);  // no culling
    // A dim blue ambient light and a warm light from the upper left, in front.
    ELights lights{};
    lights.ambient.colour = EVec3(0.25f, 0.25f, 0.35f);
    lights.numDirLights = 1;
    lights.dir[0].colour = EVec3(1.0f, 0.9f, 0.7f);
    lights.dir[0].direction = EVec3(0.6f, -0.3f, -0.74f);
    rc.Lights(&lights);
    // The graphics processor reads 16-bit positions as whole numbers: the bones take the model
    // out of its fixed point (1/4096) first.
    EMat4 scaled[2] = {bones[0], bones[1]};
    for (EMat4& m : scaled)
      for (int r = 0; r < 3; ++r) m[r] = m[r] * (1.0f / 4096.0f);
    EACNodeState states[2];
    model->DrawHierarchical(&rc, scaled, states, 2);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    EXPECT_TRUE(
        gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), name, rgb, kWidth, kHeight));
    rc.Terminate();
    delete rc.DetachList();
  }

  GoldenSmoothSkinsGuard m_guard;
  ResourceArchiveTestDisc m_disc;
  GoldenModelGraphics m_gfx;
};

TEST_F(ModelGoldenTest, ASkinnedRibbonInItsRestPoseAndBentMatchesTheGoldenPictures) {
  Run([] {
    auto* ribbon = static_cast<ERModel*>(_modelman.AddRef("RIBBON", nullptr, 0));
    ASSERT_NE(ribbon, nullptr);
    const ESubModelShader& set = ribbon->GetSubModels()[0].GetStripSets()[0];
    ASSERT_NE(set.GetShader(), nullptr);
    ASSERT_NE(set.GetDisplayList(), nullptr);
    EMat4 bones[2];
    bones[0].Id();
    bones[1].Id();
    DrawPose(ribbon, bones, "model_ribbon_rest");
    // Bone 1 turned by 40 degrees about the ribbon's middle (4, 3), lifting its far end.
    const float angle = 0.698f;
    const float c = std::cos(angle), s = std::sin(angle);
    bones[1][0] = EVec4(c, s, 0.0f, 0.0f);
    bones[1][1] = EVec4(-s, c, 0.0f, 0.0f);
    bones[1][3] = EVec4(4.0f - 4.0f * c + 3.0f * s, 3.0f - 4.0f * s - 3.0f * c, 0.0f, 1.0f);
    DrawPose(ribbon, bones, "model_ribbon_bent");
    _modelman.DelRef(ribbon, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
