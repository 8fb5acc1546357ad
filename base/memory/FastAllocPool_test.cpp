#include "base/memory/FastAllocPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory/AsanPoison.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

namespace {

struct PoolTestBuffer {
  explicit PoolTestBuffer(size_t size) : data(static_cast<char*>(std::aligned_alloc(4096, size))) {}
  ~PoolTestBuffer() { std::free(data); }
  char* data;
};

uint32_t FirstWord(const void* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

TEST(FastAllocPool, HandsOutEveryBlockOnceFromTheHighestDown) {
  PoolTestBuffer buffer(4096);
  FastAllocPool pool("test", buffer.data, 24, 10);
  EXPECT_STREQ(pool.GetPoolType(), "FastAllocPool");
  EXPECT_EQ(pool.GetPoolStart(), buffer.data);
  EXPECT_EQ(pool.GetPoolEnd(), buffer.data + 239);
  EXPECT_EQ(pool.GetPoolSize(), 240u);
  std::vector<char*> blocks;
  while (char* p = static_cast<char*>(pool.Alloc())) {
    EXPECT_EQ(FirstWord(p), FastAllocPool::kUsedStamp);
    std::memset(p, 0x11, 24);
    blocks.push_back(p);
  }
  ASSERT_EQ(blocks.size(), 10u);
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], buffer.data + 24 * (9 - i));
  // Freed blocks come back last in, first out.
  pool.Free(blocks[3]);
  pool.Free(blocks[7]);
  pool.Free(nullptr);
  EXPECT_EQ(pool.Alloc(), blocks[7]);
  EXPECT_EQ(pool.Alloc(), blocks[3]);
  EXPECT_EQ(pool.Alloc(), nullptr);
  for (char* p : blocks) pool.Free(p);
}

// Reads a byte the pool may have poisoned (its free blocks are the pool's, not the test's).
QV_NO_ASAN unsigned char PoolByteAt(const char* p) {
  return *reinterpret_cast<const volatile unsigned char*>(p);
}

// A pool given its buffer at construction (the static pools) writes nothing into it before its
// first use, and then hands out the blocks a pool laid out at once would.
TEST(FastAllocPool, FreedBlocksComeBackLastFreedFirstForEverySize) {
  // Block sizes that are no power of two, over many blocks: each freed block's place in the list
  // comes from its offset, which must name exactly its own block.
  for (const uint32_t size : {8u, 24u, 40u, 72u, 120u, 128u, 4100u}) {
    const uint32_t count = size > 1000 ? 300u : 9000u;
    PoolTestBuffer buffer((size_t{size} * count + 4095) / 4096 * 4096);
    FastAllocPool pool("test", buffer.data, size, count);
    std::vector<char*> blocks;
    while (char* p = static_cast<char*>(pool.Alloc())) blocks.push_back(p);
    ASSERT_EQ(blocks.size(), count) << size;
    // Free in a scrambled order (a stride prime to the count), then take them all again.
    std::vector<char*> freed;
    for (uint32_t i = 0, at = 0; i < count; ++i, at = (at + 7919) % count) {
      pool.Free(blocks[at]);
      freed.push_back(blocks[at]);
    }
    for (uint32_t i = 0; i < count; ++i) {
      ASSERT_EQ(pool.Alloc(), freed[count - 1 - i]) << size << " " << i;
    }
    EXPECT_EQ(pool.Alloc(), nullptr) << size;
    for (char* p : blocks) pool.Free(p);
  }
}

