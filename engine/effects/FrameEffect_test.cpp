// The frame effects' fades: states and their order, the interpolation rule at both ends, each
// effect's fade-in and fade-out values, and the manager's objects.
#include "engine/effects/FrameEffect.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameEffectTest, BloomFadesOutToOneOverTwoSeconds) {
  BloomNGC bloom;
  BloomSettings settings;
  settings.bloomThreshold = 0.5f;
  settings.bloomAmp = 0.2f;
  bloom.SetTargetSettings(settings);
  bloom.Enable(true);  // fade-in time 0: on after one update
  bloom.Update(0.1f, nullptr);
  EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kStateOn);
  EXPECT_EQ(bloom.GetCurrentSettings().bloomThreshold, 0.5f);
  EXPECT_EQ(bloom.GetCurrentSettings().bloomAmp, 0.2f);

  bloom.SetFadeOutTime(2.0f);
  bloom.Enable(false);
  EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kStateFadingOut);
  bloom.Update(0.5f, nullptr);
  bloom.Update(0.5f, nullptr);
  EXPECT_FLOAT_EQ(bloom.GetCurrentSettings().bloomThreshold, 0.75f);
  EXPECT_EQ(bloom.GetCurrentSettings().bloomAmp, 0.2f);  // unchanged while fading out
  EXPECT_TRUE(bloom.IsEffectRamping());
  bloom.Update(1.0f, nullptr);
  EXPECT_EQ(bloom.GetCurrentSettings().bloomThreshold, 1.0f);
  EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kStateOff);
  EXPECT_FALSE(bloom.IsEffectRunning());
  // Disabling an effect that is off changes nothing, not even its clock.
  const float elapsed = bloom.GetElapsed();
  bloom.Enable(false);
  EXPECT_EQ(bloom.GetElapsed(), elapsed);
  EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kStateOff);
}

TEST(FrameEffectTest, InterpolationSnapsWithinAThousandthOfEitherEnd) {
  struct Case {
    float t0, t1, t, expected;
  };
  const Case cases[] = {
      {0.0f, 2.0f, 1.0f, 15.0f},     // middle
      {0.0f, 2.0f, 1.9995f, 20.0f},  // near the end: the end value
      {0.0f, 2.0f, 0.0005f, 10.0f},  // near the start: the start value
      {0.0f, 0.0005f, 0.0f, 20.0f},  // no span: the end value
      {0.0f, 2.0f, 5.0f, 20.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(InterpolateLinear(10.0f, 20.0f, c.t0, c.t1, c.t), c.expected) << c.t;
  const EVec3 v =
      InterpolateLinear(EVec3(0.0f, 1.0f, 2.0f), EVec3(1.0f, 1.0f, 0.0f), 0.0f, 4.0f, 1.0f);
  EXPECT_FLOAT_EQ(v.x, 0.25f);
  EXPECT_FLOAT_EQ(v.z, 1.5f);
}

TEST(FrameEffectTest, MotionBlurAndDepthOfFieldFades) {
  MotionBlurNGC blur;
  MotionBlurSettings blurTarget;
  blurTarget.colorOffset = 0.4f;
  blurTarget.previousFrameBlendAmount = 0.9f;
  blurTarget.downSampleLevel = 2;
  blur.SetTargetSettings(blurTarget);
  blur.SetFadeInTime(1.0f);
  blur.Enable(true);
  blur.Update(0.5f, nullptr);
  // From the defaults (0.12, 0.7) halfway to the target.
  EXPECT_FLOAT_EQ(blur.GetCurrentSettings().colorOffset, 0.26f);
  EXPECT_FLOAT_EQ(blur.GetCurrentSettings().previousFrameBlendAmount, 0.8f);
  EXPECT_EQ(blur.GetCurrentSettings().downSampleLevel, 2);
  // Disabled while fading in: fades out from the values reached.
  blur.SetFadeOutTime(1.0f);
  blur.Enable(false);
  EXPECT_FLOAT_EQ(blur.GetStartSettings().colorOffset, 0.26f);
  blur.Update(1.0f, nullptr);
  EXPECT_EQ(blur.GetCurrentSettings().colorOffset, 0.0f);
  EXPECT_EQ(blur.GetCurrentSettings().downSampleLevel, 0);
  EXPECT_EQ(blur.GetEffectState(), FrameEffect::kStateOff);

  DepthOfFieldNGC dof;
  DepthOfFieldSettings dofTarget;
  dofTarget.downSampleLevel = 3;
  dofTarget.blurFactor = 0.5f;
  dof.SetTargetSettings(dofTarget);
  dof.Enable(true);
  dof.Update(0.0f, nullptr);
  EXPECT_EQ(dof.GetEffectState(), FrameEffect::kStateOn);
  EXPECT_EQ(dof.GetCurrentSettings().downSampleLevel, 3);
  dof.SetFadeOutTime(0.5f);
  dof.Enable(false);
  dof.Update(0.5f, nullptr);
  EXPECT_EQ(dof.GetCurrentSettings().tint, EVec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(dof.GetCurrentSettings().blurFactor, 0.0f);
  EXPECT_EQ(dof.GetCurrentSettings().downSampleLevel, 3);  // kept while fading out
}

TEST(FrameEffectTest, ManagerMakesOneOfEachAndFreesThem) {
  FrameEffectsManager manager;
  EXPECT_EQ(manager.BloomObject(), nullptr);
  manager.Init();
  ASSERT_NE(manager.MotionBlurObject(), nullptr);
  ASSERT_NE(manager.BloomObject(), nullptr);
  ASSERT_NE(manager.DepthOfFieldObject(), nullptr);
  EXPECT_FALSE(manager.BloomObject()->isOverrideOn());
  EXPECT_EQ(manager.BloomObject()->GetEffectState(), FrameEffect::kStateOff);
  EXPECT_EQ(manager.BloomObject()->GetElapsed(), -1.0f);
  manager.Shutdown();
  EXPECT_EQ(manager.DepthOfFieldObject(), nullptr);
  manager.Shutdown();  // twice is harmless

  DepthFade fade;
  fade.mode = 3;
  fade.SetAlphaPlaneParms(EVec4(0.0f, 1.0f, 0.0f, -2.0f), 0.25f, 0.75f);
  EXPECT_EQ(fade.alphaPlane, EVec4(0.0f, 1.0f, 0.0f, -2.0f));
  EXPECT_EQ(fade.value1, 0.25f);
  EXPECT_EQ(fade.value2, 0.75f);
  EXPECT_EQ(fade.mode, 0);
}

}  // namespace
