// One frame of the house: the sample level "Global" (its sky dome and ground) lit by the sample
// skies at 08:00, drawn by the house render root (EHouse::Draw: the world lighting's update, then
// the level's draw in its order and its order table) through an immediate render context of the
// console renderer into the software GPU, which rasterises on two threads; the run's time is
// virtual. The goal for a furnished lot (house, walls, floors, 60 objects, 8 persons) is at most
// 16 ms a frame; here the ground and the level alone, to which the object, wall and person
// renderers add their share.
//
//   build/bench/bench/housedraw/bench_housedraw --benchmark_repetitions=3
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "platform/gx/GXHost.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"

namespace {

void BM_HouseFrame(benchmark::State& state) {
  ResourceArchiveTestDisc disc;
  std::vector<ResourceArchiveTestDisc::Entry> levels, models, shaders;
  for (const LevelResource& r : GlobalLevelResources()) {
    auto& to = r.type == "levels" ? levels : (r.type == "models" ? models : shaders);
    to.emplace_back(r.name, r.bytes);
  }
  disc.AddType("levels", levels);
  disc.AddType("models", models);
  disc.AddType("shaders", shaders);
  disc.AddType("binaries",
               {{"WEATHER_BIN", WriteBinaryResource("WEATHER_BIN", SampleWeatherBin())}});
  if (!disc.WriteIndex()) {
    state.SkipWithError("the disc's index was not written");
    return;
  }
  ngctest::ConsoleResourceGraphics gfx;
  GXHostReset();
  GXHostSetRenderThreads(2);
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
  const int status = restest::RunWithLoader([&state] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope modelScope(_modelman, "models");
    restest::ManagerScope levelScope(_levelman, "levels");
    restest::ManagerScope binaries(_binaryman, "binaries");
    {
      EHouse house(EVec2(0.0f, 0.0f), 1, nullptr, true, true, true, false);
      if (house.GetCurrentERLevel() == nullptr) {
        state.SkipWithError("no level \"Global\"");
        return;
      }
      house.Init();
      house.UpdateLighting(int32_t(1.5f * 3600.0f));  // 08:00 of the first day
      E3DWindow window;
      window.SetProjection(55.0f, 4.0f / 3.0f, 0.5f, 400.0f);
      window.SetLookAt(EVec3(18.0f, 18.0f, 14.0f), EVec3(32.0f, 32.0f, 0.0f),
                       EVec3(0.0f, 0.0f, 1.0f));
      ENgcRC rc;
      rc.Init(kRCImmediate);
      for (auto _ : state) {
        EShader::DirtyShader();
        window.Select(&rc);
        house.Draw(&rc);
        GXDrawDone();
      }
      rc.Terminate();
      delete rc.DetachList();
    }
  });
  GXHostSetRenderThreads(1);
  if (status != 0) state.SkipWithError("the run failed");
}
// A fixed count of frames: the benchmark body runs once, since a second host run of the loader in
// one process finds no file creator.
BENCHMARK(BM_HouseFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
