// Keyed camera nodes carried by a model: a name, a value kept as it is, and the camera's placement
// at each key (the record layout and reading rules are those of TKeyedNode), with points of 96
// bytes: value (4), vector (12), transform (64, row by row), fov and three floats (16). The
// camera's name loses every space character when read.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/TKeyedNode.h"

class EStream;

struct ENCameraPoint {
  static constexpr int kFileSize = 96;

  int32_t value;
  EVec3 vector;
  EMat4 transform;  // the camera's placement
  float fov;        // radians; 0 lets the camera director use its own
  float extra[3];

  // From kFileSize big-endian bytes; to a stream in the same layout.
  void Decode(const unsigned char* bytes);
  void Write(EStream& stream) const;
};

// Copies count bytes and returns count (the buffer readers advance by it after each field).
int nCameraCopyValue(void* destination, int count, const void* source);

class ENCamera : public TKeyedNode<ENCameraPoint, nCameraCopyValue, true> {};
