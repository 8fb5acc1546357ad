/*
 * Steers a screen cursor over the lot, casts a ray through it into the world, and from that moves
 * the camera, highlights objects and opens the action menu for the selected Tuk. Command callbacks
 * just record stick values and select flags; Update consumes them, in the order ray, cursor
 * tracker, camera, then menu state and plumb bob. A separate, throttled scene pick sets highlight
 * flags on objects, and ExecuteActionMenu later gathers its objects from those flags, so the two
 * meet through the objects and not through a direct call. OnStart opens the input session and
 * resets the state the other methods rely on, and OnStop gives the session and cursor reference
 * back.
 */
#include "game/interactor/RayInteractor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/EBound3.h"
#include "base/EMat4.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/PyramidFade.h"
#include "game/app/EGlobal.h"
#include "game/animation/SAnimator2.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/ObjectActionMenu.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/RayManipulator.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETuk.h"
#include "game/world/PlumbBob.h"
#include "game/simulator/objects/CameraDirector.h"

namespace InteractorModule {

// The x and y are negative on purpose: GetInteractorInfo reports nothing while m_position still
// holds this value.
const EVec3 RayInteractor::s_invalidPos(-1000.0f, -1000.0f, -1000.0f);
RayInteractor* RayInteractor::m_SingletonRayInteractor = nullptr;

namespace {

// The pointer's input table: select, select held, switch, the pointer's screen x and y, and the
// two sticks.
constexpr InteractorInputManager::ButtonSemantic kPointerButtons[] = {
    {5, RayInteractor::kSelectCommand},
    {9, RayInteractor::kSelectHeldCommand},
    {76, RayInteractor::kSwitchCommand},
    {InteractorInputManager::kPointerXCommand, 29},
    {InteractorInputManager::kPointerYCommand, 30},
};
// The last number of each row equals one of the kPointerStick constants below, which the command
// callbacks compare against, so the two sets have to change together.
constexpr InteractorInputManager::StickSemantic kPointerSticks[] = {
    {0, 0, 7},
    {0, 1, 8},
    {1, 0, 17},
    {1, 1, 18},
};
constexpr int kPointerSessionPriority = 100;
constexpr int kPointerStick0X = 7;
constexpr int kPointerStick0Y = 8;
constexpr int kPointerStick1X = 17;
constexpr int kPointerStick1Y = 18;

constexpr float kPointerRayStart = 1000.0f;
// A ray that leaves the world box at or below this height reached the ground.
constexpr float kPointerGroundExitHeight = 2.0f;
// Height given to the hit point whatever the height at which the ray left the box. It must not be
// negative, because CurrentHitPointisValid rejects a hit point below zero.
constexpr float kPointerHitHeight = 0.05f;
// m_timeSinceStart stops growing once it reaches this value.
constexpr float kPointerTimeLimit = 1000.0f;
constexpr int kPointerCameraMode = 2;
constexpr int kPointerSelectHeldState = 11;
constexpr int kPointerPetState = 12;
constexpr int kPointerPlayer = 0;
constexpr int kPointerPickEvery = 5;
constexpr float kPointerMinPickRadius = 1.0f;
constexpr float kPointerPickRadiusScale = 1.2f;
// Fainter instances are not candidates.
constexpr float kPointerMinPickAlpha = 0.5f;
// Shared by all RayInteractor objects, since it lives at file scope and not in the class.
int s_pointerPickCounter = 0;

cXPerson* PointerSelectedTuk() { return _globals.GetSelectedPerson(); }

// A null person, or one without a Neighbor record, counts as awake.
bool PointerTukSleeps(const cXPerson* person) {
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr && record->IsSleeping();
}

// The Tuk held in a conversation's social mode.
bool PointerTukInSocialMode(const cXPerson* person) {
  return person != nullptr && person->IsInSocialMode();
}

bool PointerDirectorInControl() {
  const CameraDirector* director = _globals.GetCameraDirector();
  return director != nullptr && director->IsInControl();
}

// The box the pointer tests an instance by: a Tuk's half-metre box around its animation node 3
// (its place without a skeleton that far), any other instance's bounds. A Tuk counts only while its
// model is loaded and no change of clothes is under way.
bool PointerPickBox(ITukInstance* instance, EBound3& box) {
  cXObject* object = instance->GetXOb();
  if (object != nullptr && object->IsPerson()) {
    // A person whose instance is not an ETuk gives no box either, so it cannot become a candidate.
    const auto* tuk = dynamic_cast<const ETuk*>(instance);
    if (tuk == nullptr || !tuk->GetIsModelLoaded() || tuk->GetIsChangingOutfit()) return false;
  }
  box = RayManipulator::PickBox(instance);
  return true;
}

}  // namespace

RayInteractor::RayInteractor() {
  m_interestFadeType = 1;
  m_SingletonRayInteractor = this;
  m_picker.SetMultisamplingOn(true);
}

// The check keeps the destruction of an older interactor from dropping the registration of one
// constructed or started after it.
RayInteractor::~RayInteractor() {
  if (m_SingletonRayInteractor == this) m_SingletonRayInteractor = nullptr;
}

void RayInteractor::ResetPickCounter() { s_pointerPickCounter = 0; }

// For player 0 this is the same flag that ExecuteActionMenu collects, so whatever the pick
// highlights with it ends up in the action menu's list.
uint16_t RayInteractor::HighlightMask() const {
  return m_playerId == kPointerPlayer ? cXObject::kCurPointedAt : cXObject::kCurTargetHighlight;
}

void RayInteractor::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
}

