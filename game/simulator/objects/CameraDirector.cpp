/*
 * Takes the player's camera away from normal play for directed shots (cuts, timed flights,
 * animations, a social view) and hands it back with its own limits. Registering a camera captures
 * its pose, field of view and limits as the game view. The shot methods then mostly just fill
 * m_shot, m_shotFov and m_state, and Update, run once per frame, moves the camera according to
 * that state. m_shot has two roles: the pose to reach during a cut or flight, and the root matrix
 * while an animation plays. Returning or cancelling works from the captured game view, so the
 * capture must come before any shot.
 */
#include "game/simulator/objects/CameraDirector.h"

#include <cmath>

#include "base/EQuat.h"
#include "base/EVec2.h"
#include "base/EVec4.h"
#include "base/core/EClock.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/effects/FrameEffect.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"

// Each hook may be null: without directedCamera a registered key yields no camera, without
// animationSpeed animations run at 1.0, and without simulatorStalled the hold timer counts down on
// every update.
CameraDirectorLinks CameraDirector::s_links;

namespace {

constexpr float kDirectorPi = 3.14159265358979f;
// The director keeps fields of view in radians while the camera's GetFov, SetFov and limits use
// degrees, so every crossing between the two converts.
constexpr float kDirectorDegToRad = kDirectorPi / 180.0f;
constexpr float kDirectorRadToDeg = 180.0f / kDirectorPi;
// A camera animation's field of view outside 15 to 80 degrees stands for 45 degrees.
constexpr float kDirectorAnimMinFov = 15.0f * kDirectorDegToRad;
constexpr float kDirectorAnimMaxFov = 80.0f * kDirectorDegToRad;
constexpr float kDirectorDefaultFov = 45.0f * kDirectorDegToRad;
constexpr float kDirectorNoCameraFov = 50.0f * kDirectorDegToRad;
// The closer near planes while the director holds the camera.
constexpr float kDirectorNearMax = 0.6f;
constexpr float kDirectorNearMin = 0.5f;
constexpr int kDirectorNoNoise = -1;
constexpr uint32_t kDirectorTrack = kTrackFlagDefault;

EController* DirectorPlayerController() {
  return _pCtrlMan != nullptr ? _pCtrlMan->GetPlayerController(0) : nullptr;
}

// Gives the camera parameters back the limits and near planes captured with the camera.
void RestoreDirectedLimits(DirectedCamera* camera, float maxFov, float minFov, float nearMax,
                           float nearMin) {
  // The accessors return references, so these assignments write straight into the camera's
  // parameters. SetFOV may have widened the two field of view limits since the capture; this
  // undoes that too.
  if (camera == nullptr) return;
  camera->MaxFov() = maxFov;
  camera->MinFov() = minFov;
  camera->NearPlaneMaxZoom() = nearMax;
  camera->NearPlaneMinZoom() = nearMin;
}

float DirectorSystemSeconds() { return static_cast<float>(_sysclock.GetSec()); }

// The fourth vector of a pose is the eye and the negated third is the view direction: an identity
// pose sits at the origin and looks along (0, 0, -1).
EVec3 DirectorEye(const EMat4& m) { return EVec3(m[3].x, m[3].y, m[3].z); }
EVec3 DirectorViewDir(const EMat4& m) { return EVec3(-m[2].x, -m[2].y, -m[2].z); }

}  // namespace

CameraDirector* CameraDirector::GetInstance() {
  // The static holds a pointer, so the director is built on the first call and its destructor does
  // not run at program exit.
  static CameraDirector* s_director = new CameraDirector();
  return s_director;
}

CameraDirector::CameraDirector() {
  m_gameCamView.Id();
  m_interpFrom.Id();
  m_shot.Id();
  m_identity.Id();
  m_anim = new EAnimController();
  // The controller must exist and have its skeleton before any shot: the animation methods refuse
  // to start while its node count is 0.
  InitAnim(EResourceManager::CalcId("CAM_BASE", true));
  m_frameEffects = new FrameEffectsManager();
  m_frameEffects->Init();
  Reset();
}

