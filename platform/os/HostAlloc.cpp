/*
 * Serves host memory from malloc or posix_memalign, so that std::free releases either kind, and
 * ends the process rather than return null.
 */
#include "platform/os/HostAlloc.h"

#include <cstdio>

void* HostAllocBytes(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, alignment, size) != 0) {
    p = nullptr;
  }
  if (p == nullptr) {
    std::fprintf(stderr, "out of host memory for a request of %zu bytes\n", size);
    std::abort();
  }
  return p;
}
