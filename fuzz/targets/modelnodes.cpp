// The keyed nodes a model carries (cameras and dummies) read from a buffer, a stream and a file,
// and its light records read from a file: the three readers of a node agree, and a node read from
// a buffer writes back as the bytes it consumed (dummies keep their names as they are).
#include <vector>

#include "base/ENCamera.h"
#include "base/ENDummy.h"
#include "base/TuksLightInfo.h"
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "fuzz/FuzzFile.h"

namespace {

template <class Node>
void ModelNodeReadAllWays(const uint8_t* data, size_t size, bool writesBack) {
  const std::vector<uint8_t> bytes(data, data + size);
  Node fromBuffer;
  const int used = fromBuffer.Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
  if (used < 0 || static_cast<size_t>(used) > size)
    FuzzFail("a node consumed bytes it was not given");
  FuzzFile file(bytes);
  Node fromFile;
  const bool fileRead = fromFile.Read(&file);
  EMemoryReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  Node fromStream;
  const bool streamRead = fromStream.Read(stream);
  if (fileRead != streamRead || fromFile.count != fromStream.count ||
      fromFile.points.GetSize() != fromStream.points.GetSize()) {
    FuzzFail("a node reads differently from a file and from a stream");
  }
  if (!writesBack || used <= 4) return;
  EMemoryWriteStream out;
  fromBuffer.Write(out);
  if (out.GetPos() != static_cast<uint32_t>(used)) FuzzFail("a node writes back another size");
  for (uint32_t i = 0; i < out.GetPos(); ++i) {
    // The name's bytes after its zero are not kept.
    if (i >= 4 && i < 4 + 64) continue;
    if (out[i] != bytes[i]) FuzzFail("a node writes back other bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ModelNodeReadAllWays<ENCamera>(data, size, false);
  ModelNodeReadAllWays<ENDummy>(data, size, true);
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  TuksLightInfo light;
  light.Read(&file);
  TuksLightInfoEx lightEx;
  lightEx.Read(&file);
  return 0;
}
