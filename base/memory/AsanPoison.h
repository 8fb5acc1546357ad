// AddressSanitizer's manual poisoning for the heaps and pools. In the sanitizer build, memory
// inside a heap or pool that no caller owns (free chunks, boundary tags, fences, pool blocks not in
// use, the bytes past a request) is poisoned, so a use after free or an overrun is caught as with
// the host's malloc. The allocators' own code, which reads and writes boundary tags and free-list
// links, is compiled without address checks (QV_NO_ASAN) instead of unpoisoning around each access;
// poisoning changes only when a block is handed out or taken back. Elsewhere everything here
// compiles to nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(TUKS_ASAN)
#include <sanitizer/asan_interface.h>
#define QV_ASAN 1
#define QV_NO_ASAN __attribute__((no_sanitize_address))

inline void QvAsanPoison(const void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void QvAsanUnpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
// A checked read of the first byte of a block being given back: a block given back twice (already
// poisoned) is reported as a use after poison at the caller.
__attribute__((noinline)) inline void QvAsanCheckLive(const void* p) {
  (void)*static_cast<const volatile char*>(p);
}
#else
#define QV_ASAN 0
#define QV_NO_ASAN

inline void QvAsanPoison(const void*, size_t) {}
inline void QvAsanUnpoison(const void*, size_t) {}
inline void QvAsanCheckLive(const void*) {}
#endif
