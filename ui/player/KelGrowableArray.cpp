/*
 * Lets pool memory be freed without the caller passing a size: allocation writes the total, header
 * included, ahead of the block, and freeing steps back to read it.
 */
#include "ui/player/KelGrowableArray.h"

#include "ui/player/TAVRA_PoolManager.h"

namespace {
constexpr uint32_t kKelSavedSizeHeader = 8;  // keeps the block 8-byte aligned
}

void* KelNonGCAllocSaveSize(uint32_t size) {
  // Without the bound the sum would wrap: 0xFFFFFFFC + 8 gives 4.
  if (!gpNonGCPoolManager || size > 0xFFFFFFFFu - kKelSavedSizeHeader) return nullptr;
  auto* block = static_cast<uint8_t*>(gpNonGCPoolManager->Allocate(size + kKelSavedSizeHeader));
  if (!block) return nullptr;
  *reinterpret_cast<uint32_t*>(block) = size + kKelSavedSizeHeader;
  return block + kKelSavedSizeHeader;
}

void KelNonGCFreeSavedSize(void* block) {
  if (!block || !gpNonGCPoolManager) return;
  uint8_t* start = static_cast<uint8_t*>(block) - kKelSavedSizeHeader;
  gpNonGCPoolManager->Deallocate(start, *reinterpret_cast<uint32_t*>(start));
}