CameraDirector::~CameraDirector() {
  // Dropping the camera first keeps the closing Reset from writing limits into it, and the null
  // m_anim further down makes that Reset skip stopping tracks on a deleted controller.
  m_camera = nullptr;
  m_cameraKey = nullptr;
  m_anim->Shutdown(this);
  delete m_anim;
  m_anim = nullptr;
  m_frameEffects->Shutdown();
  delete m_frameEffects;
  m_frameEffects = nullptr;
  Reset();
}

void CameraDirector::InitAnim(uint32_t skeletonId) {
  m_anim->Init(this, skeletonId, kAnimatedCamera, 0);
}

void CameraDirector::Reset() {
  Enable();
  // Must run while m_camera is still set: EnableControls returns early without a camera and would
  // leave the stick filter in place.
  EnableControls();
  // A camera still held gets its captured limits and near planes back: the shared camera
  // parameters must not keep the director's values once it lets the camera go.
  RestoreDirectedLimits(m_camera, m_gameCamMaxFov, m_gameCamMinFov, m_gameCamNearMax,
                        m_gameCamNearMin);
  m_state = kCamDirIdle;
  m_nextState = 0;
  m_camera = nullptr;
  m_cameraKey = nullptr;
  m_interpStartTime = 0.0f;
  m_interpDuration = 0.0f;
  m_interpolating = false;
  ClearShot();
  m_letterBox = false;
  m_cancel = kCancelNotAllowed;
  m_cancelTrack = false;
  m_flags = 0;
  if (m_anim != nullptr) m_anim->StopAllTracks();
  ForceDisableHud(false);
}

void CameraDirector::ClearShot() {
  m_shot.Id();
  m_shotFov = 0.0f;
  // The attachments are borrowed pointers; they are forgotten here, not deleted.
  m_attachDummy = nullptr;
  m_attachOffset = nullptr;
  m_dummy = nullptr;
  m_animFrame = 0.0f;
  m_useAttachFrame = true;
}

// Multiplies the attached matrices in the order dummy, then offset, leaving out a missing one;
// with neither the result is identity. The matrices are read through their pointers at each call,
// so a moving dummy gives its current place, and both must outlive the attachment.
EMat4 CameraDirector::AttachFrame() const {
  EMat4 frame = m_identity;
  if (m_attachDummy != nullptr) frame = frame * *m_attachDummy;
  if (m_attachOffset != nullptr) frame = frame * *m_attachOffset;
  return frame;
}

// ---- Cameras ----

void CameraDirector::RegisterCurrentCamera(void* camera, bool force) {
  // Without force, a null camera or the one already held changes nothing. With force, null lets go
  // of the camera pointer and the same camera is captured again.
  if ((camera == nullptr || camera == m_cameraKey) && !force) return;
  m_cameraKey = camera;
  m_camera = camera != nullptr && s_links.directedCamera != nullptr ? s_links.directedCamera(camera)
                                                                    : nullptr;
  InitCurrentCamera();
}

void CameraDirector::InitTuksCamera() {
  if (m_camera == nullptr) return;
  EVec3 eye, target, up;
  m_camera->GetPos(eye, target, up);
  m_gameCamView.LookAtPos(eye, target, up);
  m_gameCamTarget = target;
  m_gameCamUp = up;
  m_camera->SetInterpolatingToOrFromSocialModeCameraFlag(false);
  m_camera->SetInterpolatingFromLotIntroCameraFlag(false);
  // Stored in radians, unlike the limits below, which are kept exactly as the camera gives them so
  // they can be written back unchanged.
  m_gameCamFov = m_camera->GetFov() * kDirectorDegToRad;
  m_gameCamMaxFov = m_camera->MaxFov();
  m_gameCamMinFov = m_camera->MinFov();
  // The near planes have to be read before the director's closer values overwrite them a few lines
  // down, or there would be nothing to restore.
  m_gameCamNearMax = m_camera->NearPlaneMaxZoom();
  m_gameCamNearMin = m_camera->NearPlaneMinZoom();
  m_focusHeight = kFocusHeight;
  m_camera->NearPlaneMaxZoom() = kDirectorNearMax;
  m_camera->NearPlaneMinZoom() = kDirectorNearMin;
}