void RayInteractor::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
}

void RayInteractor::OnStart(const InteractorParams* params) {
  (void)params;
  m_playerId = kPointerPlayer;
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    input->OpenSession(kPointerPlayer, this, int(std::size(kPointerButtons)), kPointerButtons,
                       int(std::size(kPointerSticks)), kPointerSticks, "RayInteractor",
                       kPointerSessionPriority);
  }
  // SetupCamera sets this back to true only if a camera exists. Otherwise it stays false and
  // Update tries again on the following frames.
  m_cameraSetUp = false;
  SetupCamera();
  ClampActualStoryToLot();
  m_position = s_invalidPos;
  ResetInputState();
  // Sampled once per start; Update goes by this stored answer and does not ask again.
  m_hasPlumbBob = PlumbBob::IsRunning();
  m_positionTaken = false;
  m_actionMenuState = kMenuIdle;
  m_timeSinceStart = 0.0f;
  // The same m_cursorVisibilityRef is handed back in OnStop, so the two calls have to stay paired.
  // The CursorUi entries are function pointers that may be unset, hence the test before the call.
  if (const auto addRef = GetCursorUi().addCursorVisibilityRef)
    addRef(m_cursorVisibilityRef, "RayInteractor::OnStart");
  SetBaseCursorStateAndHighlight(0, false);
  m_SingletonRayInteractor = this;
  m_selectHeld = false;
  m_resetCursorRequest = false;
  m_pointingAtSelectable = false;
  ResetCursor();
}

void RayInteractor::OnStop() {
  InteractorManager::SetPointerWasLast(m_playerId, 1);
  if (InteractorInputManager* input = InteractorManager::GetInputManager())
    input->CloseSession(m_playerId);
  if (PlumbBob* plumbBob = PlumbBob::GetPlumbob()) plumbBob->SetState(3);
  if (const auto delRef = GetCursorUi().delCursorVisibilityRef)
    delRef(m_cursorVisibilityRef, "RayInteractor::OnStop");
  m_SingletonRayInteractor = nullptr;
  // These lists hold results of the last pick, including plain instance pointers, which must not
  // outlive the session in which they were gathered.
  m_candidates.clear();
  m_picked.clear();
  m_architecture.clear();
}

void RayInteractor::ResetSnapTimer() { m_snapTimer = CameraSnapDelay(); }

