// The house record ('HOUS') as a packed save object at the version its header gives. What reads
// writes a record that reads back to the same house name.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/House.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(size));
  if (handle == nullptr) return 0;
  if (size != 0) std::memcpy(Memory::HLock(handle), data, size);
  House first;
  int version = 0;
  const bool read = ReconLoadObject(&first, handle, House::kHouseResourceType, &version);
  Memory::HFree(handle);
  if (!read) return 0;

  Memory::HandleNode* saved = ReconSaveObject(&first, House::kHouseResourceType, 226);
  if (saved == nullptr) FuzzFail("a house record that read does not write");
  House second;
  const bool again = ReconLoadObject(&second, saved, House::kHouseResourceType, nullptr);
  Memory::HFree(saved);
  if (!again) FuzzFail("a written house record does not read back");
  if (!(first.GetHouseName() == second.GetHouseName()))
    FuzzFail("a written house record reads back another name");
  return 0;
}
