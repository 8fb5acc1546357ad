// A point or span of game time: signed game seconds since the epoch 2010-01-01 06:30:00, the moment
// a new game starts. The calendar is simplified: 60-second minutes, 60-minute hours, 24-hour days,
// 28-day months and 12-month years. The current time is always derived from the simulator's clock
// globals, so values are cheap snapshots to keep and compare; arithmetic wraps as 32-bit signed.
#pragma once

#include <cstdint>

class ReconBuffer;

class GameTime {
 public:
  enum TimeOfDay { kDay = 0, kEvening = 1, kNight = 2, kMorning = 3 };

  static constexpr short SecondsInAMinute = 60;
  static constexpr short MinutesInAnHour = 60;
  static constexpr short HoursInADay = 24;
  static constexpr short DaysInAWeek = 7;
  static constexpr short DaysInAMonth = 28;
  static constexpr short MonthsInAYear = 12;
  static constexpr int32_t SecondsInAnHour = 3600;
  static constexpr int32_t SecondsInADay = 86400;
  static constexpr int32_t SecondsInAMonth = 2419200;
  static constexpr int32_t SecondsInAYear = 29030400;
  static constexpr short EpochMonth = 1, EpochDay = 1, EpochHour = 6, EpochMinute = 30,
                         EpochSecond = 0;
  static constexpr short GameStartYear = 2010, GameStartMonth = 1, GameStartDay = 1;
  static constexpr short GameStartMinute = 30, GameStartSecond = 0;
  // The only writable one: the debug option "starting_hour" may replace it at start-up.
  static short GameStartHour;

  GameTime() = default;
  GameTime(const int& seconds) : m_seconds(seconds) {}  // NOLINT: converts like a count
  GameTime(short year, short month, short day, short hour, short minute, short second) {
    SetTime(year, month, day, hour, minute, second);
  }
  GameTime& operator=(const int& seconds) {
    m_seconds = seconds;
    return *this;
  }

  // Parts out of range are not checked: each simply adds its seconds.
  void SetTime(short year, short month, short day, short hour, short minute, short second);
  void AddTime(short years, short months, short days, short hours, short minutes, short seconds);
  GameTime& operator+=(const int& seconds);
  GameTime operator+(const int& seconds) const;
  static GameTime GetGameStartTime();

  operator int() const { return m_seconds; }  // NOLINT: compares and subtracts as a count
  int GetSecondsSinceEpoch() const { return m_seconds; }
  // other - this.
  int GetDeltaSeconds(const GameTime& other) const;
  // The current game time minus this: the game seconds elapsed since it.
  int GetDeltaSeconds() const;

  // The current game time from the simulator's clock globals; 0 without a simulator.
  static GameTime Now();
  void SetToCurrentTime() { *this = Now(); }

  // Seconds to parts by truncating division; the epoch's hour and minute are added after the split
  // without carry (an hour of 6..29 and a minute of 30..89 for times at or after the epoch).
  void GetTimeParts(short& year, short& month, short& day, short& hour, short& minute,
                    short& second) const;
  // The hour of day as a float; times from 00:00 to 00:29 read as 24.0 to 24.5.
  float GetCurrentTimeInHours() const;
  // Seconds since midnight.
  int GetCurrentTimeInSeconds() const;
  // Hours since the start of the value's 06:30-based day (a short span's length in hours).
  float GetTimeInHours() const;

  static TimeOfDay ComputeTimeOfDay(int hour);
  static float ComputeHourFromTimeOfDay(TimeOfDay t);
  // 0 for a year outside 1960..2060 or a month outside 1..12.
  static int GetDaysSinceEpoch(int year, int month, int day);
  static int SubtractDates(int y1, int m1, int d1, int y2, int m2, int d2);

  void DoStream(ReconBuffer* b, int version);

 private:
  int32_t m_seconds = 0;
};
