// Decoding of the console's tiled texture formats into linear RGBA texels (packed r | g << 8 |
// b << 16 | a << 24), and the byte sizes of their images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gx/GXSelect.h"

struct GXTexFormatInfo {
  int tileW, tileH;
  int bitsPerTexel;
};

// False for a format the texture unit does not know.
bool GXTexFormatGetInfo(int format, GXTexFormatInfo* info);
// Bytes of one level of width x height (tile-rounded); 0 for an unknown format.
uint32_t GXTexLevelBytes(int format, int width, int height);

// A palette as loaded into palette memory: big-endian 16-bit entries of the given GXTlutFmt.
struct GXPaletteView {
  const uint8_t* entries;
  int count;
  int format;
};

// Decodes one level of width x height from img (at least GXTexLevelBytes bytes) into out
// (width x height texels, row by row). Colour-index formats read the palette; an index beyond the
// palette gives transparent black. Returns false for an unknown format.
bool GXDecodeTextureLevel(const uint8_t* img, int format, int width, int height,
                          const GXPaletteView* palette, uint32_t* out);

// One palette entry to RGBA.
uint32_t GXDecodePaletteEntry(uint16_t entry, int tlutFormat);

// The texels of the 16- and 32-bit formats, as the decoder gives them (also for the texture copy,
// which hands the texels of what it writes to the texture unit).
namespace GXTexel {
GX_INLINE uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}
GX_INLINE uint32_t E3(uint32_t v) { return (v << 5) | (v << 2) | (v >> 1); }
GX_INLINE uint32_t E4(uint32_t v) { return (v << 4) | v; }
GX_INLINE uint32_t E5(uint32_t v) { return (v << 3) | (v >> 2); }
GX_INLINE uint32_t E6(uint32_t v) { return (v << 2) | (v >> 4); }
// A big-endian 16-bit word of the format, read as a number.
GX_INLINE uint32_t Rgb565(uint32_t v) {
  return Pack(E5(v >> 11), E6((v >> 5) & 63), E5(v & 31), 255);
}
GX_INLINE uint32_t Rgb5a3(uint32_t v) {
  if (v & 0x8000) return Pack(E5((v >> 10) & 31), E5((v >> 5) & 31), E5(v & 31), 255);
  return Pack(E4((v >> 8) & 15), E4((v >> 4) & 15), E4(v & 15), E3((v >> 12) & 7));
}
}  // namespace GXTexel
