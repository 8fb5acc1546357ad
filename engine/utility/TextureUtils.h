// Editing textures on the CPU: copies between 32-bit colour, 8-bit palette and DXT1 storage,
// halving, flipping, sepia toning, and building an 8-bit palette texture. Used to compose textures
// at run time (person textures built from parts). Every function follows the texture update
// protocol and works on textures kept in GPU layout: such a texture is turned linear for the update
// and marked GPU layout again after it.
//
// Pixel words: a 32-bit pixel is (red << 24) | (green << 16) | (blue << 8) | alpha, the bytes red,
// green, blue, alpha in memory order.
#pragma once

#include <cstdint>

class ETexture;

class TextureUtils {
 public:
  // A format code that no copy accepts as source or destination.
  static constexpr int kFormatNoCopy = 0x8F;

  static void ColorToArray32(uint32_t c, uint8_t* out);
  static void ArrayToColor32(const uint8_t* in, uint32_t& out);
  static uint8_t GetAlpha(uint32_t c) { return uint8_t(c); }
  // Four 4-bit channels at bits 12, 8, 4 and 0 (the join does not mask its inputs).
  static void ColorToArray16A(uint16_t c, uint8_t* out);
  static void ArrayToColor16A(const uint8_t* in, uint16_t& out);
  // Four 2-bit channels at bits 6, 4, 2 and 0.
  static void ColorToArray8(uint8_t c, uint8_t* out);
  static void ArrayToColor8(const uint8_t* in, uint8_t& out);

  // True when the texture was turned linear (its GPU-layout flag was set): pass it to
  // PostUpdateEnd.
  static bool PrepareTextureForUpdateBegin(ETexture* texture);
  static void PostUpdateEnd(ETexture* texture, bool prepared);

  // Loads texture resource `id` and copies it into dst by the two bit depths (32 to 32, 8 to 32,
  // 32 to 8, 8 to 8, 4 to 4); false for a null id or destination, a resource without a texture, or
  // any other pair.
  static bool LoadTexture(unsigned int id, ETexture* dst, const float* scale);
  // The copy LoadTexture picks for a source and destination; copying a texture onto itself does
  // nothing and returns false.
  static bool CopyTextureByDepth(ETexture* src, ETexture* dst, const float* scale);

  static bool CopyTexture32To32(ETexture* src, ETexture* dst, const float* scale);
  static bool CopyTexture8To32(ETexture* src, ETexture* dst, const float* scale);
  static bool CopyTexture8To8(ETexture* src, ETexture* dst);
  static bool CopyTextureDxt1ToDxt1(ETexture* src, ETexture* dst);
  static bool CopyTexture32To8(ETexture* src, ETexture* dst);
  static bool CopyTexture32ToDxt1(ETexture* src, ETexture* dst, bool transparent);
  static bool CopyTexture32To32Half(ETexture* src, ETexture* dst, uint8_t alphaThreshold,
                                    uint32_t replacement);
  static bool VerticalFlip(ETexture* texture);
  static bool MakeTextureSepiaTone(ETexture* texture);
  // An 8-bit texture with a 256-entry 32-bit palette (1024 bytes of red, green, blue, alpha), made
  // by the graphics device; null when the device makes none.
  static ETexture* CreateTexture8(const char* name, int height, int width, const uint8_t* palette);

  static uint32_t BlendPixels32(uint32_t under, uint32_t over, bool keepOverAlpha);
  static uint32_t AveragePixels32(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  static void ConvertColorArrayToSepia(const uint8_t* in, uint8_t* out);

  // DXT1 compression of linear RGBA8 pixels (width x height) into the console's CMPR layout: 8 x 8
  // tiles in row order, each holding its four 4 x 4 blocks in row order, end-point colours
  // big-endian and the 2-bit indices most significant first. dst holds the tile-rounded image
  // (dstWidth x dstHeight, multiples of 8). With transparent, pixels of alpha below 128 become the
  // transparent entry of three-colour blocks; without, alpha is ignored.
  static void CompressToCMPR(const uint8_t* rgba, int width, int height, uint8_t* dst, int dstWidth,
                             int dstHeight, bool transparent);
};