void CameraDirector::InitCurrentCamera() {
  InitTuksCamera();
  ClearShot();
}

void CameraDirector::ReleaseCurrentCamera() {
  // Comes before m_camera is cleared, since the filter is removed only while a camera is held.
  // Unlike Reset, the steps here leave m_letterBox, m_cancel, m_flags and the animation tracks
  // alone.
  Enable();
  EnableControls();
  if (m_camera != nullptr) {
    RestoreDirectedLimits(m_camera, m_gameCamMaxFov, m_gameCamMinFov, m_gameCamNearMax,
                          m_gameCamNearMin);
    m_camera->SetUp(EVec3(0.0f, 0.0f, 1.0f));
    m_camera->SetActiveNoiseSetting(kDirectorNoNoise);
    m_camera->SetZoom(m_camera->GetMinZoom());
  }
  m_state = kCamDirIdle;
  m_nextState = 0;
  m_camera = nullptr;
  m_cameraKey = nullptr;
  m_interpStartTime = 0.0f;
  m_interpDuration = 0.0f;
  m_interpolating = false;
  ClearShot();
  ForceDisableHud(false);
}

// ---- Shots ----

void CameraDirector::AttachDummy(void* dummy, const EMat4* matrix) {
  if (Refused()) return;
  // Two nulls mean detach; this path leaves the controls as they are.
  if (dummy == nullptr && matrix == nullptr) {
    m_attachDummy = nullptr;
    m_attachOffset = nullptr;
    m_dummy = nullptr;
    return;
  }
  m_dummy = dummy;
  // The dummy pointer is read as the address of an EMat4, so whatever is passed must begin with
  // its matrix. A missing partner becomes identity, so the product equals the one that was given.
  m_attachDummy = dummy != nullptr ? static_cast<const EMat4*>(dummy) : &m_identity;
  m_attachOffset = matrix != nullptr ? matrix : &m_identity;
  m_animFrame = 0.0f;
  m_useAttachFrame = true;
  DisableControls();
}

void CameraDirector::SetCameraCut(const CameraShotPoint* engineCamera) {
  if (Refused()) return;
  m_animFrame = 0.0f;
  // Tells Update to keep m_shot after the cut, and StartAnim to take the camera's own pose as its
  // root instead of the attachment's.
  m_useAttachFrame = false;
  if (engineCamera == nullptr) {
    m_shot.Id();
    m_shotFov = kDirectorNoCameraFov;
    return;
  }
  m_shot = engineCamera->matrix;
  // A field of view of 0 counts as not set and becomes 45 degrees; other values are taken as
  // radians without a range check.
  m_shotFov = engineCamera->fov == 0.0f ? kDirectorDefaultFov : engineCamera->fov;
  // With something attached, the shot point is relative to it; with nothing attached the matrix is
  // used as it stands.
  if (m_attachDummy != nullptr) m_shot = m_shot * *m_attachDummy;
  if (m_attachOffset != nullptr) m_shot = m_shot * *m_attachOffset;
  m_state = kCamDirCut;
  DisableControls();
}

float CameraDirector::CameraAnimFov(float radians) {
  // Both ends of the range are accepted: 60 degrees stays 60, while 10 or 90 becomes 45.
  return radians < kDirectorAnimMinFov || radians > kDirectorAnimMaxFov ? kDirectorDefaultFov
                                                                        : radians;
}

bool CameraDirector::StartCameraAnim(uint32_t animId) {
  // Earlier tracks are stopped even if the new animation then fails to start; the result tells
  // whether a track was obtained.
  m_anim->StopAllTracks();
  return m_anim->SetTrackAnim(static_cast<eTrackFlags>(kDirectorTrack), animId, -1, -1.0f,
                              nullptr) != nullptr;
}

