/*
 * Holds the default values of the camera record, the correction applied to that record before each
 * camera update, and the three flight sets. The constructor sets the plain fields in its
 * initialiser list and fills the noise settings in a loop. Each flight set is a constant built on
 * the first call of its function, and the vehicle set reads the switcher's while it is being
 * built.
 */
#include "game/world/TuksCameraParameters.h"

// The reset tilt and zoom repeat the person minimums, 1.17 and 2.5, so a fresh record already
// agrees with what Validate computes for subject kind 0. The two cursor boost fields take their
// values in the class definition.
TuksCameraParameters::TuksCameraParameters()
    : deadZoneMinZoom(0.2f),
      deadZoneMaxZoom(1.0f),
      rotRateMinZoom(10.0f),
      rotRateMaxZoom(5.0f),
      zoomRateMinZoom(3.0f),
      zoomRateMaxZoom(3.0f),
      minZoom(2.5f),
      maxZoom(20.0f),
      runZoomFloor(5.0f),
      runZoomAsOffset(false),
      zoomInputScale(0.74f),
      minTilt(1.17f),
      maxTilt(35.0f),
      lookUpAngle(10.0f),
      lookUpDrop(0.6f),
      lookUpDelay(0.5f),
      lookUpMaxRotInput(0.9f),
      socialAngle(60.0f),
      socialStep(2.5f),
      petMinZoom(TerrainCameraTweakTool::kPetPlazaLotPetCamMinZoom),
      petMaxZoom(TerrainCameraTweakTool::kPetPlazaLotPetCamMaxZoom),
      petMinTilt(24.5f),
      petMaxTilt(40.0f),
      socialTargetOffset(0.0f, 0.2f, 1.4f),
      cursorSpeedMinZoom(4.0f),
      cursorSpeedMaxZoom(10.0f),
      minFov(55.0f),
      maxFov(65.0f),
      farPlane(1024.0f),
      nearPlaneMinZoom(1.0f),
      nearPlaneMaxZoom(1.5f),
      rotSpeed(70.0f),
      rotSpeedFast(100.0f),
      rotFastThreshold(0.8f),
      sideOffset(0.5f),
      sideFlipDot(0.8f),
      sideSmoothing(0.1f),
      lookAtHeight(1.52f),
      petLookAtHeight(0.3f),
      offScreenRect{0.15f, 0.6f, 0.85f, 0.8f},
      resetRotOffset(90.0f),
      defaultTilt(1.17f),
      defaultZoom(2.5f),
      origin(0.0f, 0.0f, 0.0f),
      forward(1.0f, 0.0f, 0.0f),
      up(0.0f, 0.0f, 1.0f),
      velocitySmoothing(1.0f),
      predictionGain(2.0f),
      predictionZoomFactor(2.25f),
      predictionSmoothing(0.05f),
      approachBackOff(4.05f),
      lookAtSpringMass(1.0f),
      lookAtSpringStiffness(535.0f),
      lookAtSpringDamping(1.0f),
      eyeSpringMass(1.0f),
      eyeSpringStiffness(500.0f),
      eyeSpringDamping(1.0f),
      noiseForced{},
      noiseBlend{},
      noisePriority{},
      noiseUseAnim{},
      showCameraInfo(false),
      subjectKind(0) {
  // Settings 0 to 2 (the scripts' own) outrank the camera's automatic 4 to 6; setting 3 stays
  // zero. Every amplitude is zero: no setting moves the eye unless game code tunes it.
  const float blends[kNoiseSettings] = {10.0f, 0.05f, 0.05f, 0.0f, 3.0f, 0.05f, 0.05f};
  const int32_t priorities[kNoiseSettings] = {3, 3, 3, 0, 2, 2, 2};
  // Both tables are sized by kNoiseSettings, so raising that number without extending them gives
  // the new settings zero blend and priority.
  for (int i = 0; i < kNoiseSettings; ++i) {
    // Setting 3 is zero in all four components; the others keep w at 1 with x, y and z at zero.
    noiseAmplitude[i] = i == 3 ? EVec4(0.0f) : EVec4(0.0f, 0.0f, 0.0f, 1.0f);
    noiseBlend[i] = blends[i];
    noisePriority[i] = priorities[i];
  }
}

// Both maximums are checked whatever the subject kind. The person maximum is raised to its minimum
// plus 1 (2.5 and 3.4 give 3.5), while the pet maximum falls back to the fixed home-lot value of
// 15.
void TuksCameraParameters::Validate() {
  if (maxZoom < minZoom + 1.0f) maxZoom = minZoom + 1.0f;
  if (petMaxZoom < petMinZoom + 1.0f) petMaxZoom = TerrainCameraTweakTool::kHomeLotPetCamMaxZoom;
  // The getters choose by subjectKind, so a change of subject or minimum reaches the reset values
  // here, and a value written straight into them lasts only until the next call.
  defaultTilt = GetMinTilt();
  defaultZoom = GetMinZoom();
}

namespace DefaultTuksCameraParameters {

// The values are matched to CamParam by position, and as they are all floats, a swapped pair still
// compiles. The last one is a squared distance: 1024 means 32 units.
const CamParam& TukSwitcherParam() {
  static const CamParam s_param = {50.0f, 1.17f, 50.0f, 60.0f, 800.0f, 0.8f,
                                   0.8f,  0.8f,  10.0f, 50.0f, 0.1f,   1024.0f};
  return s_param;
}

// nearDistSq is 0 here and in the start-up set; no squared distance is smaller than that.
const CamParam& VehiculeParam() {
  // The mass, zoom rate and the three end tests come from the switcher's set.
  static const CamParam s_param = {90.0f,
                                   50.0f,
                                   70.0f,
                                   60.0f,
                                   TukSwitcherParam().flightSpringMass,
                                   TukSwitcherParam().flightZoomRate,
                                   10.0f,
                                   5.0f,
                                   TukSwitcherParam().zoomOutDone,
                                   TukSwitcherParam().arriveDistSq,
                                   TukSwitcherParam().zoomInDone,
                                   0.0f};
  return s_param;
}

// Minimum and maximum tilt are both 35, which leaves the tilt no range during this flight. The
// zoom-in may end 2.5 short of its goal, against 0.1 for the switcher.
const CamParam& StartupParam() {
  static const CamParam s_param = {120.0f, 35.0f, 35.0f, 60.0f, 5.0f, 0.4f,
                                   0.8f,   0.8f,  10.0f, 50.0f, 2.5f, 0.0f};
  return s_param;
}

}  // namespace DefaultTuksCameraParameters
