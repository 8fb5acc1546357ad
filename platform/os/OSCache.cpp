// Cache maintenance. The host keeps its caches coherent, so each call is a full memory fence: the
// game uses them to order its writes before a device (the GPU, the disc) reads the memory.
#include <atomic>

#include "platform/os/os.h"

namespace {
#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer does not model a lone fence (and warns about one); a read-modify-write of a
// shared word is a full fence on the host as well, and one that it follows.
std::atomic<uint32_t> s_fenceWord{0};
void Fence() { s_fenceWord.fetch_add(0, std::memory_order_seq_cst); }
#else
void Fence() { std::atomic_thread_fence(std::memory_order_seq_cst); }
#endif
}  // namespace

void DCFlushRange(void*, uint32_t) { Fence(); }
void DCFlushRangeNoSync(void*, uint32_t) { Fence(); }
void DCStoreRange(void*, uint32_t) { Fence(); }
void DCStoreRangeNoSync(void*, uint32_t) { Fence(); }
void DCInvalidateRange(void*, uint32_t) { Fence(); }
void ICInvalidateRange(void*, uint32_t) { Fence(); }
void PPCSync() { Fence(); }
