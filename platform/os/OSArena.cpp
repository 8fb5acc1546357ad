// The two memory arenas. Each is one anonymous host mapping made on the first query of either
// arena, at the console size times the memory factor that the configuration holds at that moment,
// and kept for the life of the process (the named heaps live in them across runs).
#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/os/OSHost.h"

namespace {

struct Arena {
  std::atomic<void*> lo{nullptr};
  std::atomic<void*> hi{nullptr};
};

Arena s_mem1;
Arena s_mem2;
std::once_flag s_arenaOnce;

void* MapArena(size_t size) {
  // A mapping is page aligned, which satisfies the 64-byte alignment the heaps expect, and its
  // pages are only committed when touched.
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "OS: cannot map an arena of %zu bytes\n", size);
    std::abort();
  }
  return p;
}

void AllocateArenas() {
  std::call_once(s_arenaOnce, [] {
    uint32_t factor = OSHostGetConfig().memoryFactor;
    if (factor == 0) factor = 1;
    const size_t size1 = size_t{kOSMem1ArenaSize} * factor;
    const size_t size2 = size_t{kOSMem2ArenaSize} * factor;
    char* mem1 = static_cast<char*>(MapArena(size1));
    char* mem2 = static_cast<char*>(MapArena(size2));
    s_mem1.lo = mem1;
    s_mem1.hi = mem1 + size1;
    s_mem2.lo = mem2;
    s_mem2.hi = mem2 + size2;
  });
}

}  // namespace

void* OSGetMEM1ArenaLo() {
  AllocateArenas();
  return s_mem1.lo;
}
void* OSGetMEM1ArenaHi() {
  AllocateArenas();
  return s_mem1.hi;
}
void* OSGetMEM2ArenaLo() {
  AllocateArenas();
  return s_mem2.lo;
}
void* OSGetMEM2ArenaHi() {
  AllocateArenas();
  return s_mem2.hi;
}
void OSSetMEM1ArenaLo(void* lo) {
  AllocateArenas();
  s_mem1.lo = lo;
}
void OSSetMEM1ArenaHi(void* hi) {
  AllocateArenas();
  s_mem1.hi = hi;
}
void OSSetMEM2ArenaLo(void* lo) {
  AllocateArenas();
  s_mem2.lo = lo;
}
void OSSetMEM2ArenaHi(void* hi) {
  AllocateArenas();
  s_mem2.hi = hi;
}
