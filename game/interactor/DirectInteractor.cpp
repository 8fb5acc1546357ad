#include "game/interactor/DirectInteractor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/EBound3.h"
#include "base/ENodeList.h"
#include "engine/utility/PlaneGeometry.h"
#include "game/animation/SAnimator2.h"
#include "game/world/PlumbBob.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/ObjectActionMenu.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

namespace {

constexpr float kDirectPi = 3.14159265f;

// The session's input: select (controller command 5, A), cancel (6, B), command 38 -> 23 and the
// two sticks.
constexpr InteractorInputManager::ButtonSemantic kDirectButtons[] = {
    {5, DirectInteractor::kCommandSelect},
    {6, DirectInteractor::kCommandCancel},
    {38, 23},
};
constexpr InteractorInputManager::StickSemantic kDirectSticks[] = {
    {0, 0, DirectInteractor::kCommandStick0X},
    {0, 1, DirectInteractor::kCommandStick0Y},
    {1, 0, DirectInteractor::kCommandStick1X},
    {1, 1, DirectInteractor::kCommandStick1Y},
};
constexpr int kDirectFilterPriority = 90;
constexpr int kDirectInterestFade = 2;
const EVec3 kDirectInvalidPos(-1000.0f, -1000.0f, -1000.0f);
// The simulator's free-will switch.
constexpr short kFreeWillGlobal = 30;
// A kite surfer's turn threshold (15 degrees).
constexpr float kKiteTurnThreshold = 0.261799f;
// The options' idle setting when there is no options record (minutes).
constexpr int kDefaultIdleMinutes = 10;

// The pie menu is free to open (no menu showing, no modal dialog).
bool DirectMenuAvailable() {
  const GameUi& ui = GetGameUi();
  return ui.pieMenuAvailable != nullptr && ui.pieMenuAvailable();
}

void DirectClosePieMenu() {
  if (const auto close = GetCursorUi().closePieMenu) close();
}

// Whether the object offers the Tuk at least one interaction.
bool DirectHasInteractions(cXObject* object) {
  InteractionList list;
  _globals.CollectInteractionsForObject(object, list, 1);
  return list.size() > 0;
}

// The idle hand-over's limit in seconds: the options' idle setting in minutes.
float DirectIdleLimit() {
  const OptionsRecon* options = _globals.GetOptions();
  const int minutes = options != nullptr ? options->GetDirectControlSpeed() : kDefaultIdleMinutes;
  return float(minutes) * 60.0f;
}

bool DirectSimulationRuns() {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr && simulator->GetSpeedMultiplier() != 0.0f;
}

// The Tuk's facing direction in the world's ground plane for its animator's direction a.
EVec2 DirectFacingVector(float a) {
  return EVec2(std::cos(a + kDirectPi / 2.0f), std::sin(a + kDirectPi / 2.0f));
}

bool DirectHasQueuedActions(cXPerson* person) {
  return person != nullptr && person->CountActions(true) > 0;
}

}  // namespace

DirectInteractor::DirectInteractor() { m_interestFadeType = kDirectInterestFade; }

DirectInteractor::~DirectInteractor() {
  if (m_sessionOpen) OnStop();
}

SAnimator2* DirectInteractor::Animator() const {
  return m_person != nullptr ? m_person->GetSAnimator() : nullptr;
}

void DirectInteractor::OnStart(const InteractorParams* params) {
  m_playerId = params != nullptr && params->playerId >= 0 ? params->playerId : 0;
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(
        m_playerId, this, int(sizeof(kDirectButtons) / sizeof(kDirectButtons[0])), kDirectButtons,
        int(sizeof(kDirectSticks) / sizeof(kDirectSticks[0])), kDirectSticks, "DirectInteractor",
        kDirectFilterPriority);
  }
  if (m_attachedCamera != nullptr) m_attachedCamera->SetMode(1);
  // While the player steers the Tuk its plumb bob spins and bobs.
  if (PlumbBob* plumbBob = PlumbBob::GetPlumbob()) {
    plumbBob->SetBobbing(true);
    plumbBob->SetRotating(true);
  }
  m_positionInitialised = false;
  m_position = kDirectInvalidPos;
  m_person = _globals.GetSelectedPerson();
  m_menuWasAvailable = false;
  m_steered = false;
  ResetInputState();
  ResetIdleTime();
  // The Tuk keeps living by itself until the player first touches the controller (which takes it
  // back through ResetIdleTime); the first press after that cancels what it had queued, as after a
  // switch of Tuks.
  m_autonomous = true;
  StartCancelTimer();
  if (m_person != nullptr) SendNeutralFreeMoveInput();
}

