/*
 * Reads, copies and writes keyed nodes. The three Read overloads each wrap their input in a source
 * object and pass it to one shared ReadRecord, which decodes the record into locals and changes
 * the node only after the last point has arrived. Write emits the same layout from the live
 * fields. The template bodies stay in this file, so the instantiations at its end decide which
 * node kinds can be linked.
 */
#include "base/TKeyedNode.h"

#include <cstring>

#include "base/ENCamera.h"
#include "base/ENDummy.h"
#include "base/NodeRecordReader.h"
#include "base/stream/EStream.h"

namespace {

// Removes every space, closing up the other characters.
void RemoveSpacesFrom(char* name) {
  // Works in place: out never gets ahead of in, so no character is overwritten before it is read.
  // "cam 1 a" becomes "cam1a". The name must be terminated, since only the NUL ends the loop.
  char* out = name;
  for (const char* in = name; *in != '\0'; ++in) {
    if (*in != ' ') *out++ = *in;
  }
  *out = '\0';
}

// Reads a whole record, then hands it over; the node is untouched unless the result is kRead.
template <typename Node, typename Point, bool RemoveSpaces>
NodeRecord::Result ReadRecord(NodeRecord::Source& source, Node& node) {
  NodeRecord::Head head;
  const NodeRecord::Result result = NodeRecord::ReadHead(source, Point::kFileSize, head);
  if (result != NodeRecord::Result::kRead) return result;
  TArray<Point> points;
  // A source that knows what is left gets its storage in one step. Otherwise the array grows as
  // points arrive, so a large false count does not reserve memory up front.
  const bool sized = source.Remaining() != NodeRecord::Source::kUnknown;
  if (sized && !points.SetSize(head.count, 0)) return NodeRecord::Result::kDamaged;
  unsigned char bytes[Point::kFileSize];
  for (int i = 0; i < head.count; ++i) {
    if (!source.Get(bytes, sizeof bytes)) return NodeRecord::Result::kDamaged;
    if (sized) {
      points[i].Decode(bytes);
    } else {
      Point p;
      p.Decode(bytes);
      if (!points.Add(p)) return NodeRecord::Result::kDamaged;
    }
  }
  // Nothing from here on can fail, which is why the node is first touched at this point.
  std::memcpy(node.name, head.name, sizeof node.name);
  if (RemoveSpaces) RemoveSpacesFrom(node.name);
  node.value = head.value;
  node.count = head.count;
  node.points = std::move(points);
  return NodeRecord::Result::kRead;
}

}  // namespace

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
TKeyedNode<Point, CopyValue, RemoveSpaces>::TKeyedNode() : value(0), count(0) {
  // Write sends all 64 bytes of the name, so the whole array is cleared, not just the first
  // character.
  std::memset(name, 0, sizeof name);
}

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
TKeyedNode<Point, CopyValue, RemoveSpaces>::~TKeyedNode() = default;

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
TKeyedNode<Point, CopyValue, RemoveSpaces>::TKeyedNode(const TKeyedNode& other)
    : value(0), count(0) {
  std::memset(name, 0, sizeof name);
  *this = other;
}

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
TKeyedNode<Point, CopyValue, RemoveSpaces>& TKeyedNode<Point, CopyValue, RemoveSpaces>::operator=(
    const TKeyedNode& other) {
  if (this == &other) return *this;
  std::memcpy(name, other.name, sizeof name);
  value = other.value;
  count = other.count;
  // The new storage is filled apart from points; the move that follows needs no allocation and
  // frees the old block.
  TArray<Point> copy;
  if (copy.SetSize(other.points.GetSize(), 0)) {
    for (int i = 0; i < other.points.GetSize(); ++i) copy[i] = other.points[i];
    points = std::move(copy);
  }
  return *this;
}

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
bool TKeyedNode<Point, CopyValue, RemoveSpaces>::Read(EStream& stream) {
  NodeRecord::StreamSource source(stream);
  return ReadRecord<TKeyedNode, Point, RemoveSpaces>(source, *this) == NodeRecord::Result::kRead;
}

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
bool TKeyedNode<Point, CopyValue, RemoveSpaces>::Read(EFile* file) {
  if (file == nullptr) return false;
  NodeRecord::FileSource source(*file);
  return ReadRecord<TKeyedNode, Point, RemoveSpaces>(source, *this) == NodeRecord::Result::kRead;
}

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
int TKeyedNode<Point, CopyValue, RemoveSpaces>::Read(const unsigned char* buffer,
                                                     unsigned int size) {
  // CopyValue matters only for this source; the stream and file sources do not take it.
  NodeRecord::BufferSource source(buffer, size, CopyValue);
  switch (ReadRecord<TKeyedNode, Point, RemoveSpaces>(source, *this)) {
    case NodeRecord::Result::kRead:
      return int(source.Used());
    case NodeRecord::Result::kWrongVersion:
      // Only the version field was consumed, and the node is unchanged.
      return 4;
    case NodeRecord::Result::kDamaged:
      break;
  }
  return 0;
}

template <typename Point, int (*CopyValue)(void*, int, const void*), bool RemoveSpaces>
void TKeyedNode<Point, CopyValue, RemoveSpaces>::Write(EStream& stream) const {
  stream << 0;
  // The full 64 bytes go out whatever the text's length, which keeps value at offset 68, count at
  // 72 and the points from 76.
  stream.Write(name, kNameSize);
  // The count comes from the array, not from the count field, so it matches the points written
  // below.
  stream << value << points.GetSize();
  for (int i = 0; i < points.GetSize(); ++i) points[i].Write(stream);
}

// The node kinds that exist.
template class TKeyedNode<ENCameraPoint, nCameraCopyValue, true>;
// A further node kind needs its own line here, or its members will not link. Cameras lose the
// spaces in their names when read; dummies keep them.
template class TKeyedNode<ENDummyPoint, NDummyCopyValue, false>;
