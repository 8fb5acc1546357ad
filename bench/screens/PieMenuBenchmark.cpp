// The interaction pie menu as live mode uses it, with the sample movie "PM1" loaded by the sample
// root movie through the screen manager:
// - BM_PieMenuBuildAndShow: the builder fills the menu for three pieces of furniture of 20
//   interactions each (their menu checks run for the selected Tuk), the movie asks for it and the
//   game draws it ("Engine_ShowPieMenu_Flash"), then one UI frame: the player's step of every movie
//   and the drawing into a render context that records every call; the menu is closed again. The
//   goal: at most 2 ms.
// - BM_PieMenuOpen: the screen is made (screen 24 loaded), UI frames run until its movie reports
//   ready (the movie assembled into its bundle beforehand, as the disc holds it), and it is deleted
//   again. The goal: at most 50 ms.
//
// - BM_LiveModeFrame: live mode's screens up as a level runs them: the HUD controller with its
//   HUD screen "H2D" and the arbiter, and the arbiter's standing screens "PM1", "HLM" (with two
//   moodlets), "LAR" (an action with its progress) and "TNS" (a notification shown); one frame:
//   the updates (the HUD's clock and speed, the arbiter's refresh rotation and clock texts), every
//   movie's step and the drawing into a render context that records every call. The goal: at
//   most 2 ms.
//
//   taskset -c 2 build/bench/bench/screens/bench_screens
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/EClockMan.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/ERC.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHud.h"
#include "tools/sampledata/SampleInGameScreen.h"
#include "tools/sampledata/SampleLiveMode.h"
#include "tools/sampledata/SamplePieMenu.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/FlashPiMenu.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/livemode/TNSTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"
#include "ui/targets/livemode/PieMenu.h"

namespace {

constexpr int kObjects = 3;
constexpr int kInteractions = 20;

class PieBenchClock : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  float GetSec(EClock*) override { return float(m_seconds); }
  double GetSecDouble(EClock*) override { return m_seconds; }
  double m_seconds = 100.0;
};

class PieBenchBundles : public KelAuxMovieBundles {
 public:
  struct Bundle : KelAuxMovieBundle {
    std::map<std::string, std::vector<uint8_t>> entries;
    bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
      auto it = entries.find(entry);
      if (it == entries.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }
  };
  void Add(const std::string& base, const std::string& source,
           const std::vector<KelGeoEntry>& geometry) {
    const KelMovieOutput movie = KelAssembleMovie(source);
    if (!movie.error.empty()) std::fprintf(stderr, "%s: %s\n", base.c_str(), movie.error.c_str());
    m_bundles[base].entries[base + ".kel"] = movie.image;
    m_bundles[base].entries[base + ".const"] = movie.constants;
    m_bundles[base].entries[base + ".geo"] = KelWriteGeometry(geometry, {});
  }
  void AddRefAsync(const char*) override {}
  KelAuxMovieBundle* GetRef(const char* base) override {
    auto it = m_bundles.find(base);
    return it == m_bundles.end() ? nullptr : &it->second;
  }
  void DelRef(KelAuxMovieBundle*) override {}
  std::map<std::string, Bundle> m_bundles;
};

// Player 0's direct control: it takes nothing in the benchmark, it only has to be there.
class PieBenchInteractor : public InteractorModule::Interactor {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void Update(float dt) override { Interactor::Update(dt); }
  void PreDraw(InteractorModule::InteractorVisualizer&) override {}
  void Draw(InteractorModule::InteractorVisualizer&) override {}
};

struct PieBenchObject {
  // 20 names: plain entries, two groups and a second level, as furniture menus run.
  explicit PieBenchObject(short id) {
    definition.guid = 0x6100 + id;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    for (int i = 0; i < kInteractions; ++i) {
      std::string name;
      if (i < 6)
        name = "Use " + std::to_string(i);
      else if (i < 12)
        name = "Cook/Dish " + std::to_string(i);
      else if (i < 16)
        name = "Cook/Dinner/Course " + std::to_string(i);
      else
        name = "Clean/Part " + std::to_string(i);
      names.push_back(name);
    }
    int index = 1;
    for (const std::string& name : names)
      table.Add(index++, name.c_str())->SetAvailableToBabies(true);
    table.AddRef();
    selector.SetTreeTable(&table);
    object = new cXObject(&selector);
    object->SetObjectID(id);
    object->Initialize();
  }
  ~PieBenchObject() {
    object->DestroyObject();
    selector.DropTreeTable();
  }
  struct OrderedTable : TestTreeTable {
    ITreeTableEntry* GetNthOrderedEntry(int n) override { return GetNthEntry(n); }
  };
  std::vector<std::string> names;
  ObjDefinition definition{};
  OrderedTable table;
  ObjSelector selector;
  cXObject* object = nullptr;
};