void DirectInteractor::OnStop() {
  InteractorManager::SetPointerWasLast(m_playerId, 0);
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  m_selectPending = false;
}

int DirectInteractor::GetActualStory() const {
  return m_person != nullptr ? m_person->GetLevel() : m_actualStory;
}

void DirectInteractor::GetInteractorInfo(InteractorInfo& info) {
  info.position = EVec2(m_position.x, m_position.y);
  info.extents = m_extents;
}

// ---- Moving the Tuk ----

int DirectInteractor::GetDesiredAnimState(bool centred, const EVec2& stick) const {
  const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
  if (centred || length <= 0.0f) return kStateStand;
  if (length <= 0.99f) return kStateWalk;
  return IsNearWall() ? kStateWalk : kStateRun;
}

int DirectInteractor::GetDesiredKiteSurfAnimState(bool centred, const EVec2& stick) const {
  if (std::sqrt(stick.x * stick.x + stick.y * stick.y) <= 0.0f) return kStateStand;
  if (const SAnimator2* animator = Animator()) {
    EVec2 copy = stick;
    const float d = animator->getDeltaDirFromDesiredDir(
        GetCameraRelativeStickAngle(copy, m_attachedCamera, nullptr));
    if (d >= kKiteTurnThreshold) return kStateKiteTurnLeft;
    if (d <= -kKiteTurnThreshold) return kStateKiteTurnRight;
  }
  return GetDesiredAnimState(centred, stick);
}

void DirectInteractor::InterpretFreeMoveInput() {
  SAnimator2* animator = Animator();
  if (animator == nullptr) return;
  const int state = animator->IsKiteSurfing() ? GetDesiredKiteSurfAnimState(m_stick0Centered, m_stick0)
                                              : GetDesiredAnimState(m_stick0Centered, m_stick0);
  float facing = SAnimator2::kNoFacing;
  if (state != kStateStand) {
    EVec2 stick = m_stick0;
    facing = GetCameraRelativeStickAngle(stick, m_attachedCamera, nullptr);
  }
  animator->SetDesiredFacing(facing);
  animator->SetDesiredAnimState(state);
  if (state != kStateStand) m_steered = true;
}

void DirectInteractor::SendNeutralFreeMoveInput() {
  if (SAnimator2* animator = Animator()) {
    animator->SetDesiredFacing(SAnimator2::kNoFacing);
    animator->SetDesiredAnimState(kStateStand);
  }
}

void DirectInteractor::SetVelocityModifiers() {
  SAnimator2* animator = Animator();
  if (animator != nullptr && m_attachedCamera != nullptr)
    animator->SetCameraZoomRatio(m_attachedCamera->GetCurZoomRatio());
}

void DirectInteractor::UpdateInteractorPos() {
  const SAnimator2* animator = Animator();
  if (animator != nullptr) {
    const EVec3 at = animator->GetEngineFormatPos();
    m_position.x = at.x;
    m_position.y = at.y;
    m_facing = animator->GetRealDir();
  } else if (m_person != nullptr) {
    const EVec3 at = m_person->GetAverageLocation().ToWorldSpace3();
    m_position.x = at.x;
    m_position.y = at.y;
  }
  m_position.z = GetElevatedHeightOfStory(*this);
}