void CameraDirector::SetCameraCutAnim(uint32_t animId) {
  if (Refused() || m_camera == nullptr || m_anim->GetNodeCount() == 0) return;
  if (!StartCameraAnim(animId)) return;
  // m_shot goes into Compute as the root and is then overwritten with the resulting pose of node
  // 0, the camera node. The animation is evaluated once here, without moving the camera until
  // Update handles the cut.
  m_shot = AttachFrame();
  m_anim->Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
  m_anim->Compute(m_shot);
  const EMat4* nodes = m_anim->GetNodeMatrices();
  if (nodes == nullptr) return;
  m_shot = nodes[0];
  if (const EACNodeState* states = m_anim->GetNodeStates())
    m_shotFov = CameraAnimFov(states[0].fieldOfView);
  // Remembered so that a following StartAnim continues from the frame the cut showed.
  m_animFrame = m_anim->GetTrackFrame(kTrackFlagExecuting);
  m_state = kCamDirCut;
  m_useAttachFrame = true;
  DisableControls();
}

void CameraDirector::SetCameraInterp(const CameraShotPoint* engineCamera, float time, int type) {
  if (Refused()) return;
  SetCameraCut(engineCamera);
  if (engineCamera == nullptr) return;
  // Needs the target that SetCameraCut has just stored, because a flight by speed measures its
  // distance to m_shot. The state is set afterwards to replace kCamDirCut; otherwise the next
  // Update would jump to the target.
  SetUpInterpCamera(time, type);
  m_state = kCamDirInterp;
  DisableControls();
}

void CameraDirector::SetCameraInterpAnim(uint32_t, float, int, float, bool) {
  if (Refused() || m_camera == nullptr || m_anim->GetNodeCount() == 0) return;
  m_camera->SubjectKind() = 2;
  // Records that the subject kind was changed here, so ReturnSteps sets it back to 0 only in that
  // case.
  m_kindOverridden = true;
  m_camera->SetZoom(m_camera->GetZoom());
  m_camera->SetTarget(AttachFrame() * m_camera->GetSocialTargetOffset());
  TurnOnMotionBlur(m_frameEffects);
  m_camera->SetInterpolatingToOrFromSocialModeCameraFlag(true);
  // Update has no case for this state, so the director does not place the camera while it lasts.
  m_state = kCamDirSocial;
}

void CameraDirector::SetUpInterpCamera(float time, int type) {
  if (m_camera != nullptr) {
    EVec3 eye, target, up;
    m_camera->GetPos(eye, target, up);
    // The flight starts from wherever the camera is now, not from the previous shot.
    m_interpFrom.LookAtPos(eye, target, up);
    m_interpFrom.Normalize();
    m_interpFromFov = m_camera->GetFov() * kDirectorDegToRad;
  }
  // In this mode the time argument is a speed. The duration is the largest of three differences
  // (quaternion, eye position, field of view in radians) divided by it: differences of 0.8, 12 and
  // 0.2 at speed 6 give 12 / 6 = 2 seconds.
  if (type == kCamDirInterpBySpeed) {
    EQuat from, to;
    from.FromMat4(m_interpFrom);
    to.FromMat4(m_shot);
    const float a = (from - to).Mag();
    const float b = (DirectorEye(m_interpFrom) - DirectorEye(m_shot)).Mag();
    const float c = std::fabs(m_interpFromFov - m_shotFov);
    m_interpDuration = std::fmax(a, std::fmax(b, c)) / time;
  } else {
    m_interpDuration = time;
  }
  m_interpStartTime = DirectorSystemSeconds();
  m_interpolating = true;
}

