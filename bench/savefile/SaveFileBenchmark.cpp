// The neighbourhood save's speed: a neighbourhood of 3 households and 12 persons (household and
// person payloads from the save-file writer, 6 thumbnails) with a house of 60 object records,
// saved from the file's lists to the stand-in's internal memory (sections encoded into the card
// cache, the whole file written under "/tmp" and moved over "SaveGame", the options file), and
// loaded back (the card read into the cache, every section and the house contents decoded into
// lists).
//
//   build/bench/bench/savefile/bench_savefile --benchmark_repetitions=5
//   (add --benchmark_report_aggregates_only for the summary)
//
// The goal is at most 100 ms each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

using savefile::Tag;
constexpr MemoryDevicePort_t kBenchPort = {2, 0x80};

void AddBytes(NghResFile& file, uint32_t type, short id, const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(bytes.size()));
  std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
  file.Add(h, type, id, "", false);
}

// 60 object records as the objects write them, one after the other.
std::vector<uint8_t> ObjectRecords() {
  std::vector<uint8_t> all;
  for (int n = 0; n < 60; ++n) {
    cXObject* o = new cXObject(nullptr);
    o->Initialize();
    for (int i = 0; i < 8; ++i) o->SetAttr(i, short(n * 7 + i));
    o->SetTemp(1, short(n));
    o->SetData(20, short(n * 3));
    std::vector<uint8_t> record(8192);
    ReconBuffer writer(record.data(), int(record.size()), ReconBuffer::kWrite);
    o->ReconStream(&writer, 226, false);
    all.insert(all.end(), record.begin(), record.begin() + writer.GetPosition());
    o->DestroyObject();
  }
  return all;
}

void FillNeighbourhood(NghResFile& file) {
  file.reset();
  AddBytes(file, Tag("TATT"), 1, savefile::MakeResource(0, 0, 2048, 1).bytes);
  AddBytes(file, Tag("TUKI"), 1, savefile::MakeResource(0, 0, 12 * 3000, 2).bytes);
  AddBytes(file, Tag("HOUS"), 1, savefile::MakeResource(0, 0, 8192, 3).bytes);
  AddBytes(file, Tag("NGBH"), 1, savefile::MakeResource(0, 0, 4096, 4).bytes);
  for (short p = 1; p <= 12; ++p) {
    AddBytes(file, Tag("NBRS"), p, savefile::MakeResource(0, 0, 2200, uint8_t(p)).bytes);
  }
  for (short h = 1; h <= 3; ++h) {
    AddBytes(file, Tag("FAMI"), h, savefile::MakeResource(0, 0, 1200, uint8_t(40 + h)).bytes);
  }
  for (short u = 1; u <= 6; ++u) {
    AddBytes(file, Tag("User"), u, savefile::MakeResource(0, 0, 1500, uint8_t(60 + u)).bytes);
    file.StoreThumbGUID(uint32_t(u - 1), 0x1000u + uint32_t(u));
    AddBytes(file, Tag("thmb"), u, savefile::WriteThumbnailPicture(226, uint8_t(u)));
  }
  AddBytes(file, Tag("Arry"), 1, savefile::MakeResource(0, 0, 24000, 9).bytes);
  AddBytes(file, Tag("objt"), 0, savefile::MakeResource(0, 0, 900, 10).bytes);
  AddBytes(file, Tag("ObjM"), 1, ObjectRecords());
}

class SaveFileBench {
 public:
  SaveFileBench() {
    char pattern[] = "/tmp/bench_savefile_XXXXXX";
    m_base = ::mkdtemp(pattern);
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_card.InitMemoryCard();
    SetNghResFile(&m_file);
    std::vector<uint8_t> config(MemoryCardCache::kConfigSize, 0x11);
    FillNeighbourhood(m_file);
    m_file.GetMemoryCardCache()->PutConfig(config.data(), uint32_t(config.size()));
  }
  ~SaveFileBench() {
    SetNghResFile(nullptr);
    NANDHostReset();
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }
  bool Save() {
    return m_file.SaveToMemoryCardCache() == 1 &&
           m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kBenchPort) == EMC_OPSTATUS_SUCCESS;
  }
  bool Load() {
    NghResFile loaded;
    SetNghResFile(&loaded);
    const bool ok = loaded.GetMemoryCardCache()->LoadCacheFromMemoryCard(kBenchPort, &loaded) ==
                        EMC_OPSTATUS_SUCCESS &&
                    loaded.LoadFromMemoryCardCache() == 1 &&
                    loaded.LoadHouseContents(1, nullptr, true) == 1 &&
                    loaded.Count(Tag("NBRS")) == 12;
    SetNghResFile(&m_file);
    return ok;
  }

 private:
  std::string m_base;
  EWiiMemoryCard m_card;
  NghResFile m_file;
};

void BM_SaveNeighbourhoodToCard(benchmark::State& state) {
  SaveFileBench bench;
  for (auto _ : state) {
    if (!bench.Save()) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveNeighbourhoodToCard)->Unit(benchmark::kMillisecond);

void BM_LoadNeighbourhoodFromCard(benchmark::State& state) {
  SaveFileBench bench;
  if (!bench.Save()) state.SkipWithError("the save failed");
  for (auto _ : state) {
    if (!bench.Load()) state.SkipWithError("the load failed");
  }
}
BENCHMARK(BM_LoadNeighbourhoodFromCard)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
