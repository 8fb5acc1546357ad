// A house's objects as the save file holds them, loaded into a live-object manager over a real
// catalogue: the input is a 16-bit length (most significant byte first), the save-type table
// 'objt' of that many bytes, then the objects 'ObjM', each a packed resource as the save stream
// writes it. Objects that load save back into resources that load into objects saving the very
// same bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "tools/objdb/ObjectSaveWorld.h"

namespace {

constexpr uint32_t kObjtTag = MakeReconTag('o', 'b', 'j', 't');
constexpr uint32_t kObjMTag = MakeReconTag('O', 'b', 'j', 'M');

struct HouseObjects {
  std::vector<uint8_t> objt;
  std::vector<uint8_t> objm;
  bool operator==(const HouseObjects&) const = default;
};

void AddBytes(NghResFile& file, uint32_t type, short id, const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(bytes.size()));
  if (h == nullptr) return;
  if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
  file.Add(h, type, id, "", false);
}

std::vector<uint8_t> BytesOf(NghResFile& file, uint32_t type, short id) {
  Memory::HandleNode* h = file.GetByID(type, id, nullptr);
  if (h == nullptr) return {};
  const auto* data = static_cast<const uint8_t*>(Memory::HLock(h));
  return std::vector<uint8_t>(data, data + Memory::HGetSize(h));
}

// Loads the objects into a new manager and saves them again: false when they do not load.
bool Repack(ObjectSaveWorld& world, const HouseObjects& in, HouseObjects* out) {
  NghResFile file;
  if (!in.objt.empty()) AddBytes(file, kObjtTag, 0, in.objt);
  if (!in.objm.empty()) AddBytes(file, kObjMTag, 1, in.objm);
  std::unique_ptr<ObjectModule> objects = world.NewObjects();
  if (objects->Load(&file) != 0) return false;
  // The objects the load killed go, as at the end of the simulator's next tick (they no longer
  // count as instances of their selectors).
  objects->PostTuk(true);
  NghResFile saved;
  if (objects->Save(&saved) != 0) FuzzFail("objects that loaded do not save");
  out->objt = BytesOf(saved, kObjtTag, 0);
  out->objm = BytesOf(saved, kObjMTag, 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t objtSize = size_t(data[0]) << 8 | data[1];
  if (objtSize > size - 2) return 0;
  HouseObjects input;
  input.objt.assign(data + 2, data + 2 + objtSize);
  input.objm.assign(data + 2 + objtSize, data + size);
  static ObjectSaveWorld* world = new ObjectSaveWorld;
  HouseObjects first;
  if (!Repack(*world, input, &first)) return 0;
  HouseObjects second;
  if (!Repack(*world, first, &second)) FuzzFail("saved objects do not load");
  if (!(second == first)) FuzzFail("saved objects load into objects that save different bytes");
  world->MakeCurrent(nullptr);
  return 0;
}
