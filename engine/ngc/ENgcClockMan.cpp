/*
 * Keeps an EClock as a sum of seconds plus the time base at its last update. Start sets both, and
 * the two getters bring the sum up to date through UpdateClock before reading it.
 */
#include "engine/ngc/ENgcClockMan.h"

#include "base/core/EClock.h"
#include "platform/os/os.h"

ENgcClockMan _ngcClockMan;

ENgcClockMan::ENgcClockMan() {
  // The time base runs at a quarter of the bus clock.
  const uint64_t frequency = OS_BUS_CLOCK / 4;
  const float f = static_cast<float>(frequency);
  mnStopwatchFrequency = frequency;
  mnCPUFrequency = frequency;
  mfStopwatchCyclesToMinutesCoefficient = mfCPUCyclesToMinutesCoefficient = (1.0f / 60.0f) / f;
  mfStopwatchCyclesToSecondsCoefficient = mfCPUCyclesToSecondsCoefficient = 1.0f / f;
  mfStopwatchCyclesToMillisecondsCoefficient = mfCPUCyclesToMillisecondsCoefficient = 1000.0f / f;
  mfStopwatchCyclesToMicrosecondsCoefficient = mfCPUCyclesToMicrosecondsCoefficient =
      1000000.0f / f;
  mfStopwatchCyclesToNanosecondsCoefficient = mfCPUCyclesToNanosecondsCoefficient =
      1000000000.0f / f;
  _pClockMan = this;
}

ENgcClockMan::~ENgcClockMan() {
  // Only a manager that is still the registered one clears the pointer, so a later one stays in
  // place.
  if (_pClockMan == this) _pClockMan = nullptr;
}

void ENgcClockMan::Start(EClock* clock) {
  clock->m_lastTime = OSGetTime();
  clock->m_seconds = 0.0f;
}

void ENgcClockMan::UpdateClock(EClock* clock) {
  const OSTime now = OSGetTime();
  // Unsigned subtraction survives a wrap: from 0xFFFFFC18 to 0x7D0 gives 3000.
  int32_t delta =
      static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(clock->m_lastTime));
  // The last time still moves on below, so a dropped gap is not made up later.
  if (delta < 0) delta = 0;
  clock->m_seconds += static_cast<float>(delta) / static_cast<float>(mnStopwatchFrequency);
  clock->m_lastTime = now;
}

float ENgcClockMan::GetSec(EClock* clock) {
  UpdateClock(clock);
  return clock->m_seconds;
}

double ENgcClockMan::GetSecDouble(EClock* clock) {
  UpdateClock(clock);
  return static_cast<double>(clock->m_seconds);
}
