// A piecewise-linear curve over (x, y) points: how much a person wants a commodity at a value, or
// the value an unattended person has at each hour. The points are kept in the order given (which
// must rise in x; two neighbours may share an x, a step); one slope per point, for the segment
// after it (0 for a step and for the last point).
#pragma once

#include <vector>

#include "base/BE.h"
#include "base/EVec2.h"
#include "base/VECTOR.h"

namespace Simulation {

class DesireCurve {
 public:
  // Walks one curve's outline for Delta: (x0, 0), every point with y scaled, (x_last, 0), then the
  // end marker (largest float, largest float).
  class MergeRecord {
   public:
    MergeRecord(DesireCurve* curve, float scale);
    bool IsDone() const { return m_state == 3; }
    EVec2 GetNextPoint() const;
    void MoveNext();
    float Evaluate(float x) const;
    static float LinearInterpolate(float x1, float x2, float y1, float y2, float x);

   private:
    int m_state;  // 0 before the first point, 1 on the points, 2 past the last, 3 done
    std::vector<EVec2> m_points;
    int m_index = -1;
    float m_scale;
  };

  DesireCurve() = default;
  explicit DesireCurve(const std::vector<EVec2>& points);
  DesireCurve(const DesireCurve& other);
  DesireCurve& operator=(const DesireCurve& other);
  // A copy on the main heap, owned by the caller.
  DesireCurve* Clone() const;

  const std::vector<EVec2>& GetPoints() const { return m_points; }
  const std::vector<float>& GetSlopes() const { return m_slopes; }
  // Computes the slopes of the points there are.
  void Initialize();
  // One point (xScale v[i], yScale v[i + 1]) per pair of the flat list; a last unpaired value is
  // ignored.
  // (The list as it lies in a quick-data image: big-endian floats.)
  void Initialize(const VECTOR<BE<float>>& list, float xScale, float yScale);
  void Initialize(const float* list, unsigned int count, float xScale, float yScale);

  float GetYFromX(float x) const;
  // The change of y along the curve between x and x + dx.
  float GetDYFromDX(float x, float dx) const;
  float SlopeAt(float x) const;
  float RegionUnder() const;
  float RegionUnderHeightSquared() const;
  // The integral of y squared over the straight segment from (x1, y1) to (x2, y2).
  static float AreaHeightSquared(float x1, float y1, float x2, float y2);
  // sa a - sb b as a new curve on the main heap, owned by the caller.
  static DesireCurve* Delta(DesireCurve* a, DesireCurve* b, float sa, float sb);
  static float Distance(DesireCurve* a, DesireCurve* b, float sa, float sb);

 private:
  std::vector<EVec2> m_points;
  std::vector<float> m_slopes;
};

}  // namespace Simulation
