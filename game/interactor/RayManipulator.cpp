/*
 * Moves a cursor over the screen and a matching position over the current storey's floor, and
 * finds the objects and walls there for the player to handle. Update drives a frame in a fixed
 * order: sticks, screen cursor and pan, ray to the floor, position, then the camera, with later
 * steps reading what earlier ones stored. The scene pick and the wall search are called separately
 * and work from the cursor, position and camera kept in the members. Both clear and reuse the same
 * candidate, picked and architecture lists, so the results of one do not outlast a run of the
 * other.
 */
#include "game/interactor/RayManipulator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/EMat4.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "engine/anim/EAnimController.h"
#include "game/level/EInstance.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ITukInstance.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

namespace {

// The controller command that lets the stick steer the cursor outside the blueprint view.
constexpr unsigned int kManipulatorNavigateCommand = 20;
constexpr float kManipulatorRayDistance = 1000.0f;
// The camera follows a carried object with a time constant of half a second.
constexpr float kManipulatorCentreRate = 2.0f;
// The wall search runs on one call in this many.
constexpr int kManipulatorWallSearchEvery = 5;
// Shared by all manipulators, not kept per player: calls from two of them advance the same count.
int s_manipulatorWallSearchCounter = 0;
// The scene pick runs on one call in this many.
constexpr int kManipulatorScenePickEvery = 5;
int s_manipulatorScenePickCounter = 0;
// Data slot 34 of an object: non-zero while it is hidden from the tools.
constexpr int kManipulatorDataHidden = 34;
// A Tuk is picked by a box of this half size around its animation node 3.
constexpr float kManipulatorTukHalfBox = 0.5f;
constexpr int kManipulatorTukPickNode = 3;
// The pick box's sphere never has a smaller radius.
constexpr float kManipulatorMinPickRadius = 1.0f;

}  // namespace

RayManipulator::RayManipulator() {
  Initialize();
  ResetCursor();
}

void RayManipulator::Initialize() {
  m_picker.SetMultisamplingOn(true);
  ResetCursor();
}

// The order matters: ParseControls sets the centred flags tested further down, the tracker places
// the cursor that CastRay shoots through, and the floor position takes the hit point CastRay
// leaves.
void RayManipulator::Update(float dt) {
  m_frameTime = dt;
  Interactor::Update(dt);
  if (m_resetCursor) ResetCursor();
  ParseControls();
  m_navigateHeld = IsCmdDown(kManipulatorNavigateCommand);
  if (m_pointer.x <= kNoPointer && HasObjectInHand()) {
    // No pointer on the screen while carrying: the cursor waits in the middle, nothing pans.
    m_cursorScreen = EVec2(m_screenWidth * 0.5f, m_screenHeight * 0.5f);
    m_pan = EVec2(0.0f, 0.0f);
  } else {
    m_tracker.Update(m_stick0, m_cursorScreen, m_pan, true, m_pointer);
  }
  if (const auto setState = GetCursorUi().setCursorState) setState(m_baseCursorState);
  CastRay();
  CalculateCameraRotationPoint();
  // The pointer places the position only while the first stick rests; once the stick is pushed,
  // the position moves on from where it was instead of jumping back to the floor hit.
  if (m_pointer.x > kNoPointer && m_stick0Centered) UpdateInteractorOnFloorPosition();
  if (ETuksCam* camera = m_attachedCamera) {
    EVec2 stick = m_stick0;
    bool step = false;
    // An axis exactly equal to kOneTileStepAxis is a request for a single tile step, not a
    // deflection. Dividing by the constant leaves 1 or -1, the direction of the step. The work is
    // done on a copy, so m_stick0 keeps the marker.
    if (std::fabs(stick.x) == kOneTileStepAxis) {
      stick.x /= kOneTileStepAxis;
      step = true;
    }
    if (std::fabs(stick.y) == kOneTileStepAxis) {
      stick.y /= kOneTileStepAxis;
      step = true;
    }
    if (step) {
      MoveCursorOneTileAlongCameraTargetVector(m_position, stick, camera, kSnapTileCenter);
    } else {
      MoveCursorAlongCameraTargetVector(m_position, stick, camera, CameraCursorSpeed(camera));
    }
  }
  // While the stick carries an object, the camera is drawn after it.
  if (!m_stick0Centered && HasObjectInHand()) GradualCenterToObject();
  // Clamped after all the moves above, since the grab offset or a stick step can carry the
  // position off the lot.
  GetBound().Clamp2DExclusive(m_position);
  if (GetPlayerId() == 0) UpdateCameraPosition();
}

