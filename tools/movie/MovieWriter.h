// Writer of movie files in the container platform/thp/thp.h reads: frames given as Y'CbCr planes
// (4:2:0), encoded as baseline JPEG images with libjpeg, and optional 16-bit audio cut into one
// block per frame. Also a frame generator for tests and the sample data.
#pragma once

#include <cstdint>
#include <vector>

struct MoviePlanes {
  std::vector<uint8_t> y;   // width x height
  std::vector<uint8_t> cb;  // width/2 x height/2
  std::vector<uint8_t> cr;
};

struct MovieFile {
  uint32_t width = 0;  // multiples of 16
  uint32_t height = 0;
  float frameRate = 30.0f;
  std::vector<MoviePlanes> frames;
  bool withOffsetTable = true;
  // Audio (none when channels is 0): interleaved samples; frame k carries the samples from
  // floor(k * frequency / frameRate) up to those of frame k + 1.
  uint32_t channels = 0;
  uint32_t frequency = 32000;
  std::vector<int16_t> audio;
  int quality = 90;
};

std::vector<uint8_t> WriteMovie(const MovieFile& movie);
// One baseline JPEG image of the planes (4:2:0).
std::vector<uint8_t> EncodeMovieJpeg(const MoviePlanes& planes, uint32_t width, uint32_t height,
                                     int quality);
// A test picture: a diagonal gradient whose phase moves with the frame number, a block whose place
// and grey level give the number, and chroma bands.
MoviePlanes MakeMovieFrame(uint32_t width, uint32_t height, uint32_t number);
