/*
 * Supplies the 4-vector's heap allocation, clamping and packing into bytes; new and delete must
 * keep using the same heap.
 */
#include "base/EVec4.h"

#include "base/memory/QvHeap.h"
#include "platform/os/os.h"

void* EVec4::operator new(size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void EVec4::operator delete(void* p) { MainHeap()->Free(p); }

void EVec4::Clamp(float lo, float hi) {
  for (int i = 0; i < 4; ++i) {
    float& c = (*this)[i];
    // NaN fails both tests and stays NaN.
    if (c < lo)
      c = lo;
    else if (c > hi)
      c = hi;
  }
}

void EVec4::ToU8s(uint8_t* bytes) const {
  for (int i = 0; i < 4; ++i) {
    // The clamp has to come before the cast, because converting a float outside int's range is
    // undefined.
    float s = (*this)[i] * 255.0f;
    if (!(s >= 0.0f))
      s = 0.0f;  // NaN counts as 0
    else if (s > 255.0f)
      s = 255.0f;
    bytes[i] = uint8_t(int(s));
  }
}

void EVec4::MultAndTranslateToU8(uint8_t* bytes, const EVec4& v) const {
  for (int i = 2; i >= 0; --i) {
    float s = 255.0f * (*this)[i] * v[i];
    if (!(s >= 0.0f))
      s = 0.0f;
    else if (s > 255.0f)
      s = 255.0f;
    OSf32tou8(&s, &bytes[i]);
  }
}
