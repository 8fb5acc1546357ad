// A default neighbourhood file (layout 16 or 17, foreign order) imported into the card cache as
// layout 17. An import that succeeds leaves a cache whose host, both and thumbnail sections load
// back into the same lists.
#include <cstdint>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/NghResFile.h"

namespace {

const uint32_t kDefaultTypes[] = {0x4E474248, 0x4E425253, 0x54415454, 0x46414D49,
                                  0x54554B49, 0x484F5553, 0x55736572, 0x74686D62};

std::vector<uint8_t> DefaultLists(NghResFile& file) {
  std::vector<uint8_t> out;
  for (uint32_t type : kDefaultTypes) {
    for (short i = 1; i <= file.Count(type); ++i) {
      Memory::HandleNode* h = file.GetByIndex(type, i, nullptr);
      short id = 0;
      file.GetID(h, &id);
      const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(h));
      out.push_back(uint8_t(id));
      out.push_back(uint8_t(id >> 8));
      out.insert(out.end(), data, data + Memory::HGetSize(h));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  NghResFile file("DEFAULT.NGH");
  SetNghResFile(&file);
  if (file.CopyDefaultNghImageToCache(data, uint32_t(size)) == 1) {
    const std::vector<uint8_t> imported = DefaultLists(file);
    file.reset();
    if (file.LoadFromMemoryCardCache() != 1) FuzzFail("an imported cache does not load");
    if (DefaultLists(file) != imported) FuzzFail("an imported cache loads different lists");
  }
  SetNghResFile(nullptr);
  return 0;
}
