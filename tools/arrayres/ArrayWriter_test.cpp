/*
 * Holds the writer to the game's own _c2DArray. Each sample is written, streamed into a _c2DArray
 * and compared, then streamed out again and compared byte for byte, so both sides must agree on
 * packet choice and padding. The legacy layout is checked by its header, size and first element
 * alone.
 */
#include "tools/arrayres/ArrayWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/_c2DArray.h"

namespace {

arrayres::Array MakeArray(int rows, int columns, int elementSize, int seed) {
  arrayres::Array a;
  a.rows = rows;
  a.columns = columns;
  a.elementSize = elementSize;
  a.elements.resize(size_t(rows) * columns * elementSize);
  for (size_t i = 0; i < a.elements.size(); ++i) {
    // Stretches of equal bytes of several lengths between varied ones.
    a.elements[i] = seed == 0 ? 0x11 : uint8_t((i / size_t(seed)) % 3 == 0 ? 0 : i * 13);
  }
  return a;
}

// The writer's resources are what the game's arrays write and read back.
TEST(ArrayWriterTest, WrittenArraysMatchTheGamesArrays) {
  // Seed 5 gives zero stretches too short for a run packet, seed 9 ones just long enough. 4 x
  // 10000 equal bytes exceed one packet's count, and 0 rows give no elements.
  const arrayres::Array cases[] = {
      MakeArray(1, 100, 1, 0),       MakeArray(4, 10000, 1, 0), MakeArray(3, 7, 2, 5),
      MakeArray(8, 64, 1, 9),        MakeArray(2, 50, 4, 3),    MakeArray(0, 9, 1, 1),
      MakeArray(1, 40000, 1, 20000),
  };
  for (const arrayres::Array& a : cases) {
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << a.rows << "x" << a.columns << "x" << a.elementSize << " " << compressed);
      std::vector<uint8_t> written = arrayres::WriteArray(a, compressed);
      _c2DArray array(1, 0, 0, BString("Written"));
      ReconBuffer reader(written.data(), int(written.size()), ReconBuffer::kRead);
      // false is passed for compressed streams too: when reading, the flag in the stream decides.
      array.DoStream(&reader, false);
      ASSERT_FALSE(reader.Failed());
      EXPECT_EQ(int(written.size()), reader.GetPosition());
      EXPECT_EQ(a.rows, array.GetXSize());
      EXPECT_EQ(a.columns, array.GetYSize());
      if (!a.elements.empty()) {
        EXPECT_EQ(0, std::memcmp(array.GetRow(0), a.elements.data(), a.elements.size()));
      }
      // With no memory behind it, this buffer serves to measure the size for the real pass.
      ReconBuffer counter;
      array.DoStream(&counter, compressed);
      std::vector<uint8_t> again(size_t(counter.GetPosition()));
      ReconBuffer writer(again.data(), int(again.size()), ReconBuffer::kWrite);
      array.DoStream(&writer, compressed);
      EXPECT_EQ(written, again);
    }
  }
}

TEST(ArrayWriterTest, LegacyLayoutHeader) {
  const std::vector<uint8_t> legacy = arrayres::WriteLegacyArray(MakeArray(2, 3, 2, 0));
  // The header, four bytes for each of 2 rows, then 2 x 3 x 2 element bytes, which puts the first
  // element at offset 16.
  ASSERT_EQ(8u + 8u + 12u, legacy.size());
  EXPECT_EQ((std::vector<uint8_t>{0, 2, 0, 2, 0, 3, 0, 0}),
            std::vector<uint8_t>(legacy.begin(), legacy.begin() + 8));
  EXPECT_EQ(0x11, legacy[16]);
}

}  // namespace
