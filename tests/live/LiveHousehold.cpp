/*
 * Brings the sample household up to live mode and takes it down again, driving the game's own
 * state machines by hand. Start builds the sample data, then the catalogue, the save file and the
 * modes, and registers the three machines with the manager. Inside Run the body loads the slot and
 * steps Frame, which updates those machines directly and records the flow's states. Nearly
 * everything passes through game-wide objects such as _gd, _globals and _dt, so Stop has to undo
 * in order what Start put there.
 */
#include "tests/live/LiveHousehold.h"

#include "engine/core/BackgroundImpl.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameFlowLinks.h"
#include "game/interactor/CameraServiceLinks.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeTuk.h"
#include "game/statemachine/EGameState.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "platform/os/OSHost.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/sampledata/SampleHousehold.h"

LiveHousehold::LiveHousehold() = default;

LiveHousehold::~LiveHousehold() {
  // False after a Stop or a Start that returned early, so the teardown is not repeated or run on a
  // household that never started.
  if (m_started) Stop();
}

bool LiveHousehold::Start(std::string* error,
                          const std::function<void(ObjectDatabaseWriter&)>& addToCatalogue,
                          bool careers) {
  g_bTreeAssert = 0;
  m_slot = SampleHousehold::SaveSlotFile(error);  // made before the game's catalogue loads
  if (m_slot.empty()) return false;
  // The wish data is read before the catalogue is installed: the catalogue's files lie on a test
  // disc of its own, which is the disc that files are opened from while it lives.
  const std::vector<uint8_t> wishes = SampleHousehold::WishDataFile();
  m_wishData = new ERBinary;
  m_wishData->Load(m_files.Open(wishes), static_cast<unsigned int>(wishes.size()));
  _binaryman.AddResource(m_wishData, EResourceManager::CalcId("WANTDATA_GC_WFN", true));
  // A reference held by this object, which also deletes the resource itself in Stop.
  m_wishData->IncRefs();
  SampleHousehold::WriteCatalogue(m_db);
  if (addToCatalogue) addToCatalogue(m_db);
  m_catalogue = std::make_unique<InstalledObjectCatalogue>(m_db);
  if (careers)
    m_catalogue->AddQuickdata(Simulation::Careers::CareerDataManager::kImageName,
                              SampleHousehold::CareersImage());
  // A database the game made already reads it now.
  if (WishesDatabase* database = GetWishesDatabase()) database->LoadWishes();
  Simulation::CommodityTuning::Initialize(m_catalogue->Folder()->GetObjectsDatabase());
  InstallGameFlowLinks();
  InstallCameraServiceLinks();
  // These are statics that outlive a household, so a request left by an earlier one in the same
  // process would otherwise carry over.
  StateMachineFlow::m_stateRequest = 0;
  StateMachineFlow::m_stateCurrent = 0;
  SetNghResFile(&m_file);
  m_file.SetSourceToCache();
  m_modes = new EGameStateMan();
  m_modes->AddState(new DummyMode());
  m_live = new ELiveMode();
  m_modes->AddState(m_live);
  _gd.SetModeManager(m_modes);
  _gd.SetLiveMode(m_live);
  m_savedDt = _dt;
  StateMachineManager::Startup();
  StateMachineManager::AddMachine(&m_flow);
  StateMachineManager::AddMachine(&m_mu);
  StateMachineManager::AddMachine(&m_loading);
  m_started = true;
  return true;
}

void LiveHousehold::Stop() {
  m_started = false;
  m_flow.Shutdown();
  m_mu.Shutdown();
  m_loading.DeleteLoadingScreen();
  StateMachineManager::Shutdown();
  // The global pointers are cleared before the manager they point to is deleted. m_live is only
  // nulled below, as the modes were handed to m_modes through AddState.
  _gd.SetModeManager(nullptr);
  _gd.SetLiveMode(nullptr);
  delete m_modes;
  m_modes = nullptr;
  m_live = nullptr;
  _globals.ClearCurHouse();  // the house root, its lot layout and the game singletons
  SetNghResFile(nullptr);
  _dt = m_savedDt;
  _gd.SetLeavingLevel(false);
  _gd.SetBackToMenu(false);
  _gd.SetInLiveMode(false);
  _gd.SetHUDTarget(nullptr);
  _gd.SetSelectedFamily(0);
  _globals.SetTransitionType(0);
  _globals.SetNewGameIndicator(0);
  // The tuning was initialised from the catalogue's objects database, so it is cleared while that
  // database still exists.
  Simulation::CommodityTuning::Clear();
  m_catalogue.reset();
  // Null when Start returned early for lack of a slot. Otherwise the order matters: the resource
  // leaves the map first, so that the reload no longer finds it, and is deleted only after the
  // wish database has dropped it.
  if (m_wishData != nullptr) {
    _binaryman.GetResourceMap().Remove(m_wishData->GetResId());
    if (WishesDatabase* database = GetWishesDatabase()) database->LoadWishes();  // lets it go
    delete m_wishData;
    m_wishData = nullptr;
  }
  TreeTuk::sInMainTuk = true;
}

