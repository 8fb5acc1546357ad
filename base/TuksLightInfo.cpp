/*
 * Starts light records at default values and fills them from a file. Each Read takes one whole
 * record into a stack buffer before decoding it, so a null file or a short read returns false with
 * the fields untouched.
 */
#include "base/TuksLightInfo.h"

#include "base/TuksLightRecord.h"
#include "base/file/EFile.h"

TuksLightInfo::TuksLightInfo()
    : type(0), value16(0), value32(0), color(0.0f, 0.0f, 0.0f), intensity(0.0f), value2(0.0f) {}

bool TuksLightInfo::Read(EFile* file) {
  unsigned char b[kFileSize];
  if (file == nullptr || file->Read(b, kFileSize) != kFileSize) return false;
  DecodeTuksLightInfo(b, *this);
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
  DecodeTuksLightInfoEx(b, *this);
  return true;
}
