// One frame of the creation room as the person-creation screen shows it: the sample set's room
// "RUQ_BACKGROUND" (the outdoor level's sky dome and ground) under the studio lights, one grown-up
// built from the sample looks and idling, and a clothing change always under way (every tenth
// frame asks for the next hair, which the person data manager builds on the resource loader
// thread while the frames go on). Each frame is the view's Update (scene camera, ambient score,
// room level, the renderer's change steps and animation) and its Draw (room and person) through an
// immediate render context of the console renderer into the software GPU, which rasterises on two
// threads; the run's time is virtual. The goal: at most 33 ms a frame.
//
//   build/<dir>/bench/creation/bench_creation
//
// The resource loader and its disc start once per process: repeat the run by running the program
// again, not with --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/ETuksDataManager.h"
#include "game/level/ELevelManager.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/ruq/creation/RuqTukRenderer.h"
#include "platform/gx/GXHost.h"
#include "platform/os/os.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/sampledata/SampleCharacters.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UIDB.h"
#include "ui/targets/creation/CreateATukView.h"

namespace {

const ERQuickdata* s_creationTables = nullptr;
// The hair in the creation screens' numbering of the clothing parts.
constexpr int kHairPart = 2;

// The sample set's resources on a disc of their own, an archive for each type.
bool WriteCreationDisc(ResourceArchiveTestDisc& disc) {
  std::map<std::string, std::vector<ResourceArchiveTestDisc::Entry>> types;
  for (SampleResource& r : SampleResources()) {
    if (r.type == "notetracks") continue;
    if (r.id != 0)
      types[r.type].emplace_back(r.id, std::move(r.bytes));
    else
      types[r.type].emplace_back(r.name, std::move(r.bytes));
  }
  for (const auto& [type, entries] : types) disc.AddType(type, entries);
  return disc.WriteIndex();
}

void BM_CreationRoomFrame(benchmark::State& state) {
  ResourceArchiveTestDisc disc;
  if (!WriteCreationDisc(disc)) {
    state.SkipWithError("the disc's index was not written");
    return;
  }
  alignas(32) static uint8_t work[2][ENgcEngine::kTextureWorkBufferSize];
  void* const savedWork[2] = {ENgcEngine::mpTextureWorkBuffer, ENgcEngine::mpSwizzledTextureWorkBuffer};
  ENgcEngine::mpTextureWorkBuffer = work[0];
  ENgcEngine::mpSwizzledTextureWorkBuffer = work[1];
  ngctest::ConsoleResourceGraphics gfx;
  std::string error;
  int changes = 0, changeFrames = 0, drawnFrames = 0;
  const int status = restest::RunWithLoader([&] {
    QuickdataImageBuilder builder;
    Appearance::AddAppearanceTables(builder, SampleCharacters::Tables());
    ERQuickdata tables;
    if (!tables.Load(disc.Open(builder.Build()), 0)) {
      error = "no appearance tables";
      return;
    }
    s_creationTables = &tables;
    RuqServices services;
    services.quickdata = [] { return s_creationTables; };
    SetRuqServices(&services);
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    restest::ManagerScope levels(_levelman, "levels");
    restest::ManagerScope animations(_animman, "animations");
    restest::ManagerScope characters(_characterman, "characters");
    UIDB::UIDBInit();
    {
      UI::CreateATukView view;
      // The person drawn, its first clothing change done before the frames are timed.
      view.ChangeClothSet(kHairPart, 0);
      for (int frame = 0; frame < 120 && view.GetTukRenderer()->GetClothingChangeStep() != -1; ++frame) {
        view.Update();
        OSSleepMilliseconds(1);
      }
      GXHostReset();
      GXHostSetRenderThreads(2);
      _ngcRenderer.InitGXVertexFormats();
      _ngcRenderer.ResetExecutionState();
      ENgcRC rc;
      rc.Init(kRCImmediate);
      int frame = 0;
      for (auto _ : state) {
        if (frame % 10 == 0) {
          view.ChangeClothSet(kHairPart, (frame / 10) % 2);
          ++changes;
        }
        ++frame;
        RuqTukRenderer* renderer = view.GetTukRenderer();
        if (renderer->GetClothingChangeStep() != -1) ++changeFrames;
        if (renderer->GetFlag(RuqTukRenderer::kDrawTuk) && renderer->GetTukModel() != nullptr) ++drawnFrames;
        EShader::DirtyShader();
        view.Update();
        view.Draw(&rc);
        GXDrawDone();
        // The frame's wait for the retrace, during which the loader thread builds the change.
        state.PauseTiming();
        OSSleepMilliseconds(1);
        state.ResumeTiming();
      }
      rc.Terminate();
      delete rc.DetachList();
      GXHostSetRenderThreads(1);
    }
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
    SetRuqServices(nullptr);
    s_creationTables = nullptr;
  });
  ENgcEngine::mpTextureWorkBuffer = savedWork[0];
  ENgcEngine::mpSwizzledTextureWorkBuffer = savedWork[1];
  if (!error.empty() || status != 0) {
    state.SkipWithError(error.empty() ? "the run failed" : error.c_str());
    return;
  }
  state.counters["changes"] = changes;
  state.counters["change_frames"] = changeFrames;
  state.counters["drawn_frames"] = drawnFrames;
}
// The CPU time counts every thread of the process: the software GPU's two raster threads and the
// resource loader's as well as the frame's own.
BENCHMARK(BM_CreationRoomFrame)->Unit(benchmark::kMillisecond)->Iterations(120)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
