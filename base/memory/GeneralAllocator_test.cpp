#include "base/memory/GeneralAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/memory/AsanPoison.h"

using Qv::Allocator::GeneralAllocator;

namespace {

// A page-aligned buffer of our own, given to an allocator as its core.
struct AllocatorCoreBuffer {
  explicit AllocatorCoreBuffer(size_t size)
      : size(size), data(static_cast<char*>(std::aligned_alloc(4096, size))) {}
  ~AllocatorCoreBuffer() { std::free(data); }
  size_t size;
  char* data;
};

// Exposes the lock so that a test can see how deeply it is held.
class TestAllocator : public GeneralAllocator {
 public:
  using GeneralAllocator::GeneralAllocator;
  int LockCount() const { return Qv::Allocator::VxaMutexGetLockCount(GetLock()); }
  void* Lock() const { return GetLock(); }
};

class GeneralAllocatorTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kCoreSize = 256 * 1024;
  GeneralAllocatorTest() : m_buffer(kCoreSize), m_allocator(m_buffer.data, kCoreSize) {
    m_allocator.SetOption(GeneralAllocator::kOptionCoreExtension, 0);  // like the named heaps
    m_initialFree = m_allocator.GetRuntimeFreeMem();
  }
  int64_t Used() const { return m_initialFree - m_allocator.GetRuntimeFreeMem(); }

  AllocatorCoreBuffer m_buffer;
  TestAllocator m_allocator;
  int64_t m_initialFree = 0;
};

TEST_F(GeneralAllocatorTest, NewCoreIsOneFreeChunkBetweenHeaderAndFences) {
  EXPECT_TRUE(m_allocator.IsInitialized());
  EXPECT_GT(m_initialFree, kCoreSize - 128);
  EXPECT_LT(m_initialFree, kCoreSize);
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(false), m_initialFree);
  EXPECT_EQ(m_allocator.FindCoreBlockForAddress(m_buffer.data + 100), m_buffer.data);
  EXPECT_EQ(m_allocator.FindCoreBlockForAddress(m_buffer.data + kCoreSize - 1), m_buffer.data);
  EXPECT_EQ(m_allocator.FindCoreBlockForAddress(m_buffer.data + kCoreSize), nullptr);
}

// The request-to-chunk rule, seen as the memory each request takes and as the distance between two
// blocks split from the top one after the other.
TEST_F(GeneralAllocatorTest, RequestTakesChunkOfRoundedSize) {
  struct Case {
    uint32_t request;
    uint32_t chunk;
  };
  const Case cases[] = {{1, 16},    {2, 16},    {3, 16},    {4, 16},    {5, 16},
                        {6, 16},    {12, 16},   {13, 24},   {20, 24},   {21, 32},
                        {100, 104}, {101, 112}, {500, 504}, {509, 520}, {4000, 4008}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(GeneralAllocator::RequestToChunkSize(c.request), c.chunk);
    const int64_t before = m_allocator.GetRuntimeFreeMem();
    char* first = static_cast<char*>(m_allocator.Malloc(c.request));
    char* second = static_cast<char*>(m_allocator.Malloc(c.request));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(before - m_allocator.GetRuntimeFreeMem(), 2 * int64_t{c.chunk});
    EXPECT_EQ(second - first, c.chunk);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
    // Every requested byte is usable.
    std::memset(first, 0x5A, c.request);
    std::memset(second, 0xA5, c.request);
    EXPECT_EQ(static_cast<unsigned char>(first[c.request - 1]), 0x5A);
  }
}

