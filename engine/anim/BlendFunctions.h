// The blend curves of track intensities, also used by the camera, the house presentation and the
// creation scene.
#pragma once

// from + t x (to - from).
inline float BlendFloat(float t, float from, float to) { return from + t * (to - from); }

// The cubic Hermite ease from 0 at t = 0 to 1 at t = 1 with the given slopes at both ends; with
// both slopes 0 this is 3t^2 - 2t^3.
inline float HermiteBlend(float t, float slopeStart, float slopeEnd) {
  const float t2 = t * t;
  return slopeStart * t + (3.0f - 2.0f * slopeStart - slopeEnd) * t2 +
         (slopeStart + slopeEnd - 2.0f) * t2 * t;
}
