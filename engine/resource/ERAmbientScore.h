// An ambient score ("ambientscores"): the description of a background soundscape made of ambient
// sounds. The audio interprets the fields; the resource only keeps them.
//
// File (big-endian, no resource file header): S1, S2, S3 (4 each), the block length L (4), L bytes
// of block, S4 (4), S5, S6, S7 (1 each), the ambient sound count M (4), M ambient sounds: the id
// count K (4), six floats (24), ten bytes, K ids (4 each).
#pragma once

#include <cstdint>

#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;
class ResourceBodyReader;

class ERAmbientSound {
 public:
  static constexpr int kFloatCount = 6;
  static constexpr int kByteCount = 10;
  // The smallest sound: id count, floats and bytes.
  static constexpr uint32_t kMinFileSize = 4 + 4 * kFloatCount + kByteCount;

  ERAmbientSound();
  ERAmbientSound(const ERAmbientSound& other) { *this = other; }
  ERAmbientSound& operator=(const ERAmbientSound& other);

  // Reads one ambient sound at the file's position; false when it runs past the file.
  bool Load(EFile* file);
  bool Load(ResourceBodyReader& in);

  float floats[kFloatCount];
  uint8_t bytes[kByteCount];
  TArray<uint32_t> ids;
};

class ERAmbientScore : public EResource {
 public:
  ERAmbientScore() = default;
  ~ERAmbientScore() override;
  ERESOURCE_DECLARE_TYPE(ERAmbientScore)

  // Reads the score at the file's position, at most `length` bytes (0: up to the end of the file).
  // False, and the score empty, when a length or count runs past that.
  bool Load(EFile* file, unsigned int length);
  void Load(EFile& file) override { Load(&file, 0); }
  void Refresh(EFile* file) override;

  // The fields, in file order, for the audio to read.
  uint32_t m_s1 = 0;
  uint32_t m_s2 = 0;
  uint32_t m_s3 = 0;
  uint32_t m_blockLength = 0;
  uint8_t* m_block = nullptr;  // operator new[]
  uint32_t m_s4 = 0;
  uint8_t m_s5 = 0;
  uint8_t m_s6 = 0;
  uint8_t m_s7 = 0;
  TArray<ERAmbientSound> m_sounds;

 private:
  void Clear();
};

extern ETypeInfo* gpTypeInfo_ERAmbientScore;
