// The level's shadow map on probe instances: the focus (the selected person's caster among the
// level's casters, its radius grown with the camera's zoom), the casters that draw into the map,
// the receivers far enough from the light, and the projection's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// A caster or receiver with a bound sphere set by the test, counting its shadow draws.
class ShadowProbe : public EIGameInstance {
 public:
  explicit ShadowProbe(const EVec3& centre, float radius = 0.5f, uint32_t flags = 0xF)
      : m_sphere(centre, radius) {
    SetFlags(flags);
    SetInstAlpha(1.0f);
    StoreBounds(EBound3(centre - EVec3(radius, radius, radius), centre + EVec3(radius, radius, radius)));
  }
  int VisibilityTest(E3DWindow&) override { return 0; }
  void GetBoundSphere(EBoundSphere& sphere) override { sphere = m_sphere; }
  void GetShadowCenter(EVec3& centre) const override { centre = m_sphere.centre; }
  void DrawShadow(ELevelDrawData&) override { ++m_shadowDraws; }
  void DrawWithShadow(ELevelDrawData&, EMat4&, float) override { ++m_received; }

  EBoundSphere m_sphere;
  int m_shadowDraws = 0;
  int m_received = 0;
};

struct Focus {
  static inline E3DWindow* camera = nullptr;
  static inline EInstance* person = nullptr;
  static inline EBaseInstance* caster = nullptr;
  static inline float zoom = 0.0f;
  static bool Answer(ShadowFocus* focus) {
    if (camera == nullptr || person == nullptr) return false;
    focus->camera = camera;
    focus->person = person;
    focus->caster = caster;
    focus->zoomRatio = zoom;
    return true;
  }
};

class LevelShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_level = new ERLevel();
    m_window.SetProjection(55.0f, 4.0f / 3.0f, 0.5f, 400.0f);
    m_window.SetLookAt(EVec3(10.0f, -10.0f, 8.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
    m_saved = ERLevel::GetDrawServices();
    ERLevel::GetDrawServices().shadowFocus = &Focus::Answer;
    Focus::camera = &m_window;
    Focus::person = &m_person;
    Focus::caster = &m_caster;
    Focus::zoom = 0.0f;
  }
  void TearDown() override {
    ERLevel::GetDrawServices() = m_saved;
    m_level->RemoveShadowCaster(&m_caster);
    m_level->SafeDelete();
    EWindow::ForgetCurrentWindows();
  }

  ERLevel* m_level = nullptr;
  E3DWindow m_window;
  ERLevel::DrawServices m_saved;
  ShadowProbe m_person{EVec3(0.0f, 0.0f, 0.9f), 1.0f};
  ShadowProbe m_caster{EVec3(0.0f, 0.0f, 0.5f), 0.5f, 0xF | EInstance::kShadowSphereAtCentre};
};

TEST_F(LevelShadowTest, NoSelectedPersonOrAnUnregisteredCasterDrawsNoShadowMap) {
  // Not registered among the level's casters.
  EXPECT_FALSE(m_level->DrawToShadowMap(nullptr));
  EXPECT_FALSE(m_level->GetShadowMapDrawn());
  EXPECT_EQ(m_caster.m_shadowDraws, 0);
  m_level->AddShadowCaster(&m_caster);
  // No selected person (the focus answers none); a selected object that is not a person gives no
  // caster.
  Focus::person = nullptr;
  EXPECT_FALSE(m_level->DrawToShadowMap(nullptr));
  Focus::person = &m_person;
  Focus::caster = nullptr;
  EXPECT_FALSE(m_level->DrawToShadowMap(nullptr));
  Focus::caster = &m_caster;
  EXPECT_TRUE(m_level->DrawToShadowMap(nullptr));
  EXPECT_TRUE(m_level->GetShadowMapDrawn());
  EXPECT_EQ(m_caster.m_shadowDraws, 1);
}

// The focus: the person's bound sphere around the caster's shadow centre, its radius 6 times the
// person's at zoom ratio 0 and 24 times at ratio 1; the light 1000 units up the lowered shadow
// light's direction from it.
TEST_F(LevelShadowTest, TheFocusRadiusGrowsFrom6To24TimesWithTheZoom) {
  m_level->AddShadowCaster(&m_caster);
  for (auto [zoom, factor] : {std::pair{0.0f, 6.0f}, std::pair{1.0f, 24.0f}, std::pair{0.5f, 15.0f}}) {
    SCOPED_TRACE(zoom);
    Focus::zoom = zoom;
    ASSERT_TRUE(m_level->DrawToShadowMap(nullptr));
    const EBoundSphere& sphere = m_level->GetShadowFocusSphere();
    EXPECT_FLOAT_EQ(sphere.radius, 1.0f * factor);
    EXPECT_EQ(sphere.centre, m_caster.m_sphere.centre);
    EXPECT_NEAR((m_level->GetShadowLightPosition() - sphere.centre).Mag(), 1000.0f, 1e-2f);
    EXPECT_FLOAT_EQ(m_level->GetShadowReceiverDistance(), 1e6f);
  }
}

