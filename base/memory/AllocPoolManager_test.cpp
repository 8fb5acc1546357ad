/*
 * Checks how the small-block pools are laid out in one buffer, how a request picks its pool and
 * how an address is traced back to it. Most tests use a manager with two blocks per pool, few
 * enough to drain and work out by hand; another sweeps every address of several uneven layouts,
 * and the last reads the shared manager's counts. The heap layout is set up first, because a
 * manager takes its buffer from the main heap.
 */
#include "base/memory/AllocPoolManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

namespace {

using Manager = AllocPoolManager<ProtectedAllocPool>;

// A manager of our own with two blocks in every pool.
class AllocPoolManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    for (uint32_t& count : m_counts) count = 2;
    ASSERT_TRUE(m_manager.InitAllocPools(m_counts));
  }
  uint32_t m_counts[16];
  Manager m_manager;
};

TEST_F(AllocPoolManagerTest, PoolsAreLaidOutByAlignmentClass) {
  // Multiples of 64 come first, then the remaining multiples of 32, 16 and 8, each class from the
  // largest down; 96 is a multiple of 32 but not of 64, so it follows 64.
  const uint32_t expectedOrder[16] = {128, 64,  96, 32, 112, 80, 48, 16,
                                      120, 104, 88, 72, 56,  40, 24, 8};
  const char* address = static_cast<const char*>(m_manager.GetBufferStart());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(address) % 64, 0u);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(expectedOrder[i]);
    ProtectedAllocPool& pool = m_manager.GetPool(m_manager.GetAddressOrder()[i]);
    EXPECT_EQ(pool.GetBlockSize(), expectedOrder[i]);
    EXPECT_EQ(pool.GetPoolStart(), address);
    // Isolates the lowest set bit: 96 gives 32, 40 gives 8, and 128 is then cut to 64, the
    // buffer's own alignment.
    uint32_t factor = expectedOrder[i] & (~expectedOrder[i] + 1);
    if (factor > 64) factor = 64;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(address) % factor, 0u);
    EXPECT_GE(pool.GetAlignment(), factor);
    address += pool.GetPoolSize();
  }
  EXPECT_EQ(m_manager.GetBufferEnd(), address);
  EXPECT_FALSE(m_manager.InitAllocPools(m_counts));  // only once
}

TEST_F(AllocPoolManagerTest, RequestsMoveUpToLargerPoolsWhenOneIsEmpty) {
  std::vector<uint32_t> blockSizes;
  // A request for 17 bytes starts at pool (17 - 1) / 8 = 2, the 24-byte one. Nothing is freed, so
  // each pool runs dry after two blocks and the loop ends once the 128-byte pool is empty too.
  while (void* p = m_manager.AttemptPoolAlloc(17, 8))
    blockSizes.push_back(m_manager.FindPoolForBlock(p)->GetBlockSize());
  // Two blocks from each pool from 24 bytes up, smallest first; then nothing.
  ASSERT_EQ(blockSizes.size(), 28u);
  for (size_t i = 0; i < blockSizes.size(); ++i) EXPECT_EQ(blockSizes[i], 24u + 8u * (i / 2)) << i;
}

