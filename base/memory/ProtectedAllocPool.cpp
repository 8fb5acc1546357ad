#include "base/memory/ProtectedAllocPool.h"

#include "base/thread/EAutoMutex.h"

ProtectedAllocPool::ProtectedAllocPool(const char* name, void* buffer, uint32_t blockSize,
                                       uint32_t blockCount)
    : FastAllocPool(name, buffer, blockSize, blockCount) {}

ProtectedAllocPool::~ProtectedAllocPool() = default;

const char* ProtectedAllocPool::GetPoolType() const { return "ProtectedAllocPool"; }

void* ProtectedAllocPool::Alloc() {
  EAutoMutex lock(m_mutex);
  return FastAllocPool::Alloc();
}

void ProtectedAllocPool::Free(void* block) {
  if (!block) return;
  EAutoMutex lock(m_mutex);
  FastAllocPool::Free(block);
}
