// The sixteen small-block pools in front of the named heaps: pool i serves blocks of (i + 1) * 8
// bytes, all carved from one block of MainHeap. Every heap request of up to 128 bytes tries them
// first and every heap free checks them first. The layout is fixed after start-up and read without
// a lock.
#pragma once

#include <cstdint>

#include "base/memory/AsanPoison.h"

template <class Pool>
class AllocPoolManager {
 public:
  static constexpr int kPoolCount = 16;
  static constexpr uint32_t kMaxBlockSize = 128;

  AllocPoolManager();
  ~AllocPoolManager();
  AllocPoolManager(const AllocPoolManager&) = delete;
  AllocPoolManager& operator=(const AllocPoolManager&) = delete;

  // Takes one block for all pools from MainHeap (aligned to 64) and lays the pools out by alignment
  // class; only once. counts[i] is the block count of pool i.
  bool InitAllocPools(const uint32_t* counts);
  // Lays pool i out at the address; returns the address after it.
  char* InitPoolByIndex(int index, const uint32_t* counts, char* address);
  // A block of at least `size` bytes whose pool is aligned to `alignment`: pool (size - 1) / 8
  // first, then every larger pool. Null for sizes of 0 or above 128, or when every candidate is
  // empty.
  void* AttemptPoolAlloc(uint32_t size, uint32_t alignment);
  // The pool that holds the address, or null. Found through a table of the buffer's parts, without
  // a search: every heap free asks this first.
  Pool* FindPoolForBlock(const void* address);

  Pool& GetPool(int index) { return m_pools[index]; }
  const void* GetBufferStart() const { return m_bufferStart; }
  const void* GetBufferEnd() const { return m_bufferEnd; }
  // Pool indexes in ascending address order.
  const uint8_t* GetAddressOrder() const { return m_addressOrder; }

 private:
  char* m_bufferStart;
  char* m_bufferEnd;
  Pool m_pools[kPoolCount];
  uint8_t m_addressOrder[kPoolCount];
  // The buffer in kPartCount parts of 2^m_partShift bytes: for each, the index of the pool that
  // holds its first byte. A part may end in later pools; FindPoolForBlock moves on from there
  // through m_nextInAddressOrder (the pool laid out after each pool; the last one names itself).
  static constexpr int kPartCount = 1024;
  uint8_t m_partShift;
  uint8_t m_nextInAddressOrder[kPoolCount];
  uint8_t m_partFirstPool[kPartCount];
};

template <class Pool>
inline Pool* AllocPoolManager<Pool>::FindPoolForBlock(const void* address) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  const uintptr_t offset = a - reinterpret_cast<uintptr_t>(m_bufferStart);
  if (offset >= static_cast<uintptr_t>(m_bufferEnd - m_bufferStart)) return nullptr;
  // Pools in between that hold no block end before they start and are passed over.
  int index = m_partFirstPool[offset >> m_partShift];
  while (a > reinterpret_cast<uintptr_t>(m_pools[index].GetPoolEnd()))
    index = m_nextInAddressOrder[index];
  return &m_pools[index];
}

template <class Pool>
inline void* AllocPoolManager<Pool>::AttemptPoolAlloc(uint32_t size, uint32_t alignment) {
  if (size == 0 || size > kMaxBlockSize) return nullptr;
  for (int i = static_cast<int>((size - 1) / 8); i < kPoolCount; ++i) {
    Pool& pool = m_pools[i];
    if (pool.GetAlignment() < alignment) continue;
    if (void* block = pool.Alloc()) {
      // Only the bytes asked for are the caller's.
      if (size < pool.GetBlockSize())
        QvAsanPoison(static_cast<char*>(block) + size, pool.GetBlockSize() - size);
      return block;
    }
  }
  return nullptr;
}
