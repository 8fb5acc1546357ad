/*
 * Exercises the table with keys picked to share buckets, since chaining is where lookups and
 * removals can go wrong. Walk copies the insertion-order chain into a vector, so one comparison
 * checks keys, values, order and length together. The bucket route is checked separately through
 * Find and FindNext, before and after removals and resizes.
 */
#include "base/EHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using HashPairs = std::vector<std::pair<uint32_t, uintptr_t>>;

HashPairs Walk(const EHashTable& t) {
  HashPairs out;
  for (EHashTable::Position p = t.Head(); EHashTable::IsValid(p); p = t.Next(p))
    out.emplace_back(EHashTable::GetKey(p), EHashTable::GetValue(p));
  return out;
}

TEST(EHashTable, CollidingKeysAreFoundApart) {
  EHashTable t;
  EXPECT_EQ(237, t.GetTableSize());
  // 1, 238, 475 and 712 all leave remainder 1 when divided by 237, so the lookups below walk one
  // shared chain, and 712 has to fail on the key comparison.
  EXPECT_EQ(t.Hash(1), t.Hash(238));
  t.Insert(1, 100, false);
  t.Insert(238, 200, false);
  t.Insert(475, 300, false);
  EHashTable::Value v = 0;
  ASSERT_NE(nullptr, t.Find(238, &v));
  EXPECT_EQ(200u, v);
  ASSERT_NE(nullptr, t.Find(1, &v));
  EXPECT_EQ(100u, v);
  EXPECT_EQ(nullptr, t.Find(712));
  EXPECT_EQ((HashPairs{{1, 100}, {238, 200}, {475, 300}}), Walk(t));  // insertion order
  // Removing the middle node of the bucket keeps the others reachable.
  t.Remove(t.Find(238));
  EXPECT_EQ(nullptr, t.Find(238));
  EXPECT_NE(nullptr, t.Find(1));
  EXPECT_NE(nullptr, t.Find(475));
  EXPECT_EQ((HashPairs{{1, 100}, {475, 300}}), Walk(t));
}

TEST(EHashTable, DuplicatesAndNoDuplicates) {
  EHashTable t;
  t.Insert(5, 1, false);
  EXPECT_EQ(nullptr, t.Insert(5, 2, false));
  EHashTable::Value v = 0;
  t.Find(5, &v);
  EXPECT_EQ(1u, v);
  t.Insert(5, 2, true);
  // 242 = 237 + 5, so this node sits between the equal keys and FindNext must step over it.
  t.Insert(242, 9, true);  // same bucket, other key
  t.Insert(5, 3, true);
  EHashTable::Position p = t.FindFirst(5, &v);
  EXPECT_EQ(3u, v);  // the last inserted first
  p = t.FindNext(p, &v);
  EXPECT_EQ(2u, v);
  p = t.FindNext(p, &v);
  EXPECT_EQ(1u, v);
  EXPECT_EQ(nullptr, t.FindNext(p, &v));
  EXPECT_EQ((HashPairs{{5, 1}, {5, 2}, {242, 9}, {5, 3}}), Walk(t));
  EXPECT_EQ(4, t.GetSize());
  t.RemoveAll();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(nullptr, t.Find(5));
  t.Insert(5, 7, false);
  EXPECT_EQ(1, t.GetSize());
}

TEST(EHashTable, AutoSizeTable) {
  struct Case {
    int entries, buckets;
  };
  // Covers the counts on both sides of a power of two: 8 entries still give 7 buckets, 9 give 15.
  const Case cases[] = {{0, 1}, {1, 1},  {2, 1},   {3, 3},  {5, 7},
                        {8, 7}, {9, 15}, {16, 15}, {17, 31}};
  for (const Case& c : cases) {
    EHashTable t;
    for (int i = 0; i < c.entries; ++i) t.Insert(uint32_t(i * 37), uintptr_t(i), false);
    const HashPairs before = Walk(t);
    EXPECT_TRUE(t.AutoSizeTable());
    EXPECT_EQ(c.buckets, t.GetTableSize()) << c.entries;
    EXPECT_EQ(before, Walk(t));
    for (int i = 0; i < c.entries; ++i) {
      // 99 is not among the stored values, so a Find that wrote nothing would show.
      EHashTable::Value v = 99;
      ASSERT_NE(nullptr, t.Find(uint32_t(i * 37), &v)) << i;
      EXPECT_EQ(uintptr_t(i), v);
    }
  }
}

TEST(EHashTable, ResizingKeepsDuplicateOrderWithinBuckets) {
  EHashTable t(3);
  // With 3 buckets, 4 and 7 both hash to 1; with 11 they part.
  t.Insert(4, 1, true);
  t.Insert(4, 2, true);
  t.Insert(7, 3, true);
  EXPECT_TRUE(t.SetTableSize(3));  // unchanged
  EXPECT_TRUE(t.SetTableSize(11));
  EHashTable::Value v = 0;
  EHashTable::Position p = t.Find(4, &v);
  EXPECT_EQ(2u, v);
  t.FindNext(p, &v);
  EXPECT_EQ(1u, v);
  EXPECT_FALSE(t.SetTableSize(0));
  EXPECT_EQ(11, t.GetTableSize());
  EXPECT_NE(nullptr, t.Find(7));
}

struct HashedThing {
  int id;
};

TEST(EHashTable, TypedFace) {
  HashedThing a{1}, b{2};
  THashTable<unsigned int, HashedThing*> t;
  t.Insert(10, &a, false);
  // 247 = 237 + 10, so the typed lookups also meet a collision.
  t.Insert(247, &b, false);
  HashedThing* found = nullptr;
  ASSERT_NE(nullptr, t.Find(247, &found));
  EXPECT_EQ(&b, found);
  EXPECT_EQ(&a, (THashTable<unsigned int, HashedThing*>::GetValue(t.Head())));
  t.Remove(t.Find(10));
  EXPECT_EQ(1, t.GetSize());
  EXPECT_EQ(nullptr, t.Find(10, &found));
  // A failed Find leaves the output argument as it was.
  EXPECT_EQ(&b, found);
}

}  // namespace
