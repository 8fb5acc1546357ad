// The game camera: the single perspective view of the current lot. It keeps an orbit (look-at
// target, zoom distance, heading and downward tilt) twice, as the desired orbit that controls and
// game code change and as the actual orbit that follows it smoothly, and turns the actual orbit
// into an eye and a 3D window every frame. What it follows depends on its mode: the selected
// person, the player's cursor, a build tool, a social encounter, a fixed shot, a vehicle or the
// flight to another person. It reads player 0's camera button and stick for rotation and zoom,
// keeps its eye out of the ground and building shells, and can shake its eye (noise).
//
// Angles are degrees; z is up. The heading r is the view direction's (eye to target) angle from +x
// towards +y; with tilt t and zoom d the eye is target + d * (-cos t cos r, -cos t sin r, sin t).
// The camera asks the game above it through CameraServices (game/world/camera).
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/Quad.h"
#include "game/world/TuksCameraParameters.h"

class CameraDirector;
class ERC;
class cXObject;

class ETuksCam {
 public:
  struct CameraParameters {
    EVec3 target{0.0f, 0.0f, 0.0f};
    float zoom = 0.0f;
    float rotAng = 0.0f;
    float tilt = 0.0f;
  };

  enum CameraMode : int32_t {
    kCamModeCursor = 0,
    kCamModeFollowTuk = 1,
    kCamModePointer = 2,
    kCamModeBlueprint = 3,
    kCamModePrevious = 4,
    kCamModeStatic = 5,
    kCamModeManual = 6,
    kCamModeSocial = 7,
    kCamModeVehicle = 8,
    kCamModeSwitch = 9
  };

  enum CameraNoiseSetting : int32_t {
    kNoiseNone = -1,
    kNoisePrim0 = 0,
    kNoisePrim1 = 1,
    kNoisePrim2 = 2,
    kNoisePrim3 = 3,
    kNoiseRunning = 4,
    kNoiseNoControl = 5,
    kNoiseControl = 6
  };

  // Player 0's camera button (the nunchuk's Z) and the person-turn commands of the command map.
  static constexpr uint32_t kCameraButton = 0x400;
  static constexpr uint32_t kTurnLeftCommand = 0x43;
  static constexpr uint32_t kTurnRightCommand = 0x44;

  // The tuning records shared by every camera.
  static TuksCameraParameters s_params;
  static NewControlParms s_newControlParms;
  static CameraMode m_modeDef;

  // On the main heap, 16-byte aligned and zero-filled.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ETuksCam();
  virtual ~ETuksCam();
  ETuksCam(const ETuksCam&) = delete;
  ETuksCam& operator=(const ETuksCam&) = delete;

  // No attachment, mode and previous mode the default mode.
  void Init();
  // Restores the tuning a flight or the director left (person zoom limits 2.5 to 20, pet 2.64 to
  // 15), ends any flight without its end step and places the camera behind the selected person.
  void Reset();
  void ResetPos(float rot = FLT_MAX);
  // Brings the selected person into view: the target moves onto the person, or (with centring
  // "new") just far enough to keep the cursor and the person inside their areas.
  void CenterOnSelectedTuk();

  // The frame: the camera manager calls it after the interactors.
  virtual void Update();
  void UpdateWin();

  // ---- mode and input ----
  // Refused while the director is in control or a person switch is in progress; 4 goes back to
  // the previous mode.
  void SetMode(CameraMode mode);
  void SetMode(int mode) { SetMode(CameraMode(mode)); }
  CameraMode GetMode() const { return m_mode; }
  CameraMode GetPrevMode() const { return m_prevMode; }
  // The screens' panel state: no effect on the camera.
  void SetState(int state) { (void)state; }
  bool SetControllerFilterId(uint32_t id) {
    m_ctrlFilterId = id;
    return true;
  }
  bool ClearControllerFilterId() {
    m_ctrlFilterId = 0;
    return true;
  }
  float ReadControllerZoom() const;
  float ReadControllerRotation() const;
  float ReadPlayerControllerRotationX() const;
  bool CursorNotActive() const;
  bool GetbMoved() const { return m_bMoved; }

