/*
 * Checks the camera record's limits and defaults as plain numbers. The tests change fields of a
 * local record, call Validate where the reset values or maximums should follow, and read the
 * results back; the shared flight sets are only read.
 */
#include "game/world/TuksCameraParameters.h"

#include <gtest/gtest.h>

namespace {

TEST(TuksCameraParameters, ValidateRaisesAMaximumWithinOneOfItsMinimum) {
  TuksCameraParameters p;
  p.maxZoom = p.minZoom + 1.0f;  // exactly 1 above: kept
  p.Validate();
  EXPECT_FLOAT_EQ(p.maxZoom, 3.5f);
  p.maxZoom = 3.4f;
  p.Validate();
  EXPECT_FLOAT_EQ(p.maxZoom, 3.5f);
  // 6.1 is less than 5.6 + 1, so the fallback applies; unlike the person maximum, the result is
  // not minimum plus 1.
  p.petMaxZoom = p.petMinZoom + 0.5f;  // the pet maximum falls back to 15
  p.Validate();
  EXPECT_FLOAT_EQ(p.petMaxZoom, 15.0f);
  // The subject kind is still 0, so the reset values must follow the person minimums.
  p.minTilt = 3.0f;
  p.minZoom = 4.0f;
  p.Validate();
  EXPECT_FLOAT_EQ(p.defaultTilt, 3.0f);
  EXPECT_FLOAT_EQ(p.defaultZoom, 4.0f);
}

TEST(TuksCameraParameters, SubjectKindChoosesPetOrPersonLimits) {
  TuksCameraParameters p;
  // Kind 2 shows that 1 alone selects the pet fields.
  const struct {
    int kind;
    float minZoom, maxZoom, minTilt, maxTilt, lookAt;
  } cases[] = {{0, 2.5f, 20.0f, 1.17f, 35.0f, 1.52f},
               {1, 5.6f, 21.5f, 24.5f, 40.0f, 0.3f},
               {2, 2.5f, 20.0f, 1.17f, 35.0f, 1.52f}};
  for (const auto& c : cases) {
    p.subjectKind = c.kind;
    EXPECT_FLOAT_EQ(p.GetMinZoom(), c.minZoom) << c.kind;
    EXPECT_FLOAT_EQ(p.GetMaxZoom(), c.maxZoom) << c.kind;
    EXPECT_FLOAT_EQ(p.GetMinTilt(), c.minTilt) << c.kind;
    EXPECT_FLOAT_EQ(p.GetMaxTilt(), c.maxTilt) << c.kind;
    EXPECT_FLOAT_EQ(p.GetLookatHeight(), c.lookAt) << c.kind;
  }
  // The loop left the kind at 2.
  p.subjectKind = 1;
  p.Validate();
  EXPECT_FLOAT_EQ(p.defaultZoom, 5.6f);
  EXPECT_FLOAT_EQ(p.defaultTilt, 24.5f);
}

TEST(TuksCameraParameters, FlightSetsAndNoiseDefaults) {
  using namespace DefaultTuksCameraParameters;
  // Values from both ends of the positional lists are checked, which exposes an entry that has
  // slipped by one place.
  EXPECT_FLOAT_EQ(StartupParam().flightZoom, 120.0f);
  EXPECT_FLOAT_EQ(StartupParam().zoomInDone, 2.5f);
  EXPECT_FLOAT_EQ(TukSwitcherParam().nearDistSq, 1024.0f);
  // The vehicle set takes its mass, zoom rate and end tests from the switcher's.
  EXPECT_FLOAT_EQ(VehiculeParam().flightZoom, 90.0f);
  EXPECT_FLOAT_EQ(VehiculeParam().flightSpringMass, 800.0f);
  EXPECT_FLOAT_EQ(VehiculeParam().zoomInDone, 0.1f);
  EXPECT_FLOAT_EQ(VehiculeParam().flightRotRateMin, 10.0f);
  TuksCameraParameters p;
  EXPECT_EQ(p.noisePriority[0], 3);
  EXPECT_EQ(p.noisePriority[3], 0);
  EXPECT_EQ(p.noisePriority[6], 2);
  EXPECT_FLOAT_EQ(p.noiseAmplitude[3].w, 0.0f);
  EXPECT_FLOAT_EQ(p.noiseAmplitude[4].w, 1.0f);
  EXPECT_FLOAT_EQ(p.noiseBlend[0], 10.0f);
}

}  // namespace
