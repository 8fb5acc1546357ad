/*
 * Supplies a lock-free random generator and a stable merge sort. The generator's state is one
 * atomic word shared by all threads: srand replaces it and rand advances it. The sort allocates a
 * scratch buffer as large as the array, and Merge moves the elements back and forth between the
 * two while the run width doubles.
 */
#include "platform/libc/libc.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/os/HostAlloc.h"
#include "platform/os/os.h"

namespace clib {
namespace {

std::atomic<uint32_t> s_next{1};

// Bottom-up merge of two sorted runs [lo, mid) and [mid, hi) of src into dst.
void Merge(const unsigned char* src, unsigned char* dst, size_t lo, size_t mid, size_t hi,
           size_t size, int (*compare)(const void*, const void*)) {
  size_t i = lo;
  size_t j = mid;
  size_t k = lo;
  while (i < mid && j < hi) {
    // Take from the right run only when it is strictly smaller: equal elements keep their order.
    if (compare(src + j * size, src + i * size) < 0) {
      std::memcpy(dst + k * size, src + j * size, size);
      ++j;
    } else {
      std::memcpy(dst + k * size, src + i * size, size);
      ++i;
    }
    ++k;
  }
  if (i < mid) std::memcpy(dst + k * size, src + i * size, (mid - i) * size);
  if (j < hi) std::memcpy(dst + k * size, src + j * size, (hi - j) * size);
}

}  // namespace

int rand() {
  uint32_t current = s_next.load(std::memory_order_relaxed);
  uint32_t next;
  // A failed exchange reloads current, so next is computed again from the state another thread has
  // just stored.
  do {
    next = current * 1103515245u + 12345u;
  } while (!s_next.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return static_cast<int>((next / 65536u) % 32768u);
}

void srand(unsigned int seed) { s_next.store(seed, std::memory_order_relaxed); }

void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  if (count < 2 || size == 0 || base == nullptr) return;
  // Tested by division because count * size itself would wrap and make the scratch buffer too
  // small.
  if (count > SIZE_MAX / size) {
    OSPanic(__FILE__, __LINE__, "clib::qsort: %zu elements of %zu bytes overflow", count, size);
  }
  auto* data = static_cast<unsigned char*>(base);
  HostVector<unsigned char> scratch(count * size);
  unsigned char* src = data;
  unsigned char* dst = scratch.data();
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t lo = 0; lo < count; lo += 2 * width) {
      // Both bounds are clamped to count. With 5 elements and width 2, lo = 4 gives mid = hi = 5,
      // so the last element is just copied across.
      const size_t mid = lo + width < count ? lo + width : count;
      const size_t hi = lo + 2 * width < count ? lo + 2 * width : count;
      Merge(src, dst, lo, mid, hi, size, compare);
    }
    unsigned char* swap = src;
    src = dst;
    dst = swap;
  }
  // After an odd number of passes the sorted run lies in scratch: 2 elements take one pass, 3 take
  // two.
  if (src != data) std::memcpy(data, src, count * size);
}

}  // namespace clib
