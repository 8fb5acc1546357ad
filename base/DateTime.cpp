/*
 * Converts between calendar parts and one count of seconds. Set turns a date into a day number and
 * adds the time of day; GetParameter divides the count back and works out the year, then the day
 * of the year, then the month. The two meet only in m_seconds, so Set must read the parts it keeps
 * before it stores the new count.
 */
#include "base/DateTime.h"

#include "platform/os/os.h"

namespace Qv {
namespace StdC {

const uint32_t DateTime::kDaysInYear[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

namespace {

// The year from a day number, with the leap days before it estimated from d / 365.
int64_t YearOfDay(int64_t d) {
  // Day 733573 (15 June 2009) gives u = 2008 and 487 leap days, and (733573 - 1 - 487) / 365 + 1 =
  // 2009.
  const int64_t u = d / 365 - 1;
  const int64_t leaps = u / 4 - u / 100 + u / 400;
  return (d - 1 - leaps) / 365 + 1;
}

// Days before 1 January of the year.
uint32_t DaysBeforeYear(uint32_t year) {
  const uint32_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

}  // namespace

void DateTime::Set(TimeFrame) {
  OSCalendarTime ct;
  OSTicksToCalendarTime(OSGetTime(), &ct);
  // The clock's month counts from 0; without the + 1, January would arrive as 0, which means keep.
  Set(uint32_t(ct.year), uint32_t(ct.mon + 1), uint32_t(ct.mday), uint32_t(ct.hour),
      uint32_t(ct.min), uint32_t(ct.sec));
}

void DateTime::Set(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                   uint32_t second) {
  if (year == 0 || year == kKeep) year = GetParameter(kParameterYear);
  if (month == 0 || month == kKeep) month = GetParameter(kParameterMonth);
  if (day == 0 || day == kKeep) day = GetParameter(kParameterDayOfMonth);
  if (hour == kKeep) hour = GetParameter(kParameterHour);
  if (minute == kKeep) minute = GetParameter(kParameterMinute);
  if (second == kKeep) second = GetParameter(kParameterSecond);
  if (month > 12) {
    // Counting from 0 keeps December in its own year: month 24 carries one year and becomes 12.
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  }
  // A value that keeps a part of an empty date can come out 0; the month table needs 1 to 12.
  if (month == 0) month = 1;
  // The day is not limited to its month: 31 February 2009 becomes day 62 of the year, 3 March.
  const int64_t dayNumber =
      int64_t(DaysBeforeYear(year)) + day + kDaysInYear[IsLeapYear(year) ? 1 : 0][month - 1];
  m_seconds = dayNumber * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + int64_t(second);
}

uint32_t DateTime::GetParameter(Parameter p) const {
  const int64_t d = m_seconds / 86400;
  const int64_t year = YearOfDay(d);
  const int leap = IsLeapYear(uint32_t(year)) ? 1 : 0;
  uint32_t dayOfYear = uint32_t(d - int64_t(DaysBeforeYear(uint32_t(year))));
  // An empty date has day number 0 and so reads as 1 January of year 1.
  if (dayOfYear == 0) dayOfYear = 1;
  uint32_t month = 0;
  for (uint32_t m = 1; m <= 12; ++m) {
    // Entry m is the day of the year on which month m ends: day 166 of 2009 is past 151 but within
    // 181, so June, and 166 - 151 = 15.
    if (kDaysInYear[leap][m] >= dayOfYear) {
      month = m;
      break;
    }
  }
  const uint32_t dayOfMonth = month ? dayOfYear - kDaysInYear[leap][month - 1] : 0;
  switch (p) {
    case kParameterYear:
      return uint32_t(year);
    case kParameterMonth:
      return month;
    case kParameterWeekOfYear:
      return (dayOfYear - 1) / 7 + 1;
    case kParameterWeekOfMonth:
      return (dayOfMonth - 1) / 7 + 1;
    case kParameterDayOfYear:
      return dayOfYear;
    case kParameterDayOfMonth:
      return dayOfMonth;
    case kParameterDayOfWeek:
      return uint32_t(d % 7 + 1);
    case kParameterHour:
      return uint32_t((m_seconds / 3600) % 24);
    case kParameterMinute:
      return uint32_t((m_seconds / 60) % 60);
    case kParameterSecond:
      return uint32_t(m_seconds % 60);
  }
  return 0;
}

}  // namespace StdC
}  // namespace Qv
