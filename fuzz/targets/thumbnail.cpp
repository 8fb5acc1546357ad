// A person's picture 'thmb' as the save file holds it (a packed resource of the save stream), read
// into a selector's picture texture. A picture that reads writes a record that reads into the same
// texture and writes the very same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/targets/FuzzGraphicsDevice.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ThumbnailLoader.h"

namespace {

constexpr uint32_t kThmbTag = MakeReconTag('t', 'h', 'm', 'b');

// Reads the record into the selector; false when it does not read.
bool ReadPicture(ObjSelector* selector, const std::vector<uint8_t>& record) {
  Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(record.size()));
  if (h == nullptr) return false;
  if (!record.empty()) std::memcpy(Memory::HLock(h), record.data(), record.size());
  ThumbnailLoader loader(selector);
  int version = 0;
  const bool read = ReconLoadObject(&loader, h, kThmbTag, &version);
  Memory::HFree(h);
  return read;
}

std::vector<uint8_t> WritePicture(ObjSelector* selector) {
  ThumbnailLoader loader(selector);
  Memory::HandleNode* h = ReconSaveObject(&loader, kThmbTag, 226);
  if (h == nullptr) FuzzFail("a picture does not write");
  const auto* p = static_cast<const uint8_t*>(Memory::HLock(h));
  std::vector<uint8_t> bytes(p, p + Memory::HGetSize(h));
  Memory::HFree(h);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphicsDevice gfx;
  const std::vector<uint8_t> record(data, data + size);
  ObjSelector first;
  if (!ReadPicture(&first, record)) return 0;
  const std::vector<uint8_t> written = WritePicture(&first);
  ObjSelector second;
  if (!ReadPicture(&second, written)) FuzzFail("a written picture does not read");
  if (WritePicture(&second) != written) FuzzFail("a picture read back writes different bytes");
  return 0;
}
