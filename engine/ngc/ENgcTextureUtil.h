// Conversions between linear images and the graphics processor's tiled texture layouts.
//
// A tiled image is a row-major sequence of tiles; inside a tile the rows of the linear image follow
// one another (a tile row is the tile's width in pixels times the bits per pixel). RGBA8 is the
// exception: each 4 x 4 tile holds 32 bytes of (alpha, red) pairs for its 16 pixels, then 32 bytes
// of (green, blue) pairs, while its linear image is four bytes a pixel in the order red, green,
// blue, alpha. Linear images have rows of exactly the tile-rounded width, and width and height are
// given tile-rounded.
#pragma once

#include <cstdint>

class ENgcTextureUtil {
 public:
  // Any layout of whole-byte tile rows: tileW x tileH pixels of bitsPerPixel (4, 8, 16 or 32).
  static void SwizzleTiles(const uint8_t* src, int width, int height, uint8_t* dst, int tileW,
                           int tileH, int bitsPerPixel);
  static void UnswizzleTiles(const uint8_t* src, int width, int height, uint8_t* dst, int tileW,
                             int tileH, int bitsPerPixel);

  static void SwizzleToRGBA8(const uint8_t* src, int width, int height, uint8_t* dst);
  static void SwizzleFromRGBA8(const uint8_t* src, int width, int height, uint8_t* dst);
  // 16-bit pixels, 4 x 4 tiles.
  static void SwizzleToRGB5A3(const uint8_t* src, int width, int height, uint8_t* dst);
  static void SwizzleFromRGB5A3(const uint8_t* src, int width, int height, uint8_t* dst);
  // 8-bit indices, 8 x 4 tiles.
  static void SwizzleToC8(const uint8_t* src, int width, int height, uint8_t* dst);
  static void SwizzleFromC8(const uint8_t* src, int width, int height, uint8_t* dst);
  // 4-bit indices (two a byte, the left pixel in the high half), 8 x 8 tiles.
  static void SwizzleToC4(const uint8_t* src, int width, int height, uint8_t* dst);
};
