/*
 * A single file-wide clock and its started flag serve both the counter and the millisecond time.
 * InitPerformanceCounter or timeGetTime starts it, whichever comes first, while a counter query
 * leaves it stopped. The packed date comes from the console calendar and shares no state with
 * them.
 */
#include "engine/utility/TimeShims.h"

#include "base/core/EClock.h"
#include "platform/os/os.h"

namespace {
bool _bInitialized = false;
EClock _clock;

void TimeShimsStart() {
  _clock.Start();
  _bInitialized = true;
}
}  // namespace

void InitPerformanceCounter() {
  if (!_bInitialized) TimeShimsStart();
}

void QueryPerformanceCounter(long long* out) {
  if (!out) return;
  if (!_bInitialized) {
    *out = 0;
    return;
  }
  const float seconds = static_cast<float>(_clock.GetSec());
  *out = static_cast<long long>(static_cast<uint64_t>(seconds * 16141.872f));
}

uint32_t timeGetTime() {
  if (!_bInitialized) {
    TimeShimsStart();
    return 0;
  }
  // Going through a 64-bit integer makes the count wrap modulo 2^32, after about 49.7 days.
  return static_cast<uint32_t>(static_cast<int64_t>(_clock.GetSec() * 1000.0));
}

uint32_t PackTimeDate(const OSCalendarTime& time) {
  const uint32_t seconds = uint32_t(time.hour * 3600 + time.min * 60 + time.sec) & 0x1FFFFu;
  return (uint32_t(time.year % 64) << 26) | ((uint32_t(time.mon) & 0xFu) << 22) |
         ((uint32_t(time.mday) & 0x1Fu) << 17) | seconds;
}

uint32_t GetTimeDate() {
  OSCalendarTime time{};
  OSTicksToCalendarTime(OSGetTime(), &time);
  return PackTimeDate(time);
}

void ResetTimeShims() {
  _bInitialized = false;
  _clock = EClock();
}
