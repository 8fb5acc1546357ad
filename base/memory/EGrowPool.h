// A pool of equal elements grouped in 4096-byte segments taken from a heap. A segment's first word links
// to the next segment and its second word is used while unused segments are sought; the rest holds its
// elements. Elements larger than half a segment are taken from the heap one by one. Free elements are
// filled with 0xDD and hold a link in their first word, so elements are at least 8 bytes on this host.
#pragma once

#include <cstdint>

class QvHeap;

class EGrowPool {
 public:
  static constexpr uint32_t kSegmentSize = 4096;
  static constexpr uint32_t kSegmentHeader = 2 * sizeof(void*);
  static constexpr uint32_t kSegmentPayload = kSegmentSize - kSegmentHeader;
  static constexpr uint32_t kMinBlockSize = sizeof(void*);

  explicit EGrowPool(QvHeap* heap);
  // Resets the pool.
  ~EGrowPool();
  EGrowPool(const EGrowPool&) = delete;
  EGrowPool& operator=(const EGrowPool&) = delete;

  void SetBlockSize(uint32_t size);
  uint32_t GetBlockSize() const { return mBlockSize; }

  // A free element, or one from a new segment (or, for large elements, straight from the heap).
  void* Alloc();
  // Null is ignored.
  void Free(void* element);
  // Large elements: frees the free ones. Otherwise: forgets the free list and frees every segment.
  void Reset();
  // Frees the free elements of large pools, or every segment all of whose elements are free.
  void FreeUnusedSegments();

  uint32_t GetFreeCount() const { return mFrees; }
  uint32_t GetSegmentCount() const { return mSegments; }
  uint32_t GetNumInUse() const { return mInUse; }
  uint32_t GetNumFree() const { return mNumFree; }
  uint32_t GetNumElements() const { return mElements; }

 private:
  bool OneElementPerAllocation() const { return mBlockSize > kSegmentPayload / 2; }
  uint32_t ElementsPerSegment() const { return kSegmentPayload / mBlockSize; }

  void* mFreeHead;
  void* mSegmentHead;
  uint32_t mBlockSize;
  uint32_t mAllocs;
  uint32_t mFrees;
  uint32_t mSegments;
  uint32_t mInUse;
  uint32_t mNumFree;
  uint32_t mElements;
  QvHeap* mHeap;
};
