/*
 * Turns tiled texture images into linear texels and computes how many bytes such images take.
 * GXTexFormatGetInfo is the base for both: it gives the tile shape and depth that GXTexLevelBytes
 * rounds with and that GXDecodeTextureLevel checks first. The 16- and 32-bit formats then go
 * through a shared 4 x 4 tile loop with a small per-texel decoder, while the intensity, indexed
 * and compressed formats use a general loop that drops texels outside the level. Indexed texels
 * are resolved through the palette as they are decoded.
 */
#include "platform/gx/GXTextureDecoder.h"

#include "platform/gx/GXSelect.h"
#include "platform/gx/gx.h"

namespace {

using GXTexel::E3;
using GXTexel::E4;
using GXTexel::E5;
using GXTexel::E6;
using GXTexel::Pack;
using GXTexel::Rgb565;
using GXTexel::Rgb5a3;

// Assembles the word byte by byte, so it works at any alignment and on a host of either byte
// order.
GX_INLINE uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

// The formats of 4 x 4 texel tiles (16 or 32 bits a texel), tile by tile and row by row: a whole
// row of a tile is written at once, the tiles on the right and bottom edges cut to the level.
// texel(tile, i) decodes texel i (row-major) of a tile.
template <typename Texel>
GX_INLINE void DecodeTiles4x4(const uint8_t* img, int width, int height, int tileBytes,
                              uint32_t* out, Texel texel) {
  // Partly used tiles are still stored whole, so the counts round up: a width of 13 gives 4 tiles.
  const int tilesX = (width + 3) / 4, tilesY = (height + 3) / 4;
  for (int ty = 0; ty < tilesY; ++ty) {
    // Rows of this tile inside the level; a height of 7 leaves 3 for the second row of tiles.
    const int y0 = ty * 4, rows = height - y0 < 4 ? height - y0 : 4;
    for (int tx = 0; tx < tilesX; ++tx) {
      const uint8_t* t = img + size_t(ty * tilesX + tx) * size_t(tileBytes);
      const int x0 = tx * 4, cols = width - x0 < 4 ? width - x0 : 4;
      // The output has no padding, so stepping one texel row down adds exactly width.
      uint32_t* o = out + size_t(y0) * size_t(width) + size_t(x0);
      // Same result as the other branch, but the fixed count of 4 lets the compiler turn a row
      // into straight code. Only the last column of tiles can be narrower.
      if (cols == 4) {
        for (int r = 0; r < rows; ++r, o += width)
          for (int c = 0; c < 4; ++c) o[c] = texel(t, r * 4 + c);
      } else {
        for (int r = 0; r < rows; ++r, o += width)
          for (int c = 0; c < cols; ++c) o[c] = texel(t, r * 4 + c);
      }
    }
  }
}

}  // namespace

// On false, *info is left untouched, so callers must check the result before using it. The three
// depths with 4 and 8 bits per texel and the 16-bit ones all make tiles of 32 bytes; RGBA8 takes
// 64.
bool GXTexFormatGetInfo(int format, GXTexFormatInfo* info) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
      *info = {8, 8, 4};
      return true;
    case GX_TF_I8:
    case GX_TF_C8:
      *info = {8, 4, 8};
      return true;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
      *info = {4, 4, 16};
      return true;
    case GX_TF_RGBA8:
      *info = {4, 4, 32};
      return true;
    default:
      return false;
  }
}

uint32_t GXTexLevelBytes(int format, int width, int height) {
  GXTexFormatInfo f;
  if (!GXTexFormatGetInfo(format, &f) || width <= 0 || height <= 0) return 0;
  // Rounds up to whole tiles: a 10 x 10 CMPR level counts as 16 x 16, which at 4 bits per texel is
  // 128 bytes.
  uint32_t w = uint32_t((width + f.tileW - 1) / f.tileW * f.tileW);
  uint32_t h = uint32_t((height + f.tileH - 1) / f.tileH * f.tileH);
  // The product in bits is formed in 32 bits before the division, so it has to stay below 2^32.
  return w * h * uint32_t(f.bitsPerTexel) / 8;
}

uint32_t GXDecodePaletteEntry(uint16_t e, int tlutFormat) {
  switch (tlutFormat) {
    case GX_TL_IA8:
      // Alpha is the high byte and intensity the low one: 0x2211 gives alpha 0x22 and 0x11 in each
      // colour.
      return Pack(e & 0xFF, e & 0xFF, e & 0xFF, e >> 8);
    case GX_TL_RGB565:
      return Rgb565(e);
    // Any format other than the two above is read as RGB5A3.
    default:
      return Rgb5a3(e);
  }
}

