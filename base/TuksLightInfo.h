// Light descriptions carried by a model, from which the model creates its engine lights. Both
// records are big-endian and packed in a file:
//   TuksLightInfo (28 bytes): type (2), a 16-bit value (2), a 32-bit value (4), color (12),
//     intensity (4), a further float (4).
//   TuksLightInfoEx (125 bytes): transform (64, row by row), two 4-vectors (16 each), a byte, a
//     3-vector (12), four floats (16); no padding after the byte.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/EVec4.h"

class EFile;

class TuksLightInfo {
 public:
  static constexpr int kFileSize = 28;
  // Light types; any other value creates no light.
  enum : int16_t { kPoint = 0, kDirectional = 1, kSpot = 2, kAmbient = 3 };

  TuksLightInfo();
  TuksLightInfo(const TuksLightInfo&) = default;
  TuksLightInfo& operator=(const TuksLightInfo&) = default;

  // Reads one record at the file's position; false, and nothing changed, on a short read.
  bool Read(EFile* file);

  int16_t type;
  uint16_t value16;
  uint32_t value32;
  EVec3 color;
  float intensity;
  float value2;
};

class TuksLightInfoEx {
 public:
  static constexpr int kFileSize = 125;

  TuksLightInfoEx();
  TuksLightInfoEx(const TuksLightInfoEx&) = default;
  TuksLightInfoEx& operator=(const TuksLightInfoEx&) = default;

  // Reads one record at the file's position; false, and nothing changed, on a short read.
  bool Read(EFile* file);

  EMat4 transform;  // the light's local transform
  EVec4 vector1;
  EVec4 vector2;
  uint8_t byteValue;
  EVec3 vector3;
  float values[4];
};
