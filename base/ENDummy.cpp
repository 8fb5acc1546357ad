/*
 * Turns the 80 big-endian bytes of a locator key into its fields and writes them back in the same
 * order; the matrix takes bytes 16 to 79, the rest of the point.
 */
#include "base/ENDummy.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/stream/EStream.h"

void ENDummyPoint::Decode(const unsigned char* b) {
  value = int32_t(LoadBE32(b));
  for (int i = 0; i < 3; ++i) vector[i] = BitsToFloat(LoadBE32(b + 4 + 4 * i));
  float* m = transform;
  for (int i = 0; i < 16; ++i) m[i] = BitsToFloat(LoadBE32(b + 16 + 4 * i));
}

void ENDummyPoint::Write(EStream& stream) const { stream << value << vector << transform; }

int NDummyCopyValue(void* destination, int count, const void* source) {
  std::memcpy(destination, source, size_t(count));
  return count;
}