void RayManipulator::GetInteractorInfo(InteractorInfo& info) {
  info.position = EVec2(m_position.x, m_position.y);
  info.extents = m_extents;
}

// Finds the floor point under the cursor. With no window, or when both tests miss, x and y of the
// last hit stay in place, so m_hitPoint keeps a usable position while the cursor is over the sky.
void RayManipulator::CastRay() {
  E3DWindow* window = InteractorWindow();
  if (window == nullptr) return;
  const EVec2 screen(m_cursorScreen.x / m_screenWidth, m_cursorScreen.y / m_screenHeight);
  _globals.TransformToWorld(screen, m_rayDirection);
  const EVec3 eye = window->GetLookPos();
  const float floor = GetElevatedHeightOfStory(*this);
  EBound3 lot = GetBound();
  // With equal lower and upper heights the lot's box becomes a flat patch at floor level, so the
  // box test serves as a ray and floor test.
  lot.min.z = floor;
  lot.max.z = floor;
  float t = kManipulatorRayDistance;
  EVec3 point(0.0f, 0.0f, 0.0f);
  if (RayPicker::IntersectRayAABB(eye, m_rayDirection, lot, t, point)) {
    ClampPosToLot(point);
    m_hitPoint = point;
  } else if (const cFixedWorld* world = GetFixedWorld()) {
    // The ray missed the lot: the same test is made against the whole world, and the point found
    // is pulled to the lot's nearest edge. The cursor can thus leave the lot on screen while the
    // hit point slides along its border.
    EBound3 bounds = world->GetBounds();
    bounds.min.z = floor;
    bounds.max.z = floor;
    // The distance is passed by reference to the first test, so it is given its starting value
    // again.
    t = kManipulatorRayDistance;
    if (RayPicker::IntersectRayAABB(eye, m_rayDirection, bounds, t, point)) {
      lot.Clamp2D(point);
      m_hitPoint = point;
    }
  }
  // The stored height differs from the one the ray was tested against, and it is set after a miss
  // too, so a change of storey reaches the hit point at once.
  m_hitPoint.z = GetInsideElevatedHeightOfStory(*this);
}

// Clearing m_resetCursor answers a pending request, so Update recentres once and not on each
// frame.
void RayManipulator::ResetCursor() {
  m_tracker.SetCursor(int(m_screenWidth * 0.5f), int(m_screenHeight * 0.5f));
  m_resetCursor = false;
  m_tracker.Reset();
}

// The tracker and m_cursorScreen have to be set together, as the tracker works on the cursor in
// Update. The tracker takes whole pixels: 100.7 becomes 100, while m_cursorScreen keeps the
// fraction.
void RayManipulator::SetNewArrowPosition(const EVec2& p) {
  m_tracker.SetCursor(int(p.x), int(p.y));
  m_cursorScreen = p;
}

// The cursor as fractions of the screen: pixel 320 on a width of 640 gives 0.5.
EVec2 RayManipulator::GetArrowPos() const {
  return EVec2(m_cursorScreen.x / m_screenWidth, m_cursorScreen.y / m_screenHeight);
}

