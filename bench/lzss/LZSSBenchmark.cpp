// Encode and decode speed of the save sections' LZSS codec on 1 MiB of save-like data: runs of
// zeros, repeated records with a few changed fields, and text. Throughput is reported as bytes per
// second of uncompressed data.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/utility/LZSSCompressor.h"

namespace {

constexpr size_t kSize = 1 << 20;

std::vector<unsigned char> SaveLikeData() {
  std::mt19937 rng(2024);
  std::vector<unsigned char> b;
  const std::string words[] = {
      "Tuk ", "household ", "career:chef ", "need:hunger=0.75 ", "mood=happy ", "lot 12 ", "\n"};
  unsigned char record[32] = {0, 0, 0, 1, 0x3F, 0x80, 0, 0, 0, 0, 0, 0x10};
  while (b.size() < kSize) {
    switch (rng() % 3) {
      case 0:  // zeroed slots and padding
        b.insert(b.end(), 16 + rng() % 512, 0);
        break;
      case 1:  // a table of records that differ in a field or two
        for (int k = 0, n = 4 + static_cast<int>(rng() % 20); k < n; ++k) {
          record[12 + rng() % 20] = static_cast<unsigned char>(rng() % 8);
          b.insert(b.end(), record, record + sizeof record);
        }
        break;
      default:  // names and tags
        for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k) {
          const std::string& w = words[rng() % 7];
          b.insert(b.end(), w.begin(), w.end());
        }
    }
  }
  b.resize(kSize);
  return b;
}

void BM_LZSSEncode(benchmark::State& state) {
  std::vector<unsigned char> in = SaveLikeData();
  std::vector<unsigned char> out(kSize + kSize / 8 + 16);
  int written = 0;
  for (auto _ : state) {
    written = LZSSCompressor::Encode(in.data(), static_cast<int>(in.size()), out.data(),
                                     static_cast<int>(out.size()));
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(kSize);
}

void BM_LZSSDecode(benchmark::State& state) {
  std::vector<unsigned char> in = SaveLikeData();
  std::vector<unsigned char> packed(kSize + kSize / 8 + 16);
  int packedSize = LZSSCompressor::Encode(in.data(), static_cast<int>(in.size()), packed.data(),
                                          static_cast<int>(packed.size()));
  std::vector<unsigned char> out(kSize);
  for (auto _ : state) {
    int n =
        LZSSCompressor::Decode(packed.data(), packedSize, out.data(), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  if (std::memcmp(out.data(), in.data(), kSize) != 0) state.SkipWithError("decoded data differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}

BENCHMARK(BM_LZSSEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZSSDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