bool CameraDirector::StartAnim(uint32_t animId, bool, bool holdAfter) {
  if (Refused() || m_camera == nullptr || m_anim->GetNodeCount() == 0) return false;
  if (!StartCameraAnim(animId)) return false;
  // Starts at the frame left by SetCameraCutAnim, or at 0 after a plain cut or a new attachment.
  m_anim->SetTrackFrame(kTrackFlagExecuting, m_animFrame, true);
  if (m_useAttachFrame) {
    m_shot = AttachFrame();
  } else {
    EVec3 eye, target, up;
    m_camera->GetPos(eye, target, up);
    m_shot.LookAtPos(eye, target, up);
  }
  m_state = kCamDirAnim;
  // Update takes this value up in kCamDirLocked: the end of the animation leads to Locked, and the
  // next update moves on to Hold or stays Locked. The hold time starts to run on the update after
  // that.
  m_nextState = holdAfter ? kCamDirHold : kCamDirLocked;
  m_holdTime = kAnimHoldSeconds;
  DisableControls();
  return true;
}

// ---- Returning to the game camera ----

void CameraDirector::ReturnSteps() {
  TurnOffSocialModeEffects(m_frameEffects);
  if (m_camera != nullptr && m_kindOverridden) {
    m_camera->SubjectKind() = 0;
    m_kindOverridden = false;
  }
  LetterBox(false);
  // Leaving the intro, the game view is worked out afresh, then the camera is put back at the
  // intro's eye and target with a level up vector, so that its own flight can start from there.
  if (m_introPlaying && m_camera != nullptr) {
    EVec3 eye, target, up;
    m_camera->GetPos(eye, target, up);
    CalcTuksCam();
    m_camera->SetPos(eye, target, EVec3(0.0f, 0.0f, 1.0f));
    m_camera->SetZoom(m_camera->GetMinZoom());
    m_camera->SetInterpolatingFromLotIntroCameraFlag(true);
    m_introPlaying = false;
  }
}

bool CameraDirector::ReleaseToGameCamera() {
  if (Refused()) return false;
  // ReturnSteps works on m_camera, which ReleaseCurrentCamera clears, so the two cannot change
  // places.
  ReturnSteps();
  ReleaseCurrentCamera();
  return true;
}

bool CameraDirector::InterpToGameCamera(float, int) {
  if (Refused() || m_camera == nullptr) return false;
  ReturnSteps();
  TurnOnMotionBlur(m_frameEffects);
  // The director does no flight of its own here and ignores both arguments: it raises the camera's
  // flag and lets go. The flag must follow ReturnSteps, which may capture the game view again and
  // thereby clear it, and must precede the release, which drops the camera pointer.
  m_camera->SetInterpolatingToOrFromSocialModeCameraFlag(true);
  ReleaseCurrentCamera();
  m_state = kCamDirIdle;
  return true;
}

bool CameraDirector::InterpToCancelCamera(float time, int type, bool track) {
  if (m_camera == nullptr || !IsEnabled()) return false;
  // Sets the game view as the target and kCamDirCancel as the state, and leaves the camera at its
  // present pose, from which SetUpInterpCamera then starts the flight.
  CalcCancelCam();
  m_cancelTrack = track;
  SetUpInterpCamera(time, type);
  m_animFrame = 0.0f;
  DisableControls();
  return true;
}

void CameraDirector::CalcTuksCam() {
  if (m_camera == nullptr) return;
  // Works out a fresh game view: the present pose is saved, the camera is moved to the captured
  // view and allowed to settle, the result is captured, and the saved pose is put back. The state
  // is idle meanwhile and restored at the end.
  const State remembered = m_state;
  m_state = kCamDirIdle;
  m_camera->Reset();
  EVec3 e0, t0, u0;
  m_camera->GetPos(e0, t0, u0);
  const float fov0 = m_camera->GetFov() * kDirectorDegToRad;
  m_camera->SetPos(DirectorEye(m_gameCamView), m_gameCamTarget, m_gameCamUp);
  // The camera must have its own limits back before InitTuksCamera captures again; otherwise the
  // director's near planes of 0.6 and 0.5 would be recorded as the game's values.
  RestoreDirectedLimits(m_camera, m_gameCamMaxFov, m_gameCamMinFov, m_gameCamNearMax,
                        m_gameCamNearMin);
  m_camera->SetCenterNew(false);
  m_camera->ResetPos();
  m_camera->SetCenterNew(true);
  EVec3 e2, t2, u2;
  m_camera->GetPos(e2, t2, u2);
  m_camera->SetPosAndReset(e0, t2, u2);
  m_camera->Update();
  InitTuksCamera();
  m_camera->SetPos(e0, t0, u0);
  // Follows the capture on purpose of order: SetFOV can widen the limits to fit the saved field of
  // view, and that widening must not end up in the captured values.
  SetFOV(fov0);
  m_camera->Update();
  m_shot = m_gameCamView;
  m_shotFov = m_gameCamFov;
  m_state = remembered;
}

