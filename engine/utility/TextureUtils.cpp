/*
 * Copies, converts and edits the top level of textures on the CPU. Most operations follow one
 * path: check formats and sizes, open each texture through a TexUtilLevel, work row by row, and
 * let the destructors close the updates on every return. LoadTexture adds a lookup by id in front
 * and CopyTextureByDepth picks the copy from the bit depths. The colour helpers at the top and
 * bottom work on packed values with the first channel in the highest bits. Failures are reported
 * as false or null, and a failure after opening still ends the updates properly.
 */
#include "engine/utility/TextureUtils.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ERTQuantize.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"

namespace {

// The format code of textures with 8-bit indices and a 32-bit palette.
constexpr int kTexUtilPalette32Format = 0x8A;

// Textures in the kFormatNoCopy format are turned away along with null, before anything is opened.
bool TexUtilUsable(const ETexture* texture) {
  return texture != nullptr && texture->GetImageFormat() != TextureUtils::kFormatNoCopy;
}

// Level 0 of a texture opened for the length of one scope with the update protocol: a source is
// read (type 1), a destination written (type 2), an in-place edit uses type 0. A texture kept in
// GPU layout is turned linear first unless `prepare` is false.
class TexUtilLevel {
 public:
  // The swizzle flag has to be cleared before UpdateBegin, so that the update already sees a
  // linear texture. The pixels may come back null, which is why users test Pixels() before
  // touching a row.
  TexUtilLevel(ETexture* texture, int type, bool prepare = true) : m_texture(texture) {
    m_prepared = prepare && TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(ETextureUpdateType(type));
    m_pixels = static_cast<uint8_t*>(texture->UpdateMipLevel(0, m_rowBytes, m_rows));
  }
  // Runs on every way out of the scope, early returns included. The update ends first and the
  // swizzle flag returns afterwards, and only if this object was the one that cleared it.
  ~TexUtilLevel() {
    m_texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(m_texture, m_prepared);
  }
  TexUtilLevel(const TexUtilLevel&) = delete;
  TexUtilLevel& operator=(const TexUtilLevel&) = delete;

  uint8_t* Pixels() const { return m_pixels; }
  // Bytes from one row to the next (the tile-rounded width).
  int RowBytes() const { return m_rowBytes; }
  int Rows() const { return m_rows; }
  // The step is the row length reported by the update, not width times pixel size, because rows
  // may carry padding. Both factors are widened before multiplying so that the product is not
  // computed in int.
  uint8_t* Row(int y) const { return m_pixels + size_t(y) * size_t(m_rowBytes); }
  // The 32-bit palette of the texture (RGBA8 entries), or null when it has none.
  uint8_t* Palette32() const {
    // Other entry widths give null, since users step through the result four bytes at a time.
    if (m_texture->GetBitsPerPaletteEntry() != 32) return nullptr;
    return static_cast<uint8_t*>(m_texture->UpdatePaletteDeswizzled());
  }

 private:
  ETexture* m_texture;
  bool m_prepared = false;
  uint8_t* m_pixels = nullptr;
  int m_rowBytes = 0;
  int m_rows = 0;
};

// The fraction is dropped, not rounded: 255 x 0.3 = 76.5 becomes 76. Factors from 0 to 1 keep the
// product within a byte.
uint8_t TexUtilScaled(uint8_t v, float scale) { return uint8_t(int(float(v) * scale)); }

}  // namespace

// Shifts make the result independent of the machine's byte order: 0x11223344 gives 0x11, 0x22,
// 0x33, 0x44.
void TextureUtils::ColorToArray32(uint32_t c, uint8_t* out) {
  out[0] = uint8_t(c >> 24);
  out[1] = uint8_t(c >> 16);
  out[2] = uint8_t(c >> 8);
  out[3] = uint8_t(c);
}

void TextureUtils::ArrayToColor32(const uint8_t* in, uint32_t& out) {
  out = uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}

// One nibble per output byte, highest first: 0x1234 gives 1, 2, 3, 4. The values stay in 0 to 15
// and are not widened to the 8-bit range.
void TextureUtils::ColorToArray16A(uint16_t c, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t((c >> (12 - 4 * i)) & 0xF);
}

// Inputs must be 0 to 15. Nothing is masked, so a larger value would spill into the channel above
// it.
void TextureUtils::ArrayToColor16A(const uint8_t* in, uint16_t& out) {
  out = uint16_t(in[0] << 12 | in[1] << 8 | in[2] << 4 | in[3]);
}

