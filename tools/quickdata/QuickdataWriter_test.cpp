/*
 * Checks the fix-up encoding in both directions and the exact byte layout of a small resource. The
 * expected numbers are worked out by hand, so a change to the stored form shows up here even if
 * writer and layout still agree with each other.
 */
#include "tools/quickdata/QuickdataWriter.h"

#include "tools/resindex/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(QuickdataWriterTest, FixupListsUseEachKindForItsRunLength) {
  const struct {
    std::vector<uint32_t> words;
    std::vector<uint32_t> expected;
  } cases[] = {
      {{8}, {8}},
      {{8, 12}, {8 | 2}},
      {{20, 24, 28}, {20 | 3}},
      {{256, 260, 264, 268}, {(4 << 2) | 1, 256}},
      // unsorted, duplicated, and mixed runs
      {{40, 0, 4, 44, 48, 52, 56, 100, 4}, {0 | 2, (5 << 2) | 1, 40, 100}},
      {{}, {}},
  };
  // Decoding gives back the sorted offsets without duplicates, not the input order. In the mixed
  // case 0 and 4 pack into 2, the five words from 40 into 21 and 40, and 100 stands alone.
  for (const auto& c : cases) {
    const std::vector<uint32_t> entries = EncodeFixups(c.words);
    EXPECT_EQ(entries, c.expected);
    std::vector<uint32_t> sorted = c.words;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(DecodeFixups(entries), sorted);
  }
}

TEST(QuickdataWriterTest, DirectoriesPointAtEachBlockAndItsList) {
  QuickdataFile file;
  file.buildAddress = 0x80001000;
  // The six-byte image makes the first language start at 78, which shows that blocks are packed
  // without rounding.
  file.image = {{1, 2, 3, 4, 5, 6}, {0}};
  file.languages = {{{0xA, 0xB, 0xC, 0xD}, {0, 4}}, {{0xE, 0xF}, {}}};
  QuickdataFileLayout layout;
  const std::vector<uint8_t> bytes = WriteQuickdata(file, &layout);

  ASSERT_EQ(bytes.size(), 72u + 6 + 4 + 2 + 4 + 8);
  EXPECT_EQ(layout.imageOffset, 72u);
  EXPECT_EQ(layout.languageOffsets, (std::vector<uint32_t>{78, 82}));
  EXPECT_EQ(layout.imageFixupOffset, 84u);
  EXPECT_EQ(layout.languageFixupOffsets, (std::vector<uint32_t>{88, 96}));
  const uint32_t main[6] = {24, 72, 6, 84, 4, 0x80001000};
  const uint32_t first[6] = {24, 78, 4, 88, 8, 0};
  const uint32_t second[6] = {24, 82, 2, 96, 0, 0};
  for (int w = 0; w < 6; ++w) {
    EXPECT_EQ(BE32At(bytes, 4 * w), main[w]) << w;
    EXPECT_EQ(BE32At(bytes, 24 + 4 * w), first[w]) << w;
    EXPECT_EQ(BE32At(bytes, 48 + 4 * w), second[w]) << w;
  }
  EXPECT_EQ(bytes[72], 1);
  EXPECT_EQ(bytes[78], 0xA);
  EXPECT_EQ(bytes[82], 0xE);
  // The first language's list starts at 88, so its second entry is at 92.
  EXPECT_EQ(BE32At(bytes, 92), 4u);
}

}  // namespace