// Puts the cursor at the screen centre, cut to whole pixels: a width of 1365 gives 682, not 682.5.
// The tracker and m_cursorScreen get the same truncated values so that they agree on where the
// cursor is.
void RayInteractor::ResetCursor() {
  m_tracker.SetCursor(int(m_ScreenWidth * 0.5f), int(m_ScreenHeight * 0.5f));
  m_tracker.Reset();
  m_cursorScreen = EVec2(float(int(m_ScreenWidth * 0.5f)), float(int(m_ScreenHeight * 0.5f)));
  m_resetCursorRequest = false;
}

void RayInteractor::SetupCamera() {
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (camera == nullptr) return;
  m_cameraSetUp = true;
  camera->SetMode(kPointerCameraMode);
}

// Retargets the camera at once but leaves the cursor for the next Update, which recentres it
// before casting the ray. If Update returns early because the direct interactor is active, the
// request stays pending.
void RayInteractor::MoveToNewTuk(const EVec3& point) {
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (camera == nullptr) return;
  EVec3 target = point;
  ClampPosToLot(target);
  camera->SetTarget(target);
  m_resetCursorRequest = true;
}

// Without a simulator the game counts as running, not paused.
bool RayInteractor::IsSimulatorPaused() {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr && simulator->GetSpeedMultiplier() == 0.0f;
}

// Decides whether a select press means anything here: the cursor must be highlighted or in a
// non-zero state. The scene pick sets state 1 over bare ground, so ground passes without a
// highlight, while state 0 needs one.
bool RayInteractor::CurrentHitPointisValid() const {
  const CursorUi& ui = GetCursorUi();
  const bool highlighted = ui.isCursorHighlighted != nullptr && ui.isCursorHighlighted();
  const int state = ui.getCursorState != nullptr ? ui.getCursorState() : 0;
  if (!highlighted && state == 0) return false;
  return m_hitPoint.z >= 0.0f;
}

// While the position is negative, info is left as the caller filled it.
void RayInteractor::GetInteractorInfo(InteractorInfo& info) {
  if (m_position.x < 0.0f || m_position.y < 0.0f) return;
  info.position = EVec2(m_position.x, m_position.y);
  info.extents = m_extents;
}

float RayInteractor::GetSelectionRadius() {
  return m_actionMenuState == kMenuIdle ? 0.0f : Interactor::GetSelectionRadius();
}

// The action is queued on the person that the interaction itself names, not on the selected Tuk. A
// null interaction, or one whose object is no person, returns false and queues nothing.
bool RayInteractor::ChooseAction(Interaction* interaction) {
  cXObject* object = interaction != nullptr ? interaction->GetPerson() : nullptr;
  if (object == nullptr || !object->IsPerson()) return false;
  static_cast<cXPerson*>(object)->AddAction(interaction, false);
  return true;
}

void RayInteractor::ResetInputState() {
  Interactor::ResetInputState();
  m_selectPending = false;
  m_tracker.Reset();
}

// ---- the ray, the rotation point and the camera ----

void RayInteractor::CastRay() {
  // TransformToWorld gets the cursor as a fraction of the screen: pixel 320 of a 1280 wide screen
  // becomes 0.25.
  const EVec2 screen(m_cursorScreen.x / m_ScreenWidth, m_cursorScreen.y / m_ScreenHeight);
  _globals.TransformToWorld(screen, m_rayDirection);
  const E3DWindow* window = InteractorWindow();
  const cFixedWorld* world = GetFixedWorld();
  if (window == nullptr || world == nullptr) return;
  const float ySize = float(world->GetYSize() - 1);
  const float xSize = float(world->GetXSize() - 1);
  // World x runs along the fixed world's Y size and world y along its X size, so the two are
  // swapped here, as they are in ClampPosToLot and in Update's tile. The Y size also serves as the
  // box's height.
  const EBound3 box(EVec3(0.0f, 0.0f, 0.0f), EVec3(ySize, xSize, ySize));
  float t = kPointerRayStart;
  EVec3 exit(0.0f, 0.0f, 0.0f);
  // On a miss the previous m_hitPoint and m_rayReachedGround stay in force, though m_rayDirection
  // is already the new one.
  if (!RayPicker::IntersectRayAABB(window->GetLookPos(), m_rayDirection, box, t, exit)) return;
  m_rayReachedGround = exit.z <= kPointerGroundExitHeight;
  // Only the height is replaced. A ray that leaves through a side at (40, 10, 15) gives the hit
  // point (40, 10, 0.05), straight below the exit and not where the ray would meet the ground
  // farther out.
  exit.z = kPointerHitHeight;
  m_hitPoint = exit;
}

