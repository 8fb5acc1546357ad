/*
 * Builds one small file from a named resource and a free block and compares its header, first
 * block and index with bytes worked out by hand. The same writer then builds a version 2.0 file,
 * which ends after the blocks.
 */
#include "tools/iff/IffWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(IffWriter, HeaderBlocksAndMap) {
  IffWriter iff;
  iff.AddResource(IffType("STR#"), 128, "names", {1, 2, 3});
  iff.AddFreeBlock(100);
  const std::vector<uint8_t> file = iff.Build();
  ASSERT_GE(file.size(), 64u + 79 + 100 + 76);
  EXPECT_EQ(0, std::memcmp(file.data(),
                           "IFF FILE 2.5:TYPE FOLLOWED BY SIZE\0 QUILLON FARBEK & VORLO 1", 60));
  // The sum is 243, which fits one byte, so the big-endian offset below has three leading zeros.
  const uint32_t mapOffset = 64 + 79 + 100;
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, uint8_t(mapOffset)}),
            std::vector<uint8_t>(file.begin() + 60, file.begin() + 64));
  EXPECT_EQ((std::vector<uint8_t>{'S', 'T', 'R', '#', 0, 0, 0, 79, 0, 128, 0, 0, 'n', 'a'}),
            std::vector<uint8_t>(file.begin() + 64, file.begin() + 78));
  EXPECT_EQ('r', file[mapOffset]);
  EXPECT_EQ(0x10, file[mapOffset + 11]);
  // The packed index: header, free total 100, one list of one node at 64.
  const std::vector<uint8_t> stream(file.begin() + mapOffset + 76, file.end());
  EXPECT_EQ((std::vector<uint8_t>{0,  0, 0, 0, 0,   0, 0,   0,   'p', 'm', 's', 'r', 100, 0,
                                  0,  0, 1, 0, 0,   0, '#', 'R', 'T', 'S', 1,   0,   0,   0,
                                  64, 0, 0, 0, 128, 0, 0,   0,   'n', 'a', 'm', 'e', 's', 0}),
            stream);
  const std::vector<uint8_t> old = iff.Build(IffWriter::kVersion20);
  EXPECT_EQ('0', old[11]);
  // Without a map the file is the header, 76 + 3 bytes of resource and the free block.
  EXPECT_EQ(64u + 79 + 100, old.size());
}

}  // namespace
