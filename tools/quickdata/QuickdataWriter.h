// Writer of the stored form of a quick-data resource (all words big-endian):
//
//   0        main export directory: 24, image offset, image size, fix-up list offset, its size, and
//   the
//            address the image and its language blocks were built for
//   24       one export directory per language (the same six words; the last is not read)
//   ...      the image, then each language block, then the image's fix-up list, then each language
//            block's fix-up list
//
// A fix-up list is a sequence of 32-bit entries e, offsets into their block whose two low bits give
// the kind: 0 one pointer at e; 1 a run of e >> 2 pointers starting at the offset given by the next
// entry; 2 two and 3 three consecutive pointers at e & ~3. A loaded block holds the image, then (at
// the image size rounded up to 4) one language block, so pointers into a language block are built
// for build address + the rounded image size.
#pragma once

#include <cstdint>
#include <vector>

struct QuickdataBlock {
  std::vector<uint8_t> data;
  std::vector<uint32_t> fixups;  // the encoded entries, as stored
};

struct QuickdataFile {
  uint32_t buildAddress = 0;
  QuickdataBlock image;
  std::vector<QuickdataBlock> languages;
};

// Where the writer put each part, as offsets from the resource's first byte.
struct QuickdataFileLayout {
  uint32_t imageOffset = 0;
  uint32_t imageFixupOffset = 0;
  std::vector<uint32_t> languageOffsets;
  std::vector<uint32_t> languageFixupOffsets;
};

std::vector<uint8_t> WriteQuickdata(const QuickdataFile& file,
                                    QuickdataFileLayout* layout = nullptr);

// Encodes the offsets of pointer words (any order, each a multiple of 4) as a fix-up list: runs of
// four or more consecutive words as kind 1, runs of three and two as kinds 3 and 2, single words as
// kind 0.
std::vector<uint32_t> EncodeFixups(std::vector<uint32_t> wordOffsets);
// Expands a fix-up list back into the offsets of its pointer words, in list order, as a reader
// would; a kind-1 entry without its start entry ends the list.
std::vector<uint32_t> DecodeFixups(const std::vector<uint32_t>& entries);

// The image size rounded up to 4: where a language block lies in the loaded block.
inline uint32_t QuickdataLanguageBase(uint32_t imageSize) { return (imageSize + 3) & ~3u; }
