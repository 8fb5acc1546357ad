// Cache maintenance. The host keeps its caches coherent, so each call is a full memory fence: the
// game uses them to order its writes before a device (the GPU, the disc) reads the memory.
#include <atomic>

#include "platform/os/os.h"

namespace {
void Fence() { std::atomic_thread_fence(std::memory_order_seq_cst); }
}  // namespace

void DCFlushRange(void*, uint32_t) { Fence(); }
void DCFlushRangeNoSync(void*, uint32_t) { Fence(); }
void DCStoreRange(void*, uint32_t) { Fence(); }
void DCStoreRangeNoSync(void*, uint32_t) { Fence(); }
void DCInvalidateRange(void*, uint32_t) { Fence(); }
void ICInvalidateRange(void*, uint32_t) { Fence(); }
void PPCSync() { Fence(); }
