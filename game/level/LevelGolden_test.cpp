// A generated scene drawn through the level's instances and its order table by the console
// renderer into the software GPU, against a reviewed picture: the sample level "Global" (its sky
// dome and its ground slab, static sub-models), a billboard sub-model that faces the camera, and a
// translucent crate, a static model whose blended shader sends it through the order table.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

uint32_t GoldenId(const char* name) { return EResourceManager::CalcId(name); }

void GoldenVertex(ModelStrip& s, float x, float y, float z, uint8_t r, uint8_t g, uint8_t b) {
  s.positions.insert(s.positions.end(), {x, y, z, 1.0f});
  s.colours.insert(s.colours.end(), {r, g, b, 255});
}

// A flat sign of 2 x 4 units around (6, -2, 3), drawn by a shader that faces the camera.
std::vector<uint8_t> GoldenBillboardModel() {
  ModelStripSet set;
  set.flags = 0x004;
  set.shaderId = GoldenId("SIGN");
  ModelStrip s;
  GoldenVertex(s, 5.0f, -4.0f, 3.0f, 250, 220, 40);
  GoldenVertex(s, 5.0f, 0.0f, 3.0f, 250, 120, 40);
  GoldenVertex(s, 7.0f, -4.0f, 3.0f, 250, 220, 40);
  GoldenVertex(s, 7.0f, 0.0f, 3.0f, 250, 120, 40);
  set.strips = {s};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  return WriteModelFile(m);
}

// A red cube of side 4 standing on the ground at (-4, 2).
std::vector<uint8_t> GoldenCrateModel() {
  ModelStripSet set;
  set.flags = 0x004;
  set.shaderId = GoldenId("GLASSCRATE");
  const float x0 = -6.0f, x1 = -2.0f, y0 = 0.0f, y1 = 4.0f, z0 = 0.0f, z1 = 4.0f;
  // Four sides as one strip around, and the top.
  ModelStrip sides;
  const float ring[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (int i = 0; i < 5; ++i) {
    const uint8_t shade = uint8_t(150 + 25 * (i % 4));
    GoldenVertex(sides, ring[i][0], ring[i][1], z0, shade, 30, 30);
    GoldenVertex(sides, ring[i][0], ring[i][1], z1, shade, 30, 30);
  }
  ModelStrip top;
  GoldenVertex(top, x0, y0, z1, 240, 80, 80);
  GoldenVertex(top, x1, y0, z1, 240, 80, 80);
  GoldenVertex(top, x0, y1, z1, 240, 80, 80);
  GoldenVertex(top, x1, y1, z1, 240, 80, 80);
  set.strips = {sides, top};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  const float box[6] = {x0, y0, z0, x1, y1, z1};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[0] = -4.0f;
  m.boundSphere[1] = 2.0f;
  m.boundSphere[2] = 2.0f;
  m.boundSphere[3] = 3.5f;
  return WriteModelFile(m);
}

// The red, green and blue of the picture's pixel.
EVec3 GoldenPixel(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  const uint8_t* p = &rgb[3 * size_t(y * width + x)];
  return EVec3(p[0], p[1], p[2]);
}

std::vector<uint8_t> GoldenUnlitShader(uint32_t surfaceFlags, bool blended) {
  ShaderFile s;
  s.surfaceFlags = surfaceFlags;
  s.renderFlags = 0;
  if (blended) {
    s.passes[0].renderStates = 0x0048;
    s.passes[0].blendMode = 0x01;
    s.passes[0].zAlphaBits = 0x08;  // compares without writing
  }
  return WriteShaderFile(s);
}

class LevelGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ResourceArchiveTestDisc::Entry> levels, models, shaders;
    for (const LevelResource& r : GlobalLevelResources()) {
      auto& to = r.type == "levels" ? levels : (r.type == "models" ? models : shaders);
      to.emplace_back(r.name, r.bytes);
    }
    models.emplace_back("SIGNBOARD", GoldenBillboardModel());
    models.emplace_back("CRATE", GoldenCrateModel());
    shaders.emplace_back("SIGN", GoldenUnlitShader(0x2000 | 0x4, false));
    shaders.emplace_back("GLASSCRATE", GoldenUnlitShader(0x4000, true));
    m_disc.AddType("levels", levels);
    m_disc.AddType("models", models);
    m_disc.AddType("shaders", shaders);
    ASSERT_TRUE(m_disc.WriteIndex());
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      body();
    });
    EXPECT_EQ(status, 0);
  }

  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LevelGoldenTest, GroundSkyBillboardAndATranslucentCrateMatchTheGoldenPicture) {
  Run([] {
    auto* level = static_cast<ERLevel*>(_levelman.AddRef(kGlobalLevelName, nullptr, 0));
    ASSERT_NE(level, nullptr);
    auto* sign = new EIStaticSubModel();
    sign->SetModelId(GoldenId("SIGNBOARD"));
    sign->SetSubModelIndex(0);
    sign->SetBoundSphere(EBoundSphere(EVec3(6.0f, -2.0f, 3.0f), 2.5f));
    sign->SetupModel();
    level->InsertInstance(sign, nullptr);
    auto* crate = new EIStaticModel();
    crate->SetModel(GoldenId("CRATE"), false, nullptr, nullptr);
    crate->SetInstAlpha(0.5f);
    level->InsertInstance(crate, nullptr);
    ASSERT_EQ(level->GetNumInstances(), 4);

    E3DWindow window;
    window.SetProjection(55.0f, 4.0f / 3.0f, 0.5f, 400.0f);
    window.SetLookAt(EVec3(26.0f, -22.0f, 9.0f), EVec3(0.0f, 0.0f, 3.0f), EVec3(0.0f, 0.0f, 1.0f));
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    window.Select(&rc);
    rc.SetGeometryModes(0);  // both faces of every strip
    ELevelDrawData& dd = level->GetDrawData();
    dd.Setup(&rc, &window);
    for (int i = 0; i < level->GetNumInstances(); ++i) level->GetInstance(i)->Draw(dd);
    EXPECT_EQ(level->GetOrderTableCount(), 1) << "the crate waits in the order table";
    level->DrawOrderTable();
    GXDrawDone();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    rgb.resize(size_t(kWidth) * kHeight * 3);
    // The sky above is the white of its lit dome under the default white light, the ground below
    // green; the crate's red is blended with the ground behind it; the sign faces the camera
    // upright, yellow at its foot.
    const EVec3 sky = GoldenPixel(rgb, kWidth, 320, 40);
    const EVec3 ground = GoldenPixel(rgb, kWidth, 320, 450);
    const EVec3 crateColour = GoldenPixel(rgb, kWidth, 300, 240);
    const EVec3 signFoot = GoldenPixel(rgb, kWidth, 357, 280);
    EXPECT_GT(sky.x, 200.0f);
    EXPECT_GT(sky.z, 200.0f);
    EXPECT_GT(ground.y, ground.x + 60.0f);
    EXPECT_GT(crateColour.x, crateColour.y + 60.0f);
    EXPECT_GT(crateColour.y, 40.0f) << "the ground shows through the crate";
    EXPECT_GT(signFoot.x, 200.0f);
    EXPECT_GT(signFoot.y, 150.0f);
    EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "level_submodels", rgb,
                                        kWidth, kHeight));
    rc.Terminate();
    delete rc.DetachList();
    sign->SafeDelete();
    crate->SafeDelete();
    _levelman.DelRef(level, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
