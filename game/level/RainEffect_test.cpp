// The rain's resources: its skeleton, model and animation asked for without waiting, the instance
// made once all three are there and playing the animation on its second track, a new animation
// switched in once it has loaded, and every reference given back when the rain goes.
#include "game/level/RainEffect.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ERCharacter.h"
#include "engine/resource/EResourceLoader.h"
#include "game/level/EMidLotInstance.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

class RainEffectTest : public animtest::AnimControllerTest {
 protected:
  void AddOtherTypes(ResourceArchiveTestDisc& disc) override {
    std::vector<ResourceArchiveTestDisc::Entry> models, shaders;
    for (const LevelResource& r : GlobalLevelResources(false)) {
      if (r.name == kRainModelName) models.emplace_back(r.name, r.bytes);
      if (r.name == kRainShaderName) shaders.emplace_back(r.name, r.bytes);
    }
    disc.AddType("models", models);
    disc.AddType("shaders", shaders);
  }
  // The rain's run: the model and shader managers beside the animation's.
  void RunRain(const std::function<void()>& body) {
    AddAnim(animtest::AnimBuilder("RAIN_LIGHT", 30));
    AddAnim(animtest::AnimBuilder("RAIN_HEAVY", 30));
    Run([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
      _pResLoader->FlushCommandQueue();
    });
  }

  ngctest::ConsoleResourceGraphics m_gfx;
};

const uint32_t kRainRig = animtest::Id("RIG4");
const uint32_t kRainModel = animtest::Id(kRainModelName);
const uint32_t kRainLight = animtest::Id("RAIN_LIGHT");
const uint32_t kRainHeavy = animtest::Id("RAIN_HEAVY");

TEST_F(RainEffectTest, TheInstanceComesOnceSkeletonModelAndAnimationAreThere) {
  RunRain([] {
    auto rain = std::make_unique<RainEffect>(kRainModel, kRainRig, kRainLight);
    EXPECT_EQ(rain->GetInstance(), nullptr) << "the three loads are queued";
    EXPECT_FALSE(rain->UpdateAssetLoad());
    _pResLoader->FlushCommandQueue();
    ASSERT_TRUE(rain->UpdateAssetLoad());
    EMidLotInstance* instance = rain->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(static_cast<EResource*>(instance->GetAnimController().GetCharacter()),
              _characterman.GetRef(kRainRig));
    ASSERT_NE(instance->GetAnimController().GetExecutingTrack(), nullptr);
    EXPECT_EQ(instance->GetAnimController().GetExecutingTrack()->m_animId, kRainLight)
        << "the rain's animation plays";
    EXPECT_GT(rain->GetRadius(), 0.0f);
    EXPECT_NE(rain->GetRadius(), 15.0f) << "the model's radius";
    rain.reset();
    EXPECT_EQ(_animman.GetRef(kRainLight), nullptr);
    EXPECT_EQ(_characterman.GetRef(kRainRig), nullptr);
    EXPECT_EQ(_modelman.GetRef(kRainModel), nullptr);
  });
}

// A new rain level's animation: asked for at once, played once loaded (the old one given back),
// with a negative blend taken as 0; the same animation again, or 0, asks for nothing.
TEST_F(RainEffectTest, ANewAnimationPlaysOnceItHasLoaded) {
  RunRain([] {
    auto rain = std::make_unique<RainEffect>(kRainModel, kRainRig, kRainLight);
    _pResLoader->FlushCommandQueue();
    ASSERT_TRUE(rain->UpdateAssetLoad());
    rain->SetRainRate(kRainLight, 1.0f);
    rain->SetRainRate(0, 1.0f);
    EXPECT_EQ(rain->GetPendingAnimId(), 0u);
    rain->SetRainRate(kRainHeavy, -3.0f);
    EXPECT_EQ(rain->GetPendingAnimId(), kRainHeavy);
    EXPECT_FLOAT_EQ(rain->GetBlendTime(), 0.0f);
    EXPECT_FALSE(rain->UpdateAssetLoad()) << "still loading";
    EXPECT_EQ(rain->GetAnimId(), kRainLight);
    _pResLoader->FlushCommandQueue();
    ASSERT_TRUE(rain->UpdateAssetLoad());
    EXPECT_EQ(rain->GetAnimId(), kRainHeavy);
    EXPECT_EQ(rain->GetPendingAnimId(), 0u);
    EXPECT_EQ(rain->GetInstance()->GetAnimController().GetTrackAnimId(kTrackFlagLocomotion),
              kRainHeavy)
        << "on the second track";
    EXPECT_EQ(_animman.GetRef(kRainLight), nullptr) << "the old animation is given back";
    rain.reset();
    EXPECT_EQ(_animman.GetRef(kRainHeavy), nullptr);
  });
}

// An animation the disc does not have: the rain plays on with the one it has.
TEST_F(RainEffectTest, AnAnimationThatCannotLoadLeavesTheRainPlaying) {
  RunRain([] {
    RainEffect rain(kRainModel, kRainRig, kRainLight);
    _pResLoader->FlushCommandQueue();
    ASSERT_TRUE(rain.UpdateAssetLoad());
    rain.SetRainRate(animtest::Id("RAIN_MISSING"), 1.0f);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(rain.UpdateAssetLoad());
    EXPECT_EQ(rain.GetPendingAnimId(), 0u);
    EXPECT_EQ(rain.GetAnimId(), kRainLight);
  });
}

// The sample world's rain: a model without skeleton or animation draws as soon as the model is
// there.
TEST_F(RainEffectTest, ARainWithoutSkeletonOrAnimationNeedsOnlyItsModel) {
  RunRain([] {
    RainEffect rain(kRainModel, 0, 0);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(rain.UpdateAssetLoad());
    ASSERT_NE(rain.GetInstance(), nullptr);
    EXPECT_EQ(rain.GetInstance()->GetAnimController().GetExecutingTrack(), nullptr);
  });
}

}  // namespace