TEST_F(GeneralAllocatorTest, ZeroAndHugeRequests) {
  // At the allocator level a zero-byte request still takes a minimum chunk; a request that no chunk
  // can describe fails instead of wrapping.
  void* zero = m_allocator.Malloc(0);
  EXPECT_NE(zero, nullptr);
  EXPECT_EQ(Used(), 16);
  m_allocator.Free(zero);
  EXPECT_EQ(m_allocator.Malloc(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(m_allocator.Malloc(0xFFFFFFF8u), nullptr);
  EXPECT_EQ(m_allocator.Calloc(0x10000, 0x10000), nullptr);
  EXPECT_EQ(m_allocator.MallocAligned(0xFFFFFFF0u, 64), nullptr);
}

TEST_F(GeneralAllocatorTest, NeighbouringFreedBlocksCoalesce) {
  char* a = static_cast<char*>(m_allocator.Malloc(1000));
  char* b = static_cast<char*>(m_allocator.Malloc(1000));
  void* guard = m_allocator.Malloc(1000);  // keeps a and b from merging into the top
  ASSERT_TRUE(a && b && guard);
  m_allocator.Free(a);
  m_allocator.Free(b);
  EXPECT_EQ(Used(), 1008);
  // One chunk of the combined size: a request that needs exactly 2 x 1008 bytes gets it, at a.
  const uint32_t combined = 2 * 1008;
  void* merged = m_allocator.Malloc(combined - 4);
  EXPECT_EQ(merged, a);
  m_allocator.Free(merged);
  m_allocator.Free(guard);
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(true), m_initialFree);
}

TEST_F(GeneralAllocatorTest, FastBinChunksStayUncoalescedUntilConsolidated) {
  void* a = m_allocator.Malloc(24);
  void* guard = m_allocator.Malloc(24);
  ASSERT_TRUE(a && guard);
  const int64_t before = m_allocator.GetRuntimeFreeMem();
  m_allocator.Free(a);
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem() - before, 32);
  EXPECT_TRUE(m_allocator.GetFastBinChunksExist());
  // Last in, first out, without any search.
  EXPECT_EQ(m_allocator.Malloc(24), a);
  m_allocator.Free(a);
  // A large request consolidates the fast bins first.
  void* large = m_allocator.Malloc(2000);
  ASSERT_NE(large, nullptr);
  EXPECT_FALSE(m_allocator.GetFastBinChunksExist());
  m_allocator.Free(large);
  m_allocator.Free(guard);
  m_allocator.ClearFastBins();
  EXPECT_FALSE(m_allocator.GetFastBinChunksExist());
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(false), m_initialFree);
}

TEST_F(GeneralAllocatorTest, FastBinOptions) {
  struct Case {
    int option;
    int32_t value;
    uint32_t request;
    bool fastAfterFree;
  };
  const Case cases[] = {
      {GeneralAllocator::kOptionFastBins, 1, 64, true},   // default limit: 64-byte requests
      {GeneralAllocator::kOptionFastBins, 1, 69, false},  // 80-byte chunk is above the limit
      {GeneralAllocator::kOptionFastBins, 0, 24, false},  // fast bins off
      {GeneralAllocator::kOptionMaxFastBinRequest, 80, 80, true},    // raised to the cap
      {GeneralAllocator::kOptionMaxFastBinRequest, 500, 88, false},  // capped at 80
      {GeneralAllocator::kOptionMaxFastBinRequest, 0, 8, false},     // no fast binning by size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "option " << c.option << " = " << c.value << ", request " << c.request);
    AllocatorCoreBuffer core(64 * 1024);
    GeneralAllocator local(core.data, 64 * 1024);
    local.SetOption(c.option, c.value);
    void* p = local.Malloc(c.request);
    void* guard = local.Malloc(16);
    local.Free(p);
    EXPECT_EQ(local.GetFastBinChunksExist(), c.fastAfterFree);
    local.Free(guard);
  }
  // Switching fast bins off consolidates what they hold.
  void* p = m_allocator.Malloc(40);
  void* guard = m_allocator.Malloc(40);
  m_allocator.Free(p);
  ASSERT_TRUE(m_allocator.GetFastBinChunksExist());
  m_allocator.SetOption(GeneralAllocator::kOptionFastBins, 0);
  EXPECT_FALSE(m_allocator.GetFastBinChunksExist());
  m_allocator.Free(guard);
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(false), m_initialFree);
}

