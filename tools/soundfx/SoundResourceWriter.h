// Writers of the sound resources (big-endian): sound events ("SEVT", version 2), sound-track
// programs
// ("STRD", version 2), ambient scores (no file header) and the raw bytes of an audio stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundEventFile {
  struct Patch {
    uint32_t value = 0;
    uint32_t sampleId = 0;  // 0: none
  };

  std::string name;
  uint32_t version = 2;
  uint8_t eventType = 0;
  bool hasSettings = true;  // false: the body ends after the event type
  uint8_t a2 = 0;
  uint8_t a3 = 0;
  uint8_t controlGroup = 0;
  uint16_t a0 = 0;
  uint8_t b1 = 0;
  uint8_t a5 = 0;
  uint8_t b2 = 0;
  uint8_t a6 = 0;
  uint8_t c1 = 0;
  uint8_t c2 = 0;
  uint8_t c3 = 0;
  std::vector<std::vector<Patch>> hitLists;
  uint32_t soundTrackId = 0;
};

struct AmbientScoreFile {
  struct Sound {
    float floats[6] = {};
    uint8_t bytes[10] = {};
    std::vector<uint32_t> ids;
  };

  uint32_t s1 = 0, s2 = 0, s3 = 0;
  std::vector<uint8_t> block;
  uint32_t s4 = 0;
  uint8_t s5 = 0, s6 = 0, s7 = 0;
  std::vector<Sound> sounds;
};

std::vector<uint8_t> WriteSoundEventFile(const SoundEventFile& event);
// The program's instructions, 4 bytes each.
std::vector<uint8_t> WriteSoundTrackDataFile(const std::string& name,
                                             const std::vector<uint32_t>& program,
                                             uint32_t version = 2);
std::vector<uint8_t> WriteAmbientScoreFile(const AmbientScoreFile& score);
// An audio stream is its archive bytes as they are: 16-bit big-endian samples.
std::vector<uint8_t> WriteAudioStreamBytes(const std::vector<int16_t>& samples);
