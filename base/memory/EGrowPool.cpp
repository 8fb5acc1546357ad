#include "base/memory/EGrowPool.h"

#include "base/memory/FreeListLink.h"
#include "base/memory/QvHeap.h"

namespace {

struct Segment {
  Segment* next;
  void* freeElements;  // the segment's own free list while unused segments are sought
};
static_assert(sizeof(Segment) == EGrowPool::kSegmentHeader, "segment header");

}  // namespace

EGrowPool::EGrowPool(QvHeap* heap)
    : mFreeHead(nullptr),
      mSegmentHead(nullptr),
      mBlockSize(0),
      mAllocs(0),
      mFrees(0),
      mSegments(0),
      mInUse(0),
      mNumFree(0),
      mElements(0),
      mHeap(heap) {}

EGrowPool::~EGrowPool() { Reset(); }

void EGrowPool::SetBlockSize(uint32_t size) { mBlockSize = size < kMinBlockSize ? kMinBlockSize : size; }

void* EGrowPool::Alloc() {
  if (mBlockSize == 0) return nullptr;
  if (void* element = mFreeHead) {
    mFreeHead = FreeListNext(element);
    ++mAllocs;
    ++mInUse;
    --mNumFree;
    return element;
  }
  QvHeap* heap = mHeap ? mHeap : MainHeap();
  if (OneElementPerAllocation()) {
    void* element = heap->MallocWrapper(mBlockSize, 0);
    if (!element) return nullptr;
    ++mAllocs;
    ++mInUse;
    ++mElements;
    return element;
  }
  auto* segment = static_cast<Segment*>(heap->MallocAlignedWrapper(kSegmentSize, kSegmentSize, 0, 0));
  if (!segment) return nullptr;
  segment->next = static_cast<Segment*>(mSegmentHead);
  segment->freeElements = nullptr;
  mSegmentHead = segment;
  ++mSegments;
  char* first = reinterpret_cast<char*>(segment) + kSegmentHeader;
  const uint32_t count = ElementsPerSegment();
  for (uint32_t i = count; i-- > 1;) {
    char* element = first + static_cast<uint64_t>(i) * mBlockSize;
    SetFreeListNext(element, mFreeHead);
    mFreeHead = element;
  }
  mElements += count;
  mNumFree += count - 1;
  ++mAllocs;
  ++mInUse;
  return first;
}

void EGrowPool::Free(void* element) {
  if (!element) return;
  std::memset(element, 0xDD, mBlockSize);
  SetFreeListNext(element, mFreeHead);
  mFreeHead = element;
  ++mFrees;
  --mInUse;
  ++mNumFree;
}

void EGrowPool::Reset() {
  if (OneElementPerAllocation()) {
    FreeUnusedSegments();
    return;
  }
  mFreeHead = nullptr;
  for (auto* segment = static_cast<Segment*>(mSegmentHead); segment;) {
    Segment* next = segment->next;
    MainHeap()->Free(segment);
    segment = next;
  }
  mSegmentHead = nullptr;
  mSegments = 0;
  mElements = 0;
  mInUse = 0;
  mNumFree = 0;
}

void EGrowPool::FreeUnusedSegments() {
  if (mBlockSize == 0) return;
  if (OneElementPerAllocation()) {
    for (void* element = mFreeHead; element;) {
      void* next = FreeListNext(element);
      MainHeap()->Free(element);
      --mElements;
      element = next;
    }
    mFreeHead = nullptr;
    mNumFree = 0;
    return;
  }

  // Give every free element to the segment that holds it. Elements that lie in no segment of this pool
  // (freed into it from elsewhere) stay on the pool's free list.
  for (auto* segment = static_cast<Segment*>(mSegmentHead); segment; segment = segment->next) {
    segment->freeElements = nullptr;
  }
  void* foreign = nullptr;
  for (void* element = mFreeHead; element;) {
    void* next = FreeListNext(element);
    Segment* owner = nullptr;
    for (auto* segment = static_cast<Segment*>(mSegmentHead); segment && !owner; segment = segment->next) {
      const char* start = reinterpret_cast<const char*>(segment);
      if (static_cast<const char*>(element) >= start && static_cast<const char*>(element) < start + kSegmentSize) {
        owner = segment;
      }
    }
    void*& list = owner ? owner->freeElements : foreign;
    SetFreeListNext(element, list);
    list = element;
    element = next;
  }

  // Free the segments whose elements are all free; put the others back.
  const uint32_t perSegment = ElementsPerSegment();
  auto* segment = static_cast<Segment*>(mSegmentHead);
  mSegmentHead = nullptr;
  mFreeHead = foreign;
  while (segment) {
    Segment* next = segment->next;
    uint32_t freeCount = 0;
    for (void* element = segment->freeElements; element; element = FreeListNext(element)) {
      ++freeCount;
    }
    if (freeCount == perSegment) {
      MainHeap()->Free(segment);
      --mSegments;
      mElements -= perSegment;
      mNumFree -= perSegment;
    } else {
      for (void* element = segment->freeElements; element;) {
        void* after = FreeListNext(element);
        SetFreeListNext(element, mFreeHead);
        mFreeHead = element;
        element = after;
      }
      segment->next = static_cast<Segment*>(mSegmentHead);
      mSegmentHead = segment;
    }
    segment = next;
  }
}
