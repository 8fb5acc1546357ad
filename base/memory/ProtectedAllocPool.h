// A FastAllocPool under a lock: Alloc and Free hold the pool's own mutex.
#pragma once

#include "base/memory/FastAllocPool.h"
#include "base/thread/EAutoMutex.h"
#include "base/thread/EMutex.h"

class ProtectedAllocPool : public FastAllocPool {
 public:
  explicit ProtectedAllocPool(const char* name = nullptr, void* buffer = nullptr,
                              uint32_t blockSize = 0, uint32_t blockCount = 0);
  ~ProtectedAllocPool() override;

  const char* GetPoolType() const override;
  // Inline: every small heap request and every free of a small block makes one of these.
  void* Alloc() {
    EAutoMutex lock(m_mutex);
    return FastAllocPool::Alloc();
  }
  void Free(void* block) {
    if (!block) return;
    EAutoMutex lock(m_mutex);
    FastAllocPool::Free(block);
  }

 private:
  EMutex m_mutex;
};
