// The live-mode HUD: made by the level when it runs and deleted when it is left; told when a lot
// starts and ends (a house change).
// PENDING(HUDTarget): its screens, the need and mood panels and the transition target; what exists
// is the lot notices.
#pragma once

#include <cstdint>

#include "ui/core/UIObjectBase.h"

class HUDTarget : public UIObjectBase {
 public:
  void NotifyLotStartOccured() { ++m_lotStarts; }
  void NotifyLotEndOccured() { ++m_lotEnds; }
  int32_t GetLotStarts() const { return m_lotStarts; }
  int32_t GetLotEnds() const { return m_lotEnds; }

 private:
  int32_t m_lotStarts = 0;
  int32_t m_lotEnds = 0;
};