// Large bins hand out the smallest chunk of the request's bin that fits.
TEST_F(GeneralAllocatorTest, LargeBinBestFit) {
  const uint32_t sizes[] = {3400, 3080, 3200};  // chunk sizes, all in the bin of 3072..3583
  void* blocks[3];
  void* guards[3];  // keep the freed blocks apart
  for (int i = 0; i < 3; ++i) {
    blocks[i] = m_allocator.Malloc(sizes[i] - 4);
    guards[i] = m_allocator.Malloc(100);
  }
  for (void* block : blocks) m_allocator.Free(block);
  void* small = m_allocator.Malloc(600);  // sorts the unsorted chunks into their bins
  m_allocator.Free(small);
  EXPECT_EQ(m_allocator.Malloc(3150 - 4), blocks[2]);  // 3200 is the smallest that fits 3152
  EXPECT_EQ(m_allocator.Malloc(3080 - 4), blocks[1]);  // exact
  EXPECT_EQ(m_allocator.Malloc(3300 - 4), blocks[0]);
  for (void* guard : guards) m_allocator.Free(guard);
}

// A large request looks in its own bin only when the bin's largest chunk fits; there it takes the
// smallest chunk that fits and splits it when 16 bytes or more are left, else hands out all of it.
TEST_F(GeneralAllocatorTest, LargeRequestTakesSmallestFitOfItsBinOrGoesOn) {
  struct Case {
    uint32_t chunk;  // the chunk size asked for
    int from;        // 0: the 3200-byte chunk, 1: the 3080-byte one, -1: the top
    uint32_t taken;  // bytes the request takes
  };
  const Case cases[] = {
      {3072, 1, 3080},                    // 8 bytes left: the whole chunk
      {3080, 1, 3080},  {3088, 0, 3088},  // 112 left: split
      {3184, 0, 3184},                    // 16 left: split
      {3192, 0, 3200},                    // 8 left: the whole chunk
      {3200, 0, 3200},                    // the bin's largest, exactly
      {3208, -1, 3208},                   // larger than anything in the bin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Two chunks of the bin of 3072..3583, kept apart by guards, filed by a request that the top
    // serves.
    char* blocks[2] = {static_cast<char*>(m_allocator.Malloc(3200 - 4)), nullptr};
    void* guard0 = m_allocator.Malloc(100);
    blocks[1] = static_cast<char*>(m_allocator.Malloc(3080 - 4));
    char* guard1 = static_cast<char*>(m_allocator.Malloc(100));
    m_allocator.Free(blocks[0]);
    m_allocator.Free(blocks[1]);
    m_allocator.Free(m_allocator.Malloc(5000));
    const int64_t before = m_allocator.GetRuntimeFreeMem();

    char* p = static_cast<char*>(m_allocator.Malloc(c.chunk - 4));
    ASSERT_NE(p, nullptr);
    if (c.from >= 0) {
      EXPECT_EQ(p, blocks[c.from]);
    } else {
      EXPECT_GT(p, guard1);
    }
    EXPECT_EQ(before - m_allocator.GetRuntimeFreeMem(), c.taken);
    // The chunks not taken are still found by their exact requests.
    for (int i = 0; i < 2; ++i) {
      if (i == c.from) continue;
      EXPECT_EQ(m_allocator.Malloc((i == 0 ? 3200 : 3080) - 4), blocks[i]);
      m_allocator.Free(blocks[i]);
    }
    m_allocator.Free(p);
    m_allocator.Free(guard0);
    m_allocator.Free(guard1);
    ASSERT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
    ASSERT_EQ(m_allocator.GetLargestFreeBlock(false), m_initialFree);
  }
}

