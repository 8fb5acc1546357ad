// The level manager loads the sample level "Global" (tools/levelres) from its archive on the
// loader thread: the level, its instances prepared by Init, the level model and the sub-models'
// digests; the house takes and releases it by name, or loads it without waiting.
#include "game/level/ELevelManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "tools/levelres/LevelWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ResourceArchiveTestDisc::Entry> levels, models, shaders;
    for (const LevelResource& r : GlobalLevelResources()) {
      auto& to = r.type == "levels" ? levels : (r.type == "models" ? models : shaders);
      to.emplace_back(r.name, r.bytes);
    }
    // A level that is no level file.
    levels.emplace_back("Broken", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 9, 1, 2, 3});
    m_disc.AddType("levels", levels);
    m_disc.AddType("models", models);
    m_disc.AddType("shaders", shaders);
    ASSERT_TRUE(m_disc.WriteIndex());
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

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LevelManagerTest, TheSampleLevelGlobalLoadsWithItsSkyDomeAndGround) {
  Run([] {
    auto* level = static_cast<ERLevel*>(_levelman.AddRef(kGlobalLevelName, nullptr, 0));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetResId(), EResourceManager::CalcId(kGlobalLevelName));
    EXPECT_EQ(level->GetLevelVersion(), uint32_t(ERLevel::kLevelVersion));
    ASSERT_EQ(level->GetNumInstances(), 2);
    EXPECT_EQ(level->GetSkydomeCount(), 1);
    ASSERT_NE(level->GetLevelModel(), nullptr);
    EXPECT_EQ(level->GetLevelModel()->GetResId(), EResourceManager::CalcId(kGlobalLevelName));
    for (int i = 0; i < 2; ++i) {
      EInstance* instance = level->GetInstance(i);
      EXPECT_EQ(instance->GetLevel(), level);
      EXPECT_NE(instance->GetFlags() & EInstance::kReadByLevel, 0u);
      ASSERT_NE(instance->GetStaticSubModel(), nullptr);
      const InstanceData* data = instance->GetStaticSubModel()->GetInstanceData();
      // The sky dome's one piece; the ground's two greens.
      ASSERT_EQ(data->digestCount, i == 0 ? 1 : 2) << i;
      ASSERT_NE(data->digests[0].shader, nullptr);
      ASSERT_NE(data->digests[0].displayList, nullptr);
      EXPECT_EQ((data->digests[0].flags & LevelShaderFlags::kSkydome) != 0, i == 0);
    }
    // The ground for rays is the level's one ray-cast sub-model.
    ASSERT_EQ(level->GetNumRayCastSubModels(), 1);
    EXPECT_EQ(level->GetRayCastSubModel(0)->GetSubModelId(), 2u);
    // No cloud sky dome model is on this disc.
    EXPECT_EQ(level->GetCloudSkydome(0), nullptr);
    EXPECT_EQ(_levelman.AddRef("Broken", nullptr, 0), nullptr);
    _levelman.DelRef(level, EResourceManager::kDelRefNormal);
    EXPECT_EQ(_levelman.GetRef(kGlobalLevelName), nullptr);
  });
}

TEST_F(LevelManagerTest, AHouseTakesTheLevelByNameAndReleasesItWhenItGoes) {
  Run([] {
    {
      EHouse house;
      house.TakeLevel(kGlobalLevelName);
      ASSERT_NE(house.GetCurrentERLevel(), nullptr);
      EXPECT_EQ(house.GetCurrentERLevel()->GetNumRefs(), 1);
      EHouse missing;
      missing.TakeLevel("Nowhere");
      EXPECT_EQ(missing.GetCurrentERLevel(), nullptr);
    }
    EXPECT_EQ(_levelman.GetRef(kGlobalLevelName), nullptr);
  });
}

// The person-creation state's load: the house asks for "Global" without waiting, sees it loaded
// once the loader has served the queue, and takes the load's reference over as its level. Asked
// again while it holds the level, the load's extra reference is given back; a house that goes
// before taking a load over leaves no reference behind.
TEST_F(LevelManagerTest, AHouseLoadsTheLevelWithoutWaitingAndTakesTheReferenceOver) {
  Run([] {
    {
      EHouse house;
      EXPECT_FALSE(house.IsLevelLoaded()) << "nothing asked yet";
      house.StartLoadingLevel();
      EXPECT_FALSE(house.IsLevelLoaded()) << "the load is queued";
      EXPECT_EQ(house.GetCurrentERLevel(), nullptr);
      _pResLoader->FlushCommandQueue();
      ASSERT_TRUE(house.IsLevelLoaded());
      house.OnLevelLoaded();
      ERLevel* level = house.GetCurrentERLevel();
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level, _levelman.GetRef(kGlobalLevelName));
      EXPECT_EQ(level->GetNumRefs(), 1) << "the load's one reference is the house's";
      house.StartLoadingLevel();
      EXPECT_TRUE(house.IsLevelLoaded()) << "loaded already";
      EXPECT_EQ(level->GetNumRefs(), 2);
      house.OnLevelLoaded();
      EXPECT_EQ(house.GetCurrentERLevel(), level);
      EXPECT_EQ(level->GetNumRefs(), 1);
    }
    EXPECT_EQ(_levelman.GetRef(kGlobalLevelName), nullptr);
    {
      EHouse leaving;
      leaving.StartLoadingLevel();
    }
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(_levelman.GetRef(kGlobalLevelName), nullptr) << "the queued load was cancelled";
  });
}

}  // namespace
