// A person's picture in the neighbourhood save file: the 'thmb' record (a present flag, 64 x 64
// palette indices row by row from the top, and 256 palette entries of red, green, blue, alpha),
// streamed for one selector. Reading makes an 8-bit palette texture of the picture and gives it to
// the selector; writing copies the selector's picture texture. The empty thumbnail stands in where
// no picture exists.
#pragma once

#include <cstdint>

class ETexture;
class ObjSelector;
class ReconBuffer;

class ThumbnailLoader {
 public:
  static constexpr int kSize = 64;
  static constexpr int kPixelBytes = kSize * kSize;
  static constexpr int kPaletteEntries = 256;
  static constexpr int kPaletteBytes = kPaletteEntries * 4;
  // Records from this version on carry the present flag (older ones always hold a picture).
  static constexpr int kPresentFlagVersion = 134;

  explicit ThumbnailLoader(ObjSelector* selector) : m_selector(selector) {}

  void DoStream(ReconBuffer* buffer, int version);

  // The palette of a picture as read: the last entry becomes fully transparent, and a palette
  // whose alphas all lie at or below 128 (the half range some pictures were stored in) is
  // stretched to the full range: 0 stays 0, any other a becomes min(2a - 1, 255).
  static void FixLoadedPalette(uint8_t* palette);
  // The picture of no picture: a 64 x 64 two-by-two checkerboard of opaque black (entry 0, top
  // left and bottom right) and transparent green (entry 255); every other palette byte 0x55.
  // Null when the graphics device makes no texture.
  static ETexture* CreateEmptyThumbnail();

 private:
  ObjSelector* m_selector;
};
