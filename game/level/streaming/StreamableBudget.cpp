/*
 * Decides whether the heaps have room for one more streamable instance. A test reads free memory
 * through a replaceable table of functions, then compares it and the largest free block with the
 * budget's thresholds. The block sizes and their refresh flag are static, so all budgets share one
 * measurement, and the outcome of one test decides whether the next measures again.
 */
#include "game/level/streaming/StreamableBudget.h"

#include "base/memory/QvHeap.h"

uint32_t StreamableBudget::muiLargestFreeBlockTexture = 0;
uint32_t StreamableBudget::muiLargestFreeBlockModel = 0;
bool StreamableBudget::mbNeedToUpdateLargestFreeBlock = true;

namespace {

// A null heap counts as having 0 bytes free, so it fails each threshold.
int64_t HeapFree(QvHeap* heap) { return heap != nullptr ? heap->GetRuntimeFreeMem() : 0; }
uint32_t HeapLargestBlock(QvHeap* heap) { return heap != nullptr ? heap->GetLargestFreeBlock(false) : 0; }

}  // namespace

StreamableBudget::HeapStats& StreamableBudget::Stats() {
  static HeapStats stats{&HeapFree, &HeapLargestBlock, &TextureHeap, &ModelHeap, &ResourceHeap};
  return stats;
}

void StreamableBudget::UseHeaps() {
  Stats() = HeapStats{&HeapFree, &HeapLargestBlock, &TextureHeap, &ModelHeap, &ResourceHeap};
}

void StreamableBudget::UpdateLargestFreeBlock() {
  const HeapStats& stats = Stats();
  muiLargestFreeBlockTexture = stats.largestFreeBlock(stats.textureHeap());
  muiLargestFreeBlockModel = stats.largestFreeBlock(stats.modelHeap());
}

bool StreamableBudget::IsBudgetValid() const {
  const HeapStats& stats = Stats();
  // Exactly 1835008 bytes passes and 1835007 fails. This early return leaves the refresh flag
  // untouched.
  if (int32_t(stats.freeMemory(stats.resourceHeap())) < kResourceHeapFloor) return false;
  if (mbNeedToUpdateLargestFreeBlock) UpdateLargestFreeBlock();
  const bool valid =
      IsBudgetValidInHeap(stats.textureHeap(), kBudgetTexture, muiLargestFreeBlockTexture) &&
      IsBudgetValidInHeap(stats.modelHeap(), kBudgetModel, muiLargestFreeBlockModel);
  // A failure keeps the measured blocks for later tests until ResetLargestFreeBlock, though free
  // memory is still read fresh each time.
  mbNeedToUpdateLargestFreeBlock = valid;
  return valid;
}

// The texture fallback reads the stored model block, not the argument, so UpdateLargestFreeBlock
// must have run before a direct call.
bool StreamableBudget::IsBudgetValidInHeap(QvHeap* heap, BudgetType type,
                                           uint32_t largestFreeBlock) const {
  const HeapStats& stats = Stats();
  const BudgetData& model = mBudgets[kBudgetModel];
  // Both compares are strict: with a 64 KiB threshold, 65536 bytes free fails and 65537 passes.
  const auto modelFits = [&](QvHeap* modelHeap, uint32_t block) {
    return uint32_t(stats.freeMemory(modelHeap)) > model.mFree && block > model.mBlock;
  };
  if (type == kBudgetTexture) {
    const BudgetData& texture = mBudgets[kBudgetTexture];
    if (uint32_t(stats.freeMemory(heap)) > texture.mFree && largestFreeBlock > texture.mBlock)
      return true;
    // Textures may be placed in the model heap.
    return modelFits(stats.modelHeap(), muiLargestFreeBlockModel);
  }
  return modelFits(heap, largestFreeBlock);
}

const StreamableBudget& StreamableBudget::PersonBudget() {
  // Texture figures come first: over 409600 bytes free and a block over 262144.
  static const StreamableBudget personBudget{BudgetData(400, 256), BudgetData(450, 100)};
  return personBudget;
}

const StreamableBudget& StreamableBudget::ObjectBudget() {
  static const StreamableBudget objectBudget{BudgetData(128, 128), BudgetData(64, 25)};
  return objectBudget;
}

const StreamableBudget& StreamableBudget::BuildingBudget() {
  static const StreamableBudget buildingBudget{BudgetData(256, 256), BudgetData(450, 100)};
  return buildingBudget;
}

const StreamableBudget& StreamableBudget::SmallMidLotBudget() {
  static const StreamableBudget smallMidLotBudget{BudgetData(128, 128), BudgetData(64, 25)};
  return smallMidLotBudget;
}
