#include "base/thread/ESleep.h"

ESleep::ESleep() : m_alarm{} {
  m_semaphore.Create(1, 0);
  OSCreateAlarm(&m_alarm);
  OSSetAlarmTag(&m_alarm, reinterpret_cast<uintptr_t>(this));
}

ESleep::~ESleep() {
  // An alarm still armed (its sleeper was cancelled) must not fire into a destroyed object.
  OSCancelAlarm(&m_alarm);
  m_semaphore.Destroy();
}

void ESleep::Sleep(unsigned int milliseconds) {
  // The timer runs at a quarter of the bus clock: one millisecond is bus clock / 4000 ticks.
  const OSTime ticks = static_cast<OSTime>(milliseconds) * (OS_BUS_CLOCK / 4000);
  OSSetAlarm(&m_alarm, ticks, _tCallback);
  m_semaphore.Acquire(ESyncObject::kInfinite);
}

void ESleep::_tCallback(OSAlarm* alarm, OSContext* context) {
  reinterpret_cast<ESleep*>(alarm->tag)->m_semaphore.iRelease();
}
