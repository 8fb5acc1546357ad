// The pool of garbage-collected script values. It stores the size of a freed block in the word that
// holds a live value's flag word; bit 31 of that word is the "allocated" flag, which the pool sets
// after allocation and clears on release. That lets the collector walk every block of every pool
// without a side table.
#pragma once

#include "ui/player/TAVRA_PoolManager.h"

class KelValue;

class KelValueGC_PoolManager : public TAVRA_PoolManager {
 public:
  static constexpr uint32_t kAllocatedFlag = 0x80000000u;

  // The free-list link is the first word of a free block and the size sits where a value keeps its
  // flag word; the size classes span the smallest to the largest script value.
  static void StaticInitialize();
  KelValueGC_PoolManager(uint32_t initialSize, uint32_t growSize);

  void* AllocateKelValueGC(uint32_t size);
  void DeallocateKelValueGC(void* value, uint32_t size);

  // The walk over every live value: pools from the newest to the oldest, then the outside blocks.
  KelValue* GetFirstKelValue() const;
  KelValue* GetNextKelValue(const KelValue* value) const;

  static uint8_t snOffsetToStoreNext;
  static uint8_t snOffsetToStoreSize;
  static uint32_t snMaxAllocation;
  static uint32_t snMinAllocation;

 private:
  uint32_t SizeWord(const void* block) const;
  KelValue* ScanFrom(_TAVRA_MemPool* pool, char* position) const;
};
