// The time base's calendar and unit conversions.
#include <gtest/gtest.h>

#include "platform/os/os.h"

namespace {

// Sets the eight fields that OSCalendarTimeToTicks reads; wday and yday stay 0 because that
// conversion ignores them. mon counts from 0, and nothing is range-checked, so month 13 or day 0
// passes through unchanged.
OSCalendarTime Date(int year, int mon, int mday, int hour = 0, int min = 0, int sec = 0,
                    int msec = 0, int usec = 0) {
  OSCalendarTime td{};
  td.year = year;
  td.mon = mon;
  td.mday = mday;
  td.hour = hour;
  td.min = min;
  td.sec = sec;
  td.msec = msec;
  td.usec = usec;
  return td;
}

// A microsecond is 60.75 ticks, so the macros work in groups of 8 microseconds, which are exactly
// 486 ticks. Inputs that are multiples of 8 therefore convert without loss, while the division
// back to larger units drops the 5 spare ticks.
TEST(TimeBaseTest, RunsAtAQuarterOfTheBusClock) {
  EXPECT_EQ(OSGetBusClock(), 243000000u);
  EXPECT_EQ(OS_TIMER_CLOCK, 60750000u);
  EXPECT_EQ(OSSecondsToTicks(2), 121500000);
  EXPECT_EQ(OSMillisecondsToTicks(10), 607500);
  EXPECT_EQ(OSMicrosecondsToTicks(8), 486);
  EXPECT_EQ(OSTicksToSeconds(OSSecondsToTicks(7) + 5), 7);
  EXPECT_EQ(OSTicksToMilliseconds(OSMillisecondsToTicks(1234)), 1234);
  EXPECT_EQ(OSTicksToMicroseconds(OSMicrosecondsToTicks(8000)), 8000);
}

TEST(CalendarTest, KnownDatesFromTheTimeBase) {
  struct Case {
    OSTime ticks;
    int year, mon, mday, hour, min, sec, wday, yday;
  };
  const OSTime day = OSSecondsToTicks(86400);
  // Worked row: 298384215 s is 3453 days and 45015 s, which is 12:30:15. Day 3453 is 3288 days for
  // 2000 to 2008 plus 165, hence yday 165, and the weekday is (6 + 3453) % 7 = 1, a Monday.
  const Case cases[] = {
      {0, 2000, 0, 1, 0, 0, 0, 6, 0},           // the epoch, a Saturday
      {59 * day, 2000, 1, 29, 0, 0, 0, 2, 59},  // leap day 2000 (Tuesday)
      {60 * day, 2000, 2, 1, 0, 0, 0, 3, 60},
      {365 * day, 2000, 11, 31, 0, 0, 0, 0, 365},  // 2000 has 366 days
      {366 * day - 1, 2000, 11, 31, 23, 59, 59, 0, 365},
      {-1, 1999, 11, 31, 23, 59, 59, 5, 364},  // before the epoch
      {OSSecondsToTicks(298384215), 2009, 5, 15, 12, 30, 15, 1, 165},
      {OSSecondsToTicks(3160771200LL), 2100, 1, 28, 0, 0, 0, 0, 58},
      {OSSecondsToTicks(3160857600LL), 2100, 2, 1, 0, 0, 0, 1, 59},  // 2100 is not a leap year
  };
  for (const Case& c : cases) {
    OSCalendarTime td{};
    OSTicksToCalendarTime(c.ticks, &td);
    EXPECT_EQ(td.year, c.year) << c.ticks;
    EXPECT_EQ(td.mon, c.mon) << c.ticks;
    EXPECT_EQ(td.mday, c.mday) << c.ticks;
    EXPECT_EQ(td.hour, c.hour) << c.ticks;
    EXPECT_EQ(td.min, c.min) << c.ticks;
    EXPECT_EQ(td.sec, c.sec) << c.ticks;
    EXPECT_EQ(td.wday, c.wday) << c.ticks;
    EXPECT_EQ(td.yday, c.yday) << c.ticks;
  }
}

TEST(CalendarTest, SubSecondPartsAreMillisecondsAndMicroseconds) {
  OSCalendarTime td{};
  OSTicksToCalendarTime(
      OSSecondsToTicks(5) + OSMillisecondsToTicks(123) + OSMicrosecondsToTicks(456), &td);
  EXPECT_EQ(td.sec, 5);
  EXPECT_EQ(td.msec, 123);
  EXPECT_EQ(td.usec, 456);
  OSTicksToCalendarTime(OSMicrosecondsToTicks(1), &td);  // 60 ticks: 0.99 us, truncated
  EXPECT_EQ(td.usec, 0);
  // 61 * 8 / 486 is 1, so 61 is the smallest tick count that reads as a whole microsecond.
  OSTicksToCalendarTime(61, &td);
  EXPECT_EQ(td.usec, 1);
  // Floor division puts a negative time in second -1 with a positive remainder of 60689250 ticks,
  // which is 999000 microseconds.
  OSTicksToCalendarTime(-OSMillisecondsToTicks(1), &td);
  EXPECT_EQ(td.sec, 59);
  EXPECT_EQ(td.msec, 999);
  EXPECT_EQ(td.usec, 0);
}

// Depends on microseconds being rounded up to ticks: 1 microsecond becomes (486 + 7) / 8 = 61
// ticks and reads back as 1, whereas 60 ticks would read back as 0.
TEST(CalendarTest, CalendarToTicksAndBackIsExact) {
  const OSCalendarTime cases[] = {
      Date(2000, 0, 1),
      Date(2000, 1, 29, 23, 59, 59, 999, 999),
      Date(2009, 5, 15, 12, 30, 15, 7, 1),
      Date(2100, 1, 28, 6),
      Date(2100, 2, 1),
      Date(1999, 11, 31, 23, 59, 59, 0, 1),
      Date(1970, 0, 1),
      Date(2400, 1, 29, 1, 2, 3, 4, 5),
  };
  for (const OSCalendarTime& in : cases) {
    OSCalendarTime out{};
    OSTicksToCalendarTime(OSCalendarTimeToTicks(&in), &out);
    EXPECT_EQ(out.year, in.year);
    EXPECT_EQ(out.mon, in.mon);
    EXPECT_EQ(out.mday, in.mday);
    EXPECT_EQ(out.hour, in.hour);
    EXPECT_EQ(out.min, in.min);
    EXPECT_EQ(out.sec, in.sec);
    EXPECT_EQ(out.msec, in.msec);
    EXPECT_EQ(out.usec, in.usec) << in.year << "-" << in.mon << "-" << in.mday;
  }
}

TEST(CalendarTest, EveryDayFrom1900To2099RoundTripsAndWeekdaysFollowEachOther) {
  // The day before the range seeds previous, so the first pass already has a weekday to follow and
  // a year change to check.
  const OSCalendarTime eve = Date(1899, 11, 31);
  const OSCalendarTime first = Date(1900, 0, 1);
  OSCalendarTime previous{};
  OSTicksToCalendarTime(OSCalendarTimeToTicks(&eve), &previous);
  const OSTime start = OSCalendarTimeToTicks(&first);
  const OSTime day = OSSecondsToTicks(86400);
  // 200 * 365 days plus 49 leap days; 1900 has none, 2000 has one.
  for (int i = 0; i < 73049; ++i) {  // 200 years
    const OSTime ticks = start + i * day;
    OSCalendarTime td{};
    OSTicksToCalendarTime(ticks, &td);
    ASSERT_EQ(OSCalendarTimeToTicks(&td), ticks) << i;
    ASSERT_EQ(td.wday, (previous.wday + 1) % 7) << i;
    if (td.year == previous.year) {
      ASSERT_EQ(td.yday, previous.yday + 1) << i;
    } else {
      ASSERT_EQ(td.yday, 0) << i;
      const int y = previous.year;
      // The leap rule is written out here, separately from the conversion's era arithmetic, so the
      // two check each other.
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      ASSERT_EQ(previous.yday, leap ? 365 : 364) << y;
    }
    previous = td;
  }
  EXPECT_EQ(previous.year, 2099);
  EXPECT_EQ(previous.mon, 11);
  EXPECT_EQ(previous.mday, 31);
}

TEST(CalendarTest, TicksToCalendarAndBackKeepsWholeMicroseconds) {
  uint64_t state = 7;
  for (int i = 0; i < 2000; ++i) {
    // A fixed seed and unsigned wraparound give the same sequence on every run. The shift below
    // keeps the high 44 bits, since the low bits of such a generator repeat quickly, and the
    // subtraction makes about half the values negative.
    state = state * 6364136223846793005u + 1442695040888963407u;
    // About +-280 years around the epoch, in microseconds.
    const int64_t micros = static_cast<int64_t>(state >> 20) - (int64_t{1} << 43);
    const OSTime ticks = OSMicrosecondsToTicks(micros);
    OSCalendarTime td{};
    OSTicksToCalendarTime(ticks, &td);
    OSCalendarTime again{};
    // Compares the two records rather than the ticks, because ticks need not fall on a whole
    // microsecond: 60 ticks read as 0 microseconds and come back as 0 ticks.
    OSTicksToCalendarTime(OSCalendarTimeToTicks(&td), &again);
    ASSERT_EQ(again.usec, td.usec);
    ASSERT_EQ(again.msec, td.msec);
    ASSERT_EQ(again.sec, td.sec);
    ASSERT_EQ(again.mday, td.mday);
    ASSERT_EQ(again.year, td.year);
    // Whole milliseconds come back tick for tick.
    const OSTime ms = OSMillisecondsToTicks(micros / 1000);
    // A millisecond is exactly 60750 ticks, so neither direction rounds. td can be reused because
    // the conversion overwrites all its fields.
    OSTicksToCalendarTime(ms, &td);
    ASSERT_EQ(OSCalendarTimeToTicks(&td), ms);
  }
}

// Months carry by floor division of year * 12 + mon, so month -1 of 2009 is index 24107, December
// 2008. Days and times are simply added up: 24:60:60 is 90060 s, one day and 01:01:00.
TEST(CalendarTest, FieldsOutOfRangeCarryOver) {
  struct Case {
    OSCalendarTime in;
    OSCalendarTime expected;
  };
  const Case cases[] = {
      {Date(2009, 13, 1), Date(2010, 1, 1)},   // month 13 is February of the next year
      {Date(2009, 0, 0), Date(2008, 11, 31)},  // day 0 is the last day of the month before
      {Date(2000, 1, 30), Date(2000, 2, 1)},   // 30 February 2000 is 1 March
      {Date(2009, 0, 1, 24, 60, 60), Date(2009, 0, 2, 1, 1, 0)},
      {Date(2009, -1, 1), Date(2008, 11, 1)},
  };
  for (const Case& c : cases) {
    OSCalendarTime out{};
    OSTicksToCalendarTime(OSCalendarTimeToTicks(&c.in), &out);
    EXPECT_EQ(out.year, c.expected.year);
    EXPECT_EQ(out.mon, c.expected.mon);
    EXPECT_EQ(out.mday, c.expected.mday);
    EXPECT_EQ(out.hour, c.expected.hour);
    EXPECT_EQ(out.min, c.expected.min);
  }
}

}  // namespace