// Steps from the eye along the view direction, flattened to the ground. The horizontal part is not
// normalised again, so a camera tilted down covers less ground: with a back axis of (0.6, 0, 0.8)
// and d = 10 the point moves 6 units, not 10.
EVec3 RayInteractor::GetPositionAlongCamZ(float d) const {
  const E3DWindow* window = InteractorWindow();
  if (window == nullptr) return EVec3(0.0f, 0.0f, 0.0f);
  const EVec4& back = window->GetLookAtPos()[2];
  EVec3 p = window->GetLookPos() + EVec3(-back.x, -back.y, 0.0f) * d;
  p.z = 0.0f;
  return p;
}

void RayInteractor::CalculateCameraRotationPoint() {
  const ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (camera == nullptr) return;
  // The distance shrinks as the zoom ratio grows: ratio 0 gives twice the minimum turn radius,
  // ratio 1 gives exactly that radius.
  const float d =
      2.0f * m_sMinimumCameraTurnRadius * 1.0f / (camera->GetCurZoomRatio() + 1.0f);
  EVec3 point = GetPositionAlongCamZ(d);
  ClampPosToLot(point);
  m_cameraRotationPoint = point;
}

// Keeps x and y inside the lot with a margin proportional to its size, m_LotScaleFactor unless the
// caller passes one. With a Y size of 65 and a factor of 0.1, x stays between 7.4 and 57.6. Height
// is untouched, and without a fixed world the point is returned unchanged. If a large factor makes
// the limits cross, the upper one wins, because fmin is applied last.
void RayInteractor::ClampPosToLot(EVec3& point, const float* margin) {
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return;
  const float y = float(world->GetYSize() - 1);
  const float x = float(world->GetXSize() - 1);
  const float f = margin != nullptr ? *margin : m_LotScaleFactor;
  point.x = std::fmin(std::fmax(point.x, 1.0f + f * y), y - f * y);
  point.y = std::fmin(std::fmax(point.y, 1.0f + f * x), x - f * x);
}

// Scales linearly with zoom: ratio 0 gives half of m_CameraSpeedScaleFactor, ratio 1 all of it. A
// missing camera counts as ratio 0.
float RayInteractor::GetCameraSpeedScaledByZoom() const {
  const ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  const float zoom = camera != nullptr ? camera->GetCurZoomRatio() : 0.0f;
  return m_CameraSpeedScaleFactor * 0.5f * (zoom + 1.0f);
}

void RayInteractor::UpdateCameraPosition() {
  const E3DWindow* window = InteractorWindow();
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (window == nullptr || camera == nullptr) return;
  const float k = m_sCameraPanningSpeed * m_frameTime;
  const float a = m_pan.x * k;
  // Negated because row 2 of the view axes points backwards, as GetPositionAlongCamZ also assumes;
  // a positive pan.y therefore moves the target ahead of the camera.
  const float b = -(m_pan.y * k);
  const float s = GetCameraSpeedScaledByZoom();
  const EMat4& axes = window->GetLookAtPos();
  const EVec3 right(axes[0].x, axes[0].y, 0.0f);
  const EVec3 forward(axes[2].x, axes[2].y, 0.0f);
  EVec3 target = camera->GetTarget() + right * (s * a) + forward * (s * b);
  ClampPosToLot(target);
  // The camera is being turned with stick 1: the target stays.
  if (m_stick0Centered && !m_stick1Centered) return;
  camera->SetTarget(target);
}

