// Four corners, the area of interest from which the pyramid fade is set up. The corners wind so
// that the inside lies to the left of each edge in x and y; z plays no part in the tests.
#pragma once

#include "base/EVec3.h"

class Quad {
 public:
  Quad() : m_corners{EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)} {}
  void SetCorner(int i, const EVec3& p) { m_corners[i] = p; }
  const EVec3& GetCorner(int i) const { return m_corners[i]; }
  // The four corners in order, as PyramidFade::Setup takes them.
  const EVec3* GetCorners() const { return m_corners; }

  // True when p lies strictly inside all four edges; a point on an edge is outside.
  bool IsInQuad(const EVec3& p) const {
    for (int i = 0; i < 4; ++i) {
      if ((p - m_corners[i]) * EdgeNormal(i) >= 0.0f) return false;
    }
    return true;
  }

  // Moves p onto the line of each edge it lies on or beyond, edge after edge (a later edge sees
  // the moved point). True when any edge took hold of it, even one that moved it by nothing.
  bool PinToQuad(EVec3& p) const {
    bool pinned = false;
    for (int i = 0; i < 4; ++i) {
      const EVec3 n = EdgeNormal(i);
      const float d = (p - m_corners[i]) * n;
      if (d >= 0.0f) {
        p -= n * d;
        pinned = true;
      }
    }
    return pinned;
  }

 private:
  // The outward normal of the edge from corner i to the next, in the x-y plane.
  EVec3 EdgeNormal(int i) const {
    const EVec3 e = m_corners[(i + 1) % 4] - m_corners[i];
    EVec3 n(e.y, -e.x, 0.0f);
    n.Normalize();
    return n;
  }

  EVec3 m_corners[4];
};