TEST_F(LevelShadowTest, ACasterFlaggedWithoutShadowNeverDrawsIntoTheMap) {
  ShadowProbe other(EVec3(1.0f, 0.0f, 0.5f));
  other.AddFlags(EInstance::kNoShadow);
  m_level->AddShadowCaster(&m_caster);
  m_level->AddShadowCaster(&other);
  EXPECT_TRUE(m_level->DrawToShadowMap(nullptr));
  EXPECT_EQ(m_caster.m_shadowDraws, 1);
  EXPECT_EQ(other.m_shadowDraws, 0);
  EXPECT_FALSE(m_level->DrawInstanceToShadowTexture(&other, false, &m_window));
  m_level->RemoveShadowCaster(&other);
}

// A receiver is shadowed only when it is farther from the light than the focus: a squared distance
// of exactly 1e6 (1000 units) is not.
TEST_F(LevelShadowTest, AReceiverExactly1000FromTheLightIsNotShadowed) {
  m_level->AddShadowCaster(&m_caster);
  ASSERT_TRUE(m_level->DrawToShadowMap(nullptr));
  const EVec3 light = m_level->GetShadowLightPosition();
  // Straight down from the light: the distance is exact in floats.
  ShadowProbe atFocus(light - EVec3(0.0f, 0.0f, 1000.0f));
  ShadowProbe beyond(light - EVec3(0.0f, 0.0f, 1000.5f));
  ShadowProbe nearer(light - EVec3(0.0f, 0.0f, 999.0f));
  ASSERT_EQ((atFocus.m_sphere.centre - light).MagSq(), 1e6f);
  const std::vector<EBaseInstance*> receivers = {&atFocus, &beyond, &nearer};
  EXPECT_EQ(m_level->DrawInstancesWithShadow(receivers), 1);
  EXPECT_EQ(atFocus.m_received, 0);
  EXPECT_EQ(beyond.m_received, 1);
  EXPECT_EQ(nearer.m_received, 0);
  // Out of the frame's view: not shadowed either.
  beyond.SetVisFlags(EBaseInstance::kVisOutside);
  EXPECT_EQ(m_level->DrawInstancesWithShadow(receivers), 0);
}

TEST(ShadowProjectionTest, ThePlaneScaleFitsTheSphereSeenFromTheLight) {
  struct Case {
    float distance, radius, factor;
  };
  for (const Case& c : {Case{1000.0f, 6.0f, 1.9f}, Case{10.0f, 6.0f, 1.9f}, Case{2.0f, 1.0f, 1.0f}}) {
    const EBoundSphere sphere(EVec3(0.0f, 0.0f, 0.0f), c.radius);
    const float expected =
        c.factor * c.distance * std::sqrt(1.0f - (c.radius / c.distance) * (c.radius / c.distance)) /
        (2.0f * c.radius);
    EXPECT_NEAR(ShadowFindProjPlane(sphere, EVec3(0.0f, 0.0f, c.distance), c.factor), expected,
                1e-3f * expected);
  }
}

// The shadow laid over level geometry: every piece of a model but its sky pieces and the pieces of
// "GL_FULLALPHA"; without the console's shadow texture nothing is laid.
TEST(ShadowOnGeometryTest, SkyPiecesAndFullAlphaPiecesReceiveNoShadow) {
  auto piece = [](const char* shader) {
    ModelStripSet set;
    set.shaderId = EResourceManager::CalcId(shader);
    ModelStrip strip;
    strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 2, 3, 1};
    set.strips = {strip};
    return set;
  };
  auto shader = [](uint32_t surfaceFlags) {
    ShaderFile s;
    s.surfaceFlags = surfaceFlags;
    return WriteShaderFile(s);
  };
  ModelFile model;
  ModelSubModel sub;
  for (const char* name : {"GRASS", "GL_FULLALPHA", "SKYPIECE", "PATH"}) sub.stripSets.push_back(piece(name));
  model.subModels.push_back(sub);
  const float box[6] = {0, 0, 0, 4, 4, 1};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[3] = 3.0f;
  ResourceArchiveTestDisc disc;
  disc.AddType("shaders", {{"GRASS", shader(0x2000)},
                           {"GL_FULLALPHA", shader(0x2000)},
                           {"SKYPIECE", shader(0x2000 | LevelShaderFlags::kSkydome)},
                           {"PATH", shader(0x2000)}});
  disc.AddType("models", {{"GROUNDPIECES", WriteModelFile(model)}});
  ASSERT_TRUE(disc.WriteIndex());
  ngctest::ConsoleResourceGraphics gfx;
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    ERLevel level;
    ERC* rc = _pGfx->Open(RCMode(1));
    level.GetDrawData().Setup(rc, nullptr);
    auto* ground = new EIStaticSubModel();
    ground->SetModelId(EResourceManager::CalcId("GROUNDPIECES"));
    ground->SetSubModelIndex(0);
    ground->SetupModel();
    ASSERT_EQ(ground->GetInstanceData()->digestCount, 4);
    EMat4 shadowMatrix;
    shadowMatrix.Id();
    E3DWindow shadowWindow;
    EXPECT_EQ(ground->DrawWithShadow(level.GetDrawData(), shadowMatrix, &shadowWindow, 0.5f), 0);
    gfx.MakeShadowMap();
    EXPECT_EQ(ground->DrawWithShadow(level.GetDrawData(), shadowMatrix, &shadowWindow, 0.5f), 2);
    gfx.ReleaseShadowMap();
    ground->SafeDelete();
    _pGfx->Destroy(_pGfx->Close(rc));
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
