// The memory a streamable's instance needs before the worker may make it: a free-memory and a
// largest-free-block threshold for the texture heap and for the model heap. The worker measures
// the heaps' largest free blocks again at the start of every load pass and after every budget
// that passed (the coming load will use memory).
#pragma once

#include <cstdint>

class QvHeap;

// Two byte counts a heap must exceed: its free memory and its largest free block (given in KiB).
struct BudgetData {
  BudgetData(uint32_t freeKiB, uint32_t blockKiB) : mFree(freeKiB * 1024u), mBlock(blockKiB * 1024u) {}
  uint32_t mFree;
  uint32_t mBlock;
};

class StreamableBudget {
 public:
  enum BudgetType : int { kBudgetTexture = 0, kBudgetModel = 1 };
  // The resource heap must keep more than this free for any instance to be made.
  static constexpr int32_t kResourceHeapFloor = 1835008;

  // What a budget reads of the named heaps; tests install their own figures.
  struct HeapStats {
    int64_t (*freeMemory)(QvHeap* heap) = nullptr;
    uint32_t (*largestFreeBlock)(QvHeap* heap) = nullptr;
    QvHeap* (*textureHeap)() = nullptr;
    QvHeap* (*modelHeap)() = nullptr;
    QvHeap* (*resourceHeap)() = nullptr;
  };
  static HeapStats& Stats();
  // The named heaps' own figures.
  static void UseHeaps();

  StreamableBudget(BudgetData texture, BudgetData model) : mBudgets{texture, model} {}

  bool IsBudgetValid() const;
  bool IsBudgetValidInHeap(QvHeap* heap, BudgetType type, uint32_t largestFreeBlock) const;
  // The largest free blocks must be measured again before the next test.
  static void ResetLargestFreeBlock() { mbNeedToUpdateLargestFreeBlock = true; }
  static void UpdateLargestFreeBlock();

  static uint32_t muiLargestFreeBlockTexture;
  static uint32_t muiLargestFreeBlockModel;
  static bool mbNeedToUpdateLargestFreeBlock;

  // The four budgets in use.
  static const StreamableBudget& PersonBudget();
  static const StreamableBudget& ObjectBudget();
  static const StreamableBudget& BuildingBudget();
  static const StreamableBudget& SmallMidLotBudget();

 private:
  BudgetData mBudgets[2];
};
