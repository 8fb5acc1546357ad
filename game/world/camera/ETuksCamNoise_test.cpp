/*
 * These tests drive the camera's noise through its setter and ApplyNoise, checking that the chosen
 * setting and the returned eye follow the rules. Selection is read back with
 * GetActiveNoiseSetting, while the walk is observed through the shared random state gRndfState,
 * which changes when a goal is drawn. Cases that need other tuning write into the static
 * ETuksCam::s_params before calling ApplyNoise.
 */
#include <gtest/gtest.h>

#include "base/EMath.h"
#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraTestBits.h"

namespace {

using Cam = ETuksCam;

TEST_F(CameraTest, DefaultNoiseLeavesTheEyeWhereItIs) {
  const EVec3 eye(3.0f, 4.0f, 5.0f);
  for (int s = 0; s < TuksCameraParameters::kNoiseSettings; ++s) {
    // Without this reset the previous setting would still be active, and one with a lower priority
    // than it would be refused, failing the assertion below.
    m_cam->SetActiveNoiseSetting(Cam::kNoiseNone);
    m_cam->SetActiveNoiseSetting(s);
    ASSERT_EQ(m_cam->GetActiveNoiseSetting(), s);
    for (int frame = 0; frame < 40; ++frame)
      ASSERT_EQ(m_cam->ApplyNoise(eye, EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f)), eye) << s;
  }
}

TEST_F(CameraTest, NoiseSettingsGoByPriority) {
  m_cam->SetActiveNoiseSetting(Cam::kNoiseNoControl);  // priority 2
  m_cam->SetActiveNoiseSetting(Cam::kNoisePrim3);      // priority 0: refused
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoiseNoControl);
  m_cam->SetActiveNoiseSetting(Cam::kNoiseControl);  // equal: replaces
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoiseControl);
  m_cam->SetActiveNoiseSetting(Cam::kNoisePrim0);  // priority 3: replaces any
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoisePrim0);
  m_cam->SetActiveNoiseSetting(Cam::kNoiseRunning);  // priority 2: refused
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoisePrim0);
  // None is accepted before priorities are compared, so it clears even the highest setting.
  m_cam->SetActiveNoiseSetting(Cam::kNoiseNone);
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoiseNone);
  m_cam->SetActiveNoiseSetting(Cam::kNoisePrim3);  // nothing active: anything goes
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoisePrim3);
}

TEST_F(CameraTest, ScriptNoiseSettingsOutsideTheSevenAreRefused) {
  m_cam->SetActiveNoiseSetting(2);
  // None is -1 and the settings run from 0 to 6, so -2 and 7 are the nearest numbers refused on
  // either side.
  for (int bad : {7, 8, -2, 100, -100}) {
    m_cam->SetActiveNoiseSetting(bad);
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), 2) << bad;
  }
  m_cam->SetActiveNoiseSetting(6);  // the last setting (priority 2 under 3): refused by priority
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), 2);
  m_cam->SetActiveNoiseSetting(-1);
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), -1);
  m_cam->SetActiveNoiseSetting(6);
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), 6);
}

TEST_F(CameraTest, AuthorModeTakesNoNoiseButForcingStillHolds) {
  World().authorMode = true;
  m_cam->SetActiveNoiseSetting(Cam::kNoisePrim0);
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoiseNone);
  ETuksCam::s_params.noiseForced[1] = true;
  // ApplyNoise writes a forced setting straight into the active one, passing by the setter with
  // its author mode and priority tests.
  m_cam->ApplyNoise(EVec3(0.0f), EVec3(0.0f), EVec3(0.0f));
  EXPECT_EQ(m_cam->GetActiveNoiseSetting(), Cam::kNoisePrim1);
}

TEST_F(CameraTest, NoiseWalkDrawsANewGoalEachPeriod) {
  ETuksCam::s_params.noiseAmplitude[0] = EVec4(0.2f, 0.2f, 0.1f, 0.0f);  // period 0
  m_cam->SetActiveNoiseSetting(Cam::kNoisePrim0);
  gRndfState = 1;
  const EVec3 eye(0.0f, 0.0f, 10.0f);
  for (int frame = 0; frame < 3; ++frame) {
    const uint32_t before = gRndfState;
    const EVec3 moved = m_cam->ApplyNoise(eye, EVec3(0.0f), EVec3(0.0f));
    EXPECT_NE(gRndfState, before) << frame;  // a period of 0: a goal every frame
    // The heading blends the old direction with the new one, so the eye can leave the 0.2 box; the
    // bound is therefore a loose 0.8.
    EXPECT_LE(std::fabs(moved.x), 0.2f * 4.0f);
  }
  // A period of one second draws once and then walks for thirty frames of 1/30 s.
  ETuksCam::s_params.noiseAmplitude[0].w = 1.0f;
  m_cam->SetActiveNoiseSetting(Cam::kNoiseNone);
  m_cam->SetActiveNoiseSetting(Cam::kNoisePrim0);
  m_cam->ApplyNoise(eye, EVec3(0.0f), EVec3(0.0f));
  const uint32_t after = gRndfState;
  // Switching settings does not reset the elapsed time, which stands at 1/30 s after the last
  // frame of period 0. The call above and these 25 bring it to 27/30 s, still under the period of
  // 1, so no goal is drawn.
  for (int frame = 0; frame < 25; ++frame) m_cam->ApplyNoise(eye, EVec3(0.0f), EVec3(0.0f));
  EXPECT_EQ(gRndfState, after);
  // A paused simulator stops the noise.
  World().paused = true;
  EXPECT_EQ(m_cam->ApplyNoise(eye, EVec3(0.0f), EVec3(0.0f)), eye);
}

}  // namespace
