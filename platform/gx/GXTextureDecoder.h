// Decoding of the console's tiled texture formats into linear RGBA texels (packed r | g << 8 |
// b << 16 | a << 24), and the byte sizes of their images.
#pragma once

#include <cstddef>
#include <cstdint>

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
