// Keyed locator nodes carried by a model (the camera director attaches objects to them): a name, a
// value kept as it is, and the locator's placement at each key. Same record layout as the camera
// nodes, with points of 80 bytes: value (4), vector (12), transform (64, row by row). Unlike the
// camera, a dummy keeps its name as read.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/TArray.h"

class EFile;
class EStream;

struct ENDummyPoint {
  static constexpr int kFileSize = 80;

  int32_t value;
  EVec3 vector;
  EMat4 transform;  // the locator's placement
};

class ENDummy {
 public:
  static constexpr int kNameSize = 64;

  ENDummy();
  virtual ~ENDummy();
  ENDummy(const ENDummy& other);
  ENDummy& operator=(const ENDummy& other);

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
  TArray<ENDummyPoint> points;
};

// Copies count bytes and returns count (the buffer readers advance by it after each field).
int NDummyCopyValue(void* destination, int count, const void* source);
