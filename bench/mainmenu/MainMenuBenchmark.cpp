// The main menu as the boot reaches it: the target built over three saved games in the console's
// memory (each slot's validity check and options block read), with 40 blocks of credits, then 60
// frames of its update. The goal: at most 100 ms of host time for the whole, so that the boot to
// the menu stays under a second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"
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
  InitHeapLayout();
  std::string base = std::filesystem::temp_directory_path().string() + "/mainmenu_bench_XXXXXX";
  if (::mkdtemp(base.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  NANDHostSetRoot((base + "/home").c_str());
  NANDHostReset();
  NANDHostSetHomeLimits(4096, 32);
  _pMemoryCard = &_wiiMemCard;
  _wiiMemCard.InitMemoryCard();
  NghResFile file;
  SetNghResFile(&file);
  for (const char* tag : {"TATT", "TUKI", "HOUS", "NGBH", "FAMI", "User", "Arry", "objt", "ObjM"}) {
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 2000);
    auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
    for (int i = 0; i < 2000; ++i) bytes[i] = uint8_t(i * 7);
    file.Add(handle, MakeReconTag(tag[0], tag[1], tag[2], tag[3]), 1, "", false);
  }
  _globals.LoadIntroRequirements();
  const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
  for (int slot = 0; slot < 3; ++slot) {
    const MemoryDevicePort_t port{2, MemorySaveNum_t(slot)};
    _wiiMemCard.CreateFileS(NghResFile::s_saveFileName, port, size);
    TuksMemCardWrap::SaveGame(port, false);
  }
  // The banner (from the disc) says the files were reserved.
  std::filesystem::create_directories(base + "/disc");
  if (FILE* banner = std::fopen((base + "/disc/banner_ENG.bin").c_str(), "wb")) {
    const std::string bytes(4096, 'B');
    std::fwrite(bytes.data(), 1, bytes.size(), banner);
    std::fclose(banner);
  }
  DVDHostSetRoot((base + "/disc").c_str());
  _wiiMemCard.SetLanguage(1);
  _wiiMemCard.LoadExpectedNandBanner();
  _wiiMemCard.CreateBannerFileS();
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
  NANDHostReset();
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
}
BENCHMARK(BM_MainMenuOverThreeSaves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
