/*
 * Runs the town map, on which the player picks a lot to live on or a place to travel to. The
 * constructor takes over camera, fog, weather and light and builds the flag list; the destructor
 * hands them back. The movie reports buttons through SetVariable, UpdateCurrentStatus turns their
 * text into a state, and Update carries that state on frame by frame: panning, centring on a flag
 * or watching the lot window. Flag positions are projected into the list and then sent to the
 * movie, matched by flag id. A new filter or map mode rebuilds the list, and leaving goes through
 * ExitTownView.
 */
#include "ui/targets/town/TownViewTarget.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/StdC.h"
#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRenderer.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/interactor/CursorGeometry.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/world/CameraManager.h"
#include "game/weather/WeatherManager.h"
#include "game/world/ETuksCam.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIScreenManager.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/PauseMenuTarget.h"

namespace UI {

namespace {

// Bytes in an answer of GetVariable, terminator included. The answers are "loaded" or a single
// number, which fit well within it.
constexpr int kTownAnswerSize = 32;

// The town view's own texts are built in wide buffers of this many units.
constexpr int kTownText = TownViewTarget::kTextSize;

// Writes from the terminator already in `out`, so the buffer must hold a terminated string and
// have kTownText units. Text that does not fit is cut, with the last unit kept for the terminator;
// a null text adds nothing.
void TownAppend(unsigned short* out, const unsigned short* text) {
  if (text == nullptr) return;
  int n = 0;
  while (out[n] != 0) ++n;
  for (; *text != 0 && n < kTownText - 1; ++text) out[n++] = *text;
  out[n] = 0;
}

void TownAppendBreak(unsigned short* out) {
  static const unsigned short kBreak[] = {0x000A, 0};
  TownAppend(out, kBreak);
}

bool WindowProjection(const EVec3& world, EVec2& screen) {
  return _globals.TransformToScreen(world, screen);
}
// Static, so that another projection can be set before a view exists: the constructor already
// projects the flags.
TownViewTarget::Projection s_projection = WindowProjection;

void MakeLotNameString(const LogicalLot* lot, unsigned short* out) {
  if (lot == nullptr) return;
  unsigned short name[kTownText] = {};
  // The name is converted into a buffer of its own and then appended, because converting straight
  // into `out` would overwrite text that is already there.
  Qv::StdC::CopyUTF8ToUCS2(lot->GetLotName().c_str(), -1, name, kTownText);
  TownAppend(out, name);
}

}  // namespace

TownViewTarget::TownViewTarget(eTownViewModes mode, uint32_t transport, uint16_t vehicle)
    : m_mode(mode) {
  BindDefaultFunctors();
  m_name = "TownViewTarget";
  UIObjectBaseInit();
  PlayRandomMusic(ScreenTables::TownViewTarget::kSampleMusics, 1);
  const cXPerson* person = _globals.GetSelectedPerson();
  m_person = person != nullptr ? person->GetNeighbor() : nullptr;
  // The order matters: the list builders return early without m_camera, and several of them read
  // m_person. Both must be set before InitTownViewList.
  InitCamera();
  InitTownViewList();
  InitTranport(transport, vehicle);
  InGameTarget* arbiter = _gd.GetInGameTarget();
  // A player choosing a first home cannot open the pause menu. The destructor enables it again,
  // and so does the save step, which needs it.
  if (IsEntryMapMode() && arbiter != nullptr) arbiter->EnableTarget(InGameTarget::kPauseMenu, false);
  InstallUpdate(75);
  for (const char* name :
       {"TV1_exists", "TV1_flagType_selected", "TV1_filter_selected", "TV1_pieMenu_optionNum"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < TownViewTable::kFilters; ++i) InstallGetVariableCommand(m_filterTypes[i]);
  for (const char* name :
       {"pvn7_town_view_ready", "TV1_Choice", "TV1_Back", "TV1_mouseOver", "TV1_mouseOut"})
    InstallSetVariableCommand(name);
  for (const char* name : {"TV1_familyName", "TV1_funds", "TV1_tutorial"})
    InstallGetLocalizableCommand(name);
  for (int i = 0; i < TownViewTable::kFilters; ++i) InstallGetLocalizableCommand(m_filterNames[i]);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  m_window.LoadScreen();
  if (cSimulator* simulator = GetSimulator()) simulator->SetSpeed(cSimulator::TukSpeed(0));
  // Pairs with UIReleaseControl in the destructor.
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

TownViewTarget::~TownViewTarget() {
  // Dialogs raised by this screen are closed first, since their callbacks are bound to this
  // object.
  if (NewTrcTarget* messages = NewTrcTarget::Get()) messages->CleanupCallerScreenWindows(kScreen);
  RestoreCamera();
  StopRandomMusic();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UnInstallCommandsForFlags();
  UIObjectBaseClean();
  if (IsEntryMapMode()) {
    if (OptionsRecon* options = _globals.GetOptions()) options->SetTutorialFilter(0);
    if (InGameTarget* arbiter = _gd.GetInGameTarget())
      arbiter->EnableTarget(InGameTarget::kPauseMenu, true);
  }
}

// Any kind above kNoTransport counts as none. A real kind means that a behaviour opened the map
// and waits for its result, which ExitTownView then reports.
void TownViewTarget::InitTranport(uint32_t kind, uint16_t vehicle) {
  if (kind > kNoTransport) kind = kNoTransport;
  m_transport.kind = kind;
  m_transport.vehicle = vehicle;
  m_fromBehaviour = kind != kNoTransport;
}

void TownViewTarget::CallMovie(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, "_root.TV1", count, args);
}

// ---- Camera ----

namespace {
WorldLighting* CurrentWorldLighting() {
  ERLevel* level = _pEngine != nullptr ? _pEngine->GetCurrentLevel() : nullptr;
  return level != nullptr ? level->GetWorldLighting() : nullptr;
}
}  // namespace

void TownViewTarget::InitCamera() {
  // The town is seen clear, in the light of a fixed afternoon: no fog in the renderer or the
  // weather, the weather's clock at 16:00 on the game's start date, its effects suspended, and the
  // level's summed ambient light overridden.
  _ngcRenderer.ForceDisableFog(true);
  if (WeatherManager* weather = GetWeatherManager()) {
    // Read before the level is set to 0, because RestoreCamera needs the old value.
    m_savedFogLevel = weather->GetFogLevel();
    weather->SetFogLevel(0);
    static const GameTime kTownViewTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                        GameTime::GameStartDay, 16, 0, 0);
    weather->SetTimeOverride(true);
    weather->ChangeTimeOverride(kTownViewTime.GetSecondsSinceEpoch());
    weather->Suspend();
  }
  if (WorldLighting* lighting = CurrentWorldLighting()) lighting->UseOverrideSumAmbiantIntensity(true);
  m_camera = CameraManager::GetSingleton()->GetCamera();
  if (m_camera == nullptr) return;
  const TuksCameraParameters& params = ETuksCam::s_params;
  // The limits are static members shared by the camera class, not part of this camera. They are
  // saved before the map writes its own over them.
  m_saved.minZoom = params.minZoom;
  m_saved.maxZoom = params.maxZoom;
  m_saved.minTilt = params.minTilt;
  m_saved.maxTilt = params.maxTilt;
  m_saved.mode = int32_t(m_camera->GetMode());
  m_camera->GetParams(m_saved.target, m_saved.eye, m_saved.zoom, m_saved.rotation, m_saved.tilt);
  m_cam.target = m_camera->GetTarget();
  // Starts over the middle of the world: bounds from 0 to 200 give 100. The height stays that of
  // the camera's former target, and without a world so do x and y.
  if (const cFixedWorld* world = GetFixedWorld()) {
    const EBound3 bounds = world->GetBounds();
    m_cam.target.x = (bounds.min.x + bounds.max.x) * 0.5f;
    m_cam.target.y = (bounds.min.y + bounds.max.y) * 0.5f;
  }
  // The eye stands straight above the target. Panning, clamping and centring change the x and y of
  // both together to keep it so.
  m_cam.eye = m_cam.target;
  m_cam.eye.z += kEyeHeight;
  m_cam.third = EVec3(0.0f, 0.5f, 0.5f);
  ETuksCam::s_params.minZoom = kMinZoom;
  ETuksCam::s_params.maxZoom = kMaxZoom;
  // Equal lower and upper limits hold the tilt at one angle while the map is open.
  ETuksCam::s_params.minTilt = kTilt;
  ETuksCam::s_params.maxTilt = kTilt;
  AdjustCameraBoundingBox();
  m_camera->ForcePosition(m_cam.target, m_cam.eye, kMaxZoom, kDefaultModeRot, kTilt);
  m_camera->SetMode(kCameraMode);
}

void TownViewTarget::RestoreCamera() {
  // The fog, the weather and the ambient light are given back even without a camera: they were
  // taken over before the camera was looked for.
  _ngcRenderer.ForceDisableFog(false);
  if (WeatherManager* weather = GetWeatherManager()) {
    weather->SetFogLevel(m_savedFogLevel);
    weather->SetTimeOverride(false);
    weather->Resume(GameTime::Now());
  }
  if (WorldLighting* lighting = CurrentWorldLighting()) lighting->UseOverrideSumAmbiantIntensity(false);
  if (m_camera == nullptr) return;
  ETuksCam::s_params.minZoom = m_saved.minZoom;
  ETuksCam::s_params.minTilt = m_saved.minTilt;
  // SetupGotoLocation clears m_restoreCamera when a trip is chosen. Then only the lower limits
  // return here, and the upper limits, the zoom and the mode stay as they are.
  if (m_restoreCamera) {
    ETuksCam::s_params.maxZoom = m_saved.maxZoom;
    ETuksCam::s_params.maxTilt = m_saved.maxTilt;
    m_camera->SetZoom(m_saved.zoom);
    m_camera->SetMode(m_saved.mode);
  }
}

// The stick's vertical axis counts as zoom only while the zoom button is held. Without the button,
// or without a controller for the first player, the result is 0 and UpdateMap pans instead.
float TownViewTarget::GetZoomValue() const {
  EController* controller = nullptr;
  if (_pCtrlMan != nullptr) {
    const int index = _pCtrlMan->GetPlayerControllerIndex(0);
    if (index >= 0) controller = _pCtrlMan->GetController(uint32_t(index));
  }
  if (controller == nullptr || !controller->GetBtnDown(kZoomButton, EController::kNoFilter))
    return 0.0f;
  return controller->GetStick(0, 1, EController::kNoFilter);
}

void TownViewTarget::UpdateMap() {
  if (m_camera == nullptr) return;
  EController* controller = nullptr;
  if (_pCtrlMan != nullptr) {
    const int index = _pCtrlMan->GetPlayerControllerIndex(0);
    if (index >= 0) controller = _pCtrlMan->GetController(uint32_t(index));
  }
  // The stick through the screen's own button filter, the viewer's current one.
  const uint32_t filter =
      _gpKelViewer != nullptr ? _gpKelViewer->GetCurrentKelButtonFilter(-1) : EController::kNoFilter;
  const float x = controller != nullptr ? controller->GetStick(0, 0, filter) : 0.0f;
  const float y = controller != nullptr ? controller->GetStick(0, 1, filter) : 0.0f;
  const float zoom = GetZoomValue();
  bool moved = false;
  // Zoom and pan exclude each other because they share the stick's vertical axis; otherwise
  // zooming would also push the map along.
  if (zoom != 0.0f) {
    // Scaled by _dt, so the speed does not depend on the frame rate. A positive stick value lowers
    // the zoom number.
    m_camera->SetZoom(m_camera->GetZoom() - kZoomSpeed * zoom * _dt);
    moved = true;
  } else {
    if (x != 0.0f) {
      // The stick's horizontal axis moves world y and its vertical axis world x, since the
      // camera's order has the two exchanged. Eye and target shift by the same amount, which keeps
      // the view straight down.
      m_cam.eye.y -= kPanSpeed * x * _dt;
      m_cam.target.y -= kPanSpeed * x * _dt;
      moved = true;
    }
    if (y != 0.0f) {
      m_cam.eye.x += kPanSpeed * y * _dt;
      m_cam.target.x += kPanSpeed * y * _dt;
      moved = true;
    }
  }
  if (moved) {
    // Done before the camera is told of the new target, so no frame shows a place beyond the edge.
    // A zoom needs it too, as the margin depends on the zoom ratio.
    AdjustCameraBoundingBox();
    m_camera->UpdateCameraLookAtManually(m_cam.target);
  }
  // Runs even when the stick is at rest: the flags are projected anew each frame, and the selected
  // person's position is read again. The flags exist already, so they are only moved, not created.
  UpdateTownViewList();
  RefreshFlagsPosition(false);
}

void TownViewTarget::AdjustCameraBoundingBox() {
  const cFixedWorld* world = GetFixedWorld();
  if (m_camera == nullptr || world == nullptr) return;
  const float ratio = m_camera->GetActualZoomRatio();
  EBound3 box = world->GetBounds();
  // The margin grows with the zoom ratio. At ratio 0 it is 30 in x and 75 in y, at 0.5 it is 55
  // and 100, and at 1 it is 80 and 125.
  box.Deflate(EVec3(30.0f + 50.0f * ratio, 75.0f + 50.0f * ratio, 0.0f));
  // An eye inside the shrunken box is left alone. Outside it, the nearest allowed x and y go to
  // eye and target alike.
  if (box.Overlap2D(m_cam.eye)) return;
  EVec3 clamped = m_cam.eye;
  box.Clamp2D(clamped);
  m_cam.eye.x = m_cam.target.x = clamped.x;
  m_cam.eye.y = m_cam.target.y = clamped.y;
}

// Moves `value` towards `goal` by one step at most and shifts `companion`, the same axis of the
// eye, along with it. Returns true while there was something to move, the arriving step included.
// With a step of 10, going from 0 to 25 gives 10, 20 and 25, and the fourth call returns false.
bool TownViewTarget::UpdateCameraPosition(float& value, float& companion, float goal) {
  if (value == goal) return false;
  const float step = kCenterSpeed * _dt;
  if (std::fabs(value - goal) <= step) {
    // Setting the exact goal is what lets the equality test above end the movement; adding full
    // steps would swing around the goal for ever.
    value = companion = goal;
  } else if (value > goal) {
    value -= step;
    companion -= step;
  } else {
    value += step;
    companion += step;
  }
  return true;
}

void TownViewTarget::UpdateAutoCenter() {
  if (m_camera == nullptr) return;
  // The two calls are kept apart from the test below. Inside one `||` expression the second would
  // be skipped while x was moving, and y would start only after x had arrived.
  const bool movedX = UpdateCameraPosition(m_cam.target.x, m_cam.eye.x, m_destination.x);
  const bool movedY = UpdateCameraPosition(m_cam.target.y, m_cam.eye.y, m_destination.y);
  if (movedX || movedY) {
    m_camera->UpdateCameraLookAtManually(m_cam.target);
    UpdateTownViewList();
    RefreshFlagsPosition(false);
    return;
  }
  // Arrived: the pie menu, unless the person may not leave (a toddler depends on it, or it holds
  // a person).
  const cXObject* person = m_person != nullptr ? m_person->GetPerson() : nullptr;
  // Returning here leaves the state at kStateCentring, so the test is made again on the next frame
  // and the menu opens once the person is free.
  if (m_person != nullptr && m_person->IsToddlerDependingOnMe(false, true)) return;
  if (person != nullptr) {
    const ObjectSlot* slot = const_cast<cXObject*>(person)->GetObjectSlot(0);
    const ObjectModule* objects = GetObjectModule();
    const cXObject* held = slot != nullptr && objects != nullptr && slot->GetObjectID() != 0
                               ? objects->Lookup(slot->GetObjectID())
                               : nullptr;
    if (held != nullptr && held->IsPerson()) return;
  }
  ShowPieMenu(true);
}

void TownViewTarget::Update() {
  // The other states do nothing from frame to frame; they wait for the movie's next choice, which
  // arrives through SetVariable.
  switch (m_status.state) {
    case kStateMap:
    case kStateFilter: UpdateMap(); break;
    case kStateCentring: UpdateAutoCenter(); break;
    case kStateWindow: UpdateWindow(); break;
    default: break;
  }
}

// ---- Flags ----

void TownViewTarget::SetProjection(Projection projection) {
  s_projection = projection != nullptr ? projection : WindowProjection;
}

bool TownViewTarget::Project(const EVec3& world, EVec2& screen) const {
  return s_projection(world, screen);
}

// `p` is a copy, so callers fill in just the person, career or opportunity. The lot id and both
// positions are worked out here. A null lot adds nothing, which lets callers pass a look-up's
// result unchecked.
void TownViewTarget::AddLotNode(const LogicalLot* lot, eTownViewFlagTypes type,
                                TownViewList::stNodeParams p) {
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (lot == nullptr || layout == nullptr) return;
  p.lotId = layout->GetLogicalLotIDFromPtr(lot);
  if (LotsLayout::IsLotOutOfTown(p.lotId)) return;
  TownViewTable::GetLotPosition(p.world, lot);
  // The result is not tested: a lot that cannot be projected still gets its node and flag id, and
  // UpdateTownViewList tries again on later frames.
  Project(p.world, p.screen);
  m_list.Add(p, type);
}

void TownViewTarget::InitTownViewList() {
  if (IsInGameMapMode())
    InitInGameMap();
  else
    InitEntryOrMovingMap();
  if (!IsEntryMapMode()) RetrieveTuk();
  // Numbers the nodes, so it must follow the last Add, the person's flag included. The command
  // names made next are counted and indexed by these ids.
  m_list.Sort();
  InstallCommandsForFlags();
}

void TownViewTarget::InitEntryOrMovingMap() {
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (m_camera == nullptr || layout == nullptr) return;
  m_list.SetFilter(TownViewList::kNoFilter);
  for (const LogicalLot* lot : layout->GetLogicalLots()) {
    const AbstractLot* owner = lot != nullptr ? lot->GetOwner() : nullptr;
    if (owner == nullptr || (!owner->IsEmpty() && !owner->IsEditableForPlayer())) continue;
    // The household is leaving this lot, so it is not offered as a place to move to.
    if (IsMovingMapMode() && lot == layout->GetPlayerLogicalLot()) continue;
    AddLotNode(lot, eTownViewFlagTypes(TownViewTable::GetPrivateLotFlagType(lot)), {});
  }
}

void TownViewTarget::InitInGameMap() {
  if (m_camera == nullptr) return;
  // These calls can be made in a row because they look at the filter themselves: workplace and
  // opportunities belong to filter 0, friends to 1 and venues to 2. Only the home adds a node
  // under any filter.
  RetrieveTukHouse();
  RetrieveTukWorkplace();
  RetrieveTukOpportunities();
  RetrieveFriends();
  RetrieveVenues();
  // PENDING(town career fixture): the careers the person may join (filter 3, through
  // CareerManager::GetAvailableJobs); it waits for a town with a career's workplace to test it on.
  m_list.SetFilter(uint32_t(m_status.filter));
}

void TownViewTarget::RetrieveTukHouse() {
  const LotsLayout* layout = LotsLayout::GetInstance();
  const LogicalLot* home = layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr;
  if (home == nullptr) return;
  TownViewList::stNodeParams p;
  p.lotId = layout->GetLogicalLotIDFromPtr(home);
  if (m_status.filter == 0) {
    TownViewTable::GetLotPosition(p.world, home);
    Project(p.world, p.screen);
  } else {
    // Under the other filters the home is kept as a hidden node, because OnButtonSelectMoving
    // finds it by lot id whatever filter is shown. Being invisible, it is passed over by
    // UpdateTownViewList and stays at (-1, -1).
    p.world = EVec3(-1.0f, -1.0f, -1.0f);
    p.screen = EVec2(-1.0f, -1.0f);
    p.visible = false;
  }
  m_list.Add(p, kFlagHome);
}

void TownViewTarget::RetrieveTukWorkplace() {
  if (m_status.filter != 0 || m_person == nullptr) return;
  const Simulation::Careers::CareerManager* careers = m_person->GetCareerManager();
  if (careers == nullptr) return;
  const Simulation::Careers::Job* first = careers->GetCurrentJob(false);
  if (first == nullptr) return;
  TryCurrentJob(first, careers->GetCareerID(false));
  const Simulation::Careers::Job* second = careers->GetCurrentJob(true);
  // A second job in the same career leads to the same workplace, so it gets no second flag.
  if (second != nullptr && careers->GetCareerID(true) != careers->GetCareerID(false))
    TryCurrentJob(second, careers->GetCareerID(true));
}

// Serves held and open jobs alike: with a job the flag is a workplace, with null it is an
// available job. A career that is not found leads to a null lot, and AddLotNode then adds nothing.
void TownViewTarget::TryCurrentJob(const void* job, short careerId) {
  const Simulation::Careers::CareerDataManager* data = GetCareerDataManager();
  const Simulation::Careers::Career* career = data != nullptr ? data->GetCareerByID(careerId) : nullptr;
  const LogicalLot* lot = TownViewTable::GetLotPtrFromCareer(career);
  TownViewList::stNodeParams p;
  p.career = career;
  p.job = static_cast<const Simulation::Careers::Job*>(job);
  AddLotNode(lot, job != nullptr ? kFlagWorkplace : kFlagAvailableJob, p);
}

void TownViewTarget::TryAvailableJob(short careerId) { TryCurrentJob(nullptr, careerId); }

void TownViewTarget::RetrieveTukOpportunities() {
  if (m_status.filter != 0 || m_person == nullptr) return;
  Simulation::Opportunities::OpportunityManager* opportunities = m_person->GetOpportunityManager();
  if (opportunities == nullptr) return;
  std::vector<Simulation::Opportunities::OpportunityStatus*> active;
  opportunities->GetActiveOpportunities(active);
  const ObjectModule* objects = GetObjectModule();
  const SpawnerManager* spawner = GetSpawnerManager();
  for (Simulation::Opportunities::OpportunityStatus* opportunity : active) {
    if (opportunity == nullptr) continue;
    Simulation::Opportunities::OpportunityTargetType kind = 0;
    // The call also fills in `kind`, and the meaning of the number depends on it: a person's GUID,
    // a rabbit hole's object GUID or, for a community event, a lot id.
    const int32_t guid = opportunity->GetTargetedObjectGuidForUI(kind);
    TownViewList::stNodeParams p;
    p.opportunity = opportunity;
    if (kind == Simulation::Opportunities::kTargetTuk) {
      // A person spawned in the world: the flag stands on it.
      cXObject* target = objects != nullptr ? objects->GetObjectByGUID(guid) : nullptr;
      if (target == nullptr || !target->IsPerson() || spawner == nullptr ||
          !spawner->IsTukSpawned(target))
        continue;
      InteractorModule::GetPersonPosition(&p.world, static_cast<const cXPerson*>(target), true,
                                          false);
      // The lot id stays 0, since this flag follows a person and not a lot.
      p.person = target->GetNeighbor();
      Project(p.world, p.screen);
      m_list.Add(p, kFlagOpportunity);
    } else if (kind == Simulation::Opportunities::kTargetRabbitHole) {
      AddLotNode(TownViewTable::GetLotPtrFromRabbitholdGuid(guid), kFlagOpportunity, p);
    } else if (kind == Simulation::Opportunities::kTargetCommunityEvent) {
      AddLotNode(TownViewTable::GetLotPtrFromLotID(guid), kFlagOpportunity, p);
    }
  }
}

void TownViewTarget::RetrieveFriends() {
  if (m_status.filter != 1 || m_person == nullptr) return;
  const Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
  const Simulation::Socializing::TukRelationships* list =
      relationships != nullptr ? relationships->GetTukRelationships(m_person) : nullptr;
  const Neighborhood* hood = GetNeighborhood();
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (list == nullptr || hood == nullptr || layout == nullptr) return;
  for (const auto& entry : *list) {
    const Simulation::Socializing::Relationship* relationship = entry.second;
    // Any liking other than 0 counts, a negative one too; only neutral acquaintances are left out.
    if (relationship == nullptr || relationship->GetLTR()->GetLiking() == 0.0f) continue;
    Neighbor* other = relationship->GetOtherTuk(m_person);
    const Family* family = other != nullptr ? other->GetFamily() : nullptr;
    if (other == nullptr || other->GetPerson() == nullptr || family == nullptr) continue;
    // The home lot: the lot whose id is the household's house number.
    const int house = family->GetHouseNumber();
    if (!layout->IsValidLot(house) || LotsLayout::IsLotOutOfTown(house)) continue;
    TownViewList::stNodeParams p;
    p.person = other;
    AddLotNode(layout->GetLogicalLotFromID(house), kFlagFriend, p);
  }
}

void TownViewTarget::RetrieveVenues() {
  if (m_status.filter != 2) return;
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (layout == nullptr) return;
  for (const LogicalLot* lot : layout->GetLogicalLots()) {
    const AbstractLot* owner = lot != nullptr ? lot->GetOwner() : nullptr;
    if (owner == nullptr) continue;
    // A rabbit hole is a venue in any case, a public lot only if its kind is not 0.
    if (owner->IsRabbitHole() || (owner->IsPublic() && owner->GetLotKind() != 0))
      AddLotNode(lot, kFlagVenue, {});
  }
}

void TownViewTarget::RetrieveTuk() {
  const cXPerson* person = _globals.GetSelectedPerson();
  if (m_camera == nullptr || person == nullptr) return;
  TownViewList::stNodeParams p;
  InteractorModule::GetPersonPosition(&p.world, person, true, false);
  Project(p.world, p.screen);
  m_list.Add(p, kFlagTuk);
}

void TownViewTarget::InstallCommandsForFlags() {
  const int count = int(m_list.Size());
  // The names are indexed by flag id, and the getters read the id back from the text after the
  // prefix. Icons are only named here; RefreshFlagShader installs them when the movie's flags are
  // created.
  m_flagIcons.GenerateString("TV1_flagIcon_%s", count, 1);
  m_flagTypes.GenerateString("TV1_flagType_%s", count, 1);
  m_flagInfos.GenerateString("TV1_flagInfo_%s", count, 1);
  for (int i = 0; i < count; ++i) {
    InstallGetVariableCommand(m_flagTypes[i]);
    InstallGetLocalizableCommand(m_flagInfos[i]);
  }
}

void TownViewTarget::UnInstallCommandsForFlags() {
  // Counts the generated names and not the nodes, so it takes out exactly what was installed even
  // if the list has changed since.
  for (int i = 0; i < m_flagTypes.GetCount(); ++i) UnInstallGetVariableCommand(m_flagTypes[i]);
  for (int i = 0; i < m_flagInfos.GetCount(); ++i) UnInstallGetLocalizableCommand(m_flagInfos[i]);
  // The icons go before their names.
  for (int i = 0; i < m_flagIcons.GetCount(); ++i) UnInstall2DObject(m_flagIcons[i]);
  m_flagIcons.DeleteString();
  m_flagTypes.DeleteString();
  m_flagInfos.DeleteString();
}

void TownViewTarget::ReInitTownViewList() {
  // Choosing the filter already shown changes nothing. Coming back from the moving map rebuilds in
  // any case, because that list carries kNoFilter (5), which no filter from 0 to 3 equals.
  if (IsInGameMapMode() && m_list.GetFilter() == uint32_t(m_status.filter)) return;
  // The old commands go while their names still exist, and the movie drops its flags before new
  // ones arrive with ids that start from 0 again.
  UnInstallCommandsForFlags();
  CallMovie("Engine_removeFlags_Flash");
  m_status.ResetState();
  m_status.ResetFlag();
  m_list.Clear();
  InitTownViewList();
  RefreshFlagsPosition(true);
}

void TownViewTarget::UpdateTownViewList() {
  const cXPerson* person = _globals.GetSelectedPerson();
  for (const std::shared_ptr<TownViewNode>& node : m_list.GetNodes()) {
    if (!node->visible) continue;
    EVec3 world = node->world;
    if (node->IsTuk()) {
      if (person == nullptr) continue;
      InteractorModule::GetPersonPosition(&world, person, true, false);
    }
    EVec2 screen;
    // When a point cannot be projected, the node keeps its last screen position.
    if (Project(world, screen)) m_list.Update(node->flagId, screen);
  }
}

// Sends the stored positions as text: flag 2 at (12.5, 40) becomes "2", "12.500000", "40.000000".
// With `create` the movie is first told to make the flag, which it needs before it can place it.
void TownViewTarget::RefreshFlagsPosition(bool create) {
  for (const std::shared_ptr<TownViewNode>& node : m_list.GetNodes()) {
    char id[16], x[32], y[32];
    std::snprintf(id, sizeof id, "%d", int(node->flagId));
    std::snprintf(x, sizeof x, "%f", double(node->screen.x));
    std::snprintf(y, sizeof y, "%f", double(node->screen.y));
    if (create) {
      const char* args[] = {id};
      CallMovie("Engine_setFlag_Flash", 1, args);
      // The person's own flag gets no icon from the flag tables.
      if (!node->IsTuk()) RefreshFlagShader(*node);
    }
    const char* args[] = {id, x, y};
    CallMovie("Engine_setFlagPosition_Flash", 3, args);
  }
}

void TownViewTarget::RefreshFlagShader(const TownViewNode& node) {
  // Venues and open jobs show the icon of their own lot; the others share one icon for each flag
  // type.
  const uint32_t icon = node.type == kFlagVenue || node.type == kFlagAvailableJob
                            ? TownViewTable::GetLotShader(node.lotId)
                            : TownViewTable::GetFlagShader(node.type);
  // The image table keeps the name it is given, not a copy: the name is the generated one, which
  // lives until the flags are uninstalled.
  if (node.flagId >= uint32_t(m_flagIcons.GetCount())) return;
  Install2DObject(m_flagIcons[int(node.flagId)], icon, 0);
}

// Builds one or two lines by appending, so `out` must come in as a terminated string. A friend's
// flag gives the lot's name, a break and the person's full name; types without a case of their own
// give the lot's name alone.
void TownViewTarget::OnGetFlagInfo(uint32_t flagId, unsigned short* out) const {
  const std::shared_ptr<TownViewNode> node = m_list.GetNodeByFlagId(flagId);
  if (out == nullptr || node == nullptr) return;
  const LogicalLot* lot = TownViewTable::GetLotPtrFromLotID(node->lotId);
  switch (node->type) {
    case kFlagHome: TownAppend(out, EGlobal::GetNewUIString("TV1_tukHouse", true)); break;
    case kFlagOpportunity:
      TownAppend(out, EGlobal::GetNewUIString("TV1_opportunity", true));
      if (node->opportunity != nullptr) {
        TownAppendBreak(out);
        TownAppend(out, node->opportunity->GetTexts().GetLocString(0).c_str());
      }
      break;
    case kFlagFriend: {
      MakeLotNameString(lot, out);
      const ObjSelector* selector = node->person != nullptr ? node->person->GetSelector() : nullptr;
      if (selector != nullptr) {
        BString2 fullName;
        selector->GetUserFullName(fullName);
        TownAppendBreak(out);
        TownAppend(out, fullName.c_str());
      }
      break;
    }
    case kFlagAvailableJob:
      MakeLotNameString(lot, out);
      if (node->career != nullptr) {
        TownAppendBreak(out);
        TownAppend(out, EGlobal::GetNewUIString(int(node->career->nameKey[0])));
      }
      break;
    case kFlagVenue:
      MakeLotNameString(lot, out);
      if (lot != nullptr && lot->GetOwner() != nullptr) {
        TownAppendBreak(out);
        const std::u16string& description = lot->GetOwner()->GetLotDesc();
        unsigned short text[kTownText] = {};
        // Stops one unit short of the buffer, whose last unit is still 0 from its initialiser, so
        // a long description is cut but stays terminated.
        for (size_t i = 0; i < description.size() && i + 1 < size_t(kTownText); ++i)
          text[i] = description[i];
        TownAppend(out, text);
      }
      break;
    default: MakeLotNameString(lot, out); break;
  }
}

void TownViewTarget::RefreshBanner() {
  // Filter menu and top banner exclude each other: the in-game map sends "1" and "0", the entry
  // and moving maps "0" and "1".
  const char* filters[] = {IsInGameMapMode() ? "1" : "0"};
  const char* banner[] = {IsInGameMapMode() ? "0" : "1"};
  CallMovie("Engine_showFiltersMenu_Flash", 1, filters);
  CallMovie("Engine_showTopBanner_Flash", 1, banner);
  CallMovie("Engine_setTutorialDescription_Flash");
}

void TownViewTarget::OnGetFamilyName(unsigned short* out) const {
  const ObjSelector* selector = m_person != nullptr ? m_person->GetSelector() : nullptr;
  if (selector != nullptr) TownAppend(out, selector->GetUserLastName().c_str());
}

void TownViewTarget::OnGetFunds(unsigned short* out) const {
  const Family* family = m_person != nullptr ? m_person->GetFamily() : nullptr;
  if (family != nullptr) makeMoneyString(family->GetFunds(), out, false);
}

void TownViewTarget::OnGetTutorialText(unsigned short* out) const {
  const char* key = IsEntryMapMode()    ? "TV1_TutorialEntryMap"
                    : IsMovingMapMode() ? "TV1_TutorialMovingMap"
                                        : "TV1_TutorialInGameMap";
  TownAppend(out, EGlobal::GetNewUIString(key, true));
}

// ---- Choices ----

void TownViewTarget::UpdateCurrentStatus(const char* text) {
  if (text == nullptr) return;
  // atoi gives 0 for text that does not begin with a number, so "flag_3" passes on to the prefixes
  // below, while "-1" is the movie's way of saying back.
  const int number = std::atoi(text);
  if (number < 0) {
    // Going back on the moving map means undoing the sale, so it has a state of its own; on the
    // other maps it is a choice on the map with a negative index.
    m_status.state = IsMovingMapMode() ? kStateBackFromMoving : kStateMap;
    m_status.index = number;
  } else if (std::strncmp(text, "flag_", 5) == 0) {
    m_status.state = kStateMap;
    m_status.index = std::atoi(text + 5);
    // The old selection is cleared first, so an id that no node has cannot leave the previous flag
    // selected.
    m_status.ResetFlag();
    if (const std::shared_ptr<TownViewNode> node = m_list.GetNodeByFlagId(uint32_t(m_status.index))) {
      m_status.selectedFlag = node->flagId;
      m_status.selectedType = node->type;
    }
  } else if (std::strcmp(text, "flag") == 0) {
    m_status.state = kStateMap;
    m_status.index = 0;
  } else if (std::strncmp(text, "filter_", 7) == 0) {
    m_status.state = kStateFilter;
    m_status.index = std::atoi(text + 7);
    // Held within 0 to 3, the filters that exist: "filter_7" gives 3.
    m_status.filter = m_status.index < 0 ? 0 : m_status.index > 3 ? 3 : m_status.index;
  } else if (std::strncmp(text, "moving_", 7) == 0) {
    m_status.state = kStateMoving;
    m_status.index = std::atoi(text + 7);
  } else if (std::strncmp(text, "pieMenu_", 8) == 0) {
    m_status.state = kStatePieMenu;
    m_status.index = std::atoi(text + 8);
    // Two choices exist, so "pieMenu_2" counts as 1.
    m_status.pieChoice = m_status.index < 0 ? 0 : m_status.index > 1 ? 1 : m_status.index;
  }
}

void TownViewTarget::OnButtonSelect(const char* text) {
  UpdateCurrentStatus(text);
  switch (m_status.state) {
    case kStateMap: OnButtonSelectFlag(); break;
    case kStateFilter: ReInitTownViewList(); break;
    case kStatePieMenu: OnButtonSelectPieMenu(); break;
    case kStateMoving: OnButtonSelectMoving(); break;
    case kStateBackFromMoving:
      // The funds from before the sale come back before the household returns to the in-game map
      // with its old home.
      m_window.RevertFamilyFund();
      SwitchToInGameMap();
      break;
    default: break;
  }
}

void TownViewTarget::OnButtonBack(const char* text) {
  UpdateCurrentStatus(text);
  // On the in-game map "-1" sets the state to kStateMap, so the pie menu closes and the player can
  // pan again. Back on the moving map sets another state and does nothing here.
  if (m_status.state == kStateMap) ShowPieMenu(false);
}

void TownViewTarget::OnButtonSelectFlag() {
  // A negative index is the "-1" kept by UpdateCurrentStatus: the player leaves the map without
  // choosing.
  if (m_status.index < 0) {
    ExitTownView(true);
    return;
  }
  const std::shared_ptr<TownViewNode> node = m_list.GetNodeByFlagId(m_status.selectedFlag);
  if (IsInGameMapMode()) {
    // The in-game map first glides to the flag, and UpdateAutoCenter opens the pie menu on
    // arrival. The other maps open the lot window at once.
    m_status.state = kStateCentring;
    if (node != nullptr) m_destination = node->world;
    return;
  }
  m_status.state = kStateWindow;
  m_window.ShowHouseInfoWindow(node, IsEntryMapMode() ? kTVWEntryBuy : kTVWMovingBuy);
}

void TownViewTarget::OnButtonSelectMoving() {
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (layout == nullptr || layout->GetPlayerLogicalLot() == nullptr) return;
  m_status.state = kStateWindow;
  m_window.ShowHouseInfoWindow(m_list.GetNodeByLotID(layout->GetPlayerLogicalLotId()), kTVWSell);
}

// Showing the menu also sets the state. Hiding it does not, because OnButtonBack has already put
// the state back to the map.
void TownViewTarget::ShowPieMenu(bool show) {
  if (show) {
    m_status.state = kStatePieMenu;
    CallMovie("Engine_showPieMenu_Flash");
  } else {
    CallMovie("Engine_hidePieMenu_Flash");
  }
}

void TownViewTarget::UpdateWindow() {
  // The window does not call back; its state is polled each frame. A sale leads to the moving map
  // to find a new home, and a purchase ends the town view.
  switch (m_window.GetCurrentState()) {
    case kTVWCancelled: m_status.ResetState(); break;
    case kTVWSold: SwitchToMovingMap(); break;
    case kTVWBought: ExitTownView(false); break;
    default: break;
  }
}

void TownViewTarget::SwitchToMovingMap() {
  // The mode is set first, because the banner and the new list both depend on it.
  m_mode = kMovingMap;
  RefreshBanner();
  ReInitTownViewList();
}

void TownViewTarget::SwitchToInGameMap() {
  m_mode = kInGameMap;
  RefreshBanner();
  ReInitTownViewList();
}

void TownViewTarget::OnButtonSelectPieMenu() {
  SetupGotoLocation();
  // Choice 1 only puts the vehicle on the street and notes the destination; the other choice also
  // sends the person there. Setup has to run first, as it stores the position that the trip reads.
  if (m_status.pieChoice != 1) GotoSelectedLocation();
  ExitTownView(false);
}

void TownViewTarget::SetupGotoLocation() {
  const std::shared_ptr<TownViewNode> node = m_list.GetNodeByFlagId(m_status.selectedFlag);
  cXPerson* person = _globals.GetSelectedPerson();
  if (node == nullptr || person == nullptr) return;
  TransportationMgr& transport = person->GetTransportationMgr();
  // The vehicle handed to the view comes first, then the person's parked one, and a standard car
  // only when there is neither.
  if (m_transport.vehicle != 0) {
    const ObjectModule* objects = GetObjectModule();
    cXObject* vehicle = objects != nullptr ? objects->Lookup(short(m_transport.vehicle)) : nullptr;
    if (vehicle != nullptr && vehicle->IsVehicle())
      transport.SpawnVehicle(TransportationMgr::kSpawnOnStreet, static_cast<cXVehicle*>(vehicle));
  } else if (cXObject* parked = person->GetParkedVehicle()) {
    transport.SpawnVehicle(TransportationMgr::kSpawnOnStreet, static_cast<cXVehicle*>(parked));
  } else {
    transport.SpawnVehicle(TransportationMgr::kSpawnOnStreet, cXVehicle::eCarTypes(1),
                           TransportationMgr::kCarModel5);
  }
  // The node's position is in camera order, so x and y are exchanged back for the simulator: (8,
  // 28, z) becomes (28, 8, z). GotoSelectedLocation takes its destination from here.
  if (InGameTarget* arbiter = _gd.GetInGameTarget())
    arbiter->GetQueltResult().position = EVec3(node->world.y, node->world.x, node->world.z);
  // The trip goes on after the map closes, so the destructor must not bring back the old zoom and
  // mode.
  m_restoreCamera = false;
}

void TownViewTarget::GotoSelectedLocation() {
  cXPerson* person = _globals.GetSelectedPerson();
  if (person == nullptr) return;
  std::vector<VehiclePassenger> passengers;
  passengers.emplace_back(person->GetNeighbor());
  InGameTarget* arbiter = _gd.GetInGameTarget();
  const EVec3 destination =
      arbiter != nullptr ? arbiter->GetQueltResult().position : EVec3(0.0f, 0.0f, 0.0f);
  person->GetTransportationMgr().PickUpAndGoto(destination, passengers);
}

void TownViewTarget::ExitTownView(bool cancel) {
  // The entry map cannot be cancelled: it stays open until a lot is bought.
  if (cancel && IsEntryMapMode()) return;
  m_status.state = kStateExit;
  CallMovie("Engine_removeFlags_Flash");
  if (m_fromBehaviour) {
    if (InGameTarget* arbiter = _gd.GetInGameTarget()) arbiter->GetQueltResult().complete = cancel;
    // The behaviour that opened the map waits on this code: true when a choice was made, false
    // when the player cancelled.
    cXObject::SetOverrideDialogReturnCode(cancel ? kTreeFalse : kTreeTrue);
  }
  // Only the entry map asks about saving, and only if the memory for a save can be reserved.
  // Otherwise the view is marked to quit at once.
  if (!IsEntryMapMode() || _gd.UnableToReservedSavedGameMemory()) {
    SetFlagToQuitTownView();
    return;
  }
  SaveBeforeStartingGame();
}

void TownViewTarget::SaveBeforeStartingGame() {
  // The memory-device texts are looked up as the screens' own.
  const ELocString body = EGlobal::GetNewUIString("ngc_yesno_savebeforeruqexit_body", true);
  const ELocString yes = EGlobal::GetNewUIString("yes", true);
  const ELocString no = EGlobal::GetNewUIString("no", true);
  stTRCParams params;
  params.selected = 0;
  params.nbButtons = 2;
  params.priority = 2;
  params.windowTitle = body.c_str();
  params.btn0 = yes.c_str();
  params.btn1 = no.c_str();
  // Raised for the town view: the question goes with it, so its answer never reaches a view
  // that is gone.
  params.callerScreen = kScreen;
  params.selectionCallback = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                         &TownViewTarget::SaveBeforeStartingGameCallback);
  NewTrcTarget::GetSingleton()->SpawnDialog(params);
}

