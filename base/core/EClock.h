// The engine's clock handle. Its time is kept by the clock manager (_pClockMan): Start restarts the
// clock, GetSec gives the seconds that have run on it since. Without a clock manager a clock reads
// 0.
#pragma once

#include <cstdint>

class EClock {
 public:
  constexpr EClock() : m_lastTime(0), m_seconds(0.0f) {}

  void Start();
  double GetSec();

  // Kept by the clock manager: the time base at the last update, the seconds since the start.
  int64_t m_lastTime;
  float m_seconds;
};

// The engine's system clock, started by the engine's Init.
extern EClock _sysclock;
