/*
 * Checks DateTime by setting dates and reading their parts back. Hand-picked dates cover leap
 * years, carried months and kept parts; a sweep over two centuries then compares each day with a
 * calendar counted up independently, and the last test compares with the console clock.
 * ExpectParts lets a test name just the parts it cares about.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include "platform/os/os.h"

namespace {

using Qv::StdC::DateTime;

struct Expect {
  DateTime::Parameter p;
  uint32_t value;
};

// The message carries the parameter's number, since the values alone would not tell which part of
// the list failed.
void ExpectParts(const DateTime& t, std::initializer_list<Expect> parts) {
  for (const Expect& e : parts) EXPECT_EQ(e.value, t.GetParameter(e.p)) << "parameter " << int(e.p);
}

TEST(DateTime, ReadsBackItsParts) {
  DateTime t;
  t.Set(2009, 6, 15, 12, 30, 15);
  ExpectParts(t, {{DateTime::kParameterYear, 2009},
                  {DateTime::kParameterMonth, 6},
                  {DateTime::kParameterDayOfMonth, 15},
                  {DateTime::kParameterDayOfYear, 166},
                  {DateTime::kParameterDayOfWeek, 2},  // a Monday
                  {DateTime::kParameterWeekOfYear, 24},
                  {DateTime::kParameterWeekOfMonth, 3},
                  {DateTime::kParameterHour, 12},
                  {DateTime::kParameterMinute, 30},
                  {DateTime::kParameterSecond, 15}});
  // 0 and 11 lie just outside the parameters 1 to 10 and take the path after the switch.
  EXPECT_EQ(0u, t.GetParameter(DateTime::Parameter(0)));
  EXPECT_EQ(0u, t.GetParameter(DateTime::Parameter(11)));
  // The first day has day number 1, not 0, so its midnight is already 86400 seconds.
  t.Set(1, 1, 1, 0, 0, 0);
  EXPECT_EQ(86400, t.GetSeconds());
}

TEST(DateTime, DayOfYearAndLeapYears) {
  struct Case {
    uint32_t y, m, d, dayOfYear, dayOfWeek;
  };
  // Day 60 is 29 February in a leap year (31 + 29) but 1 March in a common one (59 + 1). The
  // century years try both exceptions: 1900 and 2100 are common, 2000 is leap.
  const Case cases[] = {
      {2008, 2, 29, 60, 6},    // a Friday
      {2100, 3, 1, 60, 2},     // 2100 is not a leap year; a Monday
      {2000, 12, 31, 366, 1},  // a Sunday
      {2000, 1, 1, 1, 7},      // a Saturday
      {1900, 3, 1, 60, 5},     // a Thursday
      {2099, 12, 31, 365, 5},
  };
  for (const Case& c : cases) {
    DateTime t;
    t.Set(c.y, c.m, c.d, 0, 0, 0);
    EXPECT_EQ(c.dayOfYear, t.GetParameter(DateTime::kParameterDayOfYear))
        << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.dayOfWeek, t.GetParameter(DateTime::kParameterDayOfWeek))
        << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_TRUE(DateTime::IsLeapYear(2008));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_FALSE(DateTime::IsLeapYear(2100));
  EXPECT_FALSE(DateTime::IsLeapYear(2009));
}

TEST(DateTime, MonthCarryAndKeptParts) {
  DateTime t;
  t.Set(2009, 14, 1, 0, 0, 0);
  ExpectParts(t, {{DateTime::kParameterYear, 2010},
                  {DateTime::kParameterMonth, 2},
                  {DateTime::kParameterDayOfMonth, 1}});
  // Month 25 is 24 months after January 2009, so January 2011.
  t.Set(2009, 25, 3, 0, 0, 0);
  ExpectParts(t, {{DateTime::kParameterYear, 2011}, {DateTime::kParameterMonth, 1}});

  t.Set(2009, 6, 15, 12, 30, 15);
  const int64_t before = t.GetSeconds();
  // Keeping all six parts, by 0 for the date and kKeep for the time, must rebuild the very same
  // count.
  t.Set(0, 0, 0, DateTime::kKeep, DateTime::kKeep, DateTime::kKeep);
  EXPECT_EQ(before, t.GetSeconds());
  t.Set(DateTime::kKeep, DateTime::kKeep, DateTime::kKeep, 0, 0, 0);  // 0 is a valid time of day
  ExpectParts(t, {{DateTime::kParameterDayOfMonth, 15},
                  {DateTime::kParameterHour, 0},
                  {DateTime::kParameterMinute, 0},
                  {DateTime::kParameterSecond, 0}});
  // The kept parts come from the call before: the year and day of 15 June 2009 survive while the
  // month and minute change.
  t.Set(0, 3, 0, DateTime::kKeep, 59, DateTime::kKeep);
  ExpectParts(t, {{DateTime::kParameterYear, 2009},
                  {DateTime::kParameterMonth, 3},
                  {DateTime::kParameterDayOfMonth, 15},
                  {DateTime::kParameterMinute, 59}});
}

// The expected values come from plain counting with a separate month table, so an error in
// kDaysInYear cannot hide itself. The checks are ASSERTs: the first wrong day ends the test
// instead of flooding the output from some 73,000 days.
TEST(DateTime, EveryDayFrom1900To2099RoundTrips) {
  const int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t last = 0;
  uint32_t weekday = 0;
  for (uint32_t y = 1900; y <= 2099; ++y) {
    uint32_t dayOfYear = 0;
    for (uint32_t m = 1; m <= 12; ++m) {
      const uint32_t n = uint32_t(daysIn[m - 1]) + ((m == 2 && DateTime::IsLeapYear(y)) ? 1 : 0);
      for (uint32_t d = 1; d <= n; ++d) {
        ++dayOfYear;
        DateTime t;
        // Two seconds before midnight, a day wrongly rounded up would show as the next date.
        t.Set(y, m, d, 23, 59, 58);
        ASSERT_EQ(y, t.GetParameter(DateTime::kParameterYear)) << y << "-" << m << "-" << d;
        ASSERT_EQ(m, t.GetParameter(DateTime::kParameterMonth)) << y << "-" << m << "-" << d;
        ASSERT_EQ(d, t.GetParameter(DateTime::kParameterDayOfMonth)) << y << "-" << m << "-" << d;
        ASSERT_EQ(dayOfYear, t.GetParameter(DateTime::kParameterDayOfYear))
            << y << "-" << m << "-" << d;
        ASSERT_EQ(23u, t.GetParameter(DateTime::kParameterHour));
        ASSERT_EQ(58u, t.GetParameter(DateTime::kParameterSecond));
        // consecutive days are 86400 seconds apart and the weekday advances by one
        const uint32_t wd = t.GetParameter(DateTime::kParameterDayOfWeek);
        // 0 marks the first day of the sweep, which has no day before it to compare with; no date
        // from 1900 on has a count of 0.
        if (last != 0) {
          ASSERT_EQ(86400, t.GetSeconds() - last);
          // 7 % 7 + 1 = 1 takes Saturday round to Sunday.
          ASSERT_EQ(weekday % 7 + 1, wd);
        }
        last = t.GetSeconds();
        weekday = wd;
      }
    }
  }
}

TEST(DateTime, SetFromTheConsoleClock) {
  // The clock starts at 2000-01-01 00:00:00, a Saturday, outside a run.
  const OSTime now = OSGetTime();
  OSCalendarTime ct;
  OSTicksToCalendarTime(now, &ct);
  // This reads the clock again, after ct was taken, so only the date is compared below and not the
  // time of day.
  DateTime t(DateTime::kTimeFrameLocal);
  EXPECT_EQ(uint32_t(ct.year), t.GetParameter(DateTime::kParameterYear));
  // The clock counts months, days of the year and weekdays from 0, DateTime from 1.
  EXPECT_EQ(uint32_t(ct.mon + 1), t.GetParameter(DateTime::kParameterMonth));
  EXPECT_EQ(uint32_t(ct.mday), t.GetParameter(DateTime::kParameterDayOfMonth));
  EXPECT_EQ(uint32_t(ct.yday + 1), t.GetParameter(DateTime::kParameterDayOfYear));
  EXPECT_EQ(uint32_t(ct.wday + 1), t.GetParameter(DateTime::kParameterDayOfWeek));
  DateTime u;
  u.Set(DateTime::kTimeFrameUTC);
  // u is read after t, so it may be later but not earlier; the 60 seconds leave room for a slow
  // run.
  EXPECT_LE(t.GetSeconds(), u.GetSeconds());
  EXPECT_LE(u.GetSeconds() - t.GetSeconds(), 60);
}

}  // namespace
