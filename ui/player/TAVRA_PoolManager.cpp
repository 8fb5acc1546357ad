/*
 * Carves small blocks out of large host pools and recycles them through free lists, one per
 * multiple of 8 bytes. Allocate tries the matching free list, then the pools from newest to
 * oldest, then a new pool from the host; requests above the largest class bypass all this.
 * Deallocate picks the same route from the size alone, so callers must pass the original size. A
 * block returned to a free list stays within its pool, whose memory goes back in the destructor.
 */
#include "ui/player/TAVRA_PoolManager.h"

#include <cstring>

#include "ui/player/KelUserFunctions.h"

TAVRA_PoolManager* gpNonGCPoolManager = nullptr;
KelValueGC_PoolManager* gpGCPoolManager = nullptr;

void* KelHostAllocate(unsigned long size) {
  return gKelFuncs.allocate ? gKelFuncs.allocate(size) : nullptr;
}

void KelHostFree(void* p) {
  if (gKelFuncs.free) gKelFuncs.free(p);
}

void KelHostFreeSized(void* p, unsigned long size) {
  if (gKelFuncs.freeWithSize) {
    gKelFuncs.freeWithSize(p, size);
  } else {
    KelHostFree(p);
  }
}

namespace {
// Adding 7 and clearing the low three bits rounds up: 9 becomes 16, while 8 stays 8.
uint32_t RoundToGrain(uint32_t n) { return (n + kPoolGrain - 1) & ~(kPoolGrain - 1); }
// The link of a free block lies inside the block itself, so it may be used only while nobody owns
// the block.
void*& LinkAt(void* block, uint32_t offset) {
  return *reinterpret_cast<void**>(static_cast<char*>(block) + offset);
}
}  // namespace

void _TAVRA_MemPool::SetupPool(_TAVRA_MemPool* next, uint32_t hostSize) {
  m_next = next;
  // On a 64-bit host the header takes 16 bytes: a host block of 100 bytes leaves 84, rounded down
  // to a capacity of 80.
  const uint32_t usable = hostSize > sizeof(_TAVRA_MemPool) ? hostSize - sizeof(_TAVRA_MemPool) : 0;
  m_capacity = usable & ~(kPoolGrain - 1);
  m_remaining = m_capacity;
}

char* _TAVRA_MemPool::ConsumeBytes(uint32_t n) {
  // The address comes from m_remaining, so it is taken before the count drops. The caller must
  // have checked CanFitBytes.
  char* block = GetUsedEnd();
  m_remaining -= n;
  return block;
}

