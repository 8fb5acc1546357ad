/*
 * Reorders pixels between row-major linear images and tile order without changing any value. Two
 * generic routines copy whole-byte tile rows, and the 16-, 8- and 4-bit entry points only supply
 * tile sizes to them. The RGBA8 pair has its own loops because each tile splits a pixel across two
 * halves. The tiled side is walked in sequence while the linear side is addressed by offset, so
 * the buffers must not overlap.
 */
#include "engine/ngc/ENgcTextureUtil.h"

#include <cstring>

void ENgcTextureUtil::SwizzleTiles(const uint8_t* src, int width, int height, uint8_t* dst,
                                   int tileW, int tileH, int bitsPerPixel) {
  const int rowBytes = width * bitsPerPixel / 8;
  // Must be at least 1: a tile row under 8 bits gives 0 and the tx loop would never advance.
  const int tileRowBytes = tileW * bitsPerPixel / 8;
  for (int ty = 0; ty < height; ty += tileH)
    for (int tx = 0; tx < rowBytes; tx += tileRowBytes)
      for (int y = 0; y < tileH; ++y) {
        // tx is already in bytes: with 16 pixels of 16 bits, row 1 of the second tile is at 1 * 32
        // + 8 = 40.
        std::memcpy(dst, src + size_t(ty + y) * rowBytes + tx, size_t(tileRowBytes));
        dst += tileRowBytes;
      }
}

void ENgcTextureUtil::UnswizzleTiles(const uint8_t* src, int width, int height, uint8_t* dst,
                                     int tileW, int tileH, int bitsPerPixel) {
  const int rowBytes = width * bitsPerPixel / 8;
  const int tileRowBytes = tileW * bitsPerPixel / 8;
  for (int ty = 0; ty < height; ty += tileH)
    for (int tx = 0; tx < rowBytes; tx += tileRowBytes)
      for (int y = 0; y < tileH; ++y) {
        // A width that is not tile-rounded would make the last tile column spill into the next
        // linear row.
        std::memcpy(dst + size_t(ty + y) * rowBytes + tx, src, size_t(tileRowBytes));
        src += tileRowBytes;
      }
}

void ENgcTextureUtil::SwizzleToRGBA8(const uint8_t* src, int width, int height, uint8_t* dst) {
  for (int ty = 0; ty < height; ty += 4)
    for (int tx = 0; tx < width; tx += 4) {
      uint8_t* ar = dst;
      // Pixel 5 of a tile (x 1, y 1) fills bytes 10, 11, 42 and 43.
      uint8_t* gb = dst + 32;
      for (int y = 0; y < 4; ++y) {
        const uint8_t* p = src + (size_t(ty + y) * width + tx) * 4;
        for (int x = 0; x < 4; ++x, p += 4) {
          *ar++ = p[3];
          *ar++ = p[0];
          *gb++ = p[1];
          *gb++ = p[2];
        }
      }
      dst += 64;
    }
}

void ENgcTextureUtil::SwizzleFromRGBA8(const uint8_t* src, int width, int height, uint8_t* dst) {
  for (int ty = 0; ty < height; ty += 4)
    for (int tx = 0; tx < width; tx += 4) {
      const uint8_t* ar = src;
      const uint8_t* gb = src + 32;
      for (int y = 0; y < 4; ++y) {
        uint8_t* p = dst + (size_t(ty + y) * width + tx) * 4;
        for (int x = 0; x < 4; ++x, p += 4) {
          p[3] = *ar++;
          p[0] = *ar++;
          p[1] = *gb++;
          p[2] = *gb++;
        }
      }
      // ar and gb are working copies, so src still marks the tile's start here.
      src += 64;
    }
}

void ENgcTextureUtil::SwizzleToRGB5A3(const uint8_t* src, int width, int height, uint8_t* dst) {
  SwizzleTiles(src, width, height, dst, 4, 4, 16);
}

void ENgcTextureUtil::SwizzleFromRGB5A3(const uint8_t* src, int width, int height, uint8_t* dst) {
  UnswizzleTiles(src, width, height, dst, 4, 4, 16);
}

void ENgcTextureUtil::SwizzleToC8(const uint8_t* src, int width, int height, uint8_t* dst) {
  SwizzleTiles(src, width, height, dst, 8, 4, 8);
}

void ENgcTextureUtil::SwizzleFromC8(const uint8_t* src, int width, int height, uint8_t* dst) {
  UnswizzleTiles(src, width, height, dst, 8, 4, 8);
}

void ENgcTextureUtil::SwizzleToC4(const uint8_t* src, int width, int height, uint8_t* dst) {
  // Bytes move whole, so the two indices in each keep their order.
  SwizzleTiles(src, width, height, dst, 8, 8, 4);
}
