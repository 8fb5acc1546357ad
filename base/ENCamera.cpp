#include "base/ENCamera.h"

#include <cstring>

#include "base/NodeRecordReader.h"
#include "base/file/ByteOrder.h"
#include "base/stream/EStream.h"

namespace {

void DecodePoint(const unsigned char* b, ENCameraPoint& p) {
  p.value = int32_t(LoadBE32(b));
  for (int i = 0; i < 3; ++i) p.vector[i] = BitsToFloat(LoadBE32(b + 4 + 4 * i));
  float* m = p.transform;
  for (int i = 0; i < 16; ++i) m[i] = BitsToFloat(LoadBE32(b + 16 + 4 * i));
  p.fov = BitsToFloat(LoadBE32(b + 80));
  for (int i = 0; i < 3; ++i) p.extra[i] = BitsToFloat(LoadBE32(b + 84 + 4 * i));
}

// Removes every space, closing up the other characters.
void RemoveSpaces(char* name) {
  char* out = name;
  for (const char* in = name; *in != '\0'; ++in) {
    if (*in != ' ') *out++ = *in;
  }
  *out = '\0';
}

// Reads a whole record, then hands it over; false when the record was not read.
NodeRecord::Result ReadCamera(NodeRecord::Source& source, ENCamera& camera) {
  NodeRecord::Head head;
  const NodeRecord::Result result = NodeRecord::ReadHead(source, ENCameraPoint::kFileSize, head);
  if (result != NodeRecord::Result::kRead) return result;
  TArray<ENCameraPoint> points;
  const bool sized = source.Remaining() != NodeRecord::Source::kUnknown;
  if (sized && !points.SetSize(head.count, 0)) return NodeRecord::Result::kDamaged;
  unsigned char bytes[ENCameraPoint::kFileSize];
  for (int i = 0; i < head.count; ++i) {
    if (!source.Get(bytes, sizeof bytes)) return NodeRecord::Result::kDamaged;
    if (sized) {
      DecodePoint(bytes, points[i]);
    } else {
      ENCameraPoint p;
      DecodePoint(bytes, p);
      if (!points.Add(p)) return NodeRecord::Result::kDamaged;
    }
  }
  std::memcpy(camera.name, head.name, sizeof camera.name);
  RemoveSpaces(camera.name);
  camera.value = head.value;
  camera.count = head.count;
  camera.points = std::move(points);
  return NodeRecord::Result::kRead;
}

}  // namespace

int nCameraCopyValue(void* destination, int count, const void* source) {
  std::memcpy(destination, source, size_t(count));
  return count;
}

ENCamera::ENCamera() : value(0), count(0) { std::memset(name, 0, sizeof name); }

ENCamera::~ENCamera() = default;

ENCamera::ENCamera(const ENCamera& other) : value(0), count(0) {
  std::memset(name, 0, sizeof name);
  *this = other;
}

ENCamera& ENCamera::operator=(const ENCamera& other) {
  if (this == &other) return *this;
  std::memcpy(name, other.name, sizeof name);
  value = other.value;
  count = other.count;
  TArray<ENCameraPoint> copy;
  if (copy.SetSize(other.points.GetSize(), 0)) {
    for (int i = 0; i < other.points.GetSize(); ++i) copy[i] = other.points[i];
    points = std::move(copy);
  }
  return *this;
}

bool ENCamera::Read(EStream& stream) {
  NodeRecord::StreamSource source(stream);
  return ReadCamera(source, *this) == NodeRecord::Result::kRead;
}

bool ENCamera::Read(EFile* file) {
  if (file == nullptr) return false;
  NodeRecord::FileSource source(*file);
  return ReadCamera(source, *this) == NodeRecord::Result::kRead;
}

int ENCamera::Read(const unsigned char* buffer, unsigned int size) {
  NodeRecord::BufferSource source(buffer, size, nCameraCopyValue);
  switch (ReadCamera(source, *this)) {
    case NodeRecord::Result::kRead:
      return int(source.Used());
    case NodeRecord::Result::kWrongVersion:
      return 4;
    case NodeRecord::Result::kDamaged:
      break;
  }
  return 0;
}

void ENCamera::Write(EStream& stream) const {
  stream << 0;
  stream.Write(name, kNameSize);
  stream << value << points.GetSize();
  for (int i = 0; i < points.GetSize(); ++i) {
    const ENCameraPoint& p = points[i];
    stream << p.value << p.vector << p.transform << p.fov << p.extra[0] << p.extra[1] << p.extra[2];
  }
}
