// The object data slots of a world object's save record. The first byte chooses the record's form
// (even: version 149, with 16 bits of the third key word; odd: version 148, with 8) and the second
// the object's type code; the record follows. Whatever the bytes, a record that reads saves a
// record that reads back into the same slots and saves the very same bytes again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/QueltVariableSet.h"

namespace {

std::vector<uint8_t> ObjectDataSave(QueltVariableSet& vars, int version) {
  ReconBuffer count;
  vars.ReconStream(&count, version);
  std::vector<uint8_t> bytes(count.GetPosition());
  ReconBuffer out(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  if (!vars.ReconStream(&out, version)) FuzzFail("a store does not save into its counted size");
  return bytes;
}

bool ObjectDataLoad(QueltVariableSet& vars, std::vector<uint8_t> bytes, int version) {
  ReconBuffer in(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  return vars.ReconStream(&in, version);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int version = (data[0] & 1) != 0 ? 148 : 149;
  const int type = data[1];
  QueltVariableSet first;
  first.Initialize(type, 1, 1);
  if (!ObjectDataLoad(first, std::vector<uint8_t>(data + 2, data + size), version)) return 0;
  const std::vector<uint8_t> saved = ObjectDataSave(first, version);
  QueltVariableSet second;
  second.Initialize(type, 1, 1);
  if (!ObjectDataLoad(second, saved, version)) FuzzFail("a saved store does not read back");
  for (int slot = 0; slot < QueltVariableSet::kNumVariables; ++slot) {
    if (first[slot] != second[slot]) FuzzFail("a store read back holds other values");
  }
  if (ObjectDataSave(second, version) != saved) FuzzFail("a store read back saves other bytes");
  return 0;
}
