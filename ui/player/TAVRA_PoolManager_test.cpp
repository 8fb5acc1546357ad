#include "ui/player/TAVRA_PoolManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ui/player/KelObject.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelValueGC_PoolManager.h"

namespace {

// The non-collected manager's configuration: minimum 4, maximum 256, link at 0, outside tracked.
TAVRA_PoolManager* MakePoolUnderTest(uint32_t initial, uint32_t grow) {
  return new TAVRA_PoolManager(initial, grow, 4, 256, 0, false, 0, true);
}

TEST(TAVRA_PoolManager, SizeClassesRoundToTheGrainAndTheMinimum) {
  KelTestHost host(KelTestHost::kTableOnly);
  TAVRA_PoolManager* pool = MakePoolUnderTest(4096, 1024);
  struct Case {
    uint32_t request, sizeClass;
  } cases[] = {{0, 8}, {1, 8}, {4, 8}, {8, 8}, {9, 16}, {255, 256}, {256, 256}};
  for (const Case& c : cases) EXPECT_EQ(pool->ToNextValidSize(c.request), c.sizeClass) << c.request;
  // Allocate(1) and Allocate(8) share a class: a freed 1-byte block serves an 8-byte request.
  void* a = pool->Allocate(1);
  EXPECT_TRUE(pool->Deallocate(a, 1));
  EXPECT_EQ(pool->Allocate(8), a);
  delete pool;
  EXPECT_EQ(KelTestHostCounts::s_liveBlocks, 0);
}

TEST(TAVRA_PoolManager, FreedBlocksAreReusedOnlyForTheirOwnSize) {
  KelTestHost host(KelTestHost::kTableOnly);
  TAVRA_PoolManager* pool = MakePoolUnderTest(4096, 1024);
  void* a = pool->Allocate(24);
  void* b = pool->Allocate(24);
  EXPECT_NE(a, b);
  EXPECT_TRUE(pool->Deallocate(a, 24));
  EXPECT_EQ(pool->GetFreeBlockCount(), 1u);
  void* other = pool->Allocate(32);
  EXPECT_NE(other, a);
  EXPECT_EQ(pool->Allocate(24), a);
  EXPECT_EQ(pool->GetFreeBlockCount(), 0u);
  EXPECT_EQ(pool->GetAllocationCount(), 3);
  delete pool;
  EXPECT_EQ(KelTestHostCounts::s_liveBlocks, 0);
}

TEST(TAVRA_PoolManager, LargeRequestsGoOutsideIntoATrackedList) {
  KelTestHost host(KelTestHost::kTableOnly);
  TAVRA_PoolManager* pool = MakePoolUnderTest(4096, 1024);
  const long poolBlocks = KelTestHostCounts::s_liveBlocks;
  EXPECT_EQ(pool->GetFirstOutsideAllocation(), nullptr);
  void* first = pool->Allocate(257);
  void* second = pool->Allocate(1000);
  EXPECT_EQ(KelTestHostCounts::s_liveBlocks, poolBlocks + 2);
  EXPECT_FALSE(pool->IsInPools(first));
  // Newest first.
  EXPECT_EQ(pool->GetFirstOutsideAllocation(), second);
  EXPECT_EQ(pool->GetNextOutsideAllocation(second), first);
  EXPECT_EQ(pool->GetNextOutsideAllocation(first), nullptr);
  EXPECT_FALSE(pool->Deallocate(second, 1000));
  EXPECT_EQ(pool->GetFirstOutsideAllocation(), first);
  EXPECT_EQ(KelTestHostCounts::s_liveBlocks, poolBlocks + 1);
  // The destructor returns the remaining outside block too.
  delete pool;
  EXPECT_EQ(KelTestHostCounts::s_liveBlocks, 0);
}

TEST(TAVRA_PoolManager, AnOlderPoolWithRoomServesBeforeANewPoolIsMade) {
  KelTestHost host(KelTestHost::kTableOnly);
  // First pool: 16-byte header + 200 usable bytes; further pools of 80 usable bytes.
  TAVRA_PoolManager* pool = MakePoolUnderTest(216, 96);
  EXPECT_NE(pool->Allocate(160), nullptr);  // 40 bytes left in the first pool
  EXPECT_NE(pool->Allocate(64), nullptr);   // does not fit: a second pool
  EXPECT_EQ(pool->GetPoolCount(), 2u);
  EXPECT_NE(pool->Allocate(32), nullptr);  // 16 left in the newest, 40 in the oldest
  EXPECT_EQ(pool->GetPoolCount(), 2u);
  EXPECT_NE(pool->Allocate(40), nullptr);  // neither has 40 now: a third pool
  EXPECT_EQ(pool->GetPoolCount(), 3u);
  delete pool;
  EXPECT_EQ(KelTestHostCounts::s_liveBlocks, 0);
}

// The collected pool walks every live value; one released mid-walk is stepped over.
TEST(KelValueGC_PoolManager, WalkVisitsLiveValuesAndStepsOverReleasedOnes) {
  KelTestHost host(KelTestHost::kPools);
  EXPECT_EQ(gpGCPoolManager->GetFirstKelValue(), nullptr);
  KelObject* a = new KelObject();
  KelObject* b = new KelObject();
  KelObject* c = new KelObject();
  // The pool's size word is the value's own flag word, with the allocated bit set.
  uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const char*>(a) + KelValueGC_PoolManager::snOffsetToStoreSize,
              sizeof(word));
  EXPECT_EQ(word, a->GetFlagWord());
  EXPECT_NE(word & KelValueGC_PoolManager::kAllocatedFlag, 0u);
  EXPECT_EQ(gpGCPoolManager->GetFirstKelValue(), a);
  EXPECT_EQ(gpGCPoolManager->GetNextKelValue(a), b);
  b->ForceDelete();  // released during the walk
  EXPECT_EQ(gpGCPoolManager->GetNextKelValue(b), c);
  EXPECT_EQ(gpGCPoolManager->GetNextKelValue(a), c);
  EXPECT_EQ(gpGCPoolManager->GetNextKelValue(c), nullptr);
  a->ForceDelete();
  c->ForceDelete();
  // No live value, but an outside block: the walk still starts with nothing.
  void* outside = gpGCPoolManager->Allocate(4096);
  EXPECT_NE(gpGCPoolManager->GetFirstOutsideAllocation(), nullptr);
  EXPECT_EQ(gpGCPoolManager->GetFirstKelValue(), nullptr);
  gpGCPoolManager->Deallocate(outside, 4096);
}

}  // namespace
