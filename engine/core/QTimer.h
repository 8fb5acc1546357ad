// A timer of two stamps, in seconds of the engine's system clock: when it started and when it was
// last read. An engine service: the controller manager keeps one per controller, and the game and
// its screens time their waits with it.
#pragma once

#include "base/core/EClock.h"

class QTimer {
 public:
  // Stamps start and last with the current time.
  QTimer() { Reset(); }

  // Both stamps become the current time.
  void Reset() { m_start = m_last = RealTime(); }
  // Seconds since the start stamp.
  float Time() const { return RealTime() - m_start; }
  // Stamps the last time; the seconds from the start stamp to it.
  float SetLastTime() {
    m_last = RealTime();
    return m_last - m_start;
  }
  // Seconds since the last stamp.
  float LastTime() const { return RealTime() - m_last; }
  float GetStart() const { return m_start; }
  float GetLast() const { return m_last; }

  // The system clock's seconds.
  static float RealTime() { return float(_sysclock.GetSec()); }

 private:
  float m_start;
  float m_last;
};
