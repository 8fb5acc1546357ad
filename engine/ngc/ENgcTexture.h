// The console's textures. ENgcTexture is the thin wrapper the engine sees; it owns one format
// object derived from ENgcTextureBase, chosen by the definition's image format code. The format
// object holds the image in the GPU's tiled layout, an optional linear copy the CPU edits, the
// palette(s) and the GX texture and palette objects; it converts the linear copy back into the
// tiled layout at the end of an update and binds itself to a texture map when the renderer selects
// it.
//
// Update protocol: UpdateBegin(type), UpdateMipLevel(level, rowBytes, rows) per level read or
// written, UpdateEnd(). Types: 0 writes in place when there is no linear copy, 1 reads (nothing is
// converted back), 2 writes (the linear copy is converted back), 3 touches only the palette. An
// update holds the texture's own lock from UpdateBegin to UpdateEnd.
//
// Definition flags: 0x1 / 0x2 repeat in S / T, 0x20 mipmapped, 0x80 the image memory holds the GPU
// layout (no linear copy), 0x800 keep the linear copy after an update, 0x2000 may receive run-time
// DXT1 output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/thread/EMutex.h"
#include "engine/graphics/ETexture.h"
#include "platform/gx/gx.h"

// Live format objects and the bytes of their image memory.
extern int32_t _ngcTexCount;
extern int32_t _ngcTexMem;

class ENgcTextureBase : public ETexture {
 public:
  static constexpr uint32_t kFlagRepeatS = 0x1;
  static constexpr uint32_t kFlagRepeatT = 0x2;
  static constexpr uint32_t kFlagMipmap = 0x20;
  static constexpr uint32_t kFlagSwizzled = 0x80;
  static constexpr uint32_t kFlagKeepLinear = 0x800;
  static constexpr uint32_t kFlagDxt1Target = 0x2000;
  // An image on the shared work buffers must fit in one of them.
  static constexpr uint32_t kWorkBufferLimit = 0x40000;

  ENgcTextureBase(GXTexFmt format, int tileW, int tileH);
  ~ENgcTextureBase() override;

  bool Lock() override;
  void Unlock() override;
  void Invalidate() override {}
  void UpdateBegin(ETextureUpdateType type) override;
  void* UpdateMipLevel(int level, int& rowBytes, int& rows) override;
  void* UpdatePalette() override { return m_paletteMemory; }
  void* UpdatePaletteDeswizzled() override { return m_paletteMemory; }
  void ClearTileFlags() override;
  void ClearSwizzleFlag() override;
  void SetSwizzleFlag() override { m_def.m_flags |= kFlagSwizzled; }
  void UpdateEnd() override;
  bool Create(const ETextureDef& def, bool useWorkBuffers) override;

  virtual int GetTEVStageCount() const { return 1; }
  virtual int GetTEXCount() const { return 1; }
  // Binds the texture (and its palette) to texture map `map`; the first argument is not used.
  virtual void Select(int ignored, int map);
  // Linear to tiled and back for one level of w x h (tile-rounded); formats without a conversion
  // touch nothing.
  virtual void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) = 0;
  virtual void UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {}

  // The byte offset of mip level `level`; w and h receive its tile-rounded size.
  uint32_t ComputeMipLevelOffset(int level, int& w, int& h) const;
  // The size of every level together.
  uint32_t GetImageSize() const;
  int GetLevelCount() const { return m_def.m_mipCount > 1 ? m_def.m_mipCount : 1; }
  // Bits per image pixel, 24 counted as 32.
  int GetBitsPerPixel() const;
  // The palette slots GX_TLUT0 to GX_TLUT15, taken in turn by every texture.
  static GXTlut GetPaletteLocation();
  static void ResetPaletteLocation() { s_paletteSlot = 0; }

  GXTexFmt GetGXTexFmt() const { return m_gxFormat; }
  uint8_t* GetImageMemory() const { return m_image; }
  uint8_t* GetLinearCopy() const { return m_linear; }
  uint8_t* GetPaletteMemory() const { return m_paletteMemory; }
  uint32_t GetPaletteBytes() const;
  GXTexWrapMode GetWrapS() const { return m_wrapS; }
  GXTexWrapMode GetWrapT() const { return m_wrapT; }
  const GXTexObj& GetTexObj() const { return m_texObj; }
  GXTlut GetPaletteSlot() const { return m_paletteSlot; }
  int GetLockCount() const { return m_lockCount; }
  void FlushImageMemoryRange(bool sync);

 protected:
  // A block of the texture manager's memory (32-byte aligned), or null.
  static uint8_t* AllocTextureMemory(uint32_t bytes);
  static void FreeTextureMemory(void* p);
  bool IsWorkBuffer(const void* p) const;
  void FreeLinearCopy();
  void FlushPalette();

  EMutex m_updateLock;
  int32_t m_lockCount = 0;
  GXTexObj m_texObj{};
  GXTexWrapMode m_wrapS = GX_CLAMP;
  GXTexWrapMode m_wrapT = GX_CLAMP;
  GXTexFmt m_gxFormat;
  uint8_t* m_image = nullptr;
  uint8_t* m_linear = nullptr;
  uint8_t m_tileW;
  uint8_t m_tileH;
  bool m_initialised = false;
  GXTlutObj m_tlutObj{};
  uint8_t* m_paletteMemory = nullptr;
  GXTlut m_paletteSlot = GX_TLUT0;
  int32_t m_updateType = 0;
  bool m_usesWorkBuffers = false;
  bool m_counted = false;
  uint32_t m_countedBytes = 0;

  static int32_t s_paletteSlot;
};

