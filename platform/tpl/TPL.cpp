/*
 * Checks a texture palette file once and then answers texture requests from the same bytes.
 * TPLBind walks every descriptor to its header and image, and records the file only when all of
 * them fit. TPLGetGXTexObjFromPalette follows the same path again and points the texture object at
 * the image inside the file. The file is not copied, so it must stay in place and unchanged while
 * the palette or its texture objects are in use.
 */
#include <cstring>

#include "platform/tpl/tpl.h"

namespace {

uint32_t TPLRead32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t TPLRead16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Compares by subtraction because a sum could wrap: offset 0xFFFFFFF0 plus 36 is 0x14 in 32 bits
// and would look valid.
bool TPLInside(uint32_t offset, uint32_t length, uint32_t size) {
  return offset <= size && length <= size - offset;
}

// The texture header of descriptor `id`; null when it does not lie inside the file.
const uint8_t* TPLTextureHeader(const uint8_t* file, uint32_t size, uint32_t id) {
  const uint32_t table = TPLRead32(file + 8);
  // Worked out in 64 bits, then compared with size before it is narrowed, so a huge table offset
  // or id cannot wrap back into the file.
  const uint64_t at = uint64_t(table) + uint64_t(id) * kTPLDescriptorSize;
  if (at > size || !TPLInside(uint32_t(at), kTPLDescriptorSize, size)) return nullptr;
  const uint32_t header = TPLRead32(file + at);
  if (!TPLInside(header, kTPLTextureHeaderSize, size)) return nullptr;
  return file + header;
}

bool TPLDirectFormat(uint32_t format) {
  return format == GX_TF_I4 || format == GX_TF_I8 || format == GX_TF_IA8 ||
         format == GX_TF_RGB565 || format == GX_TF_RGB5A3 || format == GX_TF_RGBA8 ||
         format == GX_TF_CMPR;
}

}  // namespace

bool TPLBind(TPLPalette* palette, const void* file, uint32_t size) {
  if (palette == nullptr) return false;
  *palette = TPLPalette();
  const auto* bytes = static_cast<const uint8_t*>(file);
  if (bytes == nullptr || size < kTPLHeaderSize || TPLRead32(bytes) != kTPLVersion) return false;
  const uint32_t count = TPLRead32(bytes + 4);
  // The count needs no limit of its own: one too large fails at the first descriptor outside the
  // file. A count of 0 binds a palette without textures.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* header = TPLTextureHeader(bytes, size, i);
    if (header == nullptr) return false;
    // Height comes before width in the file, while the GX calls take width first.
    const uint16_t height = TPLRead16(header);
    const uint16_t width = TPLRead16(header + 2);
    const uint32_t format = TPLRead32(header + 4);
    if (!TPLDirectFormat(format) || width == 0 || height == 0) return false;
    const uint32_t image = TPLRead32(header + 8);
    // The last two arguments ask for the size without mipmaps, matching the texture object made
    // later.
    if (!TPLInside(image, GXGetTexBufferSize(width, height, format, 0, 0), size)) return false;
  }
  palette->file = bytes;
  palette->size = size;
  palette->numDescriptors = count;
  return true;
}

bool TPLGetGXTexObjFromPalette(const TPLPalette* palette, GXTexObj* obj, uint32_t id) {
  if (palette == nullptr || obj == nullptr || palette->file == nullptr ||
      id >= palette->numDescriptors)
    return false;
  const uint8_t* header = TPLTextureHeader(palette->file, palette->size, id);
  if (header == nullptr) return false;
  GXInitTexObj(obj, palette->file + TPLRead32(header + 8), TPLRead16(header + 2),
               TPLRead16(header), GXTexFmt(TPLRead32(header + 4)),
               GXTexWrapMode(TPLRead32(header + 12)), GXTexWrapMode(TPLRead32(header + 16)), 0);
  GXInitTexObjFilter(obj, GXTexFilter(TPLRead32(header + 20)), GXTexFilter(TPLRead32(header + 24)));
  return true;
}
