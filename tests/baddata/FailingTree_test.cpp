// An object whose behaviour tree fails, on the sample household's lot in the game's own flow: the
// sofa's "fun" entry walks the Tuk to the sofa and then fails at its second node: it calls a tree
// that its catalogue does not hold, branches to the error target, or reads a global beyond the
// last. The Tuk's tick fails there with the error latched on it; on its next tick the simulator
// lets it handle the error: the failure is reported (which object, which error, which tree and
// node), the Tuk's stack goes back to its main tree with the error cleared, and the action leaves
// its queue. The Tuks go on living: a few game hours later every other need has fallen and been
// restored by its piece of furniture, and fun, which only the broken entry serves, never rose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/BackgroundImpl.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameFlowLinks.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeTuk.h"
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

constexpr float kBrokenSofaFrame = 1.0f / 60.0f;
// The sofa's broken fun entry, and the tree it calls, which the catalogue lacks.
constexpr uint16_t kBrokenSofaTree = 4100;
constexpr uint16_t kMissingTree = 4250;  // between the furniture's init tree and the work tree
constexpr uint16_t kGotoSlotCode = 45;
constexpr uint16_t kExpressionCode = 2;
constexpr uint8_t kAssign = 5;
constexpr uint8_t kErrorTarget = 253;

// An expression node: parameter 0 := the operand (owner, data).
ObjDbNode BrokenSofaAssign(int8_t owner, int16_t data, uint8_t target) {
  std::array<uint8_t, 16> ops{};
  ops[2] = uint8_t(uint16_t(data) >> 8);
  ops[3] = uint8_t(data);
  ops[5] = kAssign;
  ops[6] = uint8_t(cXObject::kOwnerParam);
  ops[7] = uint8_t(owner);
  return {.code = kExpressionCode, .trueTarget = target, .falseTarget = target, .operands = ops};
}

// How the broken entry's second node fails, and the error it latches.
struct TreeFailure {
  const char* name;
  ObjDbNode node;
  short error;
};

// A case is shown by its name.
void PrintTo(const TreeFailure& failure, std::ostream* out) { *out << failure.name; }

const TreeFailure kTreeFailures[] = {
    {"MissingSubtree", {.code = kMissingTree, .trueTarget = 254, .falseTarget = 255}, 1102},
    {"ErrorTarget", BrokenSofaAssign(cXObject::kOwnerLiteral, 1, kErrorTarget), 1100},
    // Globals 0 to 47 exist.
    {"GlobalBeyondTheLast", BrokenSofaAssign(cXObject::kOwnerGlobal, 48, 254), 63},
};

// The sofa of the sample catalogue with its fun entry broken: walk to the sofa's routing slot 0,
// then `failing`. Its rest-on-the-sofa entry stays as it was.
void BreakTheSofa(ObjectDatabaseWriter& db, const ObjDbNode& failing) {
  ObjDbTree broken;
  broken.params = 4;
  std::array<uint8_t, 16> slot{};
  slot[3] = 1;  // slot number 0, given as a literal
  broken.nodes = {{.code = kGotoSlotCode, .trueTarget = 1, .falseTarget = 255, .operands = slot},
                  failing};
  std::vector<ObjDbTreeTableEntry> entries;
  for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue()) {
    if (f.guid != SampleHousehold::kSofaGuid) continue;
    for (const SampleHousehold::Entry& e : f.entries) {
      ObjDbTreeTableEntry entry;
      entry.index = e.index;
      entry.orderIndex = e.index;
      entry.actionTree = int16_t(e.motive == SampleHousehold::kFun ? kBrokenSofaTree : e.actionTree);
      entry.ads.push_back({0, 0, e.amount, int32_t(e.motive)});
      entries.push_back(entry);
    }
  }
  db.Namespace("sofa").AddTree(kBrokenSofaTree, "sofa broken", broken).AddTreeTable(1, 0, entries);
}