  // ---- orbit ----
  const EVec3& GetTarget() const { return m_desired.target; }
  void SetTarget(const EVec3& p) { m_desired.target = p; }
  const EVec3& GetActualLookAt() const { return m_actual.target; }
  const EVec3& GetEye() const { return m_eye; }
  // Places the eye alone (tools and tests that set up a view by hand).
  void SetEye(const EVec3& eye) { m_eye = eye; }
  const EVec3& GetUp() const { return m_up; }
  void SetUp(const EVec3& up) { m_up = up; }
  float GetZoom() const { return m_desired.zoom; }
  // Stores the zoom and applies a zoom step of 0 (clamp and tilt).
  void SetZoom(float zoom);
  float GetRotAng() const { return m_desired.rotAng; }
  void SetRotAng(float degrees);
  void ApplyPan(float degrees);
  float GetTilt() const { return m_desired.tilt; }
  void SetTilt(float tilt) { m_desired.tilt = tilt; }
  const CameraParameters& GetDesired() const { return m_desired; }
  const CameraParameters& GetActual() const { return m_actual; }
  float GetCurZoomRatio() const;
  float GetActualZoomRatio() const;
  float GetFov() const;
  void SetFov(float fov);
  float GetFarPlane() const { return m_pParams->farPlane; }
  float GetNearPlane() const;
  void GetPos(EVec3& eye, EVec3& target, EVec3& up) const;
  void GetParams(EVec3& target, EVec3& eye, float& zoom, float& rot, float& tilt) const;
  void ForcePosition(const EVec3& target, const EVec3& eye, float zoom, float rot, float tilt);
  void SetPos(const EVec3& eye, const EVec3& target, const EVec3& up);
  void ForcePosition(const EVec3& eye, const EVec3& target, const EVec3& up) {
    SetPos(eye, target, up);
  }
  void SetPosAndReset(const EVec3& eye, const EVec3& target, const EVec3& up);
  void ForceTarget(const EVec3& p);
  void UpdateCameraLookAtManually(const EVec3& p);
  void UpdateStaticCamera(const EVec3& eye, const EVec3& target) {
    m_staticEye = eye;
    m_staticTarget = target;
  }
  void AlignCameraToWorld();
  void SetCenterNew(bool on) { m_centerNew = on; }
  void SetInterpolatingFromLotIntroCameraFlag(bool on) { m_interpIntro = on; }
  void SetInterpolatingToOrFromSocialModeCameraFlag(bool on) { m_interpSocial = on; }
  bool InterpolatingInLivemode() const { return m_interpolatingInLive; }
  bool IsCameraFarFromTuk() const;
  EVec3 GetTargetToEyeDesiredDir() const;
  float CalcTiltFromZoom(float zoom) const;
  E3DWindow* GetWin() { return &m_win; }
  const E3DWindow* GetWin() const { return &m_win; }
  int PointOffScreen(const EVec3& p) const;
  int PointOutsideScreenRect(const EVec3& p, float x0, float x1, float y0, float y1) const;
  // Keeps the cursor inside the cursor area (when the camera does not follow it instead).
  void ValidateCursorPosition(EVec3* p);
  EVec3 GetCursorPos() const;
  float GetCursorSpeed() const;
  float GetCursorLimitTopWidth() const;
  float GetCursorLimitDepth() const;
  const Quad& GetCursorArea() const { return m_cursorArea; }
  const Quad& GetTukArea() const { return m_tukArea; }
  // The room id under a world point: 0 without a house, 251 left of or in front of the house.
  uint8_t CalRoomId(const EVec3& p) const;
  uint8_t GetRoomId() const { return m_roomId; }
  bool IsEyeInOpaqueRoom() const { return m_eyeInOpaqueRoom; }
  static void GetObjectPosition(EVec3& out, const cXObject* object);
  static void GetObjectOrientation(EVec3& out, const cXObject* object);
  void DrawCameraInfo(ERC* rc);

