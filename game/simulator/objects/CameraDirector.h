// The camera's director: takes the game camera over for scripted shots (a cut, a timed blend, a
// camera animation on its own skeleton, the player-steered social shot), shows the letterbox bars,
// masks player 0's left stick while it holds the camera, lets the player cancel a cancellable shot
// with a stick, and hands the camera back at once or by flying to where the game camera would be.
// It owns the game's full-screen effects (motion blur, bloom, depth of field).
//
// The simulation's scripts drive it, so it lives beside the objects; the camera it moves belongs to
// the world, which it reaches through DirectedCamera and the links the world installs.
//
//   director.RegisterCurrentCamera(camera, false);
//   director.AttachDummy(dummy, &reference);
//   director.SetCameraCutAnim(animation);  director.StartAnim(animation, false, true);
//   // each frame: director.Update(); ... director.Draw(rc);
//   director.ReleaseToGameCamera();
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"

class EAnimController;
class ERC;
class FrameEffectsManager;

// The game camera as the director moves it. Fields of view are in degrees here.
class DirectedCamera {
 public:
  virtual ~DirectedCamera() = default;
  virtual void GetPos(EVec3& eye, EVec3& target, EVec3& up) const = 0;
  virtual void SetPos(const EVec3& eye, const EVec3& target, const EVec3& up) = 0;
  virtual void SetPosAndReset(const EVec3& eye, const EVec3& target, const EVec3& up) = 0;
  virtual float GetFov() const = 0;
  virtual void SetFov(float degrees) = 0;
  virtual float GetZoom() const = 0;
  virtual void SetZoom(float zoom) = 0;
  virtual void SetTarget(const EVec3& target) = 0;
  virtual void SetUp(const EVec3& up) = 0;
  virtual void Reset() = 0;
  // Re-centres on the selected person with its facing (rotation FLT_MAX).
  virtual void ResetPos() = 0;
  virtual void SetCenterNew(bool on) = 0;
  virtual void Update() = 0;
  virtual void SetActiveNoiseSetting(int setting) = 0;
  virtual void SetInterpolatingToOrFromSocialModeCameraFlag(bool on) = 0;
  virtual void SetInterpolatingFromLotIntroCameraFlag(bool on) = 0;
  // The shared camera parameters the director changes while it holds the camera.
  virtual float& MinFov() = 0;
  virtual float& MaxFov() = 0;
  virtual float& NearPlaneMaxZoom() = 0;
  virtual float& NearPlaneMinZoom() = 0;
  virtual int32_t& SubjectKind() = 0;
  virtual EVec3 GetSocialTargetOffset() const = 0;
  virtual float GetMinZoom() const = 0;
};

// What the director asks of the layers above it; installed once by the world.
struct CameraDirectorLinks {
  // The director's view of a registered camera (the camera manager's current camera); null when
  // the camera cannot be directed.
  DirectedCamera* (*directedCamera)(void* camera) = nullptr;
  // The simulator is stalled (no simulator: not stalled).
  bool (*simulatorStalled)() = nullptr;
  // The speed a camera animation plays at: the simulator's speed multiplier in the start mode,
  // else 1.
  float (*animationSpeed)() = nullptr;
};

// The first point of an engine camera that a cut or blend goes to: its pose and field of view
// (radians; 0 stands for 45 degrees).
struct CameraShotPoint {
  EMat4 matrix;
  float fov = 0.0f;
};

class CameraDirector {
 public:
  enum State : int32_t {
    kCamDirIdle = 0,
    kCamDirLocked = 1,
    kCamDirHold = 2,
    kCamDirCut = 3,
    kCamDirInterp = 5,
    kCamDirAnim = 6,
    kCamDirCancel = 7,
    kCamDirSocial = 8,
  };
  enum CamDirInterpType : int32_t { kCamDirInterpBySpeed = 0, kCamDirInterpByTime = 1 };
  enum : int32_t { kCancelNotAllowed = 0, kCancelAllowed = 1, kCancelTriggered = 2 };

  // The left-stick bits of player 0's controller masked while the director holds the camera.
  static constexpr uint32_t kLeftStickMask = 0xF0000;
  static constexpr int kLeftStickFilterPriority = 100;
  static constexpr float kCancelStickMove = 0.2f;
  static constexpr float kCancelFlightSpeed = 5.0f;
  static constexpr float kAnimHoldSeconds = 5.0f;
  static constexpr float kFocusHeight = 0.5f;
  static constexpr float kLetterBoxBar = 0.2f;

  static CameraDirectorLinks s_links;

  CameraDirector();
  virtual ~CameraDirector();
  CameraDirector(const CameraDirector&) = delete;
  CameraDirector& operator=(const CameraDirector&) = delete;

  // The director of code that has no game-wide state to ask (made on first use).
  static CameraDirector* GetInstance();

  void InitAnim(uint32_t skeletonId);
  void Reset();
  void Enable() { m_flags &= ~1u; }
  void Disable() { m_flags |= 1u; }
  bool IsEnabled() const { return (m_flags & 1u) == 0; }

