/*
 * Checks game-time arithmetic at its edges: splitting without carry, times before the epoch,
 * 32-bit wrapping, the calendar helpers, the clock and the streamed bytes. The first two tests
 * work on plain values. The last one needs no simulator to be set when it starts, and then builds
 * a SimulatorTestWorld so that Now has a clock to read.
 */
#include "game/simulator/persons/GameTime.h"

#include <gtest/gtest.h>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

TEST(GameTimeTest, PartsToSecondsAndBack) {
  struct Case {
    int seconds;
    short y, mo, d, h, mi, s;
  };
  const Case cases[] = {
      {0, 2010, 1, 1, 6, 30, 0},
      {86400, 2010, 1, 2, 6, 30, 0},
      {29030400, 2011, 1, 1, 6, 30, 0},
      {63000, 2010, 1, 1, 23, 60, 0},  // midnight at the end of the first day, without carry
      {64800, 2010, 1, 1, 24, 30, 0},  // 00:30 of the second day still counts as day 1
      {-5400, 2010, 1, 1, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    short y, mo, d, h, mi, s;
    GameTime(c.seconds).GetTimeParts(y, mo, d, h, mi, s);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(mo, c.mo);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(mi, c.mi);
    EXPECT_EQ(s, c.s);
    // Works for uncarried parts too, since SetTime subtracts the same 6 and 30 that GetTimeParts
    // adds: 23:60 is 17 * 3600 + 30 * 60 = 63000.
    EXPECT_EQ(int(GameTime(y, mo, d, h, mi, s)), c.seconds);  // the round trip is exact
  }
  EXPECT_FLOAT_EQ(GameTime(63000).GetCurrentTimeInHours(), 24.0f);
  EXPECT_EQ(GameTime(63000).GetCurrentTimeInSeconds(), 0);
  EXPECT_FLOAT_EQ(GameTime(64800).GetCurrentTimeInHours(), 0.5f);
  EXPECT_EQ(GameTime(64800).GetCurrentTimeInSeconds(), 1800);
  // 5400 splits into 07:60, and (7 - 6) + (60 - 30) / 60 is 1.5.
  EXPECT_FLOAT_EQ(GameTime(5400).GetTimeInHours(), 1.5f);
  GameTime t;
  t.AddTime(1, 1, 1, 1, 1, 1);
  EXPECT_EQ(int(t), 29030400 + 2419200 + 86400 + 3600 + 60 + 1);
  EXPECT_EQ(int(GameTime(0x7FFFFFFF) + 1), int(0x80000000));  // wraps as 32-bit signed
}

TEST(GameTimeTest, CalendarHelpers) {
  const std::pair<int, GameTime::TimeOfDay> classes[] = {
      {6, GameTime::kMorning},  {7, GameTime::kDay},    {17, GameTime::kDay},
      {18, GameTime::kEvening}, {19, GameTime::kNight}, {0, GameTime::kNight},
      {5, GameTime::kNight}};
  for (const auto& [hour, cls] : classes) EXPECT_EQ(GameTime::ComputeTimeOfDay(hour), cls) << hour;
  EXPECT_FLOAT_EQ(GameTime::ComputeHourFromTimeOfDay(GameTime::kNight), 0.5f);
  EXPECT_FLOAT_EQ(GameTime::ComputeHourFromTimeOfDay(GameTime::TimeOfDay(9)), 7.0f);
  // Month 13 and year 2061 each lie one past the accepted range.
  EXPECT_EQ(GameTime::GetDaysSinceEpoch(2010, 13, 1), 0);
  EXPECT_EQ(GameTime::GetDaysSinceEpoch(2061, 1, 1), 0);
  // One month of 28 days plus 22, because day 23 counts from 1.
  EXPECT_EQ(GameTime::GetDaysSinceEpoch(2010, 2, 23), 50);
  EXPECT_EQ(GameTime::SubtractDates(2011, 1, 1, 2010, 1, 1), 336);
}

TEST(GameTimeTest, NowFollowsTheSimulatorsClock) {
  EXPECT_EQ(int(GameTime::Now()), 0);  // no simulator
  // Now is 0 here, so the elapsed time is 0 - 500.
  EXPECT_EQ(GameTime(500).GetDeltaSeconds(), -500);
  SimulatorTestWorld world;
  world.simulator.SetGameTime(2010, 1, 2, 6, 30, 10);
  // One day and ten seconds past the epoch.
  EXPECT_EQ(int(GameTime::Now()), 86410);
  EXPECT_EQ(GameTime(86400).GetDeltaSeconds(), 10);
  // Four bytes are all that DoStream's single Recon32 needs; the version passed below is ignored.
  uint8_t bytes[4] = {};
  GameTime written(0x01020304);
  ReconBuffer out(bytes, 4, ReconBuffer::kWrite);
  written.DoStream(&out, 226);
  EXPECT_EQ(bytes[0], 0x04);  // least significant byte first
  GameTime read;
  ReconBuffer in(bytes, 4, ReconBuffer::kRead);
  read.DoStream(&in, 226);
  EXPECT_EQ(int(read), 0x01020304);
}

}  // namespace
