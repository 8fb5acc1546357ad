// Thread helpers of the Qv library: the calling thread's id and a sleep with a timeout.
#pragma once

#include <cstdint>

struct OSThread;

namespace Qv {
namespace Thread {

typedef OSThread* ThreadId;

// A timeout that does not wait: ThreadSleep only yields.
constexpr uint64_t kTimeoutImmediate = 0;

ThreadId GetThreadId();
// Sleeps the calling thread for `milliseconds`; 0 only yields the processor.
void ThreadSleep(const uint64_t& milliseconds);

class Thread {
 public:
  static int sDefaultProcessor;           // -2: any processor
  static uint64_t sDefaultProcessorMask;  // all ones
};

}  // namespace Thread
}  // namespace Qv
