// One UI viewer frame as the game runs it: the controllers read into player input
// (NewReadController), the frame (UpdateAll: the pre-movie updates, one player step, the
// post-movie updates) and the drawing (Draw: the draw callbacks around the movie's rendering into
// a render context that records every call and draws nothing). The root movie is generated: 30
// clips and a frame script that polls 20 extern variables a frame through the host, the router
// and the get-variable table; 40 screen targets register 80 names, and 8 of them hook an update
// and a draw. The goal is at most 2 ms a frame on one core.
//
//   taskset -c 2 build/bench/bench/uiplayer/bench_uiplayer --benchmark_filter=Viewer
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/EClockMan.h"
#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/EController.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"

namespace {

class ViewerBenchClock : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  float GetSec(EClock*) override { return float(m_seconds); }
  double GetSecDouble(EClock*) override { return m_seconds; }
  double m_seconds = 100.0;
};

class ViewerBenchController : public EController {
 public:
  void Frame(uint32_t buttons) {
    BeginSample(SampleResult::kValid);
    UpdateButtonData(buttons);
    UpdateCursorData(0.1f, -0.2f);
    EController::Update();
  }
};

class ViewerBenchBundles : public KelAuxMovieBundles {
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
  void AddRefAsync(const char*) override {}
  KelAuxMovieBundle* GetRef(const char*) override { return &m_bundle; }
  void DelRef(KelAuxMovieBundle*) override {}
  Bundle m_bundle;
};

constexpr int kClips = 30;
constexpr int kTargets = 40;
constexpr int kPolledNames = 20;
constexpr int kHookedTargets = 8;

// The names the targets serve: two each.
std::vector<std::string>& ViewerBenchNames() {
  static std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int t = 0; t < kTargets; ++t) {
      out.push_back("tuk_screen" + std::to_string(t) + "_mood");
      out.push_back("tuk_screen" + std::to_string(t) + "_money");
    }
    return out;
  }();
  return names;
}

// A screen target answering its names with a short number text.
class ViewerBenchTarget : public UIObjectBase {
 public:
  ViewerBenchTarget(int index, bool hooked) {
    BindDefaultFunctors();
    m_name = "ViewerBenchTarget";
    UIObjectBaseInit();
    InstallGetVariableCommand(ViewerBenchNames()[size_t(2 * index)].c_str());
    InstallGetVariableCommand(ViewerBenchNames()[size_t(2 * index + 1)].c_str());
    if (hooked) {
      InstallUpdate();
      InstallDraw();
    }
  }
  ~ViewerBenchTarget() override { UIObjectBaseClean(); }
  char* GetVariable(const char*) override {
    auto* answer = static_cast<char*>(TuksKelMalloc(8));
    std::snprintf(answer, 8, "%d", ++m_reads % 100);
    return answer;
  }
  void Update() override { ++m_updates; }
  void Draw(ERC*) override { ++m_draws; }
  int m_reads = 0, m_updates = 0, m_draws = 0;
};

struct ViewerBenchMovie {
  std::string source;
  std::vector<uint8_t> geometry;
};

ViewerBenchMovie MakeViewerBenchMovie() {
  std::string s = "movie period:16 width:640 height:480\n";
  std::vector<KelGeoEntry> geo;
  s += "shape 1 bounds:0,0,40,30\n";
  geo.push_back({1, {KelGeoRectangle(0, 0, 40, 30, 0xC0406080u)}});
  s += "sprite 2\n  frame\n    place depth:1 char:1\n  frame\nend\n";
  // Every frame reads 20 names (spread over the targets, 13 of them at the list's far end) and
  // keeps the last answer.
  std::string poll = "    action\n";
  for (int i = 0; i < kPolledNames; ++i) {
    const std::string& name = ViewerBenchNames()[size_t((i * 7) % (2 * kTargets))];
    poll += "      Push str:\"last\"\n      PushStringGetVar \"extern\"\n      PushString \"" +
            name + "\"\n      GetMember\n      SetVariable\n";
  }
  poll += "    end\n";
  s += "timeline\n  frame\n";
  for (int c = 0; c < kClips; ++c) {
    s += "    place depth:" + std::to_string(c + 1) + " char:2 name:\"clip" + std::to_string(c) +
         "\" matrix:1,0,0,1," + std::to_string((c % 6) * 100) + "," +
         std::to_string((c / 6) * 90) + "\n";
  }
  s += poll + "  frame\n" + poll + "end\n";
  return {s, KelWriteGeometry(geo, {})};
}

class ViewerBench {
 public:
  ViewerBench() {
    InitHeapLayout();
    m_savedClock = _pClockMan;
    _pClockMan = &m_clock;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    m_commands = {{65, 1u << 0}, {66, 1u << 1}, {8, 1u << 5}, {20, 1u << 4}};
    m_manager.MapControllerCommands(m_commands.data(), int(m_commands.size()));

    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(nullptr);
    m_router = new UIRouter();
    for (int t = 0; t < kTargets; ++t) {
      m_targets.push_back(std::make_unique<ViewerBenchTarget>(t, t < kHookedTargets));
    }
    const ViewerBenchMovie movie = MakeViewerBenchMovie();
    const KelMovieOutput out = KelAssembleMovie(movie.source);
    if (!out.error.empty()) std::fprintf(stderr, "viewer bench movie: %s\n", out.error.c_str());
    m_bundles.m_bundle.entries["tuk_viewer.kel"] = out.image;
    m_bundles.m_bundle.entries["tuk_viewer.const"] = out.constants;
    m_bundles.m_bundle.entries["tuk_viewer.geo"] = movie.geometry;
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("tuk_viewer", false);
    for (int i = 0; i < 4; ++i) Frame(nullptr);
  }
  ~ViewerBench() {
    m_targets.clear();
    delete m_router;
    delete m_viewer;
    _gpKelViewer = nullptr;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _pClockMan = m_savedClock;
  }
  // One game frame of the UI: a sixtieth of a second passes, the controllers are sampled (a
  // direction held every other second), then the viewer reads, updates and draws.
  void Frame(ERC* rc) {
    m_clock.m_seconds += 1.0 / 60.0;
    ++m_frame;
    m_controllers[0].Frame((m_frame / 60) % 2 ? 1u : 0u);
    m_viewer->NewReadController(0, false, 0, false);
    m_viewer->UpdateAll();
    if (rc) m_viewer->Draw(rc);
  }
  int Reads() const {
    int reads = 0;
    for (const auto& t : m_targets) reads += t->m_reads;
    return reads;
  }

 private:
  ViewerBenchClock m_clock;
  EClockMan* m_savedClock = nullptr;
  EControllerManager m_manager;
  ViewerBenchController m_controllers[4];
  std::vector<EBtnToCmdAssoc> m_commands;
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  ViewerBenchBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  UIRouter* m_router = nullptr;
  std::vector<std::unique_ptr<ViewerBenchTarget>> m_targets;
  int m_frame = 0;
};

void BM_ViewerFrame(benchmark::State& state) {
  ViewerBench bench;
  const int readsBefore = bench.Reads();
  for (auto _ : state) {
    ERC rc;  // records every call, draws nothing
    rc.Init(kRCDisplayList);
    bench.Frame(&rc);
    rc.Terminate();
    delete rc.DetachList();
  }
  // Names the movie read through the router per frame (the goal assumes 20).
  state.counters["reads"] = double(bench.Reads() - readsBefore) / double(state.iterations());
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
