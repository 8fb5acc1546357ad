/*
 * Checks the self-relative array view against a small hand-built image: the empty view, counting,
 * iteration and indexing, and an array too far away to be reached.
 */
#include "base/VECTOR.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record as it lies in a loaded image: a view word, then the counted array it points at.
struct Image {
  VECTOR<uint16_t> view;
  // Must lie directly before the elements, because size() reads the four bytes in front of the
  // first one.
  unsigned char count[4];
  uint16_t elements[3];
};

TEST(VECTORTest, NullViewIsEmpty) {
  VECTOR<int> v;
  EXPECT_EQ(v.size(), 0u);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.begin(), nullptr);
  EXPECT_EQ(v.begin(), v.end());
  EXPECT_EQ(v.VectorGetByIndex(0), nullptr);
}

TEST(VECTORTest, ReadsTheBigEndianCountBeforeTheFirstElement) {
  Image image;
  const unsigned char count[4] = {0, 0, 0, 3};
  std::memcpy(image.count, count, 4);
  image.elements[0] = 10;
  image.elements[1] = 20;
  image.elements[2] = 30;
  ASSERT_TRUE(image.view.SetData(image.elements));

  EXPECT_EQ(image.view.size(), 3u);
  EXPECT_EQ(image.view.begin(), image.elements);
  EXPECT_EQ(image.view.end(), image.elements + 3);
  EXPECT_EQ(image.view[2], 30);
  int sum = 0;
  for (uint16_t e : image.view) sum += e;
  EXPECT_EQ(sum, 60);

  struct IndexCase {
    int index;
    const uint16_t* want;
  };
  const IndexCase cases[] = {
      {0, &image.elements[0]}, {2, &image.elements[2]}, {3, nullptr}, {-1, nullptr}};
  // Index 3 equals the size and is already outside; -1 is refused before the cast to unsigned.
  for (const IndexCase& c : cases)
    EXPECT_EQ(image.view.VectorGetByIndex(c.index), c.want) << c.index;

  // A count of 0x01000000 is read big-endian, not as 1.
  const unsigned char big[4] = {1, 0, 0, 0};
  // The view needs no new SetData, since the count is read from the image on each call.
  std::memcpy(image.count, big, 4);
  EXPECT_EQ(image.view.size(), 0x01000000u);

  image.view.SetData(nullptr);
  EXPECT_EQ(image.view.size(), 0u);
}

TEST(VECTORTest, AnArrayOutOfReachLeavesAnEmptyView) {
  Image image;
  // 8 GiB away, beyond the 2 GiB reach of a signed 32-bit distance; the address is only
  // subtracted, not read.
  const uintptr_t far = reinterpret_cast<uintptr_t>(&image) + (uintptr_t(1) << 33);
  EXPECT_FALSE(image.view.SetData(reinterpret_cast<const uint16_t*>(far)));
  EXPECT_EQ(image.view.size(), 0u);
}

}  // namespace
