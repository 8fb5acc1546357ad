/*
 * Saves and restores an object selector's thumbnail, an 8-bit 64 x 64 picture with a palette, and
 * makes a placeholder picture. DoStream handles both directions: writing copies the selector's
 * texture into plain buffers and streams them, reading fills the buffers, adjusts the palette's
 * alpha and gives the selector a new texture. Texture memory is reached through
 * ThumbPictureUpdate, whose lifetime brackets the update, so the pointers it gives are used only
 * while it exists.
 */
#include "game/simulator/objects/ThumbnailLoader.h"

#include <cstring>
#include <memory>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/utility/TextureUtils.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjSelector.h"

namespace {

// Level 0 and the palette of an 8-bit picture texture, open for one update. The pixels are
// linear rows of 64 bytes while the update lasts.
class ThumbPictureUpdate {
 public:
  // The texture must not be null. The result of the preparation is kept because the destructor has
  // to hand it back.
  ThumbPictureUpdate(ETexture* texture, int type) : m_texture(texture) {
    m_prepared = TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(ETextureUpdateType(type));
    m_pixels = static_cast<uint8_t*>(texture->UpdateMipLevel(0, m_pitch, m_rows));
    m_palette = static_cast<uint8_t*>(texture->UpdatePaletteDeswizzled());
  }
  ~ThumbPictureUpdate() {
    // Closes in the reverse order of the constructor, also when the picture turned out not to be
    // usable.
    m_texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(m_texture, m_prepared);
  }
  // A copy would end the same update twice.
  ThumbPictureUpdate(const ThumbPictureUpdate&) = delete;
  ThumbPictureUpdate& operator=(const ThumbPictureUpdate&) = delete;

  // Usable for a 64 x 64 picture with a 256-entry palette.
  bool Usable() const {
    return m_pixels != nullptr && m_palette != nullptr && m_pitch >= ThumbnailLoader::kSize &&
           m_rows >= ThumbnailLoader::kSize;
  }
  // Steps by the pitch the texture reported, which may exceed the picture's width; for that reason
  // the callers copy row by row.
  uint8_t* Row(int y) const { return m_pixels + size_t(y) * size_t(m_pitch); }
  uint8_t* Palette() const { return m_palette; }

 private:
  ETexture* m_texture;
  bool m_prepared = false;
  uint8_t* m_pixels = nullptr;
  uint8_t* m_palette = nullptr;
  int m_pitch = 0;
  int m_rows = 0;
};

bool IsPictureTexture(const ETexture* texture) {
  return texture != nullptr && texture->GetXSize() == ThumbnailLoader::kSize &&
         texture->GetYSize() == ThumbnailLoader::kSize && texture->GetBitsPerImagePixel() == 8 &&
         texture->GetBitsPerPaletteEntry() == 32 &&
         texture->GetPaletteSize() >= ThumbnailLoader::kPaletteEntries;
}

}  // namespace

void ThumbnailLoader::FixLoadedPalette(uint8_t* palette) {
  // Done before the scan, so the last entry is transparent and its old alpha cannot count as a
  // full-range value.
  palette[kPaletteBytes - 1] = 0;
  for (int i = 0; i < kPaletteEntries; ++i) {
    // One alpha above 128 shows that the palette already uses the full range, and scaling would
    // spoil it.
    if (palette[i * 4 + 3] > 128) return;
  }
  for (int i = 0; i < kPaletteEntries; ++i) {
    uint8_t& a = palette[i * 4 + 3];
    // Maps 1..128 onto 1..255: 128 becomes 255, 64 becomes 127, and 0 stays transparent.
    if (a != 0) a = uint8_t(2 * a - 1 > 255 ? 255 : 2 * a - 1);
  }
}

void ThumbnailLoader::DoStream(ReconBuffer* buffer, int version) {
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[kPixelBytes]());
  std::unique_ptr<uint8_t[]> palette(new uint8_t[kPaletteBytes]());
  if (!buffer->IsReading()) {
    // The selector's picture as GetThumbnail finds or makes it; the reference it gives is given
    // back at once (the selector keeps its own).
    ETexture* texture = nullptr;
    if (m_selector != nullptr) {
      ERShader* shader = nullptr;
      if (m_selector->GetThumbnail(&shader) && shader != nullptr) {
        texture = m_selector->GetThumbnailTexture();
        shader->DelRef();
      }
    }
    bool present = IsPictureTexture(texture);
    if (present) {
      ThumbPictureUpdate picture(texture, 1);
      // Settled before the flag is written, so that the flag agrees with the data that follows it.
      present = picture.Usable();
      if (present) {
        for (int y = 0; y < kSize; ++y) std::memcpy(&pixels[size_t(y) * kSize], picture.Row(y), kSize);
        std::memcpy(palette.get(), picture.Palette(), kPaletteBytes);
      }
    }
    if (version >= kPresentFlagVersion) buffer->ReconBool(&present);
    if (!present) return;
    buffer->Recon8(pixels.get(), kPixelBytes);
    buffer->Recon8(palette.get(), kPaletteBytes);
    return;
  }
  // Streams older than the flag do not say whether a picture follows, so one is assumed.
  bool present = true;
  if (version >= kPresentFlagVersion) buffer->ReconBool(&present);
  if (!present || buffer->Failed()) return;
  buffer->Recon8(pixels.get(), kPixelBytes);
  buffer->Recon8(palette.get(), kPaletteBytes);
  // Checked only after both blocks are read, so without a selector the stream still moves past the
  // picture.
  if (buffer->Failed() || m_selector == nullptr) return;
  FixLoadedPalette(palette.get());
  ETexture* texture = TextureUtils::CreateTexture8("*thumbnail1*", kSize, kSize, nullptr);
  if (texture == nullptr) return;
  {
    // This block ends the update before the selector receives the texture.
    ThumbPictureUpdate picture(texture, 2);
    if (picture.Usable()) {
      for (int y = 0; y < kSize; ++y) std::memcpy(picture.Row(y), &pixels[size_t(y) * kSize], kSize);
      std::memcpy(picture.Palette(), palette.get(), kPaletteBytes);
    }
  }
  m_selector->SetThumbnail(texture);
}

// Paints a 2 x 2 checkerboard from the first and last palette entries. The result is null only
// when the texture cannot be created.
ETexture* ThumbnailLoader::CreateEmptyThumbnail() {
  uint8_t palette[kPaletteBytes];
  std::memset(palette, 0x55, sizeof palette);
  const uint8_t black[4] = {0x00, 0x00, 0x00, 0xFF};
  const uint8_t green[4] = {0x00, 0xFF, 0x00, 0x00};
  std::memcpy(palette, black, 4);
  std::memcpy(palette + kPaletteBytes - 4, green, 4);
  ETexture* texture = TextureUtils::CreateTexture8("*thumbnail2*", kSize, kSize, palette);
  if (texture == nullptr) return nullptr;
  ThumbPictureUpdate picture(texture, 2);
  // The texture is returned unpainted if its memory cannot be reached.
  if (!picture.Usable()) return texture;
  constexpr int kHalf = kSize / 2;
  for (int y = 0; y < kSize; ++y) {
    uint8_t* row = picture.Row(y);
    // The top left and bottom right quarters get index 0, opaque black; the other two get 255,
    // green with zero alpha.
    for (int x = 0; x < kSize; ++x) row[x] = (x < kHalf) == (y < kHalf) ? 0 : 255;
  }
  std::memcpy(picture.Palette(), palette, kPaletteBytes);
  return texture;
}
