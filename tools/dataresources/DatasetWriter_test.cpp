/*
 * Builds a dataset of two entries, one padded and one not, and checks the body at computed offsets
 * before checking the file header around it.
 */
#include "tools/dataresources/DatasetWriter.h"

#include "tools/resindex/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(DatasetWriterTest, EntriesFollowTheBlockAndCountWithPaddingBeforeTheBytes) {
  DatasetWriter writer;
  writer.Add("binaries", 0x11, {1, 2, 3}, 2);
  writer.Add("textures", 0x22, {9});
  const std::vector<uint8_t> body = writer.Body();

  // 132 is the 128-byte block and the count; each entry has 44 fixed bytes, a 32-byte name and
  // three words.
  ASSERT_EQ(body.size(), 132u + (44 + 2 + 3) + (44 + 1));
  EXPECT_EQ(BE32At(body, 128), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[132])), "binaries");
  EXPECT_EQ(body[132 + 31], 0);
  EXPECT_EQ(BE32At(body, 164), 0x11u);
  EXPECT_EQ(BE32At(body, 168), 3u);
  EXPECT_EQ(BE32At(body, 172), 2u);
  EXPECT_EQ(body[176], 0xEE);
  EXPECT_EQ(body[178], 1);
  // The second entry starts at 132 + 44 + 2 + 3 = 181.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[181])), "textures");
  EXPECT_EQ(body.back(), 9);

  // Header: version 13, type DTST, no variant, the name, the body size.
  const std::vector<uint8_t> file = writer.Write("bundle");
  EXPECT_EQ(BE32At(file, 0), 13u);
  EXPECT_EQ(BE32At(file, 4), 0x44545354u);
  EXPECT_EQ(BE32At(file, 12), 7u);
  EXPECT_EQ(BE32At(file, 23), body.size());
}

}  // namespace
