/*
 * Builds the config block in three steps. ConfigWriterStream holds a copy of the record, and its
 * DoStream passes the fields one after another to the stream buffer that ReconSaveObject supplies.
 * WriteConfigBlock then copies the packed bytes behind an 8-byte prefix and fills that prefix
 * last, because the checksum covers the finished bytes. The order of the calls in DoStream is the
 * file format, so moving one shifts everything behind it.
 */
#include "tools/savetables/ConfigBlockWriter.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "base/memory/MemoryHandle.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"

namespace savetables {
namespace {

constexpr uint32_t kConfigWriterBlockSize = 40960;
constexpr uint32_t kConfigWriterOldSize = 16384;

// The terminating zero is appended because the constructor is handed only a pointer, without a
// length.
BString2 ConfigWriterText(const std::u16string& text) {
  std::vector<unsigned short> chars(text.begin(), text.end());
  chars.push_back(0);
  return BString2(chars.data());
}

struct ConfigWriterStream {
  ConfigRecord record;
  void DoStream(ReconBuffer* b, int version) {
    ConfigRecord& r = record;
    // The Recon calls take addresses, so even the fixed values need variables of their own.
    bool flagTrue = true;
    bool flagFalse = false;
    b->ReconBool(&r.freeWill);
    b->ReconBool(&r.rumble);
    b->ReconBool(&flagTrue);
    b->ReconBool(&flagFalse);
    b->ReconBool(&flagFalse);
    for (int8_t* v : {&r.effectsVolume, &r.musicVolume, &r.thirdVolume, &r.screenX, &r.screenY})
      b->Recon8(reinterpret_cast<signed char*>(v));
    unsigned char byte = 255;
    b->Recon8(&byte);
    b->Recon32(&r.word);
    b->ReconBool(&flagFalse);
    b->ReconBool(&flagFalse);
    b->ReconBool(&flagTrue);
    b->ReconBool(&flagFalse);
    b->Recon8(reinterpret_cast<signed char*>(&r.voiceVolume));
    b->Recon8(reinterpret_cast<signed char*>(&r.oldEffectsVolume));
    b->ReconBool(&r.cameraB);
    int reserved[6] = {};
    b->Recon32(reserved, 6);
    if (version >= 11) {
      b->Recon8(reinterpret_cast<signed char*>(&r.secondSpeed));
      b->ReconBool(&flagFalse);
    }
    if (version >= 12) b->Recon8(reinterpret_cast<signed char*>(&r.directSpeed));
    if (version >= 13) b->ReconBool(&r.classicFreeWill);
    // Records below version 14 end here, so their tutorials, members, family name and funds are
    // not stored at all.
    if (version < 14) return;
    // Bit 33 of the tutorials becomes bit 1 of the high word; version 14 writes only the low word
    // and so loses it.
    unsigned int low = unsigned(r.tutorials);
    unsigned int high = unsigned(r.tutorials >> 32);
    b->Recon32(&low);
    if (version >= 15) b->Recon32(&high);
    if (version >= 17) {
      int stamps[63] = {};
      stamps[0] = r.firstStamp;
      b->Recon32(stamps, 63);
    }
    // The count is a single byte: with 300 members, 255 are written and the rest dropped. The loop
    // runs to this count, not to the size of the vector, so that the two agree.
    unsigned char count = static_cast<unsigned char>(std::min<size_t>(r.members.size(), 255));
    b->Recon8(&count);
    for (size_t i = 0; i < count; ++i) {
      BString2 name = ConfigWriterText(r.members[i]);
      b->ReconString(name);
      if (version >= 18) {
        b->ReconBool(&flagFalse);
        continue;
      }
      // Older versions carry a thumbnail for every member: a 2 x 2 palettised picture here.
      unsigned short width = 2, height = 2;
      unsigned char pixels[4] = {0, 1, 2, 3};
      unsigned char palette[1024] = {};
      for (int e = 0; e < 256; ++e) palette[e * 4 + 3] = 128;
      b->Recon16(&width);
      b->Recon16(&height);
      b->Recon8(pixels, 4);
      b->Recon8(palette, 1024);
    }
    BString2 family = ConfigWriterText(r.familyName);
    b->ReconString(family);
    b->Recon32(&r.funds);
    // A fixed moment, so that equal records give equal blocks. The fields must agree with each
    // other: 14 December 2026 is day 334 + 14 = 348 of its year.
    unsigned char day = 14, month = 12, hour = 18, minute = 30, second = 5;
    unsigned short year = 2026, dayOfYear = 348;
    b->Recon8(&day);
    b->Recon8(&month);
    b->Recon16(&year);
    b->Recon8(&hour);
    b->Recon8(&minute);
    b->Recon8(&second);
    b->Recon16(&dayOfYear);
  }
};

}  // namespace

std::vector<uint8_t> WriteConfigBlock(const ConfigRecord& record) {
  std::vector<uint8_t> block(kConfigWriterBlockSize, 0);
  ConfigWriterStream stream{record};
  Memory::HandleNode* packed = ReconSaveObject(&stream, 0, record.version);
  // At most 40952 bytes fit behind the prefix; a longer stream is cut there without an error.
  const uint32_t size = std::min<uint32_t>(Memory::HGetSize(packed), kConfigWriterBlockSize - 8);
  if (size != 0) std::memcpy(block.data() + 8, Memory::HLock(packed), size);
  Memory::HFree(packed);
  // The old size shortens only the checked range, to 16376 bytes; the block returned still has
  // 40960.
  const uint32_t checked = (record.oldSizeChecksum ? kConfigWriterOldSize : kConfigWriterBlockSize) - 8;
  // Computed after the copy, since it covers the packed record and its zero padding. The build
  // version at 4 lies outside the range.
  StoreBE32(block.data(), EChecksum::Compute(block.data() + 8, int(checked)));
  StoreBE32(block.data() + 4, record.buildVersion);
  return block;
}

}  // namespace savetables