TEST_F(AllocPoolManagerTest, AlignmentSkipsPoolsAlignedBelowIt) {
  struct Case {
    uint32_t size;
    uint32_t alignment;
    uint32_t blockSize;
  };
  // 24 bytes aligned to 16 pass over the 24-byte pool and land in the 32-byte one; 65 bytes
  // aligned to 64 start at the 72-byte pool and find a fit only at 128.
  const Case cases[] = {{24, 16, 32},  {24, 8, 24},    {8, 64, 64},
                        {65, 64, 128}, {100, 32, 128}, {1, 1, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " @" << c.alignment);
    void* p = m_manager.AttemptPoolAlloc(c.size, c.alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m_manager.FindPoolForBlock(p)->GetBlockSize(), c.blockSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
    // Given back so that each case starts with full pools, whatever ran before it.
    m_manager.FindPoolForBlock(p)->Free(p);
  }
  EXPECT_EQ(m_manager.AttemptPoolAlloc(0, 8), nullptr);
  EXPECT_EQ(m_manager.AttemptPoolAlloc(129, 8), nullptr);
  // No pool is aligned beyond its block size.
  EXPECT_EQ(m_manager.AttemptPoolAlloc(8, 256), nullptr);
}

TEST_F(AllocPoolManagerTest, FindPoolForBlockEdges) {
  const char* start = static_cast<const char*>(m_manager.GetBufferStart());
  const char* end = static_cast<const char*>(m_manager.GetBufferEnd());
  EXPECT_EQ(m_manager.FindPoolForBlock(end), nullptr);
  // One below the start wraps to a huge unsigned offset, so the same single range check rejects
  // it.
  EXPECT_EQ(m_manager.FindPoolForBlock(start - 1), nullptr);
  // The last pool in address order.
  EXPECT_EQ(m_manager.FindPoolForBlock(end - 1)->GetBlockSize(), 8u);
  EXPECT_EQ(m_manager.FindPoolForBlock(start)->GetBlockSize(), 128u);
  for (int i = 0; i < 16; ++i) {
    ProtectedAllocPool& pool = m_manager.GetPool(i);
    EXPECT_EQ(m_manager.FindPoolForBlock(pool.GetPoolStart()), &pool);
    // GetPoolEnd is the pool's last byte, not one past it, so it must still map to this pool.
    EXPECT_EQ(m_manager.FindPoolForBlock(pool.GetPoolEnd()), &pool);
  }
}

// Every address in and around the buffer against the pools' own ranges, for layouts where pools are
// empty (at the start, in the middle and at the end of the address order) and where one large pool
// leaves many small ones together in a small stretch of the buffer.
TEST(AllocPoolManagerFind, EveryAddressFindsThePoolThatHoldsIt) {
  InitHeapLayout();
  struct Layout {
    const char* name;
    uint32_t counts[16];
  };
  // With 2000 blocks of 128 bytes the buffer is 256000 + 960 = 256960 bytes, which makes the
  // lookup parts 256 bytes long. The other fifteen pools then share the last four parts, so a
  // lookup has to step on from a part's first pool.
  const Layout layouts[] = {
      {"two each", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"some empty", {0, 3, 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0}},
      {"one large", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2000}},
      {"one large, last small", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4000}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    void* buffer = nullptr;
    {
      Manager manager;
      ASSERT_TRUE(manager.InitAllocPools(layout.counts));
      const char* start = static_cast<const char*>(manager.GetBufferStart());
      const char* end = static_cast<const char*>(manager.GetBufferEnd());
      buffer = const_cast<char*>(start);
      for (const char* a = start - 64; a < end + 64; ++a) {
        ProtectedAllocPool* expected = nullptr;
        for (int i = 0; i < 16; ++i) {
          // Asking each pool in turn gives a slow but independent answer to hold the table lookup
          // against.
          if (manager.GetPool(i).BlockIsInPool(a)) expected = &manager.GetPool(i);
        }
        ASSERT_EQ(manager.FindPoolForBlock(a), expected) << "offset " << (a - start);
      }
    }
    MainHeap()->Free(buffer);  // the pools give their blocks back to the checker when destroyed
  }
  Manager empty;
  // Both buffer ends are null here, so the range is empty and the lookup returns before it reads
  // the part table.
  EXPECT_EQ(empty.FindPoolForBlock(&empty), nullptr);  // not laid out yet
  EXPECT_EQ(empty.FindPoolForBlock(nullptr), nullptr);
}

TEST(HeapPools, TheSharedPoolsHoldTheirBlockCounts) {
  InitHeapLayout();
  Manager* manager = QvHeap::s_protectedPoolManager;
  ASSERT_NE(manager, nullptr);
  const uint32_t counts[16] = {30000, 44000, 80000, 28000, 6500, 20000, 7250, 7000,
                               600,   1000,  3800,  4500,  500,  900,   150,  3100};
  uint64_t total = 0;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(manager->GetPool(i).GetBlockCount(), counts[i]) << i;
    EXPECT_EQ(manager->GetPool(i).GetBlockSize(), 8u * (i + 1));
    total += manager->GetPool(i).GetPoolSize();
  }
  // The sum of count times block size; the 24-byte pool alone gives 80000 * 24 = 1920000.
  EXPECT_EQ(total, 7291200u);
  EXPECT_TRUE(MainHeap()->BlockIsInHeap(manager->GetBufferStart()));
}

}  // namespace
