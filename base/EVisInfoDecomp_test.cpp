#include "base/EVisInfoDecomp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/AnimChannelTestBits.h"

namespace {

TEST(EVisInfoDecompTest, OneBitPerFrameTruncatedTime) {
  animbits::BitWriter w;
  w.Put(0, 30).Put(0b0100,
                   4);  // frames 0..3 from bit 30: only frame 2 visible, across the word boundary
  EBitArray bits;
  w.Load(bits);
  EVisInfoDecomp d;
  d.Init(&bits, 30);
  const struct {
    float t;
    bool visible;
  } cases[] = {{0.0f, false},
               {1.99f, false},
               {2.0f, true},
               {2.5f, true},
               {2.999f, true},
               {3.0f, false},
               // Past the array, and times that are no frame at all.
               {4.0f, false},
               {1e12f, false},
               {-5.0f, false},
               {NAN, false}};
  for (const auto& c : cases) EXPECT_EQ(c.visible, d.GetFrame(c.t)) << c.t;
  EVisInfoDecomp empty;
  EXPECT_FALSE(empty.GetFrame(0.0f));
}

}  // namespace
