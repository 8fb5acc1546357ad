// Render instances over resources loaded through the managers: the visible byte of a model's
// sub-models, the lights a model brings into the house and the main animation over a character.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/anim/AnimControllerTestSupport.h"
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
  // An earlier test of the process may have shut the file system down.
  _zemFileSys.Init(EFile::kDeviceAny);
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

// An object model over a four-node character whose note tracks it does not read.
class AnimatedModel : public ITuksObjectModel {
 public:
  void Bind(cXObject* object) { m_xob = object; }
  int TrackCount() const { return m_trackCount; }

 protected:
  bool AnimationNotes(uint32_t, std::vector<EAnimNote>*, int*) override { return false; }
};

// With a character bound the main animation starts at once; asked again it runs on, restarted it
// starts again from its beginning, and another animation blends in over it (two tracks).
TEST(ITukInstanceModel, TheMainAnimationRunsOnUnlessRestartedAndANewOneBlendsIn) {
  // An earlier test of the process may have shut the file system down.
  _zemFileSys.Init(EFile::kDeviceAny);
  ResourceArchiveTestDisc disc;
  const CharacterFile rig = animtest::FourNodeSkeleton();
  disc.AddType("characters", {{rig.name, WriteCharacterFile(rig)}});
  disc.AddType("animations", {{"OBJ_USE", animtest::AnimBuilder("OBJ_USE", 60).Bytes()},
                              {"OBJ_REST", animtest::AnimBuilder("OBJ_REST", 60).Bytes()}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope animations(_animman, "animations");
    restest::ManagerScope characters(_characterman, "characters");
    const float savedFrame = ITuksObjectModel::s_frameTime;
    ITuksObjectModel::s_frameTime = 0.25f;
    cXObject object;
    AnimatedModel model;
    model.Bind(&object);
    EAnimController& controller = object.GetAnimController();
    controller.Init(&model, EResourceManager::CalcId(rig.name.c_str()), kAnimatedObject, 0);
    ASSERT_NE(controller.GetCharacter(), nullptr);
    const eTrackFlags main = eTrackFlags(1);
    const uint32_t use = EResourceManager::CalcId("OBJ_USE");
    const uint32_t rest = EResourceManager::CalcId("OBJ_REST");
    ObjAnimDef useDef{};
    useDef.animationId = use;
    ObjAnimDef restDef{};
    restDef.animationId = rest;
    // Each step of the main track is a frame of 0.25 s.
    _dt = 0.25f;
    auto step = [&](const ObjAnimDef& def, bool restart) {
      ++_framecount;
      model.UpdateAnimTrack(&def, restart);
      return controller.GetTrackPos(main);
    };
    const float first = step(useDef, false);
    EXPECT_EQ(controller.GetTrackAnimId(main), use);
    EXPECT_EQ(model.TrackCount(), 1) << "the first animation starts at once";
    EXPECT_EQ(first, 0.0f) << "placed at its start for the frame it starts in";
    const float second = step(useDef, false);
    EXPECT_GT(second, first) << "asked again, the same animation runs on";
    EXPECT_GT(step(useDef, false), second);
    EXPECT_EQ(step(useDef, true), 0.0f) << "restarted: from its beginning";
    EXPECT_EQ(controller.GetTrackAnimId(main), use);
    model.StartNewAnimTrack(&restDef, false);
    EXPECT_EQ(controller.GetTrackAnimId(main), rest);
    EXPECT_EQ(model.GetShownDef().animationId, rest);
    EXPECT_EQ(model.TrackCount(), 2) << "a new animation blends in over the old one";
    model.StartNewAnimTrack(&restDef, true);
    EXPECT_EQ(model.TrackCount(), 1) << "a restart cuts in";
    ITuksObjectModel::s_frameTime = savedFrame;
  });
  EXPECT_EQ(0, status);
}

}  // namespace
