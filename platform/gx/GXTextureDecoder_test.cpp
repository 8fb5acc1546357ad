/*
 * Tests the decoder mostly by round trips: pictures are built from values a format can hold
 * exactly, encoded with the GXTexEncoder functions, decoded again and compared texel by texel
 * without tolerance. Indexed images add a palette encoded the same way, and compressed ones use
 * blocks of two colours so that no interpolation is involved. A last test checks buffer sizes
 * against tile rounding and mipmap chains.
 */
#include "platform/gx/GXTextureDecoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/gx.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

// Pixels whose values survive the format exactly, for each direct format.
std::vector<uint8_t> ExactPicture(int format, int w, int h) {
  // Four bytes per pixel in the order red, green, blue, alpha.
  std::vector<uint8_t> p(size_t(w) * size_t(h) * 4);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* q = &p[size_t(i) * 4];
    // The multipliers are odd, so each sequence runs through all 256 values before it repeats.
    int a = (i * 37) & 255, b = (i * 91 + 17) & 255, c = (i * 53 + 99) & 255,
        d = (i * 29 + 5) & 255;
    switch (format) {
      case GX_TF_RGBA8:
        q[0] = uint8_t(a);
        q[1] = uint8_t(b);
        q[2] = uint8_t(c);
        q[3] = uint8_t(d);
        break;
      case GX_TF_RGB565:
        // Drops the low bits and refills them from the top ones, just as the decoder expands five
        // bits: 200 becomes 25, and 25 expands to 206.
        q[0] = uint8_t(((a >> 3) << 3) | (a >> 5));
        q[1] = uint8_t(((b >> 2) << 2) | (b >> 6));
        q[2] = uint8_t(((c >> 3) << 3) | (c >> 5));
        q[3] = 255;
        break;
      case GX_TF_RGB5A3:
        // Alternating pixels exercise both forms of the format within each tile.
        if (i & 1) {  // opaque 5-bit colours
          q[0] = uint8_t(((a >> 3) << 3) | (a >> 5));
          q[1] = uint8_t(((b >> 3) << 3) | (b >> 5));
          q[2] = uint8_t(((c >> 3) << 3) | (c >> 5));
          q[3] = 255;
        } else {  // 4-bit colours with 3-bit alpha
          // Multiplying by 17 repeats the four bits in both halves of the byte: 3 becomes 51, or
          // 0x33.
          q[0] = uint8_t((a >> 4) * 17);
          q[1] = uint8_t((b >> 4) * 17);
          q[2] = uint8_t((c >> 4) * 17);
          // The remainder keeps the 3-bit alpha at 6 or below. A 7 would expand to 255, and such a
          // pixel could be stored in the opaque form, where a colour of 17 does not survive but
          // becomes 16.
          int a3 = (d >> 5) % 7;
          q[3] = uint8_t((a3 << 5) | (a3 << 2) | (a3 >> 1));
        }
        break;
      case GX_TF_IA8:
        q[0] = q[1] = q[2] = uint8_t(a);
        q[3] = uint8_t(d);
        break;
      case GX_TF_I8:
        q[0] = q[1] = q[2] = q[3] = uint8_t(a);
        break;
      default:
        q[0] = q[1] = q[2] = q[3] = uint8_t((a >> 4) * 17);
        break;  // I4
    }
  }
  return p;
}

TEST(GXTextureDecoder, DirectFormatsRoundTripThroughTheEncoder) {
  const int formats[] = {GX_TF_RGBA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_IA8, GX_TF_I8, GX_TF_I4};
  // Sizes that fill tiles exactly and sizes that leave tiles partly used.
  const int sizes[][2] = {{8, 8}, {16, 4}, {13, 7}, {1, 1}};
  for (int f : formats)
    for (const auto& s : sizes) {
      std::vector<uint8_t> pic = ExactPicture(f, s[0], s[1]), img;
      ASSERT_TRUE(GXTexEncode(f, pic.data(), s[0], s[1], img));
      // Ties the encoder's output to the size the decoder expects to read, including the padding
      // of partly used tiles.
      ASSERT_EQ(img.size(), GXTexLevelBytes(f, s[0], s[1]));
      std::vector<uint32_t> out(size_t(s[0]) * size_t(s[1]));
      ASSERT_TRUE(GXDecodeTextureLevel(img.data(), f, s[0], s[1], nullptr, out.data()));
      for (size_t i = 0; i < out.size(); ++i) {
        // Built in the decoder's packing, with red in the lowest byte.
        uint32_t expect = uint32_t(pic[i * 4]) | uint32_t(pic[i * 4 + 1]) << 8 |
                          uint32_t(pic[i * 4 + 2]) << 16 | uint32_t(pic[i * 4 + 3]) << 24;
        ASSERT_EQ(out[i], expect) << "format " << f << " size " << s[0] << "x" << s[1] << " texel "
                                  << i;
      }
    }
}

