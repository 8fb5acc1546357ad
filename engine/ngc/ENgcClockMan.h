// The console's clock manager: clocks over the OS's 64-bit time base. Constructing it fills the
// time-base frequency and conversion coefficients of EClockMan and makes it the engine's clock
// manager.
#pragma once

#include "base/core/EClockMan.h"

class ENgcClockMan : public EClockMan {
 public:
  ENgcClockMan();
  ~ENgcClockMan() override;

  void Init() override {}
  void Update() override {}
  // The clock restarts from the current time base with 0 seconds.
  void Start(EClock* clock) override;
  // Adds the time since the clock's last update and returns its seconds. Only the low 32 bits of
  // the time base are compared, so a wrap of the low word is counted correctly; a gap of 2^31 ticks
  // or more between two updates adds nothing.
  float GetSec(EClock* clock) override;
  double GetSecDouble(EClock* clock) override;

 private:
  static void UpdateClock(EClock* clock);
};

extern ENgcClockMan _ngcClockMan;
