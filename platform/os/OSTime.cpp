// Time-base conversions: the bus clock and the calendar (proleptic Gregorian, counted from
// 2000-01-01 00:00:00).
#include "platform/os/os.h"

namespace {

constexpr uint32_t kBusClock = 243000000u;
constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 to the given civil date (month 1..12). Works for any year, before or after.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;                                   // 0..399
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // 0..365
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // 0..146096
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* year, int32_t* month, int32_t* day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

const int64_t kEpochDays = DaysFromCivil(2000, 1, 1);

}  // namespace

uint32_t OSGetBusClock() { return kBusClock; }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
  const int64_t perSecond = OS_TIMER_CLOCK;
  const int64_t seconds = FloorDiv(ticks, perSecond);
  const int64_t subTicks = ticks - seconds * perSecond;  // 0..perSecond-1
  const int64_t micros = OSTicksToMicroseconds(subTicks);
  td->msec = static_cast<int32_t>(micros / 1000);
  td->usec = static_cast<int32_t>(micros % 1000);

  const int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const int64_t secOfDay = seconds - days * kSecondsPerDay;
  td->hour = static_cast<int32_t>(secOfDay / 3600);
  td->min = static_cast<int32_t>(secOfDay / 60 % 60);
  td->sec = static_cast<int32_t>(secOfDay % 60);

  const int64_t unixDays = days + kEpochDays;
  int64_t year = 0;
  int32_t month = 0;
  int32_t mday = 0;
  CivilFromDays(unixDays, &year, &month, &mday);
  td->year = static_cast<int32_t>(year);
  td->mon = month - 1;
  td->mday = mday;
  td->yday = static_cast<int32_t>(unixDays - DaysFromCivil(year, 1, 1));
  // 1970-01-01 was a Thursday (4).
  td->wday = static_cast<int32_t>(((unixDays + 4) % 7 + 7) % 7);
}

// Fields outside their ranges carry over (month 12 is January of the next year, day 0 the last day
// of the previous month and so on). Microseconds round up to a whole tick so that converting the
// result back gives the same calendar record.
OSTime OSCalendarTimeToTicks(const OSCalendarTime* td) {
  const int64_t monthIndex = static_cast<int64_t>(td->year) * 12 + td->mon;
  const int64_t year = FloorDiv(monthIndex, 12);
  const int64_t month = monthIndex - year * 12 + 1;
  const int64_t days = DaysFromCivil(year, month, 1) + (td->mday - 1) - kEpochDays;
  const int64_t seconds =
      days * kSecondsPerDay + int64_t{td->hour} * 3600 + int64_t{td->min} * 60 + td->sec;
  const int64_t micros = int64_t{td->msec} * 1000 + td->usec;
  const int64_t perMicro8 = OS_TIMER_CLOCK / 125000;  // ticks per 8 microseconds
  const int64_t microTicks =
      micros >= 0 ? (micros * perMicro8 + 7) / 8 : -((-micros * perMicro8) / 8);
  return seconds * static_cast<int64_t>(OS_TIMER_CLOCK) + microTicks;
}
