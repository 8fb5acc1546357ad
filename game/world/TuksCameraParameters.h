// The game camera's tuning, fixed in the program: the camera record shared by every camera
// (ETuksCam::s_params), the control record shared with the interactors
// (ETuksCam::s_newControlParms), the three flight sets of the person-switch, vehicle and start-up
// flights, and the constants of the terrain and water camera tweak tools. Camera code changes some
// fields at run time (reset, flights, the camera director); a fresh record gives the defaults back.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "base/EVec4.h"

class TuksCameraParameters {
 public:
  static constexpr int kNoiseSettings = 7;

  // Every field at its default (noise setting 3 stays zero).
  TuksCameraParameters();
  virtual ~TuksCameraParameters() = default;
  TuksCameraParameters(const TuksCameraParameters&) = default;
  TuksCameraParameters& operator=(const TuksCameraParameters&) = default;

  // Run at the start of every camera update: the maximum zooms kept at least 1 (person) above
  // their minimum, then the reset tilt and zoom follow the current minimums.
  void Validate();
  // The pet fields for subject kind 1, else the person fields.
  float GetMinZoom() const { return subjectKind == 1 ? petMinZoom : minZoom; }
  float GetMaxZoom() const { return subjectKind == 1 ? petMaxZoom : maxZoom; }
  float GetMinTilt() const { return subjectKind == 1 ? petMinTilt : minTilt; }
  float GetMaxTilt() const { return subjectKind == 1 ? petMaxTilt : maxTilt; }
  float GetLookatHeight() const { return subjectKind == 1 ? petLookAtHeight : lookAtHeight; }

  float deadZoneMinZoom;
  float deadZoneMaxZoom;
  float rotRateMinZoom;
  float rotRateMaxZoom;
  float zoomRateMinZoom;
  float zoomRateMaxZoom;
  float minZoom;
  float maxZoom;
  float runZoomFloor;
  bool runZoomAsOffset;
  float zoomInputScale;
  float minTilt;
  float maxTilt;
  float lookUpAngle;
  float lookUpDrop;
  float lookUpDelay;
  float lookUpMaxRotInput;
  float socialAngle;
  float socialStep;
  float petMinZoom;
  float petMaxZoom;
  float petMinTilt;
  float petMaxTilt;
  EVec3 socialTargetOffset;
  float cursorSpeedMinZoom;
  float cursorSpeedMaxZoom;
  float minFov;
  float maxFov;
  float farPlane;
  float nearPlaneMinZoom;
  float nearPlaneMaxZoom;
  float rotSpeed;
  float rotSpeedFast;
  float rotFastThreshold;
  float sideOffset;
  float sideFlipDot;
  float sideSmoothing;
  float lookAtHeight;
  float petLookAtHeight;
  float offScreenRect[4];
  float resetRotOffset;
  float defaultTilt;
  float defaultZoom;
  EVec3 origin;
  EVec3 forward;
  EVec3 up;
  float velocitySmoothing;
  float predictionGain;
  float predictionZoomFactor;
  float predictionSmoothing;
  float approachBackOff;
  float lookAtSpringMass;
  float lookAtSpringStiffness;
  float lookAtSpringDamping;
  float eyeSpringMass;
  float eyeSpringStiffness;
  float eyeSpringDamping;
  bool noiseForced[kNoiseSettings];
  EVec4 noiseAmplitude[kNoiseSettings];
  float noiseBlend[kNoiseSettings];
  int32_t noisePriority[kNoiseSettings];
  bool noiseUseAnim[kNoiseSettings];
  bool showCameraInfo;
  int32_t subjectKind;

  // The interactors' cursor boost: a stick axis beyond the square of the threshold moves the
  // cursor faster by the factor.
  float cursorBoostThreshold = 0.8f;
  float cursorBoostFactor = 1.5f;
};

// The control record shared by the camera and the interactors.
class NewControlParms {
 public:
  NewControlParms() = default;
  virtual ~NewControlParms() = default;
  NewControlParms(const NewControlParms&) = default;
  NewControlParms& operator=(const NewControlParms&) = default;

  float cursorSmoothing = 0.3f;
  bool moveTargetWithCursor = true;
  float stickDeadZone = 0.1f;
  float snapDelay = 3.0f;
  float edgePanFactor = 0.6f;
  // The screen trapezoid of the cursor area: top y, top width, bottom y, bottom width (fractions
  // of the screen); the top width is rewritten from the zoom each time the area is computed.
  float cursorTrap[4] = {0.05f, 0.5f, 0.9f, 0.5f};
  float cursorTopWidthMinZoom = 0.5f;
  float cursorTopWidthMaxZoom = 0.45f;
  float cursorDepthMinZoom = 3.0f;
  float cursorDepthMaxZoom = 5.0f;
  bool keepTukInArea = true;
  float recentreFactor = 0.3f;
  float tukAreaScale = 1.0f;
  float tukAreaNear = 0.5f;
  float tukAreaNearWidth = 1.25f;
  float tukAreaFar = -0.5f;
  float tukAreaFarWidth = 1.25f;
};

// The flight sets of the person-switch, vehicle and start-up flights.
namespace DefaultTuksCameraParameters {

struct CamParam {
  float flightZoom;        // zoom the flight rises to; also the maximum zoom during the flight
  float flightMinTilt;     // minimum tilt during the flight
  float flightMaxTilt;     // maximum tilt during the flight
  float flightSpare;       // not used
  float flightSpringMass;  // mass of both springs during the flight
  float flightZoomRate;    // zoom rate (both ends) during the flight
  float flightRotRateMin;  // rotation rate at the minimum zoom during the flight
  float flightRotRateMax;  // rotation rate at the maximum zoom during the flight
  float zoomOutDone;       // the zoom-out ends below this zoom difference
  float arriveDistSq;      // the distance wait ends below this squared target distance
  float zoomInDone;        // the zoom-in ends below this zoom difference
  float nearDistSq;        // a person switch closer than this squared distance needs no flight
};

const CamParam& TukSwitcherParam();
const CamParam& VehiculeParam();
const CamParam& StartupParam();

}  // namespace DefaultTuksCameraParameters

// The fixed constants of the terrain camera tweak tool.
namespace TerrainCameraTweakTool {
constexpr float kHomeLotTukCamMinZoom = 2.5f;
constexpr float kHomeLotTukCamMaxZoom = 20.0f;
constexpr float kHomeLotTukCamMinZoomForHeightOffset = 3.0f;
constexpr float kZoomBasedHeightOffset = 0.2f;
constexpr float kHomeLotPetCamMinZoom = 2.64f;
constexpr float kHomeLotPetCamMaxZoom = 15.0f;
constexpr float kPetPlazaLotPetCamMinZoom = 5.6f;
constexpr float kPetPlazaLotPetCamMaxZoom = 21.5f;
constexpr float kPetCamNearPlaneAtMinZoom = 2.5f;
constexpr float kMinimumTilt = 5.5f;
constexpr float kMaximumTilt = 45.0f;
}  // namespace TerrainCameraTweakTool