// The rest of a chunk split from a bin waits in the unsorted bin, behind blocks freed after it,
// until a request drains it: an exact request gets it, and a small request finds it as the last
// remainder while it is the bin's only chunk.
TEST_F(GeneralAllocatorTest, SplitRemainderWaitsInTheUnsortedBin) {
  struct Case {
    uint32_t first;   // chunk size split from the free 3200-byte chunk
    bool freeOther;   // a block elsewhere is freed before the second request
    uint32_t second;  // chunk size asked for next
  };
  const Case cases[] = {
      {1000, true, 2200},  // an exact fit, found behind the block freed after it
      {3184, true, 16},    // a remainder of just 16 bytes
      {200, false, 200},   // the last remainder, split again
      {200, true, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    char* chunk = static_cast<char*>(m_allocator.Malloc(3200 - 4));
    void* guard0 = m_allocator.Malloc(100);
    void* other = m_allocator.Malloc(600);
    void* guard1 = m_allocator.Malloc(100);
    m_allocator.Free(chunk);
    m_allocator.Free(m_allocator.Malloc(5000));  // files the chunk into its bin

    char* first = static_cast<char*>(m_allocator.Malloc(c.first - 4));
    EXPECT_EQ(first, chunk);
    if (c.freeOther) m_allocator.Free(other);
    const int64_t before = m_allocator.GetRuntimeFreeMem();
    EXPECT_EQ(m_allocator.Malloc(c.second > 16 ? c.second - 4 : 1), chunk + c.first);
    EXPECT_EQ(before - m_allocator.GetRuntimeFreeMem(), c.second);

    m_allocator.Free(chunk + c.first);
    m_allocator.Free(first);
    if (!c.freeOther) m_allocator.Free(other);
    m_allocator.Free(guard0);
    m_allocator.Free(guard1);
    m_allocator.ClearFastBins();
    ASSERT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
    ASSERT_EQ(m_allocator.GetLargestFreeBlock(false), m_initialFree);
  }
}

// The unsorted bin is drained from its oldest chunk: an exact fit met on the way is handed out and
// the chunks freed after it stay in the bin for the next request; the ones before it are filed.
TEST_F(GeneralAllocatorTest, DrainHandsOutAnExactFitAndKeepsTheRest) {
  const uint32_t sizes[] = {1000, 1200, 1400, 160};  // chunk sizes, freed in this order
  char* blocks[4];
  void* guards[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = static_cast<char*>(m_allocator.Malloc(sizes[i] - 4));
    guards[i] = m_allocator.Malloc(100);
  }
  for (char* block : blocks) m_allocator.Free(block);
  // Oldest first: 1000 is filed, 1200 fits. Then 1400 and 160 wait in the unsorted bin, the 160
  // alone once 1400 is handed out; the 1000 comes from its bin.
  const int order[] = {1, 2, 3, 0};
  for (int i : order) {
    SCOPED_TRACE(sizes[i]);
    const int64_t before = m_allocator.GetRuntimeFreeMem();
    EXPECT_EQ(m_allocator.Malloc(sizes[i] - 4), blocks[i]);
    EXPECT_EQ(before - m_allocator.GetRuntimeFreeMem(), sizes[i]);
  }
  // Nothing is left but the top.
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(false), m_allocator.GetRuntimeFreeMem());
  for (char* block : blocks) m_allocator.Free(block);
  for (void* guard : guards) m_allocator.Free(guard);
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
}

// The search for a larger bin finds a bin as long as it holds a chunk, and only then moves on: two
// chunks of one small bin serve two requests just below their size (8 bytes left each time: the
// whole chunk), the third request goes to the top.
TEST_F(GeneralAllocatorTest, BinSearchFindsEveryChunkOfABin) {
  char* blocks[2];
  void* guards[2];
  for (int i = 0; i < 2; ++i) {
    blocks[i] = static_cast<char*>(m_allocator.Malloc(208 - 4));
    guards[i] = m_allocator.Malloc(100);
  }
  for (char* block : blocks) m_allocator.Free(block);
  m_allocator.Free(m_allocator.Malloc(5000));  // files both into the bin of 208
  std::vector<char*> got;
  for (int i = 0; i < 3; ++i) {
    const int64_t before = m_allocator.GetRuntimeFreeMem();
    got.push_back(static_cast<char*>(m_allocator.Malloc(200 - 4)));
    EXPECT_EQ(before - m_allocator.GetRuntimeFreeMem(), i < 2 ? 208 : 200) << i;
  }
  // The bin's last chunk first: the one filed first, which was freed first.
  EXPECT_EQ(got[0], blocks[0]);
  EXPECT_EQ(got[1], blocks[1]);
  EXPECT_GT(got[2], guards[1]);
  for (char* p : got) m_allocator.Free(p);
  for (void* guard : guards) m_allocator.Free(guard);
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
}

