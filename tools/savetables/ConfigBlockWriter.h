// Writer of the 40960-byte config block: the CRC-32 of bytes 8 to 40959 (or of 8 to 16383 for a
// block of the old size) big-endian at 0, the build version number big-endian at 4, then the
// options record packed by the save stream's builder (type 0) at the chosen version, zero-padded.
// The record, in stream order: free will, rumble, three option flags, the effects, music and third
// volumes, the screen offsets x and y, a byte, a 32-bit word and two flags, two flags, the voice
// and old effects volume, camera option B, six reserved words; from version 11 a 1..10 value and
// its flag, from 12 the direct-control speed, from 13 classic free will; from 14 the tutorials
// played (from 15 both halves), from 17 the 63 tutorial stamps, then the member count and each
// member's name (from 18 a thumbnail flag, always false here; before, a 2 x 2 thumbnail), the
// family name, the funds and the date and time of the save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace savetables {

struct ConfigRecord {
  int version = 18;
  bool freeWill = true;
  bool rumble = false;
  int8_t effectsVolume = 100;
  int8_t musicVolume = 100;
  int8_t thirdVolume = 100;
  int8_t screenX = 0;
  int8_t screenY = 0;
  int32_t word = 0;
  int8_t voiceVolume = 100;
  int8_t oldEffectsVolume = 100;
  bool cameraB = false;
  int8_t secondSpeed = 10;
  int8_t directSpeed = 10;
  bool classicFreeWill = true;
  uint64_t tutorials = 0;
  int32_t firstStamp = 0;
  std::vector<std::u16string> members;
  std::u16string familyName;
  int32_t funds = 0;
  // Written with the build version 0x42080900 unless changed.
  uint32_t buildVersion = 0x42080900;
  // The checksum over the old block size.
  bool oldSizeChecksum = false;
};

std::vector<uint8_t> WriteConfigBlock(const ConfigRecord& record);

}  // namespace savetables