  // ---- rotation, zoom and placement steps (public for the director and tests) ----
  bool HandleRotation();
  bool HandlePlayerRotation();
  bool HandleZoom();
  void ApplyZoom(float delta);
  void AdjustLookAtHeight();
  float GetZoomBasedHeightOffset(float zoom) const;
  void InterpolateActualCameraParamsToTarget(float dt);
  void FollowTukStiffWithPrediction();
  EVec3 CalcEyePosition(const CameraParameters& orbit) const;
  // The eye kept out of the ground and the building shells (dir: the unit target-to-eye
  // direction).
  void UpdateCameraPositionForTerrainDetection(EVec3& p, const EVec3& dir);
  // The ground height under a point by the level's downward ray from `height` above it (shells
  // included); false when nothing is under it.
  bool FindGroundHeight(const EVec3& point, float height, float& z);
  float GetLookUpAngle() const { return m_lookUpAngle; }
  float GetLookUpDrop() const { return m_lookUpDrop; }
  const EVec3& GetTargetPrediction() const { return m_targetPrediction; }
  const EVec3& GetLookAtVel() const { return m_lookAtVel; }
  const EVec3& GetEyeVel() const { return m_eyeVel; }
  float GetStoryHeight() const { return m_storyHeight; }
  void SetStoryHeight(float height) { m_storyHeight = height; }
  // Attachment setting (0 none, 1 to 4) with its objects.
  void SetAttachMode(int mode, cXObject* first, cXObject* second) {
    m_attachMode = mode;
    m_attachObj = first;
    m_attachObj2 = second;
  }
  // The critically damped spring step (implicit Euler) of an offset x from the goal with
  // velocity v; gives the new offset and updates v.
  static float SpringStep(float x, float& v, float mass, float stiffness, float damping, float dt);
  static EVec3 SpringStep(const EVec3& x, EVec3& v, float mass, float stiffness, float damping,
                          float dt);
  // One smooth step of a value towards its goal by diff * rate * dt, never past the goal.
  static float SmoothStep(float value, float goal, float rate, float dt);
  // Arms the blueprint 90-degree step again (shared by every camera).
  static void ResetBlueprintStep() { s_blueprintStepArmed = true; }

  // ---- flights (person switch, vehicle, start-up) ----
  void SwitchPerson();
  void InitTransportation();
  void InitStartupCam();
  void InitTeleportToNewLocation(const DefaultTuksCameraParameters::CamParam& param);
  void UpdateTukSwitchingCameraState();
  void SetTukSwitchingPredicate(bool (*predicate)(ETuksCam*)) { m_switchPredicate = predicate; }
  void SignalTukSwitchingCue() { m_switchCue = true; }
  bool GetTukSwitchingCue() const { return m_switchCue; }
  bool IsTukSwitchingInProgress() const;
  bool IsInInitStartupCam() const { return m_inStartupCam; }
  int GetSwitchState() const { return m_switchState; }
  static bool TukSwitchingWaitForDistanceDelta(ETuksCam* cam);
  static bool TukSwitchingWaitForCue(ETuksCam* cam);
  // The start-up flight's fixed high eye over the game's own town of 512 by 512 tiles: beyond its
  // far x edge, at its far y edge, 120 high.
  static const EVec3 kStartupEye;
  static constexpr float kStartupEyeTownSize = 512.0f;
  // The start-up flight's eye over a town of the given size (world units along x and y): the
  // fixed eye at the same place relative to the town, at the same height; a size of 0 (no town
  // known) keeps the fixed eye.
  static EVec3 StartupEyeForTown(const EVec2& townSize);