TEST_F(GeneralAllocatorTest, AlignedAllocationGivesBackLeadAndTail) {
  struct Case {
    uint32_t size;
    uint32_t alignment;
    uint32_t offset;
  };
  const Case cases[] = {{100, 16, 0}, {100, 64, 0}, {1, 64, 0},   {300, 128, 0}, {5000, 4096, 0},
                        {100, 64, 8}, {64, 32, 24}, {100, 48, 0}, {40, 8, 16},   {7, 2, 4}};
  void* spoiler = m_allocator.Malloc(8);  // keeps the top's payload off every alignment boundary
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size << " aligned to " << c.alignment << " + " << c.offset);
    uint32_t align = 16;
    while (align < c.alignment) align <<= 1;
    const uint32_t offset = (c.offset + 7) & ~7u;
    const int64_t before = m_allocator.GetRuntimeFreeMem();
    char* p = static_cast<char*>(m_allocator.MallocAligned(c.size, c.alignment, c.offset));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((reinterpret_cast<uintptr_t>(p) + offset) % align, 0u);
    // Only the chunk itself (plus at most a minimum chunk kept as its tail) stays taken.
    const int64_t taken = before - m_allocator.GetRuntimeFreeMem();
    const uint32_t chunk = GeneralAllocator::RequestToChunkSize(c.size);
    EXPECT_GE(taken, chunk);
    EXPECT_LE(taken, chunk + 16);
    std::memset(p, 0x77, c.size);
    m_allocator.Free(p);
  }
  m_allocator.Free(spoiler);
  m_allocator.ClearFastBins();
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(false), m_initialFree);
}

TEST_F(GeneralAllocatorTest, ExactFitFlagTakesFreeChunkOfExactSize) {
  m_allocator.SetOption(GeneralAllocator::kOptionFastBins, 0);
  // Find a 64-aligned 200-byte block, free it between two guards, and ask for exactly that again.
  std::vector<void*> held;
  char* target = nullptr;
  while (!target) {
    char* p = static_cast<char*>(m_allocator.Malloc(196));
    held.push_back(p);
    if (reinterpret_cast<uintptr_t>(p) % 64 == 0 && held.size() > 1) target = p;
  }
  held.pop_back();
  held.push_back(m_allocator.Malloc(196));  // guard after the target
  m_allocator.Free(target);
  EXPECT_EQ(m_allocator.MallocAligned(196, 64, 0, GeneralAllocator::kFlagExactFit), target);
  m_allocator.Free(target);
  // Without the flag the same request is carved from a larger chunk instead.
  void* other = m_allocator.MallocAligned(196, 64, 0, 0);
  EXPECT_NE(other, target);
  m_allocator.Free(other);
  for (void* p : held) m_allocator.Free(p);
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
}

TEST_F(GeneralAllocatorTest, CallocZeroesReusedMemory) {
  char* dirty = static_cast<char*>(m_allocator.Malloc(300));
  std::memset(dirty, 0xEE, 300);
  m_allocator.Free(dirty);
  char* clean = static_cast<char*>(m_allocator.Calloc(30, 10));
  ASSERT_EQ(clean, dirty);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(clean[i], 0) << i;
  m_allocator.Free(clean);
}

// A random mix of sizes, alignments and frees: blocks never overlap (each keeps its fill), and once
// everything is freed the core is one free chunk again.
TEST_F(GeneralAllocatorTest, RandomMixKeepsBlocksIntactAndReturnsToOneChunk) {
  struct Block {
    unsigned char* p;
    uint32_t size;
    unsigned char fill;
  };
  std::mt19937 random(12345);
  std::vector<Block> live;
  for (int step = 0; step < 20000; ++step) {
    const bool allocate = live.empty() || random() % 100 < 55;
    if (allocate) {
      const uint32_t kind = random() % 10;
      const uint32_t size = kind < 6   ? 1 + random() % 96
                            : kind < 9 ? 97 + random() % 1500
                                       : 2000 + random() % 12000;
      void* p = (random() % 8 == 0)
                    ? m_allocator.MallocAligned(size, 16u << (random() % 4), 8 * (random() % 3))
                    : m_allocator.Malloc(size);
      if (!p) continue;
      const unsigned char fill = static_cast<unsigned char>(random());
      std::memset(p, fill, size);
      live.push_back({static_cast<unsigned char*>(p), size, fill});
    } else {
      const size_t index = random() % live.size();
      const Block block = live[index];
      for (uint32_t i = 0; i < block.size; ++i)
        ASSERT_EQ(block.p[i], block.fill) << "block overwritten";
      m_allocator.Free(block.p);
      live[index] = live.back();
      live.pop_back();
    }
  }
  for (const Block& block : live) {
    for (uint32_t i = 0; i < block.size; ++i)
      ASSERT_EQ(block.p[i], block.fill) << "block overwritten";
    m_allocator.Free(block.p);
  }
  EXPECT_EQ(m_allocator.GetRuntimeFreeMem(), m_initialFree);
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(true), m_initialFree);
  // The whole core can be handed out again in one piece.
  void* all = m_allocator.Malloc(static_cast<uint32_t>(m_initialFree - 16 - 4));
  EXPECT_NE(all, nullptr);
}

