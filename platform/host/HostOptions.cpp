#include "platform/host/HostOptions.h"

HostOptions& GetHostOptions() {
  static HostOptions options;
  return options;
}

int HostDefaultDrawThreads(unsigned cores) {
  if (cores <= 2) return 1;
  return cores - 1 > 4 ? 4 : int(cores - 1);
}