bool DirectInteractor::IsNearWall() const {
  // The walls on the edges of the Tuk's tile (tile order: the first component is the world's y).
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return false;
  const float tx = m_position.y, ty = m_position.x;
  const CTilePt tile(int(std::floor(tx)), int(std::floor(ty)), GetActualStory());
  if (world->OutOfBounds(tile)) return false;
  const TileWalls walls = world->GetWall(tile);
  const EVec2 facing = DirectFacingVector(m_facing);
  // The facing in tile order.
  const float fx = facing.y, fy = facing.x;
  struct Edge {
    TileWallsSegment segment;
    float distance;
    float nx, ny;  // the normal into the tile
  };
  const float cx = tx - tile.GetXf(), cy = ty - tile.GetYf();
  const Edge edges[] = {
      {kWallXMinus, cx, 1.0f, 0.0f},
      {kWallXPlus, 1.0f - cx, -1.0f, 0.0f},
      {kWallYMinus, cy, 0.0f, 1.0f},
      {kWallYPlus, 1.0f - cy, 0.0f, -1.0f},
  };
  for (const Edge& edge : edges) {
    if (!walls.HasWall(edge.segment) || IsDoorlikeStyle(walls.GetStyle(edge.segment))) continue;
    if (edge.distance < kNearWallDistance && fx * edge.nx + fy * edge.ny < 0.0f) return true;
  }
  return false;
}

bool DirectInteractor::InitPlayerPos() {
  if (m_person == nullptr) return false;
  const FTilePt location = m_person->GetAverageLocation();
  const EVec3 point = location.ToWorldSpace3();
  const cFixedWorld* world = GetFixedWorld();
  const CTilePt tile(location, m_person->GetLevel());
  // (Without a tile world there is no outside.)
  if (world != nullptr && world->OutOfBounds(tile)) return false;
  // The first placement inside the world while a plumb bob exists takes the point, facing 0,
  // when the cursor has no position yet.
  if (!m_positionTaken && PlumbBob::GetPlumbob() != nullptr) {
    m_positionTaken = true;
    if (m_position == kDirectInvalidPos) m_facing = 0.0f;
  }
  m_positionInitialised = true;
  m_position = point;
  m_snapped = false;
  return true;
}

void DirectInteractor::UpdateControlStatus() {
  m_controlStatus = kStatusFreeMove;
  GameFlowService* flow = GetGameFlowService();
  if (m_attachedCamera == nullptr || (flow != nullptr && flow->IsCameraDirectorInControl())) {
    m_controlStatus = kStatusCameraDirector;
  } else if (m_snapped) {
    m_controlStatus = kStatusSnapped;
  } else if (m_person != nullptr) {
    const SAnimator2* animator = Animator();
    if (animator == nullptr || !animator->IsDirectControlEnabled() ||
        DirectHasQueuedActions(m_person))
      m_controlStatus = kStatusBusy;
  }
}

// ---- The frame ----

namespace {

// The plumb bob over the selected Tuk (where the interactors see it: its bones, placed in the
// world), placed and updated for the player; the interactor's extents become the plumb bob's
// (kept while the plumb bob has no model to measure).
void DirectUpdatePlumbBob(int playerId, EVec2& extents) {
  PlumbBob* plumbBob = PlumbBob::GetPlumbob();
  cXPerson* person = _globals.GetSelectedPerson();
  if (plumbBob == nullptr || person == nullptr) return;
  EVec3 target(0.0f);
  GetPersonPosition(&target, person, false, true);
  plumbBob->SetState(3);
  plumbBob->SetTargetPos(&target);
  plumbBob->Update(playerId);
  plumbBob->GetExtents(extents);
}

}  // namespace

