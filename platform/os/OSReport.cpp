// Text output and the fatal halt.
#include <cstdarg>
#include <cstdio>

#include "platform/os/OSScheduler.h"

void OSReport(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
  std::fflush(stdout);
}

// Inside a run the run ends with kOSExitPanic and the calling thread stops for good; outside a run
// the process exits with status 1.
void OSPanic(const char* file, int line, const char* fmt, ...) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d: ", file, line);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  OSScheduler::Get().EndRunFromCall(kOSExitPanic, false);
}