// Two bits per channel, highest first: 0xE4 gives 3, 2, 1, 0.
void TextureUtils::ColorToArray8(uint8_t c, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t((c >> (6 - 2 * i)) & 0x3);
}

// Inputs must be 0 to 3, for the same lack of masking as in the 16-bit form.
void TextureUtils::ArrayToColor8(const uint8_t* in, uint8_t& out) {
  out = uint8_t(in[0] << 6 | in[1] << 4 | in[2] << 2 | in[3]);
}

// The result records whether the flag was really cleared. It has to be handed to PostUpdateEnd, so
// that a texture that was linear all along does not come out marked as swizzled.
bool TextureUtils::PrepareTextureForUpdateBegin(ETexture* texture) {
  if ((texture->GetFlags() & 0x80u) == 0) return false;
  texture->ClearSwizzleFlag();
  return true;
}

void TextureUtils::PostUpdateEnd(ETexture* texture, bool prepared) {
  if (prepared) texture->SetSwizzleFlag();
}

// Looks the texture up, copies it into dst and lets it go again. Once AddRef has succeeded every
// path reaches DelRef, a wrong resource type and a failed copy included, so the reference count
// stays balanced. The source pointer is not used after the release.
bool TextureUtils::LoadTexture(unsigned int id, ETexture* dst, const float* scale) {
  if (id == 0 || dst == nullptr) return false;
  EResource* resource = _textureman.AddRef(id, nullptr, 0);
  if (resource == nullptr) return false;
  // The texture manager holds texture resources only; anything else has no texture to give.
  ETexture* src = resource->GetTypeInfo() == &ERTexture::m_typeInfo
                      ? static_cast<ERTexture*>(resource)->GetTexture()
                      : nullptr;
  const bool copied = src != nullptr && CopyTextureByDepth(src, dst, scale);
  _textureman.DelRef(resource, EResourceManager::kDelRefNormal);
  return copied;
}

// Chooses the copy by bits per pixel, source first. The scale matters only for 32-bit
// destinations; the other copies ignore it. A pair not listed, such as 32 to 4, is refused here,
// and that conversion has to be asked for through CopyTexture32ToDxt1.
bool TextureUtils::CopyTextureByDepth(ETexture* src, ETexture* dst, const float* scale) {
  if (src == nullptr || dst == nullptr || src == dst) return false;
  const int from = src->GetBitsPerImagePixel();
  const int to = dst->GetBitsPerImagePixel();
  if (from == 32 && to == 32) return CopyTexture32To32(src, dst, scale);
  if (from == 8 && to == 32) return CopyTexture8To32(src, dst, scale);
  if (from == 32 && to == 8) return CopyTexture32To8(src, dst);
  if (from == 8 && to == 8) return CopyTexture8To8(src, dst);
  if (from == 4 && to == 4) return CopyTextureDxt1ToDxt1(src, dst);
  return false;
}

bool TextureUtils::CopyTexture32To32(ETexture* src, ETexture* dst, const float* scale) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 32 || dst->GetBitsPerImagePixel() != 32) return false;
  const int w = src->GetXSize(), h = src->GetYSize();
  // A larger destination is accepted; only its top left w x h pixels are written.
  if (dst->GetXSize() < w || dst->GetYSize() < h) return false;
  TexUtilLevel in(src, 1);
  TexUtilLevel out(dst, 2);
  if (in.Pixels() == nullptr || out.Pixels() == nullptr) return false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = in.Row(y);
    uint8_t* d = out.Row(y);
    if (scale == nullptr) {
      // Only the visible pixels are copied, as the two textures may have different row lengths.
      std::memcpy(d, s, size_t(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x, s += 4, d += 4) {
      d[0] = TexUtilScaled(s[0], scale[2]);
      d[1] = TexUtilScaled(s[1], scale[1]);
      d[2] = TexUtilScaled(s[2], scale[0]);
      // Alpha is never scaled, so tinting leaves the transparency alone.
      d[3] = s[3];
    }
  }
  return true;
}

