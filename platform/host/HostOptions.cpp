#include "platform/host/HostOptions.h"

HostOptions& GetHostOptions() {
  static HostOptions options;
  return options;
}
