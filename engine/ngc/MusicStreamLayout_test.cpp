#include "engine/ngc/MusicStreamLayout.h"

#include <gtest/gtest.h>

#include <array>

#include "base/ByteOrder.h"

namespace {

std::array<uint8_t, kMusicHeaderSize> MusicHeaderWithBytes(uint32_t dataBytes) {
  std::array<uint8_t, kMusicHeaderSize> header{};
  StoreBE32(header.data() + 4, dataBytes * 2);  // the header counts nibbles
  StoreBE32(header.data() + 8, 32000);
  return header;
}

struct MusicLayoutCase {
  uint32_t dataBytes;
  uint64_t size;
  int channels;
  uint32_t firstRoom, secondStart, secondRoom;
};

TEST(MusicStreamLayoutTest, ChannelsAndRoomsFromTheFirstHeader) {
  const MusicLayoutCase cases[] = {
      {1000, 96 + 1000, 1, 1000, 0, 0},      // mono, exactly filled
      {1000, 96 + 1999, 1, 1999, 0, 0},      // one byte short of a second channel
      {1000, 96 + 2000, 2, 952, 1048, 952},  // stereo: halves of 1048 bytes
      {1000, 2 * (96 + 1000), 2, 1000, 1096, 1000},
      {0, 96, 0, 0, 0, 0},     // "stereo" by the count, but a half cannot hold a header
      {40, 176, 0, 0, 0, 0},   // halves of 88 bytes: the second channel would lie past the end
      {40, 192, 2, 0, 96, 0},  // halves that hold just their headers: nothing fits after them
      {0, 95, 0, 0, 0, 0},     // shorter than a header
  };
  for (const MusicLayoutCase& c : cases) {
    const auto header = MusicHeaderWithBytes(c.dataBytes);
    const MusicStreamLayout layout = PlanMusicStream(header.data(), c.size);
    SCOPED_TRACE(c.size);
    EXPECT_EQ(layout.channels, c.channels);
    EXPECT_EQ(layout.firstRoom, c.firstRoom);
    EXPECT_EQ(layout.secondStart, c.secondStart);
    EXPECT_EQ(layout.secondRoom, c.secondRoom);
  }
}

TEST(MusicStreamLayoutTest, ARecordIsFilledOnlyWhenItsDataFit) {
  const auto header = MusicHeaderWithBytes(100);
  NGCStreamInfo record{};
  record.dataOffset = 7;
  EXPECT_FALSE(FillMusicRecord(record, header.data(), nullptr, 500, 99, false));
  EXPECT_EQ(record.dataOffset, 7u);
  ASSERT_TRUE(FillMusicRecord(record, header.data(), nullptr, 500, 100, true));
  EXPECT_EQ(record.dataOffset, 500u);
  EXPECT_EQ(record.dataLength, 96u);  // whole 32-byte blocks
  EXPECT_EQ(record.sampleRate, 32000);
  EXPECT_EQ(record.flags, NGCStreamInfo::kLoop);
}

}  // namespace