// ---- the frame ----

void RayInteractor::Update(float dt) {
  m_frameTime = dt;
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (manager.GetPlayerInteractorType(kPointerPlayer) == kDirectInteractor) return;
  // Has to come before CastRay, or this frame's ray would still go through the old cursor
  // position.
  if (m_resetCursorRequest) ResetCursor();
  if (!m_cameraSetUp) SetupCamera();
  CastRay();
  CalculateCameraRotationPoint();
  Interactor::Update(dt);
  const float deadZone = CameraStickDeadZone();
  // Both axes must lie inside the dead zone for the stick to count as centred.
  // UpdateCameraPosition and the menu states below read these flags, so they are set first.
  m_stick0Centered = std::fabs(m_stick0.x) < deadZone && std::fabs(m_stick0.y) < deadZone;
  m_stick1Centered = std::fabs(m_stick1.x) < deadZone && std::fabs(m_stick1.y) < deadZone;
  if (IsSimulatorPaused()) m_selectHeld = false;
  if (!BlockInteractorUpdate()) {
    m_tracker.Update(m_stick0, m_cursorScreen, m_pan, m_selectHeld, m_pointer);
    if (const auto setState = GetCursorUi().setCursorState)
      setState(m_selectHeld ? kPointerSelectHeldState : m_baseCursorState);
  } else {
    // Without this the last pan would remain and UpdateCameraPosition would keep moving the target
    // while input is blocked.
    m_pan = EVec2(0.0f, 0.0f);
  }
  UpdateCameraPosition();
  m_position = m_hitPoint;
  m_position.z = 0.0f;
  if (m_timeSinceStart < kPointerTimeLimit) m_timeSinceStart += dt;

  cXPerson* person = PointerSelectedTuk();
  // With no selected Tuk the camera and position are already up to date, but the menu state and
  // the plumb bob do not advance.
  if (person == nullptr) return;
  EVec3 personPosition(0.0f);
  GetPersonPosition(&personPosition, person, false, true);
  // The tile takes world y first and x second: a Tuk at x 12.7, y 30.2 stands on tile (30, 12),
  // level 1.
  const CTilePt tile(int(personPosition.y), int(personPosition.x), 1);
  const cFixedWorld* world = GetFixedWorld();
  if (!m_positionTaken && world != nullptr && !world->OutOfBounds(tile) && m_hasPlumbBob) {
    m_positionTaken = true;
    if (m_position == s_invalidPos)
      m_position = EVec3(personPosition.x, personPosition.y, 0.0f);
  }
  if (m_position == s_invalidPos) m_position = EVec3(1.0f, 1.0f, 0.0f);
  PlumbBob* plumbBob = PlumbBob::GetPlumbob();
  if (plumbBob != nullptr) plumbBob->ClearFrameUpdateCount();
  const bool directorInControl = PointerDirectorInControl();
  if (CameraManager::GetSingleton()->GetCamera() != nullptr && !directorInControl) {
    // One step is taken per frame. A pending snap uses up the frame, and going from idle to armed
    // uses another, so a select press is served on a later frame at the earliest. It then waits in
    // m_selectPending until the pie menu reports ready or the button is released. An open menu is
    // armed again by moving stick 0 or by releasing select.
    if (m_snapped) {
      m_snapped = false;
      m_position = m_snappedPosition;
    } else if (m_actionMenuState == kMenuIdle) {
      m_actionMenuState = kMenuArmed;
    } else if (m_actionMenuState == kMenuArmed) {
      if (plumbBob != nullptr) plumbBob->SetState(3);
      const auto ready = GetCursorUi().pieMenuReady;
      if (m_selectPending && ready != nullptr && ready()) {
        m_actionMenuState = kMenuOpen;
        ExecuteActionMenu();
        m_selectPending = false;
      }
    } else if (!m_stick0Centered) {
      m_actionMenuState = kMenuArmed;
    }
  }
  // Idle also makes GetSelectionRadius return zero, and the menu has to be armed again once the
  // director lets go.
  if (directorInControl && m_hasPlumbBob) m_actionMenuState = kMenuIdle;
  // The plumb bob floats over the selected Tuk, where the interactors see it (its bones, placed
  // in the world); the pointer's extents become the plumb bob's.
  if (plumbBob != nullptr) {
    EVec3 target = personPosition;
    plumbBob->SetTargetPos(&target);
    plumbBob->Update(m_playerId);
    plumbBob->GetExtents(m_extents);
  }
}

