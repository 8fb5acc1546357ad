/*
 * Checks the elapsed-time functions against a clock manager with a settable time, and the packed
 * date against known calendar values. The fixture puts its manager in the global pointer and
 * resets the shims around each test, since their started flag is shared by the whole program. The
 * date tests need no fixture: they take the packed word apart by shifts, once from given dates and
 * once from a chosen console time.
 */
#include "engine/utility/TimeShims.h"

#include <gtest/gtest.h>

#include "base/core/EClock.h"
#include "base/core/EClockMan.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/os.h"

namespace {

// A clock manager whose time the test sets; a clock counts from its start.
class TimeShimsClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  // The start is kept as whole microseconds, so 100.0 is stored as 100000000 and GetSecDouble
  // divides it back before subtracting.
  void Start(EClock* clock) override { clock->m_lastTime = static_cast<int64_t>(m_now * 1e6); }
  float GetSec(EClock* clock) override { return float(GetSecDouble(clock)); }
  double GetSecDouble(EClock* clock) override { return m_now - double(clock->m_lastTime) / 1e6; }
  double m_now = 100.0;
};

class TimeShimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = _pClockMan;
    _pClockMan = &m_clockMan;
    ResetTimeShims();
  }
  void TearDown() override {
    // Without this the next test would find the clock already started, and its first timeGetTime
    // would not give 0.
    ResetTimeShims();
    _pClockMan = m_saved;
  }
  TimeShimsClockMan m_clockMan;
  EClockMan* m_saved = nullptr;
};

TEST_F(TimeShimsTest, TimeGetTimeCountsMillisecondsFromItsFirstCall) {
  long long counter = -1;
  QueryPerformanceCounter(&counter);
  EXPECT_EQ(counter, 0);  // not started
  m_clockMan.m_now = 100.0;
  EXPECT_EQ(timeGetTime(), 0u);
  m_clockMan.m_now = 101.2345;
  // 1.2345 seconds is 1234.5 milliseconds, and the fraction is cut off.
  EXPECT_EQ(timeGetTime(), 1234u);
  QueryPerformanceCounter(&counter);
  // The expected value repeats the shim's float arithmetic, because a product taken in double
  // could truncate to a different integer.
  EXPECT_EQ(counter, static_cast<long long>(1.2345f * 16141.872f));
  // Starting again does not restart the clock.
  InitPerformanceCounter();
  EXPECT_EQ(timeGetTime(), 1234u);
}

TEST_F(TimeShimsTest, InitPerformanceCounterStartsTheClock) {
  m_clockMan.m_now = 5.0;
  InitPerformanceCounter();
  m_clockMan.m_now = 7.0;
  long long counter = 0;
  QueryPerformanceCounter(&counter);
  EXPECT_EQ(counter, static_cast<long long>(2.0f * 16141.872f));
  EXPECT_EQ(timeGetTime(), 2000u);  // already running: no restart
}

OSCalendarTime TimeShimsDate(int year, int mon, int mday, int hour, int min, int sec) {
  OSCalendarTime t{};
  t.year = year;
  t.mon = mon;
  t.mday = mday;
  t.hour = hour;
  t.min = min;
  t.sec = sec;
  return t;
}

TEST(TimeDateTest, PacksYearMonthDayAndSecondsOfTheDay) {
  struct Case {
    OSCalendarTime time;
    uint32_t year, month, day, seconds;
  } cases[] = {
      {TimeShimsDate(2009, 11, 31, 23, 59, 59), 2009 % 64, 11, 31, 86399},
      {TimeShimsDate(2010, 0, 1, 0, 0, 0), 2010 % 64, 0, 1, 0},
      {TimeShimsDate(2048, 6, 15, 12, 30, 1), 0, 6, 15, 45001},
  };
  for (const Case& c : cases) {
    const uint32_t packed = PackTimeDate(c.time);
    EXPECT_EQ(packed >> 26, c.year);
    EXPECT_EQ((packed >> 22) & 0xF, c.month);
    EXPECT_EQ((packed >> 17) & 0x1F, c.day);
    EXPECT_EQ(packed & 0x1FFFF, c.seconds);
  }
}

TEST(TimeDateTest, ReadsTheConsoleClock) {
  const OSCalendarTime last = TimeShimsDate(2009, 11, 31, 23, 59, 59);
  const OSTime start = OSCalendarTimeToTicks(&last);
  uint32_t packed = 0;
  ostest::RunBody([&] { packed = GetTimeDate(); }, start);
  EXPECT_EQ(packed & 0x1FFFF, 86399u);
  EXPECT_EQ((packed >> 17) & 0x1F, 31u);
  EXPECT_EQ((packed >> 22) & 0xF, 11u);
  EXPECT_EQ(packed >> 26, 2009u % 64);
}

}  // namespace
