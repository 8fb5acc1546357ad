/*
 * Writes one chunk with data and one empty chunk with a false size word, then checks the body and
 * the file header.
 */
#include "tools/dataresources/TreeSetWriter.h"

#include "tools/resindex/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(TreeSetWriterTest, ChunksFollowTheFileHeaderWithTheirSizeIdAndName) {
  TreeSetWriter writer;
  writer.AddTree(0x1234, "Main", {0xAA, 0xBB});
  writer.AddChunk("BCON", 7, "consts", {}, 3u);
  const std::vector<uint8_t> body = writer.Body();

  // The false size of 3 does not shorten the second chunk: it still takes its 76 header bytes.
  ASSERT_EQ(body.size(), 64u + 78 + 76);
  EXPECT_EQ(std::string(body.begin() + 64, body.begin() + 68), "BHAV");
  EXPECT_EQ(BE32At(body, 68), 78u);
  EXPECT_EQ(body[72], 0x12);
  EXPECT_EQ(body[73], 0x34);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[76])), "Main");
  EXPECT_EQ(body[140], 0xAA);
  // The second chunk starts at 64 + 78 = 142, with its size word 4 bytes on.
  EXPECT_EQ(std::string(body.begin() + 142, body.begin() + 146), "BCON");
  EXPECT_EQ(BE32At(body, 146), 3u);  // the size word as asked

  const std::vector<uint8_t> file = writer.Write("trees");
  EXPECT_EQ(BE32At(file, 0), 8u);
  EXPECT_EQ(BE32At(file, 4), 0x51454C54u);
}

}  // namespace
