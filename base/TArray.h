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
  TArray(TArray&& other) noexcept : mData(other.mData), mSize(other.mSize), mCapacity(other.mCapacity) {
    other.Init();
  }
  TArray& operator=(TArray&& other) noexcept {
    if (this != &other) {
      Deallocate();
      mData = other.mData;
      mSize = other.mSize;
      mCapacity = other.mCapacity;
      other.Init();
    }
    return *this;
  }

  void Init() {
    mData = nullptr;
    mSize = 0;
    mCapacity = 0;
  }

  int GetSize() const { return mSize; }
  int GetCapacity() const { return mCapacity; }
  T* GetData() { return mData; }
  const T* GetData() const { return mData; }
  T& operator[](int index) { return mData[index]; }
  const T& operator[](int index) const { return mData[index]; }

  bool Add(const T& item) { return Insert(&item, mSize, 1); }

  // Inserts `count` items at `index` (0 .. size), moving the elements from there up. Items that lie
  // inside this array are copied aside first, so inserting an array's own elements is safe.
  bool Insert(const T* items, int index, int count) {
    if (count < 0 || index < 0 || index > mSize) return false;
    if (count == 0) return true;
    const uintptr_t first = reinterpret_cast<uintptr_t>(items);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(mData);
    if (mSize > 0 && first + count * sizeof(T) > begin && first < begin + mSize * sizeof(T)) {
      TArray aside;
      if (!aside.Insert(items, 0, count)) return false;
      return Insert(aside.mData, index, count);
    }
    const int oldSize = mSize;
    if (count > kMaxCapacity - oldSize) return false;
    const int newSize = oldSize + count;
    if (newSize > mCapacity) {
      int capacity = 1;
      while (capacity < newSize) capacity <<= 1;
      if (!SetSize(newSize, capacity)) return false;
    } else {
      Construct(mData + oldSize, count);
      mSize = newSize;
    }
    if (index != oldSize) CopyReverse(mData + index + count, mData + index, oldSize - index);
    Copy(mData + index, items, count);
    return true;
  }

  // Sets the number of live elements and the capacity (0: the same as the size; never below the
  // size). A new block is allocated when the capacity changes; storage is freed when both are 0.
  bool SetSize(int newSize, int newCapacity) {
    if (newSize < 0 || newCapacity < 0 || newSize > kMaxCapacity || newCapacity > kMaxCapacity) return false;
    if (newCapacity < newSize) newCapacity = newSize;
    if (newCapacity == 0) {
      Deallocate();
      return true;
    }
    if (newCapacity != mCapacity) {
      if (static_cast<uint64_t>(newCapacity) * sizeof(T) > 0xFFFFFFFFu) return false;
      const uint32_t bytes = static_cast<uint32_t>(newCapacity * sizeof(T));
      T* block = static_cast<T*>(alignof(T) > 8 ? Allocator::AllocAligned(bytes, alignof(T))
                                                 : Allocator::Alloc(bytes));
      if (block == nullptr) return false;
      const int kept = mSize < newSize ? mSize : newSize;
      Construct(block, kept);
      for (int i = 0; i < kept; ++i) block[i] = std::move(mData[i]);
      Destruct(mData, mSize);
      if (mData != nullptr) Allocator::Free(mData);
      mData = block;
      mCapacity = newCapacity;
      mSize = kept;
    } else if (newSize < mSize) {
      Destruct(mData + newSize, mSize - newSize);
      mSize = newSize;
    }
    if (newSize > mSize) {
      Construct(mData + mSize, newSize - mSize);
      mSize = newSize;
    }
    return true;
  }

  // Destroys the live elements and frees the storage.
  void Deallocate() {
    Destruct(mData, mSize);
    if (mData != nullptr) Allocator::Free(mData);
    Init();
  }
  void RemoveAll() { Deallocate(); }

  // Frees every element's block on MainHeap, then empties the array (arrays of owned byte blocks).
  void FreeAll()
    requires std::is_same_v<T, unsigned char*> && std::is_same_v<Allocator, TArrayDefaultAllocator>
  {
    for (int i = 0; i < mSize; ++i) TArrayDefaultAllocator::Free(mData[i]);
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

  T* mData;
  int32_t mSize;
  int32_t mCapacity;
};
