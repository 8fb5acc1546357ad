/*
 * Turns the 96 big-endian bytes of a camera key into its fields and writes them back in the same
 * order, so a layout change has to be made in both methods.
 */
#include "base/ENCamera.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/stream/EStream.h"

void ENCameraPoint::Decode(const unsigned char* b) {
  value = int32_t(LoadBE32(b));
  for (int i = 0; i < 3; ++i) vector[i] = BitsToFloat(LoadBE32(b + 4 + 4 * i));
  float* m = transform;
  for (int i = 0; i < 16; ++i) m[i] = BitsToFloat(LoadBE32(b + 16 + 4 * i));
  fov = BitsToFloat(LoadBE32(b + 80));
  // The last float starts at 84 + 8 = 92 and ends the 96 bytes.
  for (int i = 0; i < 3; ++i) extra[i] = BitsToFloat(LoadBE32(b + 84 + 4 * i));
}

void ENCameraPoint::Write(EStream& stream) const {
  stream << value << vector << transform << fov << extra[0] << extra[1] << extra[2];
}

int nCameraCopyValue(void* destination, int count, const void* source) {
  std::memcpy(destination, source, size_t(count));
  return count;
}
