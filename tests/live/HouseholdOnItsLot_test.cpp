// The sample household lives on its lot in the game's own flow: save slot 1 is loaded as the main
// menu loads a saved game, the flow goes through the pre-game states into the level, live mode
// builds the lot, and the two adults of family 1 come out of their records as live Tuks on lot 1,
// among their furniture. They then live a few game hours there: each need falls and is restored by
// the piece that serves it, reached over the lot's own routes. The log says which interaction ran,
// on which object, when.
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

namespace {

constexpr float kLotLifeFrame = 1.0f / 60.0f;

// The game flow's machines and modes over the sample catalogue and an empty save file, run as the
// initial thread of a virtual-time run with the background thread started.
class HouseholdOnItsLotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bTreeAssert = 0;
    std::string error;
    m_slot = SampleHousehold::SaveSlotFile(&error);  // made before the game's catalogue loads
    ASSERT_FALSE(m_slot.empty()) << error;
    SampleHousehold::WriteCatalogue(m_db);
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

TEST_F(HouseholdOnItsLotTest, TheSavedHouseholdComesAliveOnLotOneAndLivesThere) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_live->IsInitialized(); }, 400))
        << "flow state " << m_flow.GetCurStateId();
    EXPECT_EQ(m_trace, (std::vector<int32_t>{TheTuksStateMachine::kMainMenu,
                                             TheTuksStateMachine::kPreGame,
                                             TheTuksStateMachine::kPreGameSetup,
                                             TheTuksStateMachine::kInLevelStory,
                                             TheTuksStateMachine::kLiveModeInit}));

    // The town's layout holds lot 1, the player's lot, and its furniture is registered on it.
    LotsLayout* layout = LotsLayout::GetInstance();
    LogicalLot* lot = layout->GetLogicalLotFromID(SampleHousehold::kHouseNumber);
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(layout->GetPlayerLogicalLot(), lot);
    AbstractLot* home = lot->GetOwner();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetLotID(), SampleHousehold::kHouseNumber);
    std::map<short, std::string> names;
    for (cXObject* o : home->GetObjects()) {
      if (o->IsPerson()) continue;
      for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue())
        if (f.guid == o->GetSelector()->GetGUID()) names[o->GetID()] = f.name;
      EXPECT_EQ(o->GetData(72), SampleHousehold::kHouseNumber) << o->GetID();
    }
    EXPECT_EQ(names.size(), SampleHousehold::Catalogue().size());

    // The two adults of family 1 are live Tuks, each linked both ways to its record and standing
    // on lot 1, which is their home.
    const std::vector<cXPerson*> tuks = LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    Family* family = GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber);
    ASSERT_NE(family, nullptr);
    std::vector<int32_t> guids;
    for (cXPerson* tuk : tuks) {
      Neighbor* record = tuk->GetNeighbor();
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->GetPerson(), tuk);
      EXPECT_EQ(record->GetFamily(), family);
      guids.push_back(tuk->GetSelector()->GetGUID());
      EXPECT_EQ(tuk->GetCurrentLot(), home);
      EXPECT_EQ(tuk->GetHomeLot(), home);
      EXPECT_TRUE(lot->Contains(EVec2(tuk->GetLocation().x.Integer(),
                                      tuk->GetLocation().y.Integer())));
    }
    std::sort(guids.begin(), guids.end());
    EXPECT_EQ(guids,
              (std::vector<int32_t>{SampleHousehold::kTukGuid, SampleHousehold::kSecondTukGuid}));
    EXPECT_EQ(home->GetTuks().size(), 2u);

    // Live mode runs its frames and the simulator ticks the Tuks.
    cSimulator* simulator = GetSimulator();
    const int before = simulator->GetTicks();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(_gd.IsInLiveMode());
    EXPECT_GT(simulator->GetTicks(), before);

    // A few game hours with free will: every need falls and is restored by an interaction with
    // the piece that serves it, reached over the lot's routes.
    clib::srand(2010);
    simulator->SetGlobal(39, 1);
    const uint32_t needs[] = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                              SampleHousehold::kEnergy, SampleHousehold::kHygiene,
                              SampleHousehold::kFun};
    float start = -60.0f;
    for (cXPerson* tuk : tuks) {
      Simulation::CommodityManager* commodities = tuk->GetCommodityManager();
      for (uint32_t m : needs) {
        const auto k = static_cast<Simulation::CommodityKind>(m);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, start);
        start += 9.0f;
      }
      tuk->SetPersonData(17, 1);  // autonomy allowed
      // May route: nothing in the sample Tuk's trees sets the flag yet.
      tuk->SetData(8, static_cast<short>(tuk->GetData(8) | 0x8));
    }
    std::ostringstream log;
    std::map<uint32_t, int> restored, fell;
    std::vector<short> lastObject(tuks.size(), 0);
    std::vector<std::vector<float>> previous(tuks.size());
    for (size_t i = 0; i < tuks.size(); ++i)
      for (uint32_t m : needs)
        previous[i].push_back(tuks[i]->GetCommodityManager()->GetCommodity(
            static_cast<Simulation::CommodityKind>(m)));
    const int startHour = simulator->GetGlobal(cSimulator::kHour);
    int ticks = 0;
    for (; ticks < 200000 && simulator->GetGlobal(cSimulator::kHour) < startHour + 4; ++ticks) {
      simulator->SimulateOneTick();
      for (size_t i = 0; i < tuks.size(); ++i) {
        const FBA& fba = tuks[i]->GetFBA();
        if (fba.GetLastObject() != lastObject[i] && fba.GetLastObject() != 0) {
          log << simulator->GetGlobal(cSimulator::kHour) << ":" << std::setw(2)
              << std::setfill('0') << simulator->GetGlobal(cSimulator::kMinute) << " Tuk "
              << tuks[i]->GetID() << " need " << std::hex << fba.GetCurrentCommodity() << std::dec
              << " -> " << names[fba.GetLastObject()] << " entry "
              << tuks[i]->GetData(FBA::kFoundEntryAttribute) << "\n";
        }
        lastObject[i] = fba.GetLastObject();
        for (size_t n = 0; n < std::size(needs); ++n) {
          const float now = tuks[i]->GetCommodityManager()->GetCommodity(
              static_cast<Simulation::CommodityKind>(needs[n]));
          if (now >= previous[i][n] + 10.0f) ++restored[needs[n]];
          if (now < previous[i][n]) ++fell[needs[n]];
          previous[i][n] = now;
        }
      }
    }
    EXPECT_EQ(simulator->GetGlobal(cSimulator::kHour), startHour + 4) << "after " << ticks;
    for (uint32_t m : needs) {
      EXPECT_GT(fell[m], 0) << std::hex << m << "\n" << log.str();
      EXPECT_GT(restored[m], 0) << std::hex << m << "\n" << log.str();
    }
    for (cXPerson* tuk : tuks) EXPECT_EQ(tuk->GetCurrentLot(), home);
    RecordProperty("interactions", log.str());
    m_loading.LoadFinishedNow();
  });
}

}  // namespace