EVec2 RayManipulator::CalculateArrowPos(const EVec3& world) const {
  if (InteractorWindow() == nullptr) return EVec2(0.5f, 0.5f);
  EVec2 screen(0.0f, 0.0f);
  if (!_globals.TransformToScreen(world, screen))
    return EVec2(m_screenWidth * 0.5f, m_screenHeight * 0.5f);
  // The projection gives fractions of the screen, scaled here to pixels. A point beyond the right
  // or bottom edge is held at that edge: 1.2 on a width of 640 gives 640, not 768.
  return EVec2(std::min(screen.x * m_screenWidth, m_screenWidth),
               std::min(screen.y * m_screenHeight, m_screenHeight));
}

// A missing controller manager, controller, input manager or session counts as the command not
// being pressed. The session's filter ID is passed along, so the answer is the one for that
// session.
bool RayManipulator::IsCmdDown(unsigned int command) const {
  if (_pCtrlMan == nullptr) return false;
  EController* controller = _pCtrlMan->GetController(uint32_t(m_playerId));
  InteractorInputManager* input = InteractorManager::GetInputManager();
  if (controller == nullptr || input == nullptr) return false;
  InteractorInputManager::InstanceData* session = input->GetSessionData(m_playerId);
  if (session == nullptr) return false;
  return controller->GetCmdDown(command, uint32_t(session->GetControllerFilterId()));
}

// Relies on m_navigateHeld, which Update refreshes once a frame.
bool RayManipulator::AllowCursorNavigate() const {
  return GetIsBlueprintModeEnabled() || m_navigateHeld;
}

void RayManipulator::ClampPosToLot(EVec3& p, const float* margin) const {
  const float m = margin != nullptr ? *margin : m_lotMarginFraction;
  if (const cFixedWorld* world = GetFixedWorld()) {
    const float a = float(world->GetYSize() - 1);
    const float b = float(world->GetXSize() - 1);
    auto limit = [](float& v, float lo, float hi) {
      if (v < lo) {
        v = lo;
      } else if (v > hi) {
        v = hi;
      }
    };
    // The first component is limited by the Y size and the second by the X size. With a Y size of
    // 32 and a margin of 0.1, a is 31 and p.x is kept within 4.1 and 27.9. The lot's own bounds
    // are applied afterwards and have the last word.
    limit(p.x, 1.0f + m * a, a - m * a);
    limit(p.y, 1.0f + m * b, b - m * b);
  }
  GetBound().Clamp2D(p);
}

EVec3 RayManipulator::GetPositionAlongCamZ(float d) const {
  const E3DWindow* window = InteractorWindow();
  if (window == nullptr) return EVec3(0.0f, 0.0f, 0.0f);
  const EVec4& back = window->GetLookAtPos()[2];
  // The matrix row points backwards, hence the signs. The height is dropped without normalising
  // again, so the more steeply the camera looks down, the shorter the distance covered on the
  // ground for the same d.
  const EVec3 look(-back.x, -back.y, 0.0f);
  EVec3 p = window->GetLookPos() + look * d;
  p.z = 0.0f;
  return p;
}

void RayManipulator::CalculateCameraRotationPoint() {
  const ETuksCam* camera = m_attachedCamera;
  if (camera == nullptr) return;
  // The point comes nearer as the zoom ratio grows: a ratio of 0 gives twice
  // m_rotationPointDistance, 1 gives it once and 3 gives half of it.
  const float d = 2.0f * (1.0f / (camera->GetCurZoomRatio() + 1.0f)) * m_rotationPointDistance;
  EVec3 point = GetPositionAlongCamZ(d);
  ClampPosToLot(point);
  m_cameraRotationPoint = point;
}

