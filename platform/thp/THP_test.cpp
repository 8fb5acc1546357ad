/*
 * Writes small movies in memory with the tool's writer and reads them back through the container
 * reader and both decoders. The first test walks a whole movie as a player would, from header to
 * component information to each frame, and compares pictures and sound with their source. The
 * second damages one thing at a time, or passes arguments that do not fit, and expects a refusal.
 */
#include "platform/thp/thp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tools/movie/MovieWriter.h"

namespace {

TEST(THPReaderTest, ReadsWhatTheWriterWroteAndDecodesPlanesCloseToTheSource) {
  MovieFile m;
  m.width = 64;
  m.height = 48;
  m.frameRate = 30.0f;
  for (uint32_t k = 0; k < 3; ++k) m.frames.push_back(MakeMovieFrame(64, 48, k));
  m.channels = 2;
  m.frequency = 32000;
  // 96000 / 30 * 2 gives 6400 values, 3200 per channel for the three frames together. One frame's
  // share, 32000 / 30, is not whole, so the loop below relies on the count stored in each frame.
  m.audio.assign(3 * 32000 / 30 * 2, 0);
  // Neighbouring values differ by 7, so swapped channels or a shift by one sample would fail the
  // exact comparison.
  for (size_t i = 0; i < m.audio.size(); ++i) m.audio[i] = static_cast<int16_t>(i * 7 - 5000);
  const std::vector<uint8_t> file = WriteMovie(m);

  THPHeader h;
  ASSERT_TRUE(THPReadHeader(file.data(), file.size(), &h));
  EXPECT_EQ(h.numFrames, 3u);
  EXPECT_EQ(h.frameRate, 30.0f);
  THPFrameCompInfo info;
  THPVideoInfo video;
  THPAudioInfo audio;
  bool hasAudio = false;
  ASSERT_TRUE(THPReadComponents(file.data() + h.compInfoDataOffsets,
                                file.size() - h.compInfoDataOffsets, &info, &video, &audio,
                                &hasAudio));
  EXPECT_TRUE(hasAudio);
  EXPECT_EQ(video.xSize, 64u);
  EXPECT_EQ(audio.sndChannels, 2u);

  uint32_t at = h.movieDataOffsets;
  uint32_t size = h.firstFrameSize;
  std::vector<uint8_t> y(64 * 48), cb(32 * 24), cr(32 * 24);
  std::vector<int16_t> sound(2 * h.audioMaxSamples);
  uint32_t samplesSeen = 0;
  for (uint32_t k = 0; k < 3; ++k) {
    THPFrame f;
    ASSERT_TRUE(THPReadFrame(file.data() + at, size, info.numComponents, &f));
    ASSERT_EQ(THPVideoDecode(f.data[0], f.size[0], 64, 48, y.data(), cb.data(), cr.data()), 0);
    const MoviePlanes want = MakeMovieFrame(64, 48, k);
    int worst = 0;
    // JPEG loses detail, so the picture is held to a largest difference per pixel; the sound is
    // stored as plain samples and must match exactly.
    for (size_t i = 0; i < y.size(); ++i) worst = std::max(worst, std::abs(y[i] - want.y[i]));
    EXPECT_LT(worst, 24) << k;
    const int32_t n = THPAudioDecode(f.data[1], f.size[1], 2, h.audioMaxSamples, sound.data());
    ASSERT_GT(n, 0);
    // samplesSeen counts per channel, hence the factor 2 to index the interleaved source.
    for (int32_t i = 0; i < 2 * n; ++i) ASSERT_EQ(sound[i], m.audio[2 * samplesSeen + i]);
    samplesSeen += static_cast<uint32_t>(n);
    // The position moves by this frame's size before size takes the next one's; the other order
    // would land at the wrong place whenever two frames differ in size.
    at += size;
    size = f.nextFrameSize;
  }
  EXPECT_EQ(samplesSeen, m.audio.size() / 2);
}

TEST(THPReaderTest, DamagedContainersAndImagesAreRefused) {
  MovieFile m;
  m.width = 32;
  m.height = 32;
  m.frames.push_back(MakeMovieFrame(32, 32, 0));
  std::vector<uint8_t> file = WriteMovie(m);
  THPHeader h;
  std::vector<uint8_t> old = file;
  old[6] = 0x00;  // version 0x00010000
  EXPECT_FALSE(THPReadHeader(old.data(), old.size(), &h));
  EXPECT_FALSE(THPReadHeader(file.data(), 40, &h));
  ASSERT_TRUE(THPReadHeader(file.data(), file.size(), &h));
  THPFrameCompInfo info;
  bool hasAudio;
  // Begins at the component information: bytes 0 to 3 are the count, so comp[3] is its low byte,
  // and comp[4] is the type of the first component.
  std::vector<uint8_t> comp(file.begin() + h.compInfoDataOffsets, file.end());
  comp[4] = 7;  // an unknown component type
  EXPECT_FALSE(THPReadComponents(comp.data(), comp.size(), &info, nullptr, nullptr, &hasAudio));
  // Puts the video type back so that the count is the only thing wrong in the next check.
  comp[4] = 0;
  comp[3] = 17;  // too many components
  EXPECT_FALSE(THPReadComponents(comp.data(), comp.size(), &info, nullptr, nullptr, &hasAudio));
  EXPECT_FALSE(THPReadComponents(comp.data(), 24, &info, nullptr, nullptr, &hasAudio));

  // A component size past the frame, a truncated image, a wrong size, an audio count too large.
  std::vector<uint8_t> frame(file.begin() + h.movieDataOffsets, file.end());
  THPFrame f;
  ASSERT_TRUE(THPReadFrame(frame.data(), frame.size(), 1, &f));
  std::vector<uint8_t> y(32 * 32), c(16 * 16), d(16 * 16);
  EXPECT_NE(THPVideoDecode(f.data[0], f.size[0] / 2, 32, 32, y.data(), c.data(), d.data()), 0);
  // The planes are too small for 64x32, but the size in the image header is compared before any
  // row is written.
  EXPECT_NE(THPVideoDecode(f.data[0], f.size[0], 64, 32, y.data(), c.data(), d.data()), 0);
  std::vector<uint8_t> garbage(200, 0x55);
  EXPECT_NE(THPVideoDecode(garbage.data(), garbage.size(), 32, 32, y.data(), c.data(), d.data()),
            0);
  // The top byte of the first component's size, which then exceeds the buffer. This comes after
  // the image checks because f still points into frame.
  frame[8] = 0x7F;
  EXPECT_FALSE(THPReadFrame(frame.data(), frame.size(), 1, &f));
  const uint8_t audio[] = {0, 0, 0, 9, 1, 2, 3, 4};
  int16_t out[32];
  // Nine samples pass the limit of 16 but need 18 bytes where only 4 follow the count. In the next
  // check the limit of 4 refuses them first.
  EXPECT_EQ(THPAudioDecode(audio, sizeof(audio), 1, 16, out), -1);
  EXPECT_EQ(THPAudioDecode(audio, sizeof(audio), 1, 4, out), -1);
}

}  // namespace