// Expands an indexed image by looking each pixel up in the source's 32-bit palette. The optional
// scale is applied to the colour after the lookup, so the source palette itself stays unchanged.
bool TextureUtils::CopyTexture8To32(ETexture* src, ETexture* dst, const float* scale) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 8 || dst->GetBitsPerImagePixel() != 32) return false;
  if (src->GetBitsPerPaletteEntry() != 32) return false;
  const int w = src->GetXSize(), h = src->GetYSize();
  if (dst->GetXSize() < w || dst->GetYSize() < h) return false;
  TexUtilLevel in(src, 1);
  const uint8_t* palette = in.Palette32();
  TexUtilLevel out(dst, 2);
  if (in.Pixels() == nullptr || out.Pixels() == nullptr || palette == nullptr) return false;
  // A palette may hold fewer than the 256 entries a byte can address, hence the check on each
  // index below.
  const int entries = src->GetPaletteSize();
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = in.Row(y);
    uint8_t* d = out.Row(y);
    for (int x = 0; x < w; ++x, d += 4) {
      // An index past the palette reads as transparent black.
      static const uint8_t kNone[4] = {0, 0, 0, 0};
      const uint8_t* entry = s[x] < entries ? palette + 4 * s[x] : kNone;
      if (scale == nullptr) {
        std::memcpy(d, entry, 4);
        continue;
      }
      d[0] = TexUtilScaled(entry[0], scale[0]);
      d[1] = TexUtilScaled(entry[1], scale[1]);
      d[2] = TexUtilScaled(entry[2], scale[2]);
      d[3] = entry[3];
    }
  }
  return true;
}

// Copies indices and palette together, since indices mean nothing without the colours they point
// at. The entry widths must match, and the destination palette must be at least as long as the
// source's.
bool TextureUtils::CopyTexture8To8(ETexture* src, ETexture* dst) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 8 || dst->GetBitsPerImagePixel() != 8) return false;
  const int w = src->GetXSize(), h = src->GetYSize();
  if (dst->GetXSize() < w || dst->GetYSize() < h) return false;
  const int entryBits = src->GetBitsPerPaletteEntry();
  if (entryBits != dst->GetBitsPerPaletteEntry() || dst->GetPaletteSize() < src->GetPaletteSize())
    return false;
  TexUtilLevel in(src, 1);
  TexUtilLevel out(dst, 2);
  if (in.Pixels() == nullptr || out.Pixels() == nullptr) return false;
  for (int y = 0; y < h; ++y) std::memcpy(out.Row(y), in.Row(y), size_t(w));
  // Each side picks its own palette access by its own format, so the 32-bit palette format goes
  // through the deswizzled view on both ends.
  const bool rebuilt = src->GetImageFormat() == kTexUtilPalette32Format;
  const void* from = rebuilt ? src->UpdatePaletteDeswizzled() : src->UpdatePalette();
  void* to = dst->GetImageFormat() == kTexUtilPalette32Format ? dst->UpdatePaletteDeswizzled()
                                                              : dst->UpdatePalette();
  // A missing palette on either side does not fail the copy: the indices are already in place and
  // the result is still true. The size is in bytes, so 256 entries of 32 bits make 1024.
  if (from != nullptr && to != nullptr)
    std::memcpy(to, from, size_t(entryBits / 8) * size_t(src->GetPaletteSize()));
  return true;
}

// Moves compressed blocks as they are, without decoding. Neither side is made linear, so the block
// order carries over unchanged, and that is why the sizes must be equal and not just large enough.
bool TextureUtils::CopyTextureDxt1ToDxt1(ETexture* src, ETexture* dst) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 4 || dst->GetBitsPerImagePixel() != 4) return false;
  if (src->GetXSize() != dst->GetXSize() || src->GetYSize() != dst->GetYSize()) return false;
  TexUtilLevel in(src, 1, false);
  TexUtilLevel out(dst, 2, false);
  if (in.Pixels() == nullptr || out.Pixels() == nullptr) return false;
  // Four bits a pixel make half a byte: 64 x 64 takes 2048 bytes. The copy is also held to the
  // smaller of the two opened levels.
  const size_t bytes = size_t(src->GetXSize()) * size_t(src->GetYSize()) / 2;
  const size_t room =
      size_t(std::min(in.RowBytes(), out.RowBytes())) * size_t(std::min(in.Rows(), out.Rows()));
  std::memcpy(out.Pixels(), in.Pixels(), std::min(bytes, room));
  return true;
}

