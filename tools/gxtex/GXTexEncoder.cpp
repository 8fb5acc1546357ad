/*
 * Converts linear pixels, indices and palettes to the tiled big-endian layouts of the graphics
 * processor. The image encoders look up the tile shape, size a zeroed output for whole tiles, then
 * walk tile by tile and fetch each texel from its place in the linear image. Compressed tiles are
 * handed to a block encoder that picks two end points and a 2-bit index a pixel. The 16-bit colour
 * packers are shared by the direct formats, the block end points and the palettes.
 */
#include "tools/gxtex/GXTexEncoder.h"

#include <cstddef>

#include "platform/gx/GXTextureDecoder.h"
#include "platform/gx/gx.h"

namespace {

// Width and height in texels, and the bytes one tile occupies: 4 x 4 texels of 32 bits take 64.
struct Tile {
  int w, h, bytes;
};

// The tile of a format as the texture unit reads it; false for a format it does not know.
bool TileOf(int format, Tile* t) {
  GXTexFormatInfo info;
  if (!GXTexFormatGetInfo(format, &info)) return false;
  *t = {info.tileW, info.tileH, info.tileW * info.tileH * info.bitsPerTexel / 8};
  return true;
}

// Low bits are cut off, not rounded: (255, 128, 0) gives 31, 32, 0, which is 0xFC00.
uint16_t To565(const uint8_t* p) {
  return uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

uint16_t To5A3(const uint8_t* p) {
  // Alpha from 0xE0 up would be 7 in three bits, which is full, so it takes the opaque form with
  // the top bit set and 5 bits a colour. Lower alphas keep 3 bits and leave 4 for each colour: red
  // 255 with alpha 0x80 gives 0x4F00.
  if (p[3] >= 0xE0)
    return uint16_t(0x8000 | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
  return uint16_t(((p[3] >> 5) << 12) | ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4));
}

void Be16(uint8_t* o, uint16_t v) {
  o[0] = uint8_t(v >> 8);
  o[1] = uint8_t(v);
}

// Expanded colour of a 565 value.
void From565(uint16_t v, int c[3]) {
  int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
  // The top bits are repeated in the low ones so that the range stays full: 31 becomes 248 + 7 =
  // 255, and 0 stays 0.
  c[0] = (r << 3) | (r >> 2);
  c[1] = (g << 2) | (g >> 4);
  c[2] = (b << 3) | (b >> 2);
}

// One 4 x 4 block of the compressed format: end points from the darkest and brightest pixels,
// every pixel the nearest of the four palette colours; with any pixel alpha below 128 the
// three-colour mode with transparent index 3.
void EncodeBlock(const uint8_t* rgba, int width, int height, int bx, int by, uint8_t out[8]) {
  const uint8_t* px[16];
  bool transparent = false;
  for (int i = 0; i < 16; ++i) {
    int x = bx + (i & 3), y = by + (i >> 2);
    // Pixels beyond the edge repeat the last column or row, so padding brings no foreign colour
    // into the choice of end points.
    if (x >= width) x = width - 1;
    if (y >= height) y = height - 1;
    px[i] = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
    if (px[i][3] < 128) transparent = true;
  }
  // An index of -1 means that no opaque pixel was found. The brightness below is weighted by
  // thousandths and reaches 255000 at most, well under the starting minimum.
  int lo = -1, hi = -1, loL = 1 << 30, hiL = -1;
  for (int i = 0; i < 16; ++i) {
    if (transparent && px[i][3] < 128) continue;
    int l = px[i][0] * 299 + px[i][1] * 587 + px[i][2] * 114;
    if (l < loL) {
      loL = l;
      lo = i;
    }
    if (l > hiL) {
      hiL = l;
      hi = i;
    }
  }
  // A block with only transparent pixels gets 0 for both end points, which still selects the
  // three-colour mode.
  uint16_t c0 = lo >= 0 ? To565(px[hi]) : 0, c1 = lo >= 0 ? To565(px[lo]) : 0;
  // The order of the end points is what selects the mode: c0 > c1 means four colours, otherwise
  // three and transparency. Brightness does not settle that order: pure green, 0x07E0, is brighter
  // than pure red, 0xF800, but smaller as a number, hence the swaps.
  if (transparent) {
    if (c0 > c1) {
      uint16_t t = c0;
      c0 = c1;
      c1 = t;
    }
  } else {
    if (c0 < c1) {
      uint16_t t = c0;
      c0 = c1;
      c1 = t;
    }
    if (c0 == c1) {
      // Four-colour mode needs c0 > c1; nudge one end point.
      if (c1 > 0)
        --c1;
      else
        ++c0;
    }
  }
  int pal[4][3];
  From565(c0, pal[0]);
  From565(c1, pal[1]);
  if (c0 > c1) {
    for (int k = 0; k < 3; ++k) {
      pal[2][k] = (2 * pal[0][k] + pal[1][k]) / 3;
      pal[3][k] = (pal[0][k] + 2 * pal[1][k]) / 3;
    }
  } else {
    for (int k = 0; k < 3; ++k) {
      pal[2][k] = (pal[0][k] + pal[1][k]) / 2;
      pal[3][k] = 0;
    }
  }
  Be16(out, c0);
  Be16(out + 2, c1);
  for (int row = 0; row < 4; ++row) {
    uint8_t bits = 0;
    for (int col = 0; col < 4; ++col) {
      const uint8_t* p = px[row * 4 + col];
      int best = 0;
      if (transparent && p[3] < 128) {
        best = 3;
      } else {
        int bestD = 1 << 30;
        // Index 3 is transparent in three-colour mode, so an opaque pixel may choose only from the
        // first three. On equal distance the lower index wins.
        int n = transparent ? 3 : 4;
        for (int k = 0; k < n; ++k) {
          int d = 0;
          for (int c = 0; c < 3; ++c) d += (p[c] - pal[k][c]) * (p[c] - pal[k][c]);
          if (d < bestD) {
            bestD = d;
            best = k;
          }
        }
      }
      // The leftmost pixel takes the top two bits: indices 0, 1, 2, 3 give 0x1B.
      bits = uint8_t(bits | (best << (6 - col * 2)));
    }
    out[4 + row] = bits;
  }
}

}  // namespace

bool GXTexEncode(int format, const uint8_t* rgba, int width, int height,
                 std::vector<uint8_t>& out) {
  Tile t;
  out.clear();
  // Index formats are turned away here because they need indices, not colours; out has already
  // been emptied, so a refusal leaves no old bytes.
  if (!TileOf(format, &t) || format == GX_TF_C4 || format == GX_TF_C8 || rgba == nullptr ||
      width <= 0 || height <= 0)
    return false;
  // Partly covered tiles count as whole ones: a width of 10 with 4-texel tiles needs 3.
  int tilesX = (width + t.w - 1) / t.w, tilesY = (height + t.h - 1) / t.h;
  // The zero fill matters for the 4-bit format, which ORs its two halves into each byte.
  out.assign(size_t(tilesX) * size_t(tilesY) * size_t(t.bytes), 0);
  for (int ty = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      uint8_t* o = out.data() + size_t(ty * tilesX + tx) * size_t(t.bytes);
      if (format == GX_TF_CMPR) {
        // An 8 x 8 tile holds four 8-byte blocks in the order top left, top right, bottom left,
        // bottom right.
        for (int b = 0; b < 4; ++b)
          EncodeBlock(rgba, width, height, tx * 8 + (b & 1) * 4, ty * 8 + (b >> 1) * 4, o + b * 8);
        continue;
      }
      for (int i = 0; i < t.w * t.h; ++i) {
        int x = tx * t.w + i % t.w, y = ty * t.h + i / t.w;
        static const uint8_t kEmpty[4] = {0, 0, 0, 0};
        const uint8_t* p =
            x < width && y < height ? rgba + (size_t(y) * size_t(width) + size_t(x)) * 4 : kEmpty;
        switch (format) {
          case GX_TF_I4:
            o[i / 2] = uint8_t(o[i / 2] | ((p[0] >> 4) << ((i & 1) ? 0 : 4)));
            break;
          case GX_TF_I8:
            o[i] = p[0];
            break;
          case GX_TF_IA8:
            o[i * 2] = p[3];
            o[i * 2 + 1] = p[0];
            break;
          case GX_TF_RGB565:
            Be16(o + i * 2, To565(p));
            break;
          case GX_TF_RGB5A3:
            Be16(o + i * 2, To5A3(p));
            break;
          default:  // RGBA8
            // The tile is split into 32 bytes of alpha and red pairs, then 32 of green and blue:
            // texel 5 fills bytes 10, 11, 42 and 43.
            o[i * 2] = p[3];
            o[i * 2 + 1] = p[0];
            o[32 + i * 2] = p[1];
            o[32 + i * 2 + 1] = p[2];
            break;
        }
      }
    }
  return true;
}

bool GXTexEncodeIndexed(int format, const uint8_t* indices, int width, int height,
                        std::vector<uint8_t>& out) {
  Tile t;
  out.clear();
  if ((format != GX_TF_C4 && format != GX_TF_C8) || !TileOf(format, &t) || indices == nullptr ||
      width <= 0 || height <= 0)
    return false;
  int tilesX = (width + t.w - 1) / t.w, tilesY = (height + t.h - 1) / t.h;
  // Both index formats have 32-byte tiles, C4 with 8 x 8 texels and C8 with 8 x 4.
  out.assign(size_t(tilesX) * size_t(tilesY) * 32, 0);
  for (int ty = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      uint8_t* o = out.data() + size_t(ty * tilesX + tx) * 32;
      for (int i = 0; i < t.w * t.h; ++i) {
        int x = tx * t.w + i % t.w, y = ty * t.h + i / t.w;
        // Texels outside the image get index 0, whatever colour the palette has there.
        uint8_t v = x < width && y < height ? indices[size_t(y) * size_t(width) + size_t(x)] : 0;
        if (format == GX_TF_C4)
          o[i / 2] = uint8_t(o[i / 2] | ((v & 15) << ((i & 1) ? 0 : 4)));
        else
          o[i] = v;
      }
    }
  return true;
}

bool GXTexEncodePalette(int tlutFormat, const uint8_t* rgba, int entries,
                        std::vector<uint8_t>& out) {
  out.clear();
  if (rgba == nullptr || entries <= 0) return false;
  out.resize(size_t(entries) * 2);
  for (int i = 0; i < entries; ++i) {
    const uint8_t* p = rgba + size_t(i) * 4;
    uint16_t v;
    switch (tlutFormat) {
      case GX_TL_IA8:
        v = uint16_t((p[3] << 8) | p[0]);
        break;
      case GX_TL_RGB565:
        v = To565(p);
        break;
      case GX_TL_RGB5A3:
        v = To5A3(p);
        break;
      default:
        // An unknown format is found only after out has been sized, so callers must go by the
        // return value, not by whether out is empty.
        return false;
    }
    Be16(out.data() + size_t(i) * 2, v);
  }
  return true;
}
