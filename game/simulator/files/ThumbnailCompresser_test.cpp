// The thumbnail coder: pictures shorter than the slot stored unchanged, longer ones packed to
// 4,909 bytes with the palette words' top bytes reduced to presence bits, and the room checks.
#include "game/simulator/files/ThumbnailCompresser.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/ByteOrder.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ThumbnailCompresser, CodesByTheSlotSize) {
  const Bytes picture = savefile::WriteThumbnailPicture(226, 9);
  ASSERT_EQ(picture.size(), 5133u);
  struct Case {
    uint32_t slotSize;
    int coded;
    uint8_t mode;
  };
  const Case cases[] = {
      {6144, 5134, 0},  // layout 17: stored
      {5134, 5134, 0},  // one byte longer than the picture: stored
      {5133, 4909, 2},  // the picture's own length: packed
      {2048, 4909, 2},  // layout 16: packed
  };
  for (const Case& c : cases) {
    Bytes coded(6144, 0xEE);
    EXPECT_EQ(ThumbnailCompresser::Encode(picture.data(), 5133, coded.data(), 6144, c.slotSize),
              c.coded)
        << c.slotSize;
    EXPECT_EQ(coded[0], c.mode);
    Bytes back(5133, 0xEE);
    ASSERT_EQ(ThumbnailCompresser::Decode(coded.data(), c.coded, back.data(), 5133), 5133);
    if (c.mode == 0) {
      EXPECT_EQ(back, picture);
      continue;
    }
    EXPECT_TRUE(std::equal(picture.begin(), picture.begin() + 4108, back.begin()));
    for (int k = 0; k < 256; ++k) {
      const uint32_t was = LoadBE32(picture.data() + 4108 + 4 * k);
      const uint32_t now = LoadBE32(back.data() + 4108 + 4 * k);
      EXPECT_EQ(now & 0xFFFFFF, was & 0xFFFFFF) << k;
      EXPECT_EQ(now >> 24, (was >> 24) != 0 ? 0xFFu : 0u) << k;
    }
    EXPECT_EQ(back[5132], 0);
  }
}

TEST(ThumbnailCompresser, PackedLayoutPlacesWordsAndPresenceBits) {
  Bytes picture(5133, 0);
  StoreBE32(picture.data() + 4108 + 4 * 9, 0x7F112233);  // word 9: present, low bytes 33 22 11
  Bytes coded(4909);
  ASSERT_EQ(ThumbnailCompresser::Encode(picture.data(), 5133, coded.data(), 4909, 2048), 4909);
  EXPECT_EQ(coded[4109 + 27], 0x33);
  EXPECT_EQ(coded[4110 + 27], 0x22);
  EXPECT_EQ(coded[4111 + 27], 0x11);
  EXPECT_EQ(coded[4877 + 1], 0x02);  // bit 9 % 8 of byte 9 / 8
  EXPECT_EQ(coded[4877], 0x00);
}

TEST(ThumbnailCompresser, EmptyUnknownAndShortInputs) {
  Bytes out(6000, 0);
  const uint8_t modeOne[4] = {1, 2, 3, 4};
  EXPECT_EQ(ThumbnailCompresser::Decode(modeOne, 4, out.data(), 6000), -1);
  EXPECT_EQ(ThumbnailCompresser::Decode(modeOne, 0, out.data(), 6000), 0);
  EXPECT_EQ(ThumbnailCompresser::Encode(modeOne, 0, out.data(), 6000, 6144), 0);
  const uint8_t stored[4] = {0, 7, 8, 9};
  EXPECT_EQ(ThumbnailCompresser::Decode(stored, 4, out.data(), 3), 3);
  EXPECT_EQ(out[2], 9);
  // Too little room to decode or encode.
  EXPECT_EQ(ThumbnailCompresser::Decode(stored, 4, out.data(), 2), -1);
  EXPECT_EQ(ThumbnailCompresser::Encode(stored, 4, out.data(), 4, 6144), 0);
  const Bytes picture = savefile::WriteThumbnailPicture(226, 1);
  EXPECT_EQ(ThumbnailCompresser::Encode(picture.data(), 5133, out.data(), 4908, 2048), 0);
  // A packed form must be whole; a picture too short to pack is refused.
  Bytes packed(4909, 0);
  packed[0] = 2;
  EXPECT_EQ(ThumbnailCompresser::Decode(packed.data(), 4908, out.data(), 6000), -1);
  EXPECT_EQ(ThumbnailCompresser::Decode(packed.data(), 4909, out.data(), 5132), -1);
  EXPECT_EQ(ThumbnailCompresser::Encode(picture.data(), 3000, out.data(), 6000, 2048), 0);
}

}  // namespace