void DirectInteractor::Update(float dt) {
  _globals.SetFastForwardEnable(!m_stickMoved);
  const cSimulator* simulator = GetSimulator();
  if (simulator != nullptr && simulator->IsStalled()) return;
  if (PlumbBob* plumbBob = PlumbBob::GetPlumbob()) plumbBob->ClearFrameUpdateCount();
  const float deadZone = CameraStickDeadZone();
  m_stick0Centered = std::fabs(m_stick0.x) < deadZone && std::fabs(m_stick0.y) < deadZone;
  m_stick1Centered = std::fabs(m_stick1.x) < deadZone && std::fabs(m_stick1.y) < deadZone;
  Interactor::Update(dt);
  m_person = _globals.GetSelectedPerson();
  if (m_person == nullptr) {
    ResetIdleTime();
    m_selectPending = false;
    m_menuWasAvailable = DirectMenuAvailable();
    m_stickMoved = false;
    return;
  }
  if (simulator != nullptr && simulator->GetGlobal(kFreeWillGlobal) == 0) ResetIdleTime();
  // The idle hand-over: left alone long enough, an idle Tuk shows its impatience and then goes back
  // to acting on its own (its animator calls SetAutonomous when the impatient idle ends).
  const float idleLimit = DirectIdleLimit();
  if (!m_autonomous && m_idleTime > idleLimit) {
    if (DirectHasQueuedActions(m_person) && !m_person->IsAtWork()) {
      m_idleTime = 0.0f;
    } else {
      if (SAnimator2* animator = Animator()) animator->SetDesiredAnimState(kStateImpatient);
      m_controlStatus = kStatusBusy;
    }
  }
  if (!m_positionInitialised && !InitPlayerPos()) {
    m_stickMoved = false;
    m_menuWasAvailable = DirectMenuAvailable();
    return;
  }
  if (DirectSimulationRuns()) {
    if (!m_autonomous && m_cancelTimerRunning) {
      m_cancelTimer += dt;
      if (m_cancelTimer > kCancelTimerLimit) {
        ClearCancelTimer();
        CancelQueuedActions();
      }
    }
    if (m_idleTime <= idleLimit) {
      UpdateControlStatus();
      switch (m_controlStatus) {
        case kStatusSnapped:
          m_snapped = false;
          m_position = m_snappedPosition;
          SendNeutralFreeMoveInput();
          break;
        case kStatusFreeMove:
          UpdateInteractorPos();
          InterpretFreeMoveInput();
          SetVelocityModifiers();
          break;
        case kStatusBusy:
          UpdateInteractorPos();
          SendNeutralFreeMoveInput();
          break;
        default:
          break;
      }
    }
  } else {
    UpdateInteractorPos();
  }
  if (UpdateExpandedMenu()) {
    m_menuWasAvailable = DirectMenuAvailable();
    DirectUpdatePlumbBob(m_playerId, m_extents);
    if (m_attachedCamera != nullptr && m_attachedCamera->GetMode() == 2)
      m_attachedCamera->SetMode(1);
    m_stickMoved = false;
    return;
  }
  // The menu refreshes when the Tuk moved or turned under the stick.
  m_menuRefresh = false;
  if (m_person->IsInVehicle()) {
    m_menuRefresh = true;
    m_lastPos = EVec3(0.0f, 0.0f, 0.0f);
    m_lastFacing = 0.0f;
  } else if (m_stickMoved && (m_position != m_lastPos || m_facing != m_lastFacing)) {
    m_menuRefresh = true;
    m_lastPos = m_position;
    m_lastFacing = m_facing;
  }
  if (m_selectPending) {
    m_selectPending = false;
    if (DirectMenuAvailable()) ExecuteActionMenu();
  }
  m_menuWasAvailable = DirectMenuAvailable();
  DirectUpdatePlumbBob(m_playerId, m_extents);
  if (m_attachedCamera != nullptr && m_attachedCamera->GetMode() == 2) m_attachedCamera->SetMode(1);
  m_stickMoved = false;
}

void DirectInteractor::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void DirectInteractor::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

// ---- Highlights ----