TEST_F(GeneralAllocatorTest, ExhaustionAtTheFenceAndLargestFreeBlock) {
  std::vector<void*> blocks;
  while (void* p = m_allocator.Malloc(1000)) blocks.push_back(p);
  const uint32_t topLeft = m_allocator.GetLargestFreeBlock(true);
  EXPECT_LT(topLeft, 1008u + 16u);
  // Free every other block but the last: the largest free block is one of them (or what is left of
  // the top), not their sum.
  for (size_t i = 0; i + 1 < blocks.size(); i += 2) m_allocator.Free(blocks[i]);
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(true), std::max(1008u, topLeft));
  EXPECT_EQ(m_allocator.Malloc(2000), nullptr);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i % 2 == 1 || i + 1 == blocks.size()) m_allocator.Free(blocks[i]);
  }
  EXPECT_EQ(m_allocator.GetLargestFreeBlock(true), m_initialFree);
}

// ---- Failure callback ---------------------------------------------------------------------------

struct CallbackLog {
  int calls = 0;
  int lockCountSeen = -1;
  uint32_t size = 0;
  uint32_t sizePlus64 = 0;
  TestAllocator* allocator = nullptr;
  void* toFree = nullptr;
};

bool AlwaysRetry(GeneralAllocator* allocator, uint32_t size, uint32_t sizePlus64, void* context) {
  auto* log = static_cast<CallbackLog*>(context);
  ++log->calls;
  log->size = size;
  log->sizePlus64 = sizePlus64;
  log->lockCountSeen = static_cast<TestAllocator*>(allocator)->LockCount();
  return true;
}

bool FreeOnceThenRetry(GeneralAllocator* allocator, uint32_t, uint32_t, void* context) {
  auto* log = static_cast<CallbackLog*>(context);
  ++log->calls;
  if (!log->toFree) return false;
  allocator->Free(log->toFree);
  log->toFree = nullptr;
  return true;
}

TEST_F(GeneralAllocatorTest, FailureCallbackIsCalled255TimesWithTheLockReleased) {
  CallbackLog log;
  m_allocator.SetMallocFailureFunction(AlwaysRetry, &log);
  {
    // Held twice by the caller: the callback still sees it free, and it is held twice again after.
    GeneralAllocator::VxaAutoMutex outer(m_allocator.Lock());
    GeneralAllocator::VxaAutoMutex inner(m_allocator.Lock());
    EXPECT_EQ(m_allocator.Malloc(kCoreSize), nullptr);
    EXPECT_EQ(m_allocator.LockCount(), 2);
  }
  EXPECT_EQ(log.calls, 255);
  EXPECT_EQ(log.lockCountSeen, 0);
  EXPECT_EQ(log.size, kCoreSize);
  EXPECT_EQ(log.sizePlus64, kCoreSize + 64);

  log = CallbackLog();
  m_allocator.SetOption(GeneralAllocator::kOptionMallocFailureRetryLimit, 4);
  EXPECT_EQ(m_allocator.Malloc(kCoreSize), nullptr);
  EXPECT_EQ(log.calls, 3);
}

TEST_F(GeneralAllocatorTest, FailureCallbackThatFreesMemoryLetsTheRequestSucceed) {
  void* big = m_allocator.Malloc(200 * 1024);
  ASSERT_NE(big, nullptr);
  CallbackLog log;
  log.toFree = big;
  m_allocator.SetMallocFailureFunction(FreeOnceThenRetry, &log);
  EXPECT_NE(m_allocator.Malloc(150 * 1024), nullptr);
  EXPECT_EQ(log.calls, 1);
  // A callback that finds nothing to free ends the request at once.
  EXPECT_EQ(m_allocator.Malloc(200 * 1024), nullptr);
  EXPECT_EQ(log.calls, 2);
}

