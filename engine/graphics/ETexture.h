// The platform-neutral texture object: its definition and a guard word. The graphics device creates
// and destroys textures (EGraphics::CreateTexture, EGraphics::Destroy); the console's texture
// derives from this and receives the pixels through the update operations.
#pragma once

#include <cstddef>
#include <cstdint>

// The definition of a texture: size, pixel and palette formats, mip count and flags. Its 32 bytes
// start every texture file (big-endian) and every texture entry of a UI bundle (the 16-bit fields
// and the flags little-endian there).
struct ETextureDef {
  static constexpr uint32_t kFileSize = 32;
  // Flag bits.
  static constexpr uint32_t kTileBits = 0x3;
  static constexpr uint32_t kSwizzled = 0x80;
  static constexpr uint32_t kClearedAtLoad = 0x800;

  uint32_t m_reserved0 = 0;
  uint32_t m_reserved1 = 0;
  uint32_t m_flags = 0;
  uint32_t m_reserved2 = 0;
  uint16_t m_width = 64;
  uint16_t m_height = 64;
  uint16_t m_paletteSize = 0;
  uint16_t m_mipCount = 0;  // 0 and 1 both mean one level
  uint8_t m_imageFormat = 1;
  uint8_t m_paletteFormat = 0;  // 0: no palette
  uint8_t m_bitsPerImagePixel = 32;
  uint8_t m_bitsPerPaletteEntry = 0;
  const char* m_name = nullptr;  // the resource's name, set when loaded; not read from the bytes

  // Fills the fields from the 32 stored bytes; `littleEndian` reads the size fields and the flags
  // in the little-endian order of the UI bundles.
  void ReadFrom(const uint8_t* bytes, bool littleEndian = false);
  // The levels to read: the mip count, at least 1.
  int GetLevelCount() const { return m_mipCount > 1 ? m_mipCount : 1; }
  // The bytes of one row of a level `width` pixels wide.
  uint32_t GetRowBytes(uint32_t width) const {
    return uint32_t((uint64_t(width) * m_bitsPerImagePixel + 7) / 8);
  }
  // The palette's bytes in a file.
  uint32_t GetPaletteBytes() const {
    return uint32_t((uint64_t(m_paletteSize) * m_bitsPerPaletteEntry + 7) / 8);
  }
  // Level pixels are stored raw (not run-length coded): at most 4 bits a pixel, 32-bit RGBA, the
  // console's block format and the format the console cannot store.
  bool IsStoredRaw() const {
    return m_bitsPerImagePixel <= 4 || m_imageFormat == 1 || m_imageFormat == 0x81 ||
           m_imageFormat == 0x8F;
  }
};

enum ETextureUpdateType : int32_t { kTextureUpdateAll = 2 };

class ETexture {
 public:
  static constexpr uint32_t kAlive = 0x900DBEEF;
  static constexpr uint32_t kDead = 0xDEADBEEF;

  // In the texture manager's memory, 8-byte aligned.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ETexture() = default;
  virtual ~ETexture() { m_guard = kDead; }
  ETexture(const ETexture&) = delete;
  ETexture& operator=(const ETexture&) = delete;

  virtual void Select(int stage) {}
  virtual bool Lock() { return true; }
  virtual void Unlock() {}
  virtual void Invalidate() {}
  virtual void DisableMipmapping() {}
  virtual void UpdateBegin(ETextureUpdateType type) = 0;
  // The destination of a mip level's pixels, its pitch in bytes and the rows it holds; none here.
  virtual void* UpdateMipLevel(int level, int& pitch, int& rows) { return nullptr; }
  // The destination of the palette; none here.
  virtual void* UpdatePalette() { return nullptr; }
  virtual void* UpdatePaletteDeswizzled() { return UpdatePalette(); }
  virtual void ClearTileFlags() { m_def.m_flags &= ~ETextureDef::kTileBits; }
  virtual void ClearSwizzleFlag() { m_def.m_flags &= ~ETextureDef::kSwizzled; }
  virtual void SetSwizzleFlag() { m_def.m_flags |= ETextureDef::kSwizzled; }
  virtual void UpdateEnd() = 0;
  // Copies the definition.
  virtual bool Create(const ETextureDef& def, bool option) {
    m_def = def;
    return true;
  }
  // Prints "base test\n".
  virtual void Test1(int a, int b, int c, int d);
  virtual void Validate() {}

  // The render context takes only textures that are alive.
  bool IsValid() const { return m_guard == kAlive; }
  const ETextureDef& GetDef() const { return m_def; }
  int GetXSize() const { return m_def.m_width; }
  int GetYSize() const { return m_def.m_height; }
  uint32_t GetFlags() const { return m_def.m_flags; }
  int GetImageFormat() const { return m_def.m_imageFormat; }
  int GetPaletteFormat() const { return m_def.m_paletteFormat; }
  int GetBitsPerImagePixel() const { return m_def.m_bitsPerImagePixel; }
  int GetPaletteSize() const { return m_def.m_paletteSize; }
  int GetBitsPerPaletteEntry() const { return m_def.m_bitsPerPaletteEntry; }

 protected:
  ETextureDef m_def;
  uint32_t m_guard = kAlive;
};
