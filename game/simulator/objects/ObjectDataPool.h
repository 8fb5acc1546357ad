// The allocation of the object-data kinds made most often: a block of their fixed pool when the
// size asked for is the object's own and a block is free, else the main heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/memory/FastAllocPool.h"
#include "base/memory/QvHeap.h"

inline void* ObjectDataPoolAlloc(FastAllocPool& pool, std::size_t size, std::size_t objectSize) {
  void* block = size == objectSize ? pool.Alloc() : nullptr;
  if (block == nullptr) block = MainHeap()->MallocWrapper(static_cast<uint32_t>(size), 0);
  return block;
}

inline void ObjectDataPoolFree(FastAllocPool& pool, void* p) {
  if (p == nullptr) return;
  if (pool.BlockIsInPool(p)) {
    pool.Free(p);
  } else {
    MainHeap()->Free(p);
  }
}