void CameraDirector::CalcCancelCam() {
  if (m_camera == nullptr) return;
  EVec3 e0, t0, u0;
  m_camera->GetPos(e0, t0, u0);
  const float fov0 = m_camera->GetFov() * kDirectorDegToRad;
  // Unlike CalcTuksCam, this does not bring the old state back but ends in kCamDirCancel, and it
  // does not call the camera's Reset.
  m_state = kCamDirIdle;
  m_camera->SetPos(DirectorEye(m_gameCamView), m_gameCamTarget, m_gameCamUp);
  RestoreDirectedLimits(m_camera, m_gameCamMaxFov, m_gameCamMinFov, m_gameCamNearMax,
                        m_gameCamNearMin);
  m_camera->SetCenterNew(false);
  m_camera->ResetPos();
  m_camera->SetCenterNew(true);
  EVec3 e2, t2, u2;
  m_camera->GetPos(e2, t2, u2);
  m_camera->SetPosAndReset(e0, t2, u2);
  m_camera->Update();
  // Also clears the shot and the attachments, so m_shot and m_shotFov have to be filled after this
  // call, not before.
  InitCurrentCamera();
  m_state = kCamDirCancel;
  m_camera->SetPos(e0, t0, u0);
  SetFOV(fov0);
  m_camera->Update();
  m_shot = m_gameCamView;
  m_shotFov = m_gameCamFov;
}

// ---- Controls ----

void CameraDirector::DisableControls() {
  // A filter handle of 0 means none is installed, so repeated calls from the shot methods add a
  // single filter.
  if (m_ctrlFilter != 0 || m_camera == nullptr || _pCtrlMan == nullptr ||
      !_pCtrlMan->GetPlayerMapped(0))
    return;
  if (EController* controller = DirectorPlayerController())
    m_ctrlFilter = controller->AddFilter(kLeftStickMask, "CameraDirector: mask LEFT stick control",
                                         kLeftStickFilterPriority);
}

void CameraDirector::EnableControls() {
  if (m_ctrlFilter == 0 || m_camera == nullptr) return;
  // Without a controller the handle is kept, so a later call can still remove the filter.
  if (EController* controller = DirectorPlayerController()) {
    controller->RemoveFilter(m_ctrlFilter);
    m_ctrlFilter = 0;
  }
}

bool CameraDirector::CheckCancelled() {
  // Update changes m_cancel to kCancelTriggered on the first stick movement, so one permission
  // gives one cancel.
  if (m_cancel != kCancelAllowed || !IsEnabled()) return false;
  EController* controller = DirectorPlayerController();
  if (controller == nullptr) return false;
  return controller->StickMoved(0, kCancelStickMove, m_ctrlFilter) ||
         controller->StickMoved(1, kCancelStickMove, m_ctrlFilter);
}

// ---- The frame ----