void RayManipulator::UpdateCameraPosition() {
  const E3DWindow* window = InteractorWindow();
  ETuksCam* camera = m_attachedCamera;
  if (window == nullptr || camera == nullptr) return;
  // The second stick used alone suppresses the pan. With both sticks at rest the pan still
  // applies, since the pointer can produce one too.
  if (m_stick0Centered && !m_stick1Centered) return;
  const float k = m_cameraPanSpeed * m_frameTime;
  const float s = GetCameraSpeedScaledByZoom();
  const float px = m_pan.x * k * s;
  const float py = m_pan.y * k * s;
  const EMat4& axes = window->GetLookAtPos();
  // The pan is in screen directions; the first two matrix rows, the camera's right and up, turn it
  // into a world offset.
  const EVec3 offset(px * axes[0].x + py * axes[1].x, px * axes[0].y + py * axes[1].y,
                     px * axes[0].z + py * axes[1].z);
  EVec3 target = camera->GetTarget() + offset;
  ClampPosToLot(target);
  camera->SetTarget(target);
}

// A ratio of 1 gives m_cameraSpeedBase and a ratio of 0 half of it, which is also the result
// without a camera.
float RayManipulator::GetCameraSpeedScaledByZoom() const {
  const float zoom = m_attachedCamera != nullptr ? m_attachedCamera->GetCurZoomRatio() : 0.0f;
  return m_cameraSpeedBase * 0.5f * (zoom + 1.0f);
}

bool RayManipulator::UpdateInteractorOnFloorPosition() {
  // The limit is a squared distance, so it stands for 0.01 units.
  if ((m_position - m_hitPoint).MagSq() > 0.0001f) m_position = m_hitPoint;
  m_position += GetObjectGrabOffset();
  return true;
}

void RayManipulator::GradualCenterToObject() {
  ETuksCam* camera = m_attachedCamera;
  if (camera == nullptr) return;
  const EVec3& target = camera->GetTarget();
  // Each frame closes a share of the gap that depends on the frame time: at 0.1 seconds a fifth of
  // it, so the camera slows as it nears the object.
  camera->SetTarget(target + (m_position - target) * (m_frameTime * kManipulatorCentreRate));
}

void RayManipulator::ParseControls() {
  const float deadZone = CameraStickDeadZone();
  // Each axis is tested by itself, and a value exactly at the dead zone already counts as pushed.
  m_stick0Centered = std::fabs(m_stick0.x) < deadZone && std::fabs(m_stick0.y) < deadZone;
  m_stick1Centered = std::fabs(m_stick1.x) < deadZone && std::fabs(m_stick1.y) < deadZone;
}

// Objects use their stored bounds. A person gets a cube of side 1 around the animated node, so the
// box follows the pose; without a controller or with too few nodes, the draw matrix's position is
// the centre.
EBound3 RayManipulator::PickBox(ITukInstance* instance) {
  cXObject* object = instance->GetXOb();
  if (object == nullptr || !object->IsPerson()) return instance->GetBounds();
  const EVec4& place = instance->GetDrawMatrix()[3];
  EVec3 centre(place.x, place.y, place.z);
  const EAnimController* controller = instance->GetAnimController();
  if (controller != nullptr && controller->GetNodeCount() > kManipulatorTukPickNode) {
    const EVec4& row = controller->GetNodeMatrix(kManipulatorTukPickNode)[3];
    centre = EVec3(row.x, row.y, row.z);
  }
  return EBound3(centre - EVec3(kManipulatorTukHalfBox), centre + EVec3(kManipulatorTukHalfBox));
}

void RayManipulator::ResetScenePickCounter() { s_manipulatorScenePickCounter = 0; }

bool RayManipulator::TukInstanceHitAABB(const EVec3& dir, const EVec3& origin,
                                        ITukInstance* instance, EVec3& hit, float& dist) {
  if (instance == nullptr) return false;
  cXObject* object = instance->GetXOb();
  if (object != nullptr && object->IsPerson()) {
    const ETuk* tuk = dynamic_cast<const ETuk*>(instance);
    // A person whose model is not loaded or is being exchanged for another outfit cannot be hit.
    if (tuk == nullptr || !tuk->GetIsModelLoaded() || tuk->GetIsChangingOutfit()) return false;
  }
  const EBound3 box = PickBox(instance);
  // The box of the box's bounding sphere, its radius at least 1.
  EBoundSphere sphere((box.min + box.max) * 0.5f, (box.max - box.min).Mag() * 0.5f);
  // For a 1 x 1 x 1 box half the diagonal is about 0.87, raised to 1, which makes the tested box 2
  // x 2 x 2. This test is deliberately coarse: it only narrows the list that the pick image then
  // decides.
  if (sphere.radius < kManipulatorMinPickRadius) sphere.radius = kManipulatorMinPickRadius;
  const EBound3 sphereBox(sphere);
  return RayPicker::IntersectRayAABB(origin, dir, sphereBox, dist, hit);
}

