// UI bundle resources as their manager loads them: the archive's header and every entry's data,
// texture entries turned into textures of the device, looked up again by name.
#include "engine/graphics/ERFlash.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/FlashBigFile.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/targets/FuzzGraphicsDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphicsDevice device;
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERFlash flash;
    const bool loaded = flash.Load(&file, length);
    FuzzResult result{loaded, flash.GetResSize(), file.Tell()};
    if (FlashBigFile* archive = flash.GetArchive()) {
      result.push_back(archive->GetEntryCount());
      for (const char* name : {"menu", "button.tgq", "shapes"}) {
        int first = 0, second = 0;
        ERTexture* texture = archive->GetTexture(name, first, second);
        result.push_back(texture != nullptr ? uint64_t(uint32_t(first)) : 0);
        if (texture != nullptr) texture->DelRef();
        result.push_back(archive->GetGeometry(name) != nullptr);
        result.push_back(archive->GetDataSection(name) != nullptr);
      }
    }
    return result;
  });
  return 0;
}
