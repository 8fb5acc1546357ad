/*
 * Forwards clock calls to the clock manager, if there is one.
 */
#include "base/core/EClock.h"

#include "base/core/EClockMan.h"

constinit EClock _sysclock;

void EClock::Start() {
  if (_pClockMan != nullptr) _pClockMan->Start(this);
}

double EClock::GetSec() { return _pClockMan != nullptr ? _pClockMan->GetSec(this) : 0.0; }
