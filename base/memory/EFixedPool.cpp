#include "base/memory/EFixedPool.h"

#include "base/memory/FreeListLink.h"
#include "base/memory/QvHeap.h"

EFixedPool::EFixedPool()
    : mFreeHead(nullptr),
      mOwnedBuffer(nullptr),
      mAllocs(0),
      mFrees(0),
      mFailures(0),
      mInUse(0),
      mNumFree(0),
      mCapacity(0) {}

EFixedPool::~EFixedPool() {
  if (mOwnedBuffer) MainHeap()->Free(mOwnedBuffer);
}

void EFixedPool::Init(uint32_t elementSize, uint32_t count, void* storage) {
  if (!storage || count == 0 || elementSize < kMinElementSize) return;
  char* first = static_cast<char*>(storage);
  for (uint32_t i = 0; i < count; ++i) {
    char* element = first + static_cast<uint64_t>(i) * elementSize;
    SetFreeListNext(element, i + 1 < count ? element + elementSize : mFreeHead);
  }
  mFreeHead = first;
  mCapacity = count;
  mNumFree = count;
}

void* EFixedPool::Alloc() {
  void* element = mFreeHead;
  if (!element) {
    ++mFailures;
    return nullptr;
  }
  mFreeHead = FreeListNext(element);
  ++mAllocs;
  ++mInUse;
  --mNumFree;
  return element;
}

void EFixedPool::Free(void* element) {
  if (!element) return;
  SetFreeListNext(element, mFreeHead);
  mFreeHead = element;
  ++mFrees;
  --mInUse;
  ++mNumFree;
}
