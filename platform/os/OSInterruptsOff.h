// Interrupts off for the scope of a guard: OSDisableInterrupts when it is made, OSRestoreInterrupts
// of the level that returned when it goes. For the stand-in's own devices and host-side code.
#pragma once

#include "platform/os/os.h"

class OSInterruptsOff {
 public:
  OSInterruptsOff() : m_level(OSDisableInterrupts()) {}
  ~OSInterruptsOff() { OSRestoreInterrupts(m_level); }
  OSInterruptsOff(const OSInterruptsOff&) = delete;
  OSInterruptsOff& operator=(const OSInterruptsOff&) = delete;

 private:
  BOOL m_level;
};
