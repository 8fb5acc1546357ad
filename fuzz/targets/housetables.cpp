// A house's save tables: 'objt' and 'ObjM' (each after its big-endian 32-bit length) and 'DUMP' (the
// rest) as resources of a save file, read into the tables. The tables never hold more than their
// limits; the demolition list written from them reads back to the same flags.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "game/app/HouseRecon.h"
#include "game/simulator/files/NghResFile.h"

namespace {

void HouseFuzzAdd(NghResFile& file, uint32_t type, short id, const uint8_t* data, size_t size) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(size));
  if (handle == nullptr) return;
  if (size != 0) std::memcpy(Memory::HLock(handle), data, size);
  file.Add(handle, type, id, "", false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NghResFile file;
  size_t at = 0;
  const uint32_t tags[2] = {HouseRecon::kTypeTableTag, HouseRecon::kIDTableTag};
  const short ids[2] = {0, 1};
  for (int part = 0; part < 2; ++part) {
    if (size - at < 4) return 0;
    const uint32_t length = LoadBE32(data + at);
    at += 4;
    if (length > size - at) return 0;
    HouseFuzzAdd(file, tags[part], ids[part], data + at, length);
    at += length;
  }
  HouseFuzzAdd(file, HouseRecon::kDemolishTag, 1, data + at, size - at);

  auto house = std::make_unique<HouseRecon>();
  house->LoadHouseData(&file);
  if (house->GetSelectorCount() > HouseRecon::kMaxSelectors ||
      house->GetObjectIDCount() > HouseRecon::kMaxObjectIDs)
    FuzzFail("the house tables hold more than their limits");
  house->SaveHouseData(&file, 0);
  auto again = std::make_unique<HouseRecon>();
  again->LoadHouseData(&file);
  if (again->GetSelectorCount() != house->GetSelectorCount())
    FuzzFail("the house tables read differently a second time");
  for (int i = 0; i < house->GetSelectorCount(); ++i) {
    if (again->GetSelector(i).demolish != house->GetSelector(i).demolish)
      FuzzFail("the demolition list does not read back to the same flags");
  }
  return 0;
}
