// Converting a 512 x 512 RGBA8 image into each console texture format the textures use, and back
// where the console textures decode: tiled RGBA8, RGB5A3, RGB565, I8, IA8, C8 through the colour
// quantiser, and CMPR through libsquish beside libsquish's own compression of the same image.
//
//   build/<dir>/bench/texconvert/bench_texconvert --benchmark_repetitions=3
//       --benchmark_report_aggregates_only   (one command line)
//
// Each benchmark reports MPix/s of wall time (libsquish compresses on several threads). The goal
// for CMPR: BM_ToCMPR within 1.2 times the time of BM_SquishAlone (the ratio of their times is the
// cost of the console's block order).
#include <benchmark/benchmark.h>
#include <squish.h>

#include <cstdint>
#include <vector>

#include "base/ERTQuantize.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "engine/utility/TextureUtils.h"

namespace {

constexpr int kSide = 512;
constexpr int kPixels = kSide * kSide;

// A fixed picture: smooth gradients with a few hard edges and some alpha, so that the quantiser
// and the compressor have real work.
const std::vector<uint8_t>& TheImage() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> rgba(size_t(kPixels) * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        noise = noise * 1103515245u + 12345u;
        uint8_t* p = &rgba[(size_t(y) * kSide + x) * 4];
        p[0] = uint8_t(x / 2 + ((noise >> 16) & 7));
        p[1] = uint8_t(y / 2);
        p[2] = uint8_t(((x / 32 + y / 32) & 1) != 0 ? 200 : 40);
        p[3] = uint8_t((x - 256) * (x - 256) + (y - 256) * (y - 256) < 200 * 200 ? 255 : 96);
      }
    return rgba;
  }();
  return image;
}

