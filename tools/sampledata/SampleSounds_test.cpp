// The sample set's sounds: the music stream is whole 32-byte blocks (the drive streams whole
// blocks) and the tune is heard; the ambient score reads back with a
// day and a night sound whose hour ranges share the whole day between them, each with a looping
// sample that is heard.
#include "tools/sampledata/SampleSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "tools/adpcm/DspAdpcmWriter.h"
#include "tools/sampledata/SampleData.h"

namespace {

double SoundsLevel(const std::vector<int16_t>& pcm) {
  double sum = 0.0;
  for (int16_t v : pcm) sum += double(v) * double(v);
  return pcm.empty() ? 0.0 : std::sqrt(sum / double(pcm.size()));
}

const SampleResource* FindSound(const std::vector<SampleResource>& set, const std::string& type,
                                const std::string& name) {
  for (const SampleResource& r : set)
    if (r.type == type && r.name == name) return &r;
  return nullptr;
}

// An hour range as the ambient score player takes it: first <= t < last, or across midnight.
bool SoundsCovers(uint8_t first, uint8_t last, double t) {
  return first < last ? (t >= first && t < last) : (t >= first || t < last);
}

TEST(SampleSoundsTest, TheMusicAndTheAmbientScoreAreThereAndHeard) {
  const std::vector<SampleResource> set = SampleResources();
  // The music: mono, 32 kHz, its data whole 32-byte blocks, loud enough to be heard.
  const SampleResource* music = FindSound(set, "audiostreams", kSampleThemeMusic);
  ASSERT_NE(music, nullptr);
  DspAdpcmChannel header;
  ASSERT_TRUE(ReadDspHeader(music->bytes.data(), music->bytes.size(), header));
  EXPECT_EQ(header.sampleRate, kSampleSoundRate);
  EXPECT_EQ(music->bytes.size() % 32, 0u);
  EXPECT_GT(SoundsLevel(SampleThemePcm()), 1000.0);

  // Both ambient samples loop and are heard; the day's is the louder.
  for (const char* name : {kSampleDaySound, kSampleNightSound}) {
    SCOPED_TRACE(name);
    const SampleResource* sample = FindSound(set, "samples", name);
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(ReadDspHeader(sample->bytes.data(), sample->bytes.size(), header));
    EXPECT_NE(header.looping, 0);
  }
  EXPECT_GT(SoundsLevel(SampleNightPcm()), 300.0);
  EXPECT_GT(SoundsLevel(SampleDayPcm()), SoundsLevel(SampleNightPcm()));

  // The score: at least one sound plays; two sounds of kind 1 following the listener; at every
  // quarter hour exactly one of them may play.
  const SampleResource* score = FindSound(set, "ambientscores", kSampleAmbientScore);
  ASSERT_NE(score, nullptr);
  const std::vector<uint8_t>& b = score->bytes;
  size_t at = 12;
  ASSERT_GE(b.size(), at + 4);
  at += 4 + LoadBE32(&b[at]);  // the block
  ASSERT_GE(b.size(), at + 11);
  at += 4;                    // s4
  EXPECT_EQ(b[at], 1);        // minimum
  EXPECT_EQ(b[at + 2], 100);  // volume
  at += 3;
  ASSERT_EQ(LoadBE32(&b[at]), 2u);
  at += 4;
  std::vector<std::pair<uint8_t, uint8_t>> hours;
  for (int i = 0; i < 2; ++i) {
    ASSERT_GE(b.size(), at + 4 + 24 + 10 + 4);
    ASSERT_EQ(LoadBE32(&b[at]), 1u);  // one sample
    const uint8_t* bytes = &b[at + 4 + 24];
    EXPECT_EQ(bytes[2], 1);            // kind 1: always heard
    EXPECT_EQ(bytes[1] & 0x01, 0x01);  // follows the listener
    EXPECT_EQ(bytes[1] & 0x08, 0x08);  // no fade at the ends of its hours
    EXPECT_GT(bytes[3], 0);            // a weight
    hours.push_back({bytes[5], bytes[6]});
    at += 4 + 24 + 10 + 4;
  }
  EXPECT_EQ(at, b.size());
  for (double t = 0.0; t < 24.0; t += 0.25) {
    const int playing = int(SoundsCovers(hours[0].first, hours[0].second, t)) +
                        int(SoundsCovers(hours[1].first, hours[1].second, t));
    EXPECT_EQ(playing, 1) << "at " << t;
  }
}

}  // namespace