// Reduces true colour to a palette in two passes over the source: the first feeds the pixels to
// the quantizer, the second replaces each by the index of its closest colour. The palette can only
// be written between them, after Compute.
bool TextureUtils::CopyTexture32To8(ETexture* src, ETexture* dst) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 32 || dst->GetBitsPerImagePixel() != 8) return false;
  if (dst->GetBitsPerPaletteEntry() != 32) return false;
  const int w = src->GetXSize(), h = src->GetYSize();
  if (dst->GetXSize() != w || dst->GetYSize() != h) return false;
  ERTQuantize4D* quantizer = new ERTQuantize4D();
  if (quantizer->Init(255, unsigned(dst->GetXSize()) * 512u, nullptr, nullptr, true) == 0) {
    // The quantizer is freed by hand on this path and at the end; nothing else owns it.
    delete quantizer;
    return false;
  }
  bool done = false;
  {
    TexUtilLevel in(src, 1);
    TexUtilLevel out(dst, 2);
    uint8_t* palette = out.Palette32();
    if (in.Pixels() != nullptr && out.Pixels() != nullptr && palette != nullptr) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) quantizer->AddPixel(in.Row(y) + 4 * x);
      quantizer->Compute();
      const int entries = std::min(quantizer->GetPaletteSize(), dst->GetPaletteSize());
      for (int i = 0; i < entries; ++i) quantizer->GetPaletteEntry(i, palette + 4 * i);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int index = quantizer->GetClosestColor(in.Row(y) + 4 * x);
          // The quantizer may know more colours than the destination palette holds. With 16
          // entries an index of 40 becomes 15, and with no entries the index is 0.
          out.Row(y)[x] = uint8_t(std::min(index, std::max(entries - 1, 0)));
        }
      done = true;
    }
  }
  delete quantizer;
  return done;
}

// Compresses RGBA pixels to DXT1 blocks and rearranges them for the console's CMPR layout, where
// each 8 x 8 tile of 32 bytes holds four 4 x 4 blocks: top left, top right, bottom left, bottom
// right. Sizes that are not multiples of four are rounded up to whole blocks. Blocks that fall
// outside the destination are dropped, and destination blocks beyond the image are left untouched.
void TextureUtils::CompressToCMPR(const uint8_t* rgba, int width, int height, uint8_t* dst,
                                  int dstWidth, int dstHeight, bool transparent) {
  if (width <= 0 || height <= 0) return;
  // Declared outside the branch because rgba may point into it until the compression is done.
  std::vector<uint8_t> opaque;
  if (!transparent) {
    // Alpha plays no part: every block gets the four-colour form.
    opaque.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    rgba = opaque.data();
  }
  const int blocksAcross = (width + 3) / 4;
  const int blocksDown = (height + 3) / 4;
  std::vector<uint8_t> blocks(size_t(blocksAcross) * size_t(blocksDown) * 8);
  squish::CompressImage(rgba, width, height, blocks.data(),
                        squish::kDxt1 | squish::kColourRangeFit);
  const int tilesAcross = dstWidth / 8;
  for (int by = 0; by < blocksDown && by < dstHeight / 4; ++by)
    for (int bx = 0; bx < blocksAcross && bx < dstWidth / 4; ++bx) {
      // Blocks come row by row from the compressor but go out tile by tile. With a destination 16
      // wide, block (3, 1) belongs to tile 1 and is its fourth block: 1 x 32 + 3 x 8 = byte 56.
      const uint8_t* b = &blocks[(size_t(by) * blocksAcross + bx) * 8];
      uint8_t* out =
          dst + (size_t(by / 2) * tilesAcross + bx / 2) * 32 + ((by % 2) * 2 + bx % 2) * 8;
      // End points big-endian; each row's four 2-bit indices with the left pixel in the top bits.
      out[0] = b[1];
      out[1] = b[0];
      out[2] = b[3];
      out[3] = b[2];
      for (int r = 0; r < 4; ++r) {
        // DXT1 keeps the left pixel in the lowest bits, so the four pairs are reversed: 0xE4
        // becomes 0x1B.
        const uint8_t v = b[4 + r];
        out[4 + r] = uint8_t((v & 3) << 6 | ((v >> 2) & 3) << 4 | ((v >> 4) & 3) << 2 | (v >> 6));
      }
    }
}