void TownViewTarget::SaveBeforeStartingGameCallback(int result) {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  // Button 0 is yes. With no, or without an arbiter to show the save menu, the view quits without
  // saving.
  if (arbiter == nullptr || result != 0) {
    SetFlagToQuitTownView();
    return;
  }
  // The constructor switched the pause menu off for the entry map, so it has to be enabled before
  // it can be created as the save screen. The view stays alive meanwhile and quits in
  // OnSaveCompleteCallback.
  arbiter->EnableTarget(InGameTarget::kPauseMenu, true);
  arbiter->CreatePauseMenuTarget(kPauseMenuSaveBeforeLeaving,
                                 makeFunctor(static_cast<CBFunctor0*>(nullptr), *this,
                                             &TownViewTarget::OnSaveCompleteCallback));
}

void TownViewTarget::OnSaveCompleteCallback() {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  // The save screen is taken down before the view asks to quit.
  if (arbiter != nullptr && arbiter->GetPauseMenu() != nullptr)
    arbiter->DestoryTarget(InGameTarget::kPauseMenu);
  SetFlagToQuitTownView();
}

// ---- The movie ----

void TownViewTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // The handlers compare and parse text, so a missing value becomes an empty string.
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_town_view_ready") == 0) {
    // The list was built in the constructor, but the movie can take calls only from here on.
    // Banner and flags are therefore sent now, with the flags created and not just moved.
    SetFlashReady(kScreen);
    RefreshBanner();
    RefreshFlagsPosition(true);
  } else if (std::strcmp(name, "TV1_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "TV1_Back") == 0) {
    OnButtonBack(value);
  }
}

