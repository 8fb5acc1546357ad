// The C library functions whose results the game depends on, as our own deterministic versions:
// the ISO C reference random generator with the console's range, and a sort that orders equal keys
// the same way on every host. The game calls clib::rand() and so on, never the host's functions.
#pragma once

#include <cstddef>

namespace clib {

constexpr int kRandMax = 32767;

// next = next * 1103515245 + 12345; result (next / 65536) % 32768. The state is per process and
// starts at seed 1, as on the console.
int rand();
void srand(unsigned int seed);

// Sorts count elements of size bytes by compare. A stable merge sort of our own: elements that
// compare equal keep their original order, so the result is the same on every host.
void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

}  // namespace clib
