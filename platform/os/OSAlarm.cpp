// Alarms: one-shot and periodic, delivered at interrupt level in order of their firing time (ties
// in order of arming). Arming and cancelling exclude delivery through the interrupt lock, so a
// handler never runs half-way through a change of its alarm.
#include "platform/os/OSScheduler.h"

void OSCreateAlarm(OSAlarm* alarm) {
  const BOOL enabled = OSDisableInterrupts();
  {
    auto lock = OSScheduler::Get().Acquire();
    OSScheduler::Get().DisarmAlarm(alarm);
    *alarm = OSAlarm{};
  }
  OSRestoreInterrupts(enabled);
}

void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler) {
  OSScheduler& s = OSScheduler::Get();
  const BOOL enabled = OSDisableInterrupts();
  {
    auto lock = s.Acquire();
    s.DisarmAlarm(alarm);
    alarm->handler = handler;
    alarm->period = 0;
    alarm->start = 0;
    alarm->fire = s.Now() + tick;
    s.ArmAlarm(alarm);
  }
  OSRestoreInterrupts(enabled);
}

// Fires at start and then every period. A start in the past fires at the first point of the series
// that is not before now. A period of 0 or less arms a one-shot alarm at start.
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
  OSScheduler& s = OSScheduler::Get();
  const BOOL enabled = OSDisableInterrupts();
  {
    auto lock = s.Acquire();
    s.DisarmAlarm(alarm);
    alarm->handler = handler;
    alarm->start = start;
    alarm->period = period > 0 ? period : 0;
    OSTime fire = start;
    const OSTime now = s.Now();
    if (period > 0 && fire < now) fire = start + (now - start + period - 1) / period * period;
    alarm->fire = fire;
    s.ArmAlarm(alarm);
  }
  OSRestoreInterrupts(enabled);
}

void OSCancelAlarm(OSAlarm* alarm) {
  OSScheduler& s = OSScheduler::Get();
  const BOOL enabled = OSDisableInterrupts();
  {
    auto lock = s.Acquire();
    s.DisarmAlarm(alarm);
    alarm->handler = nullptr;
  }
  OSRestoreInterrupts(enabled);
}

void OSSetAlarmTag(OSAlarm* alarm, uintptr_t tag) { alarm->tag = tag; }
void OSSetAlarmUserData(OSAlarm* alarm, void* data) { alarm->userData = data; }
void* OSGetAlarmUserData(const OSAlarm* alarm) { return alarm->userData; }