bool CameraDirector::Interp() {
  const float t = (DirectorSystemSeconds() - m_interpStartTime) / m_interpDuration;
  if (m_camera == nullptr) return false;
  EMat4 end = m_shot;
  // Normalizes a copy; m_shot itself stays as it was set.
  end.Normalize();
  bool running = false;
  EMat4 pose;
  if (t < 1.0f) {
    // Both poses turn about the point where their view ray meets the focus plane.
    auto focus = [this](const EMat4& m, EVec3& point, float& k) {
      const EVec3 p = DirectorEye(m);
      const EVec3 f = DirectorViewDir(m);
      // Distance along the view ray to the plane z = m_focusHeight. With the eye at z 5, the plane
      // at 1 and f.z = -0.5, k = (1 - 5) / -0.5 = 8. A nearly level ray would divide by almost
      // zero, so it uses 1.
      k = std::fabs(f.z) > 0.001f ? (m_focusHeight - p.z) / f.z : 1.0f;
      point = p + f * k;
    };
    EVec3 fs, fe;
    float ks = 1.0f, ke = 1.0f;
    focus(m_interpFrom, fs, ks);
    focus(end, fe, ke);
    const EVec3 point = fs + (fe - fs) * t;
    pose.BlendQuat(t, m_interpFrom, end);
    const float k = ks + t * (ke - ks);
    // The focus point moves in a straight line and the eye is placed behind it along the blended
    // direction, which replaces the blended translation. At t = 0 this gives back the starting
    // eye.
    const EVec3 eye = point - DirectorViewDir(pose) * k;
    pose[3] = EVec4(eye.x, eye.y, eye.z, 1.0f);
    running = true;
  } else {
    // The last step lands exactly on the target and returns false; Update leaves the flight state
    // one update later.
    pose = end;
  }
  float fov = m_shotFov;
  if (t < 1.0f && m_interpFromFov != m_shotFov) {
    // Linear in radians: from 0.8 to 0.6 at t = 0.25 gives 0.75.
    fov = m_interpFromFov + t * (m_shotFov - m_interpFromFov);
    running = true;
  }
  EVec3 eye, target, up;
  pose.GetLookAtPos(eye, target, up);
  m_camera->SetPos(eye, target, up);
  SetFOV(fov);
  return running;
}

void CameraDirector::UpdateCameraPosAndFOV() {
  if (m_camera == nullptr) {
    if (m_anim->IsTrackValid(kTrackFlagExecuting)) m_anim->StopAllTracks();
    return;
  }
  m_anim->SetGlobalSpeed(s_links.animationSpeed != nullptr ? s_links.animationSpeed() : 1.0f);
  m_anim->Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
  // m_shot stays the fixed root from frame to frame; writing the animated pose back into it would
  // add the motion up.
  const EMat4 root = m_shot;
  m_anim->Compute(root);
  if (const EMat4* nodes = m_anim->GetNodeMatrices()) {
    EVec3 eye, target, up;
    nodes[0].GetLookAtPos(eye, target, up);
    m_camera->SetPos(eye, target, up);
  }
  if (const EACNodeState* states = m_anim->GetNodeStates())
    SetFOV(CameraAnimFov(states[0].fieldOfView));
}

void CameraDirector::SetFOV(float radians) {
  if (m_camera == nullptr) return;
  const float degrees = radians * kDirectorRadToDeg;
  // Widens the camera's limits to include the wanted value: with a maximum of 40, asking for 50
  // raises it to 50. The wider limits last until RestoreDirectedLimits runs.
  if (degrees > m_camera->MaxFov()) m_camera->MaxFov() = degrees;
  if (degrees < m_camera->MinFov()) m_camera->MinFov() = degrees;
  m_camera->SetFov(degrees);
}

