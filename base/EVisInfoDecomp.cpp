#include "base/EVisInfoDecomp.h"

#include <cstdint>

#include "base/EBitArray.h"

bool EVisInfoDecomp::GetFrame(float t) const {
  if (m_bits == nullptr) return false;
  // Times that do not truncate to a bit index of the array read as false (NaN and huge values too).
  if (!(t > -1.0f && t < 2147483648.0f)) return false;
  const int64_t bit = int64_t(m_position) + int64_t(int32_t(t));
  if (bit < 0 || bit > INT32_MAX) return false;
  return m_bits->Get(int(bit));
}