TEST(GeneralAllocatorNoCore, EveryRequestFailsAfterTheCallback) {
  TestAllocator allocator;
  allocator.SetOption(GeneralAllocator::kOptionCoreExtension, 0);
  EXPECT_EQ(allocator.Malloc(16), nullptr);
  CallbackLog log;
  allocator.SetMallocFailureFunction(AlwaysRetry, &log);
  allocator.SetOption(GeneralAllocator::kOptionMallocFailureRetryLimit, 3);
  EXPECT_EQ(allocator.Malloc(16), nullptr);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(allocator.GetLargestFreeBlock(false), 0u);
  EXPECT_EQ(allocator.GetRuntimeFreeMem(), 0);
}

// ---- Core blocks --------------------------------------------------------------------------------

struct ReleaseLog {
  int calls = 0;
  bool accept = true;
  void* core = nullptr;
};

bool ReleaseCoreBlock(GeneralAllocator*, void* core, uint32_t, void* context) {
  auto* log = static_cast<ReleaseLog*>(context);
  ++log->calls;
  log->core = core;
  return log->accept;
}

TEST(GeneralAllocatorCores, RequestsSpanSeveralCoresAndWholeFreeCoresAreTrimmed) {
  AllocatorCoreBuffer first(64 * 1024);
  AllocatorCoreBuffer second(64 * 1024);
  ReleaseLog log;
  GeneralAllocator allocator(first.data, 64 * 1024);
  ASSERT_TRUE(allocator.AddCore(second.data, 64 * 1024, true, true, ReleaseCoreBlock, &log));
  std::vector<void*> blocks;
  while (void* p = allocator.Malloc(4000)) blocks.push_back(p);
  EXPECT_EQ(blocks.size(), 32u);  // 16 blocks of 4,008 bytes fit in each core
  int inFirst = 0;
  for (void* p : blocks) {
    void* core = allocator.FindCoreBlockForAddress(p);
    EXPECT_TRUE(core == first.data || core == second.data) << p << " " << core;
    inFirst += core == first.data;
  }
  EXPECT_EQ(inFirst, 16);
  // Trimming releases nothing while the freeable core has blocks in use.
  EXPECT_EQ(allocator.TrimCore(0), 0u);
  for (void* p : blocks) allocator.Free(p);
  log.accept = false;
  EXPECT_EQ(allocator.TrimCore(0), 0u);  // refused: the core stays usable
  EXPECT_EQ(log.calls, 1);
  EXPECT_NE(allocator.FindCoreBlockForAddress(second.data + 100), nullptr);
  log.accept = true;
  EXPECT_EQ(allocator.TrimCore(0), 64u * 1024);
  EXPECT_EQ(log.core, second.data);
  EXPECT_EQ(allocator.FindCoreBlockForAddress(second.data + 100), nullptr);
  // The first core (not freeable) still serves.
  void* p = allocator.Malloc(30000);
  EXPECT_EQ(allocator.FindCoreBlockForAddress(p), first.data);
  allocator.Free(p);
}

TEST(GeneralAllocatorCores, CoreTooSmallIsRefused) {
  AllocatorCoreBuffer core(8192);
  GeneralAllocator allocator;
  EXPECT_FALSE(allocator.AddCore(core.data, 32, false, false, nullptr, nullptr));
  EXPECT_FALSE(
      allocator.AddCore(core.data, 4000, false, false, nullptr, nullptr));  // below one page
  EXPECT_TRUE(
      allocator.AddCore(core.data, 8192 + 100, false, false, nullptr, nullptr));  // rounded down
  EXPECT_EQ(allocator.FindCoreBlockForAddress(core.data + 8191), core.data);
}

