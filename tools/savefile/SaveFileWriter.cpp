/*
 * Builds complete save file images in memory, together with sample content to fill them.
 * WriteSaveFile starts from a zeroed buffer of the layout's total size and copies each block to
 * its fixed offset. Resource lists go through WriteSection, which compresses them, and pictures
 * through WriteThumbnailSlot; both end in FinishSection, which fills the header and then the
 * checksum. The native flag passes down through all of these and selects big-endian words when
 * set, little-endian when not.
 */
#include "tools/savefile/SaveFileWriter.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "engine/utility/LZSSCompressor.h"

namespace savefile {

namespace {

// The offsets are those of the config, the valid text, the host, both and house sections, with the
// thumbnails before the house. The six slots fill their block exactly: 6 * 6144 = 36864 = 446464 -
// 409600. A changed size means moving every later offset and the total.
const Layout kLayout17 = {17, 40960, 6144, {0, 40960, 49152, 311296, 409600, 446464}, 1337344};
const Layout kLayout16 = {16, 16384, 2048, {0, 16384, 24576, 286720, 385024, 397312}, 1288192};
constexpr uint32_t kWriterHeaderSize = 28;
// Fifteen characters and the closing zero make the 16 bytes that are copied into the file.
const char kWriterValidText[16] = "VALID SAVE GAME";

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t v, bool native) {
  if (native) {
    StoreBE32(out.data() + at, v);
  } else {
    StoreLE32(out.data() + at, v);
  }
}

void PutHalf(std::vector<uint8_t>& out, size_t at, uint16_t v, bool native) {
  if (native) {
    StoreBE16(out.data() + at, v);
  } else {
    StoreLE16(out.data() + at, v);
  }
}

// Header words in order, checksum 0; then the CRC over the stored bytes.
void FinishSection(std::vector<uint8_t>& section, uint32_t kind, uint32_t uncompressed,
                   uint32_t compressed, uint32_t version, uint32_t countOrGuid, bool native) {
  // The fifth word, at byte 16, is the checksum and must be 0 while the CRC is computed. The last
  // word is the resource count for a section and the guid for a thumbnail.
  const uint32_t words[7] = {kind, kWriterHeaderSize, uncompressed, compressed,
                             0,    version,           countOrGuid};
  for (int i = 0; i < 7; ++i) PutWord(section, size_t(4 * i), words[i], native);
  // The CRC covers the header and the stored payload, after byte order has been applied, so the
  // same content gives different sums for the two byte orders.
  const uint32_t crc = EChecksum::Compute(section.data(), int(kWriterHeaderSize + compressed));
  PutWord(section, 16, crc, native);
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t Up4(uint32_t n) { return (n + 3) & ~3u; }

}  // namespace

// Every version other than 16 gets layout 17.
const Layout& LayoutFor(uint32_t version) { return version == 16 ? kLayout16 : kLayout17; }

std::vector<uint8_t> WriteSection(uint32_t kind, uint32_t layoutVersion,
                                  const std::vector<Resource>& resources, bool native) {
  const uint32_t n = uint32_t(resources.size());
  // Each resource takes 14 table bytes, held as four arrays: all types, all offsets, all sizes,
  // then the 2-byte ids. Three resources need 42 bytes, rounded up to 44.
  const uint32_t table = Up4(14 * n);
  uint32_t data = 0;
  // This must align exactly as the copy loop below does, since it sizes the buffer. Sizes 5 and 3
  // give 5, then 8 + 3 = 11, rounded up to 12.
  for (const Resource& r : resources) data = Up4(data) + uint32_t(r.bytes.size());
  data = Up4(data);
  std::vector<uint8_t> body(kWriterHeaderSize + table + data, 0);
  // Offsets count from the start of the uncompressed section, header included: with three
  // resources the first lies at 28 + 44 = 72.
  uint32_t offset = kWriterHeaderSize + table;
  for (uint32_t i = 0; i < n; ++i) {
    const Resource& r = resources[i];
    offset = Up4(offset);
    PutWord(body, kWriterHeaderSize + 4 * i, r.type, native);
    PutWord(body, kWriterHeaderSize + 4 * (n + i), offset, native);
    PutWord(body, kWriterHeaderSize + 4 * (2 * n + i), uint32_t(r.bytes.size()), native);
    PutHalf(body, kWriterHeaderSize + 12 * n + 2 * i, r.id, native);
    if (!r.bytes.empty()) std::memcpy(body.data() + offset, r.bytes.data(), r.bytes.size());
    offset += uint32_t(r.bytes.size());
  }
  const int uncompressed = int(table + data);
  // Twice the input plus 64 bytes leaves room for data that grows when encoded; the resize below
  // trims the rest.
  std::vector<uint8_t> section(kWriterHeaderSize + size_t(uncompressed) * 2 + 64, 0);
  const int coded = LZSSCompressor::Encode(body.data() + kWriterHeaderSize, uncompressed,
                                           section.data() + kWriterHeaderSize,
                                           int(section.size() - kWriterHeaderSize));
  section.resize(kWriterHeaderSize + size_t(coded > 0 ? coded : 0));
  FinishSection(section, kind, uint32_t(uncompressed), uint32_t(coded > 0 ? coded : 0),
                layoutVersion, n, native);
  return section;
}

std::vector<uint8_t> WriteThumbnailSlot(uint32_t layoutVersion, uint32_t slotSize,
                                        const Thumbnail& thumbnail, bool native) {
  std::vector<uint8_t> section(kWriterHeaderSize, 0);
  // A slot without a guid or picture is just a header with zero sizes and guid 0.
  if (thumbnail.guid == 0 || thumbnail.picture.empty()) {
    FinishSection(section, 2, 0, 0, layoutVersion, 0, native);
    return section;
  }
  const std::vector<uint8_t>& p = thumbnail.picture;
  // The first payload byte tells the form: 0 for the picture as it is, 2 for the packed form.
  // Packing reads 4108 bytes and then 256 four-byte entries, so it needs a picture of at least
  // 5132 bytes.
  if (p.size() < slotSize) {
    section.push_back(0);
    section.insert(section.end(), p.begin(), p.end());
  } else {
    section.push_back(2);
    section.insert(section.end(), p.begin(), p.begin() + 4108);
    std::vector<uint8_t> presence(32, 0);
    for (int k = 0; k < 256; ++k) {
      // Of each entry the last three bytes are stored in reverse order; the first is reduced to
      // one bit saying whether it was nonzero. Entry 10 sets bit 2 of presence byte 1.
      const uint32_t word = LoadBE32(p.data() + 4108 + 4 * k);
      section.push_back(uint8_t(word));
      section.push_back(uint8_t(word >> 8));
      section.push_back(uint8_t(word >> 16));
      if ((word >> 24) != 0) presence[size_t(k / 8)] |= uint8_t(1u << (k % 8));
    }
    section.insert(section.end(), presence.begin(), presence.end());
  }
  const uint32_t coded = uint32_t(section.size() - kWriterHeaderSize);
  FinishSection(section, 2, uint32_t(p.size()), coded, layoutVersion, thumbnail.guid, native);
  return section;
}

std::vector<uint8_t> WriteSaveFile(const Contents& contents, uint32_t layoutVersion, bool native) {
  const Layout& layout = LayoutFor(layoutVersion);
  std::vector<uint8_t> file(layout.totalSize, 0);
  auto place = [&](uint32_t offset, const std::vector<uint8_t>& bytes) {
    std::memcpy(file.data() + offset, bytes.data(), bytes.size());
  };
  std::vector<uint8_t> config = contents.config;
  // A config of another length is padded with zeros or cut, so it cannot run into the next block.
  config.resize(layout.configSize, 0);
  place(layout.offsets[0], config);
  if (contents.valid) {
    place(layout.offsets[1], std::vector<uint8_t>(kWriterValidText, kWriterValidText + 16));
  }
  place(layout.offsets[2], WriteSection(0, layoutVersion, contents.host, native));
  place(layout.offsets[3], WriteSection(1, layoutVersion, contents.both, native));
  // All six slots are written; those beyond the given thumbnails get the empty header, and
  // thumbnails past the sixth are ignored.
  for (uint32_t slot = 0; slot < 6; ++slot) {
    const Thumbnail empty;
    const Thumbnail& t = slot < contents.thumbnails.size() ? contents.thumbnails[slot] : empty;
    place(layout.offsets[4] + slot * layout.thumbSlotSize,
          WriteThumbnailSlot(layoutVersion, layout.thumbSlotSize, t, native));
  }
  place(layout.offsets[5], WriteSection(3, layoutVersion, contents.house, native));
  return file;
}

// Makes 12 head bytes, one more from version 134 on, 4096 patterned bytes and 256 four-byte
// entries: 5132 or 5133 bytes in all.
std::vector<uint8_t> WriteThumbnailPicture(int version, uint8_t seed) {
  std::vector<uint8_t> p(12, 0);
  StoreLE32(p.data() + 4, uint32_t(version));
  StoreLE32(p.data() + 8, Tag("thmb"));
  if (version >= 134) p.push_back(1);
  // i * 7 alone repeats every 256 bytes; the shifted term adds 4 over that distance, so
  // neighbouring stretches differ.
  for (int i = 0; i < 4096; ++i) p.push_back(uint8_t(seed + i * 7 + (i >> 6)));
  for (int k = 0; k < 256; ++k) {
    p.push_back(uint8_t(k + seed));
    p.push_back(uint8_t(k * 3));
    p.push_back(uint8_t(255 - k));
    p.push_back(uint8_t((k % 5) * 32));
  }
  return p;
}

Resource MakeResource(uint32_t type, uint16_t id, uint32_t n, uint8_t seed) {
  Resource r{type, id, std::vector<uint8_t>(n)};
  // The last term makes each 256-byte stretch differ: byte 0 is the seed, byte 256 the seed plus
  // 1, wrapping at 256.
  for (uint32_t i = 0; i < n; ++i) r.bytes[i] = uint8_t(seed + i * 31 + (i >> 8));
  return r;
}

// Sections and keys keep the given order, repeats included, and nothing is escaped. A blank line
// closes each section, the last one too.
std::string WriteOptionsText(const std::vector<OptionsSection>& sections,
                             const std::string& lineEnd) {
  std::string text;
  for (const OptionsSection& section : sections) {
    text += "[" + section.first + "]" + lineEnd;
    for (const auto& key : section.second) text += key.first + "=" + key.second + lineEnd;
    text += lineEnd;
  }
  return text;
}

}  // namespace savefile
