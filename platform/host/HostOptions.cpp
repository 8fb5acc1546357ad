#include "platform/host/HostOptions.h"

#include <sched.h>

#include <cerrno>

#include <thread>

HostOptions& GetHostOptions() {
  static HostOptions options;
  return options;
}

int HostDefaultDrawThreads(unsigned cores) {
  if (cores <= 1) return 1;
  return cores > 4 ? 4 : int(cores);
}

unsigned HostAllowedCores() {
  // The set may name more processors than a cpu_set_t holds: grow it until the call takes it.
  for (int count = CPU_SETSIZE; count <= (1 << 16); count *= 2) {
    cpu_set_t* set = CPU_ALLOC(count);
    if (set == nullptr) break;
    const size_t size = CPU_ALLOC_SIZE(count);
    CPU_ZERO_S(size, set);
    const bool ok = sched_getaffinity(0, size, set) == 0;
    const int allowed = ok ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (allowed > 0) return unsigned(allowed);
    if (ok || errno != EINVAL) break;
  }
  return std::thread::hardware_concurrency();
}
