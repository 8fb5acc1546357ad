#include "base/TuksLightInfo.h"

#include "base/ByteOrder.h"
#include "base/file/EFile.h"

namespace {

float F(const unsigned char* b) { return BitsToFloat(LoadBE32(b)); }

}  // namespace

TuksLightInfo::TuksLightInfo()
    : type(0), value16(0), value32(0), color(0.0f, 0.0f, 0.0f), intensity(0.0f), value2(0.0f) {}

bool TuksLightInfo::Read(EFile* file) {
  unsigned char b[kFileSize];
  if (file == nullptr || file->Read(b, kFileSize) != kFileSize) return false;
  type = int16_t(LoadBE16(b));
  value16 = LoadBE16(b + 2);
  value32 = LoadBE32(b + 4);
  color.Set(F(b + 8), F(b + 12), F(b + 16));
  intensity = F(b + 20);
  value2 = F(b + 24);
  return true;
}

TuksLightInfoEx::TuksLightInfoEx()
    : vector1(0.0f),
      vector2(0.0f),
      byteValue(0),
      vector3(0.0f, 0.0f, 0.0f),
      values{0.0f, 0.0f, 0.0f, 0.0f} {
  transform.Id();
}

bool TuksLightInfoEx::Read(EFile* file) {
  unsigned char b[kFileSize];
  if (file == nullptr || file->Read(b, kFileSize) != kFileSize) return false;
  float* m = transform;
  for (int i = 0; i < 16; ++i) m[i] = F(b + 4 * i);
  vector1 = EVec4(F(b + 64), F(b + 68), F(b + 72), F(b + 76));
  vector2 = EVec4(F(b + 80), F(b + 84), F(b + 88), F(b + 92));
  byteValue = b[96];
  vector3.Set(F(b + 97), F(b + 101), F(b + 105));
  for (int i = 0; i < 4; ++i) values[i] = F(b + 109 + 4 * i);
  return true;
}
