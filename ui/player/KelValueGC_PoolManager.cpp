/*
 * Hands out and takes back the blocks of collected script values and walks the live ones, with one
 * word per block serving as both state and size. While bit 31 is set the block is in use; once it
 * is clear the rest of the word is the block's byte size, which lets the scan step over it.
 * StaticInitialize has to run before a manager is constructed, because the constructor passes the
 * static offsets and size limits to its base. GetFirstKelValue starts the walk and GetNextKelValue
 * continues it from the value last returned.
 */
#include "ui/player/KelValueGC_PoolManager.h"

#include <cstring>

#include "ui/player/KelValue.h"

uint8_t KelValueGC_PoolManager::snOffsetToStoreNext = 0;
uint8_t KelValueGC_PoolManager::snOffsetToStoreSize = 0;
uint32_t KelValueGC_PoolManager::snMaxAllocation = 0;
uint32_t KelValueGC_PoolManager::snMinAllocation = 0;

void KelValueGC_PoolManager::StaticInitialize() {
  snOffsetToStoreNext = 0;
  snOffsetToStoreSize = kKelValueFlagOffset;
  uint32_t largest = 0;
  uint32_t smallest = 1000000;
  for (int tag = 1; tag <= 37; ++tag) {
    const uint32_t size = KelValueSizesByVType[tag];
    if (size > largest) largest = size;
    if (size < smallest) smallest = size;
  }
  snMaxAllocation = largest;
  snMinAllocation = smallest;
}

KelValueGC_PoolManager::KelValueGC_PoolManager(uint32_t initialSize, uint32_t growSize)
    : TAVRA_PoolManager(initialSize, growSize, snMinAllocation, snMaxAllocation,
                        snOffsetToStoreNext, true, snOffsetToStoreSize, true) {}

uint32_t KelValueGC_PoolManager::SizeWord(const void* block) const {
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(block) + m_sizeOffset, sizeof(word));
  return word;
}

void* KelValueGC_PoolManager::AllocateKelValueGC(uint32_t size) {
  void* block = Allocate(size);
  if (block) {
    const uint32_t word = SizeWord(block) | kAllocatedFlag;
    std::memcpy(static_cast<char*>(block) + m_sizeOffset, &word, sizeof(word));
  }
  return block;
}

void KelValueGC_PoolManager::DeallocateKelValueGC(void* value, uint32_t size) {
  if (Deallocate(value, size)) {
    const uint32_t word = SizeWord(value) & ~kAllocatedFlag;
    std::memcpy(static_cast<char*>(value) + m_sizeOffset, &word, sizeof(word));
  }
}

KelValue* KelValueGC_PoolManager::ScanFrom(_TAVRA_MemPool* pool, char* position) const {
  // The given position applies to the first pool only; older pools are scanned from their first
  // item.
  for (; pool; pool = pool->GetNextPool(), position = pool ? pool->GetFirstItem() : nullptr) {
    char* end = pool->GetUsedEnd();
    while (position < end) {
      const uint32_t word = SizeWord(position);
      if (word & kAllocatedFlag) return reinterpret_cast<KelValue*>(position);
      // With bit 31 clear the word is a plain size: 0x00000030 moves the position on by 48 bytes.
      const uint32_t size = word & ~kAllocatedFlag;
      if (size == 0) break;  // a block without a recorded size: nothing further is walkable
      position += size;
    }
  }
  return nullptr;
}

KelValue* KelValueGC_PoolManager::GetFirstKelValue() const {
  if (!m_currentPool) return nullptr;
  return ScanFrom(m_currentPool, m_currentPool->GetFirstItem());
}

KelValue* KelValueGC_PoolManager::GetNextKelValue(const KelValue* value) const {
  if (!value) return nullptr;
  _TAVRA_MemPool* pool = FindPool(value);
  if (!pool) return static_cast<KelValue*>(GetNextOutsideAllocation(value));
  const uint32_t word = SizeWord(value);
  // A live value's word holds flags, so its size comes from the value itself, rounded to a pool
  // size. If the value was freed since the last step, the word already holds the size and the walk
  // can still go on from it.
  const uint32_t size = (word & kAllocatedFlag) ? ToNextValidSize(KelGetSizeOfKelValue(value))
                                                : (word & ~kAllocatedFlag);
  KelValue* next = nullptr;
  if (size == 0) {  // no walkable size: go on with the older pools
    _TAVRA_MemPool* older = pool->GetNextPool();
    next = older ? ScanFrom(older, older->GetFirstItem()) : nullptr;
  } else {
    next = ScanFrom(pool, const_cast<char*>(reinterpret_cast<const char*>(value)) + size);
  }
  if (next) return next;
  return static_cast<KelValue*>(GetFirstOutsideAllocation());
}
