// Sound-track data ("soundtrackdatas"): a program of 32-bit instructions for the sound-track
// interpreter of the audio.
//
// File: the resource file header (type "STRD", version 2), then the program: as many 4-byte
// big-endian instructions as the header's size holds.
#pragma once

#include <cstdint>

#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;

struct SndInstruction {
  uint32_t word;
};

class ERSoundTrackData : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x53545244;  // "STRD"
  static constexpr uint32_t kVersion = 2;

  ERSoundTrackData() = default;
  ~ERSoundTrackData() override = default;
  ERESOURCE_DECLARE_TYPE(ERSoundTrackData)

  // Reads the header and the program. A header that is not accepted leaves the program empty
  // (true). A size that is not a whole number of instructions reads the whole instructions and
  // passes over the bytes left; a program that cannot be read whole, or runs past the resource's
  // `length` bytes (0: not known), leaves it empty (false).
  bool Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }

  const SndInstruction& GetInstruction(int i) const { return m_program[i]; }
  int GetProgramSize() const { return m_program.GetSize(); }

 private:
  TArray<SndInstruction> m_program;
};

extern ETypeInfo* gpTypeInfo_ERSoundTrackData;
