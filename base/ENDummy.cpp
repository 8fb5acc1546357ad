#include "base/ENDummy.h"

#include <cstring>

#include "base/NodeRecordReader.h"
#include "base/file/ByteOrder.h"
#include "base/stream/EStream.h"

namespace {

void DecodePoint(const unsigned char* b, ENDummyPoint& p) {
  p.value = int32_t(LoadBE32(b));
  for (int i = 0; i < 3; ++i) p.vector[i] = BitsToFloat(LoadBE32(b + 4 + 4 * i));
  float* m = p.transform;
  for (int i = 0; i < 16; ++i) m[i] = BitsToFloat(LoadBE32(b + 16 + 4 * i));
}

// Reads a whole record, then hands it over; false when the record was not read.
NodeRecord::Result ReadDummy(NodeRecord::Source& source, ENDummy& dummy) {
  NodeRecord::Head head;
  const NodeRecord::Result result = NodeRecord::ReadHead(source, ENDummyPoint::kFileSize, head);
  if (result != NodeRecord::Result::kRead) return result;
  TArray<ENDummyPoint> points;
  const bool sized = source.Remaining() != NodeRecord::Source::kUnknown;
  if (sized && !points.SetSize(head.count, 0)) return NodeRecord::Result::kDamaged;
  unsigned char bytes[ENDummyPoint::kFileSize];
  for (int i = 0; i < head.count; ++i) {
    if (!source.Get(bytes, sizeof bytes)) return NodeRecord::Result::kDamaged;
    if (sized) {
      DecodePoint(bytes, points[i]);
    } else {
      ENDummyPoint p;
      DecodePoint(bytes, p);
      if (!points.Add(p)) return NodeRecord::Result::kDamaged;
    }
  }
  std::memcpy(dummy.name, head.name, sizeof dummy.name);
  dummy.value = head.value;
  dummy.count = head.count;
  dummy.points = std::move(points);
  return NodeRecord::Result::kRead;
}

}  // namespace

int NDummyCopyValue(void* destination, int count, const void* source) {
  std::memcpy(destination, source, size_t(count));
  return count;
}

ENDummy::ENDummy() : value(0), count(0) { std::memset(name, 0, sizeof name); }

ENDummy::~ENDummy() = default;

ENDummy::ENDummy(const ENDummy& other) : value(0), count(0) {
  std::memset(name, 0, sizeof name);
  *this = other;
}

ENDummy& ENDummy::operator=(const ENDummy& other) {
  if (this == &other) return *this;
  std::memcpy(name, other.name, sizeof name);
  value = other.value;
  count = other.count;
  TArray<ENDummyPoint> copy;
  if (copy.SetSize(other.points.GetSize(), 0)) {
    for (int i = 0; i < other.points.GetSize(); ++i) copy[i] = other.points[i];
    points = std::move(copy);
  }
  return *this;
}

bool ENDummy::Read(EStream& stream) {
  NodeRecord::StreamSource source(stream);
  return ReadDummy(source, *this) == NodeRecord::Result::kRead;
}

bool ENDummy::Read(EFile* file) {
  if (file == nullptr) return false;
  NodeRecord::FileSource source(*file);
  return ReadDummy(source, *this) == NodeRecord::Result::kRead;
}

int ENDummy::Read(const unsigned char* buffer, unsigned int size) {
  NodeRecord::BufferSource source(buffer, size, NDummyCopyValue);
  switch (ReadDummy(source, *this)) {
    case NodeRecord::Result::kRead:
      return int(source.Used());
    case NodeRecord::Result::kWrongVersion:
      return 4;
    case NodeRecord::Result::kDamaged:
      break;
  }
  return 0;
}

void ENDummy::Write(EStream& stream) const {
  stream << 0;
  stream.Write(name, kNameSize);
  stream << value << points.GetSize();
  for (int i = 0; i < points.GetSize(); ++i) {
    const ENDummyPoint& p = points[i];
    stream << p.value << p.vector << p.transform;
  }
}