class PieBench {
 public:
  PieBench() {
    InitHeapLayout();
    m_savedClock = _pClockMan;
    _pClockMan = &m_clock;
    Globs::pNeighborhood = &m_town;
    m_personDefinition.guid = 0x7001;
    m_personSelector.GetDefinitionHolder().SetObjDefinition(&m_personDefinition, false);
    m_personTable.AddRef();
    m_personSelector.SetTreeTable(&m_personTable);
    Neighbor* record = m_town.AddNewNeighbor(&m_personSelector);
    m_person = new cXPerson(&m_personSelector);
    m_person->SetObjectID(10);
    m_person->SetData(11, 10);
    m_person->SetNeighborID(record->GetID());
    record->SetPerson(m_person);
    m_person->Initialize();
    m_world.objects.AddObject(m_person, 10, true);
    _globals.SetSelectedPerson(m_person);
    for (short i = 0; i < kObjects; ++i) {
      m_objects.push_back(std::make_unique<PieBenchObject>(short(20 + i)));
      m_world.objects.AddObject(m_objects.back()->object, short(20 + i), true);
      m_list.AddTail(m_objects.back()->object);
    }
    InteractorModule::InteractorManager::SetInteractorFactory(
        [](InteractorModule::InteractorType type, int) -> InteractorModule::Interactor* {
          return type == InteractorModule::kDirectInteractor ? new PieBenchInteractor() : nullptr;
        });
    InteractorModule::InteractorManager::InteractorParams players;
    players.numPlayers = 1;
    players.maxPlayers = 2;
    InteractorModule::InteractorManager& manager =
        InteractorModule::InteractorManager::GetSingleton();
    manager.Initialize(players);
    InteractorModule::Interactor::InteractorParams direct;
    direct.type = InteractorModule::kDirectInteractor;
    direct.playerId = 0;
    manager.ChangeActiveInteractor(direct);
    manager.Update(0.0f);
    GameUi ui = GetGameUi();
    ui.makePlayerPiMenu = []() -> FlashPiMenu* { return new FlashPiMenu(); };
    ui.deletePlayerPiMenu = [](FlashPiMenu* builder) { delete builder; };
    SetGameUi(ui);
    _gd.GetPlayer().Reset(0);

    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"), {});
    m_bundles.Add("PM1", SamplePieMenuMovieSource(), SamplePieMenuGeometry());
    // The arbiter's other standing screens and the HUD's screen.
    m_bundles.Add("HLM", SampleLiveModePanelMovieSource(), {});
    m_bundles.Add("LAR", SampleUpperLeftMovieSource(), {});
    m_bundles.Add("TNS", SampleNotificationsMovieSource(), {});
    m_bundles.Add("H2D", SampleHudMovieSource(), {});
    m_bundles.Add("IGO", SampleInGameScreenMovieSource(), {});
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    for (int i = 0; i < 3; ++i) Frame(nullptr);
  }
  ~PieBench() {
    _gd.SetInGameTarget(nullptr);
    m_arbiter.reset();
    for (int i = 0; i < 3; ++i) Frame(nullptr);
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = nullptr;
    KelAuxSetMovieBundles(nullptr);
    InteractorModule::InteractorManager::GetSingleton().Shutdown();
    _globals.SetSelectedPerson(nullptr);
    m_objects.clear();
    m_person->DestroyObject();
    m_personSelector.DropTreeTable();
    Globs::pNeighborhood = nullptr;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    _pClockMan = m_savedClock;
  }
  // One UI frame of the game: finished loads, the updates and every movie's step, then the
  // drawing when a render context is given.
  void Frame(ERC* rc) {
    m_clock.m_seconds += 1.0 / 60.0;
    KelAuxCheckFlashLoadingForBeingDone();
    m_viewer->UpdateAll();
    if (rc != nullptr) m_viewer->Draw(rc);
  }
  // The arbiter with its pie menu, frames until the movie is up.
  bool MakeArbiter() {
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    m_arbiter->Update();
    for (int i = 0; i < 60 && !m_arbiter->GetPieMenu()->IsFlashReady(); ++i) Frame(nullptr);
    return m_arbiter->GetPieMenu()->IsFlashReady();
  }
  UI::PieMenu& Menu() { return *m_arbiter->GetPieMenu(); }
  TNodeList<cXObject*>& Objects() { return m_list; }

