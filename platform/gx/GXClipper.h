// Clipping in clip space: against the near plane (z >= -w), the far plane (z <= 0) and a guard band
// far outside the viewport (|x|, |y| <= 16 w), so that later stages work with finite, bounded
// window coordinates. Pixels outside the viewport are removed by the scissor.
#pragma once

#include "platform/gx/GXVertex.h"

class GXClipper {
 public:
  static constexpr int kMaxOut = 9;
  static constexpr float kGuardBand = 16.0f;

  // Clips triangle a, b, c; writes the resulting convex polygon (0 or 3 to kMaxOut vertices) to out
  // and returns its vertex count. numTex texture coordinates are interpolated.
  static int ClipTriangle(const GXClipVertex& a, const GXClipVertex& b, const GXClipVertex& c,
                          int numTex, GXClipVertex* out);
  // Clips a segment; returns false when nothing is left.
  static bool ClipLine(const GXClipVertex& a, const GXClipVertex& b, int numTex, GXClipVertex* out);
  // True when the vertex is inside every clip plane.
  static bool Inside(const GXClipVertex& v);
};
