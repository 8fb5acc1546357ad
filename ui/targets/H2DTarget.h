// The H2D screen of the level: when its start-fire flag is set as the level returns to live mode,
// the flag is cleared and the fire started.
// PENDING(H2DTarget): its screen and the fire itself; what exists is the flag and the count of
// fires started.
#pragma once

#include <cstdint>

#include "ui/core/UIObjectBase.h"

class H2DTarget : public UIObjectBase {
 public:
  bool GetStartFire() const { return m_startFire; }
  void SetStartFire(bool on) { m_startFire = on; }
  void StartFire() { ++m_firesStarted; }
  int32_t GetFiresStarted() const { return m_firesStarted; }

 private:
  bool m_startFire = false;
  int32_t m_firesStarted = 0;
};