bool TextureUtils::CopyTexture32ToDxt1(ETexture* src, ETexture* dst, bool transparent) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 32 || dst->GetBitsPerImagePixel() != 4) return false;
  if ((dst->GetFlags() & 0x2000u) == 0) return false;
  const int w = src->GetXSize(), h = src->GetYSize();
  if (dst->GetXSize() != w || dst->GetYSize() != h) return false;
  TexUtilLevel in(src, 1);
  // Opened without the linear step, because CompressToCMPR already writes the blocks in tile
  // order.
  TexUtilLevel out(dst, 2, false);
  if (in.Pixels() == nullptr || out.Pixels() == nullptr) return false;
  // Rows of the source's linear image are its tile-rounded width long: gather the pixels.
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) std::memcpy(&pixels[size_t(y) * w * 4], in.Row(y), size_t(w) * 4);
  // A CMPR level is half a byte a pixel over whole 8 x 8 tiles.
  CompressToCMPR(pixels.data(), w, h, out.Pixels(), out.RowBytes() * 2, out.Rows(), transparent);
  return true;
}

// Halves an image by averaging each 2 x 2 group into one pixel, so the source must be exactly
// twice the destination in both directions. Pixels whose averaged alpha falls below the threshold
// become the replacement colour as a whole; a threshold of 0 replaces nothing.
bool TextureUtils::CopyTexture32To32Half(ETexture* src, ETexture* dst, uint8_t alphaThreshold,
                                         uint32_t replacement) {
  if (!TexUtilUsable(src) || !TexUtilUsable(dst) || src == dst) return false;
  if (src->GetBitsPerImagePixel() != 32 || dst->GetBitsPerImagePixel() != 32) return false;
  const int w = dst->GetXSize(), h = dst->GetYSize();
  if (src->GetXSize() != 2 * w || src->GetYSize() != 2 * h) return false;
  TexUtilLevel in(src, 1);
  TexUtilLevel out(dst, 2);
  if (in.Pixels() == nullptr || out.Pixels() == nullptr) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p[4];
      // Two source pixels of four bytes belong to each destination column, hence the step of 8.
      ArrayToColor32(in.Row(2 * y) + 8 * x, p[0]);
      ArrayToColor32(in.Row(2 * y) + 8 * x + 4, p[1]);
      ArrayToColor32(in.Row(2 * y + 1) + 8 * x, p[2]);
      ArrayToColor32(in.Row(2 * y + 1) + 8 * x + 4, p[3]);
      uint32_t average = AveragePixels32(p[0], p[1], p[2], p[3]);
      if (GetAlpha(average) < alphaThreshold) average = replacement;
      ColorToArray32(average, out.Row(y) + 4 * x);
    }
  return true;
}

// Swaps rows from the outside in through a one-row buffer. With five rows, 0 trades with 4 and 1
// with 3, while the middle row stays.
bool TextureUtils::VerticalFlip(ETexture* texture) {
  if (!TexUtilUsable(texture)) return false;
  const int h = texture->GetYSize();
  TexUtilLevel level(texture, 0);
  if (level.Pixels() == nullptr) return false;
  const size_t rowBytes = size_t(texture->GetXSize()) * texture->GetBitsPerImagePixel() / 8;
  if (rowBytes == 0 || rowBytes > size_t(level.RowBytes())) return false;
  auto* buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(uint32_t(rowBytes), 0));
  for (int r = 0; r < h / 2; ++r) {
    uint8_t* top = level.Row(r);
    uint8_t* bottom = level.Row(h - 1 - r);
    std::memcpy(buffer, top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, buffer, rowBytes);
  }
  MainHeap()->Free(buffer);
  return true;
}

// Reduces the colour to one weighted grey and shifts it by +49, -14 and -56, held to 0 to 255. The
// input (100, 50, 200) has grey 82 and gives (131, 68, 26). The grey is taken before the first
// write, so in and out may be the same array.
void TextureUtils::ConvertColorArrayToSepia(const uint8_t* in, uint8_t* out) {
  const double grey = 0.114 * in[2] + (0.299 * in[0] + 0.587 * in[1]);
  const int g = int(grey) & 0xFF;
  out[0] = g > 206 ? 255 : uint8_t(g + 49);
  out[1] = g < 14 ? 0 : uint8_t(g - 14);
  out[2] = g < 56 ? 0 : uint8_t(g - 56);
  out[3] = in[3];
}

