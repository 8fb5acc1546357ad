// The main menu as the boot reaches it: the target built over three saved games in the console's
// memory (each slot's validity check and options block read), with 40 blocks of credits, then 60
// frames of its update. The goal: at most 100 ms of host time for the whole, so that the boot to
// the menu stays under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/BenchConsoleMemory.h"
#include "engine/ngc/EMemoryCard.h"
#include "engine/utility/Localization.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/NghResFile.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/targets/MainMenuTarget.h"

namespace {

// 1 header, 1 subheader and names enough for 40 blocks of 50 lines.
void MainMenuBenchCredits() {
  LanguageFileWriter w;
  w.AddKey("credits:header01", "Tuks");
  w.AddKey("credits:header01subheader01", "Everyone");
  char key[64];
  for (int n = 1; n <= 40 * 50; ++n) {
    std::snprintf(key, sizeof key, "credits:header01subheader01name%02d", n);
    w.AddKey(key, "Tuk number " + std::to_string(n));
  }
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                   uint32_t(keys.size()), nullptr, 0);
}

void BM_MainMenuOverThreeSaves(benchmark::State& state) {
  BenchConsoleMemory memory("mainmenu_bench");
  if (!memory.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  NghResFile file;
  SetNghResFile(&file);
  BenchConsoleMemory::FillSaveFile(
      file, {"TATT", "TUKI", "HOUS", "NGBH", "FAMI", "User", "Arry", "objt", "ObjM"});
  memory.ReserveSaveFiles(3);
  for (int slot = 0; slot < 3; ++slot) TuksMemCardWrap::SaveGame({2, MemorySaveNum_t(slot)}, false);
  MainMenuBenchCredits();
  for (auto _ : state) {
    UI::MainMenuTarget menu;
    for (int frame = 0; frame < 60; ++frame) menu.Update();
    benchmark::DoNotOptimize(menu.GetValidSaves());
    state.counters["saves"] = menu.GetValidSaves();
    state.counters["creditBlocks"] = menu.GetCreditBlockCount();
  }
  localization::UnloadLanguageStrings();
  SetNghResFile(nullptr);
}
BENCHMARK(BM_MainMenuOverThreeSaves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
