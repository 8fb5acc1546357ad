/*
 * Checks the folder view on a folder made by the writer, then runs Validate over small hand-built
 * tables that each break one rule or none.
 */
#include "engine/resource/EFolder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"

namespace {

TEST(EFolder, ViewGivesCountOffsetsAndBlocks) {
  // Blocks of 2, 3 and 0 bytes follow a table of 4 + 4 * 4 = 20 bytes, so the offsets are 20, 22,
  // 25 and 25.
  const std::vector<uint8_t> bytes = WriteFolder({{'a', 0}, {1, 2, 3}, {}});
  const EFolder folder(bytes.data());
  EXPECT_EQ(3u, folder.GetCount());
  EXPECT_EQ(4u, folder.GetHeaderSize());
  EXPECT_EQ(20u, folder.GetIndexSize());
  EXPECT_EQ(20u, folder.GetBlockOffset(0));
  EXPECT_EQ(22u, folder.GetBlockOffset(1));
  EXPECT_EQ(25u, folder.GetDataSize());
  EXPECT_EQ(bytes.size(), folder.GetDataSize());
  EXPECT_EQ(bytes.data() + 22, folder[1]);
  EXPECT_EQ(3, folder[1][2]);
  EXPECT_EQ(0u, folder.GetBlockSize(2));
  EXPECT_TRUE(EFolder::Validate(bytes.data(), 25, 62));
}

TEST(EFolder, ValidateChecksTheTableAgainstTheBytes) {
  auto folder = [](std::vector<uint32_t> words) {
    ByteWriter w;
    for (uint32_t v : words) w.U32(v);
    // Eight bytes stand in for the blocks: two blocks have a 16-byte table, which makes 24 bytes
    // in all.
    w.Bytes(std::vector<uint8_t>(8, 0));
    return w.take();
  };
  // The size is given apart from the bytes, so one folder can be declared too short or too long.
  // Validate reads nothing but the table, so a declared 26 over 24 real bytes stays inside the
  // vector.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t size, maxBlocks;
    bool valid;
  } cases[] = {
      {"no blocks", folder({0, 8}), 8, 62, true},
      {"two blocks", folder({2, 16, 20, 24}), 24, 62, true},
      {"size is not the last offset", folder({2, 16, 20, 24}), 26, 62, false},
      {"more blocks than allowed", folder({2, 16, 20, 24}), 24, 1, false},
      {"table beyond the bytes", folder({2, 16, 20, 24}), 12, 62, false},
      {"offset before the table's end", folder({2, 12, 20, 24}), 24, 62, false},
      {"falling offsets", folder({2, 20, 16, 24}), 24, 62, false},
      {"offset beyond the bytes", folder({2, 16, 30, 24}), 24, 62, false},
      {"too short for a count and an offset", folder({0}), 4, 62, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.valid, EFolder::Validate(c.bytes.data(), c.size, c.maxBlocks)) << c.name;
  }
}

}  // namespace
