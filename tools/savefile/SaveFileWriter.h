// Writers of the save file "SaveGame" and of the shared options file, for tests, fuzz seeds and
// benchmarks. The save file: six sections at the offsets of layout 17 (the layout written by the
// game) or layout 16 (older files): the config block, the validation block, and the host, both,
// thumbnail and house-contents sections, each a 28-byte header with a CRC-32 and an LZSS body
// (thumbnail slots: a coded picture). Native files hold header and table words most significant
// byte first; foreign ones (the default neighbourhood files on the disc) least significant first.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace savefile {

struct Resource {
  uint32_t type;  // four characters, first in the top byte
  uint16_t id;
  std::vector<uint8_t> bytes;
};

struct Thumbnail {
  uint32_t guid = 0;  // 0: an empty slot
  std::vector<uint8_t> picture;
};

struct Contents {
  std::vector<uint8_t> config;  // the raw options record (at most the config block)
  bool valid = true;
  std::vector<Resource> host;         // 'TATT', then 'TUKI' and 'HOUS' of the house
  std::vector<Resource> both;         // 'NGBH', 'NBRS', 'FAMI', 'User'
  std::vector<Thumbnail> thumbnails;  // up to 6 slots
  std::vector<Resource> house;        // 'Arry', 'objt', 'ObjM', 'DUMP'
};

struct Layout {
  uint32_t version;
  uint32_t configSize;
  uint32_t thumbSlotSize;
  // Offsets of the six sections and the total size.
  uint32_t offsets[6];
  uint32_t totalSize;
};
const Layout& LayoutFor(uint32_t version);  // 16 or 17

constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// A container section of kind 0, 1 or 3: header, table and resources, LZSS-coded.
std::vector<uint8_t> WriteSection(uint32_t kind, uint32_t layoutVersion,
                                  const std::vector<Resource>& resources, bool native);
// A thumbnail slot: the picture coded for the slot size (stored behind mode byte 0 when shorter
// than the slot, else packed behind mode byte 2), or an empty slot for GUID 0.
std::vector<uint8_t> WriteThumbnailSlot(uint32_t layoutVersion, uint32_t slotSize,
                                        const Thumbnail& thumbnail, bool native);
// The whole file of the layout's total size.
std::vector<uint8_t> WriteSaveFile(const Contents& contents, uint32_t layoutVersion, bool native);
// A 'thmb' picture as the save stream packs it: the 12-byte packed header (version), the present
// flag when version >= 134, 64 x 64 pixels and 256 RGBA palette entries made from seed.
std::vector<uint8_t> WriteThumbnailPicture(int version, uint8_t seed);
// A resource of n bytes made from seed.
Resource MakeResource(uint32_t type, uint16_t id, uint32_t n, uint8_t seed);

// The text of an options file: sections in order, "key=value" lines, an empty line after each
// section, every line ended by lineEnd.
using OptionsSection = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
std::string WriteOptionsText(const std::vector<OptionsSection>& sections,
                             const std::string& lineEnd = "\n");

}  // namespace savefile
