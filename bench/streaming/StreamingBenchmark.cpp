// The streamer under a moving cursor: 200 generated objects scattered over a 64 x 64 town, a
// cursor that walks a fixed path across it and back, a region of radius 16 around the cursor. Each
// frame the objects entering the region are queued for loading and those leaving it for
// unloading, the requests are merged and handed to the streamer, and the streamer's frame step
// runs; the background worker's passes build the instances (each load fills 64 KiB, standing in
// for a model) while the application thread waits for the next retrace. Virtual time, the real
// worker thread.
//
//   build/<dir>/bench/streaming/bench_streaming
//
// Counters: worst_frame_ms (the application thread's streaming work in the worst frame; the goal
// is no frame over 33 ms), mean_frame_ms, and pass_ms (the worst host time the worker spent in
// the streamables' main steps between two frames; under virtual time the pass's own clock does not
// move while it works, so a pass runs until its queues make no more progress).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/EVec3.h"
#include "base/thread/ESleep.h"
#include "engine/core/BackgroundImpl.h"
#include "game/level/streaming/Streamable.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "platform/os/OSHost.h"

namespace {

constexpr int kObjects = 200;
constexpr int kFrames = 240;
constexpr float kRadius = 16.0f;
constexpr size_t kModelBytes = 64 * 1024;

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The worker's main-step time since the last frame (written on the worker, read by the
// application thread after its wait; the emulated core runs one thread at a time).
double s_passWork = 0.0;

// One generated object: where it stands, and the model its load builds.
struct BenchObject {
  EVec3 at;
  bool wanted = false;
  std::vector<uint8_t> model;
};

class BenchStreamable : public Streamable {
 public:
  BenchStreamable(BenchObject* object, uint32_t operation, int priority)
      : Streamable(kStreamableObject, operation), m_object(object), m_priority(priority) {}
  void DoLoad() override {
    const Clock::time_point start = Clock::now();
    m_object->model.assign(kModelBytes, uint8_t(m_priority));
    benchmark::DoNotOptimize(m_object->model.data());
    s_passWork += Millis(Clock::now() - start);
  }
  void DoUnLoad() override {
    const Clock::time_point start = Clock::now();
    std::vector<uint8_t>().swap(m_object->model);
    s_passWork += Millis(Clock::now() - start);
  }
  const void* GetKey() const override { return m_object; }
  int GetPriority() const override { return m_priority; }
  void* GetBaseObject() const override { return m_object; }
  void SetBaseInstance(EBaseInstance*) override {}
  EBaseInstance* GetBaseInstance() const override { return nullptr; }

 private:
  BenchObject* m_object;
  int m_priority;
};

struct BenchRun {
  double worstFrame = 0.0;
  double totalFrames = 0.0;
  double worstPass = 0.0;
};

int RunPath(void* arg) {
  auto* result = static_cast<BenchRun*>(arg);
  if (!_background.Init()) return 1;
  {
    std::vector<BenchObject> objects(kObjects);
    uint32_t seed = 2024;
    for (BenchObject& o : objects) {
      seed = seed * 1103515245u + 12345u;
      const float x = float((seed >> 8) % 64);
      seed = seed * 1103515245u + 12345u;
      const float y = float((seed >> 8) % 64);
      o.at = EVec3(x, y, 0.0f);
    }
    StreamerMgr streamer;
    ViewableRegionMgr region;
    streamer.SetViewableRegionMgr(&region);
    ESleep retrace;
    for (int frame = 0; frame < kFrames; ++frame) {
      const Clock::time_point start = Clock::now();
      const float along = float(frame < kFrames / 2 ? frame : kFrames - frame) * 64.0f / (kFrames / 2);
      const EVec3 cursor(along, 32.0f + 16.0f * float(frame % 40 < 20 ? 1 : -1), 0.0f);
      int index = 0;
      for (BenchObject& o : objects) {
        const bool in = ViewableRegionMgr::IsInViewingRange(o.at, cursor, kRadius);
        if (in != o.wanted) {
          o.wanted = in;
          const uint32_t op = (in ? Streamable::kStreamOpLoad : Streamable::kStreamOpUnload);
          auto request = std::make_shared<BenchStreamable>(&o, op, index % 5);
          if (in) {
            region.QueueLoad(request);
          } else {
            region.QueueUnload(request);
          }
        }
        ++index;
      }
      region.UpdateLoad();
      region.UpdateUnLoad();
      streamer.MainThreadUpdate();
      const double ms = Millis(Clock::now() - start);
      result->worstFrame = std::max(result->worstFrame, ms);
      result->totalFrames += ms;
      // The frame's wait for the retrace: the worker runs its pass meanwhile.
      s_passWork = 0.0;
      retrace.Sleep(16);
      result->worstPass = std::max(result->worstPass, s_passWork);
    }
    streamer.CancelAllLoadingRequest();
  }
  _background.Shutdown();
  return 0;
}

void BM_StreamingAlongACursorPath(benchmark::State& state) {
  BenchRun worst;
  for (auto _ : state) {
    BenchRun run;
    OSHostConfig config;
    config.timeMode = OSTimeMode::Virtual;
    if (OSHostRun(config, &RunPath, &run) != 0) state.SkipWithError("the run failed");
    worst.worstFrame = std::max(worst.worstFrame, run.worstFrame);
    worst.worstPass = std::max(worst.worstPass, run.worstPass);
    worst.totalFrames = run.totalFrames;
  }
  state.counters["worst_frame_ms"] = worst.worstFrame;
  state.counters["mean_frame_ms"] = worst.totalFrames / kFrames;
  state.counters["pass_ms"] = worst.worstPass;
}
BENCHMARK(BM_StreamingAlongACursorPath)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
