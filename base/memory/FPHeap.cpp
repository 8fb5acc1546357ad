/*
 * Sends each nonzero request to the small-block pools first and to the general heap path when they
 * give nothing. It also installs the failure callbacks of KelHeap, which the two free functions at
 * the end allocate from and free to.
 */
#include "base/memory/FPHeap.h"

#include "base/memory/HeapFreeMemory.h"

FPHeap::FPHeap(const char* name, void* memory, uint32_t size, QvHeap* parent, QvHeap* sibling)
    : QvHeap(name, memory, size, parent, sibling) {}

void* FPHeap::Malloc(uint32_t size, int flags) {
  if (size == 0) return nullptr;
  if (void* block = FromPools(size, 8, 0)) return block;  // whatever the flags ask
  return QvHeap::Malloc(size, flags);
}

void FPHeap::Free(void* p) {
  if (!p) return;
  // Blocks from the pools arrive here too, so telling them from heap blocks is left to
  // QvHeap::Free.
  QvHeap::Free(p);
}

void FPHeap::SetMallocFailureFunction(MallocFailureFunction function, void* context) {
  GeneralAllocator::SetMallocFailureFunction(function, context);
}

void FPHeap::SetAssertionFailureFunction(AssertionFailureFunction function, void* context) {
  GeneralAllocator::SetAssertionFailureFunction(function, context);
}

void FPHeap::InitializeHeapStatics() {
  FPHeap* heap = KelHeap();
  heap->SetMallocFailureFunction(KelHeapFreeMemory, nullptr);
  heap->SetAssertionFailureFunction(FPHeap::AllocatorAssertionFailureFunction, heap);
}

// Ignores both arguments and returns, so a failed assertion neither reports nor stops anything
// here.
void FPHeap::AllocatorAssertionFailureFunction(const char* message, void* context) {
  (void)message;
  (void)context;
}

void* TuksKelMalloc(uint32_t size) { return KelHeap()->MallocWrapper(size, 0); }
void TuksKelFreeFunc(void* p) { KelHeap()->Free(p); }
