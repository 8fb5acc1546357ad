// The heap class of the vector-UI player (KelHeap): its requests always try the small-block pools
// first, whatever the flags, and it has failure callbacks of its own.
#pragma once

#include "base/memory/QvHeap.h"

class FPHeap : public QvHeap {
 public:
  FPHeap(const char* name, void* memory, uint32_t size, QvHeap* parent, QvHeap* sibling);

  bool Init(void* memory, uint32_t size) { return QvHeap::Init(memory, size); }
  // Size 0 gives null; otherwise the pools with alignment 8, then the heap and its overflow chain.
  void* Malloc(uint32_t size, int flags);
  void* MallocWrapper(uint32_t size, int flags) { return Malloc(size, flags); }
  // Null is ignored.
  void Free(void* p);

  void SetMallocFailureFunction(MallocFailureFunction function, void* context);
  void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);

  // KelHeap's malloc-failure and assertion callbacks.
  static void InitializeHeapStatics();
  static void AllocatorAssertionFailureFunction(const char* message, void* context);
};

// The vector-UI player's own allocation functions, on KelHeap.
void* TuksKelMalloc(uint32_t size);
void TuksKelFreeFunc(void* p);
