// The quantised float/integer conversions. On the console they were paired-single load/store
// instructions set up by OSInitFastCast; here they are plain conversions with the same rounding:
// truncation toward zero, saturation at the ends of the target range, and NaN as 0.
#include <cmath>

#include "platform/os/os.h"

namespace {

template <typename T>
T Saturate(float value, float lo, float hi) {
  if (std::isnan(value)) return 0;
  if (value <= lo) return static_cast<T>(lo);
  if (value >= hi) return static_cast<T>(hi);
  return static_cast<T>(std::trunc(value));
}

}  // namespace

void OSInitFastCast() {}

void OSf32tou8(const float* in, uint8_t* out) { *out = Saturate<uint8_t>(*in, 0.0f, 255.0f); }
void OSf32tou16(const float* in, uint16_t* out) { *out = Saturate<uint16_t>(*in, 0.0f, 65535.0f); }
void OSf32tos8(const float* in, int8_t* out) { *out = Saturate<int8_t>(*in, -128.0f, 127.0f); }
void OSf32tos16(const float* in, int16_t* out) {
  *out = Saturate<int16_t>(*in, -32768.0f, 32767.0f);
}
void OSu8tof32(const uint8_t* in, float* out) { *out = static_cast<float>(*in); }
void OSu16tof32(const uint16_t* in, float* out) { *out = static_cast<float>(*in); }
void OSs8tof32(const int8_t* in, float* out) { *out = static_cast<float>(*in); }
void OSs16tof32(const int16_t* in, float* out) { *out = static_cast<float>(*in); }