bool GXDecodeTextureLevel(const uint8_t* img, int format, int width, int height,
                          const GXPaletteView* palette, uint32_t* out) {
  GXTexFormatInfo f;
  if (!GXTexFormatGetInfo(format, &f)) return false;
  switch (format) {
    case GX_TF_IA8:
      DecodeTiles4x4(img, width, height, 32, out, [](const uint8_t* t, int i) {
        // Each texel is two bytes, alpha first, and the intensity is repeated in all three
        // colours.
        return Pack(t[i * 2 + 1], t[i * 2 + 1], t[i * 2 + 1], t[i * 2]);
      });
      return true;
    case GX_TF_RGB565:
      DecodeTiles4x4(img, width, height, 32, out,
                     [](const uint8_t* t, int i) { return Rgb565(Be16(t + i * 2)); });
      return true;
    case GX_TF_RGB5A3:
      DecodeTiles4x4(img, width, height, 32, out,
                     [](const uint8_t* t, int i) { return Rgb5a3(Be16(t + i * 2)); });
      return true;
    case GX_TF_RGBA8:
      // 32 bytes of (alpha, red) pairs, then 32 bytes of (green, blue) pairs.
      DecodeTiles4x4(img, width, height, 64, out, [](const uint8_t* t, int i) {
        return Pack(t[i * 2 + 1], t[32 + i * 2], t[32 + i * 2 + 1], t[i * 2]);
      });
      return true;
    default:
      break;
  }
  int tilesX = (width + f.tileW - 1) / f.tileW;
  int tilesY = (height + f.tileH - 1) / f.tileH;
  int tileBytes = f.tileW * f.tileH * f.bitsPerTexel / 8;
  // Tiles on the right and bottom edges reach past the level. Without this test their padding
  // would overwrite the next row or run past the end of out.
  auto put = [&](int x, int y, uint32_t c) {
    if (x < width && y < height) out[size_t(y) * size_t(width) + size_t(x)] = c;
  };
  auto lookup = [&](uint32_t index) -> uint32_t {
    // A missing palette counts as an empty one, so every index then gives transparent black.
    if (palette == nullptr || int(index) >= palette->count) return 0;
    return GXDecodePaletteEntry(uint16_t(Be16(palette->entries + index * 2)), palette->format);
  };
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      const uint8_t* t = img + size_t(ty * tilesX + tx) * size_t(tileBytes);
      int x0 = tx * f.tileW, y0 = ty * f.tileH;
      switch (format) {
        case GX_TF_I4:
        case GX_TF_C4:
          for (int i = 0; i < 64; ++i) {
            // Two texels share a byte, the left one in the high half: byte 0xA5 gives 10 and then
            // 5.
            uint32_t v = (t[i >> 1] >> ((i & 1) ? 0 : 4)) & 15;
            uint32_t c = format == GX_TF_I4 ? Pack(E4(v), E4(v), E4(v), E4(v)) : lookup(v);
            put(x0 + (i & 7), y0 + (i >> 3), c);
          }
          break;
        case GX_TF_I8:
        case GX_TF_C8:
          for (int i = 0; i < 32; ++i) {
            uint32_t v = t[i];
            put(x0 + (i & 7), y0 + (i >> 3), format == GX_TF_I8 ? Pack(v, v, v, v) : lookup(v));
          }
          break;
        case GX_TF_CMPR:
          // Four 4 x 4 blocks (top left, top right, bottom left, bottom right).
          for (int b = 0; b < 4; ++b) {
            const uint8_t* blk = t + b * 8;
            // The endpoints are kept as raw 16-bit words as well as expanded colours, because
            // their numeric order selects the block's mode below.
            uint32_t c0 = Be16(blk), c1 = Be16(blk + 2);
            uint32_t pal[4];
            pal[0] = Rgb565(c0);
            pal[1] = Rgb565(c1);
            uint32_t r0 = pal[0] & 255, g0 = (pal[0] >> 8) & 255, b0 = (pal[0] >> 16) & 255;
            uint32_t r1 = pal[1] & 255, g1 = (pal[1] >> 8) & 255, b1 = (pal[1] >> 16) & 255;
            // A larger first word means four opaque colours: red 255 and 0 give 170 and 85 in
            // between. Otherwise, including when the words are equal, entry 2 is the midpoint
            // (127) and entry 3 is transparent black.
            if (c0 > c1) {
              pal[2] = Pack((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3, 255);
              pal[3] = Pack((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3, 255);
            } else {
              pal[2] = Pack((r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2, 255);
              pal[3] = 0;
            }
            // Bit 0 of the block number moves right and bit 1 moves down, so block 3 starts at (4,
            // 4) within the tile.
            int bx = x0 + (b & 1) * 4, by = y0 + (b >> 1) * 4;
            for (int row = 0; row < 4; ++row) {
              // One byte per row, with the leftmost texel in the top two bits.
              uint32_t bits = blk[4 + row];
              for (int col = 0; col < 4; ++col)
                put(bx + col, by + row, pal[(bits >> (6 - col * 2)) & 3]);
            }
          }
          break;
        default:
          return false;
      }
    }
  }
  return true;
}