// A pool made by the constructor with its buffer, or laid out with InitOnFirstUse (as the pool
// manager lays out its pools).
TEST(FastAllocPool, PoolsLinkedOnFirstUseWriteTheirBufferOnlyThen) {
  for (const bool constructed : {true, false}) {
    SCOPED_TRACE(constructed ? "constructed" : "InitOnFirstUse");
    PoolTestBuffer lazyBuffer(4096);
    PoolTestBuffer eagerBuffer(4096);
    std::memset(lazyBuffer.data, 0xAB, 4096);
    FastAllocPool lazy(constructed ? "lazy" : nullptr, constructed ? lazyBuffer.data : nullptr, 40,
                       50);
    if (!constructed) lazy.InitOnFirstUse(lazyBuffer.data, 40, 50);
    FastAllocPool eager;
    eager.Init(eagerBuffer.data, 40, 50);
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(PoolByteAt(lazyBuffer.data + i), 0xAB) << i;
    EXPECT_TRUE(lazy.BlockIsInPool(lazyBuffer.data + 40 * 50 - 1));
    EXPECT_FALSE(lazy.BlockIsInPool(lazyBuffer.data + 40 * 50));
    EXPECT_EQ(lazy.GetAlignment(), eager.GetAlignment());
    std::vector<void*> taken;
    for (;;) {
      char* a = static_cast<char*>(lazy.Alloc());
      char* b = static_cast<char*>(eager.Alloc());
      ASSERT_EQ(a == nullptr, b == nullptr);
      if (!a) break;
      EXPECT_EQ(a - lazyBuffer.data, b - eagerBuffer.data);
      EXPECT_EQ(FirstWord(a), FastAllocPool::kUsedStamp);
      taken.push_back(a);
      if (taken.size() == 3) {
        // Blocks given back mid-way come out first, as from the eager pool.
        lazy.Free(taken[1]);
        EXPECT_EQ(lazy.Alloc(), taken[1]);
      }
    }
    EXPECT_EQ(taken.size(), 50u);
    // Past the pool's blocks the buffer is untouched.
    for (size_t i = 40 * 50; i < 4096; ++i) ASSERT_EQ(PoolByteAt(lazyBuffer.data + i), 0xAB) << i;
    for (void* p : taken) lazy.Free(p);
  }
}

TEST(FastAllocPool, BoundsAndAlignment) {
  PoolTestBuffer buffer(8192);
  struct Case {
    size_t offset;
    uint32_t blockSize;
    uint32_t alignment;
  };
  const Case cases[] = {{0, 24, 8}, {0, 16, 16}, {64, 128, 64}, {0, 256, 256},
                        {4, 8, 4},  {0, 3, 8},   {32, 284, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "block " << c.blockSize << " at +" << c.offset);
    FastAllocPool pool(nullptr, buffer.data + c.offset, c.blockSize, 4);
    const uint32_t blockSize = c.blockSize < 8 ? 8 : c.blockSize;
    EXPECT_EQ(pool.GetBlockSize(), blockSize);
    EXPECT_EQ(pool.GetAlignment(), c.alignment);
    EXPECT_FALSE(pool.BlockIsInPool(buffer.data + c.offset - 1));
    EXPECT_TRUE(pool.BlockIsInPool(buffer.data + c.offset));
    EXPECT_TRUE(pool.BlockIsInPool(buffer.data + c.offset + 4 * blockSize - 1));
    EXPECT_FALSE(pool.BlockIsInPool(buffer.data + c.offset + 4 * blockSize));
    void* blocks[4];
    for (void*& p : blocks) {
      p = pool.Alloc();
      ASSERT_NE(p, nullptr);
      std::memset(p, 0x22, blockSize);
    }
    EXPECT_EQ(pool.Alloc(), nullptr);
    for (void* p : blocks) pool.Free(p);
  }
  FastAllocPool empty;
  EXPECT_EQ(empty.Alloc(), nullptr);
  EXPECT_FALSE(empty.BlockIsInPool(buffer.data));
}

TEST(FastAllocPool, PoolsTakeIdentifiersFromTheHeapCounter) {
  const uint8_t before = QvHeap::s_nNextHeapID;
  FastAllocPool a;
  ProtectedAllocPool b;
  EXPECT_EQ(a.GetPoolID(), before);
  EXPECT_EQ(b.GetPoolID(), static_cast<uint8_t>(before + 1));
  EXPECT_EQ(QvHeap::s_nNextHeapID, static_cast<uint8_t>(before + 2));
  EXPECT_STREQ(b.GetPoolType(), "ProtectedAllocPool");
}

TEST(ProtectedAllocPool, AllocAndFreeUnderItsLock) {
  PoolTestBuffer buffer(4096);
  ProtectedAllocPool pool("EDL", buffer.data, 64, 3);
  void* a = pool.Alloc();
  void* b = pool.Alloc();
  void* c = pool.Alloc();
  EXPECT_EQ(pool.Alloc(), nullptr);
  pool.Free(b);
  EXPECT_EQ(pool.Alloc(), b);
  pool.Free(a);
  pool.Free(b);
  pool.Free(c);
}

}  // namespace
