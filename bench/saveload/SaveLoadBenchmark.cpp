// A save, then a load, through the save and load screens, of a town of three households and twelve
// persons, into and out of the console's memory, under virtual time with the background thread:
// the device checks, the house step, the write and the read, the frames around them. The screens'
// waits (the one-second delay, the three-second saving message, the background polls) pass in
// virtual time; what is measured is the host time of the frames from the screen's creation to its
// result.
//
//   build/bench/bench/saveload/bench_saveload --benchmark_repetitions=5
//
// The goal is at most 100 ms of host time for the save and 100 ms for the load.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/BenchConsoleMemory.h"
#include "bench/support/BenchTown.h"
#include "engine/core/BackgroundImpl.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/GameData.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "ui/core/UIDialog.h"
#include "ui/targets/LoadGameTarget.h"
#include "ui/targets/SaveGameTarget.h"

namespace {

// The generic dialog as the screens see it: every message appears at once and every question is
// answered with its first option.
class SaveLoadBenchDialogs : public DialogService {
 public:
  void SpawnDialog(UIDialog* d) override { shown = d, appeared = false; }
  void HideDialog() override { shown = nullptr; }
  void HideDialogCursor(bool) override {}
  bool IsG2DActive() const override { return shown != nullptr; }
  void Step() {
    UIDialog* d = shown;
    if (d == nullptr) return;
    if (d->number_of_selections == 0) {
      if (!appeared) {
        appeared = true;
        d->zeroInputCallback();
      }
      return;
    }
    shown = nullptr;
    d->selectionCallback(0);
  }
  UIDialog* shown = nullptr;
  bool appeared = false;
};

// The host time of the screen's frames until its result; the result in *result.
template <class Screen>
double SaveLoadBenchRun(Screen& screen, SaveLoadBenchDialogs& dialogs, int32_t* result) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 1000 && screen.GetResult() == 0; ++frame) {
    screen.Update();
    dialogs.Step();
  }
  *result = screen.GetResult();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The save benchmarks' town in the console's memory, with three save files reserved.
class SaveLoadBenchWorld {
 public:
  SaveLoadBenchWorld() : memory("saveload_bench") {
    AddBenchHouseholds(town, 0x50000, [](Neighbor* const(&)[4], int) {});
    Globs::pNeighborhood = &town.town;
    SetNghResFile(&town.file);
    BenchConsoleMemory::FillSaveFile(town.file, {"TATT", "TUKI", "HOUS", "Arry", "objt", "ObjM"});
    memory.ReserveSaveFiles(3);
    SetDialogService(&dialogs);
  }
  ~SaveLoadBenchWorld() {
    SetDialogService(nullptr);
    SetNghResFile(nullptr);
    Globs::pNeighborhood = nullptr;
  }

  BenchConsoleMemory memory;
  SaveTestTown town;
  SaveLoadBenchDialogs dialogs;
};

void BM_SaveThenLoadThroughTheScreens(benchmark::State& state) {
  SaveLoadBenchWorld world;
  if (!world.memory.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double saveSeconds = 0.0;
  double loadSeconds = 0.0;
  int32_t saved = 0;
  int32_t loaded = 0;
  int runs = 0;
  for (auto _ : state) {
    enginetest::RunVirtual([&] {
      _background.Init();
      // The town goes into the save file as the house step of a game in progress would leave it.
      world.town.town.Save(&world.town.file, GetSaveFileVersion());
      {
        SaveGameTarget screen(nullptr, {2, 1}, 5);
        saveSeconds += SaveLoadBenchRun(screen, world.dialogs, &saved);
      }
      {
        LoadGameTarget screen(nullptr, {2, 1}, 7);
        loadSeconds += SaveLoadBenchRun(screen, world.dialogs, &loaded);
      }
      _background.Shutdown();
    });
    ++runs;
    if (saved != 1 || loaded != 1) {
      state.SkipWithError("the save or the load failed");
      break;
    }
  }
  if (runs > 0) {
    state.counters["save_ms"] = saveSeconds * 1000.0 / runs;
    state.counters["load_ms"] = loadSeconds * 1000.0 / runs;
    state.counters["households"] = double(world.town.town.GetNumFamilies() - 1);
  }
}
BENCHMARK(BM_SaveThenLoadThroughTheScreens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
