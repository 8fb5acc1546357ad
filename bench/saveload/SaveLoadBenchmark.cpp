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
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/core/BackgroundImpl.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"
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

// Three households of four: two parents and two children each.
void SaveLoadBenchTown(SaveTestTown& save) {
  save.AddHousehold(0, "Default", {});
  static const char* const kNames[] = {"Oakhill", "Mossgrove", "Fernbrook"};
  for (int h = 0; h < 3; ++h) {
    const int32_t base = 0x50000 + h * 16;
    Neighbor* mother = save.AddTuk(base + 1, Neighbor::kAdult, false);
    Neighbor* father = save.AddTuk(base + 2, Neighbor::kAdult, true);
    Neighbor* girl = save.AddTuk(base + 3, Neighbor::kChild, false);
    Neighbor* boy = save.AddTuk(base + 4, Neighbor::kTeen, true);
    father->SetPartner(mother);
    for (Neighbor* child : {girl, boy}) {
      mother->SetParentTo(child);
      father->SetParentTo(child);
    }
    save.AddHousehold(h + 1, kNames[h], {mother, father, girl, boy}, h + 2);
  }
}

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

class SaveLoadBenchWorld {
 public:
  SaveLoadBenchWorld() {
    InitHeapLayout();
    base = std::filesystem::temp_directory_path().string() + "/saveload_bench_XXXXXX";
    ok = ::mkdtemp(base.data()) != nullptr;
    NANDHostSetRoot((base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    _pMemoryCard = &_wiiMemCard;
    _wiiMemCard.InitMemoryCard();
    _wiiMemCard.SetLanguage(1);
    SaveLoadBenchTown(town);
    Globs::pNeighborhood = &town.town;
    SetNghResFile(&town.file);
    for (const char* tag : {"TATT", "TUKI", "HOUS", "Arry", "objt", "ObjM"}) {
      Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 2000);
      auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
      for (int i = 0; i < 2000; ++i) bytes[i] = uint8_t(i * 7);
      town.file.Add(handle, MakeReconTag(tag[0], tag[1], tag[2], tag[3]), 1, "", false);
    }
    _globals.LoadIntroRequirements();
    std::filesystem::create_directories(base + "/disc");
    if (FILE* banner = std::fopen((base + "/disc/banner_ENG.bin").c_str(), "wb")) {
      const std::string bytes(4096, 'B');
      std::fwrite(bytes.data(), 1, bytes.size(), banner);
      std::fclose(banner);
    }
    DVDHostSetRoot((base + "/disc").c_str());
    _wiiMemCard.LoadExpectedNandBanner();
    _wiiMemCard.CreateBannerFileS();
    const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
    for (int slot = 0; slot < 3; ++slot)
      _wiiMemCard.CreateFileS(NghResFile::s_saveFileName, {2, MemorySaveNum_t(slot)}, size);
    SetDialogService(&dialogs);
  }
  ~SaveLoadBenchWorld() {
    SetDialogService(nullptr);
    SetNghResFile(nullptr);
    Globs::pNeighborhood = nullptr;
    NANDHostReset();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }

  std::string base;
  bool ok = false;
  SaveTestTown town;
  SaveLoadBenchDialogs dialogs;
};

void BM_SaveThenLoadThroughTheScreens(benchmark::State& state) {
  SaveLoadBenchWorld world;
  if (!world.ok) {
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