  // ---- noise ----
  void SetActiveNoiseSetting(CameraNoiseSetting setting);
  // A setting from game code; anything but -1 and 0 to 6 is refused.
  void SetActiveNoiseSetting(int setting);
  int GetActiveNoiseSetting() const { return m_noiseSetting; }
  EVec3 ApplyNoise(const EVec3& eye, const EVec3& lookAt, const EVec3& up);

  // Installs the camera's part of the vehicles' hooks: the current camera (CameraManager) follows
  // rides.
  static void InstallRideHooks();

 private:
  bool DirectorInControl() const;
  bool DirectorInSocialPlayerState() const;
  void SnapActualToDesired();
  void PlacedAtRest();
  void SetWinPos();
  void FollowInteractor();
  void CalcAndAdjustEyePosition(const CameraParameters& orbit, float dt);
  void CalcEyePositionSocialMode(float dt);
  void CalcTukArea();
  void CalcCursorArea();
  EVec3 ScreenRay(float sx, float sy) const;
  void RestoreTuning();
  void EnterFlightMode(CameraMode mode);
  void StartNoiseAnim(int setting);
  static float ClampedDt();
  float ZoomRatioOf(float zoom) const;

  TuksCameraParameters* m_pParams;
  int m_switchState = 0;
  bool m_switchCue = false;
  bool (*m_switchPredicate)(ETuksCam*) = nullptr;
  bool m_terrainHitValid = false;
  EVec2 m_terrainHitXY{0.0f, 0.0f};
  float m_terrainHitZ = 0.0f;
  E3DWindow m_win;
  Quad m_cursorArea;
  Quad m_tukArea;
  EVec3 m_lastTukPos{-1.0f, -1.0f, 0.0f};
  EVec3 m_tukVelocity{0.0f, 0.0f, 0.0f};
  EVec3 m_prediction{0.0f, 0.0f, 0.0f};
  EVec3 m_targetPrediction{0.0f, 0.0f, 0.0f};
  float m_zoomPush = 0.0f;
  float m_lookUpAngle = 0.0f;
  float m_lookUpDrop = 0.0f;
  bool m_zoomRested = true;
  EVec3 m_eye{0.0f, 0.0f, 0.0f};
  EVec3 m_up{0.0f, 0.0f, 1.0f};
  EVec3 m_noiseDir{0.0f, 0.0f, 0.0f};
  EVec3 m_noiseSeg{0.0f, 0.0f, 0.0f};
  EVec3 m_noiseOffset{0.0f, 0.0f, 0.0f};
  EVec3 m_lookAtVel{0.0f, 0.0f, 0.0f};
  EVec3 m_eyeVel{0.0f, 0.0f, 0.0f};
  uint32_t m_noiseAnimIds[TuksCameraParameters::kNoiseSettings] = {};
  uint32_t m_noiseAnimPlaying = 0;
  uint32_t m_ctrlFilterId = 0;
  cXObject* m_attachObj = nullptr;
  cXObject* m_attachObj2 = nullptr;
  uint8_t m_roomId = 0;
  CameraMode m_mode;
  CameraMode m_prevMode;
  CameraParameters m_desired;
  float m_storyHeight = 0.0f;
  CameraParameters m_actual;
  int m_noiseSetting = kNoiseNone;
  int m_attachMode = 0;
  bool m_interpInit = false;
  bool m_centerNew = true;
  bool m_eyeInOpaqueRoom = false;
  bool m_bMoved = false;
  bool m_interpSocial = false;
  bool m_interpIntro = false;
  bool m_interpolatingInLive = false;
  float m_pendingRot = 0.0f;
  bool m_inStartupCam = false;
  EVec3 m_staticEye{0.0f, 0.0f, 0.0f};
  EVec3 m_staticTarget{0.0f, 0.0f, 0.0f};
  int32_t m_switchEndTime = 0;
  const DefaultTuksCameraParameters::CamParam* m_switchParam = nullptr;
  float m_noiseElapsed = 0.0f;
  float m_noiseSegLen = 0.0f;

  static bool s_blueprintStepArmed;
};
