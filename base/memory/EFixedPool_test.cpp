/*
 * Checks the order in which a fixed pool hands out its elements, its counters, and the storage it
 * refuses or accepts.
 */
#include "base/memory/EFixedPool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(EFixedPool, HandsOutElementsInAscendingOrderAndCounts) {
  alignas(8) char storage[3 * 16];
  EFixedPool pool;
  pool.Init(16, 3, storage);
  EXPECT_EQ(pool.GetCapacity(), 3u);
  EXPECT_EQ(pool.GetNumFree(), 3u);
  EXPECT_EQ(pool.Alloc(), storage);
  EXPECT_EQ(pool.Alloc(), storage + 16);
  EXPECT_EQ(pool.Alloc(), storage + 32);
  EXPECT_EQ(pool.Alloc(), nullptr);
  EXPECT_EQ(pool.GetFailCount(), 1u);
  EXPECT_EQ(pool.GetAllocCount(), 3u);
  EXPECT_EQ(pool.GetNumInUse(), 3u);
  EXPECT_EQ(pool.GetNumFree(), 0u);
  pool.Free(storage + 16);
  pool.Free(nullptr);
  EXPECT_EQ(pool.GetFreeCount(), 1u);
  EXPECT_EQ(pool.GetNumInUse(), 2u);
  // The returned element is at the head again; freeing null before this changed neither the list
  // nor the counts.
  EXPECT_EQ(pool.Alloc(), storage + 16);
}

TEST(EFixedPool, RefusesStorageItCannotLink) {
  char storage[64];
  EFixedPool pool;
  pool.Init(16, 4, nullptr);
  pool.Init(4, 4, storage);  // too small for a link on this host
  EXPECT_EQ(pool.GetCapacity(), 0u);
  EXPECT_EQ(pool.Alloc(), nullptr);
  // Odd element sizes keep their links unaligned but intact.
  EFixedPool odd;
  // Four elements of 13 bytes starting at offset 1 end at byte 53, inside the 64-byte buffer, and
  // none of the links after the first need fall on a pointer boundary.
  odd.Init(13, 4, storage + 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(odd.Alloc(), storage + 1 + 13 * i);
  EXPECT_EQ(odd.Alloc(), nullptr);
}

}  // namespace
