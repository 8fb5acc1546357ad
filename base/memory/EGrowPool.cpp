/*
 * Serves elements from a free list and, when that is empty, from a new segment or straight from
 * the heap. Free only puts an element back on the list; memory returns to the heap through
 * FreeUnusedSegments and Reset. A block size must be set before Alloc gives anything, and that
 * size decides in each call whether segments are used.
 */
#include "base/memory/EGrowPool.h"

#include "base/memory/FreeListLink.h"
#include "base/memory/QvHeap.h"

namespace {

// Sits at the start of each segment. The first element follows directly, so the size has to equal
// kSegmentHeader, which the element count is derived from.
struct Segment {
  Segment* next;
  void* freeElements;  // the segment's own free list while unused segments are sought
};
static_assert(sizeof(Segment) == EGrowPool::kSegmentHeader, "segment header");

}  // namespace

EGrowPool::EGrowPool(QvHeap* heap)
    : m_freeHead(nullptr),
      m_segmentHead(nullptr),
      m_blockSize(0),
      m_allocs(0),
      m_frees(0),
      m_segments(0),
      m_inUse(0),
      m_numFree(0),
      m_elements(0),
      m_heap(heap) {}

EGrowPool::~EGrowPool() { Reset(); }

void EGrowPool::SetBlockSize(uint32_t size) {
  m_blockSize = size < kMinBlockSize ? kMinBlockSize : size;
}

void* EGrowPool::Alloc() {
  if (m_blockSize == 0) return nullptr;
  if (void* element = m_freeHead) {
    m_freeHead = FreeListNext(element);
    ++m_allocs;
    ++m_inUse;
    --m_numFree;
    return element;
  }
  QvHeap* heap = m_heap ? m_heap : MainHeap();
  // With a 4080-byte payload the limit is 2040: two elements of that size still share a segment,
  // while one of 2041 bytes is allocated alone.
  if (OneElementPerAllocation()) {
    void* element = heap->MallocWrapper(m_blockSize, 0);
    if (!element) return nullptr;
    ++m_allocs;
    ++m_inUse;
    ++m_elements;
    return element;
  }
  auto* segment =
      static_cast<Segment*>(heap->MallocAlignedWrapper(kSegmentSize, kSegmentSize, 0, 0));
  if (!segment) return nullptr;
  segment->next = static_cast<Segment*>(m_segmentHead);
  segment->freeElements = nullptr;
  m_segmentHead = segment;
  ++m_segments;
  char* first = reinterpret_cast<char*>(segment) + kSegmentHeader;
  const uint32_t count = ElementsPerSegment();
  // Links the elements from the last down to index 1, so the list runs upward in memory; element 0
  // goes straight to the caller. At 100 bytes a segment holds 40 elements, and 39 of them are
  // listed.
  for (uint32_t i = count; i-- > 1;) {
    char* element = first + static_cast<uint64_t>(i) * m_blockSize;
    SetFreeListNext(element, m_freeHead);
    m_freeHead = element;
  }
  m_elements += count;
  m_numFree += count - 1;
  ++m_allocs;
  ++m_inUse;
  return first;
}

void EGrowPool::Free(void* element) {
  if (!element) return;
  // The fill comes before the link, which it would otherwise overwrite. It covers the whole block
  // size, so the element must be at least that large.
  std::memset(element, 0xDD, m_blockSize);
  SetFreeListNext(element, m_freeHead);
  m_freeHead = element;
  ++m_frees;
  --m_inUse;
  ++m_numFree;
}

void EGrowPool::Reset() {
  if (OneElementPerAllocation()) {
    // Large elements in use are linked nowhere, so only the free ones can be found and released.
    FreeUnusedSegments();
    return;
  }
  m_freeHead = nullptr;
  for (auto* segment = static_cast<Segment*>(m_segmentHead); segment;) {
    // Read before the segment is freed, since the link lies in its header.
    Segment* next = segment->next;
    MainHeap()->Free(segment);
    segment = next;
  }
  m_segmentHead = nullptr;
  // The totals for current memory restart, while m_allocs and m_frees go on counting.
  m_segments = 0;
  m_elements = 0;
  m_inUse = 0;
  m_numFree = 0;
}

void EGrowPool::FreeUnusedSegments() {
  if (m_blockSize == 0) return;
  if (OneElementPerAllocation()) {
    for (void* element = m_freeHead; element;) {
      void* next = FreeListNext(element);
      MainHeap()->Free(element);
      --m_elements;
      element = next;
    }
    m_freeHead = nullptr;
    m_numFree = 0;
    return;
  }

  // Give every free element to the segment that holds it. Elements that lie in no segment of this
  // pool (freed into it from elsewhere) stay on the pool's free list.
  for (auto* segment = static_cast<Segment*>(m_segmentHead); segment; segment = segment->next) {
    // Clears what an earlier search left behind: a segment kept then still points to elements that
    // may have been handed out since.
    segment->freeElements = nullptr;
  }
  void* foreign = nullptr;
  for (void* element = m_freeHead; element;) {
    void* next = FreeListNext(element);
    Segment* owner = nullptr;
    for (auto* segment = static_cast<Segment*>(m_segmentHead); segment && !owner;
         segment = segment->next) {
      const char* start = reinterpret_cast<const char*>(segment);
      if (static_cast<const char*>(element) >= start &&
          static_cast<const char*>(element) < start + kSegmentSize) {
        owner = segment;
      }
    }
    // Picks the list head to push onto. The push overwrites the element's link, which is why next
    // was read first.
    void*& list = owner ? owner->freeElements : foreign;
    SetFreeListNext(element, list);
    list = element;
    element = next;
  }

  // Free the segments whose elements are all free; put the others back.
  const uint32_t perSegment = ElementsPerSegment();
  // Both lists are rebuilt from here: the segments from nothing, the free elements from the
  // foreign ones.
  auto* segment = static_cast<Segment*>(m_segmentHead);
  m_segmentHead = nullptr;
  m_freeHead = foreign;
  while (segment) {
    Segment* next = segment->next;
    uint32_t freeCount = 0;
    for (void* element = segment->freeElements; element; element = FreeListNext(element)) {
      ++freeCount;
    }
    // One element in use is enough to keep a segment. For a freed one, all its elements were free,
    // so m_numFree drops by the full count and m_inUse stays.
    if (freeCount == perSegment) {
      MainHeap()->Free(segment);
      --m_segments;
      m_elements -= perSegment;
      m_numFree -= perSegment;
    } else {
      for (void* element = segment->freeElements; element;) {
        void* after = FreeListNext(element);
        // Pushed in front, so the foreign elements end up last on the free list.
        SetFreeListNext(element, m_freeHead);
        m_freeHead = element;
        element = after;
      }
      segment->next = static_cast<Segment*>(m_segmentHead);
      m_segmentHead = segment;
    }
    segment = next;
  }
}
