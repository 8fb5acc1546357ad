/*
 * Turns calendar parts into one signed count of game seconds and back, and answers clock questions
 * from that count. SetTime and AddTime sum the parts in 64 bits and narrow the result through
 * WrapSeconds. GetTimeParts divides the count back into parts, and the hour and second readers
 * build on its split. Now takes the simulator's clock, against which the GetDeltaSeconds without
 * arguments measures.
 */
#include "game/simulator/persons/GameTime.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"

short GameTime::GameStartHour = 6;

namespace {

// Keeps the low 32 bits, so 0x7FFFFFFF + 1 comes out as -2147483648.
int32_t WrapSeconds(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Parts count from the epoch, so earlier ones add negative seconds: 2010-01-02 05:00:00 is 86400 -
// 3600 - 1800 = 81000. The 64-bit parameters matter: year 2100 alone gives 90 * 29030400 =
// 2612736000, more than an int32_t holds.
int64_t SecondsOfParts(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                       int64_t second) {
  return (year - 2010) * GameTime::SecondsInAYear + (month - 1) * GameTime::SecondsInAMonth +
         (day - 1) * GameTime::SecondsInADay + (hour - 6) * GameTime::SecondsInAnHour +
         (minute - 30) * 60 + second;
}

}  // namespace

void GameTime::SetTime(short year, short month, short day, short hour, short minute, short second) {
  m_seconds = WrapSeconds(SecondsOfParts(year, month, day, hour, minute, second));
}

void GameTime::AddTime(short years, short months, short days, short hours, short minutes,
                       short seconds) {
  const int64_t add = int64_t{years} * SecondsInAYear + int64_t{months} * SecondsInAMonth +
                      int64_t{days} * SecondsInADay + int64_t{hours} * SecondsInAnHour +
                      int64_t{minutes} * 60 + seconds;
  m_seconds = WrapSeconds(int64_t{m_seconds} + add);
}

GameTime& GameTime::operator+=(const int& seconds) {
  m_seconds = WrapSeconds(int64_t{m_seconds} + seconds);
  return *this;
}

GameTime GameTime::operator+(const int& seconds) const {
  GameTime t(*this);
  t += seconds;
  return t;
}

// Not always 0, as GameStartHour is writable: a start hour of 8 gives 7200.
GameTime GameTime::GetGameStartTime() {
  GameTime t;
  t.SetTime(GameStartYear, GameStartMonth, GameStartDay, GameStartHour, GameStartMinute,
            GameStartSecond);
  return t;
}

int GameTime::GetDeltaSeconds(const GameTime& other) const {
  return WrapSeconds(int64_t{other.m_seconds} - m_seconds);
}

int GameTime::GetDeltaSeconds() const { return WrapSeconds(int64_t{Now().m_seconds} - m_seconds); }

GameTime GameTime::Now() {
  const cSimulator* sim = GetSimulator();
  return sim != nullptr ? sim->ClockTime() : GameTime();
}

void GameTime::GetTimeParts(short& year, short& month, short& day, short& hour, short& minute,
                            short& second) const {
  // Each remainder keeps the sign of the count, so -5400 splits into -1 hour and -30 minutes,
  // which the offsets 6 and 30 turn into 05:00.
  int32_t r = m_seconds;
  year = static_cast<short>(r / SecondsInAYear + 2010);
  r %= SecondsInAYear;
  month = static_cast<short>(r / SecondsInAMonth + 1);
  r %= SecondsInAMonth;
  day = static_cast<short>(r / SecondsInADay + 1);
  r %= SecondsInADay;
  hour = static_cast<short>(r / SecondsInAnHour + 6);
  r %= SecondsInAnHour;
  minute = static_cast<short>(r / 60 + 30);
  second = static_cast<short>(r % 60);
}

float GameTime::GetCurrentTimeInHours() const {
  short y, mo, d, h, mi, s;
  GetTimeParts(y, mo, d, h, mi, s);
  // The modulo covers just the hour, so 23:60 gives 23 + 1 = 24.0.
  return static_cast<float>(h % 24) + static_cast<float>(mi) / 60.0f +
         static_cast<float>(s) / 3600.0f;
}

int GameTime::GetCurrentTimeInSeconds() const {
  short y, mo, d, h, mi, s;
  GetTimeParts(y, mo, d, h, mi, s);
  // Here the whole sum is reduced, so 23:60 is 86400 % 86400 = 0.
  return (h * 3600 + mi * 60 + s) % SecondsInADay;
}

float GameTime::GetTimeInHours() const {
  short y, mo, d, h, mi, s;
  GetTimeParts(y, mo, d, h, mi, s);
  // Takes off the offsets GetTimeParts added and ignores whole days: 90000 seconds give 1.0.
  return static_cast<float>(h - 6) + static_cast<float>(mi - 30) / 60.0f +
         static_cast<float>(s) / 3600.0f;
}

// The uncarried hours 24 to 29 from GetTimeParts fall through to kNight, as 0 to 5 do.
GameTime::TimeOfDay GameTime::ComputeTimeOfDay(int hour) {
  if (hour >= 7 && hour <= 17) return kDay;
  if (hour == 18) return kEvening;
  if (hour == 6) return kMorning;
  return kNight;
}

float GameTime::ComputeHourFromTimeOfDay(TimeOfDay t) {
  switch (t) {
    case kDay:
      return 12.5f;
    case kEvening:
      return 18.5f;
    case kNight:
      return 0.5f;  // ((19 + (24 + 6)) / 2) mod 24
    case kMorning:
      return 6.5f;
  }
  return 7.0f;
}

int GameTime::GetDaysSinceEpoch(int year, int month, int day) {
  // The unsigned casts test both bounds at once: 1959 - 1960 becomes a huge number. The day is not
  // checked, and 0 is also the result for 2010-01-01.
  if (static_cast<unsigned>(year - 1960) > 100u || static_cast<unsigned>(month - 1) > 11u) return 0;
  return (year - 2010) * 336 + (month - 1) * 28 + (day - 1);
}

int GameTime::SubtractDates(int y1, int m1, int d1, int y2, int m2, int d2) {
  return GetDaysSinceEpoch(y1, m1, d1) - GetDaysSinceEpoch(y2, m2, d2);
}

void GameTime::DoStream(ReconBuffer* b, int version) {
  (void)version;
  b->Recon32(&m_seconds);
}