// Covers the bytes handed out so far, including blocks now on a free list, but not the untouched
// rest of the pool.
bool _TAVRA_MemPool::PtrIsInThisPool(const void* p) {
  const char* c = static_cast<const char*>(p);
  return c >= GetFirstItem() && c < GetUsedEnd();
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* TAVRA_PoolManager::operator new(size_t size) noexcept { return KelHostAllocate(size); }

void TAVRA_PoolManager::operator delete(void* p, size_t size) { KelHostFreeSized(p, size); }

TAVRA_PoolManager::TAVRA_PoolManager(uint32_t initialSize, uint32_t growSize,
                                     uint32_t minAllocation, uint32_t maxAllocation,
                                     uint8_t nextOffset, bool storeSize, uint8_t sizeOffset,
                                     bool trackOutside)
    : m_freeLists(nullptr),
      m_currentPool(nullptr),
      m_growSize(growSize),
      m_maxAllocation(RoundToGrain(maxAllocation)),
      m_nextOffset(nextOffset),
      m_sizeOffset(sizeOffset),
      m_minAllocation(minAllocation),
      m_storeSize(storeSize),
      m_trackOutside(trackOutside),
      m_outsideHead(nullptr),
      m_allocationCount(0),
      m_freeBlockCount(0) {
  // The smallest block must hold the link and, if used, the 4-byte size word. A link at offset 12
  // needs 20 bytes, which become 24.
  if (m_minAllocation < nextOffset + sizeof(void*)) m_minAllocation = nextOffset + sizeof(void*);
  if (storeSize && m_minAllocation < sizeOffset + 4u) m_minAllocation = sizeOffset + 4u;
  m_minAllocation = RoundToGrain(m_minAllocation);
  if (m_maxAllocation < m_minAllocation) m_maxAllocation = m_minAllocation;
  // The array is indexed by size / 8, and its length depends on the final maximum: 256 gives 33
  // entries, 0 to 32.
  m_freeLists = static_cast<void**>(KelHostAllocate(FreeListBytes()));
  if (m_freeLists) std::memset(m_freeLists, 0, FreeListBytes());
  // A failure here is not final, as Allocate asks for a new pool when none has room.
  if (void* memory = KelHostAllocate(initialSize)) {
    m_currentPool = static_cast<_TAVRA_MemPool*>(memory);
    m_currentPool->SetupPool(nullptr, initialSize);
  }
}

TAVRA_PoolManager::~TAVRA_PoolManager() {
  if (m_freeLists) KelHostFreeSized(m_freeLists, FreeListBytes());
  for (_TAVRA_MemPool* pool = m_currentPool; pool;) {
    _TAVRA_MemPool* next = pool->GetNextPool();
    KelHostFree(pool);
    pool = next;
  }
  // Only tracked outside blocks are on this list; untracked ones must be given back by their
  // owners before.
  for (_OutsideAllocationT* block = m_outsideHead; block;) {
    _OutsideAllocationT* next = block->m_next;
    KelHostFree(block);
    block = next;
  }
}

uint32_t TAVRA_PoolManager::ToNextValidSize(uint32_t size) const {
  uint32_t s = RoundToGrain(size);
  return s < m_minAllocation ? m_minAllocation : s;
}

// Expects a size from ToNextValidSize that is not above the maximum. The block freed last is
// handed out first.
void* TAVRA_PoolManager::ConsumeFreeBlockBySize(uint32_t roundedSize) {
  if (!m_freeLists) return nullptr;
  void*& head = m_freeLists[roundedSize / kPoolGrain];
  void* block = head;
  if (!block) return nullptr;
  head = LinkAt(block, m_nextOffset);
  --m_freeBlockCount;
  return block;
}

void TAVRA_PoolManager::AddFreeBlockBySize(void* block, uint32_t roundedSize) {
  void*& head = m_freeLists[roundedSize / kPoolGrain];
  LinkAt(block, m_nextOffset) = head;
  if (m_storeSize) {
    uint32_t word = roundedSize;
    // Written after the link, so the two must not overlap in the block.
    std::memcpy(static_cast<char*>(block) + m_sizeOffset, &word, sizeof(word));
  }
  head = block;
  ++m_freeBlockCount;
}

void* TAVRA_PoolManager::Allocate(uint32_t size) {
  const uint32_t s = ToNextValidSize(size);
  ++m_allocationCount;
  if (s > m_maxAllocation || !m_freeLists) {
    if (!m_trackOutside) return KelHostAllocate(size);
    // The sum is made in 64 bits, so a size near the 32-bit limit does not wrap. The caller gets
    // the address just after the header.
    auto* header =
        static_cast<_OutsideAllocationT*>(KelHostAllocate(uint64_t(size) + GetStructOverHead()));
    if (!header) return nullptr;
    header->m_prev = nullptr;
    header->m_next = m_outsideHead;
    if (m_outsideHead) m_outsideHead->m_prev = header;
    m_outsideHead = header;
    return header + 1;
  }
  if (void* block = ConsumeFreeBlockBySize(s)) return block;
  for (_TAVRA_MemPool* pool = m_currentPool; pool; pool = pool->GetNextPool()) {
    if (pool->CanFitBytes(s)) return pool->ConsumeBytes(s);
  }
  void* memory = KelHostAllocate(m_growSize);
  if (!memory) return nullptr;
  auto* pool = static_cast<_TAVRA_MemPool*>(memory);
  pool->SetupPool(m_currentPool, m_growSize);
  m_currentPool = pool;
  if (!pool->CanFitBytes(s)) return nullptr;  // a grow size smaller than one block
  return pool->ConsumeBytes(s);
}

bool TAVRA_PoolManager::Deallocate(void* block, uint32_t size) {
  if (!block) return false;
  const uint32_t s = ToNextValidSize(size);
  --m_allocationCount;
  // A 300-byte outside block returned as 200 bytes would wrongly land on a free list when the
  // maximum is 256.
  if (s > m_maxAllocation || !m_freeLists) {
    if (!m_trackOutside) {
      KelHostFreeSized(block, size);
      return false;
    }
    auto* header = static_cast<_OutsideAllocationT*>(block) - 1;
    if (header->m_prev) header->m_prev->m_next = header->m_next;
    if (header->m_next) header->m_next->m_prev = header->m_prev;
    // The head has no newer neighbour, so the list start must move on instead.
    if (m_outsideHead == header) m_outsideHead = header->m_next;
    KelHostFreeSized(header, uint64_t(size) + GetStructOverHead());
    return false;
  }
  AddFreeBlockBySize(block, s);
  return true;
}

void* TAVRA_PoolManager::GetFirstOutsideAllocation() const {
  if (!m_trackOutside || !m_outsideHead) return nullptr;
  return m_outsideHead + 1;
}

// The argument must be a tracked outside block that is still allocated, since its header is read.
void* TAVRA_PoolManager::GetNextOutsideAllocation(const void* p) const {
  if (!m_trackOutside || !p) return nullptr;
  const auto* header = static_cast<const _OutsideAllocationT*>(p) - 1;
  return header->m_next ? header->m_next + 1 : nullptr;
}

uint32_t TAVRA_PoolManager::GetPoolCount() const {
  uint32_t n = 0;
  for (_TAVRA_MemPool* pool = m_currentPool; pool; pool = pool->GetNextPool()) ++n;
  return n;
}

// Outside blocks give null, as they belong to no pool.
_TAVRA_MemPool* TAVRA_PoolManager::FindPool(const void* p) const {
  for (_TAVRA_MemPool* pool = m_currentPool; pool; pool = pool->GetNextPool()) {
    if (pool->PtrIsInThisPool(p)) return pool;
  }
  return nullptr;
}
