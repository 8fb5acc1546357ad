// The colour quantiser: palettes from small images, the pixel cache, nearest-entry search and a
// tree that runs short of nodes.
#include "base/ERTQuantize.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

using QuantizeRgb = std::array<unsigned char, 3>;

// Adds every colour `repeat` times, computes, and returns the palette size.
int QuantizeColours(ERTQuantize& q, const std::vector<QuantizeRgb>& colours, int repeat = 1) {
  for (int r = 0; r < repeat; ++r)
    for (const QuantizeRgb& c : colours) q.AddPixel(c.data());
  q.Compute();
  return q.GetPaletteSize();
}

TEST(ERTQuantize, OneColourGivesOneEntryAndIndexZero) {
  for (bool yuv : {false, true}) {
    ERTQuantize q;
    ASSERT_EQ(q.Init(255, 64 * 512, nullptr, nullptr, yuv), 1);
    const QuantizeRgb tan = {200, 150, 90};
    EXPECT_EQ(QuantizeColours(q, {tan}, 40), 1);
    unsigned char entry[3];
    q.GetPaletteEntry(0, entry);
    // Through the colour space and back, a colour may lose a step to truncation.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(entry[c], tan[c], yuv ? 1 : 0) << "yuv " << yuv;
    EXPECT_EQ(q.GetClosestColor(tan.data()), 0);
    const QuantizeRgb other = {10, 20, 30};
    EXPECT_EQ(q.GetClosestColor(other.data()), 0);
    EXPECT_EQ(q.GetState(), 2);
  }
}

TEST(ERTQuantize, FewColoursAreKeptAndCollidingCacheSlotsAreBothCounted) {
  ERTQuantize q;
  ASSERT_EQ(q.Init(8, 64 * 512, nullptr, nullptr, false), 1);
  // Keys 0 and 511 share cache slot 0: the first is flushed into the tree when the second comes.
  const std::vector<QuantizeRgb> colours = {{0, 0, 0}, {255, 1, 0}, {0, 0, 255}, {40, 200, 40}};
  ASSERT_EQ(QuantizeColours(q, colours), 4);
  std::set<int> indices;
  for (const QuantizeRgb& c : colours) {
    const int index = q.GetClosestColor(c.data());
    unsigned char entry[3];
    q.GetPaletteEntry(index, entry);
    EXPECT_EQ(QuantizeRgb({entry[0], entry[1], entry[2]}), c);
    indices.insert(index);
  }
  EXPECT_EQ(indices.size(), 4u);
  // Past the palette: black.
  unsigned char past[3] = {9, 9, 9};
  q.GetPaletteEntry(4, past);
  EXPECT_EQ(QuantizeRgb({past[0], past[1], past[2]}), QuantizeRgb({0, 0, 0}));
}

TEST(ERTQuantize, ReducesToTheRequestedCountAndMapsEveryPixelToANearEntry) {
  ERTQuantize q;
  ASSERT_EQ(q.Init(16, 64 * 512, nullptr, nullptr, true), 1);
  std::vector<QuantizeRgb> colours;
  for (int r = 0; r < 8; ++r)
    for (int g = 0; g < 8; ++g) colours.push_back({uint8_t(r * 32), uint8_t(g * 32), 128});
  const int size = QuantizeColours(q, colours);
  EXPECT_GE(size, 1);
  EXPECT_LE(size, 16);
  for (const QuantizeRgb& c : colours) {
    const int index = q.GetClosestColor(c.data());
    ASSERT_GE(index, 0);
    ASSERT_LT(index, size);
    unsigned char entry[3];
    q.GetPaletteEntry(index, entry);
    // Sixteen entries over an 8 x 8 grid of 32 steps: each pixel lies within a few steps.
    EXPECT_LE(std::abs(entry[0] - c[0]) + std::abs(entry[1] - c[1]), 160);
  }
}

TEST(ERTQuantize, SmallPalettesSearchLinearlyWithTiesToTheLowerIndexLargerOnesTheSubtree) {
  // 0 and 20 red lie at the same distance from 10: the linear search keeps the first.
  ERTQuantize small;
  ASSERT_EQ(small.Init(255, 64 * 512, nullptr, nullptr, false), 1);
  ASSERT_EQ(QuantizeColours(small, {{0, 0, 0}, {20, 0, 0}}), 2);
  unsigned char first[3];
  small.GetPaletteEntry(0, first);
  const QuantizeRgb between = {10, 0, 0};
  EXPECT_EQ(small.GetClosestColor(between.data()), 0);
  EXPECT_EQ(first[0], 0);

  // 17 entries: the subtree search still finds each exact colour.
  ERTQuantize large;
  ASSERT_EQ(large.Init(255, 64 * 512, nullptr, nullptr, false), 1);
  std::vector<QuantizeRgb> colours;
  for (int i = 0; i < 17; ++i) colours.push_back({uint8_t(i * 15), uint8_t(255 - i * 15), 0});
  ASSERT_EQ(QuantizeColours(large, colours), 17);
  for (const QuantizeRgb& c : colours) {
    unsigned char entry[3];
    large.GetPaletteEntry(large.GetClosestColor(c.data()), entry);
    EXPECT_EQ(QuantizeRgb({entry[0], entry[1], entry[2]}), c);
  }
}

TEST(ERTQuantize, ASmallNodeBudgetMakesTheTreeShallowerInsteadOfFailing) {
  ERTQuantize q;
  ASSERT_EQ(q.Init(255, 40 * 56, nullptr, nullptr, true), 1);
  EXPECT_EQ(q.GetNodeCapacity(), 39u);
  std::vector<QuantizeRgb> colours;
  for (int i = 0; i < 200; ++i) colours.push_back({uint8_t(i), uint8_t(i * 7), uint8_t(255 - i)});
  const int size = QuantizeColours(q, colours);
  EXPECT_LT(q.GetDepth(), 10u);
  EXPECT_GE(size, 1);
  for (const QuantizeRgb& c : colours) EXPECT_LT(q.GetClosestColor(c.data()), size);
  // Too few nodes for one descent: refused.
  ERTQuantize tiny;
  EXPECT_EQ(tiny.Init(255, 11 * 56, nullptr, nullptr, true), 0);
}

TEST(ERTQuantize4D, AlphaSeparatesOtherwiseEqualColours) {
  ERTQuantize4D* q = new ERTQuantize4D();
  ASSERT_EQ(q->Init(255, 64 * 512, nullptr, nullptr, true), 1);
  const unsigned char opaque[4] = {90, 30, 200, 255};
  const unsigned char clear[4] = {90, 30, 200, 0};
  for (int i = 0; i < 5; ++i) {
    q->AddPixel(opaque);
    q->AddPixel(clear);
  }
  q->Compute();
  ASSERT_EQ(q->GetPaletteSize(), 2);
  const int a = q->GetClosestColor(opaque);
  const int b = q->GetClosestColor(clear);
  EXPECT_NE(a, b);
  unsigned char entry[4];
  q->GetPaletteEntry(a, entry);
  EXPECT_NEAR(entry[3], 255, 4);
  EXPECT_NEAR(entry[0], 90, 1);
  q->GetPaletteEntry(b, entry);
  EXPECT_EQ(entry[3], 0);
  delete q;
}

}  // namespace
