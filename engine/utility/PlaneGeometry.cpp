/*
 * Plane tests built on the signs of cross and dot products, plus an integer logarithm.
 */
#include "engine/utility/PlaneGeometry.h"

#include "base/EMath.h"

// Points on the line give 0 and do not count.
bool IsOnRightOf(EVec2 p, EVec2 a, EVec2 b) {
  return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) < 0.0f;
}

namespace {

EVec2 Rotated(const EVec2& v, float s, float c) {
  return EVec2(v.x * c - v.y * s, v.y * c + v.x * s);
}

}  // namespace

bool IsRectTouchingArc(EVec2 c, EVec2 v, float angle, EVec2 mn, EVec2 mx) {
  if (mn.x <= c.x && c.x <= mx.x && mn.y <= c.y && c.y <= mx.y) return true;
  float s, co;
  SinCos(angle, s, co);
  const EVec2 left = c + Rotated(v, s, co);
  const EVec2 right = c + Rotated(v, -s, co);
  const EVec2 corners[4] = {mn, mx, EVec2(mn.x, mx.y), EVec2(mx.x, mn.y)};
  bool insideLeft = false, insideRight = false;
  for (const EVec2& p : corners) {
    if (!(v * (p - c) > 0.0f)) continue;  // behind the centre
    if (IsOnRightOf(p, c, left)) insideLeft = true;
    if (IsOnRightOf(p, right, c)) insideRight = true;
  }
  // The flags may come from different corners, so a rectangle spanning the arc counts though no
  // corner lies within it.
  return insideLeft && insideRight;
}

// Rounds down: 8 and 9 both give 3, and 0 and 1 give 0.
int log2down(int n) {
  unsigned int u = static_cast<unsigned int>(n);
  int count = 0;
  while (u > 1) {
    u >>= 1;
    ++count;
  }
  return count;
}
