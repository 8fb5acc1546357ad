// Memory handles: a sized block of data on a named heap, the form in which resources of the
// simulation's resource files and packed save records travel. A handle owns its data unless it
// was made over someone else's block.
#pragma once

#include <cstdint>

class QvHeap;

namespace Memory {

struct HandleNode {
  uint32_t size;  // bytes of data
  void* data;     // null for a handle of size 0
  bool ownsData;  // the data is freed with the handle
  QvHeap* heap;   // where the node and its data came from
};

// A new handle with a block of size bytes on the heap (none for size 0); null when the heap cannot
// give the node or the block. The handle owns its data.
HandleNode* HAlloc_nodbg(QvHeap* heap, int size);
// Frees the data when owned, then the node; nothing for null.
void HFree(HandleNode* handle);
// The data pointer (null for null).
void* HLock(HandleNode* handle);
// Ends a lock; does nothing.
inline void HUnlock(HandleNode*) {}
// The size in bytes, 0 for null.
uint32_t HGetSize(const HandleNode* handle);

}  // namespace Memory
