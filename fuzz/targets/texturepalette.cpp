// Texture palette files as the HOME-button menu's ban icon is loaded: binding checks every
// texture header and image against the file's size, and a bound texture's image lies inside the
// file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/tpl/tpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // Exactly the file's bytes, so that a read past them is caught.
  const std::vector<uint8_t> file(data, data + size);
  TPLPalette palette;
  if (!TPLBind(&palette, file.data(), uint32_t(file.size()))) return 0;
  for (uint32_t id = 0; id < palette.numDescriptors && id < 64; ++id) {
    GXTexObj texture;
    if (!TPLGetGXTexObjFromPalette(&palette, &texture, id)) __builtin_trap();
    const auto* image = static_cast<const uint8_t*>(texture.image);
    const uint32_t bytes = GXGetTexBufferSize(texture.width, texture.height, texture.format, 0, 0);
    if (image < file.data() || image + bytes > file.data() + file.size()) __builtin_trap();
  }
  return 0;
}