void CameraDirector::Update() {
  // Checked before the switch, so the cancel flight makes its first step in the same update.
  // Excluding kCamDirCancel keeps a running flight from being started again.
  if (IsInControl() && m_state != kCamDirCancel && CheckCancelled()) {
    m_cancel = kCancelTriggered;
    InterpToCancelCamera(kCancelFlightSpeed, kCamDirInterpBySpeed, false);
  }
  switch (m_state) {
    case kCamDirCut: {
      if (m_camera == nullptr) break;
      EVec3 eye, target, up;
      m_shot.GetLookAtPos(eye, target, up);
      m_camera->SetPos(eye, target, up);
      SetFOV(m_shotFov);
      m_state = kCamDirLocked;
      // The pose has been applied, so m_shot now becomes the root for the animation that Locked
      // may play. Left as the animated pose, it would have the animation applied on top of itself.
      if (m_useAttachFrame) m_shot = AttachFrame();
      break;
    }
    case kCamDirCancel:
      if (m_camera != nullptr) {
        m_camera->SetActiveNoiseSetting(0);
        // Recomputes the target while flying; the start pose, start time and duration are not
        // touched, so the flight's progress carries on.
        if (m_cancelTrack) CalcCancelCam();
      }
      if (!m_interpolating) {
        ReleaseCurrentCamera();
      } else {
        m_interpolating = Interp();
      }
      break;
    case kCamDirInterp:
      if (!m_interpolating) {
        m_state = kCamDirLocked;
        if (m_useAttachFrame) m_shot = AttachFrame();
      } else {
        m_interpolating = Interp();
      }
      break;
    case kCamDirAnim:
      UpdateCameraPosAndFOV();
      if (m_anim->IsTrackAnimComplete(kTrackFlagExecuting)) {
        m_state = kCamDirLocked;
        // A looping track is left running, and Locked keeps playing it.
        if (!m_anim->ExecutingTrackIsLooping()) m_anim->StopAllTracks();
        m_animFrame = 0.0f;
      }
      break;
    case kCamDirLocked:
      if (m_anim->IsTrackValid(kTrackFlagExecuting)) UpdateCameraPosAndFOV();
      if (m_nextState != 0) {
        m_state = static_cast<State>(m_nextState);
        m_nextState = 0;
      }
      break;
    case kCamDirHold: {
      const bool stalled = s_links.simulatorStalled != nullptr && s_links.simulatorStalled();
      // The hold stands still while the simulator is stalled; once the time falls below 0 the
      // camera is released.
      if (m_holdTime > 0.0f && !stalled) {
        m_holdTime -= _dtlim15;
        if (m_holdTime < 0.0f) {
          ReleaseCurrentCamera();
          m_state = kCamDirIdle;
        }
      }
      break;
    }
    default:
      break;
  }
}

void CameraDirector::Draw(ERC* rc) {
  if (!m_letterBox || rc == nullptr) return;
  // Textures and the depth test are switched off so the bars come out plain black whatever depth
  // is already drawn.
  rc->Texture(nullptr, 0);
  rc->Texture(nullptr, 1);
  rc->DisableGeometryModes(0x28);
  rc->SetAlpha(1.0f);
  rc->SetRasterModes(0, 0);
  rc->ZTest(false, 2, 0, 0);
  const EVec4 black(0.0f, 0.0f, 0.0f, 1.0f);
  // Coordinates are fractions of the screen: a bar height of 0.1 would cover 0 to 0.1 here and 0.9
  // to 1 in the second call.
  rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, kLetterBoxBar), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           black, 0.0f);
  rc->Rect(EVec2(0.0f, 1.0f - kLetterBoxBar), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f),
           EVec2(1.0f, 0.0f), black, 0.0f);
}

// ---- Frame effects ----

void TurnOnMotionBlur(FrameEffectsManager* manager) {
  MotionBlur* blur = manager != nullptr ? manager->MotionBlurObject() : nullptr;
  if (blur == nullptr) return;
  // No fade in: the blur is set to start at once, with half of the previous frame blended in.
  blur->SetFadeInTime(0.0f);
  MotionBlurSettings settings;
  settings.previousFrameBlendAmount = 0.5f;
  blur->SetTargetSettings(settings);
  blur->Enable(true);
}

void TurnOffMotionBlur(FrameEffectsManager* manager) {
  MotionBlur* blur = manager != nullptr ? manager->MotionBlurObject() : nullptr;
  if (blur == nullptr) return;
  blur->SetFadeOutTime(0.3f);
  blur->Enable(false);
}

void TurnOffSocialModeEffects(FrameEffectsManager* manager) {
  DepthOfField* depth = manager != nullptr ? manager->DepthOfFieldObject() : nullptr;
  // Switches off depth of field alone; motion blur has its own function.
  if (depth != nullptr && depth->IsEffectRunning()) depth->Enable(false);
}
