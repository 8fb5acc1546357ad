// Model streams keep positions, texture coordinates and volume points as 16-bit fixed point with
// 12 fraction bits (value x 4096).
#pragma once

#include <cstdint>

// value x 4096 truncated toward zero; values beyond the 16-bit range are held at its ends, and
// NaN gives 0.
inline int16_t ModelFixed12(float value) {
  const float scaled = value * 4096.0f;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return int16_t(scaled);
}