TEST(GXTextureDecoder, PaletteFormatsLookUpTheirEntries) {
  // Red, green, blue and a white entry with alpha 0. All are exact in both palette formats except
  // for that alpha.
  const uint8_t palette[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
  for (int tlut : {GX_TL_RGB5A3, GX_TL_RGB565}) {
    std::vector<uint8_t> pal;
    ASSERT_TRUE(GXTexEncodePalette(tlut, palette, 4, pal));
    for (int format : {GX_TF_C4, GX_TF_C8}) {
      // 8 x 8 image cycling through entries 0..3, plus index 9 beyond the palette at the end.
      std::vector<uint8_t> idx(64), img;
      for (int i = 0; i < 64; ++i) idx[size_t(i)] = uint8_t(i % 4);
      // Still fits in four bits, so C4 can store it as well as C8.
      idx[63] = 9;
      ASSERT_TRUE(GXTexEncodeIndexed(format, idx.data(), 8, 8, img));
      // The view only points at the encoded entries, so pal has to outlive the decoding. Its count
      // is in entries, not bytes.
      GXPaletteView view{pal.data(), 4, tlut};
      std::vector<uint32_t> out(64);
      ASSERT_TRUE(GXDecodeTextureLevel(img.data(), format, 8, 8, &view, out.data()));
      for (int i = 0; i < 63; ++i) {
        const uint8_t* p = &palette[(i % 4) * 4];
        // RGB565 has no alpha, so the fourth entry comes back as opaque white there and as
        // transparent white with RGB5A3.
        uint32_t alpha = tlut == GX_TL_RGB565 ? 255 : p[3];
        uint32_t expect = p[0] | p[1] << 8 | p[2] << 16 | alpha << 24;
        ASSERT_EQ(out[size_t(i)], expect)
            << "format " << format << " tlut " << tlut << " texel " << i;
      }
      EXPECT_EQ(out[63], 0u) << "an index beyond the palette reads transparent black";
    }
  }
  // IA8 palette entries: alpha byte first, intensity second.
  EXPECT_EQ(GXDecodePaletteEntry(0x2211, GX_TL_IA8), 0x22111111u);
}

TEST(GXTextureDecoder, CompressedBlocksKeepTwoColourBlocksExactly) {
  // 8 x 8: each 4 x 4 block holds two 565-exact colours; one block also has transparent pixels.
  std::vector<uint8_t> pic(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &pic[size_t(y * 8 + x) * 4];
      // A checkerboard, so each block mixes both of its colours in every row.
      bool hi = ((x + y) & 1) != 0;
      // Numbers the blocks in the order the format stores them: top left, top right, bottom left,
      // bottom right.
      int block = (y / 4) * 2 + x / 4;
      p[0] = hi ? 255 : 0;
      p[1] = hi ? uint8_t(block * 64 | block) : 0;  // 6-bit green block * 16, expanded
      p[2] = hi ? 0 : 255;
      p[3] = 255;
      // The colour must be zero along with alpha, since the decoder returns plain 0 for a
      // transparent texel and the comparison covers all four channels.
      if (block == 3 && !hi) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 0;
      }
    }
  std::vector<uint8_t> img;
  ASSERT_TRUE(GXTexEncode(GX_TF_CMPR, pic.data(), 8, 8, img));
  // One 8 x 8 tile of four blocks, each with 4 bytes of endpoints and 4 bytes of indices.
  ASSERT_EQ(img.size(), 32u);
  std::vector<uint32_t> out(64);
  ASSERT_TRUE(GXDecodeTextureLevel(img.data(), GX_TF_CMPR, 8, 8, nullptr, out.data()));
  for (int i = 0; i < 64; ++i) {
    const uint8_t* p = &pic[size_t(i) * 4];
    uint32_t expect = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    EXPECT_EQ(out[size_t(i)], expect) << "texel " << i;
  }
}

TEST(GXTextureDecoder, ImageSizesFollowTheTiles) {
  // The expected bytes are worked out from whole tiles: 9 x 5 in I8 rounds to 16 x 8, and 3 x 3 in
  // C4 still takes a full tile of 32. The mipmapped 256 x 256 case adds up four levels. The 1 x 1
  // case asks for 11 levels but gets 64 bytes, a single tile, because the chain ends at 1 x 1.
  struct Case {
    int w, h, format;
    bool mip;
    int levels;
    uint32_t bytes;
  } cases[] = {
      {256, 256, GX_TF_C8, true, 4, 65536 + 16384 + 4096 + 1024},
      {640, 480, GX_TF_RGBA8, false, 0, 640 * 480 * 4},
      {320, 240, GX_TF_RGB565, false, 0, 153600},
      {10, 10, GX_TF_CMPR, false, 0, 16 * 16 / 2},
      {9, 5, GX_TF_I8, false, 0, 16 * 8},
      {3, 3, GX_TF_C4, false, 0, 32},
      {1, 1, GX_TF_RGBA8, true, 11, 64},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GXGetTexBufferSize(uint16_t(c.w), uint16_t(c.h), uint32_t(c.format), c.mip,
                                 uint8_t(c.levels)),
              c.bytes)
        << c.w << "x" << c.h << " format " << c.format;
}

}  // namespace
