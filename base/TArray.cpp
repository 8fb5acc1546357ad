/*
 * Routes the default array policy to MainHeap, so storage obtained here has to go back through
 * that same heap.
 */
#include "base/TArray.h"

#include "base/memory/QvHeap.h"

void* TArrayDefaultAllocator::Alloc(uint32_t bytes) { return MainHeap()->MallocWrapper(bytes, 0); }

void* TArrayDefaultAllocator::AllocAligned(uint32_t bytes, uint32_t alignment) {
  return MainHeap()->MallocAlignedWrapper(bytes, alignment, 0, 0);
}

void TArrayDefaultAllocator::Free(void* p) { MainHeap()->Free(p); }