class ENgcTextureRGBA8 : public ENgcTextureBase {
 public:
  ENgcTextureRGBA8() : ENgcTextureBase(GX_TF_RGBA8, 4, 4) {}
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
  void UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
};

class ENgcTextureCMPR : public ENgcTextureBase {
 public:
  ENgcTextureCMPR() : ENgcTextureBase(GX_TF_CMPR, 8, 8) {}
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override {}
};

class ENgcTextureRGB5A3 : public ENgcTextureBase {
 public:
  ENgcTextureRGB5A3() : ENgcTextureBase(GX_TF_RGB5A3, 4, 4) {}
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
  void UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
};

class ENgcTextureC4 : public ENgcTextureBase {
 public:
  ENgcTextureC4() : ENgcTextureBase(GX_TF_C4, 8, 8) {}
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
};

class ENgcTextureC8 : public ENgcTextureBase {
 public:
  ENgcTextureC8() : ENgcTextureBase(GX_TF_C8, 8, 4) {}
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
  void UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
};

class ENgcTexture565 : public ENgcTextureBase {
 public:
  ENgcTexture565() : ENgcTextureBase(GX_TF_RGB565, 4, 4) {}
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override {}
};

// Palette textures whose palette holds RGBA8 entries (bytes red, green, blue, alpha). The GPU gets
// two IA8 palettes built from it, A = (alpha byte green, intensity red) and B = (alpha byte alpha,
// intensity blue), over the same index image; the texture-environment set-up joins the two reads.
class ENgcTexturePalette32 : public ENgcTextureBase {
 public:
  using ENgcTextureBase::ENgcTextureBase;
  ~ENgcTexturePalette32() override;
  bool Create(const ETextureDef& def, bool useWorkBuffers) override;
  int GetTEVStageCount() const override { return 2; }
  int GetTEXCount() const override { return 2; }
  void Select(int ignored, int map) override;
  uint8_t* GetPaletteA() const { return m_paletteA; }
  uint8_t* GetPaletteB() const { return m_paletteB; }

 protected:
  // Palettes A and B from the RGBA8 palette at `rgba`, flushed.
  void RebuildPalettes(const uint8_t* rgba);
  void FlushPalettes();
  // The RGBA8 palette in the palette memory; null when the memory holds palettes A and B instead.
  uint8_t* RGBAPalette() const { return m_halvesInPaletteMemory ? nullptr : m_paletteMemory; }

  GXTexObj m_texObjB{};
  GXTlutObj m_tlutObjB{};
  GXTlut m_paletteSlotB = GX_TLUT0;
  uint8_t* m_paletteA = nullptr;
  uint8_t* m_paletteB = nullptr;
  // Palettes A and B are the two halves of the palette memory (created in GPU layout).
  bool m_halvesInPaletteMemory = false;
};

class ENgcTextureC4_32 : public ENgcTexturePalette32 {
 public:
  ENgcTextureC4_32() : ENgcTexturePalette32(GX_TF_C4, 8, 8) {}
  void UpdateEnd() override;
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
};

class ENgcTextureC8_32 : public ENgcTexturePalette32 {
 public:
  ENgcTextureC8_32() : ENgcTexturePalette32(GX_TF_C8, 8, 4) {}
  ~ENgcTextureC8_32() override;
  void UpdateEnd() override;
  // The palette as RGBA8 entries for the caller to edit; UpdateEnd turns it back into the GPU's
  // palettes.
  void* UpdatePaletteDeswizzled() override;
  void SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
  void UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) override;
  uint8_t* GetRebuiltPalette() const { return m_rebuiltPalette; }

 private:
  uint8_t* m_rebuiltPalette = nullptr;
};

class ENgcTexture : public ETexture {
 public:
  // Objects live in the texture manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ENgcTexture() = default;
  ~ENgcTexture() override;

  bool Lock() override { return m_format != nullptr && m_format->Lock(); }
  void Unlock() override {
    if (m_format != nullptr) m_format->Unlock();
  }
  void Invalidate() override {}
  void UpdateBegin(ETextureUpdateType type) override;
  void* UpdateMipLevel(int level, int& rowBytes, int& rows) override;
  void* UpdatePalette() override;
  void* UpdatePaletteDeswizzled() override;
  void ClearTileFlags() override;
  void ClearSwizzleFlag() override;
  void SetSwizzleFlag() override;
  void UpdateEnd() override;
  // Copies the definition, makes the format object of its format code and creates it; false when
  // the code has no format or its creation fails.
  bool Create(const ETextureDef& def, bool useWorkBuffers) override;
  // Binds the format object to texture map `map` (the renderer's SetTexture calls this form; the
  // one-argument selection of ETexture does nothing here). The first argument is not used.
  virtual void Select(int ignored, int map);

  ENgcTextureBase* GetFormat() const { return m_format; }
  GXTexFmt GetGXTexFmt() const;
  int GetTEVStageCount() const { return m_format != nullptr ? m_format->GetTEVStageCount() : 1; }
  int GetTEXCount() const { return m_format != nullptr ? m_format->GetTEXCount() : 1; }
  void FlushImageMemoryRange(bool sync);
  // The top-left width x height of the embedded frame buffer becomes the image; the frame buffer is
  // cleared.
  void CopyFrameBufferIntoTexture();

  // The format object for an image format code (null for an unknown one).
  static ENgcTextureBase* MakeFormat(const ETextureDef& def);

 private:
  ENgcTextureBase* m_format = nullptr;
};
