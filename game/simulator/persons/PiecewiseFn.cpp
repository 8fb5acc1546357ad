/*
 * Builds the sorted point table of a piecewise-linear curve, from single points or from text.
 * Capacity has to be set first, since points are dropped while it is 0. Each insertion recomputes
 * the segment reciprocals, so they match the points after every successful add.
 */
#include "game/simulator/persons/PiecewiseFn.h"

#include <cstring>

#include "base/Sscanf.h"
#include "base/memory/QvHeap.h"

PiecewiseFn::~PiecewiseFn() {
  MainHeap()->Free(m_points);
  MainHeap()->Free(m_reciprocals);
}

void PiecewiseFn::SetMaxPoints(int n) {
  MainHeap()->Free(m_points);
  MainHeap()->Free(m_reciprocals);
  m_points = nullptr;
  m_reciprocals = nullptr;
  m_count = 0;
  m_max = 0;
  if (n <= 0) return;
  m_points = static_cast<PiecewisePt*>(
      MainHeap()->MallocWrapper(static_cast<uint32_t>(n * sizeof(PiecewisePt)), 0));
  if (n > 1) {
    m_reciprocals = static_cast<float*>(
        MainHeap()->MallocWrapper(static_cast<uint32_t>((n - 1) * sizeof(float)), 0));
  }
  // The capacity is still 0 here, so a failed allocation makes AddPoint ignore points; an array
  // that was obtained stays in its member for a later free.
  if (m_points == nullptr || (n > 1 && m_reciprocals == nullptr)) return;  // stays empty
  m_max = n;
}

void PiecewiseFn::AddPoint(const PiecewisePt& p) {
  if (m_count >= m_max) return;
  int at = m_count;
  for (int i = 0; i < m_count; ++i) {
    // Two points with the same x would give a segment of width 0 and a division by zero in the
    // reciprocals.
    if (m_points[i].x == p.x) return;
    if (m_points[i].x > p.x) {
      at = i;
      break;
    }
  }
  for (int i = m_count; i > at; --i) m_points[i] = m_points[i - 1];
  m_points[at] = p;
  ++m_count;
  UpdateReciprocals();
}

void PiecewiseFn::UpdateReciprocals() {
  for (int i = 0; i + 1 < m_count; ++i)
    m_reciprocals[i] = 1.0f / (m_points[i + 1].x - m_points[i].x);
}

void PiecewiseFn::AddPointsFromText(const char* text) {
  if (text == nullptr) return;
  const char* at = text;
  for (;;) {
    const char* open = std::strchr(at, '(');
    if (open == nullptr) return;
    const char* close = std::strchr(open, ')');
    if (close == nullptr) return;
    const size_t length = static_cast<size_t>(close - open) + 1;
    // The length counts both parentheses, and 255 leaves one byte of the token for the terminator.
    if (length <= 255) {
      char token[256];
      std::memcpy(token, open, length);
      token[length] = '\0';
      int x = 0, y = 0;
      if (Sscanf(token, "(%d;%d)", &x, &y) == 2) AddPoint({float(x), float(y)});
    }
    at = close + 1;
  }
}
