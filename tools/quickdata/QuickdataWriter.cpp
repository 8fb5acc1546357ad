/*
 * Lays out and serialises a quick-data resource, and converts pointer lists between plain word
 * offsets and packed entries. Writing goes over the same parts twice in the same order: first only
 * sizes are added up to learn where each part lands, then the directories and bytes are emitted on
 * the strength of those offsets. Fix-ups must already be encoded when they reach the writer, which
 * stores them as given.
 */
#include "tools/quickdata/QuickdataWriter.h"

#include <algorithm>

#include "tools/resindex/ByteWriter.h"

namespace {

constexpr uint32_t kDirectorySize = 24;

}  // namespace

std::vector<uint8_t> WriteQuickdata(const QuickdataFile& file, QuickdataFileLayout* layout) {
  QuickdataFileLayout at;
  const uint32_t languages = static_cast<uint32_t>(file.languages.size());
  // The image's directory and one per language come first, so two languages put the image at 24 *
  // 3 = 72.
  uint32_t offset = kDirectorySize * (1 + languages);
  at.imageOffset = offset;
  offset += static_cast<uint32_t>(file.image.data.size());
  for (const QuickdataBlock& block : file.languages) {
    at.languageOffsets.push_back(offset);
    offset += static_cast<uint32_t>(block.data.size());
  }
  at.imageFixupOffset = offset;
  offset += static_cast<uint32_t>(4 * file.image.fixups.size());
  for (const QuickdataBlock& block : file.languages) {
    at.languageFixupOffsets.push_back(offset);
    offset += static_cast<uint32_t>(4 * block.fixups.size());
  }

  // The writes below must keep the order in which the offsets were added up, or the directories
  // would point at the wrong parts. No padding goes in between.
  ByteWriter out;
  auto directory = [&](uint32_t dataOffset, const QuickdataBlock& block, uint32_t fixupOffset,
                       uint32_t address) {
    out.U32(kDirectorySize)
        .U32(dataOffset)
        .U32(static_cast<uint32_t>(block.data.size()))
        .U32(fixupOffset)
        .U32(static_cast<uint32_t>(4 * block.fixups.size()))
        .U32(address);
  };
  directory(at.imageOffset, file.image, at.imageFixupOffset, file.buildAddress);
  for (uint32_t i = 0; i < languages; ++i) {
    directory(at.languageOffsets[i], file.languages[i], at.languageFixupOffsets[i], 0);
  }
  out.Bytes(file.image.data);
  for (const QuickdataBlock& block : file.languages) out.Bytes(block.data);
  for (uint32_t e : file.image.fixups) out.U32(e);
  for (const QuickdataBlock& block : file.languages) {
    for (uint32_t e : block.fixups) out.U32(e);
  }
  if (layout != nullptr) *layout = at;
  return out.take();
}

std::vector<uint32_t> DecodeFixups(const std::vector<uint32_t>& entries) {
  std::vector<uint32_t> words;
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint32_t e = entries[i];
    switch (e & 3) {
      case 0:
        words.push_back(e);
        break;
      case 1:
        // A run needs its start from the next entry, which is then skipped: 17 followed by 256
        // gives 17 >> 2 = 4 words, 256 to 268.
        if (i + 1 >= entries.size()) return words;
        for (uint32_t k = 0; k < (e >> 2); ++k) words.push_back(entries[i + 1] + 4 * k);
        ++i;
        break;
      default:
        for (uint32_t k = 0; k < (e & 3); ++k) words.push_back((e & ~3u) + 4 * k);
        break;
    }
  }
  return words;
}

std::vector<uint32_t> EncodeFixups(std::vector<uint32_t> wordOffsets) {
  std::sort(wordOffsets.begin(), wordOffsets.end());
  wordOffsets.erase(std::unique(wordOffsets.begin(), wordOffsets.end()), wordOffsets.end());
  std::vector<uint32_t> entries;
  size_t i = 0;
  while (i < wordOffsets.size()) {
    size_t run = 1;
    while (i + run < wordOffsets.size() && wordOffsets[i + run] == wordOffsets[i] + 4 * run) ++run;
    const uint32_t first = wordOffsets[i];
    // Two low bits can mark a run of two or three in the offset itself, which works only because
    // offsets are multiples of 4. Longer runs take two entries.
    if (run >= 4) {
      entries.push_back(static_cast<uint32_t>(run << 2) | 1);
      entries.push_back(first);
    } else if (run == 1) {
      entries.push_back(first);
    } else {
      entries.push_back(first | static_cast<uint32_t>(run));
    }
    i += run;
  }
  return entries;
}
