// The platform-neutral texture object: its definition and a guard word. The graphics device creates
// and destroys textures (EGraphics::CreateTexture, EGraphics::Destroy); the console's texture
// derives from this and receives the pixels through the update operations.
#pragma once

#include <cstddef>
#include <cstdint>

// The definition of a texture: size, pixel and palette formats, mip count and flags.
struct ETextureDef {
  uint32_t m_reserved0 = 0;
  uint32_t m_reserved1 = 0;
  uint32_t m_flags = 0;  // 0x3 tiling bits, 0x80 swizzled
  uint32_t m_reserved2 = 0;
  uint16_t m_width = 64;
  uint16_t m_height = 64;
  uint16_t m_paletteSize = 0;
  uint16_t m_mipCount = 0;  // 0 and 1 both mean one level
  uint8_t m_imageFormat = 1;
  uint8_t m_paletteFormat = 0;  // 0: no palette
  uint8_t m_bitsPerImagePixel = 32;
  uint8_t m_bitsPerPaletteEntry = 0;
  const char* m_name = nullptr;  // the resource's name, set when loaded
};

enum ETextureUpdateType : int32_t {};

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
  // The destination of a mip level's pixels and its pitch in bytes; none here.
  virtual void* UpdateMipLevel(int level, int& pitch, int& rows) { return nullptr; }
  virtual void* UpdatePalette() { return nullptr; }
  virtual void* UpdatePaletteDeswizzled() { return UpdatePalette(); }
  virtual void ClearTileFlags() { m_def.m_flags &= ~0x3u; }
  virtual void ClearSwizzleFlag() { m_def.m_flags &= ~0x80u; }
  virtual void SetSwizzleFlag() { m_def.m_flags |= 0x80u; }
  virtual void UpdateEnd() = 0;
  // Copies the definition.
  virtual bool Create(const ETextureDef& def, bool option) {
    m_def = def;
    return true;
  }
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
