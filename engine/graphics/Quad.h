// Four corners, the area of interest from which the pyramid fade is set up.
#pragma once

#include "base/EVec3.h"

class Quad {
 public:
  Quad() : m_corners{EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)} {}
  void SetCorner(int i, const EVec3& p) { m_corners[i] = p; }
  const EVec3& GetCorner(int i) const { return m_corners[i]; }
  // The four corners in order, as PyramidFade::Setup takes them.
  const EVec3* GetCorners() const { return m_corners; }

 private:
  EVec3 m_corners[4];
};
