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
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/NgcResourceTestSupport.h"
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

// The device with the console's contexts, shaders and textures.
using GoldenModelGraphics = ngctest::ConsoleResourceGraphics;

// Restores the skinning options and the renderer's base light objects.
struct GoldenGlobalsGuard {
  GoldenGlobalsGuard()
      : smooth(_UseCPUSmoothSkins),
        hack(ImproveRuqVisualsHack),
        dirLight(gBaseDirLightObj),
        pointLight(gBasePointLightObj) {}
  ~GoldenGlobalsGuard() {
    _UseCPUSmoothSkins = smooth;
    ImproveRuqVisualsHack = hack;
    gBaseDirLightObj = dirLight;
    gBasePointLightObj = pointLight;
  }
  bool smooth;
  bool hack;
  GXLightObj dirLight;
  GXLightObj pointLight;
};

// The mean red, green and blue of the picture's pixels in columns x0..x1 and rows y0..y1.
EVec3 GoldenMeanColour(const std::vector<uint8_t>& rgb, int width, int x0, int x1, int y0, int y1) {
  EVec3 sum(0.0f, 0.0f, 0.0f);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint8_t* p = &rgb[3 * size_t(y * width + x)];
      sum += EVec3(p[0], p[1], p[2]);
    }
  }
  return sum * (1.0f / float((x1 - x0 + 1) * (y1 - y0 + 1)));
}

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
// right, and weights moving from bone 0 to bone 1 along its length; on node 0. The fourth
// position value names the palette slot of the bone that weighs most (the graphics processor's
// skinning takes one matrix a vertex): 0 for the left half, 1 from the middle on.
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
    const uint8_t w1 = uint8_t(std::lround(255.0f * t));
    // The writer stores value x 4096: slot / 4096 is stored as the slot itself.
    const float slot = w1 > 127 ? 1.0f : 0.0f;
    strip.positions.insert(strip.positions.end(), {1.0f + 6.0f * t, y, -1.0f, slot / 4096.0f});
    strip.texcoords.insert(strip.texcoords.end(), {4.0f * t, (i & 1) != 0 ? 0.5f : 0.0f});
    strip.colours.insert(strip.colours.end(),
                         {uint8_t(255 - 120 * t), 200, uint8_t(120 + 120 * t), 255});
    strip.normals.insert(strip.normals.end(),
                         {int8_t(std::lround(90 * t)), 0, int8_t(std::lround(127 - 37 * t)), 0});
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
    // The strips are built for the graphics processor's skinning (a GX list naming one palette
    // matrix a vertex); the processor's blend of both weights is chosen when drawing.
    _UseCPUSmoothSkins = false;
    ImproveRuqVisualsHack = false;
    // The base light objects as the video start-up prepares them: without them a directional
    // light's attenuation is 0 and it adds nothing.
    InitBaseLightObjs();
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

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  // Draws the model with the two bones, skinned on the processor when `processorSkinning` is set
  // (both weights blended) and by the graphics processor otherwise, compares the picture with
  // `name` and returns it.
  static std::vector<uint8_t> DrawPose(ERModel* model, const EMat4 bones[2],
                                       const std::string& name, bool processorSkinning) {
    ImproveRuqVisualsHack = processorSkinning;
    // A fresh frame: the renderer and the last shader selected are forgotten.
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    // Eight units across, six up.
    ngctest::OrthoView(rc, kWidth, kHeight, 6.0f, 0.0f, 0.0f, 8.0f);
    TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
    rc.Scissor(&scissor);
    EMat4 identity;
    identity.Id();
    rc.ViewMatrix(&identity, 0, 0.0f);
    rc.SetGeometryModes(0);  // no culling
    // A dim blue ambient light and a warm light from the upper left, in front.
    ELights lights{};
    lights.ambient.colour = EVec3(0.25f, 0.25f, 0.35f);
    lights.numDirLights = 1;
    lights.dir[0].colour = EVec3(0.6f, 0.45f, 0.25f);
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
    EXPECT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    rgb.resize(size_t(kWidth) * kHeight * 3);
    EXPECT_TRUE(
        gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), name, rgb, kWidth, kHeight));
    rc.Terminate();
    delete rc.DetachList();
    return rgb;
  }

  GoldenGlobalsGuard m_guard;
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
    const std::vector<uint8_t> rest = DrawPose(ribbon, bones, "model_ribbon_rest", false);
    // 40 pixels a unit; the ribbon spans columns 40 to 280 and rows 100 to 140, its checker
    // squares 15 pixels wide. Two whole squares at each end: the left end faces the warm light
    // (its normals toward the viewer), the right end turns away and keeps the blue ambient light.
    const EVec3 left = GoldenMeanColour(rest, kWidth, 45, 74, 104, 136);
    const EVec3 right = GoldenMeanColour(rest, kWidth, 245, 274, 104, 136);
    EXPECT_GT(left.x, right.x + 60.0f) << "the directional light brightens the side facing it";
    EXPECT_GT(left.x, left.z + 20.0f) << "and warms it";
    EXPECT_GT(right.z, right.x) << "the side turned away keeps the blue ambient light";

    // Bone 1 turned by 40 degrees about the ribbon's middle (4, 3), lifting its far end.
    const float angle = 0.698f;
    const float c = std::cos(angle), s = std::sin(angle);
    bones[1][0] = EVec4(c, s, 0.0f, 0.0f);
    bones[1][1] = EVec4(-s, c, 0.0f, 0.0f);
    bones[1][3] = EVec4(4.0f - 4.0f * c + 3.0f * s, 3.0f - 4.0f * s - 3.0f * c, 0.0f, 1.0f);
    const std::vector<uint8_t> bent = DrawPose(ribbon, bones, "model_ribbon_bent", false);
    // The right half has left the rest pose's place and bends up; the left half stays.
    EXPECT_LT(GoldenMeanColour(bent, kWidth, 245, 274, 104, 136).x, 5.0f);
    EXPECT_GT(GoldenMeanColour(bent, kWidth, 240, 250, 40, 60).x, 20.0f);
    EXPECT_EQ(GoldenMeanColour(bent, kWidth, 45, 74, 104, 136).x, left.x);
    // Blended on the processor, the same pose curves smoothly instead of turning at the middle.
    const std::vector<uint8_t> smooth = DrawPose(ribbon, bones, "model_ribbon_bent_smooth", true);
    EXPECT_NE(smooth, bent);
    _modelman.DelRef(ribbon, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
