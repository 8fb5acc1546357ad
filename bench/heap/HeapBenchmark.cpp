// Mixed-size allocation and release through a named heap against the host's malloc on the same
// pattern, in the same run. The pattern keeps a window of live blocks: each step frees the block in
// one slot and allocates a new one there, with sizes drawn once from a fixed-seed mix (mostly small
// blocks that the pools serve, some medium and a few large ones for the general allocator).
//
//   build/<dir>/bench/heap/bench_heap --benchmark_repetitions=3 --benchmark_report_aggregates_only
//
// Compare the time per step of BM_MainHeap (pools first, then the allocator) and BM_MainHeapNoPools
// (flag 16: the general allocator alone) with BM_HostMalloc; the goal is BM_MainHeap within 1.5
// times BM_HostMalloc. Each benchmark also runs outside an emulated run (the _Outside names). At
// the end the program prints both ratios (medians of the repetitions) beside the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/memory/AllocPoolManager.h"
#include "base/memory/FastAllocPool.h"
#include "base/memory/GeneralAllocator.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EMutex.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"

namespace {

constexpr size_t kSlots = 2048;
constexpr size_t kSteps = 1 << 16;

struct Pattern {
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> slots;
};

const Pattern& ThePattern() {
  static const Pattern pattern = [] {
    Pattern p;
    std::mt19937 random(20240601);
    p.sizes.reserve(kSteps);
    p.slots.reserve(kSteps);
    for (size_t i = 0; i < kSteps; ++i) {
      const uint32_t kind = random() % 100;
      uint32_t size;
      if (kind < 60) {
        size = 8 + random() % 121;  // 8..128
      } else if (kind < 90) {
        size = 129 + random() % 896;  // 129..1024
      } else if (kind < 99) {
        size = 1025 + random() % 7168;  // 1 KiB..8 KiB
      } else {
        size = 8193 + random() % 57344;  // 8 KiB..64 KiB
      }
      p.sizes.push_back(size);
      p.slots.push_back(static_cast<uint32_t>(random() % kSlots));
    }
    return p;
  }();
  return pattern;
}

template <typename Allocate, typename Release>
void RunPattern(benchmark::State& state, Allocate allocate, Release release) {
  const Pattern& pattern = ThePattern();
  std::vector<char*> live(kSlots, nullptr);
  size_t step = 0;
  for (auto _ : state) {
    const uint32_t slot = pattern.slots[step];
    if (live[slot]) release(live[slot]);
    char* p = static_cast<char*>(allocate(pattern.sizes[step]));
    p[0] = static_cast<char>(step);
    live[slot] = p;
    benchmark::DoNotOptimize(p);
    if (++step == kSteps) step = 0;
  }
  for (char* p : live) {
    if (p) release(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HostMalloc(benchmark::State& state) {
  RunPattern(
      state, [](uint32_t size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}

void BM_MainHeap(benchmark::State& state) {
  InitHeapLayout();
  QvHeap* heap = MainHeap();
  RunPattern(
      state, [heap](uint32_t size) { return heap->MallocWrapper(size, 0); },
      [heap](void* p) { heap->Free(p); });
}

void BM_MainHeapNoPools(benchmark::State& state) {
  InitHeapLayout();
  QvHeap* heap = MainHeap();
  RunPattern(
      state, [heap](uint32_t size) { return heap->MallocWrapper(size, QvHeap::kFlagSkipPools); },
      [heap](void* p) { heap->Free(p); });
}

void BM_ResourceHeapNoFastBins(benchmark::State& state) {
  InitHeapLayout();
  QvHeap* heap = ResourceHeap();
  RunPattern(
      state, [heap](uint32_t size) { return heap->MallocWrapper(size, QvHeap::kFlagSkipPools); },
      [heap](void* p) { heap->Free(p); });
}

// The same allocator and pools without their locks: what the algorithms cost by themselves.
void BM_GeneralAllocatorUnlocked(benchmark::State& state) {
  constexpr uint32_t kCoreSize = 64u << 20;
  void* core = std::aligned_alloc(4096, kCoreSize);
  {
    Qv::Allocator::GeneralAllocator allocator(core, kCoreSize);
    allocator.SetOption(Qv::Allocator::GeneralAllocator::kOptionCoreExtension, 0);
    allocator.SetOption(Qv::Allocator::GeneralAllocator::kOptionLocking, 0);
    RunPattern(
        state, [&allocator](uint32_t size) { return allocator.Malloc(size); },
        [&allocator](void* p) { allocator.Free(p); });
  }
  std::free(core);
}

void BM_PoolsThenAllocatorUnlocked(benchmark::State& state) {
  InitHeapLayout();
  constexpr uint32_t kCoreSize = 64u << 20;
  void* core = std::aligned_alloc(4096, kCoreSize);
  {
    Qv::Allocator::GeneralAllocator allocator(core, kCoreSize);
    allocator.SetOption(Qv::Allocator::GeneralAllocator::kOptionCoreExtension, 0);
    allocator.SetOption(Qv::Allocator::GeneralAllocator::kOptionLocking, 0);
    AllocPoolManager<FastAllocPool> pools;
    pools.InitAllocPools(QvHeap::s_poolBlocks);
    RunPattern(
        state,
        [&](uint32_t size) -> void* {
          if (void* p = pools.AttemptPoolAlloc(size, 8)) return p;
          return allocator.Malloc(size);
        },
        [&](void* p) {
          if (FastAllocPool* pool = pools.FindPoolForBlock(p)) return pool->Free(p);
          allocator.Free(p);
        });
    MainHeap()->Free(const_cast<void*>(pools.GetBufferStart()));
  }
  std::free(core);
}

// One lock and unlock of an OS mutex and of an engine mutex, which every heap and pool call takes.
void BM_OSMutexLockUnlock(benchmark::State& state) {
  OSMutex mutex;
  OSInitMutex(&mutex);
  for (auto _ : state) {
    OSLockMutex(&mutex);
    OSUnlockMutex(&mutex);
  }
}

void BM_EMutexAcquireRelease(benchmark::State& state) {
  EMutex mutex;
  for (auto _ : state) {
    mutex.Acquire(ESyncObject::kInfinite);
    mutex.Release();
  }
}

// Every benchmark runs twice: on the initial thread of an emulated run in real time, as the game
// does (where the OS calls may meet the timer thread and take their atomic paths), and outside a
// run, where the calling thread is the only one (what the unit tests and tools see).
template <void (*Body)(benchmark::State&)>
void InRun(benchmark::State& state) {
  OSHostConfig config;
  config.timeMode = OSTimeMode::Real;
  OSHostRun(
      config,
      [](void* arg) -> int {
        Body(*static_cast<benchmark::State*>(arg));
        return 0;
      },
      &state);
}

template <void (*Body)(benchmark::State&)>
void Outside(benchmark::State& state) {
  Body(state);
}

struct HeapBenchmarkEntry {
  const char* name;
  void (*inRun)(benchmark::State&);
  void (*outside)(benchmark::State&);
};

#define HEAP_BENCHMARK(name) {#name, InRun<name>, Outside<name>}

const HeapBenchmarkEntry kHeapBenchmarks[] = {
    HEAP_BENCHMARK(BM_HostMalloc),
    HEAP_BENCHMARK(BM_MainHeap),
    HEAP_BENCHMARK(BM_MainHeapNoPools),
    HEAP_BENCHMARK(BM_ResourceHeapNoFastBins),
    HEAP_BENCHMARK(BM_GeneralAllocatorUnlocked),
    HEAP_BENCHMARK(BM_PoolsThenAllocatorUnlocked),
    HEAP_BENCHMARK(BM_OSMutexLockUnlock),
    HEAP_BENCHMARK(BM_EMutexAcquireRelease),
};

// The console's report, keeping each benchmark's real time a step of every repetition.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration)
        m_times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      else if (run.aggregate_name == "median")  // only the aggregates are reported
        m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median of a benchmark's repetitions; 0 when it did not run.
  double Median(const std::string& name) const {
    if (auto median = m_medians.find(name); median != m_medians.end()) return median->second;
    auto it = m_times.find(name);
    if (it == m_times.end() || it->second.empty()) return 0.0;
    std::vector<double> times = it->second;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
  }

 private:
  std::map<std::string, std::vector<double>> m_times;
  std::map<std::string, double> m_medians;
};

}  // namespace

// TUKS_HEAP_BENCH_STEPS=N runs every benchmark for exactly N steps (for instruction counts under
// callgrind, where timing decides nothing).
int main(int argc, char** argv) {
  // Another output format (a script's CSV) is left to the library, without the figures.
  bool console = true;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_format", 0) == 0) console = false;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* steps = std::getenv("TUKS_HEAP_BENCH_STEPS");
  const long fixed = steps ? std::atol(steps) : 0;
  for (const HeapBenchmarkEntry& entry : kHeapBenchmarks) {
    const std::string outside = std::string(entry.name) + "_Outside";
    for (auto* b : {benchmark::RegisterBenchmark(entry.name, entry.inRun),
                    benchmark::RegisterBenchmark(outside.c_str(), entry.outside)}) {
      b->UseRealTime();
      if (fixed > 0) b->Iterations(fixed);
    }
  }
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                : benchmark::ConsoleReporter::OO_None);
  if (!console) {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The named heap beside the host's malloc, in a run and outside one.
  bool printed = false;
  for (const char* suffix : {"", "_Outside"}) {
    const double heap = reporter.Median(std::string("BM_MainHeap") + suffix);
    const double host = reporter.Median(std::string("BM_HostMalloc") + suffix);
    if (heap <= 0.0 || host <= 0.0) continue;
    if (!printed) std::printf("\nFigures and their goals:\n");
    printed = true;
    const double ratio = heap / host;
    std::printf("  main heap / host malloc, %s: %.2f of the time (goal: at most 1.5) %s\n",
                *suffix ? "outside a run" : "in an emulated run", ratio,
                ratio <= 1.5 ? "met" : "NOT MET");
  }
  return 0;
}
