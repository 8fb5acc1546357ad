// The PC-style time functions the game's shared code calls, on the engine clock and the console
// calendar. The shims' clock starts at the first InitPerformanceCounter or timeGetTime and is
// never stopped.
#pragma once

#include <cstdint>

struct OSCalendarTime;

// Starts the clock once.
void InitPerformanceCounter();
// 0 until the clock runs; then its seconds x 16141.872, truncated.
void QueryPerformanceCounter(long long* out);
// Milliseconds since the first call (which starts the clock and gives 0).
uint32_t timeGetTime();
// The console's date and time packed into 32 bits: bits 31-26 the year modulo 64, 25-22 the month
// (0 to 11), 21-17 the day of the month, 16-0 the seconds since midnight.
uint32_t GetTimeDate();
// The packing of GetTimeDate for a calendar time.
uint32_t PackTimeDate(const OSCalendarTime& time);
// Stops the clock again, as at start (tests).
void ResetTimeShims();
