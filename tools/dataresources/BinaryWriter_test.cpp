/*
 * Reads words back at fixed offsets to check the file header, the block and the place of the
 * fix-up table.
 */
#include "tools/dataresources/BinaryWriter.h"

#include "tools/resindex/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(BinaryWriterTest, HeaderThenBlock) {
  const std::vector<uint8_t> file = WriteBinaryResource("blob", {5, 6, 7});
  EXPECT_EQ(BE32At(file, 0), 7u);
  EXPECT_EQ(BE32At(file, 4), 0x42494E52u);
  // The block length follows 16 bytes and the 5 that the name "blob" takes.
  EXPECT_EQ(BE32At(file, 21), 3u);
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 3, file.end()), (std::vector<uint8_t>{5, 6, 7}));
}

TEST(BinaryWriterTest, EmbeddedImageTableFollowsTheAlignedPayload) {
  const std::vector<uint8_t> image = WriteEmbeddedImage({0, 0, 0, 20, 1}, {16});
  // 16 header bytes, 5 of payload and 3 of padding make 24; the count and one offset add 8.
  ASSERT_EQ(image.size(), 24u + 8);
  EXPECT_EQ(BE32At(image, 4), 24u);
  EXPECT_EQ(BE32At(image, 16), 20u);
  EXPECT_EQ(BE32At(image, 24), 1u);
  EXPECT_EQ(BE32At(image, 28), 16u);
  EXPECT_EQ(BE32At(WriteEmbeddedImage({1, 2, 3, 4}, {}), 4), 0u);
}

}  // namespace
