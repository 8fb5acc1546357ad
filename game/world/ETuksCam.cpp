/*
 * Places the camera on an orbit around a target point. Two orbits are kept: following and input
 * write m_desired, and m_actual chases it with a spring and smoothing. Update settles the mode,
 * moves the target, reads input and ends in UpdateWin, which sets the projection and lets
 * SetWinPos place the eye for the current mode. The game is reached through CameraServices, whose
 * function pointers may be null, so each use has a fallback. The tuning, the sideways lead, the
 * look-up timer and the remembered social facing are shared by every camera.
 */
#include "game/world/ETuksCam.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/core/QTimer.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERFont.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/level/EInstance.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "game/world/ERoom.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/world/camera/CameraServices.h"

// The constructor points m_pParams here, so tuning changed through one camera, Reset included,
// changes for the others too.
TuksCameraParameters ETuksCam::s_params;
NewControlParms ETuksCam::s_newControlParms;
ETuksCam::CameraMode ETuksCam::m_modeDef = ETuksCam::kCamModeFollowTuk;
// Cleared when a blueprint quarter turn is taken and set again once the stick asks for almost no
// turn, so holding the stick gives one step and not a spin.
bool ETuksCam::s_blueprintStepArmed = true;

namespace {

constexpr float kCamPi = 3.14159265358979f;
constexpr float kDegToRad = kCamPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kCamPi;
// Frame times above this are clamped for the springs and the prediction.
constexpr float kCamMaxDt = 0.04f;
// An actual target height beyond this is taken as broken and reset.
constexpr float kCamMaxTargetHeight = 5000.0f;
// The room id of a point left of or in front of the house.
constexpr uint8_t kCamInvalidRoom = 251;
// The eye is kept this far above the ground; the downward ray starts this far above the eye.
constexpr float kCamGroundClearance = 0.5f;
constexpr float kCamGroundRayHeight = 0.8f;
// The near plane while the person's head is close to the camera under direct control.
constexpr float kCamCloseNearPlane = 0.15f;
// Interactor types: direct control, pointer ray, the build tools, social mode.
constexpr int kCamDirectInteractor = 0;
constexpr int kCamRayInteractor = 1;
constexpr int kCamFirstBuildTool = 3;
constexpr int kCamLastBuildTool = 7;
constexpr int kCamSocialInteractor = 8;
// Person data field 11, object data field 17, the run and walk styles.
constexpr int kCamCloseNearPersonData = 11;
constexpr int kCamRunNoiseObjectData = 17;
constexpr int kCamRunStyle = 9;
constexpr int kCamWalkStyle = 8;
// The bones the near plane and centring look at.
constexpr int kCamHeadBone = 3;
constexpr int kCamNeckBone = 2;

const CameraServices& Svc() { return GetCameraServices(); }

bool CamHasPerson() { return Svc().hasSelectedPerson != nullptr && Svc().hasSelectedPerson(); }
// An animator implies a selected person, so code that tests this needs no second check for the
// person.
bool CamHasAnimator() {
  return CamHasPerson() && Svc().hasAnimator != nullptr && Svc().hasAnimator();
}
bool CamHasInteractor() {
  return Svc().hasPlayerInteractor != nullptr && Svc().hasPlayerInteractor();
}
int CamInteractorType() {
  // -1 matches no interactor type. Zero would not do for "none", since it means direct control.
  if (!CamHasInteractor() || Svc().interactorType == nullptr) return -1;
  return Svc().interactorType();
}
EVec3 CamInteractorPos() {
  return Svc().interactorPosition != nullptr ? Svc().interactorPosition() : EVec3(0.0f);
}
bool CamSimulatorPaused() {
  const CameraServices& s = Svc();
  // Without a simulator, or without the services to ask, the game counts as running.
  return s.simulatorExists != nullptr && s.simulatorExists() && s.simulatorPaused != nullptr &&
         s.simulatorPaused();
}
// The game speed's factor when it runs faster than normal, else 1.
float CamGameSpeedAboveNormal() {
  const CameraServices& s = Svc();
  const float speed = s.simulatorSpeedMultiplier != nullptr ? s.simulatorSpeedMultiplier() : 1.0f;
  return speed > 1.0f ? speed : 1.0f;
}
EHouse* CamHouse() { return Svc().currentHouse != nullptr ? Svc().currentHouse() : nullptr; }

// t is not clamped, so a ratio outside 0 to 1 carries on along the line: Blend(1.5, 10, 20) is 25.
// The cursor speed and limits pass in a raw zoom ratio; callers that need the ends held clamp it
// first.
float Blend(float t, float a, float b) { return a + t * (b - a); }
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
// One wrap step into [0, 360].
float WrapOnce(float a) {
  // Takes off or adds one turn only: 370 becomes 10 and -20 becomes 340, but 800 would become 440.
  // Callers must stay within one turn of the range. 360 itself is left as it is.
  if (a > 360.0f) return a - 360.0f;
  if (a < 0.0f) return a + 360.0f;
  return a;
}
// The unit direction from the target to the eye for a heading and a tilt (degrees).
EVec3 OrbitDir(float rotAng, float tilt) {
  // Heading 0 with tilt 0 gives (-1, 0, 0), so the eye stands on the -x side and looks along +x.
  // Tilt 90 gives straight up, with the eye above the target.
  const float r = rotAng * kDegToRad, t = tilt * kDegToRad;
  return EVec3(-std::cos(t) * std::cos(r), -std::cos(t) * std::sin(r), std::sin(t));
}
EVec3 Ground(const EVec3& v) { return EVec3(v.x, v.y, 0.0f); }

// Winds the quad's corners counter-clockwise seen from above, so that its inside lies to the
// left of every edge.
void CamWindQuad(Quad& quad) {
  // The sum is twice the signed area, negative for clockwise corners. (0,0), (0,1), (1,1), (1,0)
  // gives -2, so corners 1 and 3 change places, which reverses the order and leaves corner 0 where
  // it was.
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const EVec3& a = quad.GetCorner(i);
    const EVec3& b = quad.GetCorner((i + 1) % 4);
    area += a.x * b.y - b.x * a.y;
  }
  if (area >= 0.0f) return;
  const EVec3 c1 = quad.GetCorner(1);
  quad.SetCorner(1, quad.GetCorner(3));
  quad.SetCorner(3, c1);
}

// The shared timer of the look-up: how long zoom-in has been pushed past the minimum.
QTimer& LookUpTimer() {
  static QTimer s_timer;
  return s_timer;
}

// The sideways lead of the followed person, shared by every camera.
struct CamSideLead {
  float sign = 1.0f;
  float actual = 0.0f;
  float target = 0.0f;
  // False until the first follow step seeds both leads from the tuning's side offset, so that the
  // view starts with its lead and does not slide out from the centre.
  bool initialised = false;
};
CamSideLead& SideLead() {
  static CamSideLead s_lead;
  return s_lead;
}

// The facing the social camera saw on its previous call (3 pi at first).
float& SocialFacingMemory() {
  static float s_facing = 3.0f * kCamPi;
  return s_facing;
}

EController* CamController() {
  return _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
}

}  // namespace

// ---- life cycle ----

