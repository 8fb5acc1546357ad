/*
 * Evaluates, integrates and compares piecewise-linear curves. Loading fills the points and then
 * derives the slopes from them; value and slope lookups rely on both, while the area sums read the
 * points alone. To compare two curves, Delta walks both outlines in step with a MergeRecord each
 * and builds their difference, which Distance squares and integrates. The queries return 0 for a
 * curve without points.
 */
#include "game/simulator/needs/DesireCurve.h"

#include <algorithm>
#include <cfloat>

#include "base/memory/QvHeap.h"

namespace Simulation {

namespace {

// As an x it sorts after the real points, so in Delta a finished outline no longer holds back the
// other.
constexpr float kEndMarker = 3.40282e38f;

}  // namespace

DesireCurve::DesireCurve(const std::vector<EVec2>& points) : m_points(points) { Initialize(); }

DesireCurve::DesireCurve(const DesireCurve& other) : m_points(other.m_points) { Initialize(); }

DesireCurve& DesireCurve::operator=(const DesireCurve& other) {
  m_points = other.m_points;
  m_slopes = other.m_slopes;
  return *this;
}

DesireCurve* DesireCurve::Clone() const { return new (MainHeap()) DesireCurve(*this); }

void DesireCurve::Initialize() {
  if (m_points.empty()) return;
  m_slopes.assign(m_points.size(), 0.0f);
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const float dx = m_points[i + 1].x - m_points[i].x;
    // Two points sharing an x would divide by zero; the step gets slope 0 instead.
    m_slopes[i] = dx == 0.0f ? 0.0f : (m_points[i + 1].y - m_points[i].y) / dx;
  }
}

// Points are appended to those already there, then all slopes are recomputed. Testing i + 1 <
// count also copes with a count of 0, where count - 1 would wrap round.
void DesireCurve::Initialize(const VECTOR<BE<float>>& list, float xScale, float yScale) {
  const uint32_t count = list.size();
  for (uint32_t i = 0; i + 1 < count; i += 2)
    m_points.emplace_back(xScale * float(list[i]), yScale * float(list[i + 1]));
  Initialize();
}

void DesireCurve::Initialize(const float* list, unsigned int count, float xScale, float yScale) {
  for (unsigned int i = 0; i + 1 < count; i += 2)
    m_points.emplace_back(xScale * list[i], yScale * list[i + 1]);
  Initialize();
}

float DesireCurve::GetYFromX(float x) const {
  if (m_points.empty()) return 0.0f;
  if (x < m_points.front().x) return m_points.front().y;
  for (size_t i = 1; i < m_points.size(); ++i) {
    // The strict comparison makes a step take its later value: with (5, 1), (5, 3), (10, 3), x = 5
    // gives 3. Past the ends the first or last y holds.
    if (x < m_points[i].x) return m_points[i - 1].y + m_slopes[i - 1] * (x - m_points[i - 1].x);
  }
  return m_points.back().y;
}

// Sums slope times overlap for each segment the interval touches, then restores the sign. On (0,
// 0) to (10, 20) with x = 5 and dx = -2, the overlap 3 to 5 gives 4, returned as -4.
float DesireCurve::GetDYFromDX(float x, float dx) const {
  if (m_points.empty()) return 0.0f;
  const float lo = std::min(x, x + dx);
  const float hi = std::max(x, x + dx);
  float sum = 0.0f;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const float a = std::max(lo, m_points[i].x);
    const float b = std::min(hi, m_points[i + 1].x);
    if (b > a) sum += m_slopes[i] * (b - a);
  }
  return dx > 0.0f ? sum : -sum;
}

float DesireCurve::SlopeAt(float x) const {
  if (m_points.empty() || x < m_points.front().x) return 0.0f;
  for (size_t i = 1; i < m_points.size(); ++i) {
    if (x <= m_points[i].x) {
      if (x < m_points[i].x) return m_slopes[i - 1];
      // Exactly on a point after the first, the slopes on both sides are averaged: 2 and -4 give
      // -1.
      return 0.5f * (m_slopes[i - 1] + m_slopes[i]);
    }
  }
  return 0.0f;
}

float DesireCurve::RegionUnder() const {
  float sum = 0.0f;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    sum += (m_points[i + 1].x - m_points[i].x) * 0.5f * (m_points[i].y + m_points[i + 1].y);
  }
  return sum;
}

