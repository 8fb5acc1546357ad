// A calendar date and time of day as one signed 64-bit count of seconds in the proleptic Gregorian
// calendar: day number x 86400 + hour x 3600 + minute x 60 + second, with day 1 = 1 January of
// year 1 (so that day at 00:00:00 is 86400).
#pragma once

#include <cstdint>

namespace Qv {
namespace StdC {

class DateTime {
 public:
  // Which clock to read; the console has one clock, so both give the same value.
  enum TimeFrame { kTimeFrameLocal = 0, kTimeFrameUTC = 1 };

  enum Parameter {
    kParameterYear = 1,
    kParameterMonth = 2,        // 1 to 12
    kParameterWeekOfYear = 3,   // (day of year - 1) / 7 + 1
    kParameterWeekOfMonth = 4,  // (day of month - 1) / 7 + 1
    kParameterDayOfYear = 5,    // 1 to 366
    kParameterDayOfMonth = 6,   // 1 to 31
    kParameterDayOfWeek = 7,    // 1 Sunday to 7 Saturday
    kParameterHour = 8,
    kParameterMinute = 9,
    kParameterSecond = 10,
  };

  // The value that keeps the current part in Set.
  static constexpr uint32_t kKeep = 0xFFFFFFFFu;

  DateTime() = default;
  explicit DateTime(TimeFrame frame) { Set(frame); }

  // Reads the console clock.
  void Set(TimeFrame frame);
  // A year, month or day of 0 or kKeep, and an hour, minute or second of kKeep, keep the current
  // one; a month above 12 carries into the year.
  void Set(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
           uint32_t second);
  // The part asked for; 0 for an unknown parameter.
  uint32_t GetParameter(Parameter p) const;

  int64_t GetSeconds() const { return m_seconds; }
  void SetSeconds(int64_t seconds) { m_seconds = seconds; }

  static bool IsLeapYear(uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  }

  // Days before the start of each month, then the year's length: common years, then leap years.
  static const uint32_t kDaysInYear[2][13];

 private:
  int64_t m_seconds = 0;
};

}  // namespace StdC
}  // namespace Qv
