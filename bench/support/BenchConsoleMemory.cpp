/*
 * Points the NAND home and the global memory card at a fresh temporary folder for the save
 * benchmarks. This is process-wide state, so only one instance should live at a time. FillSaveFile
 * is static yet allocates from the audio heap, so the heap layout must already be set up.
 */
#include "bench/support/BenchConsoleMemory.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"

BenchConsoleMemory::BenchConsoleMemory(const char* name) {
  InitHeapLayout();
  m_base = std::filesystem::temp_directory_path().string() + "/" + name + "_XXXXXX";
  // mkdtemp rewrites the six X's in place, so the later paths built from m_base name the real
  // folder.
  m_ok = ::mkdtemp(m_base.data()) != nullptr;
  NANDHostSetRoot((m_base + "/home").c_str());
  NANDHostReset();
  NANDHostSetHomeLimits(4096, 32);
  _pMemoryCard = &_wiiMemCard;
  _wiiMemCard.InitMemoryCard();
  _wiiMemCard.SetLanguage(1);
}

BenchConsoleMemory::~BenchConsoleMemory() {
  NANDHostReset();
  std::error_code ec;
  // The error_code overload records a failed removal instead of throwing it from the destructor.
  if (m_ok) std::filesystem::remove_all(m_base, ec);
}

void BenchConsoleMemory::FillSaveFile(NghResFile& file, std::initializer_list<const char*> tags) {
  for (const char* tag : tags) {
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 2000);
    auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
    // The pattern wraps at 256: i = 37 gives 259, stored as 3.
    for (int i = 0; i < 2000; ++i) bytes[i] = uint8_t(i * 7);
    file.Add(handle, MakeReconTag(tag[0], tag[1], tag[2], tag[3]), 1, "", false);
  }
  _globals.LoadIntroRequirements();
}

void BenchConsoleMemory::ReserveSaveFiles(int slots) {
  std::filesystem::create_directories(m_base + "/disc");
  if (FILE* banner = std::fopen((m_base + "/disc/banner_ENG.bin").c_str(), "wb")) {
    const std::string bytes(4096, 'B');
    std::fwrite(bytes.data(), 1, bytes.size(), banner);
    std::fclose(banner);
  }
  DVDHostSetRoot((m_base + "/disc").c_str());
  _wiiMemCard.LoadExpectedNandBanner();
  _wiiMemCard.CreateBannerFileS();
  const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
  // Slots count from 0, so a count of 3 reserves slots 0, 1 and 2.
  for (int slot = 0; slot < slots; ++slot)
    _wiiMemCard.CreateFileS(NghResFile::s_saveFileName, {2, MemorySaveNum_t(slot)}, size);
}
