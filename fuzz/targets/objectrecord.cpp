// A world object's record of the save stream, read at the version the first two bytes give (the
// third byte: whether the object is a placeholder) into an object without a definition. A record
// that reads writes bytes that read back into an object writing the very same bytes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// The object's record, or empty when the stream failed.
std::vector<uint8_t> WriteRecord(cXObject* o, int version) {
  ReconBuffer counter;
  o->ReconStream(&counter, version, false);
  if (counter.Failed()) return {};
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()) + 1);
  ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWrite);
  o->ReconStream(&writer, version, false);
  if (writer.Failed() || writer.GetPosition() != counter.GetPosition()) return {};
  bytes.resize(size_t(counter.GetPosition()));
  return bytes;
}

// Reads the record into a fresh object and writes it again: false when it does not read.
bool RepackRecord(const std::vector<uint8_t>& in, int version, bool placeholder,
                  std::vector<uint8_t>* out) {
  cXObject* o = new cXObject(nullptr);
  o->Initialize();
  ReconBuffer reader(const_cast<uint8_t*>(in.data()), int(in.size()), ReconBuffer::kRead);
  o->ReconStream(&reader, version, placeholder);
  const bool read = !reader.Failed();
  if (read) {
    *out = WriteRecord(o, version);
    if (out->empty() && !in.empty()) FuzzFail("a record that read does not write");
  }
  o->DestroyObject();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int version = 25 + int((data[0] | data[1] << 8) % 210);
  const bool placeholder = (data[2] & 1) != 0;
  const std::vector<uint8_t> record(data + 3, data + size);
  std::vector<uint8_t> first;
  if (!RepackRecord(record, version, placeholder, &first)) return 0;
  std::vector<uint8_t> second;
  if (!RepackRecord(first, version, placeholder, &second))
    FuzzFail("a written record does not read");
  if (second != first) FuzzFail("a record read back writes different bytes");
  return 0;
}
