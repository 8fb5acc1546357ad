/*
 * Formats a fault into a stack buffer, then hands it to the single installed reporter or to
 * OSReport.
 */
#include "engine/core/DataFault.h"

#include <cstdarg>
#include <cstdio>

#include "platform/os/os.h"

namespace {
DataFaultReporter s_dataFaultReporter = nullptr;
}  // namespace

void SetDataFaultReporter(DataFaultReporter reporter) { s_dataFaultReporter = reporter; }
DataFaultReporter GetDataFaultReporter() { return s_dataFaultReporter; }

void ReportDataFault(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (s_dataFaultReporter != nullptr) {
    // The text dies when this function returns, so a reporter that keeps it must copy it.
    s_dataFaultReporter(text);
  } else {
    OSReport("%s\n", text);
  }
}
