// The live-mode HUD controller: made by the level when live mode (or person creation inside a
// level) starts and deleted when the level is left; it owns the in-game screen arbiter, which it
// makes when the current game's state holds none and deletes with itself, and is told when a lot
// starts and ends (a house change).
// PENDING(HUDTarget): the HUD screen (H2DTarget), the clock values, the HUD's show and hide states
// and modes, the motive curves, the controller filter and the transition target; what exists is
// the arbiter's ownership and the lot notices.
#pragma once

#include <cstdint>

#include "ui/core/UIObjectBase.h"

class InGameTarget;

class HUDTarget : public UIObjectBase {
 public:
  HUDTarget();
  ~HUDTarget() override;

  void NotifyLotStartOccured() { ++m_lotStarts; }
  void NotifyLotEndOccured() { ++m_lotEnds; }
  int32_t GetLotStarts() const { return m_lotStarts; }
  int32_t GetLotEnds() const { return m_lotEnds; }

 private:
  int32_t m_lotStarts = 0;
  int32_t m_lotEnds = 0;
};