// Answers in a buffer from TuksKelMalloc that the caller has to release. It is zeroed first, so an
// unknown name or flag id gives an empty string and not null.
char* TownViewTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kTownAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kTownAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "TV1_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "TV1_pieMenu_optionNum") == 0) {
    std::snprintf(answer, kTownAnswerSize, "%d", GetNumOfPieMenuOptions());
  } else if (std::strcmp(name, "TV1_flagType_selected") == 0) {
    std::snprintf(answer, kTownAnswerSize, "%d", int(m_status.selectedType));
  } else if (std::strcmp(name, "TV1_filter_selected") == 0) {
    std::snprintf(answer, kTownAnswerSize, "%d", int(m_status.filter));
  } else if (std::strncmp(name, "TV1_flagType_", 13) == 0) {
    // 13 is the length of "TV1_flagType_". "TV1_flagType_selected" begins the same way, which is
    // why it is compared in full further up; below this test it would be read as an id.
    const int id = GetVariableIndexAt(name, 13);
    if (const std::shared_ptr<TownViewNode> node = m_list.GetNodeByFlagId(uint32_t(id)))
      std::snprintf(answer, kTownAnswerSize, "%d", int(node->type));
  } else if (std::strncmp(name, "TV1_filterType_", 15) == 0) {
    std::snprintf(answer, kTownAnswerSize, "%d",
                  TownViewTable::GetFilterFlagType(GetVariableIndexAt(name, 15)));
  }
  return answer;
}

unsigned short* TownViewTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  // TownAppend looks for the terminator before it writes, so the new buffer must start as an empty
  // string.
  out[0] = 0;
  if (name == nullptr) return out;
  if (std::strcmp(name, "TV1_familyName") == 0)
    OnGetFamilyName(out);
  else if (std::strcmp(name, "TV1_funds") == 0)
    OnGetFunds(out);
  else if (std::strcmp(name, "TV1_tutorial") == 0)
    OnGetTutorialText(out);
  else if (std::strncmp(name, "TV1_flagInfo_", 13) == 0)
    OnGetFlagInfo(uint32_t(GetVariableIndexAt(name, 13)), out);
  else if (std::strncmp(name, "TV1_filterName_", 15) == 0)
    TownAppend(out, TownViewTable::GetFilterName(GetVariableIndexAt(name, 15)).c_str());
  // A last guard for writers that do not go through TownAppend, such as the money text, so the
  // buffer ends in a terminator.
  out[kTextSize - 1] = 0;
  return out;
}

}  // namespace UI
