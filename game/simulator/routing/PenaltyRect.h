// A rectangle of the route search's obstacles with what crossing it costs: the rectangle's edges
// (raw 1/16-tile units, half-open) and a penalty, the largest 32-bit value marking it impassable.
#pragma once

#include <cstdint>

#include "game/simulator/files/IRect.h"

class PenaltyRect : public IRect {
 public:
  static constexpr int32_t kImpassable = 2147483647;

  PenaltyRect() : IRect(), penalty(0) { top = left = bottom = right = 0; }
  PenaltyRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t cost) : penalty(cost) {
    Set(l, t, r, b);
  }
  bool IsImpassable() const { return penalty == kImpassable; }

  int32_t penalty;
};
