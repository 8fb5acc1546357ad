// The shape shared by the keyed nodes a model carries (cameras and dummies): a name, a value kept
// as it is, and a placement at each key. A node reads itself from a stream, an open file or a
// memory buffer, all in one big-endian layout, and writes itself to a stream:
//
//   version (4, must be 0), name (64, NUL-terminated), value (4), count (4), then count points of
//   Point::kFileSize bytes each.
//
// A record whose version is not 0 ends the read after the version and changes nothing; so does a
// record whose points run past the data (the point count is checked against what is left before any
// storage is sized).
//
// Point gives kFileSize, Decode(bytes) and Write(stream). CopyValue copies each field out of a
// memory buffer; with RemoveSpaces the name loses every space character when read.
//
// The members are defined in TKeyedNode.cpp for the node kinds that exist (ENCamera, ENDummy).
#pragma once

#include <cstdint>

#include "base/TArray.h"

class EFile;
class EStream;

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
class TKeyedNode {
 public:
  static constexpr int kNameSize = 64;

  TKeyedNode();
  virtual ~TKeyedNode();
  TKeyedNode(const TKeyedNode& other);
  // Keeps the old points when the copy's storage cannot be had.
  TKeyedNode& operator=(const TKeyedNode& other);

  // True when a record was read.
  virtual bool Read(EStream& stream);
  virtual bool Read(EFile* file);
  // The buffer holds `size` bytes. The bytes consumed: the whole record, 4 for a version other than
  // 0, 0 when the record does not fit in the buffer.
  virtual int Read(const unsigned char* buffer, unsigned int size);
  virtual void Write(EStream& stream) const;

  char name[kNameSize];
  int32_t value;
  int32_t count;
  TArray<Point> points;
};