bool RayManipulator::RaySceneObjectsIntersectTest(EIObjectMan* objects) {
  s_manipulatorScenePickCounter = (s_manipulatorScenePickCounter + 1) % kManipulatorScenePickEvery;
  // The counter is raised before the test, so from 0 the fifth call picks. The others return false
  // and leave lists and highlights as they were, so false does not mean that nothing is under the
  // cursor.
  if (s_manipulatorScenePickCounter != 0) return false;
  const E3DWindow* window = InteractorWindow();
  ETuksCam* camera = m_attachedCamera;
  const EVec2 screen(m_cursorScreen.x / m_screenWidth, m_cursorScreen.y / m_screenHeight);
  _globals.TransformToWorld(screen, m_rayDirection);
  if (window == nullptr || camera == nullptr) return false;
  m_candidates.clear();
  m_picked.clear();
  m_architecture.clear();
  // This also drops the wall that FindClosestWall remembers; its skipped calls return null until
  // it searches again.
  m_closestWall = nullptr;
  if (objects == nullptr && EHouse::GetCurrentHouse() != nullptr)
    objects = EHouse::GetCurrentHouse()->GetObjectManager();
  std::vector<ITukInstance*> instances;
  if (objects != nullptr) objects->GetObjects(instances);
  // The manager keeps its instances by address: the scene is walked in the order of the objects'
  // IDs, so that the same scene always gives the same candidates.
  std::sort(instances.begin(), instances.end(), [](ITukInstance* a, ITukInstance* b) {
    const int ia = a != nullptr && a->GetXOb() != nullptr ? a->GetXOb()->GetObjectID() : -1;
    const int ib = b != nullptr && b->GetXOb() != nullptr ? b->GetXOb()->GetObjectID() : -1;
    return ia < ib;
  });
  const EVec3 eye = window->GetLookPos();
  const LotsLayout* lots = LotsLayout::GetInstance();
  const LogicalLot* playerLot = lots != nullptr ? lots->GetPlayerLogicalLot() : nullptr;
  for (ITukInstance* instance : instances) {
    cXObject* object = instance != nullptr ? instance->GetXOb() : nullptr;
    if (object == nullptr) continue;
    // Cleared ahead of the filters below, so an object that has since left the storey, the lot or
    // the ray loses its highlight too.
    object->SetHighlight(cXObject::kCurPointedAt, false);
    if (object->GetLevel() != GetActualStory()) continue;
    // The lot is kept in tile order: the object's tile as (x, y).
    const FTilePt& tile = object->GetLocation();
    const EVec2 at(tile.x.ToFloat(), tile.y.ToFloat());
    if (lots == nullptr || playerLot == nullptr || lots->GetLogicalLotPtrFromPosition(at) != playerLot)
      continue;
    float t = FLT_MAX;
    EVec3 hit(0.0f, 0.0f, 0.0f);
    if (!TukInstanceHitAABB(m_rayDirection, eye, instance, hit, t)) continue;
    // Hits at or before the near plane are dropped, as such a surface would not be drawn.
    if (t == 0.0f || t <= camera->GetNearPlane() || instance->IsHidden()) continue;
    if (!object->UserCanPickup() || object->GetData(kManipulatorDataHidden) != 0) continue;
    m_candidates.push_back(instance);
  }
  // What the player sees under the cursor's pixel: the candidates drawn in identifier colours,
  // the nearest surface in front.
  m_picker.CreateImageMultiSampled(m_candidates, int(m_cursorScreen.x), int(m_cursorScreen.y),
                                   m_architecture, m_picked);
  if (m_picked.empty()) {
    SetBaseCursorStateAndHighlight(m_baseCursorState, false);
    return false;
  }
  const CursorUi& ui = GetCursorUi();
  // Once something has been picked, an object chosen in the pie menu takes the highlight in place
  // of the picked ones, and the cursor's highlight is left alone.
  if (cXObject* chosen = ui.pieMenuSelectedObject != nullptr ? ui.pieMenuSelectedObject() : nullptr) {
    chosen->SetHighlight(cXObject::kCurPointedAt, true);
    return true;
  }
  // GetXOb is used unchecked: this relies on the picked instances coming from m_candidates, where
  // each one has an object.
  for (ITukInstance* instance : m_picked)
    if (instance->GetXOb()->UserCanDelete()) instance->GetXOb()->SetHighlight(cXObject::kCurPointedAt, true);
  SetBaseCursorStateAndHighlight(m_baseCursorState, true);
  return true;
}

