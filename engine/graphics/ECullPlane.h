// A single culling plane a x + b y + c z + d with the box test of the view frustum: for each axis
// the plane keeps which of a box's six floats (minimum x, y, z, then maximum x, y, z) gives the
// corner nearest to its negative side, so that one corner decides whether the whole box lies
// outside.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/EVec4.h"

class ECullPlane {
 public:
  ECullPlane() { SetPlane(EVec4(0.0f, 0.0f, 0.0f, 0.0f)); }

  // Per axis i: a positive component takes the box minimum as the near corner (index i) and the
  // maximum as the far one (3 + i); otherwise the reverse.
  void SetPlane(const EVec4& p) {
    m_plane = p;
    for (int i = 0; i < 3; ++i) {
      const bool positive = p[i] > 0.0f;
      m_near[i] = uint8_t(positive ? i : 3 + i);
      m_far[i] = uint8_t(positive ? 3 + i : i);
    }
  }
  void GetPlane(EVec4& p) const { p = m_plane; }

  // True when even the box's near corner lies on the positive side of the plane.
  bool IsBoxOutside(const EBound3& box) const {
    return m_plane.w + m_plane.x * box[m_near[0]] + m_plane.y * box[m_near[1]] +
               m_plane.z * box[m_near[2]] >
           0.0f;
  }

 private:
  EVec4 m_plane;
  uint8_t m_near[3];
  uint8_t m_far[3];
};