float DesireCurve::AreaHeightSquared(float x1, float y1, float x2, float y2) {
  // Width / 3 x (y1² + y1 y2 + y2²): from y 0 to 3 over a width of 2 this is about 6.
  return 0.333333f * (x2 - x1) * (y1 * (y1 + y2) + y2 * y2);
}

float DesireCurve::RegionUnderHeightSquared() const {
  float sum = 0.0f;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    sum += AreaHeightSquared(m_points[i].x, m_points[i].y, m_points[i + 1].x, m_points[i + 1].y);
  }
  return sum;
}

// ---- Merging ----------------------------------------------------------------------------------

DesireCurve::MergeRecord::MergeRecord(DesireCurve* curve, float scale)
    : m_state(curve->m_points.empty() ? 3 : 0), m_points(curve->m_points), m_scale(scale) {}

// m_index is the last point passed, -1 before the first. In state 2 it stays at the last but one,
// so the next point is still the last, now with y 0.
EVec2 DesireCurve::MergeRecord::GetNextPoint() const {
  const size_t next = static_cast<size_t>(m_index + 1);
  if (m_state == 3 || next >= m_points.size()) return EVec2(kEndMarker, kEndMarker);
  return EVec2(m_points[next].x, m_state == 1 ? m_points[next].y * m_scale : 0.0f);
}

void DesireCurve::MergeRecord::MoveNext() {
  switch (m_state) {
    case 0:
      // A single point spans no segment, so its outline ends after (x0, 0).
      m_state = m_points.size() >= 2 ? 1 : 3;
      break;
    case 1:
      if (static_cast<size_t>(m_index + 2) < m_points.size()) {
        ++m_index;
      } else {
        m_state = 2;
      }
      break;
    case 2:
      m_state = 3;
      break;
    default:
      break;
  }
}

float DesireCurve::MergeRecord::Evaluate(float x) const {
  // Outside its own range a curve counts as 0, which lets Delta combine curves that cover
  // different ranges.
  if (m_state != 1 || m_index < 0) return 0.0f;
  const EVec2& a = m_points[static_cast<size_t>(m_index)];
  const EVec2& b = m_points[static_cast<size_t>(m_index) + 1];
  return LinearInterpolate(a.x, b.x, a.y, b.y, x) * m_scale;
}

float DesireCurve::MergeRecord::LinearInterpolate(float x1, float x2, float y1, float y2, float x) {
  if (x < x1) return y1;
  if (x > x2 || x1 == x2) return y2;
  return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

// Takes the smaller next x each time and evaluates the other curve there. With scales of 1, (0,
// 2), (10, 2) minus (5, 1), (10, 1) gives (0, 2), (5, 2), (5, 1), (10, 1).
DesireCurve* DesireCurve::Delta(DesireCurve* a, DesireCurve* b, float sa, float sb) {
  MergeRecord ra(a, sa);
  MergeRecord rb(b, sb);
  std::vector<EVec2> points;
  bool first = true;
  for (;;) {
    const EVec2 pa = ra.GetNextPoint();
    const EVec2 pb = rb.GetNextPoint();
    EVec2 p;
    if (pa.x < pb.x) {
      p = EVec2(pa.x, pa.y - rb.Evaluate(pa.x));
      ra.MoveNext();
    } else if (pb.x < pa.x) {
      p = EVec2(pb.x, ra.Evaluate(pb.x) - pb.y);
      rb.MoveNext();
    } else {
      p = EVec2(pa.x, pa.y - pb.y);
      ra.MoveNext();
      rb.MoveNext();
    }
    // Leaving before the push drops the closing point at y 0, as the first flag drops the opening
    // one.
    if (ra.IsDone() && rb.IsDone()) break;
    if (first) {
      first = false;
    } else {
      points.push_back(p);
    }
  }
  return new (MainHeap()) DesireCurve(points);
}

float DesireCurve::Distance(DesireCurve* a, DesireCurve* b, float sa, float sb) {
  DesireCurve* delta = Delta(a, b, sa, sb);
  // Squaring keeps differences of opposite sign from cancelling; the example at Delta gives 5 x 4
  // + 5 x 1 = 25.
  const float d = delta->RegionUnderHeightSquared();
  delete delta;
  return d;
}

}  // namespace Simulation