// Gives the wall nearest along the line from the eye through m_position, not through the screen
// cursor. A forced call searches at once and does not advance the counter; a skipped call repeats
// the last wall and point. The point has meaning only with a wall, since a search that ends early
// leaves the argument untouched.
EInstance* RayManipulator::FindClosestWall(EVec3& point, bool force) {
  if (!force) {
    s_manipulatorWallSearchCounter = (s_manipulatorWallSearchCounter + 1) % kManipulatorWallSearchEvery;
    if (s_manipulatorWallSearchCounter != 0) {
      point = m_closestWallPoint;
      return m_closestWall;
    }
  }
  m_candidates.clear();
  m_picked.clear();
  m_architecture.clear();
  m_closestWall = nullptr;
  ETuksCam* camera = m_attachedCamera;
  const E3DWindow* window = InteractorWindow();
  if (camera == nullptr || window == nullptr) return nullptr;
  const EVec4& eyeRow = window->GetLookAtPos()[3];
  EVec3 direction = m_position - EVec3(eyeRow.x, eyeRow.y, eyeRow.z);
  direction.Normalize();
  float distance = -1.0f;
  m_picker.FindClosestArchitectureHit(camera, direction, GetActualStory(), distance,
                                      m_architecture, false);
  if (m_architecture.empty()) return nullptr;
  // Reset because the first search received the same variable by reference.
  distance = -1.0f;
  EInstance* wall =
      m_picker.FindClosestBasedOnBBox(m_architecture, camera, direction, distance, point);
  m_closestWall = wall;
  m_closestWallPoint = point;
  return wall;
}

// Compares the two opposite corners of the wall's box at its base, with p moved to floor height.
// For a wall from (4, 6) to (8, 6) and p at (5, 6) the distances are 1 and 3, so the low corner is
// returned; a tie gives the high one. The wall must not be null.
EVec3 RayManipulator::GetWallCorner(EInstance* wall, const EVec3& p) const {
  const EBound3& bound = wall->GetBounds();
  const EVec3 low = bound.min;
  const EVec3 high(bound.max.x, bound.max.y, bound.min.z);
  EVec3 point = p;
  point.z = GetInsideElevatedHeightOfStory(*this);
  return (low - point).Mag() < (high - point).Mag() ? low : high;
}

// Takes the amount from the selected person's family, and does nothing if there is no person,
// record or family. A negative amount is a refund: funds of 500 and an amount of -120 pass 620 to
// SetFunds.
void RayManipulator::ChargeUser(int amount) {
  cXPerson* person = _globals.GetSelectedPerson();
  if (person == nullptr) return;
  Neighbor* record = person->GetNeighbor();
  Family* family = record != nullptr ? record->GetFamily() : nullptr;
  if (family == nullptr) return;
  family->SetFunds(family->GetFunds() - amount, nullptr);
}

}  // namespace InteractorModule
