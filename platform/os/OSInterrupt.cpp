// Interrupts and the time base as the game reads them.
#include "platform/os/OSScheduler.h"

BOOL OSDisableInterrupts() { return OSScheduler::Get().Disable(); }
BOOL OSEnableInterrupts() { return OSScheduler::Get().Restore(TRUE); }
BOOL OSRestoreInterrupts(BOOL level) { return OSScheduler::Get().Restore(level); }

OSTime OSGetTime() {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  return s.Now();
}

OSTick OSGetTick() { return static_cast<OSTick>(OSGetTime()); }
