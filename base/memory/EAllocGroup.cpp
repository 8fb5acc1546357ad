#include "base/memory/EAllocGroup.h"

#include "base/memory/QvHeap.h"

EAllocGroup::EAllocGroup(uint32_t blockSize) : mHeap(MainHeap()), mBlockSize(blockSize), mUsed(2 * blockSize) {}

EAllocGroup::~EAllocGroup() { DeallocateAll(); }

void* EAllocGroup::Alloc(uint32_t size, uint32_t alignment) {
  if (alignment == 0) alignment = 1;
  if (size >= mBlockSize || alignment > 32) {
    void* block = mHeap->MallocAlignedWrapper(size, alignment, 0, 0);
    if (!block) return nullptr;
    if (!AddHead(block)) {
      mHeap->Free(block);
      return nullptr;
    }
    return block;
  }
  const uint64_t offset = (uint64_t{mUsed} + alignment - 1) / alignment * alignment;
  if (offset + size < mBlockSize && Tail()) {
    mUsed = static_cast<uint32_t>(offset + size);
    return static_cast<char*>(GetData(Tail())) + offset;
  }
  void* block = mHeap->MallocAlignedWrapper(mBlockSize, 32, 0, 0);
  if (!block) return nullptr;
  if (!AddTail(block)) {
    mHeap->Free(block);
    return nullptr;
  }
  mUsed = size;
  return block;
}

bool EAllocGroup::AllocExternal(void* block) { return AddHead(block) != nullptr; }

void EAllocGroup::RemoveAllocExternal(void* block) {
  if (Position position = Search(block)) Remove(position);
}

void EAllocGroup::DeallocateAll() {
  for (Position position = Tail(); position; position = Last(position)) mHeap->Free(GetData(position));
  RemoveAll();
  mUsed = 2 * mBlockSize;
}

void EAllocGroup::MoveContents(EAllocGroup& other) {
  if (&other == this) return;
  DeallocateAll();
  mUsed = other.mUsed;
  mBlockSize = other.mBlockSize;
  mHeap = other.mHeap;
  TNodeList<void*>::MoveContents(other);
  other.mUsed = 2 * other.mBlockSize;
}