void CountPixels(benchmark::State& state) {
  state.counters["MPix/s"] =
      benchmark::Counter(double(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}

// 16-bit texels are stored big-endian, as the GPU reads them.
inline void StoreTexel16(uint8_t* out, uint16_t v) {
  out[0] = uint8_t(v >> 8);
  out[1] = uint8_t(v);
}

uint16_t PackRGB5A3(const uint8_t* p) {
  if (p[3] >= 0xE0) return uint16_t(0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
  return uint16_t((p[3] >> 5) << 12 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
}

void BM_ToRGBA8(benchmark::State& state) {
  const std::vector<uint8_t>& image = TheImage();
  std::vector<uint8_t> tiled(image.size());
  for (auto _ : state) {
    ENgcTextureUtil::SwizzleToRGBA8(image.data(), kSide, kSide, tiled.data());
    benchmark::DoNotOptimize(tiled.data());
  }
  CountPixels(state);
}

void BM_FromRGBA8(benchmark::State& state) {
  std::vector<uint8_t> tiled(TheImage().size()), linear(tiled.size());
  ENgcTextureUtil::SwizzleToRGBA8(TheImage().data(), kSide, kSide, tiled.data());
  for (auto _ : state) {
    ENgcTextureUtil::SwizzleFromRGBA8(tiled.data(), kSide, kSide, linear.data());
    benchmark::DoNotOptimize(linear.data());
  }
  CountPixels(state);
}

// The 16-bit and 8-bit formats: pixels packed into texels, then tiled.
template <int kBits, int kTileW, int kTileH, typename Pack>
void ConvertPacked(benchmark::State& state, Pack pack) {
  const std::vector<uint8_t>& image = TheImage();
  std::vector<uint8_t> linear(size_t(kPixels) * kBits / 8), tiled(linear.size());
  for (auto _ : state) {
    for (int i = 0; i < kPixels; ++i) pack(&image[size_t(i) * 4], &linear[size_t(i) * kBits / 8]);
    ENgcTextureUtil::SwizzleTiles(linear.data(), kSide, kSide, tiled.data(), kTileW, kTileH, kBits);
    benchmark::DoNotOptimize(tiled.data());
  }
  CountPixels(state);
}

void BM_ToRGB5A3(benchmark::State& state) {
  ConvertPacked<16, 4, 4>(state,
                          [](const uint8_t* p, uint8_t* out) { StoreTexel16(out, PackRGB5A3(p)); });
}

void BM_FromRGB5A3(benchmark::State& state) {
  std::vector<uint8_t> tiled(size_t(kPixels) * 2), linear(tiled.size());
  for (auto _ : state) {
    ENgcTextureUtil::SwizzleFromRGB5A3(tiled.data(), kSide, kSide, linear.data());
    benchmark::DoNotOptimize(linear.data());
  }
  CountPixels(state);
}

void BM_ToRGB565(benchmark::State& state) {
  ConvertPacked<16, 4, 4>(state, [](const uint8_t* p, uint8_t* out) {
    StoreTexel16(out, uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)));
  });
}

void BM_ToI8(benchmark::State& state) {
  ConvertPacked<8, 8, 4>(state, [](const uint8_t* p, uint8_t* out) { *out = p[0]; });
}

void BM_ToIA8(benchmark::State& state) {
  ConvertPacked<16, 4, 4>(state, [](const uint8_t* p, uint8_t* out) {
    out[0] = p[3];
    out[1] = p[0];
  });
}

// C8: the quantiser as the texture utilities drive it (255 colours, 512 bytes of nodes for each
// column), then the indices tiled.
void BM_ToC8(benchmark::State& state) {
  const std::vector<uint8_t>& image = TheImage();
  std::vector<uint8_t> indices(kPixels), tiled(kPixels), palette(256 * 4);
  for (auto _ : state) {
    ERTQuantize4D quantizer;
    quantizer.Init(255, kSide * 512, nullptr, nullptr, true);
    for (int i = 0; i < kPixels; ++i) quantizer.AddPixel(&image[size_t(i) * 4]);
    quantizer.Compute();
    for (int i = 0; i < quantizer.GetPaletteSize(); ++i)
      quantizer.GetPaletteEntry(i, &palette[size_t(i) * 4]);
    for (int i = 0; i < kPixels; ++i)
      indices[i] = uint8_t(quantizer.GetClosestColor(&image[size_t(i) * 4]));
    ENgcTextureUtil::SwizzleToC8(indices.data(), kSide, kSide, tiled.data());
    benchmark::DoNotOptimize(tiled.data());
  }
  CountPixels(state);
}

void BM_FromC8(benchmark::State& state) {
  std::vector<uint8_t> tiled(kPixels), linear(kPixels);
  for (auto _ : state) {
    ENgcTextureUtil::SwizzleFromC8(tiled.data(), kSide, kSide, linear.data());
    benchmark::DoNotOptimize(linear.data());
  }
  CountPixels(state);
}

void BM_ToCMPR(benchmark::State& state) {
  const std::vector<uint8_t>& image = TheImage();
  std::vector<uint8_t> cmpr(size_t(kPixels) / 2);
  for (auto _ : state) {
    TextureUtils::CompressToCMPR(image.data(), kSide, kSide, cmpr.data(), kSide, kSide, true);
    benchmark::DoNotOptimize(cmpr.data());
  }
  CountPixels(state);
}

void BM_SquishAlone(benchmark::State& state) {
  const std::vector<uint8_t>& image = TheImage();
  std::vector<uint8_t> blocks(size_t(kPixels) / 2);
  for (auto _ : state) {
    squish::CompressImage(image.data(), kSide, kSide, blocks.data(),
                          squish::kDxt1 | squish::kColourRangeFit);
    benchmark::DoNotOptimize(blocks.data());
  }
  CountPixels(state);
}

BENCHMARK(BM_ToRGBA8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FromRGBA8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToRGB5A3)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FromRGB5A3)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToRGB565)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToI8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToIA8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToC8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromC8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToCMPR)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SquishAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