void DirectInteractor::UpdateObjectHighlights(EIObjectMan* objectManager) {
  (void)objectManager;
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  cXPerson* person = _globals.GetSelectedPerson();
  if (DirectSimulationRuns()) m_lastPerson = person;
  objects->TurnOffAllHighlights(2);
  if (person == nullptr || DirectHasQueuedActions(person) || !DirectSimulationRuns() ||
      person->IsGhost() ||
      (person->GetNeighbor() != nullptr && person->GetNeighbor()->IsInMotiveFailure()))
    return;
  m_person = person;
  // PENDING(ObjectWorldHooks::worldSize): the objects the world's influence map lists around the
  // cursor's tile. The map walks the object module's tile hierarchy, which the game leaves
  // empty until the world's size reaches the object hooks before the module is made; until then
  // every object is asked.
  cXObject* carried = person->GetContainedObject(0);
  for (cXObject* object : objects->GetObjects()) {
    if (object == nullptr || object == person) continue;
    if (object == carried) continue;
    if (object->IsPerson()) continue;
    const float range =
        object->IsPortal() || object->IsHugeObject() ? kLargeObjectRange : kObjectRange;
    if (object->GetInteractionLeader() != object) continue;
    if (ShouldHighlightObject(object, range)) object->SetHighlight(kConeHighlight, true);
  }
  // The persons near the Tuk, in front of it, with nothing in the environment between the two
  // (a thin line from the Tuk to the other, walls tested, no sliding, no ground test).
  const CollisionMapHooks& collision = GetCollisionMapHooks();
  for (cXObject* object : objects->GetObjects()) {
    if (object == nullptr || object == person || !object->IsPerson()) continue;
    object->SetHighlight(kConeHighlight, false);
    if (!ShouldHighlightObject(object, kPersonRange)) continue;
    const EVec3 other = object->GetLocationVec();
    EVec2 hit;
    if (collision.collideEnvironment != nullptr &&
        collision.collideEnvironment(EVec2(m_position.x, m_position.y), EVec2(other.x, other.y),
                                     static_cast<cXPerson*>(object), kPersonLineRadius, false, false,
                                     false, hit, nullptr))
      continue;
    object->SetHighlight(kConeHighlight, true);
  }
}

bool DirectInteractor::ShouldHighlightObject(cXObject* object, float range) const {
  cXPerson* person = _globals.GetSelectedPerson();
  if (person == nullptr || object == nullptr) return false;
  // The object must be in the Tuk's room unless it ignores rooms or the debug option
  // "enable_allow_piemenu_for_object_in_other_room" is on.
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  const bool anyRoom = hooks.debugOption != nullptr &&
                       hooks.debugOption("enable_allow_piemenu_for_object_in_other_room");
  if (!anyRoom && !object->ShouldIgnoreRooms() && object->GetRoom() != person->GetRoom())
    return false;
  if (object->GetLevel() != person->GetLevel()) return false;
  // A baby the Tuk holds is not lit.
  if (object == person->GetContainedObject(0) && object->IsPerson()) return false;
  FTilePt from;
  from.SetFromWorldSpace(m_position);
  const FTilePt at = object->IsPortal() || object->IsHugeObject()
                         ? object->GetNearestLocation(from)
                         : object->GetAverageLocation();
  const EVec3 point = at.ToWorldSpace3();
  const float dx = point.x - m_position.x, dy = point.y - m_position.y;
  if (dx * dx + dy * dy > range * range) return false;
  const EBound3 box = object->GetObjectBoundingBox();
  if (!IsRectTouchingArc(EVec2(m_position.x, m_position.y), DirectFacingVector(m_facing),
                         kSelectionConeAngle, EVec2(box.min.x, box.min.y),
                         EVec2(box.max.x, box.max.y)))
    return false;
  return object->HasInteractions();
}

// ---- Commands ----

void DirectInteractor::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  cXPerson* person = _globals.GetSelectedPerson();
  if (person == nullptr || StateMachineFlow::IsFlowRequestPending()) return;
  if (command == kCommandSelect) {
    // A press while the menu showed was the menu's own choice or cancel.
    if (m_menuWasAvailable) m_selectPending = true;
  } else if (command == kCommandCancel) {
    person->CancelAllActions();
    m_person = person;
    ClearObjectActionMenu();
  }
  if (m_cancelTimerRunning) {
    ClearCancelTimer();
    m_person = person;
    CancelQueuedActions();
  }
}

