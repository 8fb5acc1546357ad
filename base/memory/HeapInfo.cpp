/*
 * Puts the heap records back to a blank state; name is only set to null, so the string it pointed
 * at is not freed.
 */
#include "base/memory/HeapInfo.h"

#include <cstring>

void HeapInfo::Clear() {
  std::memset(text, 0, sizeof(text));
  std::memset(title, 0, sizeof(title));
  name = nullptr;
  heapNumber = 0;
  totalSize = 0;
  usedSize = 0;
  freeSize = 0;
  largestFreeBlock = 0;
  peakUsed = 0;
  allocationCount = 0;
  displayFactors[0] = 1.0f;
  displayFactors[1] = 0.08f;
  displayFactors[2] = 0.58f;
  flags[0] = 0;
  flags[1] = 0;
}

void HeapUseInfo::Clear() {
  name = nullptr;
  heapNumber = 0;
}