TEST(GeneralAllocatorCores, CoreExtensionTakesMemoryFromTheSystem) {
  GeneralAllocator allocator;
  allocator.SetOption(GeneralAllocator::kOptionCoreIncrement, 64 * 1024);
  void* p = allocator.Malloc(1000);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(allocator.FindCoreBlockForAddress(p), nullptr);
  void* big = allocator.Malloc(200 * 1024);  // larger than the increment: a second system core
  ASSERT_NE(big, nullptr);
  EXPECT_NE(allocator.FindCoreBlockForAddress(big), allocator.FindCoreBlockForAddress(p));
  allocator.Free(big);
  allocator.Free(p);
  allocator.Shutdown();
  EXPECT_FALSE(allocator.IsInitialized());
  EXPECT_EQ(allocator.Malloc(16), nullptr);
}

TEST(GeneralAllocatorOptions, StoredAndRounded) {
  GeneralAllocator allocator;
  struct Case {
    int option;
    int32_t value;
    int32_t stored;
  };
  const Case cases[] = {
      {GeneralAllocator::kOptionCoreIncrement, 5000, 8192},
      {GeneralAllocator::kOptionCoreIncrement, 0, 8388608},
      {GeneralAllocator::kOptionCoreTrimSize, 100, 4096},
      {GeneralAllocator::kOptionCoreTrimSize, 16 * 1024 * 1024,
       8388608},  // capped at the increment
      {GeneralAllocator::kOptionMaxFastBinRequest, 200, 80},
      {GeneralAllocator::kOptionTrimThreshold, 12345, 12345},
      {GeneralAllocator::kOptionMallocFailureRetryLimit, 10, 10},
  };
  EXPECT_EQ(allocator.GetOption(GeneralAllocator::kOptionMallocFailureRetryLimit), 256);
  EXPECT_EQ(allocator.GetOption(GeneralAllocator::kOptionCoreExtension), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_TRUE(allocator.SetOption(c.option, c.value));
    EXPECT_EQ(allocator.GetOption(c.option), c.stored);
  }
  EXPECT_FALSE(allocator.SetOption(0, 1));
  EXPECT_FALSE(allocator.SetOption(15, 1));
  allocator.SetAllocatorName(
      "A name that is much longer than the sixty-four characters kept by the allocator");
  EXPECT_EQ(std::strlen(allocator.GetAllocatorName()), 64u);
}

// ---- AddressSanitizer ---------------------------------------------------------------------------

#if QV_ASAN
using GeneralAllocatorDeathTest = GeneralAllocatorTest;

TEST_F(GeneralAllocatorDeathTest, UseAfterFreeIsCaught) {
  char* p = static_cast<char*>(m_allocator.Malloc(200));
  m_allocator.Free(p);
  EXPECT_DEATH(p[10] = 1, "use-after-poison");
}

TEST_F(GeneralAllocatorDeathTest, OverrunPastTheRequestIsCaught) {
  char* p = static_cast<char*>(m_allocator.Malloc(13));
  p[12] = 1;  // the last requested byte
  EXPECT_DEATH(p[13] = 1, "use-after-poison");
}

TEST(GeneralAllocatorFenceDeathTest, OverrunIntoTheFenceIsCaught) {
  AllocatorCoreBuffer first(64 * 1024);
  AllocatorCoreBuffer second(64 * 1024);
  GeneralAllocator allocator(first.data, 64 * 1024);
  const uint32_t whole = allocator.GetLargestFreeBlock(false);
  // A second core moves the first core's only chunk to the unsorted bin, where an exact request
  // takes it whole: its last usable bytes end at the first fence.
  ASSERT_TRUE(allocator.AddCore(second.data, 64 * 1024, false, false, nullptr, nullptr));
  char* p = static_cast<char*>(allocator.Malloc(whole - 4));
  ASSERT_EQ(allocator.FindCoreBlockForAddress(p), first.data);
  char* fence = first.data + 64 * 1024 - 16;
  ASSERT_EQ(p + whole - 8, fence);
  p[whole - 5] =
      1;  // the last byte of the block, which shares its word with the fence's prior size
  EXPECT_DEATH(p[whole - 4] = 1, "use-after-poison");
  EXPECT_DEATH(fence[12] = 1, "use-after-poison");
  allocator.Free(p);
}

TEST_F(GeneralAllocatorDeathTest, DoubleFreeIsCaught) {
  void* p = m_allocator.Malloc(100);
  m_allocator.Free(p);
  EXPECT_DEATH(m_allocator.Free(p), "use-after-poison");
}
#endif

}  // namespace
