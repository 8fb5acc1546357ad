// The object catalogue's own records in the save file, read into a real catalogue: the input is a
// 16-bit length (most significant byte first), the type attributes 'TATT' of that many bytes, then
// one record of a person made by the player ('User' 1). Type attributes that load save into a
// record that loads and saves the very same bytes; persons that load save into records that load
// into the same persons, saving the same bytes again.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "tools/objdb/ObjectSaveWorld.h"

namespace {

constexpr uint32_t kFolderTypeAttrTag = MakeReconTag('T', 'A', 'T', 'T');
constexpr uint32_t kFolderUserTag = MakeReconTag('U', 's', 'e', 'r');

void FolderAddBytes(NghResFile& file, uint32_t type, short id, const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(bytes.size()));
  if (h == nullptr) return;
  if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
  file.Add(h, type, id, "", false);
}

// Every record of the type, in index order, as bytes.
std::vector<std::vector<uint8_t>> FolderRecords(NghResFile& file, uint32_t type) {
  std::vector<std::vector<uint8_t>> records;
  const short count = file.Count(type);
  for (short i = 1; i <= count && i > 0; ++i) {
    Memory::HandleNode* h = file.GetByIndex(type, i, nullptr);
    if (h == nullptr) continue;
    const auto* data = static_cast<const uint8_t*>(Memory::HLock(h));
    records.emplace_back(data, data + Memory::HGetSize(h));
  }
  return records;
}

// The type attributes loaded into the folder and saved again: false when they do not load.
bool FolderRepackAttributes(ObjectFolder& folder, const std::vector<uint8_t>& in,
                            std::vector<uint8_t>* out) {
  NghResFile file;
  FolderAddBytes(file, kFolderTypeAttrTag, 1, in);
  if (folder.Load(&file) != 0) return false;
  NghResFile saved;
  if (folder.Save(&saved) != 0) FuzzFail("type attributes that loaded do not save");
  const auto records = FolderRecords(saved, kFolderTypeAttrTag);
  if (records.size() != 1) FuzzFail("the type attributes save as other than one record");
  *out = records[0];
  return true;
}

// The persons made by the player loaded into the folder and saved again: false when they do not
// load. The folder keeps no made person afterwards.
bool FolderRepackUsers(ObjectFolder& folder, const std::vector<std::vector<uint8_t>>& in,
                       std::vector<std::vector<uint8_t>>* out) {
  NghResFile file;
  for (size_t i = 0; i < in.size(); ++i) FolderAddBytes(file, kFolderUserTag, short(i + 1), in[i]);
  const bool loaded = folder.LoadUserData(&file) == 0;
  if (loaded) {
    NghResFile saved;
    if (folder.SaveUserData(&saved) != 0) FuzzFail("persons that loaded do not save");
    *out = FolderRecords(saved, kFolderUserTag);
  }
  folder.DeleteUserSelectors();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t attributesSize = size_t(data[0]) << 8 | data[1];
  if (attributesSize > size - 2) return 0;
  static ObjectSaveWorld* world = new ObjectSaveWorld;
  ObjectFolder& folder = *world->Folder();

  const std::vector<uint8_t> attributes(data + 2, data + 2 + attributesSize);
  std::vector<uint8_t> first;
  if (FolderRepackAttributes(folder, attributes, &first)) {
    std::vector<uint8_t> second;
    if (!FolderRepackAttributes(folder, first, &second)) FuzzFail("saved type attributes do not load");
    if (second != first) FuzzFail("saved type attributes load into attributes that save other bytes");
  }

  const std::vector<std::vector<uint8_t>> users = {
      std::vector<uint8_t>(data + 2 + attributesSize, data + size)};
  std::vector<std::vector<uint8_t>> firstUsers;
  if (FolderRepackUsers(folder, users, &firstUsers)) {
    std::vector<std::vector<uint8_t>> secondUsers;
    if (!FolderRepackUsers(folder, firstUsers, &secondUsers)) FuzzFail("saved persons do not load");
    if (secondUsers != firstUsers) FuzzFail("saved persons load into persons that save other bytes");
  }
  return 0;
}
