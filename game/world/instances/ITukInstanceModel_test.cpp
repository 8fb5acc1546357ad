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

}  // namespace
