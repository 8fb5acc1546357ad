// The save file "SaveGame" as the internal memory gives it: every sub-section of layout 17 checked
// into the card cache (a shorter input is padded with zeros), then the host, both and thumbnail
// sections and the house contents read into the neighbourhood file's lists. Lists that load save
// back into sections that load into the very same lists.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"

namespace {

const uint32_t kCardTypes[] = {
    0x4E474248, 0x4E425253, 0x54415454, 0x46414D49,   // NGBH NBRS TATT FAMI
    0x54554B49, 0x484F5553, 0x41727279, 0x6F626A74,   // TUKI HOUS Arry objt
    0x4F626A4D, 0x44554D50, 0x55736572, 0x74686D62};  // ObjM DUMP User thmb

// Every list's entries: type, ID, length and bytes.
std::vector<uint8_t> CardLists(NghResFile& file) {
  std::vector<uint8_t> out;
  for (uint32_t type : kCardTypes) {
    for (short i = 1; i <= file.Count(type); ++i) {
      Memory::HandleNode* h = file.GetByIndex(type, i, nullptr);
      short id = 0;
      file.GetID(h, &id);
      const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(h));
      const uint32_t size = Memory::HGetSize(h);
      const uint8_t head[10] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8),
                                uint8_t(type),       uint8_t(id >> 8),    uint8_t(id),
                                uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                                uint8_t(size)};
      out.insert(out.end(), head, head + 10);
      out.insert(out.end(), data, data + size);
    }
  }
  for (uint32_t slot = 0; slot < 6; ++slot) {
    const uint32_t guid = file.GetThumbGUID(slot);
    out.insert(out.end(),
               {uint8_t(guid >> 24), uint8_t(guid >> 16), uint8_t(guid >> 8), uint8_t(guid)});
  }
  return out;
}

// Loads the cache's sections into the file: 1 when all of them loaded.
int LoadCardFile(NghResFile& file) {
  const int status = file.LoadFromMemoryCardCache();
  if (status != 1) return status;
  return file.LoadHouseContents(1, nullptr, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const NghLayout& layout = NghResFile::s_nghLayout17;
  std::vector<uint8_t> image(layout.GetTotalSize(), 0);
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());
  NghResFile file;
  SetNghResFile(&file);
  MemoryCardCache* cache = file.GetMemoryCardCache();
  for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    if (!cache->CacheNghSection(&layout, image.data() + walk.GetCurrOffset(), walk.GetCurrOffset(),
                                walk.GetCurrSubSectionSize(), true)) {
      SetNghResFile(nullptr);
      return 0;
    }
  }
  file.SetSourceToCache();
  if (LoadCardFile(file) == 1) {
    const std::vector<uint8_t> loaded = CardLists(file);
    if (file.SaveToMemoryCardCache() == 1) {
      // The saved sections replace the cached ones; a second file reads them from this cache.
      file.reset();
      if (LoadCardFile(file) != 1) FuzzFail("sections that were saved do not load");
      if (CardLists(file) != loaded) FuzzFail("saved sections load different lists");
    }
  }
  SetNghResFile(nullptr);
  return 0;
}
