// The HUD's motive curves: piecewise functions read from the strings of a string set, string i
// giving curve i - 1 as "(x;y)" tokens. The set does not own its curves; the HUD's motive curve
// table makes the array (with each curve's capacity) and the set.
#pragma once

#include <cstdint>

#include "game/simulator/persons/PiecewiseFn.h"

using MotiveCurve = PiecewiseFn;

class MotiveCurveSet {
 public:
  MotiveCurveSet(MotiveCurve* curves, int count) : m_curves(curves), m_count(count) {}

  int size() const { return m_count; }
  // Empties every curve and fills curve i - 1 from string i of the string set `group` of the
  // namespace `id`, for i from 1 to size(); a curve whose string is missing stays empty.
  void LoadFromFile(unsigned int id, short group);

 private:
  MotiveCurve* m_curves;
  int32_t m_count;
};
