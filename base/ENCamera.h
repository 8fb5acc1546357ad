// Keyed camera nodes carried by a model: a name, a value kept as it is, and the camera's placement at
// each key. A node reads itself from a stream, an open file or a memory buffer, all in one big-endian
// layout, and writes itself to a stream:
//
//   version (4, must be 0), name (64, NUL-terminated), value (4), count (4), then count points of
//   96 bytes: value (4), vector (12), transform (64, row by row), fov and three floats (16).
//
// A record whose version is not 0 ends the read after the version and changes nothing; so does a
// record whose points run past the data (the point count is checked against what is left before any
// storage is sized). The camera's name loses every space character when read.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/TArray.h"

class EFile;
class EStream;

struct ENCameraPoint {
  static constexpr int kFileSize = 96;

  int32_t value;
  EVec3 vector;
  EMat4 transform;  // the camera's placement
  float fov;        // radians; 0 lets the camera director use its own
  float extra[3];
};

class ENCamera {
 public:
  static constexpr int kNameSize = 64;

  ENCamera();
  virtual ~ENCamera();
  ENCamera(const ENCamera& other);
  ENCamera& operator=(const ENCamera& other);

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
  TArray<ENCameraPoint> points;
};

// Copies count bytes and returns count (the buffer readers advance by it after each field).
int nCameraCopyValue(void* destination, int count, const void* source);