  // ---- Requests ----
  virtual void RegisterCurrentCamera(void* camera, bool force);
  void InitCurrentCamera();
  void ReleaseCurrentCamera();
  // The dummy's first point is the matrix at its start.
  virtual void AttachDummy(void* dummy, const EMat4* matrix);
  virtual void SetCameraCut(const CameraShotPoint* engineCamera);
  virtual void SetCameraCutAnim(uint32_t animId);
  virtual void SetCameraInterp(const CameraShotPoint* engineCamera, float time, int type);
  virtual void SetCameraInterpAnim(uint32_t animId, float time, int type, float f, bool flags);
  void SetUpInterpCamera(float time, int type);
  virtual bool StartAnim(uint32_t animId, bool flag, bool holdAfter);
  void SetLockState() { m_state = kCamDirLocked; }
  void SetHoldState(float seconds) {
    m_state = kCamDirHold;
    m_holdTime = seconds;
  }
  virtual bool ReleaseToGameCamera();
  virtual bool InterpToGameCamera(float time, int type);
  bool InterpToCancelCamera(float time, int type, bool track);
  virtual void CancelEnable() { m_cancel = kCancelAllowed; }
  virtual void CancelDisable() { m_cancel = kCancelNotAllowed; }
  virtual bool IsCancelTriggered() const { return m_cancel == kCancelTriggered; }
  int32_t GetCancel() const { return m_cancel; }
  void LetterBox(bool on) {
    if (IsEnabled()) m_letterBox = on;
  }
  bool GetLetterBox() const { return m_letterBox; }
  void SetIsIntroPlaying(bool playing) { m_introPlaying = playing; }
  bool IsIntroPlaying() const { return m_introPlaying; }
  // Asks the HUD to hide (1) or not (0); the director itself only ever clears it.
  void ForceDisableHud(bool on) { m_forceDisableHud = on ? 1 : 0; }
  bool IsForceDisableHud() const { return m_forceDisableHud != 0; }
  FrameEffectsManager* GetFrameEffectsManager() const { return m_frameEffects; }
  const EMat4* GetOffsetMatrix() const { return m_attachOffset; }

  virtual State GetState() const { return m_state; }
  bool IsInControl() const { return GetState() != kCamDirIdle && GetState() != kCamDirSocial; }
  bool IsLockedState() const { return GetState() == kCamDirLocked; }
  bool IsHoldState() const { return GetState() == kCamDirHold; }
  bool IsInSocialModePlayerControlledCameraMode() const { return GetState() == kCamDirSocial; }

  // ---- The frame ----
  void Update();
  void Draw(ERC* rc);
  // Widens the camera's field-of-view limits to hold the value and sets it.
  void SetFOV(float radians);

  // ---- Read-outs ----
  void* GetCamera() const { return m_cameraKey; }
  const void* GetDummy() const { return m_dummy; }
  const EMat4& GetShot() const { return m_shot; }
  float GetShotFov() const { return m_shotFov; }
  float GetHoldTime() const { return m_holdTime; }
  float GetInterpDuration() const { return m_interpDuration; }
  bool IsInterpolating() const { return m_interpolating; }
  uint32_t GetControlFilter() const { return m_ctrlFilter; }
  const EMat4& GetGameCamView() const { return m_gameCamView; }
  EAnimController* GetAnimController() const { return m_anim; }
  int32_t GetNextState() const { return m_nextState; }
  bool IsKindOverridden() const { return m_kindOverridden; }

 protected:
  State m_state = kCamDirIdle;

 private:
  void DisableControls();
  void EnableControls();
  bool CheckCancelled();
  bool Interp();
  void UpdateCameraPosAndFOV();
  void CalcTuksCam();
  void CalcCancelCam();
  void InitTuksCamera();
  EMat4 AttachFrame() const;
  bool Refused() const { return m_cancel == kCancelTriggered || !IsEnabled(); }
  bool StartCameraAnim(uint32_t animId);
  void ClearShot();
  void ReturnSteps();
  static float CameraAnimFov(float radians);

  EMat4 m_gameCamView;
  EMat4 m_interpFrom;
  EMat4 m_shot;
  EMat4 m_identity;
  EAnimController* m_anim = nullptr;
  EVec3 m_gameCamTarget{0.0f, 0.0f, 0.0f};
  EVec3 m_gameCamUp{0.0f, 0.0f, 1.0f};
  FrameEffectsManager* m_frameEffects = nullptr;
  const EMat4* m_attachDummy = nullptr;
  const EMat4* m_attachOffset = nullptr;
  const void* m_dummy = nullptr;
  DirectedCamera* m_camera = nullptr;
  void* m_cameraKey = nullptr;
  float m_holdTime = 0.0f;
  float m_gameCamFov = 0.0f;
  float m_gameCamMinFov = 0.0f;
  float m_gameCamMaxFov = 0.0f;
  float m_gameCamNearMax = 0.0f;
  float m_gameCamNearMin = 0.0f;
  float m_focusHeight = kFocusHeight;
  float m_interpStartTime = 0.0f;
  float m_interpDuration = 0.0f;
  float m_interpFromFov = 0.0f;
  float m_shotFov = 0.0f;
  float m_animFrame = 0.0f;
  bool m_kindOverridden = false;
  int32_t m_forceDisableHud = 0;
  uint32_t m_flags = 0;
  uint32_t m_ctrlFilter = 0;
  int32_t m_cancel = kCancelNotAllowed;
  int32_t m_nextState = 0;
  bool m_introPlaying = false;
  bool m_interpolating = false;
  bool m_useAttachFrame = true;
  bool m_letterBox = false;
  bool m_cancelTrack = false;
};

// The director's motion blur on (at once, half of the previous frame blended in) and off (over
// 0.3 s); the social shot's depth of field off. Each does nothing without the manager or effect.
void TurnOnMotionBlur(FrameEffectsManager* manager);
void TurnOffMotionBlur(FrameEffectsManager* manager);
void TurnOffSocialModeEffects(FrameEffectsManager* manager);
