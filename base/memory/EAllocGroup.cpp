/*
 * Carves small requests by moving an offset through the tail block, and keeps every block in one
 * list so that a single call can free them all. Blocks that are not carved go to the head, which
 * leaves the current carving block at the tail.
 */
#include "base/memory/EAllocGroup.h"

#include "base/memory/QvHeap.h"

EAllocGroup::EAllocGroup(uint32_t blockSize)
    : m_heap(MainHeap()), m_blockSize(blockSize), m_used(2 * blockSize) {}

EAllocGroup::~EAllocGroup() { DeallocateAll(); }

void* EAllocGroup::Alloc(uint32_t size, uint32_t alignment) {
  if (alignment == 0) alignment = 1;
  if (size >= m_blockSize || alignment > 32) {
    void* block = m_heap->MallocAlignedWrapper(size, alignment, 0, 0);
    if (!block) return nullptr;
    if (!AddHead(block)) {
      m_heap->Free(block);
      return nullptr;
    }
    return block;
  }
  // Rounded up in 64 bits so that a large m_used cannot wrap: 100 bytes used and alignment 16 give
  // offset 112. With an empty list m_used is twice the block size, so the test below fails and a
  // block is opened.
  const uint64_t offset = (uint64_t{m_used} + alignment - 1) / alignment * alignment;
  if (offset + size < m_blockSize && Tail()) {
    m_used = static_cast<uint32_t>(offset + size);
    return static_cast<char*>(GetData(Tail())) + offset;
  }
  void* block = m_heap->MallocAlignedWrapper(m_blockSize, 32, 0, 0);
  if (!block) return nullptr;
  if (!AddTail(block)) {
    m_heap->Free(block);
    return nullptr;
  }
  m_used = size;
  return block;
}

bool EAllocGroup::AllocExternal(void* block) { return AddHead(block) != nullptr; }

void EAllocGroup::RemoveAllocExternal(void* block) {
  if (Position position = Search(block)) Remove(position);
}

void EAllocGroup::DeallocateAll() {
  // Only the blocks are freed in this loop; the list nodes stay until RemoveAll, so Last can still
  // step from each one.
  for (Position position = Tail(); position; position = Last(position))
    m_heap->Free(GetData(position));
  RemoveAll();
  m_used = 2 * m_blockSize;
}

void EAllocGroup::MoveContents(EAllocGroup& other) {
  if (&other == this) return;
  // Must run before m_heap is replaced, because it frees this group's blocks through the current
  // heap.
  DeallocateAll();
  m_used = other.m_used;
  m_blockSize = other.m_blockSize;
  m_heap = other.m_heap;
  TNodeList<void*>::MoveContents(other);
  other.m_used = 2 * other.m_blockSize;
}
