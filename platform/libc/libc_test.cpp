/*
 * Checks the clib generator against known sequences and the clib sort against known orders. The
 * generator tests reseed before drawing, because its state outlives each test. The sort tests
 * cover values, stability and whole-element moves in turn. The stability test also draws its keys
 * from clib::rand, seeded by the element count, so its data is the same on each run.
 */
#include "platform/libc/libc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

TEST(RandTest, FollowsTheReferenceGeneratorFromEachSeed) {
  struct Case {
    unsigned int seed;
    std::vector<int> expected;
  };
  // Values of the ISO C reference generator: next = next * 1103515245 + 12345,
  // (next / 65536) % 32768, computed in 32-bit unsigned arithmetic.
  const Case cases[] = {
      {1, {16838, 5758, 10113, 17515, 31051}},
      {0, {0, 21468, 9988, 22117, 3498}},
      {42, {19081, 17033, 15269, 25461, 13856}},
  };
  // Seed 0 shows the arithmetic: the first state is 12345, and 12345 / 65536 is 0, the first
  // expected draw.
  for (const Case& c : cases) {
    clib::srand(c.seed);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(clib::rand(), c.expected[i]) << "seed " << c.seed << " draw " << i;
    }
  }
}

TEST(RandTest, StaysInRangeAndRepeatsAfterReseeding) {
  clib::srand(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    const int v = clib::rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, clib::kRandMax);
    first.push_back(v);
  }
  clib::srand(12345);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(clib::rand(), first[i]) << i;
}

// The tag holds the item's original position. CompareKey ignores it, so after a sort it reveals
// whether ties kept their order.
struct Item {
  int key;
  int tag;
};

int CompareKey(const void* a, const void* b) {
  const int ka = static_cast<const Item*>(a)->key;
  const int kb = static_cast<const Item*>(b)->key;
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int CompareInt(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a);
  const int y = *static_cast<const int*>(b);
  // Compared rather than subtracted: the inputs include both int limits, whose difference
  // overflows.
  return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(QsortTest, SortsArraysOfEveryShape) {
  // The empty and one-element inputs take the early return in qsort; the others cover odd and even
  // counts, sorted, reversed and repeated values.
  const std::vector<std::vector<int>> inputs = {
      {},
      {7},
      {2, 1},
      {1, 2, 3, 4, 5, 6, 7},
      {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {5, -3, 5, 0, -3, 12, 7, 7, 7, -100, 2147483647, -2147483647 - 1},
  };
  for (const auto& input : inputs) {
    std::vector<int> ours = input;
    clib::qsort(ours.data(), ours.size(), sizeof(int), CompareInt);
    std::vector<int> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ours, expected);
  }
}

TEST(QsortTest, KeepsEqualKeysInTheirOriginalOrder) {
  // Many equal keys across odd sizes, so every merge width meets ties.
  for (int count : {3, 17, 64, 255, 1000}) {
    std::vector<Item> items;
    clib::srand(static_cast<unsigned int>(count));
    for (int i = 0; i < count; ++i) items.push_back({clib::rand() % 7, i});
    clib::qsort(items.data(), items.size(), sizeof(Item), CompareKey);
    for (size_t i = 1; i < items.size(); ++i) {
      ASSERT_LE(items[i - 1].key, items[i].key) << "count " << count << " at " << i;
      // Sorting puts equal keys side by side, so checking neighbours is enough to prove the order
      // within a whole group of ties.
      if (items[i - 1].key == items[i].key) {
        ASSERT_LT(items[i - 1].tag, items[i].tag) << "count " << count << " at " << i;
      }
    }
  }
}

TEST(QsortTest, SortsLargeElementsByteForByte) {
  struct Big {
    int32_t key;
    unsigned char payload[61];
  };
  std::vector<Big> items(100);
  for (size_t i = 0; i < items.size(); ++i) {
    // 37 and 100 share no factor, so the keys are 0 to 99, each once and out of order (i = 3 gives
    // 11). After sorting, the key at index i must be i.
    items[i].key = static_cast<int32_t>((i * 37) % 100);
    for (size_t b = 0; b < sizeof(items[i].payload); ++b) {
      // The payload follows from the key, so an element that was moved only in part no longer
      // matches.
      items[i].payload[b] = static_cast<unsigned char>(items[i].key + b);
    }
  }
  clib::qsort(items.data(), items.size(), sizeof(Big), [](const void* a, const void* b) {
    // The keys lie between 0 and 99, so this subtraction can't overflow.
    return static_cast<const Big*>(a)->key - static_cast<const Big*>(b)->key;
  });
  for (size_t i = 0; i < items.size(); ++i) {
    ASSERT_EQ(items[i].key, static_cast<int32_t>(i));
    for (size_t b = 0; b < sizeof(items[i].payload); ++b) {
      ASSERT_EQ(items[i].payload[b], static_cast<unsigned char>(i + b));
    }
  }
}

}  // namespace