void* ETuksCam::operator new(std::size_t size) {
  // The block is taken from the main heap with 16-byte alignment, and operator delete gives it
  // back to the same heap, so the two must be changed together.
  void* memory = MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void ETuksCam::operator delete(void* p) { MainHeap()->Free(p); }

ETuksCam::ETuksCam() : m_pParams(&s_params), m_mode(m_modeDef), m_prevMode(m_modeDef) {
  // The ids are stored by index, so the order of the names decides which noise setting plays which
  // animation and has to match the numbering of the settings.
  static const char* const kNoiseAnims[TuksCameraParameters::kNoiseSettings] = {
      "CAM_NOISE_PRIM0",   "CAM_NOISE_PRIM1",     "CAM_NOISE_PRIM2",  "CAM_NOISE_PRIM3",
      "CAM_NOISE_RUNNING", "CAM_NOISE_NOCONTROL", "CAM_NOISE_CONTROL"};
  for (int i = 0; i < TuksCameraParameters::kNoiseSettings; ++i)
    m_noiseAnimIds[i] = EResourceManager::CalcId(kNoiseAnims[i]);
}

ETuksCam::~ETuksCam() {
  // Clears the manager's pointer only when it is this camera, so that destroying an inactive
  // camera leaves the active one in place. The ride hooks ask the manager on each call and rely on
  // this.
  if (CameraManager::GetSingleton()->GetCamera() == this)
    CameraManager::GetSingleton()->SetCamera(nullptr);
}

// Detaches the camera and returns it to the default mode. The orbit and the springs are left
// alone; Reset and ResetPos deal with the orbit.
void ETuksCam::Init() {
  m_attachMode = 0;
  m_attachObj = nullptr;
  m_attachObj2 = nullptr;
  m_mode = m_modeDef;
  m_prevMode = m_modeDef;
}

void ETuksCam::RestoreTuning() {
  // A default-constructed set supplies the values, so the defaults live in one place, the
  // parameter type itself.
  const TuksCameraParameters fresh;
  TuksCameraParameters& p = *m_pParams;
  p.eyeSpringMass = fresh.eyeSpringMass;
  p.lookAtSpringMass = fresh.lookAtSpringMass;
  p.minTilt = fresh.minTilt;
  p.maxTilt = fresh.maxTilt;
  p.rotRateMinZoom = fresh.rotRateMinZoom;
  p.rotRateMaxZoom = fresh.rotRateMaxZoom;
  p.zoomRateMinZoom = fresh.zoomRateMinZoom;
  p.zoomRateMaxZoom = fresh.zoomRateMaxZoom;
  // The zoom limits come from the home lot constants and not from the fresh set, so a change of
  // lot has to set its own limits after this call.
  p.minZoom = TerrainCameraTweakTool::kHomeLotTukCamMinZoom;
  p.maxZoom = TerrainCameraTweakTool::kHomeLotTukCamMaxZoom;
}

void ETuksCam::Reset() {
  const TuksCameraParameters fresh;
  TuksCameraParameters& p = *m_pParams;
  // The tuning goes back first because ResetPos, at the end, clamps the default zoom to the limits
  // and works out the tilt from them.
  RestoreTuning();
  p.minFov = fresh.minFov;
  p.maxFov = fresh.maxFov;
  p.nearPlaneMinZoom = fresh.nearPlaneMinZoom;
  p.nearPlaneMaxZoom = fresh.nearPlaneMaxZoom;
  p.petMinZoom = TerrainCameraTweakTool::kHomeLotPetCamMinZoom;
  p.petMaxZoom = TerrainCameraTweakTool::kHomeLotPetCamMaxZoom;
  // Drops the remembered ground height, which FindGroundHeight would otherwise return again for
  // the same x and y.
  m_terrainHitValid = false;
  m_switchState = 0;
  m_switchEndTime = 0;
  m_inStartupCam = false;
  // FLT_MAX stands for "no heading given": ResetPos then takes the heading from the person's
  // facing.
  ResetPos(FLT_MAX);
}

void ETuksCam::ResetPos(float rot) {
  const TuksCameraParameters& p = *m_pParams;
  // A negative position marks that there is no last position. The follow step then starts from the
  // person's current place, so the first velocity is zero and not a leap across the lot.
  m_lastTukPos = EVec3(-1.0f, -1.0f, 0.0f);
  m_pendingRot = 0.0f;
  m_desired.tilt = p.defaultTilt;
  if (rot == FLT_MAX) {
    m_desired.target = p.forward;
    m_up = EVec3(0.0f, 0.0f, 1.0f);
    float facing = 0.0f;
    if (CamHasPerson() && Svc().personFacing != nullptr) {
      facing = Svc().personFacing();
      if (facing < 0.0f) facing += 2.0f * kCamPi;
    }
    // A facing of -pi/2 was made 3 pi/2 above, which is 270 degrees; with an offset of 180, for
    // example, the sum 450 comes back to 90.
    float r = p.resetRotOffset + facing * kRadToDeg;
    if (r > 360.0f) r -= 360.0f;
    m_desired.rotAng = r;
  } else {
    m_desired.rotAng = rot;
  }
  // Outside blueprint mode this replaces the default tilt set above with the tilt that belongs to
  // the zoom.
  SetZoom(p.defaultZoom);
  // Updated before centring because this recomputes the eye and, in most modes, the area around
  // the target that the centring may test.
  UpdateWin();
  CenterOnSelectedTuk();
}

void ETuksCam::CenterOnSelectedTuk() {
  // The live interactors are optional here: without one the person's own position is used, so
  // that the camera finds the person in a game without a direct-control interactor.
  if (!CamHasPerson()) return;
  const CameraServices& s = Svc();
  const TuksCameraParameters& params = *m_pParams;
  const NewControlParms& control = s_newControlParms;
  // All memory of earlier movement is dropped, so that the jump to a new person is not read as
  // speed and turned into a lead.
  m_lastTukPos = EVec3(-1.0f, -1.0f, 0.0f);
  m_tukVelocity = m_prediction = m_targetPrediction = EVec3(0.0f);
  m_pendingRot = 0.0f;

  EVec3 p = s.personPosition != nullptr ? s.personPosition(true) : EVec3(0.0f);
  EVec3 bone(0.0f);
  // The neck bone is where the body is drawn, so it is preferred to the person's position when the
  // animator can give it.
  if (CamHasAnimator() && s.animatorBonePos != nullptr && s.animatorBonePos(kCamNeckBone, &bone))
    p = bone;
  p.z = 0.0f;
  // A point within about 0.7 of the origin is taken as a person not placed yet, and the location
  // service is asked instead. (0.5, 0.5) has a square of 0.5 and is still accepted.
  if (p.MagSq() < 0.5f && s.personLocation != nullptr) p = Ground(s.personLocation());

  const cFixedWorld* world = GetFixedWorld();
  // World x is bounded by the simulation's y size and world y by its x size, because the two have
  // their axes exchanged. A size of 64 gives 63 as the limit. Without a world there is no upper
  // limit.
  const float maxX = world != nullptr ? float(world->GetYSize()) - 1.0f : FLT_MAX;
  const float maxY = world != nullptr ? float(world->GetXSize()) - 1.0f : FLT_MAX;
  // With m_centerNew the target moves only by a share of what lies outside the cursor or person
  // area, so small movements leave the view still. Otherwise the target goes straight to the
  // person.
  if (m_centerNew) {
    const bool liveRunning = s.isLiveModeRunning != nullptr && s.isLiveModeRunning();
    if (DirectorInControl() || !liveRunning) {
      m_desired.target = p;
    } else if (CamHasInteractor() && control.moveTargetWithCursor) {
      p = Ground(CamInteractorPos());
      if (!m_cursorArea.IsInQuad(p)) {
        EVec3 q = p;
        if (m_cursorArea.PinToQuad(q)) {
          // p - q is how far the cursor lies outside the area. With an overshoot of 2 and a factor
          // of 0.5 the target moves by 1.
          m_desired.target += (p - q) * control.recentreFactor;
          // std::clamp needs its lower bound not above its upper one, so max keeps the range valid
          // even for a world one tile wide, where maxX is 0.
          m_desired.target.x = std::clamp(m_desired.target.x, 1.0f, std::max(1.0f, maxX));
          m_desired.target.y = std::clamp(m_desired.target.y, 1.0f, std::max(1.0f, maxY));
        }
      }
    } else if (control.keepTukInArea && !m_tukArea.IsInQuad(p)) {
      EVec3 q = p;
      m_tukArea.PinToQuad(q);
      const EVec3 d = Ground(p - q);
      if (d.MagSq() > 0.0f) m_desired.target += d * control.recentreFactor;
    }
  } else {
    if (p.x >= 1.0f && p.x <= maxX && p.y >= 1.0f && p.y <= maxY) {
      m_desired.target = EVec3(p.x, p.y, m_storyHeight + params.GetLookatHeight());
    } else {
      // The person is off the lot, so modes that follow it give way to the previous one and the
      // target stays. The mode is assigned directly, since SetMode would also overwrite
      // m_prevMode.
      if (m_mode == kCamModeFollowTuk || m_mode == kCamModeVehicle || m_mode == kCamModeSwitch)
        m_mode = m_prevMode;
      return;
    }
  }
  AdjustLookAtHeight();
  UpdateWin();
}

// ---- the frame ----

bool ETuksCam::DirectorInControl() const {
  const CameraServices& s = Svc();
  // Without the service or an active director the answer is no, and the camera runs itself.
  // DirectorInSocialPlayerState answers the same way.
  CameraDirector* director = s.activeDirector != nullptr ? s.activeDirector() : nullptr;
  return director != nullptr && director->IsInControl();
}

bool ETuksCam::DirectorInSocialPlayerState() const {
  const CameraServices& s = Svc();
  CameraDirector* director = s.activeDirector != nullptr ? s.activeDirector() : nullptr;
  return director != nullptr && director->IsInSocialModePlayerControlledCameraMode();
}

float ETuksCam::ClampedDt() { return std::clamp(_dt, 0.0f, kCamMaxDt); }

void ETuksCam::Update() {
  // The order of the steps matters. The mode is settled before the follow step reads it, the
  // target moves before input turns and zooms around it, and UpdateWin comes last to show both. A
  // director's shot, the static mode and the social mode return before the input step, so the
  // stick does not move them.
  const CameraServices& s = Svc();
  // 1. A pause stops the camera in the vehicle flight, the start-up flight and under more than
  // the one pause a person switch takes.
  if (CamSimulatorPaused()) {
    // With no count to ask for, a paused game counts as one pause, which lets a person switch
    // carry on.
    const uint32_t pauses = s.simulatorPauseCount != nullptr ? s.simulatorPauseCount() : 1;
    if (m_mode == kCamModeVehicle || m_inStartupCam || pauses > 1) return;
  }
  // 2, 3.
  m_pParams->Validate();
  if (std::fabs(m_actual.target.z) > kCamMaxTargetHeight) m_actual.target.z = 0.0f;
  // 4. The camera's own noise: stick or no stick, and the run.
  SetActiveNoiseSetting(CursorNotActive() ? kNoiseNoControl : kNoiseControl);
  const bool person = CamHasPerson();
  if (person) {
    const bool runs = s.personObjectData != nullptr &&
                      s.personObjectData(kCamRunNoiseObjectData) != 0 && CamHasAnimator() &&
                      s.animatorRouting != nullptr && s.animatorRouting();
    if (runs)
      SetActiveNoiseSetting(kNoiseRunning);
    else if (m_noiseSetting == kNoiseRunning)
      SetActiveNoiseSetting(kNoiseNone);
  }
  // 5. Social mode.
  if (person) {
    // Entering goes through SetMode, which remembers the mode to come back to; leaving takes that
    // mode from m_prevMode directly and keeps it remembered.
    const bool social = s.personInSocialMode != nullptr && s.personInSocialMode();
    if (social && m_mode != kCamModeSocial)
      SetMode(kCamModeSocial);
    else if (!social && m_mode == kCamModeSocial)
      m_mode = m_prevMode;
  }
  // 6. The director's shot.
  if (DirectorInControl()) {
    UpdateWin();
    return;
  }
  // 7. What the mode follows.
  if (!DirectorInSocialPlayerState()) {
    m_pParams->subjectKind = 0;
    switch (m_mode) {
      case kCamModeCursor:
      case kCamModePointer:
      case kCamModeBlueprint:
        FollowInteractor();
        break;
      case kCamModeFollowTuk:
        FollowTukStiffWithPrediction();
        break;
      case kCamModeStatic:
        // The view is fixed, so it is set without springs or noise. Returning before UpdateWin
        // leaves the projection, the room and the areas as they were.
        m_win.SetLookAt(m_staticEye, m_staticTarget, EVec3(0.0f, 0.0f, 1.0f));
        return;
      case kCamModeSocial:
        UpdateWin();
        return;
      case kCamModeVehicle:
      case kCamModeSwitch:
        UpdateTukSwitchingCameraState();
        break;
      default:
        break;
    }
  }
  // 8. Input.
  if (m_interpSocial || m_interpIntro || IsTukSwitchingInProgress()) {
    m_bMoved = false;
  } else {
    // HandlePlayerRotation leaves its turn in m_pendingRot and HandleRotation uses it up, so they
    // must run in this order. The results are kept apart because calls joined with || would stop
    // at the first true one and skip the rest.
    const bool turned = HandlePlayerRotation();
    const bool rotated = HandleRotation();
    const bool zoomed = HandleZoom();
    m_bMoved = turned || rotated || zoomed;
  }
  // 9.
  UpdateWin();
}

void ETuksCam::FollowInteractor() {
  if (!CamHasInteractor()) return;
  const CameraServices& s = Svc();
  const EVec3 p = CamInteractorPos();
  // Pointer and blueprint modes take only the height from the cursor. The target's x and y are
  // left alone, and the height stays as it was when no ground is found.
  if (m_mode == kCamModePointer || m_mode == kCamModeBlueprint) {
    // The cursor's tile point, in world order: the lot under it, else the ground.
    const EVec3 world(p.x, p.y, 0.0f);
    if (s.logicalLotAt != nullptr && s.logicalLotAt(world)) {
      m_storyHeight =
          s.interactorElevatedStoryHeight != nullptr ? s.interactorElevatedStoryHeight() : 0.0f;
    } else {
      float z = 0.0f;
      if (FindGroundHeight(EVec3(world.x, world.y, 0.0f), 100.0f, z)) m_storyHeight = z;
    }
    m_desired.target.z = m_storyHeight;
    return;
  }
  // Inside the area the cursor moves freely; only its distance beyond the edge pans the view,
  // scaled by the pan factor.
  if (m_mode == kCamModeCursor && !m_cursorArea.IsInQuad(p)) {
    EVec3 q = p;
    m_cursorArea.PinToQuad(q);
    const EVec3 d = Ground(p - q);
    if (d.MagSq() > 0.0f) {
      m_desired.target += d * s_newControlParms.edgePanFactor;
      // The actual target is moved as well, so the edge pan shows at once and does not wait for
      // the spring.
      m_actual.target = m_desired.target;
    }
  }
}

void ETuksCam::FollowTukStiffWithPrediction() {
  // Sets the desired target to the person plus a sideways lead, and leaves two more results for
  // later steps: m_targetPrediction, which the target spring and the eye placement use, and
  // m_zoomPush, which the eye placement adds to the zoom.
  if (CamSimulatorPaused() || !CamHasPerson() || DirectorInSocialPlayerState()) return;
  const CameraServices& s = Svc();
  const TuksCameraParameters& p = *m_pParams;
  // 1. Where the person is: its animator, else its interactor, else its own position.
  EVec3 pos(0.0f);
  if (CamHasAnimator() && s.animatorPosition != nullptr)
    pos = s.animatorPosition();
  else if (CamHasInteractor())
    pos = CamInteractorPos();
  else if (s.personPosition != nullptr)
    pos = s.personPosition(false);
  const bool inWorld = s.personInWorld != nullptr && s.personInWorld();
  if (!inWorld && pos.x < 2.0f) pos = EVec3(5.0f, 5.0f, 0.0f);
  // A NaN would never leave again, since the smoothed velocity, the prediction and the springs are
  // all built from their own last values.
  if (std::isnan(pos.x) || std::isnan(pos.y)) return;

  // 2. Prediction.
  EVec3 velocity(0.0f);
  EVec3 smoothed(0.0f);
  if (m_interpInit) {
    const cFixedWorld* world = GetFixedWorld();
    // A last position off the lot, such as the -1 from a reset, is replaced by the current one, so
    // this frame's velocity is zero.
    const bool outside = m_lastTukPos.x < 0.0f || m_lastTukPos.y < 0.0f ||
                         (world != nullptr && (m_lastTukPos.x >= float(world->GetYSize()) ||
                                               m_lastTukPos.y >= float(world->GetXSize())));
    if (outside) m_lastTukPos = pos;
    // The velocity in the person's own time: at a fast game speed the person covers its route
    // in a few frames, and a lead from the raw screen speed would put the view tiles ahead of it
    // (30 times the lead of the normal speed at the fastest). The lead is that of normal speed.
    const float dt = ClampedDt() * CamGameSpeedAboveNormal();
    if (dt > 0.0f) velocity = (pos - m_lastTukPos) / dt;
    // A running average over frames: with a smoothing of 0.25, a velocity that jumps from 0 to 4
    // reads 1, then 1.75, and goes on towards 4. The prediction below is averaged again in the
    // same way, so the lead does not jerk when the person turns.
    smoothed = velocity * p.velocitySmoothing + m_tukVelocity * (1.0f - p.velocitySmoothing);
    // The gain grows with the zoom, from 0.1 * predictionGain at the nearest zoom to (1 +
    // predictionZoomFactor) times that at the farthest.
    const float gain = 0.1f * p.predictionGain * (1.0f + p.predictionZoomFactor * GetActualZoomRatio());
    const EVec3 prediction =
        (smoothed * gain) * p.predictionSmoothing + m_prediction * (1.0f - p.predictionSmoothing);
    m_lastTukPos = pos;
    m_tukVelocity = smoothed;
    m_prediction = prediction;
    m_targetPrediction = prediction;
  } else {
    // Until the first interpolation has snapped the actual orbit to the desired one there is no
    // lead, so the camera starts on the person.
    m_targetPrediction = EVec3(0.0f);
  }

  // 3. A running person pushes the zoom out.
  m_zoomPush = 0.0f;
  const int style = s.personWalkRunStyle != nullptr ? s.personWalkRunStyle() : 0;
  if (style == kCamRunStyle && m_desired.zoom < p.runZoomFloor) {
    const float speed =
        s.animatorMovementVelocity != nullptr ? s.animatorMovementVelocity(kCamRunStyle) / 16.0f : 0.0f;
    // The push grows with the share of the running speed reached. At zoom 6, with a floor of 10
    // and half the speed, it is 2.
    const float t = speed > 0.0f ? Clamp01(velocity.Mag() / speed) : 0.0f;
    m_zoomPush = (p.runZoomFloor - m_desired.zoom) * t;
    // As an offset the push stays out of the desired zoom and ends with the run; otherwise it
    // becomes part of the desired zoom and remains.
    if (!p.runZoomAsOffset) {
      m_desired.zoom += m_zoomPush;
      m_zoomPush = 0.0f;
    }
  }

  // 4. The sideways lead, which changes sides when the person walks the other way.
  CamSideLead& lead = SideLead();
  if (!lead.initialised) {
    lead.actual = lead.target = p.sideOffset;
    lead.initialised = true;
  }
  const float r = m_desired.rotAng * kDegToRad;
  // A level unit vector across the view. For heading 0, looking along +x, it is (0, 1, 0).
  const EVec3 side(-std::sin(r), std::cos(r), 0.0f);
  const float walk =
      s.animatorMovementVelocity != nullptr ? s.animatorMovementVelocity(kCamWalkStyle) / 16.0f : 0.0f;
  const float speed = smoothed.Mag();
  // The quotient is the cosine between the lead's side and the walk. With a sideFlipDot of 0.5 the
  // lead changes sides only when the person walks more than 120 degrees away from it. At or below
  // half the walking speed it stays, so a person shuffling in place does not swing the view, and
  // the first test keeps the division off zero.
  if (speed > 0.0f && speed > 0.5f * walk &&
      ((side * lead.sign) * smoothed) / speed < -p.sideFlipDot) {
    lead.sign = -lead.sign;
    lead.target = p.sideOffset * lead.sign;
  }
  // Moves a fixed share of the rest each frame, so after a flip the lead crosses over through zero
  // gradually.
  lead.actual += (lead.target - lead.actual) * p.sideSmoothing;
  pos.x += lead.actual * side.x;
  pos.y += lead.actual * side.y;

  // 5. The dead zone, once both springs rest.
  if (m_lookAtVel.MagSq() < 0.01f && m_eyeVel.MagSq() < 0.01f) {
    // The dead zone is compared with a squared distance, so the tuning value is a square too: 0.25
    // means half a tile. It applies only while both springs are nearly still, since stopping the
    // target in mid-motion would show as a hitch.
    const float t = Clamp01((m_desired.zoom - p.GetMinZoom()) / (p.GetMaxZoom() - p.GetMinZoom()));
    const float deadZone = Blend(t, p.deadZoneMinZoom, p.deadZoneMaxZoom);
    if (Ground(pos - m_desired.target).MagSq() < deadZone) return;
  }
  // 6.
  m_desired.target.x = pos.x;
  m_desired.target.y = pos.y;
  // With no story height set, AdjustLookAtHeight takes the height from the person and not from the
  // cursor's floor.
  m_storyHeight = 0.0f;
}

// ---- input ----

float ETuksCam::ReadControllerZoom() const {
  EController* controller = CamController();
  // The stick counts only while the camera button is held. Axis 1 zooms, and
  // ReadControllerRotation reads axis 0 under the same condition.
  if (controller == nullptr || !controller->GetBtnDown(kCameraButton, m_ctrlFilterId)) return 0.0f;
  return controller->GetStick(0, 1, m_ctrlFilterId);
}

float ETuksCam::ReadControllerRotation() const {
  EController* controller = CamController();
  if (controller == nullptr || !controller->GetBtnDown(kCameraButton, m_ctrlFilterId)) return 0.0f;
  return controller->GetStick(0, 0, m_ctrlFilterId);
}

float ETuksCam::ReadPlayerControllerRotationX() const {
  EController* controller = CamController();
  if (controller == nullptr) return 0.0f;
  // The left command is asked first, so it wins when both are held.
  if (controller->GetCmdDown(kTurnLeftCommand, m_ctrlFilterId)) return -1.0f;
  if (controller->GetCmdDown(kTurnRightCommand, m_ctrlFilterId)) return 1.0f;
  return 0.0f;
}

bool ETuksCam::CursorNotActive() const {
  // Without an interactor or the service the answer is false, which Update turns into the
  // kNoiseControl setting.
  return CamHasInteractor() && Svc().interactorEitherStickCentered != nullptr &&
         Svc().interactorEitherStickCentered();
}

bool ETuksCam::HandleRotation() {
  const TuksCameraParameters& p = *m_pParams;
  const CameraServices& s = Svc();
  const float r = ReadControllerRotation();
  // Squares the stick and keeps its sign, so 0.5 gives 0.25 and -0.5 gives -0.25, for finer
  // control near the centre. The fast threshold is squared in the next line to match.
  const float a = r * std::fabs(r);
  float speed = std::fabs(a) > p.rotFastThreshold * p.rotFastThreshold ? p.rotSpeedFast : p.rotSpeed;
  const int type = CamInteractorType();
  if (type == kCamDirectInteractor || type == kCamSocialInteractor) {
    if (s.invertRotation != nullptr && s.invertRotation(true)) speed = -speed;
    // The stick takes precedence: when it is used together with a turn command, the pending turn
    // is dropped.
    if (ReadPlayerControllerRotationX() != 0.0f && a != 0.0f) m_pendingRot = 0.0f;
  } else if (s.invertRotation != nullptr && s.invertRotation(false)) {
    speed = -speed;
  }
  float delta = m_pendingRot + speed * a * _dt;
  m_pendingRot = 0.0f;
  // Turns of half a degree or less are dropped, not saved up, which acts as a dead zone. At 100
  // degrees a second and a 0.02 s frame, half stick asks for 100 * 0.25 * 0.02 = 0.5 and does not
  // turn.
  if (std::fabs(delta) > 0.5f) {
    if (m_mode == kCamModeBlueprint) {
      // A blueprint turns in quarter steps only. 0.9 is tested on the squared value, so the stick
      // must be pushed to about 0.95.
      if (!s_blueprintStepArmed || std::fabs(a) < 0.9f) return false;
      delta = delta < 0.0f ? -90.0f : 90.0f;
      s_blueprintStepArmed = false;
    }
    ApplyPan(delta);
    return true;
  }
  if (m_mode == kCamModeBlueprint) s_blueprintStepArmed = true;
  return false;
}

bool ETuksCam::HandlePlayerRotation() {
  if (CamInteractorType() != kCamDirectInteractor || ReadPlayerControllerRotationX() == 0.0f)
    return false;
  // Finds the heading the eye really has at the moment, which can lag behind the desired one. An
  // eye offset of (0, -3) from the target gives 90, the same convention as OrbitDir.
  EVec3 d = Ground(m_eye - m_desired.target);
  d.Normalize();
  float heading = std::atan2(-d.y, -d.x) * kRadToDeg;
  while (heading < 0.0f) heading += 360.0f;
  const float diff = heading - m_desired.rotAng;
  if (std::fabs(diff) > 0.001f) {
    // HandleRotation adds this to its own turn later in the same frame, which brings the desired
    // heading round to the heading on screen.
    m_pendingRot = diff;
    return true;
  }
  return false;
}

bool ETuksCam::HandleZoom() {
  const float z = ReadControllerZoom() * m_pParams->zoomInputScale;
  // Called even with no input, because it also clamps the zoom, refreshes the tilt and runs the
  // look-up timer.
  ApplyZoom(z);
  if (!DirectorInSocialPlayerState() && m_mode != kCamModePointer && m_mode != kCamModeFollowTuk) {
    const EVec3 c = GetCursorPos();
    const float eyeHeight = m_eye.z - m_desired.target.z;
    // Zooming in while the cursor is off the screen draws the target towards it, by a tenth of the
    // way times the input: an input of 0.5 covers 5 percent. The distance limit of 1.5 eye heights
    // keeps a far cursor from dragging the view away.
    if (PointOffScreen(c) != 0 && z > 0.0f && eyeHeight > 0.0f &&
        (m_desired.target - c).Mag() / eyeHeight < 1.5f)
      m_desired.target -= (m_desired.target - c) * (0.1f * z);
  }
  return true;
}

void ETuksCam::ApplyZoom(float delta) {
  const TuksCameraParameters& p = *m_pParams;
  // A positive delta zooms in, towards the smaller distance.
  m_desired.zoom -= delta;
  QTimer& timer = LookUpTimer();
  const float rotation = std::fabs(ReadControllerRotation());
  const float minZoom = p.GetMinZoom();
  // The zoom is clamped at the end of each call, so it can be under the minimum here only while
  // zoom-in is being pushed, or when a caller set it there. This test must therefore come before
  // the clamp.
  if (m_desired.zoom < minZoom && rotation < p.lookUpMaxRotInput) {
    // Looking up starts after the delay, or at once if the zoom was already resting at the minimum
    // before the push. Any call that does not push past the minimum, or that turns too fast,
    // resets the timer and ends the look-up.
    if (timer.Time() > p.lookUpDelay || m_zoomRested) {
      m_lookUpAngle = p.lookUpAngle;
      m_lookUpDrop = p.lookUpDrop;
    }
  } else {
    timer.Reset();
    m_lookUpAngle = m_lookUpDrop = 0.0f;
    m_zoomRested = delta == 0.0f && m_desired.zoom == minZoom;
  }
  // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
  m_desired.zoom = std::clamp(m_desired.zoom, minZoom, std::max(minZoom, p.GetMaxZoom()));
  if (m_mode != kCamModeBlueprint) m_desired.tilt = CalcTiltFromZoom(m_desired.zoom);
}

// ---- orbit ----

void ETuksCam::SetMode(CameraMode mode) {
  if (DirectorInControl() || IsTukSwitchingInProgress()) return;
  // Exchanges the two modes, so asking for the previous mode twice returns to where it began.
  if (mode == kCamModePrevious) {
    std::swap(m_mode, m_prevMode);
    return;
  }
  m_prevMode = m_mode;
  m_mode = mode;
}

void ETuksCam::SetZoom(float zoom) {
  m_desired.zoom = zoom;
  ApplyZoom(0.0f);
}

void ETuksCam::SetRotAng(float degrees) { m_desired.rotAng = WrapOnce(degrees); }

void ETuksCam::ApplyPan(float degrees) { m_desired.rotAng = WrapOnce(m_desired.rotAng + degrees); }

void ETuksCam::AlignCameraToWorld() {
  const float r = m_desired.rotAng;
  // Rounds down to a quarter turn, not to the nearest one: 89 becomes 0, 100 becomes 90 and 359
  // becomes 270.
  m_desired.rotAng = r < 90.0f ? 0.0f : (r < 180.0f ? 90.0f : (r < 270.0f ? 180.0f : 270.0f));
}

float ETuksCam::ZoomRatioOf(float zoom) const {
  const TuksCameraParameters& p = *m_pParams;
  const float range = p.GetMaxZoom() - p.GetMinZoom();
  // The ratio is not clamped, so it leaves 0 to 1 when the zoom leaves its limits. Equal limits
  // give 0 instead of a division by zero.
  return range != 0.0f ? (zoom - p.GetMinZoom()) / range : 0.0f;
}

float ETuksCam::GetCurZoomRatio() const { return Clamp01(ZoomRatioOf(m_desired.zoom)); }

float ETuksCam::GetActualZoomRatio() const { return Clamp01(ZoomRatioOf(m_actual.zoom)); }

float ETuksCam::GetFov() const {
  // Uses the actual zoom, so the field of view widens along with the motion on screen and not
  // ahead of it.
  return Blend(GetActualZoomRatio(), m_pParams->minFov, m_pParams->maxFov);
}

void ETuksCam::SetFov(float fov) {
  const TuksCameraParameters& p = *m_pParams;
  // The reverse of GetFov: with a field of view of 40 to 60 and a zoom of 4 to 12, 50 gives zoom
  // 8. Neither the limits nor the tilt are applied here; the next ApplyZoom does that.
  m_desired.zoom = p.GetMinZoom() + (fov - p.minFov) * (p.GetMaxZoom() - p.GetMinZoom()) /
                                        (p.maxFov - p.minFov);
}

float ETuksCam::CalcTiltFromZoom(float zoom) const {
  const TuksCameraParameters& p = *m_pParams;
  // Follows the unclamped ratio, so a zoom that m_zoomPush carries past the maximum also carries
  // the tilt on past its end value.
  return p.GetMinTilt() + ZoomRatioOf(zoom) * (p.GetMaxTilt() - p.GetMinTilt());
}

float ETuksCam::GetNearPlane() const {
  const TuksCameraParameters& p = *m_pParams;
  const CameraServices& s = Svc();
  float nMin = p.nearPlaneMinZoom;
  if (p.subjectKind == 1) {
    nMin = TerrainCameraTweakTool::kPetCamNearPlaneAtMinZoom;
  } else if (m_interpIntro || m_interpSocial) {
    nMin = kCamCloseNearPlane;
  } else if (CamHasPerson() && s.personPersonData != nullptr &&
             s.personPersonData(kCamCloseNearPersonData) != 0 &&
             CamInteractorType() == kCamDirectInteractor && CamHasAnimator() &&
             s.animatorBonePos != nullptr) {
    for (int bone : {kCamHeadBone, kCamNeckBone}) {
      EVec3 b(0.0f);
      if (!s.animatorBonePos(bone, &b)) continue;
      // In view space the camera looks along -z, so a negative z is in front. A head or neck
      // nearer than twice the usual near plane brings the plane closer, so that it does not cut
      // into the body.
      const EVec3 v = b * m_win.GetLookAt();
      if (v.z < 0.0f && -v.z < 2.0f * p.nearPlaneMinZoom) {
        nMin = kCamCloseNearPlane;
        break;
      }
    }
  }
  // The closer plane has its full effect only at the nearest zoom and fades out as the zoom grows.
  const float ratio = GetCurZoomRatio();
  return p.nearPlaneMaxZoom * ratio + nMin * (1.0f - ratio);
}

void ETuksCam::GetPos(EVec3& eye, EVec3& target, EVec3& up) const {
  eye = m_eye;
  // This is the desired target, while the eye is the current one, so during a glide the pair
  // differs from the line of sight on screen. GetParams mixes them in the same way.
  target = m_desired.target;
  up = m_up;
}

void ETuksCam::GetParams(EVec3& target, EVec3& eye, float& zoom, float& rot, float& tilt) const {
  target = m_desired.target;
  eye = m_eye;
  zoom = m_desired.zoom;
  rot = m_desired.rotAng;
  tilt = m_desired.tilt;
}

void ETuksCam::ForcePosition(const EVec3& target, const EVec3& eye, float zoom, float rot,
                             float tilt) {
  // Sets the desired orbit and the eye but not m_actual, so the view still glides there unless
  // SnapActualToDesired follows.
  m_desired.target = target;
  m_desired.zoom = zoom;
  m_desired.rotAng = rot;
  m_desired.tilt = tilt;
  m_eye = eye;
}

void ETuksCam::SnapActualToDesired() { m_actual = m_desired; }

// A camera placed where it is to look from starts at rest there: velocities left from springing
// towards an earlier goal would carry it off the new one.
void ETuksCam::PlacedAtRest() {
  m_lookAtVel = EVec3(0.0f);
  m_eyeVel = EVec3(0.0f);
}

void ETuksCam::SetPos(const EVec3& eye, const EVec3& target, const EVec3& up) {
  const EVec3 d = target - eye;
  const float length = d.Mag();
  const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
  m_eye = eye;
  // An eye 3 above the target and 4 away on the ground gives a zoom of 5 and a tilt of about 36.9
  // degrees. Eye and target at the same point give a tilt of 0.
  m_desired.tilt = length > 0.0f ? std::atan2(-d.z, horizontal) * kRadToDeg : 0.0f;
  const EVec3& forward = m_pParams->forward;
  // The heading is measured from the tuning's forward direction and brought into 0 to 360.
  float heading = (std::atan2(d.y, d.x) - std::atan2(forward.y, forward.x)) * kRadToDeg;
  if (heading < 0.0f) heading += 360.0f;
  m_desired.rotAng = heading;
  m_desired.zoom = length;
  m_desired.target = target;
  m_up = up;
  SnapActualToDesired();
  PlacedAtRest();
  SetWinPos();
}

void ETuksCam::SetPosAndReset(const EVec3& eye, const EVec3& target, const EVec3& up) {
  m_pendingRot = 0.0f;
  const EVec3 d = target - eye;
  const EVec3& forward = m_pParams->forward;
  float heading = (std::atan2(d.y, d.x) - std::atan2(forward.y, forward.x)) * kRadToDeg;
  if (heading < 0.0f) heading += 360.0f;
  m_eye = eye;
  // Unlike SetPos, only the heading is taken from the given points. Tilt and zoom go to their
  // defaults, so the eye passed in is a starting point and not the place where the orbit ends.
  m_desired.tilt = m_pParams->defaultTilt;
  m_desired.zoom = m_pParams->defaultZoom;
  m_desired.rotAng = heading;
  m_desired.target = target;
  m_up = up;
  SnapActualToDesired();
  PlacedAtRest();
  SetWinPos();
}

void ETuksCam::ForceTarget(const EVec3& p) {
  m_desired.target = p;
  // The eye is worked out around the new target before SetPos is called, so both jump together and
  // no spring pulls the view across the gap.
  const EVec3 eye = CalcEyePosition(m_desired);
  SetPos(eye, p, m_up);
}

void ETuksCam::UpdateCameraLookAtManually(const EVec3& p) {
  m_desired.target = p;
  // Both targets are set so that the view moves at once, without the spring.
  m_actual.target = p;
  UpdateWin();
}

bool ETuksCam::IsCameraFarFromTuk() const {
  // The distance is squared, so "far" begins at about 3.16 units.
  return (m_actual.target - m_desired.target).MagSq() > 10.0f;
}

EVec3 ETuksCam::GetTargetToEyeDesiredDir() const {
  return OrbitDir(m_actual.rotAng, CalcTiltFromZoom(m_actual.zoom + m_zoomPush));
}

EVec3 ETuksCam::CalcEyePosition(const CameraParameters& orbit) const {
  // Uses the tilt stored in the orbit. CalcAndAdjustEyePosition works its tilt out from the zoom
  // instead, so a mode with a tilt of its own, such as the blueprint, needs this one.
  return orbit.target + OrbitDir(orbit.rotAng, orbit.tilt) * orbit.zoom;
}

// ---- look-at height ----

void ETuksCam::AdjustLookAtHeight() {
  const TuksCameraParameters& p = *m_pParams;
  const CameraServices& s = Svc();
  const float lookAt = p.GetLookatHeight();
  // A story height set by the cursor or the caller comes before the person's own height, which is
  // why the follow step sets it to zero.
  if (m_storyHeight > 0.0f) {
    m_desired.target.z = m_storyHeight + lookAt + GetZoomBasedHeightOffset(0.0f);
    return;
  }
  if (!CamHasPerson()) {
    m_desired.target.z = m_storyHeight + lookAt;
    return;
  }
  // Without a player interactor the person stands on the ground floor outside every room.
  if (!CamHasAnimator()) return;
  const bool interactor = CamHasInteractor();
  const int story = interactor && s.interactorStory != nullptr ? s.interactorStory() : 1;
  if (story > 1) {
    const float h =
        s.interactorElevatedStoryHeight != nullptr ? s.interactorElevatedStoryHeight() : 0.0f;
    m_desired.target.z = std::max(h + lookAt, 0.1f);
    return;
  }
  const float elevation = s.personElevation != nullptr ? s.personElevation() : 0.0f;
  // An elevation of 8 gives half a unit above the ground before the look-at height is added. The
  // result is kept at 0.1 or more, and a person inside a room gets 0.05 on top.
  float z = std::max(elevation / 16.0f + lookAt, 0.1f);
  if (interactor && s.interactorRoomId != nullptr && s.interactorRoomId() != 0) z += 0.05f;
  m_desired.target.z = z;
}

float ETuksCam::GetZoomBasedHeightOffset(float zoom) const {
  using namespace TerrainCameraTweakTool;
  // Zero stands for "use the actual zoom", so a caller cannot ask for the offset at zoom zero.
  if (zoom == 0.0f) zoom = m_actual.zoom;
  if (zoom >= kHomeLotTukCamMinZoom) return 0.0f;
  if (zoom < kHomeLotTukCamMinZoomForHeightOffset) return kZoomBasedHeightOffset;
  // The offset is full below the lower limit and fades evenly to nothing at the minimum zoom; half
  // way between the two it is half.
  return (1.0f - (zoom - kHomeLotTukCamMinZoomForHeightOffset) /
                     (kHomeLotTukCamMinZoom - kHomeLotTukCamMinZoomForHeightOffset)) *
         kZoomBasedHeightOffset;
}

// ---- springs and interpolation ----

float ETuksCam::SpringStep(float x, float& v, float mass, float stiffness, float damping,
                           float dt) {
  // Without time nothing moves. The velocity is kept, and the division by dt below is avoided.
  if (dt <= 0.0f) return x;
  // A damping of 1 is critical: the spring comes to rest as fast as it can without swinging past.
  // Below 1 it overshoots.
  const float c = 2.0f * damping * std::sqrt(mass * stiffness);
  // x is the distance from the goal, so the rest point is 0. The force is taken at the end of the
  // step (implicit Euler), which keeps long frames from blowing the spring up. With mass 1,
  // stiffness 100, damping 1, dt 0.04 and x = 1 at rest, c is 20 and the result is 1.8 / 1.96 =
  // 0.918, with v about -2.04.
  const float next = (mass * x + dt * (c * x + mass * v)) / (mass + dt * (c + dt * stiffness));
  v = (next - x) / dt;
  return next;
}

EVec3 ETuksCam::SpringStep(const EVec3& x, EVec3& v, float mass, float stiffness, float damping,
                           float dt) {
  return EVec3(SpringStep(x.x, v.x, mass, stiffness, damping, dt),
               SpringStep(x.y, v.y, mass, stiffness, damping, dt),
               SpringStep(x.z, v.z, mass, stiffness, damping, dt));
}

float ETuksCam::SmoothStep(float value, float goal, float rate, float dt) {
  const float diff = goal - value;
  if (std::fabs(diff) <= 0.0001f) return goal;
  // Covers the share rate * dt of the rest: at rate 5 and 0.04 s that is a fifth, so 0 goes
  // towards 10 as 2, then 3.6. A share of one or more lands on the goal and never passes it, and
  // the small threshold above makes the approach end exactly there.
  const float step = diff * rate * dt;
  if (std::fabs(step) >= std::fabs(diff)) return goal;
  return value + step;
}

void ETuksCam::InterpolateActualCameraParamsToTarget(float dt) {
  const TuksCameraParameters& p = *m_pParams;
  // The first call has no earlier orbit to glide from, so it jumps to the desired one.
  if (!m_interpInit) {
    SnapActualToDesired();
    m_lookAtVel = EVec3(0.0f);
    m_interpInit = true;
    return;
  }
  if (dt <= 0.0f) return;
  // The spring runs on the offset from a goal that includes the lead, so the view looks ahead of a
  // moving person while the desired target stays on the person.
  const EVec3 goal = m_desired.target + m_targetPrediction;
  m_actual.target = goal + SpringStep(m_actual.target - goal, m_lookAtVel, p.lookAtSpringMass,
                                      p.lookAtSpringStiffness, p.lookAtSpringDamping, dt);
  const float t = GetCurZoomRatio();
  m_actual.zoom =
      SmoothStep(m_actual.zoom, m_desired.zoom, Blend(t, p.zoomRateMinZoom, p.zoomRateMaxZoom), dt);
  // Takes the short way round: from 350 to 10 the actual heading first becomes -10 and then
  // climbs. WrapOnce brings a result still below zero back into range.
  if (m_actual.rotAng - m_desired.rotAng > 180.0f)
    m_actual.rotAng -= 360.0f;
  else if (m_desired.rotAng - m_actual.rotAng > 180.0f)
    m_actual.rotAng += 360.0f;
  const float rotRate = Blend(t, p.rotRateMinZoom, p.rotRateMaxZoom);
  m_actual.rotAng = WrapOnce(SmoothStep(m_actual.rotAng, m_desired.rotAng, rotRate, dt));
  m_actual.tilt = SmoothStep(m_actual.tilt, m_desired.tilt, rotRate, dt);
  if (m_interpSocial || m_interpIntro) {
    // The glide has arrived: the motion blur that the social and intro shots turned on fades out.
    if (std::fabs(m_actual.zoom - m_desired.zoom) < 0.0001f) {
      m_interpSocial = m_interpIntro = false;
      const CameraServices& s = Svc();
      CameraDirector* director = s.activeDirector != nullptr ? s.activeDirector() : nullptr;
      TurnOffMotionBlur(director != nullptr ? director->GetFrameEffectsManager() : nullptr);
    }
  } else {
    m_interpolatingInLive = (m_actual.target - m_desired.target).MagSq() >= 0.01f;
  }
}

// ---- eye placement ----

bool ETuksCam::FindGroundHeight(const EVec3& point, float height, float& z) {
  // Remembers the last hit, so asking again for the same x and y saves a ray. The match is exact
  // and leaves out the height, and only Reset forgets it.
  if (m_terrainHitValid && m_terrainHitXY.x == point.x && m_terrainHitXY.y == point.y) {
    z = m_terrainHitZ;
    return true;
  }
  // The level's downward outer-lot ray (shells first, then the level) through the current house.
  if (CamHouse() == nullptr) return false;
  if (!ERLevel::FindOuterLotIntersectionDown(point, height, z, nullptr, false)) return false;
  m_terrainHitValid = true;
  m_terrainHitXY = EVec2(point.x, point.y);
  m_terrainHitZ = z;
  return true;
}

void ETuksCam::UpdateCameraPositionForTerrainDetection(EVec3& p, const EVec3& dir) {
  float ground = 0.0f;
  if (FindGroundHeight(p, kCamGroundRayHeight, ground)) {
    if (p.z < ground) p.z = ground + kCamGroundClearance;
    return;
  }
  // Without ground under the eye: the ray from the selected person, at the eye's height, along
  // the view's ground direction (shells first, then the level) stops the eye in front of what it
  // meets nearer than the eye.
  const CameraServices& s = Svc();
  EHouse* house = CamHouse();
  ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  if (level == nullptr || !CamHasAnimator() || s.animatorPosition == nullptr) return;
  EVec3 q = s.animatorPosition();
  // The ray starts at the eye's height, so it runs level and meets what stands between the person
  // and the eye.
  q.z = p.z;
  EVec3 h = Ground(dir);
  h.Normalize();
  // A view straight down has no ground direction, so there is no ray to cast.
  if (h.MagSq() == 0.0f) return;
  EVec3 hit(0.0f, 0.0f, 0.0f);
  float distance = FLT_MAX;
  if (!level->FindOuterLotInteresection(q, h, hit, distance, nullptr, false)) return;
  if (distance < (q - p).Mag()) {
    p = hit;
    p.z += kCamGroundClearance;
  }
}

void ETuksCam::CalcAndAdjustEyePosition(const CameraParameters& orbit, float dt) {
  const TuksCameraParameters& p = *m_pParams;
  const float zoom = orbit.zoom + m_zoomPush;
  const EVec3 u = OrbitDir(orbit.rotAng, CalcTiltFromZoom(zoom));
  EVec3 goal = orbit.target + u * zoom;
  // Lowers the eye while the look-up is on; SetWinPos raises the target at the same time, and
  // together they tip the view upwards.
  goal.z -= m_lookUpDrop;
  EVec3 h = Ground(u);
  h.Normalize();
  // h points from the target to the eye, so s is positive when the person moves towards the
  // camera. The eye then backs off: with a factor of 2 and s = 0.3, by 0.6.
  const float s = h * m_targetPrediction;
  if (s > 0.0f) goal += h * (p.approachBackOff * s);
  // The goal is corrected before the spring runs, so the eye eases to the corrected point and does
  // not jump when the ground rises.
  UpdateCameraPositionForTerrainDetection(goal, u);
  // Nearer than the minimum zoom the eye sits on its goal without the spring, so it cannot lag or
  // swing at close range.
  if (m_actual.zoom >= p.GetMinZoom())
    m_eye = goal + SpringStep(m_eye - goal, m_eyeVel, p.eyeSpringMass, p.eyeSpringStiffness,
                              p.eyeSpringDamping, dt);
  else
    m_eye = goal;
}

void ETuksCam::CalcEyePositionSocialMode(float dt) {
  const CameraServices& s = Svc();
  const TuksCameraParameters& p = *m_pParams;
  (void)dt;
  const EVec3 pos = CamInteractorPos();
  const float a = (s.animatorRealDirection != nullptr && CamHasAnimator()
                       ? s.animatorRealDirection()
                       : 0.0f) +
                  kCamPi / 2.0f;
  float& remembered = SocialFacingMemory();
  // The eye is placed only when the facing is the same as on the previous call; while the person
  // turns it stays where it was.
  if (std::fabs(a - remembered) < 0.0001f) {
    const EVec3 f(std::cos(a), std::sin(a), 0.0f);
    float r = m_desired.rotAng;
    const float rr = r * kDegToRad;
    const EVec3 v(-std::cos(rr), -std::sin(rr), 0.0f);
    const float c = v * f;
    const float limit = std::cos(p.socialAngle * kDegToRad);
    // The band is what one step changes in the cosine, which keeps the camera from stepping back
    // and forth over its goal. With an angle of 60 and a step of 5, the limit is 0.5 and any
    // cosine from about 0.43 to 0.57 is left alone.
    const float band = std::fabs(limit - std::cos((p.socialAngle - p.socialStep) * kDegToRad));
    if (c < limit - band || c > limit + band) {
      // d is the angle from the person's facing round to the eye. With a social angle of 60, an
      // eye at 30 steps up and one at 100 steps down; on the other side, 330 steps down towards
      // 300. The camera thus settles on the side it is already on.
      float d = WrapOnce(r - 180.0f - a * kRadToDeg);
      float direction;
      if (d < 180.0f)
        direction = d <= p.socialAngle ? 1.0f : -1.0f;
      else
        direction = 360.0f - d >= p.socialAngle ? 1.0f : -1.0f;
      r = WrapOnce(r + p.socialStep * direction);
    }
    m_desired.zoom = p.GetMinZoom();
    m_desired.target.x = pos.x;
    m_desired.target.y = pos.y;
    m_desired.rotAng = r;
    CalcAndAdjustEyePosition(m_desired, ClampedDt());
  }
  remembered = a;
}

void ETuksCam::SetWinPos() {
  const TuksCameraParameters& p = *m_pParams;
  const float dt = ClampedDt();
  if (DirectorInControl()) {
    // The orbit is kept level with the shot, so that no glide from an old place begins when the
    // director lets go.
    SnapActualToDesired();
    m_win.SetLookAt(ApplyNoise(m_eye, m_actual.target, m_up), m_actual.target, m_up);
    return;
  }
  if (m_attachMode != 0) {
    EVec3 first(0.0f), second(0.0f), axis(0.0f, 0.0f, 1.0f);
    GetObjectPosition(first, m_attachObj);
    // Mode 1 orbits the first object, mode 2 looks out from it along its z axis, and mode 3 looks
    // from the first object to the second. Each snaps the orbit, so the view stays fixed to the
    // object without lag.
    switch (m_attachMode) {
      case 1:
        m_desired.target = first;
        SnapActualToDesired();
        m_eye = CalcEyePosition(m_actual);
        break;
      case 2:
        GetObjectOrientation(axis, m_attachObj);
        m_eye = first;
        m_desired.target = m_eye + axis;
        SnapActualToDesired();
        break;
      case 3:
        GetObjectPosition(second, m_attachObj2);
        m_eye = first;
        m_desired.target = second;
        SnapActualToDesired();
        break;
      default:
        break;
    }
  } else {
    switch (m_mode) {
      case kCamModeFollowTuk:
        if (!DirectorInSocialPlayerState()) {
          // The height is set first and the eye placed from it. Only then is the target raised for
          // the look-up, so the eye does not rise with it.
          AdjustLookAtHeight();
          CalcAndAdjustEyePosition(m_desired, dt);
          // Twice the distance times the sine of half the angle is the chord of a turn by that
          // angle: 10 units and 30 degrees raise the target by about 5.2. The raise does not add
          // up over frames as long as AdjustLookAtHeight writes the height afresh.
          m_desired.target.z += 2.0f * (m_desired.target - m_eye).Mag() *
                                std::sin(m_lookUpAngle * kDegToRad / 2.0f);
          InterpolateActualCameraParamsToTarget(dt);
        } else {
          InterpolateActualCameraParamsToTarget(dt);
          m_eye = CalcEyePosition(m_actual);
        }
        break;
      case kCamModeBlueprint:
        InterpolateActualCameraParamsToTarget(_dt);
        m_eye = CalcEyePosition(m_actual);
        // Looking straight down, the usual up vector lies along the view and cannot fix the roll,
        // so the heading becomes up and the plan turns with it.
        if (m_actual.tilt >= 89.98f) {
          const float r = m_actual.rotAng * kDegToRad;
          m_up = EVec3(std::cos(r), std::sin(r), 0.0f);
        }
        break;
      case kCamModePointer: {
        const CameraServices& s = Svc();
        float h =
            s.interactorElevatedStoryHeight != nullptr ? s.interactorElevatedStoryHeight() : 0.0f;
        // With no story height, the cursor's own height is used.
        if (h <= 0.0f) h = CamInteractorPos().z;
        m_desired.target.z = h + p.GetLookatHeight();
        const EVec3 u = OrbitDir(m_desired.rotAng, CalcTiltFromZoom(m_desired.zoom));
        const EVec3 goal = m_desired.target + u * m_desired.zoom;
        if (m_actual.zoom >= p.GetMinZoom())
          m_eye = goal + SpringStep(m_eye - goal, m_eyeVel, p.eyeSpringMass, p.eyeSpringStiffness,
                                    p.eyeSpringDamping, dt);
        else
          m_eye = goal;
        // Here the correction is made on the eye after the spring, while the follow mode corrects
        // the goal before it.
        UpdateCameraPositionForTerrainDetection(m_eye, u);
        InterpolateActualCameraParamsToTarget(dt);
        break;
      }
      case kCamModeSocial:
        InterpolateActualCameraParamsToTarget(dt);
        CalcEyePositionSocialMode(dt);
        break;
      case kCamModeVehicle:
      case kCamModeSwitch:
        InterpolateActualCameraParamsToTarget(dt);
        // Places the eye from the actual orbit, which is itself gliding, so eye and target travel
        // together to the new person or along the ride.
        CalcAndAdjustEyePosition(m_actual, dt);
        break;
      default:
        InterpolateActualCameraParamsToTarget(dt);
        m_eye = CalcEyePosition(m_actual);
        break;
    }
  }
  EVec3 dir = m_actual.target - m_eye;
  dir.Normalize();
  // The direction was taken before the noise, and the look-at point moves with the shaken eye, so
  // the noise shifts the view without turning it. Under the director the look-at point stays on
  // the target instead.
  const EVec3 eye = ApplyNoise(m_eye, m_actual.target, m_up);
  m_win.SetLookAt(eye, eye + dir, m_up);
}

void ETuksCam::UpdateWin() {
  m_win.SetViewport(TRect<float>{0.0f, 0.0f, 1.0f, 1.0f});
  const float aspect = _pGfx != nullptr ? _pGfx->GetScreenAspect() : EGraphics::kNormalAspect;
  // The near plane is chosen before the eye is placed, so its head and neck test uses the view
  // matrix of the previous placement.
  m_win.SetProjection(GetFov() / aspect, aspect, GetNearPlane(), m_pParams->farPlane);
  SetWinPos();
  // Asked after SetWinPos, so that the room belongs to the new eye position.
  m_roomId = CalRoomId(m_eye);
  // A room the room manager at the eye knows is lit as its lighting group.
  if (m_roomId < kCamInvalidRoom) {
    const cFixedWorld* world = GetFixedWorld();
    RoomManager* rooms = world != nullptr ? world->GetRoomManagerFromPosition(m_eye) : nullptr;
    if (const Room* room = rooms != nullptr ? rooms->GetRoom(m_roomId) : nullptr)
      m_roomId = room->GetLightingGroup();
  }
  // The house's active wall manager tells whether the walls and the roof of the eye's room are
  // both opaque (in the main view).
  m_eyeInOpaqueRoom = false;
  if (EHouse* house = CamHouse())
    if (ERoom* walls = house->GetActiveWallManager())
      m_eyeInOpaqueRoom =
          walls->IsRoomWallsOpaque(m_roomId, 0) && walls->IsRoomRoofOpaque(m_roomId, 0);
  // In pointer mode, in cursor mode entered from it and under the director, the last area is kept.
  const bool fromPointer = m_mode == kCamModeCursor && m_prevMode == kCamModePointer;
  if (m_mode != kCamModePointer && !fromPointer && !DirectorInControl()) CalcTukArea();
}

// ---- areas ----

void ETuksCam::CalcTukArea() {
  const NewControlParms& c = s_newControlParms;
  // The area is a four-sided patch on the ground, laid out along the line from the target to the
  // eye. Both offsets are measured towards the eye, so a negative one lies beyond the target.
  EVec3 h = Ground(m_eye - m_desired.target);
  h.Normalize();
  // An eye right above the target gives no direction, so the one for heading 0 is used.
  if (h.MagSq() == 0.0f) h = EVec3(-1.0f, 0.0f, 0.0f);
  const EVec3 side(-h.y, h.x, 0.0f);
  const EVec3 centre(m_desired.target.x, m_desired.target.y, 0.01f);
  const EVec3 nearCentre = centre + h * (c.tukAreaNear * c.tukAreaScale);
  const EVec3 farCentre = centre + h * (c.tukAreaFar * c.tukAreaScale);
  const float nearHalf = 0.5f * c.tukAreaNearWidth * c.tukAreaScale;
  const float farHalf = 0.5f * c.tukAreaFarWidth * c.tukAreaScale;
  m_tukArea.SetCorner(0, farCentre + side * farHalf);
  m_tukArea.SetCorner(1, farCentre - side * farHalf);
  m_tukArea.SetCorner(2, nearCentre - side * nearHalf);
  m_tukArea.SetCorner(3, nearCentre + side * nearHalf);
  CamWindQuad(m_tukArea);
}

EVec3 ETuksCam::ScreenRay(float sx, float sy) const {
  const EMat4& camera = m_win.GetLookAtPos();
  float fx = 0.0f, fy = 0.0f;
  m_win.GetFOVLengths(&fx, &fy);
  // Turns screen fractions into -1 to 1, with y flipped because the screen counts downwards: (0,
  // 0) becomes (-1, 1), the top left, and (0.5, 0.5) the centre. The camera looks along its
  // negative third axis, hence the minus below.
  const float nx = 2.0f * sx - 1.0f;
  const float ny = 1.0f - 2.0f * sy;
  EVec3 d = camera[0].AsVec3() * (fx * nx) + camera[1].AsVec3() * (fy * ny) - camera[2].AsVec3();
  d.Normalize();
  return d;
}

void ETuksCam::CalcCursorArea() {
  NewControlParms& c = s_newControlParms;
  // The trap holds the top's y and width, then the bottom's y and width. The top width depends on
  // the zoom, so it is written anew on each call, into the settings all cameras share.
  c.cursorTrap[1] = GetCursorLimitTopWidth();
  const float topY = c.cursorTrap[0], topHalf = 0.5f * c.cursorTrap[1];
  const float bottomY = c.cursorTrap[2], bottomHalf = 0.5f * c.cursorTrap[3];
  const EVec3 origin = m_win.GetLookPos();
  const float sx[4] = {0.5f + topHalf, 0.5f - topHalf, 0.5f - bottomHalf, 0.5f + bottomHalf};
  const float sy[4] = {topY, topY, bottomY, bottomY};
  EVec3 rays[4];
  bool hits[4];
  EVec3 corners[4];
  for (int i = 0; i < 4; ++i) {
    rays[i] = ScreenRay(sx[i], sy[i]);
    hits[i] = rays[i].z < 0.0f && origin.z > 0.0f;
    // Follows the ray down to height zero: from a height of 6 with a ray z of -0.5 that is 12
    // units along it. A ray that does not come down gets the point under the eye, which the next
    // loop replaces for the top corners.
    corners[i] = hits[i] ? origin + rays[i] * (-origin.z / rays[i].z) : Ground(origin);
  }
  // Top corners above the horizon: the bottom corner below, pushed out along the top's ray.
  const float depth = GetCursorLimitDepth();
  for (int i = 0; i < 2; ++i) {
    if (hits[i]) continue;
    // Corner 0 stands above corner 3 and corner 1 above corner 2, so the sides of the area keep to
    // the sides of the screen.
    const EVec3 below = corners[i == 0 ? 3 : 2];
    corners[i] = Ground(below + rays[i] * depth);
  }
  for (int i = 0; i < 4; ++i) m_cursorArea.SetCorner(i, corners[i]);
  CamWindQuad(m_cursorArea);
}

void ETuksCam::ValidateCursorPosition(EVec3* p) {
  if (m_mode == kCamModePointer) return;
  // The area is recomputed before p is looked at, so a call with null just refreshes it. When the
  // target moves with the cursor, the cursor is not pinned, as the view follows it instead.
  CalcCursorArea();
  if (!s_newControlParms.moveTargetWithCursor && p != nullptr && !m_cursorArea.IsInQuad(*p))
    m_cursorArea.PinToQuad(*p);
}

EVec3 ETuksCam::GetCursorPos() const {
  if (!CamHasInteractor()) return EVec3(0.0f);
  const int type = CamInteractorType();
  // The pointer ray and the build tools have a rotation point of their own; the others use the
  // interactor's position.
  EVec3 c = (type == kCamRayInteractor || (type >= kCamFirstBuildTool && type <= kCamLastBuildTool)) &&
                    Svc().interactorCameraRotationPoint != nullptr
                ? Svc().interactorCameraRotationPoint()
                : CamInteractorPos();
  // Put at the height of the actual target, so distances to the target are not thrown off by the
  // floor the cursor is on.
  c.z = m_actual.target.z;
  return c;
}

float ETuksCam::GetCursorSpeed() const {
  return Blend(ZoomRatioOf(m_desired.zoom), m_pParams->cursorSpeedMinZoom,
               m_pParams->cursorSpeedMaxZoom);
}

float ETuksCam::GetCursorLimitTopWidth() const {
  return Blend(ZoomRatioOf(m_desired.zoom), s_newControlParms.cursorTopWidthMinZoom,
               s_newControlParms.cursorTopWidthMaxZoom);
}

float ETuksCam::GetCursorLimitDepth() const {
  return Blend(ZoomRatioOf(m_desired.zoom), s_newControlParms.cursorDepthMinZoom,
               s_newControlParms.cursorDepthMaxZoom);
}

int ETuksCam::PointOutsideScreenRect(const EVec3& p, float x0, float x1, float y0,
                                     float y1) const {
  EVec2 s(0.0f, 0.0f);
  // A point that cannot be brought to the screen returns 0, the same as a point inside. Otherwise
  // the sides add up: 5 means left of x0 and above y0.
  if (!m_win.TransformToScreen(p, s)) return 0;
  int mask = 0;
  if (s.x < x0) mask |= 1;
  if (s.x > x1) mask |= 2;
  if (s.y < y0) mask |= 4;
  if (s.y > y1) mask |= 8;
  return mask;
}

int ETuksCam::PointOffScreen(const EVec3& p) const {
  const float* r = m_pParams->offScreenRect;
  return PointOutsideScreenRect(p, r[0], r[1], r[2], r[3]);
}

// ---- rooms and objects ----

uint8_t ETuksCam::CalRoomId(const EVec3& p) const {
  EHouse* house = CamHouse();
  if (house == nullptr) return 0;
  const EVec2& offset = house->GetHouseOff();
  auto tileOf = [](float v) {
    int whole = int(v);
    // Rounds to the nearest tile: 2.4 gives 2 and 2.5 gives 3.
    if (v - float(whole) >= 0.5f) ++whole;
    return whole;
  };
  // Tile x comes from world y and tile y from world x. An offset point of (7.6, 3.2) is tile (3,
  // 8).
  const int tileX = tileOf(p.y - offset.y);
  const int tileY = tileOf(p.x - offset.x);
  if (tileX < 1 || tileY < 1) return kCamInvalidRoom;
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return 0;
  // The level is fixed at 1, so the height of p plays no part.
  return world->GetRoom(CTilePt(tileX, tileY, 1));
}

namespace {

// The render instance of an object as the level knows it; null without an object or instance.
const EInstance* RenderInstanceOf(const cXObject* object) {
  if (object == nullptr) return nullptr;
  // The const_cast is there only to call GetITukInstance; the instance is handed on as const.
  return static_cast<const EInstance*>(const_cast<cXObject*>(object)->GetITukInstance());
}

}  // namespace

void ETuksCam::GetObjectPosition(EVec3& out, const cXObject* object) {
  // The translation row of the render instance's world matrix: where the object is drawn, in
  // world axes (the simulation's own position has x and y exchanged). Nothing drawn: the origin.
  out = EVec3(0.0f);
  const EInstance* instance = RenderInstanceOf(object);
  if (instance == nullptr) return;
  EMat4 m;
  instance->GetOrient(m);
  out = EVec3(m[3].x, m[3].y, m[3].z);
}

void ETuksCam::GetObjectOrientation(EVec3& out, const cXObject* object) {
  // The z axis row of the render instance's world matrix; straight up when nothing is drawn.
  out = EVec3(0.0f, 0.0f, 1.0f);
  const EInstance* instance = RenderInstanceOf(object);
  if (instance == nullptr) return;
  EMat4 m;
  instance->GetOrient(m);
  out = EVec3(m[2].x, m[2].y, m[2].z);
}

void ETuksCam::DrawCameraInfo(ERC* rc) {
  // The debug text is off unless the tuning asks for it.
  if (rc == nullptr || m_pParams == nullptr || !m_pParams->showCameraInfo) return;
  const CameraServices& s = Svc();
  ERFont* font = s.gameFont != nullptr ? s.gameFont() : nullptr;
  if (font == nullptr) return;
  font->SetSize(15.0f);
  font->SetColor(EVec4(1.0f, 1.0f, 1.0f, 1.0f));
  const EVec3& target = m_actual.target;
  // snprintf cuts a longer text at 95 characters. The count of 8 is repeated in the row table and
  // the drawing loop, so a new line of text needs all three changed.
  char lines[8][96];
  std::snprintf(lines[0], sizeof lines[0], "Camera Pos: %.4f %.4f %.4f", double(m_eye.x),
                double(m_eye.y), double(m_eye.z));
  std::snprintf(lines[1], sizeof lines[1], "Target Pos: %.4f %.4f %.4f", double(target.x),
                double(target.y), double(target.z));
  std::snprintf(lines[2], sizeof lines[2], "Up vector: %.4f %.4f %.4f", double(m_up.x),
                double(m_up.y), double(m_up.z));
  std::snprintf(lines[3], sizeof lines[3], "FOV: %.2f", double(GetFov()));
  std::snprintf(lines[4], sizeof lines[4], "ZOOM: %.4f", double(m_actual.zoom));
  std::snprintf(lines[5], sizeof lines[5], "MIN FOV: %.2f", double(m_pParams->minFov));
  std::snprintf(lines[6], sizeof lines[6], "MAX FOV: %.2f", double(m_pParams->maxFov));
  std::snprintf(lines[7], sizeof lines[7], "CAM DIR: %d", DirectorInControl() ? 1 : 0);
  static const float kRows[8] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.45f, 0.5f};
  for (int i = 0; i < 8; ++i)
    font->Draw(rc, lines[i], EVec2(0.2f, kRows[i]), kFontAlignLeft, kFontAlignTop, nullptr,
               nullptr, kFontMatrixGlyph, nullptr, true);
}

// ---- rides ----

void ETuksCam::InstallRideHooks() {
  TransportHooks& hooks = GetTransportHooks();
  // The hooks capture nothing and look the camera up on every call, so they outlive any one camera
  // and do nothing while none is set.
  hooks.cameraTarget = [](const EVec3& target) {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera()) camera->SetTarget(target);
  };
  hooks.cameraInitTransportation = [] {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera()) camera->InitTransportation();
  };
  hooks.cameraSwitchingCue = [] {
    if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera())
      camera->SignalTukSwitchingCue();
  };
}
