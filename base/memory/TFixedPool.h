// A fixed pool of N elements of T over static storage, chained on first use. Elements are filled
// with 0xCD when handed out and with 0xDD when returned, so a stale use shows.
#pragma once

#include <cstring>

#include "base/memory/EFixedPool.h"

template <class T, int N>
class TFixedPool {
 public:
  static constexpr int kCapacity = N;

  void* Alloc() {
    if (!m_ready) {
      m_pool.Init(sizeof(T), N, m_storage);
      m_ready = true;
    }
    void* element = m_pool.Alloc();
    if (element != nullptr) std::memset(element, 0xCD, sizeof(T));
    return element;
  }
  void Free(void* element) {
    if (element == nullptr) return;
    std::memset(element, 0xDD, sizeof(T));
    m_pool.Free(element);
  }
  int InUse() const { return static_cast<int>(m_pool.GetNumInUse()); }

 private:
  alignas(T) unsigned char m_storage[sizeof(T) * N];
  EFixedPool m_pool;
  bool m_ready = false;
};
