/*
 * Checks that a growing pool takes segments as needed, gives back those that are wholly free,
 * keeps elements that belong to none, and bypasses segments for large sizes. The counters are
 * compared after each step, and the first case also compares the heap's free memory before and
 * after.
 */
#include "base/memory/EGrowPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"

namespace {

class EGrowPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { InitHeapLayout(); }
};

TEST_F(EGrowPoolTest, ElementsComeFromSegmentsThatAreFreedWhenUnused) {
  const int64_t before = MainHeap()->GetRuntimeFreeMem();
  EGrowPool pool(MainHeap());
  pool.SetBlockSize(100);
  // 4080 / 100 gives 40 elements, so the 81 allocations below need a third segment for the last
  // one.
  const uint32_t perSegment = EGrowPool::kSegmentPayload / 100;
  std::vector<void*> elements;
  for (uint32_t i = 0; i < 2 * perSegment + 1; ++i) {
    void* p = pool.Alloc();
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5C, 100);
    elements.push_back(p);
  }
  EXPECT_EQ(pool.GetSegmentCount(), 3u);
  EXPECT_EQ(pool.GetNumElements(), 3 * perSegment);
  // Free the first two segments' elements and one of the third: two segments go back to the heap.
  for (uint32_t i = 0; i < 2 * perSegment; ++i) pool.Free(elements[i]);
  // Byte 50 is well past the link in the first word, so the fill is still visible there.
  EXPECT_EQ(static_cast<unsigned char*>(elements[0])[50], 0xDD);
  pool.FreeUnusedSegments();
  EXPECT_EQ(pool.GetSegmentCount(), 1u);
  EXPECT_EQ(pool.GetNumElements(), perSegment);
  // Only the last element is still out; the other 39 of its segment were never handed out.
  EXPECT_EQ(pool.GetNumInUse(), 1u);
  EXPECT_EQ(pool.GetNumFree(), perSegment - 1);
  // The remaining free elements are still handed out.
  for (uint32_t i = 1; i < perSegment; ++i) EXPECT_NE(pool.Alloc(), nullptr);
  EXPECT_EQ(pool.GetSegmentCount(), 1u);
  // Frees the segment although all 40 of its elements are in use, so their pointers are dead from
  // here on.
  pool.Reset();
  EXPECT_EQ(pool.GetSegmentCount(), 0u);
  MainHeap()->Compact();
  EXPECT_EQ(MainHeap()->GetRuntimeFreeMem(), before);
}

TEST_F(EGrowPoolTest, ElementsFreedIntoThePoolFromElsewhereStayOnItsList) {
  EGrowPool pool(MainHeap());
  pool.SetBlockSize(64);
  // Has to span the full block size, because Free fills all 64 bytes, and is aligned for the link.
  alignas(8) char outside[64];
  pool.Free(outside);
  void* inside = pool.Alloc();
  EXPECT_EQ(inside, outside);  // the free list is served first
  pool.Free(outside);
  pool.FreeUnusedSegments();  // no segment holds it: it is left alone
  EXPECT_EQ(pool.Alloc(), outside);
}

TEST_F(EGrowPoolTest, LargeElementsAreTakenOneByOne) {
  EGrowPool pool(MainHeap());
  // Above the 2040-byte limit, so the pool takes no segments.
  pool.SetBlockSize(3000);
  void* a = pool.Alloc();
  void* b = pool.Alloc();
  EXPECT_EQ(pool.GetSegmentCount(), 0u);
  EXPECT_EQ(pool.GetNumElements(), 2u);
  pool.Free(a);
  pool.Free(b);
  pool.FreeUnusedSegments();
  EXPECT_EQ(pool.GetNumElements(), 0u);
  EXPECT_EQ(pool.GetNumFree(), 0u);
  // The pool is empty by now, so no element of the old size remains when the size changes.
  pool.SetBlockSize(2);
  EXPECT_EQ(pool.GetBlockSize(), EGrowPool::kMinBlockSize);
}

}  // namespace
