// The figures of one heap for a heap display; the engine's heap queries fill it.
#pragma once

#include <cstdint>

struct HeapInfo {
  char text[4][24];
  char title[32];
  const char* name;
  uint32_t heapNumber;
  uint32_t totalSize;
  uint32_t usedSize;
  uint32_t freeSize;
  uint32_t largestFreeBlock;
  uint32_t peakUsed;
  uint32_t allocationCount;
  float displayFactors[3];
  uint8_t flags[2];

  // Zeroes the texts, the name and the figures; the display factors become 1.0, 0.08 and 0.58.
  void Clear();
};

// The memory use of one heap or ring as the engine's memory-use queries report it: which heap it
// is. This system fills in nothing further.
struct HeapUseInfo {
  const char* name;
  uint32_t heapNumber;

  // Zeroes the name and the number.
  void Clear();
};