// ---- commands ----

void RayInteractor::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  cXPerson* person = PointerSelectedTuk();
  if (person == nullptr) return;
  // In social mode select and switch are swallowed, while select held still gets through.
  if (PointerTukInSocialMode(person) && (command == kSelectCommand || command == kSwitchCommand)) return;
  if (command == kSelectCommand) {
    // A press over nothing usable is dropped here, not remembered until the cursor reaches
    // something. m_pointingAtSelectable covers the case where the pick fell back on the selected
    // Tuk without highlighting the cursor.
    if (CurrentHitPointisValid() || m_pointingAtSelectable) m_selectPending = true;
  } else if (command == kSelectHeldCommand) {
    m_selectHeld = true;
  } else if (command == kSwitchCommand) {
    const bool allInteractors = _globals.GetCheatRecord().enable_all_interactors;
    const InteractorType next = allInteractors ? kTukInteractor : kDirectInteractor;
    InteractorManager& manager = InteractorManager::GetSingleton();
    // While the set has no interactor of that type the pointer stays.
    if (manager.GetSlotInteractor(m_playerId, next) != nullptr) {
      Interactor::InteractorParams params;
      params.type = next;
      params.playerId = m_playerId;
      manager.ChangeActiveInteractor(params);
    }
    if (const auto close = GetCursorUi().closePieMenu) close();
    // Leaving for direct control clears the Tuk's queue, but a sleeping Tuk keeps its last action.
    // With the all-interactors cheat on, the queue is left alone.
    if (!allInteractors) {
      if (PointerTukSleeps(person)) {
        person->CancelAllButLastActions();
      } else {
        person->CancelAllActions();
      }
    }
  }
}

void RayInteractor::OnCommandReleased(InteractorCommand command) {
  Interactor::OnCommandReleased(command);
  if (command == kSelectCommand) {
    m_selectPending = false;
    // Back to armed, so the next press can open the menu again without passing through idle.
    if (m_actionMenuState == kMenuOpen) m_actionMenuState = kMenuArmed;
    ResetSnapTimer();
  } else if (command == kSelectHeldCommand) {
    m_selectHeld = false;
  } else if (command == kPointerStick0X) {
    m_stick0.x = 0.0f;
  } else if (command == kPointerStick0Y) {
    m_stick0.y = 0.0f;
  } else if (command == kPointerStick1X) {
    m_stick1.x = 0.0f;
  } else if (command == kPointerStick1Y) {
    m_stick1.y = 0.0f;
  }
}

// Each axis arrives as its own command, and its value is kept until the next update or release.
// Update reads the assembled sticks once per frame.
void RayInteractor::OnCommandUpdate(InteractorCommand command, float value) {
  Interactor::OnCommandUpdate(command, value);
  if (command == kPointerStick0X) {
    m_stick0.x = value;
  } else if (command == kPointerStick0Y) {
    m_stick0.y = value;
  } else if (command == kPointerStick1X) {
    m_stick1.x = value;
  } else if (command == kPointerStick1Y) {
    m_stick1.y = value;
  }
}

void RayInteractor::OnCommandRepeated(InteractorCommand command, float value) {
  (void)command;
  (void)value;
}

// ---- the action menu and the scene pick ----

