// The nesting interrupt lock of the audio engines: entering raises the depth and, at the outermost
// level, disables interrupts and keeps the state they had; leaving lowers a non-zero depth and
// restores that state when it reaches 0. It excludes the audio frame callback, which runs at
// interrupt level; it is not a thread lock (it relies on the single core).
#pragma once

#include "platform/os/os.h"

struct NgcIrqLock {
  int& counter;
  BOOL& oldState;

  void Enter() {
    const BOOL state = OSDisableInterrupts();
    if (++counter == 1) {
      oldState = state;
    } else {
      OSRestoreInterrupts(state);
    }
  }
  void Leave() {
    if (counter == 0) return;
    if (--counter == 0) OSRestoreInterrupts(oldState);
  }
};

// Holds the lock for a scope.
class NgcIrqScope {
 public:
  explicit NgcIrqScope(NgcIrqLock lock) : m_lock(lock) { m_lock.Enter(); }
  ~NgcIrqScope() { m_lock.Leave(); }
  NgcIrqScope(const NgcIrqScope&) = delete;
  NgcIrqScope& operator=(const NgcIrqScope&) = delete;

 private:
  NgcIrqLock m_lock;
};
