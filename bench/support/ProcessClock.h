// The processor time of the whole process (every thread), for benchmarks that report it beside the
// host time.
#pragma once

#include <time.h>

inline double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}
