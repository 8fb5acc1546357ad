// The simulation's save stream: a packed record (header and stream body) read back from a memory
// handle. Whatever a handle holds, a record that reads packs into a handle that reads back into a
// record packing the very same bytes again.
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "tools/fuzzseeds/SaveStreamRecord.h"

namespace {

// Reads a record from the bytes and packs it again: false when the bytes do not read.
bool SaveStreamRepack(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* packed) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  if (handle == nullptr) return false;
  if (!bytes.empty()) std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  SaveStreamRecord record;
  int version = 0;
  const bool read = ReconLoadObject(&record, handle, SaveStreamRecord::kType, &version);
  Memory::HFree(handle);
  if (!read) return false;
  Memory::HandleNode* out = ReconSaveObject(&record, SaveStreamRecord::kType, version);
  if (out == nullptr) FuzzFail("a record that read does not pack");
  const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(out));
  packed->assign(data, data + Memory::HGetSize(out));
  Memory::HFree(out);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> first;
  if (!SaveStreamRepack(std::vector<uint8_t>(data, data + size), &first)) return 0;
  std::vector<uint8_t> second;
  if (!SaveStreamRepack(first, &second)) FuzzFail("a packed record does not read back");
  if (second != first) FuzzFail("a record read back packs different bytes");
  return 0;
}
