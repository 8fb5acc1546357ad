// A FastAllocPool under a lock: Alloc and Free hold the pool's own mutex.
#pragma once

#include "base/memory/FastAllocPool.h"
#include "base/thread/EMutex.h"

class ProtectedAllocPool : public FastAllocPool {
 public:
  explicit ProtectedAllocPool(const char* name = nullptr, void* buffer = nullptr,
                              uint32_t blockSize = 0, uint32_t blockCount = 0);
  ~ProtectedAllocPool() override;

  const char* GetPoolType() const override;
  void* Alloc();
  void Free(void* block);

 private:
  EMutex m_mutex;
};
