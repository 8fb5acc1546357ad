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
  // Inline: every small heap request and every free of a small block makes one of these. Each
  // holds the pool's mutex, through its fast section where it may (TryAlloc, TryFree) and its
  // blocking road otherwise.
  void* Alloc() {
    void* block;
    if (TryAlloc(block)) return block;
    EAutoMutex lock(m_mutex);
    return FastAllocPool::Alloc();
  }
  void Free(void* block) {
    if (!block) return;
    if (TryFree(block)) return;
    EAutoMutex lock(m_mutex);
    FastAllocPool::Free(block);
  }
  // Alloc and Free holding the mutex through its fast section: false, with the pool untouched,
  // when the mutex is held or the caller must take the blocking road.
  bool TryAlloc(void*& block) {
    return m_mutex.TryRunLocked([&] { block = FastAllocPool::Alloc(); });
  }
  bool TryFree(void* block) {
    return m_mutex.TryRunLocked([&] { FastAllocPool::Free(block); });
  }

 private:
  EMutex m_mutex;
};