int LiveHousehold::Run(const std::function<void()>& body) {
  // The entry lambda captures nothing and gets its state through the void pointer. Its return
  // value is 0 even when the background thread fails to start, so that failure travels in status
  // and the body is skipped.
  struct Call {
    const std::function<void()>* body;
    int status;
  } call{&body, 0};
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  const int status = OSHostRun(
      config,
      [](void* arg) {
        Call* c = static_cast<Call*>(arg);
        if (!_background.Init()) {
          c->status = 1;
          return 0;
        }
        (*c->body)();
        _background.Shutdown();
        return 0;
      },
      &call);
  return status != 0 ? status : call.status;
}

void LiveHousehold::Frame(float frameTime) {
  m_flow.Update(frameTime);
  m_mu.Update(frameTime);
  m_loading.Update(frameTime);
  // Sampled once after all three updates, so a state entered and left within one frame is not
  // seen. Frames ending in states 1, 1, 2, 2, 1 leave the trace 1, 2, 1.
  if (m_trace.empty() || m_trace.back() != m_flow.GetCurStateId())
    m_trace.push_back(m_flow.GetCurStateId());
}

bool LiveHousehold::FramesUntil(const std::function<bool()>& done, int limit) {
  // The condition is tested before each frame, so one that already holds costs no frames. The call
  // after the loop counts a condition met by the last allowed frame, which means done should have
  // no side effects.
  for (int i = 0; i < limit && !done(); ++i) Frame();
  return done();
}

bool LiveHousehold::LoadSlotFromTheMainMenu(std::string* error) {
  auto fail = [error](const char* message) {
    if (error != nullptr) *error = message;
    return false;
  };
  m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
  if (!FramesUntil([this] { return m_flow.GetCurStateId() == TheTuksStateMachine::kMainMenu; },
                   20))
    return fail("the flow did not reach the main menu");
  Globs::InitGameSingletons();
  const NghLayout& layout = NghResFile::s_nghLayout17;
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  // A subsection of size zero ends the walk. The same offset serves for reading the slot and for
  // placing the section in the cache, so the slot's bytes must follow this layout.
  for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    if (!cache->CacheNghSection(&layout, m_slot.data() + walk.GetCurrOffset(),
                                walk.GetCurrOffset(), walk.GetCurrSubSectionSize(), true))
      return fail("a section of the slot did not go into the memory-card cache");
  }
  m_file.SetSourceToCache();
  if (m_file.LoadFromMemoryCardCache() != 1) return fail("the save file did not load the slot");
  _gd.LoadSavedNeighborhood();
  LaunchTheLoadedGame();
  return true;
}

void LiveHousehold::LaunchTheLoadedGame() {
  _globals.SetNewGameIndicator(1);
  _gd.SetSelectedFamily(SampleHousehold::kFamilyNumber);
  _globals.SetTransitionType(2);
  // With the trace empty, the next Frame records whatever state the flow is in as the first entry.
  m_trace.clear();
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PRE_GAME);
}

bool LiveHousehold::EnterLiveMode(std::string* error, int limit) {
  if (!LoadSlotFromTheMainMenu(error)) return false;
  if (FramesUntil([this] { return m_live->IsInitialized(); }, limit)) return true;
  if (error != nullptr)
    *error = "live mode was not initialised; flow state " + std::to_string(m_flow.GetCurStateId());
  return false;
}

void LiveHousehold::AllowAutonomy() {
  // The simulator is used unchecked here, unlike in TickAndAnimate, so call this once the lot is
  // live.
  GetSimulator()->SetGlobal(39, 1);
  for (cXPerson* tuk : LiveTuks()) {
    tuk->SetPersonData(17, 1);  // autonomy allowed
    // Only this bit is added and the others are kept: 0x5 becomes 0xD.
    tuk->SetData(8, static_cast<short>(tuk->GetData(8) | 0x8));  // may route
  }
}

void LiveHousehold::TickAndAnimate() {
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return;
  simulator->SimulateOneTick();
  // The animators scale the frame time by the simulator's speed: a tick's 42 ms of animation.
  const float speed = simulator->GetSpeedMultiplier();
  const float saved = _dt;
  // At speed 3 the frame time becomes 0.014 s, which the animators scale back to 0.042 s. A speed
  // of zero or less takes the plain 0.042 and avoids the division. The old _dt is restored
  // afterwards because live mode's simulator steps by it.
  _dt = speed > 0.0f ? 0.042f / speed : 0.042f;
  for (cXPerson* tuk : LiveTuks())
    if (SAnimator2* animator = tuk->GetSAnimator()) animator->Update();
  _dt = saved;
}

// A fresh list of pointers the caller does not own; it does not follow persons added or removed
// later, so ask again after a tick.
std::vector<cXPerson*> LiveHousehold::LiveTuks() const {
  std::vector<cXPerson*> tuks;
  for (cXObject* o : GetObjectModule()->GetObjects())
    if (o->IsPerson()) tuks.push_back(static_cast<cXPerson*>(o));
  return tuks;
}
