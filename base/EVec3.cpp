/*
 * Clamps vectors and converts them to and from bytes, truncating rather than rounding: 0.5 becomes
 * 127 as an unsigned byte and 63 as a signed one.
 */
#include "base/EVec3.h"

namespace {

// Scales, clamps and truncates toward zero; NaN counts as the lower limit.
inline int ScaleClampTruncate(float v, float scale, float lo, float hi) {
  float s = v * scale;
  // The negated test is also true for NaN, which must not reach the int conversion.
  if (!(s >= lo))
    s = lo;
  else if (s > hi)
    s = hi;
  return int(s);
}

}  // namespace

void EVec3::Clamp(float lo, float hi) {
  for (int i = 0; i < 3; ++i) {
    float& c = (*this)[i];
    if (c < lo)
      c = lo;
    else if (c > hi)
      c = hi;
  }
}

void EVec3::ToU8s(uint8_t* bytes) const {
  for (int i = 0; i < 3; ++i)
    bytes[i] = uint8_t(ScaleClampTruncate((*this)[i], 255.0f, 0.0f, 255.0f));
}

void EVec3::ToS8s(int8_t* bytes) const {
  for (int i = 0; i < 3; ++i)
    bytes[i] = int8_t(ScaleClampTruncate((*this)[i], 127.0f, -127.0f, 127.0f));
}

void EVec3::FromS8s(const int8_t* bytes) {
  // Byte -128 gives about -1.008, slightly outside -1 to 1.
  constexpr float kInv127 = 0.007874015718698502f;
  x = float(bytes[0]) * kInv127;
  y = float(bytes[1]) * kInv127;
  z = float(bytes[2]) * kInv127;
}
