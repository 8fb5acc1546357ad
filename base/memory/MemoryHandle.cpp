/*
 * Builds and frees handles as two blocks from one heap, the node first and then its data, with the
 * node remembering the heap so that HFree needs no other argument.
 */
#include "base/memory/MemoryHandle.h"

#include "base/memory/QvHeap.h"

namespace Memory {

HandleNode* HAlloc_nodbg(QvHeap* heap, int size) {
  if (heap == nullptr || size < 0) return nullptr;
  void* node = heap->MallocWrapper(sizeof(HandleNode), 0);
  if (node == nullptr) return nullptr;
  HandleNode* handle = new (node) HandleNode{uint32_t(size), nullptr, true, heap};
  if (size > 0) {
    handle->data = heap->MallocWrapper(uint32_t(size), 0);
    if (handle->data == nullptr) {
      // Without this the node would leak, as the caller gets null and has nothing to pass to
      // HFree.
      heap->Free(node);
      return nullptr;
    }
  }
  return handle;
}

void HFree(HandleNode* handle) {
  if (handle == nullptr) return;
  QvHeap* heap = handle->heap;
  if (handle->ownsData && handle->data != nullptr) heap->Free(handle->data);
  handle->~HandleNode();
  heap->Free(handle);
}

void* HLock(HandleNode* handle) { return handle ? handle->data : nullptr; }

uint32_t HGetSize(const HandleNode* handle) { return handle ? handle->size : 0; }

}  // namespace Memory