// The game flow's machines and modes over the sample catalogue, with the sofa broken, and an empty
// save file, run as the initial thread of a virtual-time run with the background thread started.
class FailingTreeTest : public ::testing::TestWithParam<TreeFailure> {
 protected:
  void SetUp() override {
    g_bTreeAssert = 0;
    std::string error;
    m_slot = SampleHousehold::SaveSlotFile(&error);  // made before the game's catalogue loads
    ASSERT_FALSE(m_slot.empty()) << error;
    SampleHousehold::WriteCatalogue(m_db);
    BreakTheSofa(m_db, GetParam().node);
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
    _globals.ClearCurHouse();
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
    m_flow.Update(kBrokenSofaFrame);
    m_mu.Update(kBrokenSofaFrame);
    m_loading.Update(kBrokenSofaFrame);
  }
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
  }
  // Slot 1 loaded as the main menu loads a saved game, family 1 launched into live mode.
  void LoadSlotAndPlay() {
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
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PRE_GAME);
    ASSERT_TRUE(FramesUntil([this] { return m_live->IsInitialized(); }, 400))
        << "flow state " << m_flow.GetCurStateId();
    for (int i = 0; i < 120; ++i) Frame();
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
};

TEST_P(FailingTreeTest, TheFailingActionIsReportedAndCancelledAndTheTuksGoOnLiving) {
  const short expectedError = GetParam().error;
  Run([this, expectedError] {
    LoadSlotAndPlay();
    std::vector<cXPerson*> tuks;
    for (cXObject* o : GetObjectModule()->GetObjects())
      if (o->IsPerson()) tuks.push_back(static_cast<cXPerson*>(o));
    ASSERT_EQ(tuks.size(), 2u);

    // Free will, fun the lowest need of all, the others lower than full.
    cSimulator* simulator = GetSimulator();
    clib::srand(2010);
    simulator->SetGlobal(39, 1);
    const uint32_t others[] = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                               SampleHousehold::kEnergy, SampleHousehold::kHygiene};
    for (cXPerson* tuk : tuks) {
      Simulation::CommodityManager* commodities = tuk->GetCommodityManager();
      for (uint32_t m : {others[0], others[1], others[2], others[3], SampleHousehold::kFun}) {
        const auto k = static_cast<Simulation::CommodityKind>(m);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, m == SampleHousehold::kFun ? -80.0f : 20.0f);
      }
      tuk->SetPersonData(17, 1);  // autonomy allowed
      tuk->SetData(8, static_cast<short>(tuk->GetData(8) | 0x8));  // may route
    }
    auto need = [](cXPerson* tuk, uint32_t m) {
      return tuk->GetCommodityManager()->GetCommodity(static_cast<Simulation::CommodityKind>(m));
    };

    testing::internal::CaptureStdout();
    std::map<cXPerson*, int> failed, cancelled;
    std::map<uint32_t, int> fell, restored;
    std::map<cXPerson*, std::vector<float>> previous;
    std::map<cXPerson*, float> fun;
    std::map<cXPerson*, int> funRose;
    for (cXPerson* tuk : tuks) {
      for (uint32_t m : others) previous[tuk].push_back(need(tuk, m));
      fun[tuk] = need(tuk, SampleHousehold::kFun);
    }
    const int startHour = simulator->GetGlobal(cSimulator::kHour);
    for (int ticks = 0; ticks < 200000 && simulator->GetGlobal(cSimulator::kHour) < startHour + 4;
         ++ticks) {
      std::map<cXPerson*, bool> wasFailed;
      for (cXPerson* tuk : tuks) wasFailed[tuk] = tuk->GetError() != 0;
      simulator->SimulateOneTick();
      // Live mode's frames walk the Tuks along their routes between the ticks: a tick's 42 ms of
      // animation at the simulator's speed.
      const float speed = simulator->GetSpeedMultiplier();
      const float savedDt = _dt;
      _dt = speed > 0.0f ? 0.042f / speed : 0.042f;
      for (cXPerson* tuk : tuks)
        if (SAnimator2* animator = tuk->GetSAnimator()) animator->Update();
      _dt = savedDt;
      for (cXPerson* tuk : tuks) {
        if (!wasFailed[tuk] && tuk->GetError() != 0) {
          // Failed in this tick, in the broken tree, on the call of the missing one.
          ++failed[tuk];
          EXPECT_EQ(tuk->GetError(), expectedError);
          const StackElem* top = tuk->GetCurElem();
          ASSERT_NE(top, nullptr);
          EXPECT_EQ(top->GetTreeID(), kBrokenSofaTree);
          EXPECT_EQ(top->GetCurNode(), 1);
        } else if (wasFailed[tuk] && tuk->GetError() == 0) {
          // Handled in this tick: back on the main tree, the broken action gone from the queue.
          ++cancelled[tuk];
          ASSERT_GT(tuk->GetStackSize(), 0);
          EXPECT_EQ(tuk->GetNthElem(0)->GetTreeID(), SampleHousehold::kTukIdleTree);
          // The failed run is gone; a Tuk may start the sofa afresh in the same tick (its first
          // node, the walk), as fun is still its lowest need.
          for (int i = 0; i < tuk->GetStackSize(); ++i) {
            const StackElem* elem = tuk->GetNthElem(short(i));
            if (elem->GetTreeID() == kBrokenSofaTree) {
              EXPECT_EQ(elem->GetCurNode(), 0);
            }
          }
        }
        for (size_t n = 0; n < std::size(others); ++n) {
          const float now = need(tuk, others[n]);
          if (now >= previous[tuk][n] + 10.0f) ++restored[others[n]];
          if (now < previous[tuk][n]) ++fell[others[n]];
          previous[tuk][n] = now;
        }
        // (A passive influence of the lot's objects may lift it a little; served, it rises by 10
        // or more at a frame, as the other needs' restorations are counted.)
        if (need(tuk, SampleHousehold::kFun) >= fun[tuk] + 10.0f) ++funRose[tuk];
        fun[tuk] = need(tuk, SampleHousehold::kFun);
      }
    }
    const std::string reports = testing::internal::GetCapturedStdout();
    EXPECT_EQ(simulator->GetGlobal(cSimulator::kHour), startHour + 4);
    for (cXPerson* tuk : tuks) {
      EXPECT_GT(failed[tuk], 0) << "Tuk " << tuk->GetID();
      EXPECT_GT(cancelled[tuk], 0) << "Tuk " << tuk->GetID();
      EXPECT_GE(cancelled[tuk], failed[tuk] - 1) << "Tuk " << tuk->GetID();
      const std::string report = "object " + std::to_string(tuk->GetID()) + ": behaviour error " +
                                 std::to_string(expectedError) + " in tree " +
                                 std::to_string(kBrokenSofaTree) + " at node 1";
      EXPECT_NE(reports.find(report), std::string::npos) << report << "\n" << reports;
      // Fun was never served: only the broken entry serves it.
      EXPECT_EQ(funRose[tuk], 0) << "Tuk " << tuk->GetID();
    }
    for (uint32_t m : others) {
      EXPECT_GT(fell[m], 0) << std::hex << m;
      EXPECT_GT(restored[m], 0) << std::hex << m;
    }
    std::string counts;
    for (cXPerson* tuk : tuks)
      counts += "Tuk " + std::to_string(tuk->GetID()) + ": " + std::to_string(failed[tuk]) +
                " failed, " + std::to_string(cancelled[tuk]) + " cancelled; ";
    RecordProperty("failures", counts);
    m_loading.LoadFinishedNow();
  });
}

INSTANTIATE_TEST_SUITE_P(BrokenSofa, FailingTreeTest, ::testing::ValuesIn(kTreeFailures),
                         [](const ::testing::TestParamInfo<TreeFailure>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
