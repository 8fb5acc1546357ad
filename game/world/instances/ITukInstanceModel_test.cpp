// A render instance over a model loaded through the model manager: the visible byte of its
// sub-models.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

std::vector<uint8_t> TwoPieceModel() {
  ModelFile m;
  for (int i = 0; i < 2; ++i) {
    ModelStripSet set;
    set.shaderId = EResourceManager::CalcId("PLAIN");
    ModelStrip strip;
    strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
    set.strips = {strip};
    ModelSubModel sub;
    sub.stripSets = {set};
    m.subModels.push_back(sub);
  }
  const float box[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 1.0f;
  return WriteModelFile(m);
}

TEST(ITukInstanceModel, SubModelVisibilityIgnoresAnIndexOutsideTheModel) {
  ResourceArchiveTestDisc disc;
  ngctest::ConsoleResourceGraphics gfx;
  disc.AddType("shaders", {{"PLAIN", WriteShaderFile(ShaderFile())}});
  disc.AddType("models", {{"TWOPIECE", TwoPieceModel()}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    ITuksObjectModel instance;
    instance.SetSOMModel(EResourceManager::CalcId("TWOPIECE"));
    ASSERT_TRUE(instance.HasModel());
    auto& subs = instance.GetModel()->GetSubModels();
    ASSERT_EQ(2, subs.GetSize());
    instance.SetSubModelVisible(1, false);
    EXPECT_TRUE(subs[0].IsVisible());
    EXPECT_FALSE(subs[1].IsVisible());
    // Past the end and below 0: ignored (nothing beyond the array is written).
    instance.SetSubModelVisible(2, false);
    instance.SetSubModelVisible(-1, false);
    EXPECT_TRUE(subs[0].IsVisible());
    instance.SetSubModelVisible(1, true);
    EXPECT_TRUE(subs[1].IsVisible());
  });
  EXPECT_EQ(0, status);
}

// An object model bound by hand to an object, a house and a place.
class LitModel : public ITuksObjectModel {
 public:
  void Bind(cXObject* object, EHouse* house, const EMat4& at) {
    m_xob = object;
    m_house = house;
    m_orient = at;
  }
  const std::vector<EILight*>& Lights() const { return m_lights; }
};

// A lamp model with a point light half a unit along its x and 2 up, an ambient light and a light
// of an unknown kind: the known two join the house's lighting, the point light stands where the
// object's orientation carries it and reaches 64 units; the unknown one is skipped.
TEST(ITukInstanceModel, TheModelsLightsJoinTheHousesLightingWhereTheObjectStands) {
  ResourceArchiveTestDisc disc;
  ngctest::ConsoleResourceGraphics gfx;
  ModelFile lamp;
  ModelStripSet set;
  set.shaderId = EResourceManager::CalcId("PLAIN");
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  lamp.subModels.push_back(sub);
  lamp.boundSphere[3] = 1.0f;
  for (int16_t kind : {int16_t(0), int16_t(3), int16_t(7)}) {
    ModelLight light;
    light.type = kind;
    lamp.lights.push_back(light);
    ModelLightEx ex;
    ex.transform[12] = 0.5f;
    ex.transform[14] = 2.0f;
    lamp.lightsEx.push_back(ex);
  }
  disc.AddType("shaders", {{"PLAIN", WriteShaderFile(ShaderFile())}});
  disc.AddType("models", {{"LAMP", WriteModelFile(lamp)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    ERLevel* level = new ERLevel();
    EHouse house;
    house.SetCurrentERLevel(level);
    house.BuildWorldLighting(nullptr);
    WorldLighting* lighting = house.GetWorldLighting();
    ASSERT_NE(lighting, nullptr);
    const int before = lighting->GetLightList().GetCount();
    cXObject object;
    object.SetObjectID(41);
    // A quarter turn at (10, 6).
    EMat4 at;
    at.Id();
    at[0] = EVec4(0.0f, 1.0f, 0.0f, 0.0f);
    at[1] = EVec4(-1.0f, 0.0f, 0.0f, 0.0f);
    at[3] = EVec4(10.0f, 6.0f, 0.0f, 1.0f);
    {
      LitModel instance;
      instance.SetSOMModel(EResourceManager::CalcId("LAMP"));
      ASSERT_TRUE(instance.HasModel());
      instance.Bind(&object, &house, at);
      instance.SetupLights();
      ASSERT_EQ(instance.Lights().size(), 2u);
      EXPECT_EQ(instance.Lights()[0]->GetLightType(), EILight::kPoint);
      EXPECT_EQ(instance.Lights()[1]->GetLightType(), EILight::kAmbient);
      auto* point = static_cast<EIPointLight*>(instance.Lights()[0]);
      EXPECT_FLOAT_EQ(point->GetPositionValue().x, 10.0f);
      EXPECT_FLOAT_EQ(point->GetPositionValue().y, 6.5f);
      EXPECT_FLOAT_EQ(point->GetPositionValue().z, 2.0f);
      EXPECT_FLOAT_EQ(point->GetFalloffEnd(), 64.0f);
      EXPECT_EQ(lighting->GetLightList().GetCount(), before + 2);
      for (EILight* light : instance.Lights()) lighting->RemoveLight(light);
      instance.CleanupStuff(nullptr);
      EXPECT_TRUE(instance.Lights().empty());
      instance.Bind(nullptr, nullptr, at);
    }
    house.Cleanup();
    level->SafeDelete();
  });
  EXPECT_EQ(0, status);
}

}  // namespace
