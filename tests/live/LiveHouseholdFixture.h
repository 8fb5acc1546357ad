// The sample household on its lot in the game's own flow, shared by the tests of this folder: the
// game flow's machines and modes over the sample catalogue and an empty save file, run as the
// initial thread of a virtual-time run; the main menu's load of save slot 1; the Tuks of the lot.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/BackgroundImpl.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameFlowLinks.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeTuk.h"
#include "game/statemachine/EGameState.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/libc/libc.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleHousehold.h"

inline constexpr float kLotLifeFrame = 1.0f / 60.0f;

// The game flow's machines and modes over the sample catalogue and an empty save file, run as the
// initial thread of a virtual-time run with the background thread started.
class LiveHouseholdFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bTreeAssert = 0;
    std::string error;
    m_slot = SampleHousehold::SaveSlotFile(&error);  // made before the game's catalogue loads
    ASSERT_FALSE(m_slot.empty()) << error;
    SampleHousehold::WriteCatalogue(m_db);
    AddToCatalogue(m_db);
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(m_db);
    Simulation::CommodityTuning::Initialize(m_catalogue->Folder()->GetObjectsDatabase());
    InstallGameFlowLinks();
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
  }
  // Tables a test adds to the sample catalogue's objects database before it is installed.
  virtual void AddToCatalogue(ObjectDatabaseWriter& db) { (void)db; }
  void TearDown() override {
    m_flow.Shutdown();
    m_mu.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    _gd.SetModeManager(nullptr);
    _gd.SetLiveMode(nullptr);
    delete m_modes;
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
    Simulation::CommodityTuning::Clear();
    m_catalogue.reset();
    TreeTuk::sInMainTuk = true;
  }
  void Run(const std::function<void()>& body) {
    const int status = enginetest::RunVirtual([&] {
      ASSERT_TRUE(_background.Init());
      body();
      _background.Shutdown();
    });
    EXPECT_EQ(status, 0);
  }
  void Frame() {
    m_flow.Update(kLotLifeFrame);
    m_mu.Update(kLotLifeFrame);
    m_loading.Update(kLotLifeFrame);
    if (m_trace.empty() || m_trace.back() != m_flow.GetCurStateId())
      m_trace.push_back(m_flow.GetCurStateId());
  }
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
  }

  // The main menu's load of a saved game: the game singletons, the slot's sections into the save
  // file's memory-card cache and from it into the save file, the saved neighbourhood; family 1
  // selected and the saved game launched (transition type 2, flow request 27).
  void LoadSlotFromTheMainMenu() {
    m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(
        [this] { return m_flow.GetCurStateId() == TheTuksStateMachine::kMainMenu; }, 20));
    Globs::InitGameSingletons();
    const NghLayout& layout = NghResFile::s_nghLayout17;
    MemoryCardCache* cache = m_file.GetMemoryCardCache();
    for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
      ASSERT_TRUE(cache->CacheNghSection(&layout, m_slot.data() + walk.GetCurrOffset(),
                                         walk.GetCurrOffset(), walk.GetCurrSubSectionSize(),
                                         true));
    }
    m_file.SetSourceToCache();
    ASSERT_EQ(m_file.LoadFromMemoryCardCache(), 1);
    _gd.LoadSavedNeighborhood();
    LaunchTheLoadedGame();
  }
  // The main menu's launch of a loaded game: family 1 selected, transition type 2, flow request 27.
  void LaunchTheLoadedGame() {
    _globals.SetNewGameIndicator(1);
    _gd.SetSelectedFamily(SampleHousehold::kFamilyNumber);
    _globals.SetTransitionType(2);
    m_trace.clear();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PRE_GAME);
  }

  std::vector<cXPerson*> LiveTuks() const {
    std::vector<cXPerson*> tuks;
    for (cXObject* o : GetObjectModule()->GetObjects())
      if (o->IsPerson()) tuks.push_back(static_cast<cXPerson*>(o));
    return tuks;
  }

  // The needs the sample furniture serves, each set low and a little apart for each Tuk, with
  // free will on: from here the Tuks look after themselves.
  static constexpr uint32_t kServedNeeds[] = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                                              SampleHousehold::kEnergy, SampleHousehold::kHygiene,
                                              SampleHousehold::kFun};
  static void LetThemLookAfterThemselves(const std::vector<cXPerson*>& tuks) {
    float start = -60.0f;
    for (cXPerson* tuk : tuks) {
      Simulation::CommodityManager* commodities = tuk->GetCommodityManager();
      for (uint32_t m : kServedNeeds) {
        const auto k = static_cast<Simulation::CommodityKind>(m);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, start);
        start += 9.0f;
      }
      tuk->SetPersonData(17, 1);  // autonomy allowed
      // May route: nothing in the sample Tuk's trees sets the flag yet.
      tuk->SetData(8, static_cast<short>(tuk->GetData(8) | 0x8));
    }
  }

  std::vector<uint8_t> m_slot;
  ObjectDatabaseWriter m_db;
  std::unique_ptr<InstalledObjectCatalogue> m_catalogue;
  TheTuksStateMachine m_flow;
  MUStateMachine m_mu;
  LoadingScreenStateMachine m_loading;
  NghResFile m_file;
  EGameStateMan* m_modes = nullptr;
  ELiveMode* m_live = nullptr;
  float m_savedDt = 0.0f;
  std::vector<int32_t> m_trace;
};
