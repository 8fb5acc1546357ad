#include "base/byte_key_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using SlotMap = tukstd::byte_key_map<74, short>;

// The map's keys and values in iteration order.
std::map<size_t, short> ByteKeyMapContents(SlotMap& m) {
  std::map<size_t, short> out;
  size_t last = 0;
  bool first = true;
  for (auto it = m.begin(); it != m.end(); ++it) {
    EXPECT_TRUE(first || it.key() > last) << "keys ascend";
    first = false;
    last = it.key();
    out[it.key()] = it.value();
  }
  return out;
}

TEST(ByteKeyMap, ValuesSitInKeyOrderWhateverTheInsertOrder) {
  SlotMap m;
  // Keys across all three bit words, inserted out of order: into the empty map, before the next
  // present key, at the end.
  for (size_t k : {40u, 3u, 73u, 31u, 32u, 0u, 64u, 63u}) {
    const auto [it, inserted] = m.insert({k, static_cast<short>(100 + k)});
    EXPECT_TRUE(inserted);
    EXPECT_EQ(it.key(), k);
    EXPECT_EQ(it.value(), static_cast<short>(100 + k));
  }
  const std::vector<short> expected = {100, 103, 131, 132, 140, 163, 164, 173};
  EXPECT_EQ(m.values(), expected);
  // Counts up to a key include it; absent keys give N + 1.
  EXPECT_EQ(m._M_do_count_to(0), 1u);
  EXPECT_EQ(m._M_do_count_to(32), 4u);
  EXPECT_EQ(m._M_do_count_to(73), 8u);
  EXPECT_EQ(m._M_do_count_to(1), 75u);
  EXPECT_EQ(m._M_do_find_key_index(64), 6u);
  EXPECT_EQ(m._M_do_find_key_index(72), 75u);
  // A present key is overwritten in place.
  const auto [it, inserted] = m.insert({32, -5});
  EXPECT_FALSE(inserted);
  EXPECT_EQ(it.index(), 3u);
  EXPECT_EQ(*m.get(32), -5);
  EXPECT_EQ(m.size(), 8u);
}

TEST(ByteKeyMap, KeysOutsideTheRangeFindAndChangeNothing) {
  SlotMap m;
  m.insert({73, 1});
  for (size_t k : {74u, 79u, 95u, 96u, 1000u}) {
    const auto [it, inserted] = m.insert({k, 9});
    EXPECT_FALSE(inserted);
    EXPECT_TRUE(it == m.end());
    EXPECT_TRUE(m.find(k) == m.end());
    EXPECT_EQ(m.get(k), nullptr);
    EXPECT_FALSE(m.erase(k));
    EXPECT_EQ(m._M_do_count_to(k), 75u);
  }
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(m.bits()[2], 1u << 9);
}

TEST(ByteKeyMap, BehavesAsAnOrderedMapUnderRandomEdits) {
  std::mt19937 rng(23);
  SlotMap m;
  std::map<size_t, short> model;
  for (int step = 0; step < 4000; ++step) {
    const size_t k = rng() % 74;
    const short v = static_cast<short>(rng());
    switch (rng() % 3) {
      case 0:
      case 1: {
        const bool inserted = m.insert({k, v}).second;
        EXPECT_EQ(inserted, model.count(k) == 0);
        model[k] = v;
        break;
      }
      case 2:
        EXPECT_EQ(m.erase(k), model.erase(k) == 1);
        break;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(ByteKeyMapContents(m), model);
      ASSERT_EQ(m.size(), model.size());
    }
  }
  // Copies and swaps carry both the keys and the values.
  SlotMap copy = m;
  SlotMap other;
  other.insert({5, 5});
  copy.swap(other);
  EXPECT_EQ(ByteKeyMapContents(other), model);
  EXPECT_EQ(ByteKeyMapContents(copy), (std::map<size_t, short>{{5, 5}}));
}

TEST(ByteKeyMap, MapsOfMapsKeepTheirInnerValues) {
  tukstd::byte_key_map<19, SlotMap> categories;
  categories.reserve(19);
  categories.insert({7, SlotMap()});
  categories.get(7)->insert({23, 2});
  categories.insert({2, SlotMap()});  // moves category 7's map up one place
  categories.get(2)->insert({49, 50});
  ASSERT_NE(categories.get(7), nullptr);
  EXPECT_EQ(*categories.get(7)->get(23), 2);
  EXPECT_EQ(*categories.get(2)->get(49), 50);
  EXPECT_EQ(categories.get(18), nullptr);
}

}  // namespace
