#include "base/thread/ESleep.h"

ESleep::ESleep() : mAlarm{} {
  mSemaphore.Create(1, 0);
  OSCreateAlarm(&mAlarm);
  OSSetAlarmTag(&mAlarm, reinterpret_cast<uintptr_t>(this));
}

ESleep::~ESleep() {
  // An alarm still armed (its sleeper was cancelled) must not fire into a destroyed object.
  OSCancelAlarm(&mAlarm);
  mSemaphore.Destroy();
}

void ESleep::Sleep(unsigned int milliseconds) {
  // The timer runs at a quarter of the bus clock: one millisecond is bus clock / 4000 ticks.
  const OSTime ticks = static_cast<OSTime>(milliseconds) * (OS_BUS_CLOCK / 4000);
  OSSetAlarm(&mAlarm, ticks, _tCallback);
  mSemaphore.Acquire(ESyncObject::kInfinite);
}

void ESleep::_tCallback(OSAlarm* alarm, OSContext* context) {
  reinterpret_cast<ESleep*>(alarm->tag)->mSemaphore.iRelease();
}
