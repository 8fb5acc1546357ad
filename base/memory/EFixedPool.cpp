/*
 * Threads a free list through the elements themselves and works at its head only, so the element
 * freed last is handed out next. The counters move together with the list.
 */
#include "base/memory/EFixedPool.h"

#include "base/memory/FreeListLink.h"
#include "base/memory/QvHeap.h"

EFixedPool::EFixedPool()
    : m_freeHead(nullptr),
      m_ownedBuffer(nullptr),
      m_allocs(0),
      m_frees(0),
      m_failures(0),
      m_inUse(0),
      m_numFree(0),
      m_capacity(0) {}

EFixedPool::~EFixedPool() {
  if (m_ownedBuffer) MainHeap()->Free(m_ownedBuffer);
}

void EFixedPool::Init(uint32_t elementSize, uint32_t count, void* storage) {
  if (!storage || count == 0 || elementSize < kMinElementSize) return;
  char* first = static_cast<char*>(storage);
  for (uint32_t i = 0; i < count; ++i) {
    // The index is widened before the multiplication, so the offset cannot wrap at 32 bits.
    char* element = first + static_cast<uint64_t>(i) * elementSize;
    SetFreeListNext(element, i + 1 < count ? element + elementSize : m_freeHead);
  }
  m_freeHead = first;
  m_capacity = count;
  m_numFree = count;
}

void* EFixedPool::Alloc() {
  void* element = m_freeHead;
  if (!element) {
    ++m_failures;
    return nullptr;
  }
  // The link lies inside the element, so it is read before the caller can overwrite it.
  m_freeHead = FreeListNext(element);
  ++m_allocs;
  ++m_inUse;
  --m_numFree;
  return element;
}

void EFixedPool::Free(void* element) {
  if (!element) return;
  SetFreeListNext(element, m_freeHead);
  m_freeHead = element;
  ++m_frees;
  --m_inUse;
  ++m_numFree;
}