void RayInteractor::ExecuteActionMenu() {
  const CursorUi& ui = GetCursorUi();
  // A missing or unavailable HUD menu ends the attempt with the error sound, and the press is used
  // up, so the sound does not repeat every frame while the button is down.
  if (ui.hudMenuAvailable == nullptr || !ui.hudMenuAvailable()) {
    if (ui.playSound != nullptr) ui.playSound(EResourceManager::CalcId("UI_ERROR", true));
    m_selectPending = false;
    return;
  }
  // The loaded objects with player 0's cursor highlight (ObjectModule's highlight query).
  TNodeList<cXObject*> objects;
  if (ObjectModule* module = GetObjectModule()) {
    for (cXObject* object : module->GetObjects())
      if ((object->GetCurFlags() & cXObject::kCurPointedAt) != 0) objects.AddTail(object);
  }
  cXPerson* person = PointerSelectedTuk();
  cXObject* held = person != nullptr ? person->GetContainedObject(0) : nullptr;
  if (!objects.IsEmpty() && held != nullptr && held->GetObjectID() != 0) {
    // An object the Tuk holds in slot 0 moves to the front if it is highlighted as well: A, B,
    // held becomes held, A, B. If it is not among the highlighted objects, the list keeps the
    // module's order.
    if (ENodeList::Position at = objects.Search(held)) {
      objects.Remove(at);
      objects.AddHead(held);
    }
  }
  if (ExecuteObjectActionMenuForObjects(objects)) {
    if (ui.playSound != nullptr) ui.playSound(EResourceManager::CalcId("UI_SELECT", true));
  }
  ResetInputState();
}

void RayInteractor::UpdateObjectHighlights(EIObjectMan* objectManager) {
  RaySceneObjectsIntersectTest(objectManager);
}

