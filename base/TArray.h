// A growable array whose element type and allocation policy are template arguments.
//
// Elements 0 .. size-1 are live; places from size to capacity-1 are raw storage. Appends grow the
// capacity to the next power of two; nothing shrinks except through an explicit capacity. A failed
// allocation leaves the array as it was and is reported by a false result.
//
// An allocation policy has three static functions: Alloc(bytes), AllocAligned(bytes, alignment) and
// Free(pointer). Element types aligned to more than 8 bytes are allocated through AllocAligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// The default policy: MainHeap with no flags.
struct TArrayDefaultAllocator {
  static void* Alloc(uint32_t bytes);
  static void* AllocAligned(uint32_t bytes, uint32_t alignment);
  static void Free(void* p);
};

template <typename T, typename Allocator = TArrayDefaultAllocator>
class TArray {
 public:
  TArray() { Init(); }
  ~TArray() { Deallocate(); }
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;
  TArray(TArray&& other) noexcept
      : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity) {
    other.Init();
  }
  TArray& operator=(TArray&& other) noexcept {
    if (this != &other) {
      Deallocate();
      m_data = other.m_data;
      m_size = other.m_size;
      m_capacity = other.m_capacity;
      other.Init();
    }
    return *this;
  }

  void Init() {
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
  }

  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }
  T* GetData() { return m_data; }
  const T* GetData() const { return m_data; }
  T& operator[](int index) { return m_data[index]; }
  const T& operator[](int index) const { return m_data[index]; }

  bool Add(const T& item) { return Insert(&item, m_size, 1); }

  // Inserts `count` items at `index` (0 .. size), moving the elements from there up. Items that lie
  // inside this array are copied aside first, so inserting an array's own elements is safe.
  bool Insert(const T* items, int index, int count) {
    if (count < 0 || index < 0 || index > m_size) return false;
    if (count == 0) return true;
    const uintptr_t first = reinterpret_cast<uintptr_t>(items);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_data);
    if (m_size > 0 && first + count * sizeof(T) > begin && first < begin + m_size * sizeof(T)) {
      TArray aside;
      if (!aside.Insert(items, 0, count)) return false;
      return Insert(aside.m_data, index, count);
    }
    const int oldSize = m_size;
    if (count > kMaxCapacity - oldSize) return false;
    const int newSize = oldSize + count;
    if (newSize > m_capacity) {
      int capacity = 1;
      while (capacity < newSize) capacity <<= 1;
      if (!SetSize(newSize, capacity)) return false;
    } else {
      Construct(m_data + oldSize, count);
      m_size = newSize;
    }
    if (index != oldSize) CopyReverse(m_data + index + count, m_data + index, oldSize - index);
    Copy(m_data + index, items, count);
    return true;
  }

  // Sets the number of live elements and the capacity (0: the same as the size; never below the
  // size). A new block is allocated when the capacity changes; storage is freed when both are 0.
  bool SetSize(int newSize, int newCapacity) {
    if (newSize < 0 || newCapacity < 0 || newSize > kMaxCapacity || newCapacity > kMaxCapacity)
      return false;
    if (newCapacity < newSize) newCapacity = newSize;
    if (newCapacity == 0) {
      Deallocate();
      return true;
    }
    if (newCapacity != m_capacity) {
      if (static_cast<uint64_t>(newCapacity) * sizeof(T) > 0xFFFFFFFFu) return false;
      const uint32_t bytes = static_cast<uint32_t>(newCapacity * sizeof(T));
      T* block = static_cast<T*>(alignof(T) > 8 ? Allocator::AllocAligned(bytes, alignof(T))
                                                : Allocator::Alloc(bytes));
      if (block == nullptr) return false;
      const int kept = m_size < newSize ? m_size : newSize;
      Construct(block, kept);
      for (int i = 0; i < kept; ++i) block[i] = std::move(m_data[i]);
      Destruct(m_data, m_size);
      if (m_data != nullptr) Allocator::Free(m_data);
      m_data = block;
      m_capacity = newCapacity;
      m_size = kept;
    } else if (newSize < m_size) {
      Destruct(m_data + newSize, m_size - newSize);
      m_size = newSize;
    }
    if (newSize > m_size) {
      Construct(m_data + m_size, newSize - m_size);
      m_size = newSize;
    }
    return true;
  }

  // Destroys the live elements and frees the storage.
  void Deallocate() {
    Destruct(m_data, m_size);
    if (m_data != nullptr) Allocator::Free(m_data);
    Init();
  }
  void RemoveAll() { Deallocate(); }

  // Frees every element's block on MainHeap, then empties the array (arrays of owned byte blocks).
  void FreeAll() requires std::is_same_v<T, unsigned char*> &&
      std::is_same_v<Allocator, TArrayDefaultAllocator> {
    for (int i = 0; i < m_size; ++i) TArrayDefaultAllocator::Free(m_data[i]);
    RemoveAll();
  }

  static void Construct(T* p, int n) {
    for (int i = 0; i < n; ++i) new (p + i) T();
  }
  static void Destruct(T* p, int n) {
    for (int i = 0; i < n; ++i) p[i].~T();
  }
  // Element assignment, first to last.
  static void Copy(T* to, const T* from, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
  }
  // Element assignment, last to first (for moves to higher indexes).
  static void CopyReverse(T* to, const T* from, int n) {
    for (int i = n - 1; i >= 0; --i) to[i] = from[i];
  }

 private:
  static constexpr int kMaxCapacity = 0x40000000;

  T* m_data;
  int32_t m_size;
  int32_t m_capacity;
};