void DirectInteractor::OnCommandReleased(InteractorCommand command) {
  Interactor::OnCommandReleased(command);
  switch (command) {
    case kCommandSelect: m_selectPending = false; break;
    case kCommandStick0X: m_stick0.x = 0.0f; break;
    case kCommandStick0Y: m_stick0.y = 0.0f; break;
    case kCommandStick1X: m_stick1.x = 0.0f; break;
    case kCommandStick1Y: m_stick1.y = 0.0f; break;
    default: break;
  }
}

void DirectInteractor::OnCommandUpdate(InteractorCommand command, float value) {
  Interactor::OnCommandUpdate(command, value);
  switch (command) {
    case kCommandStick0X:
      m_stick0.x = value;
      m_stickMoved = true;
      break;
    case kCommandStick0Y:
      m_stick0.y = value;
      m_stickMoved = true;
      break;
    case kCommandStick1X: m_stick1.x = value; break;
    case kCommandStick1Y: m_stick1.y = value; break;
    default: break;
  }
}

void DirectInteractor::ResetInputState() {
  Interactor::ResetInputState();
  m_selectPending = false;
}

// ---- Autonomy ----

void DirectInteractor::ResetIdleTime() {
  Interactor::ResetIdleTime();
  m_autonomous = false;
  SAnimator2* animator = Animator();
  if (animator != nullptr && animator->GetAnimState() == kStateImpatient)
    animator->SetDesiredAnimState(kStateStand);
}

void DirectInteractor::SetAutonomous() {
  m_autonomous = true;
  DirectClosePieMenu();
}

void DirectInteractor::SwitchTuk(cXPerson* person) {
  if (person == nullptr) return;
  StopObjectActionMenu();
  m_person = person;
  OnChangeStory(person->GetLevel());
  UpdateInteractorPos();
}

void DirectInteractor::CancelQueuedActions() {
  if (m_person == nullptr) return;
  const SAnimator2* animator = Animator();
  if (animator != nullptr && animator->IsRouting()) {
    m_person->CancelAllActions();
    ClearObjectActionMenu();
  } else {
    m_person->CancelAllButLastActions();
  }
}

// ---- Menus ----

std::vector<cXObject*> DirectInteractor::GetInteractionMenuObjectList(cXPerson* person) {
  std::vector<cXObject*> list;
  ObjectModule* objects = GetObjectModule();
  if (person == nullptr || objects == nullptr) return list;
  const EVec3 from = person->GetAverageLocation().ToWorldSpace3();
  std::vector<std::pair<float, cXObject*>> near;
  for (cXObject* object : objects->GetObjects()) {
    if (object == nullptr || object == person || object->GetLevel() != person->GetLevel())
      continue;
    const EVec3 at = object->GetNearestLocation(person->GetAverageLocation()).ToWorldSpace3();
    const float dx = at.x - from.x, dy = at.y - from.y;
    const float distance2 = dx * dx + dy * dy;
    const float range = object->IsPerson() ? kPersonRange : kObjectRange;
    if (distance2 > range * range) continue;
    // A part of a multi-tile group stands for the part that leads its interactions.
    cXObject* leader = object->IsPerson() ? object : object->GetInteractionLeader();
    if (leader == nullptr || leader == person) continue;
    auto known = std::find_if(near.begin(), near.end(),
                              [leader](const auto& entry) { return entry.second == leader; });
    if (known != near.end()) {
      known->first = std::min(known->first, distance2);
      continue;
    }
    if (DirectHasInteractions(leader)) near.emplace_back(distance2, leader);
  }
  // Nearest first; equal distances keep the object module's order.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : near) list.push_back(entry.second);
  return list;
}