 private:
  PieBenchClock m_clock;
  EClockMan* m_savedClock = nullptr;
  SimulatorTestWorld m_world;
  Neighborhood m_town;
  ObjDefinition m_personDefinition{};
  TestTreeTable m_personTable;
  ObjSelector m_personSelector;
  cXPerson* m_person = nullptr;
  std::vector<std::unique_ptr<PieBenchObject>> m_objects;
  TNodeList<cXObject*> m_list;
  PieBenchBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  std::unique_ptr<InGameTarget> m_arbiter;
};

void BM_PieMenuBuildAndShow(benchmark::State& state) {
  PieBench bench;
  if (!bench.MakeArbiter()) {
    state.SkipWithError("the pie menu's movie never came up");
    return;
  }
  FlashPiMenu* builder = _gd.GetPlayerPiMenu();
  int entries = 0;
  for (auto _ : state) {
    builder->CreateObjectMenuFromObjList(bench.Objects());
    SetVariableCommandTable::Instance()->ExecuteCommand("PM1_Show", "PM1_Show", "1");
    entries = bench.Menu().GetCurrentLevelCount();
    ERC rc;  // records every call, draws nothing
    rc.Init(kRCDisplayList);
    bench.Frame(&rc);
    rc.Terminate();
    delete rc.DetachList();
    bench.Menu().CloseMenu(false, false, true);
  }
  state.counters["headers"] = entries;
}
BENCHMARK(BM_PieMenuBuildAndShow)->Unit(benchmark::kMillisecond);

void BM_PieMenuOpen(benchmark::State& state) {
  PieBench bench;
  int frames = 0;
  bool ready = true;
  for (auto _ : state) {
    auto menu = std::make_unique<UI::PieMenu>();
    frames = 0;
    while (!menu->IsFlashReady() && frames < 60) {
      bench.Frame(nullptr);
      ++frames;
    }
    ready = ready && menu->IsFlashReady();
    // The screen goes and its movie is reported gone before the next opening.
    menu.reset();
    for (int i = 0; i < 60 && !UIScreenManager::Get()->IsUIScreenUnloaded(UI::PieMenu::kScreen);
         ++i)
      bench.Frame(nullptr);
  }
  if (!ready) state.SkipWithError("the pie menu's movie never came up");
  state.counters["frames"] = frames;
}
// The sample root movie loads each screen into a new level, and the player keeps a bounded number
// of levels: a few openings make the measure.
BENCHMARK(BM_PieMenuOpen)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_LiveModeFrame(benchmark::State& state) {
  PieBench bench;
  auto hud = std::make_unique<HUDTarget>();
  _gd.SetHUDTarget(hud.get());
  InGameTarget* arbiter = _gd.GetInGameTarget();
  auto ready = [arbiter] {
    return arbiter->GetPieMenu() != nullptr && arbiter->GetPieMenu()->IsFlashReady() &&
           arbiter->GetLiveMode() != nullptr && arbiter->GetLiveMode()->IsFlashReady() &&
           arbiter->GetAction() != nullptr && arbiter->GetAction()->IsFlashReady() &&
           arbiter->GetTNS() != nullptr && arbiter->GetTNS()->IsFlashReady();
  };
  for (int i = 0; i < 120 && !ready(); ++i) bench.Frame(nullptr);
  if (!ready()) {
    state.SkipWithError("the live-mode screens' movies never came up");
    _gd.SetHUDTarget(nullptr);
    return;
  }
  // The simulation runs, as in live mode.
  GetSimulator()->Resume();
  const unsigned short name[] = {'C', 'o', 'z', 'y', 0};
  arbiter->GetLiveMode()->AddMoodlet(1, 0, 20, 3, name, true);
  arbiter->GetLiveMode()->AddMoodlet(2, 0, -10, 0, name, false);
  arbiter->GetAction()->ActionStart(EResourceManager::CalcId("ICON", true), false, true);
  UI::stTNSParams message;
  message.kind = 12;
  message.rawText = name;
  arbiter->GetTNS()->AddToQueue(message);
  for (int i = 0; i < 8; ++i) bench.Frame(nullptr);
  // The frames take no time of the game's clock, so the notification stays on screen.
  const float savedDt = _dt;
  _dt = 0.0f;
  for (auto _ : state) {
    ERC rc;  // records every call, draws nothing
    rc.Init(kRCDisplayList);
    bench.Frame(&rc);
    rc.Terminate();
    delete rc.DetachList();
  }
  _dt = savedDt;
  state.counters["shown"] = double(arbiter->GetTNS()->GetShown().size());
  hud.reset();
  _gd.SetHUDTarget(nullptr);
}
BENCHMARK(BM_LiveModeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
