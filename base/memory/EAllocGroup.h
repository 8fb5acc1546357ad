// Many small allocations carved out of a few blocks of one size, all freed together. Requests at
// least as large as a block, or aligned to more than 32 bytes, get a block of their own at the
// list's head; the others are carved from the newest block (the list's tail) or open a new one.
#pragma once

#include <cstdint>

#include "base/ENodeList.h"

class QvHeap;

class EAllocGroup : public TNodeList<void*> {
 public:
  explicit EAllocGroup(uint32_t blockSize = 4096);
  ~EAllocGroup();
  EAllocGroup(const EAllocGroup&) = delete;
  EAllocGroup& operator=(const EAllocGroup&) = delete;

  // Null when the heap gives no memory (nothing changes then).
  void* Alloc(uint32_t size, uint32_t alignment);
  // Adds a caller's block at the list's head, to be freed with the group. False when it cannot be
  // listed.
  bool AllocExternal(void* block);
  // Takes a block out of the list without freeing it.
  void RemoveAllocExternal(void* block);
  // Frees every listed block through the group's heap, tail first, and starts over.
  void DeallocateAll();
  // Frees this group's blocks, then takes the other's blocks, used count, block size and heap; the
  // other keeps its block size and heap and starts over.
  void MoveContents(EAllocGroup& other);

  void SetAllocHeap(QvHeap* heap) { m_heap = heap; }
  QvHeap* GetAllocHeap() const { return m_heap; }
  uint32_t GetBlockSize() const { return m_blockSize; }
  // Bytes used in the newest block; twice the block size when there is none.
  uint32_t GetUsed() const { return m_used; }
  void Validate() {}

 private:
  QvHeap* m_heap;
  uint32_t m_blockSize;
  uint32_t m_used;
};
