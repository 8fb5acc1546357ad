// Texture resources as their manager loads them: the definition, every level raw or run-length
// coded into the device's texture, and the palette. A damaged body fails within its entry.
#include "engine/graphics/ERTexture.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/targets/FuzzGraphicsDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphicsDevice device;
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERTexture texture;
    const bool loaded = texture.Load(file, length);
    FuzzResult result{loaded, texture.GetResSize(), file.Tell()};
    if (auto* t = static_cast<FuzzMemoryTexture*>(texture.GetTexture())) {
      for (const auto& level : t->m_levels) {
        uint64_t sum = 0;
        for (uint8_t b : level) sum = sum * 31 + b;
        result.push_back(sum);
      }
    }
    return result;
  });
  return 0;
}
