// The household record ('FAMI') as a packed save object at the version its header gives, read by
// a player's household (the plain household's payload followed by the statistics). What reads
// writes a record that reads back to the same household.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(size));
  if (handle == nullptr) return 0;
  if (size != 0) std::memcpy(Memory::HLock(handle), data, size);
  PlayerFamilyImpl first(-1);
  int version = 0;
  const bool read = ReconLoadObject(&first, handle, FamilyImpl::kFamilyResourceType, &version);
  Memory::HFree(handle);
  if (!read) return 0;

  Memory::HandleNode* saved = ReconSaveObject(&first, FamilyImpl::kFamilyResourceType, 226);
  if (saved == nullptr) FuzzFail("a household record that read does not write");
  PlayerFamilyImpl second(-1);
  const bool again = ReconLoadObject(&second, saved, FamilyImpl::kFamilyResourceType, nullptr);
  Memory::HFree(saved);
  if (!again) FuzzFail("a written household record does not read back");
  if (first.GetHouseNumber() != second.GetHouseNumber() || first.GetFunds() != second.GetFunds() ||
      first.CountMembers() != second.CountMembers() || first.GetFlags() != second.GetFlags() ||
      first.GetOwnedObjects() != second.GetOwnedObjects() ||
      first.GetStatValue(24) != second.GetStatValue(24))
    FuzzFail("a written household record reads back another household");
  for (int i = 0; i < first.CountMembers(); ++i)
    if (first.GetIndexedMember(i)->guid != second.GetIndexedMember(i)->guid)
      FuzzFail("a written household record reads back other members");
  return 0;
}
