/*
 * Gets the calling thread from the OS and turns a millisecond timeout into a yield or an OS sleep.
 */
#include "base/thread/QvThread.h"

#include "platform/os/os.h"

namespace Qv {
namespace Thread {

int Thread::sDefaultProcessor = -2;
uint64_t Thread::sDefaultProcessorMask = ~uint64_t(0);

ThreadId GetThreadId() { return OSGetCurrentThread(); }

void ThreadSleep(const uint64_t& milliseconds) {
  if (milliseconds == kTimeoutImmediate) {
    OSYieldThread();
    return;
  }
  // Timer ticks run at a quarter of the bus clock: at 243 MHz, 3 ms is 3 * 60750 = 182250 ticks.
  OSSleepTicks(static_cast<OSTime>(milliseconds * (OS_BUS_CLOCK / 4000)));
}

}  // namespace Thread
}  // namespace Qv
