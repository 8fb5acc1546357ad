// A pool of equal elements grouped in 4096-byte segments taken from a heap. A segment's first word
// links to the next segment and its second word is used while unused segments are sought; the rest
// holds its elements. Elements larger than half a segment are taken from the heap one by one. Free
// elements are filled with 0xDD and hold a link in their first word, so elements are at least 8
// bytes on this host.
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
  uint32_t GetBlockSize() const { return m_blockSize; }

  // A free element, or one from a new segment (or, for large elements, straight from the heap).
  void* Alloc();
  // Null is ignored.
  void Free(void* element);
  // Large elements: frees the free ones. Otherwise: forgets the free list and frees every segment.
  void Reset();
  // Frees the free elements of large pools, or every segment all of whose elements are free.
  void FreeUnusedSegments();

  uint32_t GetFreeCount() const { return m_frees; }
  uint32_t GetSegmentCount() const { return m_segments; }
  uint32_t GetNumInUse() const { return m_inUse; }
  uint32_t GetNumFree() const { return m_numFree; }
  uint32_t GetNumElements() const { return m_elements; }

 private:
  bool OneElementPerAllocation() const { return m_blockSize > kSegmentPayload / 2; }
  uint32_t ElementsPerSegment() const { return kSegmentPayload / m_blockSize; }

  void* m_freeHead;
  void* m_segmentHead;
  uint32_t m_blockSize;
  uint32_t m_allocs;
  uint32_t m_frees;
  uint32_t m_segments;
  uint32_t m_inUse;
  uint32_t m_numFree;
  uint32_t m_elements;
  QvHeap* m_heap;
};