// Tones a texture in place at 8, 16 or 32 bits a pixel; other depths are refused before the update
// is opened.
bool TextureUtils::MakeTextureSepiaTone(ETexture* texture) {
  if (!TexUtilUsable(texture)) return false;
  const int bpp = texture->GetBitsPerImagePixel();
  if (bpp != 8 && bpp != 16 && bpp != 32) return false;
  const int w = texture->GetXSize(), h = texture->GetYSize();
  TexUtilLevel level(texture, 0);
  if (level.Pixels() == nullptr) return false;
  if (bpp == 8) {
    // An index image takes its colours from its palette: the palette is toned.
    uint8_t* palette = level.Palette32();
    if (palette == nullptr) return false;
    for (int i = 0; i < texture->GetPaletteSize(); ++i)
      ConvertColorArrayToSepia(palette + 4 * i, palette + 4 * i);
    return true;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* p = level.Row(y);
    for (int x = 0; x < w; ++x) {
      if (bpp == 32) {
        ConvertColorArrayToSepia(p + 4 * x, p + 4 * x);
        continue;
      }
      // Four 4-bit channels, widened to 8 bits for the rule and narrowed again.
      uint8_t* word = p + 2 * x;
      uint8_t channels[4];
      // The 16-bit word is stored high byte first, so it is put together and split by hand.
      ColorToArray16A(uint16_t(word[0] << 8 | word[1]), channels);
      uint8_t wide[4], toned[4];
      // Multiplying by 17 repeats the nibble, so 15 becomes 255 and 0 stays 0. The later shift by
      // 4 undoes it exactly, which leaves alpha as it was.
      for (int c = 0; c < 4; ++c) wide[c] = uint8_t(channels[c] * 17);
      ConvertColorArrayToSepia(wide, toned);
      for (int c = 0; c < 4; ++c) channels[c] = uint8_t(toned[c] >> 4);
      uint16_t packed;
      ArrayToColor16A(channels, packed);
      word[0] = uint8_t(packed >> 8);
      word[1] = uint8_t(packed);
    }
  }
  return true;
}

// Height comes before width in the arguments. Both must fit the definition's 16-bit fields. A null
// palette is allowed and gives a texture whose palette is not filled in here; otherwise the caller
// must supply 256 entries of 4 bytes.
ETexture* TextureUtils::CreateTexture8(const char* name, int height, int width,
                                       const uint8_t* palette) {
  if (_pGfx == nullptr || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
    return nullptr;
  ETextureDef def;
  def.m_imageFormat = kTexUtilPalette32Format;
  def.m_bitsPerImagePixel = 8;
  def.m_paletteSize = 256;
  def.m_bitsPerPaletteEntry = 32;
  def.m_paletteFormat = 2;
  def.m_flags = (0x80u | 0x800u) & ~0x3u;
  def.m_width = uint16_t(width);
  def.m_height = uint16_t(height);
  def.m_mipCount = 1;
  def.m_name = name;
  ETexture* texture = _pGfx->CreateTexture(def, false);
  if (texture == nullptr || palette == nullptr) return texture;
  texture->UpdateBegin(ETextureUpdateType(0));
  if (void* rebuilt = texture->UpdatePaletteDeswizzled()) std::memcpy(rebuilt, palette, 1024);
  texture->UpdateEnd();
  return texture;
}

// Mixes each colour channel by the upper pixel's alpha, which sits in the lowest byte. At alpha
// 128, 200 over 100 gives (128 x 200 + 127 x 100) / 255 = 150. The two ends return early with a
// whole pixel, so at alpha 0 the lower pixel keeps its own alpha whatever keepOverAlpha says.
uint32_t TextureUtils::BlendPixels32(uint32_t under, uint32_t over, bool keepOverAlpha) {
  const uint32_t alpha = over & 0xFF;
  if (alpha == 0) return under;
  if (alpha == 255) return over;
  uint32_t out = keepOverAlpha ? alpha : 255u;
  for (int shift = 8; shift <= 24; shift += 8) {
    const uint32_t o = (over >> shift) & 0xFF;
    const uint32_t u = (under >> shift) & 0xFF;
    out |= ((alpha * o + (255 - alpha) * u) / 255) << shift;
  }
  return out;
}

// Averages the four channels apart, alpha included, and rounds down: 1, 2, 2, 2 gives 7 / 4 = 1. A
// sum is at most 1020, so a quarter of it fits its byte and cannot reach the next channel.
uint32_t TextureUtils::AveragePixels32(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                         ((d >> shift) & 0xFF);
    out |= (sum / 4) << shift;
  }
  return out;
}
