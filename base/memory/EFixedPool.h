// A counted free list of equal elements over storage handed to it. Each free element's first word
// links to the next one; on this host that link is a pointer, so elements are at least 8 bytes.
#pragma once

#include <cstdint>

class EFixedPool {
 public:
  static constexpr uint32_t kMinElementSize = sizeof(void*);

  EFixedPool();
  // Frees an owned buffer through MainHeap.
  ~EFixedPool();
  EFixedPool(const EFixedPool&) = delete;
  EFixedPool& operator=(const EFixedPool&) = delete;

  // Chains the count elements of the storage so that the list runs from the first element upward,
  // in front of what the pool already holds. Nothing happens for null storage or elements too small
  // to hold a link.
  void Init(uint32_t elementSize, uint32_t count, void* storage);
  // The head element, or null (counted as a failure).
  void* Alloc();
  // Null is ignored.
  void Free(void* element);

  uint32_t GetAllocCount() const { return m_allocs; }
  uint32_t GetFreeCount() const { return m_frees; }
  uint32_t GetFailCount() const { return m_failures; }
  uint32_t GetNumInUse() const { return m_inUse; }
  uint32_t GetNumFree() const { return m_numFree; }
  uint32_t GetCapacity() const { return m_capacity; }

 private:
  void* m_freeHead;
  void* m_ownedBuffer;  // null in this program's uses
  uint32_t m_allocs;
  uint32_t m_frees;
  uint32_t m_failures;
  uint32_t m_inUse;
  uint32_t m_numFree;
  uint32_t m_capacity;
};