void RayInteractor::RaySceneObjectsIntersectTest(EIObjectMan* objectManager) {
  // The counter is advanced before the test, so after a reset the first four calls return early
  // and the fifth does the pick. Between picks the flags from the last one remain, and
  // ExecuteActionMenu works from those.
  s_pointerPickCounter = (s_pointerPickCounter + 1) % kPointerPickEvery;
  if (s_pointerPickCounter != 0) return;
  const CursorUi& ui = GetCursorUi();
  if (ui.selectedTukIsPet != nullptr && ui.selectedTukIsPet()) {
    SetBaseCursorStateAndHighlight(kPointerPetState, false);
    return;
  }
  const EVec2 screen(m_cursorScreen.x / m_ScreenWidth, m_cursorScreen.y / m_ScreenHeight);
  // The direction is computed afresh because the tracker may have moved the cursor since CastRay
  // ran.
  _globals.TransformToWorld(screen, m_rayDirection);
  const E3DWindow* window = InteractorWindow();
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  if (window == nullptr || camera == nullptr) return;
  m_candidates.clear();
  m_picked.clear();
  m_architecture.clear();
  if (objectManager == nullptr && EHouse::GetCurrentHouse() != nullptr)
    objectManager = EHouse::GetCurrentHouse()->GetObjectManager();
  std::vector<ITukInstance*> instances;
  if (objectManager != nullptr) objectManager->GetObjects(instances);
  // The manager keeps its instances by address: the scene is walked in the order of the objects'
  // IDs, so that the same scene always gives the same candidates and identifier colours.
  std::sort(instances.begin(), instances.end(), [](ITukInstance* a, ITukInstance* b) {
    const int ia = a != nullptr && a->GetXOb() != nullptr ? a->GetXOb()->GetObjectID() : -1;
    const int ib = b != nullptr && b->GetXOb() != nullptr ? b->GetXOb()->GetObjectID() : -1;
    return ia < ib;
  });
  const EVec3 eye = window->GetLookPos();
  cXPerson* selected = PointerSelectedTuk();
  const uint16_t mask = HighlightMask();
  for (ITukInstance* instance : instances) {
    cXObject* object = instance != nullptr ? instance->GetXOb() : nullptr;
    if (object == nullptr) continue;
    // The selected Tuk is no target for its own pointer unless it sleeps, and any highlight left
    // on it is taken off.
    if (object == selected && !PointerTukSleeps(selected)) {
      object->SetHighlight(mask, false);
      continue;
    }
    EBound3 bounds;
    if (!PointerPickBox(instance, bounds)) continue;
    // The box around the bounding sphere, the radius at least 1 and otherwise grown by a fifth.
    const EVec3 centre = (bounds.min + bounds.max) * 0.5f;
    float radius = (bounds.max - bounds.min).Mag() * 0.5f;
    // For example, a unit cube's half diagonal of 0.87 is raised to 1, and a two-unit cube's 1.73
    // becomes 2.08.
    radius = radius < kPointerMinPickRadius ? kPointerMinPickRadius : radius * kPointerPickRadiusScale;
    const EBound3 box(centre - EVec3(radius), centre + EVec3(radius));
    float t = 0.0f;
    EVec3 hit(0.0f, 0.0f, 0.0f);
    const bool hits = RayPicker::IntersectRayAABB(eye, m_rayDirection, box, t, hit);
    // Clears the mark from the previous pick; the objects still under the cursor get theirs back
    // further down.
    object->SetHighlight(cXObject::kCurPointedAt, false);
    // An object that reaches above the pyramid fade's exclusion height (the part of the scene
    // that fades in front of the camera) counts only when it has interactions, so that a tall
    // object of no use never stands in the way of the pick.
    const bool low = bounds.max.z < g_pyramidFade.GetExcludeFromFadeHeight();
    const bool counts = (low && !object->HasZeroExtent()) || object->HasInteractions();
    // Passing these tests merely nominates an instance. The enlarged box may be hit well beside
    // the model, and the image drawn below settles what is really under the cursor.
    if (hits && t != 0.0f && t > camera->GetNearPlane() && !instance->IsHidden() &&
        instance->GetInstAlpha() > kPointerMinPickAlpha && counts)
      m_candidates.push_back(instance);
  }
  float wallDistance = -1.0f;
  m_picker.FindClosestArchitectureHit(camera, unsigned(m_cursorScreen.x),
                                      unsigned(m_cursorScreen.y), 1, wallDistance, m_architecture,
                                      true);
  // What shows under the cursor's pixel: the candidates, Tuks with their posed bodies among them,
  // drawn in their identifier colours, the nearest surface in front.
  m_picker.CreateImageMultiSampled(m_candidates, int(m_cursorScreen.x), int(m_cursorScreen.y),
                                   m_architecture, m_picked);
  m_pointingAtSelectable = false;
  const int groundState = m_rayReachedGround ? 1 : 0;
  if (m_picked.empty()) {
    SetBaseCursorStateAndHighlight(groundState, false);
    // Neither an object nor the ground is under the cursor, as when it points over the horizon, so
    // the selected Tuk becomes the target. The flag lets a select press through although the
    // cursor itself shows state 0 and no highlight.
    if (!m_rayReachedGround && selected != nullptr) {
      selected->SetHighlight(mask, true);
      m_pointingAtSelectable = true;
    }
    return;
  }
  // While the pie menu has a selected object, that object keeps the highlight and whatever the
  // cursor now covers is ignored.
  if (cXObject* chosen = ui.pieMenuSelectedObject != nullptr ? ui.pieMenuSelectedObject()
                                                             : nullptr) {
    chosen->SetHighlight(cXObject::kCurPointedAt, true);
    return;
  }
  bool found = false;
  for (ITukInstance* instance : m_picked) {
    cXObject* object = instance->GetXOb();
    // Several picked objects can be highlighted at once, and all those with interactions go into
    // the menu list together.
    if (object->HasInteractions()) {
      object->SetHighlight(mask, true);
      if (!found) {
        found = true;
        m_pointingAtSelectable = true;
      }
    } else {
      m_pointingAtSelectable = false;
    }
  }
  // A found object wins over the ground state. State 0 is enough then, since the highlight by
  // itself satisfies CurrentHitPointisValid.
  SetBaseCursorStateAndHighlight(found ? 0 : groundState, found);
}

void RayInteractor::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void RayInteractor::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

}  // namespace InteractorModule
