// Writers of DSP-ADPCM sound: an encoder from 16-bit PCM, the 96-byte big-endian channel header,
// and the resources built from them: sound samples (one channel, or two equal halves for stereo,
// with the looping flag in the header's first reserved word) and streamed-audio resources (the
// same layout, each channel's data a whole number of 32-byte blocks). Also test tones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kDspHeaderBytes = 96;

struct DspAdpcmChannel {
  uint32_t sampleCount = 0;
  uint32_t nibbleCount = 0;
  uint32_t sampleRate = 32000;
  uint16_t loopFlag = 0;  // the header's own loop flag (offset 12)
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  int16_t coefs[16] = {};
  uint16_t predScale = 0;  // of the first frame
  int16_t hist1 = 0;
  int16_t hist2 = 0;
  uint16_t loopPredScale = 0;
  int16_t loopHist1 = 0;
  int16_t loopHist2 = 0;
  uint16_t looping = 0;  // first reserved word (offset 74): the sample's looping flag
  std::vector<uint8_t> data;
};

// Encodes the samples: eight predictor pairs chosen for the sound, then each 14-sample frame with
// the pair and scale that give the smallest error against the source (closed loop). The history
// starts at 0.
DspAdpcmChannel EncodeDspAdpcm(const std::vector<int16_t>& pcm, uint32_t sampleRate);

// The 96-byte header of a channel.
std::vector<uint8_t> WriteDspHeader(const DspAdpcmChannel& channel);
// Reads a header back (tests); false when fewer than 96 bytes are given.
bool ReadDspHeader(const uint8_t* bytes, size_t size, DspAdpcmChannel& channel);

// A sample resource: mono (header and data) or stereo (two halves of equal size, each a header
// and its data), each channel's data whole 8-byte frames (the audio hardware reads them aligned).
// `looping` sets the looping word of every header.
std::vector<uint8_t> WriteSampleResource(const std::vector<int16_t>& left,
                                         const std::vector<int16_t>* right, uint32_t sampleRate,
                                         bool looping);
// A streamed-audio resource: as a sample resource, but each channel is first padded with silence
// to a whole number of 32-byte blocks (56 samples), so that no sample is cut off; the padded
// length is what plays.
std::vector<uint8_t> WriteAudioStreamResource(const std::vector<int16_t>& left,
                                              const std::vector<int16_t>* right,
                                              uint32_t sampleRate);
// The samples as they play: `count` rounded up to whole 56-sample blocks.
uint32_t AudioStreamPaddedSamples(uint32_t count);

// A sine tone of `count` samples at `hz` for `rate` samples per second and the given peak.
std::vector<int16_t> MakeTone(uint32_t count, double hz, uint32_t rate, double peak);
