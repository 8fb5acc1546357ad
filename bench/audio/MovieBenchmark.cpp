// Movie decoding: the frames of a generated 640 x 448 movie (30 frames a second) read from the
// container and decoded to Y'CbCr planes, beside libjpeg's own decoding of the same JPEG images to
// RGB scanlines, in the same run. The counter "fps" is frames decoded per second (the movie needs
// 30; the goal is the planes within 1.2 times libjpeg's time).
//
//   build/bench/bench/audio/bench_audio --benchmark_filter=Movie
#include <cstddef>
#include <cstdio>

// After <cstddef> and <cstdio>: libjpeg needs size_t and FILE declared.
#include <jpeglib.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/thp/thp.h"
#include "tools/movie/MovieWriter.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 448;
constexpr uint32_t kFrames = 30;

const std::vector<uint8_t>& BenchMovie() {
  static const std::vector<uint8_t> s_movie = [] {
    MovieFile m;
    m.width = kWidth;
    m.height = kHeight;
    m.frameRate = 30.0f;
    for (uint32_t k = 0; k < kFrames; ++k) m.frames.push_back(MakeMovieFrame(kWidth, kHeight, k));
    return WriteMovie(m);
  }();
  return s_movie;
}

// The frames' JPEG images, from the container.
std::vector<std::pair<const uint8_t*, uint32_t>> BenchImages() {
  const std::vector<uint8_t>& file = BenchMovie();
  THPHeader h;
  THPReadHeader(file.data(), file.size(), &h);
  std::vector<std::pair<const uint8_t*, uint32_t>> images;
  uint32_t at = h.movieDataOffsets;
  uint32_t size = h.firstFrameSize;
  for (uint32_t k = 0; k < h.numFrames; ++k) {
    THPFrame f;
    THPReadFrame(file.data() + at, size, 1, &f);
    images.emplace_back(f.data[0], f.size[0]);
    at += size;
    size = f.nextFrameSize;
  }
  return images;
}

void BM_MovieFramesToPlanes(benchmark::State& state) {
  const std::vector<uint8_t>& file = BenchMovie();
  std::vector<uint8_t> y(kWidth * kHeight), cb(y.size() / 4), cr(y.size() / 4);
  THPHeader h;
  THPReadHeader(file.data(), file.size(), &h);
  uint64_t frames = 0;
  for (auto _ : state) {
    uint32_t at = h.movieDataOffsets;
    uint32_t size = h.firstFrameSize;
    for (uint32_t k = 0; k < h.numFrames; ++k) {
      THPFrame f;
      THPReadFrame(file.data() + at, size, 1, &f);
      THPVideoDecode(f.data[0], f.size[0], kWidth, kHeight, y.data(), cb.data(), cr.data());
      at += size;
      size = f.nextFrameSize;
      ++frames;
    }
    benchmark::DoNotOptimize(y[0]);
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieFramesToPlanes)->Unit(benchmark::kMillisecond);

void BM_MovieLibjpegToRgb(benchmark::State& state) {
  const auto images = BenchImages();
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  uint64_t frames = 0;
  for (auto _ : state) {
    for (const auto& image : images) {
      jpeg_decompress_struct info;
      jpeg_error_mgr error;
      info.err = jpeg_std_error(&error);
      jpeg_create_decompress(&info);
      jpeg_mem_src(&info, image.first, image.second);
      jpeg_read_header(&info, TRUE);
      info.dct_method = JDCT_ISLOW;
      jpeg_start_decompress(&info);
      while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgb[size_t{info.output_scanline} * kWidth * 3];
        jpeg_read_scanlines(&info, &row, 1);
      }
      jpeg_finish_decompress(&info);
      jpeg_destroy_decompress(&info);
      ++frames;
    }
    benchmark::DoNotOptimize(rgb[0]);
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieLibjpegToRgb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