bool DirectInteractor::ExecuteActionMenu() {
  ObjectModule* objects = GetObjectModule();
  std::vector<cXObject*> list;
  if (objects != nullptr && m_person != nullptr) {
    for (cXObject* object : objects->GetObjects())
      if (object != nullptr && (object->GetCurFlags() & kConeHighlight) != 0)
        list.push_back(object);
    // The carried object, when it offers something, leads.
    cXObject* carried = m_person->GetContainedObject(0);
    list.erase(std::remove(list.begin(), list.end(), carried), list.end());
    if (carried != nullptr && carried->HasInteractions()) list.insert(list.begin(), carried);
    // Nearest first by squared distance; adjacent swaps keep equal distances in order.
    const EVec3 from = m_person->GetAverageLocation().ToWorldSpace3();
    const auto distance2 = [&from](cXObject* object) {
      const EVec3 at = object->GetAverageLocation().ToWorldSpace3();
      return (at.x - from.x) * (at.x - from.x) + (at.y - from.y) * (at.y - from.y);
    };
    std::stable_sort(list.begin(), list.end(), [&](cXObject* a, cXObject* b) {
      return distance2(a) < distance2(b);
    });
  }
  // Nothing lit (the Tuk faces away): the objects within its reach.
  if (list.empty()) list = GetInteractionMenuObjectList(m_person);
  m_highlighted = list;
  bool shown = false;
  if (!list.empty()) {
    TNodeList<cXObject*> nodes;
    for (cXObject* object : list) nodes.AddTail(object);
    shown = ExecuteObjectActionMenuForObjects(nodes);
  }
  m_menuRebuilt = shown;
  ResetInputState();
  return shown;
}

bool DirectInteractor::UpdateExpandedMenu() {
  const CursorUi& ui = GetCursorUi();
  const GameUi& game = GetGameUi();
  if (m_expandedMenuObject == nullptr || ui.pieMenuReady == nullptr || !ui.pieMenuReady() ||
      game.hudPresent == nullptr || !game.hudPresent())
    return false;
  if (ui.hudMenuAvailable == nullptr || !ui.hudMenuAvailable()) {
    DirectClosePieMenu();
    return true;
  }
  // The object's own menu; the first lit object's when the object is no longer among them.
  auto at = std::find(m_highlighted.begin(), m_highlighted.end(), m_expandedMenuObject);
  if (at == m_highlighted.end() && !m_highlighted.empty()) at = m_highlighted.begin();
  cXObject* object = at != m_highlighted.end() ? *at : m_expandedMenuObject;
  TNodeList<cXObject*> list;
  list.AddTail(object);
  if (ui.directControlCreateObjectMenu != nullptr)
    ui.directControlCreateObjectMenu(list, false, m_menuRefresh, false);
  // The arrows lead to the lit objects on either side of it.
  if (ui.setPieMenuArrows != nullptr && at != m_highlighted.end())
    ui.setPieMenuArrows(at != m_highlighted.begin(), at + 1 != m_highlighted.end());
  m_expandedMenuObject = nullptr;
  return true;
}

void DirectInteractor::ExecuteObjectActionMenu(cXObject* object, bool flag) {
  if (m_autonomous || object == nullptr) return;
  TNodeList<cXObject*> objects;
  objects.AddTail(object);
  const bool built = ExecuteObjectActionMenuForObjects(objects);
  if (built && flag && m_person != nullptr) m_objectActionMenus[m_person->GetID()] = object;
  ResetInputState();
}

void DirectInteractor::StopObjectActionMenu() {
  ClearObjectActionMenu();
  DirectClosePieMenu();
}

void DirectInteractor::ClearObjectActionMenu() {
  if (m_person != nullptr) m_objectActionMenus.erase(m_person->GetID());
  if (const auto reset = GetCursorUi().resetPieMenuDirectControlData) reset();
}

cXObject* DirectInteractor::GetObjectActionMenu() const {
  if (m_person == nullptr) return nullptr;
  const auto found = m_objectActionMenus.find(m_person->GetID());
  return found != m_objectActionMenus.end() ? found->second : nullptr;
}

bool DirectInteractor::ChooseAction(Interaction* interaction) {
  if (interaction == nullptr) return false;
  auto* person = dynamic_cast<cXPerson*>(interaction->GetPerson());
  if (person == nullptr || !person->AddAction(interaction, false)) return false;
  StopObjectActionMenu();
  return true;
}

}  // namespace InteractorModule
