#include "game/world/instances/ISwimmingPoolModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resource/EResourceManager.h"
#include "game/level/ELevelDrawData.h"

namespace {

// Records what a pass draws: 'T' for the transform, then each shader's draw record.
class RecordingPoolModel : public ISwimmingPoolModel {
 public:
  std::vector<int> log;

 protected:
  void SetModelTransform(ELevelDrawData& data) override {
    ISwimmingPoolModel::SetModelTransform(data);
    log.push_back('T');
  }
  void DrawShader(ELevelDrawData&, const Shader& shader) override {
    log.push_back(shader.drawRecord);
  }
};

TEST(ISwimmingPoolModel, PoolAndMaskPassesSplitTheShaders) {
  const uint32_t mask = EResourceManager::CalcId("GL_POOLMASK");
  const uint32_t water = EResourceManager::CalcId("GL_POOLWATER");
  RecordingPoolModel model;
  model.GetSubModels() = {
      {true, {{water, 1}, {mask, 2}, {water, -1}, {water, 3}}},
      {false, {{water, 4}, {mask, 5}}},  // a disabled submodel draws nothing
      {true, {{mask, 6}, {mask, -1}}},
  };
  ELevelDrawData data;
  EXPECT_EQ(2, model.DrawSwimmingPool(data));
  EXPECT_EQ((std::vector<int>{'T', 1, 3}), model.log);
  model.log.clear();
  EXPECT_EQ(2, model.DrawMask(data));
  EXPECT_EQ((std::vector<int>{'T', 2, 6}), model.log);
  model.log.clear();
  model.Draw(data);  // the pool pass
  EXPECT_EQ((std::vector<int>{'T', 1, 3}), model.log);

  // Nothing to draw: no transform either.
  RecordingPoolModel empty;
  empty.GetSubModels() = {{true, {{mask, -1}}}};
  EXPECT_EQ(0, empty.DrawSwimmingPool(data));
  EXPECT_EQ(0, empty.DrawMask(data));
  EXPECT_TRUE(empty.log.empty());
  EXPECT_EQ(1.0f, empty.GetInstAlpha());
}

TEST(ISwimmingPoolModel, AStaticInstanceTakesItsDrawMatrix) {
  RecordingPoolModel model;
  model.GetSubModels() = {{true, {{1, 0}}}};
  EMat4 m;
  m.Id();
  m.Translate(3.0f, 4.0f, 5.0f);
  model.SetDrawMatrix(m);
  ELevelDrawData data;
  model.DrawSwimmingPool(data);
  EXPECT_EQ(3.0f, model.GetInstanceMatrix()[3].x);
  EXPECT_EQ(5.0f, model.GetInstanceMatrix()[3].z);
}

TEST(ISwimmingPoolModel, IsRegisteredByName) {
  ETypeInfo* info = ETypeInfo::Find(ETypeInfo::CalcKey("ISwimmingPoolModel"));
  ASSERT_NE(nullptr, info);
  EXPECT_STREQ("ISwimmingPoolModel", info->GetName());
  EXPECT_EQ(0, info->GetVersion());
  EStorable* made = info->New();
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(&ISwimmingPoolModel::m_typeInfo, made->GetTypeInfo());
  EXPECT_STREQ("ISwimmingPoolModel", made->GetTypeName());
  EStorable::SafeDelete(made);
}

}  // namespace
