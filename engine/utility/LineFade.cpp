/*
 * Tests one stored segment, and its end point, against axis-aligned boxes; Setup derives the
 * direction and inverses that the queries read, and SetEnabled runs it again on the stored points.
 */
#include "engine/utility/LineFade.h"

#include <cmath>

LineFade g_lineFade;

LineFade::LineFade()
    : m_start(0.0f), m_end(0.0f), m_dir(0.0f), m_invDir(0.0f), m_interest(0.0f), m_enabled(true) {}

void LineFade::Setup(const EVec3& start, const EVec3& end) {
  m_start = start;
  m_end = end;
  m_interest = end;
  m_dir = end - start;
  for (int i = 0; i < 3; ++i)
    m_invDir[i] = std::fabs(m_dir[i]) > 0.000005f ? 1.0f / m_dir[i] : 10000.0f;
  if (!m_enabled) {
    m_invDir.Set(10000.0f);
    m_interest.x = -10000.0f;
    m_interest.y = -10000.0f;
  }
}

bool LineFade::IsLineIntersected(const EBound3& box) const {
  for (int i = 0; i < 3; ++i) {
    // A positive inverse means travel towards larger values, so the minimum face is met first: x
    // from 0 to 10 against 4..6 gives t = 0.1 * 4 = 0.4.
    const float face = m_invDir[i] > 0.0f ? box.min[i] : box.max[i];
    const float t = m_invDir[i] * (face - m_start[i]);
    if (t < 0.0f || t > 1.0f) continue;
    const EVec3 p = m_start + m_dir * t;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    if (box.min[j] <= p[j] && p[j] <= box.max[j] && box.min[k] <= p[k] && p[k] <= box.max[k])
      return true;
  }
  return false;
}

bool LineFade::IsInterestPointInside2D(const EBound3& box) const {
  return box.min.x < m_interest.x && m_interest.x < box.max.x && box.min.y < m_interest.y &&
         m_interest.y < box.max.y;
}

void LineFade::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  // The switch has to change first, because Setup reads it.
  m_enabled = enabled;
  Setup(m_start, m_end);
}
