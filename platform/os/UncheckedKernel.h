// Uninstrumented inner loops for the sanitizer build.
//
// The software GPU's and the mixer's innermost loops run for every pixel or sample of every frame;
// under AddressSanitizer and UndefinedBehaviorSanitizer their checks cost more than the loops' own
// work and keep the compiler from vectorising them, so the tests that draw whole runs of the game
// spend most of their time in those checks. TUKS_UNCHECKED_KERNEL marks such a loop to be compiled
// without the sanitizers. It is only for plain kernels whose memory ranges are checked by their
// (still instrumented) callers: the caller checks each range it passes in with TuksCheckRange (or
// with TuksCheckIndexRange against the size of the array it indexes, which costs less), and the
// kernel writes only to
// buffers of its own or to a buffer the caller then copies with memcpy, whose range AddressSanitizer
// checks. Outside the sanitizer build both compile to nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(TUKS_ASAN)
#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>

#define TUKS_UNCHECKED_KERNEL [[gnu::no_sanitize_address, gnu::no_sanitize_undefined]]

// Reports and stops when any of the n bytes at p may not be touched (outside every allocation,
// freed, or poisoned by a heap), as a checked access to them would.
inline void TuksCheckRange(const void* p, size_t n) {
  if (n == 0) return;
  void* bad = __asan_region_is_poisoned(const_cast<void*>(p), n);
  if (bad == nullptr) return;
  std::fprintf(stderr, "TuksCheckRange: %zu bytes at %p reach a poisoned byte at %p\n", n, p, bad);
  __asan_describe_address(bad);
  std::abort();
}

// Reports and stops when the count elements from index first do not all lie within an array of
// size elements.
inline void TuksCheckIndexRange(size_t first, size_t count, size_t size) {
  if (first <= size && count <= size - first) return;
  std::fprintf(stderr, "TuksCheckIndexRange: %zu elements from %zu leave an array of %zu\n", count,
               first, size);
  std::abort();
}
#else
#define TUKS_UNCHECKED_KERNEL

inline void TuksCheckRange(const void*, size_t) {}
inline void TuksCheckIndexRange(size_t, size_t, size_t) {}
#endif
