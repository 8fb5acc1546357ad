// A growable array of the player: room for two elements inside the object, then storage from the
// non-collected pool, its capacity doubled whenever it is full. Used for the linker's pending files
// and the saved-input checkpoints.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

// A block from the non-collected pool that remembers its size (in a header before the block).
void* KelNonGCAllocSaveSize(uint32_t size);
void KelNonGCFreeSavedSize(void* block);

template <class T>
class KelGrowableArray {
 public:
  KelGrowableArray() = default;
  KelGrowableArray(const KelGrowableArray&) = delete;
  KelGrowableArray& operator=(const KelGrowableArray&) = delete;
  ~KelGrowableArray() {
    clear();
    if (m_data != Inline()) KelNonGCFreeSavedSize(m_data);
  }

  int size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](int i) { return m_data[i]; }
  const T& operator[](int i) const { return m_data[i]; }

  // False (nothing appended) when no storage can be had.
  bool push_back(const T& value) {
    if (m_size == m_capacity && !Grow()) return false;
    new (&m_data[m_size]) T(value);
    ++m_size;
    return true;
  }
  void clear() {
    for (int i = 0; i < m_size; ++i) m_data[i].~T();
    m_size = 0;
  }

 private:
  T* Inline() { return reinterpret_cast<T*>(m_inline); }
  bool Grow() {
    if (m_capacity > (1 << 24)) return false;
    const int capacity = m_capacity * 2;
    T* data = static_cast<T*>(KelNonGCAllocSaveSize(uint32_t(sizeof(T)) * uint32_t(capacity)));
    if (!data) return false;
    for (int i = 0; i < m_size; ++i) {
      new (&data[i]) T(std::move(m_data[i]));
      m_data[i].~T();
    }
    if (m_data != Inline()) KelNonGCFreeSavedSize(m_data);
    m_data = data;
    m_capacity = capacity;
    return true;
  }

  alignas(T) unsigned char m_inline[2 * sizeof(T)];
  T* m_data = Inline();
  int m_size = 0;
  int m_capacity = 2;
};
