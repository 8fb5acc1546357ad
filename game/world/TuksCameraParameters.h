// The game camera's tunables, one record shared by every camera (ETuksCam::s_params).
// PENDING(TuksCameraParameters): the zoom, tilt, speed and fade tunables of the camera itself; only
// the cursor boost that the cursor movers read exists so far.
#pragma once

struct TuksCameraParameters {
  // A stick axis beyond the square of this moves the cursor faster by the factor.
  float cursorBoostThreshold = 0.8f;
  float cursorBoostFactor = 1.5f;
};
