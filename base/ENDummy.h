// Keyed locator nodes carried by a model (the camera director attaches objects to them): a name, a
// value kept as it is, and the locator's placement at each key. Same record layout as the camera
// nodes (see TKeyedNode), with points of 80 bytes: value (4), vector (12), transform (64, row by
// row). Unlike the camera, a dummy keeps its name as read.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/TKeyedNode.h"

class EStream;

struct ENDummyPoint {
  static constexpr int kFileSize = 80;

  int32_t value;
  EVec3 vector;
  EMat4 transform;  // the locator's placement

  // From kFileSize big-endian bytes; to a stream in the same layout.
  void Decode(const unsigned char* bytes);
  void Write(EStream& stream) const;
};

// Copies count bytes and returns count (the buffer readers advance by it after each field).
int NDummyCopyValue(void* destination, int count, const void* source);

class ENDummy : public TKeyedNode<ENDummyPoint, NDummyCopyValue, false> {};
