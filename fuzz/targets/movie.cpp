// Movies (platform/thp) as the movie player reads them: the header, the components' information,
// then frame after frame by the sizes each frame gives of the next, every video image decoded into
// its planes and every audio block into its samples. Decoded audio never holds more samples than
// asked for.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "platform/thp/thp.h"

namespace {

// Larger pictures are not decoded, to keep each input quick.
constexpr uint64_t kMovieMaxPixels = 128 * 128;
constexpr uint32_t kMovieMaxFrames = 16;
constexpr uint32_t kMovieMaxSamples = 4096;

void MovieDecodeFrame(const THPFrame& frame, const THPFrameCompInfo& info,
                      const THPVideoInfo& video, const THPAudioInfo& audio) {
  for (uint32_t c = 0; c < info.numComponents && c < kTHPMaxComponents; ++c) {
    if (info.frameComp[c] == THP_VIDEO_COMP) {
      const uint64_t pixels = uint64_t{video.xSize} * video.ySize;
      if (pixels == 0 || pixels > kMovieMaxPixels) continue;
      std::vector<uint8_t> y(pixels), cb(pixels / 4 + 1), cr(pixels / 4 + 1);
      THPVideoDecode(frame.data[c], frame.size[c], video.xSize, video.ySize, y.data(), cb.data(),
                     cr.data());
    } else if (info.frameComp[c] == THP_AUDIO_COMP) {
      const uint32_t channels = audio.sndChannels;
      if (channels == 0 || channels > 2) continue;
      std::vector<int16_t> out(size_t{kMovieMaxSamples} * channels);
      const int32_t n =
          THPAudioDecode(frame.data[c], frame.size[c], channels, kMovieMaxSamples, out.data());
      if (n < -1 || n > int32_t(kMovieMaxSamples)) FuzzFail("audio decoded past its samples");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool s_movieReady = THPInit() != 0;
  if (!s_movieReady) FuzzFail("the movie decoder does not start");
  THPHeader header{};
  if (!THPReadHeader(data, size, &header)) return 0;
  if (header.compInfoDataOffsets >= size) return 0;
  THPFrameCompInfo info{};
  THPVideoInfo video{};
  THPAudioInfo audio{};
  bool hasAudio = false;
  if (!THPReadComponents(data + header.compInfoDataOffsets, size - header.compInfoDataOffsets,
                         &info, &video, &audio, &hasAudio)) {
    return 0;
  }
  uint64_t at = header.movieDataOffsets;
  uint32_t frameSize = header.firstFrameSize;
  for (uint32_t i = 0; i < header.numFrames && i < kMovieMaxFrames; ++i) {
    if (frameSize == 0 || at >= size || frameSize > size - at) break;
    THPFrame frame{};
    if (!THPReadFrame(data + at, frameSize, info.numComponents, &frame)) break;
    for (uint32_t c = 0; c < frame.count && c < kTHPMaxComponents; ++c) {
      if (frame.data[c] < data + at || frame.data[c] + frame.size[c] > data + at + frameSize) {
        FuzzFail("a frame's component lies outside the frame");
      }
    }
    MovieDecodeFrame(frame, info, video, audio);
    at += frameSize;
    frameSize = frame.nextFrameSize;
  }
  return 0;
}
