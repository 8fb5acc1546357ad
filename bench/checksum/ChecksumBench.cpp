// CRC-32 of a 1 MiB block and the symbol hash of resource-like names, each beside zlib's crc32 over
// the same bytes in the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/EChecksum.h"

namespace {

// Built on the first call and shared by both block benchmarks, which call it before their timing
// loops so that filling the buffer isn't measured.
const std::vector<uint8_t>& Block() {
  static const std::vector<uint8_t> block = [] {
    std::vector<uint8_t> b(1u << 20);
    uint32_t s = 1;
    // The generator's state wraps modulo 2^32, and its top byte is taken because the low bits of
    // such a sequence repeat after short periods. From s = 1 the first state is 1015568748, which
    // gives the byte 60. The fixed seed makes each run hash the same data.
    for (uint8_t& x : b) x = uint8_t((s = s * 1664525u + 1013904223u) >> 24);
    return b;
  }();
  return block;
}

// Names as the resources, textures and localisation keys are named.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    const char* stems[] = {"chair_wood",   "Table-Dining", "floor tile",
                           "ui:main_menu", "wall.paint",   "person_body_adult_female",
                           "fx_sparkle",   "lot chunk",    "3d_tree_oak"};
    const char* suffixes[] = {"", "_lod1", ".tga", "-shadow", "_0", "_variant_blue"};
    std::vector<std::string> n;
    for (int i = 0; i < 1000; ++i) {
      char num[16];
      std::snprintf(num, sizeof num, "%02d", i % 97);
      // For i = 100 this gives "Table-Dining_03_0". The three remainders together repeat only
      // after 1746 steps, so the 1000 names are all different. As 9 and 6 share the factor 3, each
      // stem meets just two of the suffixes.
      n.push_back(std::string(stems[i % 9]) + "_" + num + suffixes[i % 6]);
    }
    return n;
  }();
  return names;
}

void BM_EChecksumBlock(benchmark::State& state) {
  const auto& b = Block();
  // DoNotOptimize keeps the otherwise unused result alive, so the compiler can't drop the call.
  for (auto _ : state) benchmark::DoNotOptimize(EChecksum::Compute(b.data(), int(b.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

void BM_ZlibCrc32Block(benchmark::State& state) {
  const auto& b = Block();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, b.data(), uInt(b.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

// Counts the characters without the terminating nulls, so both name benchmarks report throughput
// over the same total.
int64_t NameBytes() {
  int64_t n = 0;
  for (const auto& s : Names()) n += int64_t(s.size());
  return n;
}

void BM_EChecksumSymbolNames(benchmark::State& state) {
  const auto& names = Names();
  // One iteration hashes the whole list, hence the item count of iterations times names.
  for (auto _ : state)
    for (const auto& s : names) benchmark::DoNotOptimize(EChecksum::ComputeSymbol(s.c_str(), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * NameBytes());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

void BM_ZlibCrc32Names(benchmark::State& state) {
  const auto& names = Names();
  for (auto _ : state)
    for (const auto& s : names)
      benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * NameBytes());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

}  // namespace

BENCHMARK(BM_EChecksumBlock);
BENCHMARK(BM_ZlibCrc32Block);
BENCHMARK(BM_EChecksumSymbolNames);
BENCHMARK(BM_ZlibCrc32Names);

BENCHMARK_MAIN();
