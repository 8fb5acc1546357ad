/*
 * Holds GPU textures in the console's tiled layout and lets the CPU edit them through a linear
 * copy. The outer texture picks one format object from the definition and forwards nearly every
 * call to it, so each of the two keeps its own copy of the definition. Creation sizes and
 * allocates the buffers; an update then takes the lock, hands out level or palette pointers, and
 * at its end converts, flushes the CPU cache and unlocks. Selecting builds the GX objects once,
 * then loads palettes into slots that are shared by every texture and handed out in rotation.
 */
#include "engine/ngc/ENgcTexture.h"

#include <algorithm>
#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "platform/os/os.h"

int32_t _ngcTexCount = 0;
int32_t _ngcTexMem = 0;
int32_t ENgcTextureBase::s_paletteSlot = 0;

namespace {

// The engine's shared work buffers, cleared as they are handed out.
uint8_t* NgcTextureWorkBuffer(bool linear) {
  void* buffer =
      linear ? ENgcEngine::GetSwizzledTextureWorkBuffer() : ENgcEngine::GetTextureWorkBuffer();
  // Clearing on every hand-out means that creating a second texture on these shared buffers wipes
  // the pixels of the one before it.
  if (buffer != nullptr) std::memset(buffer, 0, ENgcEngine::kTextureWorkBufferSize);
  return static_cast<uint8_t*>(buffer);
}

// Rounds up to any non-zero multiple, not only powers of two: 10 rounded to 4 gives 13 / 4 * 4 =
// 12, and 0 stays 0.
uint32_t NgcRoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

constexpr uint32_t kMaxTextureSide = 1024;
// Halving 1024 down to 1 gives 1024, 512, ... 2, 1, which is 11 levels.
constexpr int kMaxTextureLevels = 11;

// Bits per texel of a tiled format.
int NgcFormatBits(GXTexFmt format) {
  // The default covers the 16-bit formats made here, RGB5A3 and RGB565. A new format of another
  // depth needs its own case, or Create refuses it.
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
      return 4;
    case GX_TF_I8:
    case GX_TF_C8:
      return 8;
    case GX_TF_RGBA8:
      return 32;
    default:
      return 16;
  }
}

}  // namespace

// ---- ENgcTextureBase --------------------------------------------------------------------------

ENgcTextureBase::ENgcTextureBase(GXTexFmt format, int tileW, int tileH)
    : m_gxFormat(format), m_tileW(uint8_t(tileW)), m_tileH(uint8_t(tileH)) {}

// Subtracts the byte count remembered by Create, so the totals balance even if the definition has
// changed since. Work buffers belong to the engine and are not freed, while the palette memory is
// always this object's own.
ENgcTextureBase::~ENgcTextureBase() {
  if (m_counted) {
    --_ngcTexCount;
    _ngcTexMem -= int32_t(m_countedBytes);
  }
  if (!m_usesWorkBuffers) {
    if (!IsWorkBuffer(m_linear)) FreeTextureMemory(m_linear);
    FreeTextureMemory(m_image);
  }
  FreeTextureMemory(m_paletteMemory);
}

uint8_t* ENgcTextureBase::AllocTextureMemory(uint32_t bytes) {
  // A size of zero yields null, so Create fails for a palette format whose definition has no
  // palette entries.
  if (bytes == 0) return nullptr;
  return static_cast<uint8_t*>(_textureman.Alloc(bytes, 32));
}

void ENgcTextureBase::FreeTextureMemory(void* p) {
  if (p != nullptr) _textureman.Free(p);
}

bool ENgcTextureBase::IsWorkBuffer(const void* p) const {
  return p != nullptr && (p == ENgcEngine::GetTextureWorkBuffer() ||
                          p == ENgcEngine::GetSwizzledTextureWorkBuffer());
}

int ENgcTextureBase::GetBitsPerPixel() const {
  const int bpp = m_def.m_bitsPerImagePixel;
  return bpp == 24 ? 32 : bpp;
}

// Adds up the sizes of the levels before the requested one, each rounded up to whole tiles. For a
// 10 x 6 RGBA8 image with 4 x 4 tiles, level 0 is 12 x 8 texels or 384 bytes and level 1 is 8 x 4
// or 128 bytes, so level 2 starts at 512. The linear copy uses the same offsets as the tiled
// image.
uint32_t ENgcTextureBase::ComputeMipLevelOffset(int level, int& w, int& h) const {
  uint32_t offset = 0;
  const uint32_t bpp = uint32_t(GetBitsPerPixel());
  for (int i = 0;; ++i) {
    // Past 31 halvings every side is 0 (a level count from a damaged file may be that large).
    w = int(NgcRoundUp(i < 32 ? uint32_t(m_def.m_width) >> i : 0u, m_tileW));
    h = int(NgcRoundUp(i < 32 ? uint32_t(m_def.m_height) >> i : 0u, m_tileH));
    if (i == level) return offset;
    offset += (bpp * uint32_t(w) * uint32_t(h) + 7) / 8;
  }
}

uint32_t ENgcTextureBase::GetImageSize() const {
  int w, h;
  // The offset of the level just past the last one equals the size of all levels together.
  return ComputeMipLevelOffset(GetLevelCount(), w, h);
}

uint32_t ENgcTextureBase::GetPaletteBytes() const {
  return (uint32_t(m_def.m_paletteSize) * m_def.m_bitsPerPaletteEntry + 7) / 8;
}

// Fails early, before allocating, when the definition can't be held or drawn. A failure further
// down leaves the buffers allocated so far in the members, where the destructor finds them.
bool ENgcTextureBase::Create(const ETextureDef& def, bool useWorkBuffers) {
  if (!ETexture::Create(def, useWorkBuffers)) return false;
  m_initialised = false;
  const uint32_t imageSize = GetImageSize();
  // A texture without pixels, or one whose image does not fit the work buffers it asks for, has
  // nothing to hold it.
  if (imageSize == 0) return false;
  // A single-level 256 x 256 image at 32 bits takes 262144 bytes, exactly the limit, and still
  // fits.
  if (useWorkBuffers && imageSize > kWorkBufferLimit) return false;
  // The graphics processor takes at most 1024 x 1024 texels and 11 levels: a larger definition
  // (from a damaged file) is refused before any memory is asked for.
  if (m_def.m_width > kMaxTextureSide || m_def.m_height > kMaxTextureSide ||
      GetLevelCount() > kMaxTextureLevels) {
    return false;
  }
  // The image is sized by the definition's bits per pixel and converted by the format's tiles:
  // the two must agree, or a conversion would walk past the image.
  if (GetBitsPerPixel() != NgcFormatBits(m_gxFormat)) return false;
  // Counted before the allocations, so that the destructor's subtraction matches even when one of
  // them fails.
  m_counted = true;
  m_countedBytes = imageSize;
  ++_ngcTexCount;
  _ngcTexMem += int32_t(imageSize);
  m_usesWorkBuffers = useWorkBuffers;
  m_image = useWorkBuffers ? NgcTextureWorkBuffer(false) : AllocTextureMemory(imageSize);
  if (m_image == nullptr) return false;
  // An image already in the GPU layout needs no linear copy, because updates write straight into
  // it.
  if ((m_def.m_flags & kFlagSwizzled) == 0) {
    m_linear = useWorkBuffers ? NgcTextureWorkBuffer(true) : AllocTextureMemory(imageSize);
    if (m_linear == nullptr) return false;
  }
  if (m_gxFormat == GX_TF_C4 || m_gxFormat == GX_TF_C8) {
    // The size is rounded up to whole 32-byte blocks: 17 entries of 16 bits are 34 bytes and take
    // 64.
    m_paletteMemory = AllocTextureMemory(NgcRoundUp(GetPaletteBytes(), 32));
    if (m_paletteMemory == nullptr) return false;
  }
  return true;
}

bool ENgcTextureBase::Lock() {
  ++m_lockCount;
  return true;
}

void ENgcTextureBase::Unlock() { --m_lockCount; }

// Blocks until any other thread's update has ended. The type is stored only once the lock is held,
// since UpdateMipLevel and UpdateEnd of the running update still read it. Each call must be paired
// with UpdateEnd, even if UpdateMipLevel returned null.
void ENgcTextureBase::UpdateBegin(ETextureUpdateType type) {
  m_updateLock.Acquire(EMutex::kInfinite);
  m_updateType = int32_t(type);
}

// Picks the memory to hand out: the image itself if it is in GPU layout, otherwise the linear copy
// if there is one. Without a copy, type 0 gets the image and the other types have a copy made
// first. The pointer is good only until UpdateEnd, which may free the copy.
void* ENgcTextureBase::UpdateMipLevel(int level, int& rowBytes, int& rows) {
  if (level < 0 || level >= GetLevelCount() || m_image == nullptr) return nullptr;
  uint8_t* base;
  if ((m_def.m_flags & kFlagSwizzled) != 0) {
    base = m_image;
  } else if (m_linear != nullptr) {
    base = m_linear;
  } else if (m_updateType != 0) {
    // A new linear copy starts as the image: a read sees the pixels, and a write that touches only
    // part of a level converts the rest back unchanged.
    m_linear = AllocTextureMemory(GetImageSize());
    if (m_linear != nullptr) {
      std::memset(m_linear, 0, GetImageSize());
      for (int i = 0; i < GetLevelCount(); ++i) {
        int w, h;
        const uint32_t offset = ComputeMipLevelOffset(i, w, h);
        UnswizzleImage(m_image + offset, w, h, m_linear + offset);
      }
    }
    base = m_linear != nullptr ? m_linear : m_image;
  } else {
    base = m_image;
  }
  int w, h;
  const uint32_t offset = ComputeMipLevelOffset(level, w, h);
  // Row size follows the tile-rounded width, so callers must step by it and not by the
  // definition's width. A C4 level 20 texels wide is rounded to 24 and has rows of 12 bytes.
  rowBytes = (w * GetBitsPerPixel() + 7) / 8;
  rows = h;
  return base + offset;
}

void ENgcTextureBase::FreeLinearCopy() {
  // A work buffer is only let go of, because the engine owns it and other textures use it.
  if (m_linear != nullptr && !IsWorkBuffer(m_linear)) FreeTextureMemory(m_linear);
  m_linear = nullptr;
}

void ENgcTextureBase::FlushPalette() {
  // The GPU reads main memory and doesn't see the CPU's data cache, so edited entries must be
  // written back before GXLoadTlut.
  if (m_paletteMemory != nullptr) DCFlushRange(m_paletteMemory, GetPaletteBytes());
}

void ENgcTextureBase::UpdateEnd() {
  // A palette-only update leaves the image, the linear copy and the wrap modes alone.
  if (m_updateType != 3) {
    m_wrapS = (m_def.m_flags & kFlagRepeatS) != 0 ? GX_REPEAT : GX_CLAMP;
    m_wrapT = (m_def.m_flags & kFlagRepeatT) != 0 ? GX_REPEAT : GX_CLAMP;
    if ((m_def.m_flags & kFlagSwizzled) == 0) {
      // Type 0 with no linear copy wrote into the image itself: nothing to convert.
      if (m_updateType != 1 && m_linear != nullptr && m_image != nullptr) {
        for (int level = 0; level < GetLevelCount(); ++level) {
          int w, h;
          const uint32_t offset = ComputeMipLevelOffset(level, w, h);
          SwizzleImage(m_linear + offset, w, h, m_image + offset);
        }
      }
      // Unless the flag keeps it, the copy lives for one update only; the next UpdateMipLevel of a
      // type other than 0 makes it again from the image.
      if ((m_def.m_flags & kFlagKeepLinear) == 0) FreeLinearCopy();
    }
    if (m_image != nullptr) DCFlushRange(m_image, GetImageSize());
  }
  FlushPalette();
  // Released last, so a thread waiting in UpdateBegin finds the conversion and the flushes done.
  m_updateLock.Release();
}

// The flags have to go along with the wrap modes, because UpdateEnd derives the modes from the
// flags and would bring the repeat back.
void ENgcTextureBase::ClearTileFlags() {
  m_def.m_flags &= ~(kFlagRepeatS | kFlagRepeatT);
  m_wrapS = GX_CLAMP;
  m_wrapT = GX_CLAMP;
}

// Turns a texture in GPU layout into one edited through a linear copy, by filling that copy from
// the tiled image.
void ENgcTextureBase::ClearSwizzleFlag() {
  if ((m_def.m_flags & kFlagSwizzled) == 0) return;
  if (m_linear == nullptr) {
    m_linear = m_usesWorkBuffers ? NgcTextureWorkBuffer(true) : AllocTextureMemory(GetImageSize());
    // With no memory for the copy the flag stays set, and the image goes on being used as tiled.
    if (m_linear == nullptr) return;
  }
  UpdateBegin(ETextureUpdateType(2));
  for (int level = 0; level < GetLevelCount(); ++level) {
    int w, h;
    const uint32_t offset = ComputeMipLevelOffset(level, w, h);
    UnswizzleImage(m_image + offset, w, h, m_linear + offset);
  }
  UpdateEnd();
  // Cleared only after UpdateEnd. With the flag still set, UpdateEnd neither converts the copy
  // back nor frees it; clearing it earlier would lose the new copy unless the keep flag is set.
  m_def.m_flags &= ~kFlagSwizzled;
}

void ENgcTextureBase::FlushImageMemoryRange(bool sync) {
  if (m_image == nullptr) return;
  // The variant without sync returns before the write-back is sure to be complete, so a caller can
  // flush several ranges and sync once afterwards.
  if (sync)
    DCFlushRange(m_image, GetImageSize());
  else
    DCFlushRangeNoSync(m_image, GetImageSize());
}

// Hands out slots 0 to 15 and then starts over, so the seventeenth request gets slot 0 again and
// its palette replaces the one loaded there. For this reason no texture can count on its slot from
// an earlier selection.
GXTlut ENgcTextureBase::GetPaletteLocation() {
  const GXTlut slot = GXTlut(s_paletteSlot);
  s_paletteSlot = (s_paletteSlot + 1) % 16;
  return slot;
}

void ENgcTextureBase::Select(int ignored, int map) {
  const bool palette = m_paletteMemory != nullptr;
  // The texture object is built on the first selection after Create and captures the image
  // pointer, size and wrap modes as they are then. The update that sets the wrap modes therefore
  // has to come first.
  if (!m_initialised) {
    m_initialised = true;
    if (palette) {
      m_paletteSlot = GetPaletteLocation();
      GXInitTlutObj(&m_tlutObj, m_paletteMemory, GX_TL_RGB5A3, m_def.m_paletteSize);
      GXInitTexObjCI(&m_texObj, m_image, m_def.m_width, m_def.m_height, m_gxFormat, m_wrapS,
                     m_wrapT, GX_FALSE, m_paletteSlot);
    } else {
      GXInitTexObj(&m_texObj, m_image, m_def.m_width, m_def.m_height, m_gxFormat, m_wrapS, m_wrapT,
                   (m_def.m_flags & kFlagMipmap) != 0 ? GX_TRUE : GX_FALSE);
    }
    // The highest level of detail is the level count less one, so 5 levels give 4.0. The bias of
    // -1.0 moves the choice one level towards the larger images. Palette textures take the nearest
    // level, the others blend two.
    if ((m_def.m_flags & kFlagMipmap) != 0) {
      GXInitTexObjLOD(&m_texObj, palette ? GX_LIN_MIP_NEAR : GX_LIN_MIP_LIN, GX_LINEAR, 0.0f,
                      float(std::max(GetLevelCount() - 1, 0)), -1.0f, GX_TRUE, GX_TRUE, GX_ANISO_4);
    } else {
      GXInitTexObjLOD(&m_texObj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE,
                      GX_ANISO_1);
    }
  }
  // Runs on every selection, since other textures may have overwritten the slot in the meantime.
  // The texture object must name the new slot before it is loaded.
  if (palette) {
    m_paletteSlot = GetPaletteLocation();
    GXInitTexObjTlut(&m_texObj, m_paletteSlot);
    GXLoadTlut(&m_tlutObj, m_paletteSlot);
  }
  GXLoadTexObj(&m_texObj, GXTexMapID(map));
}

// ---- Formats ----------------------------------------------------------------------------------

void ENgcTextureRGBA8::SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleToRGBA8(src, w, h, dst);
}

void ENgcTextureRGBA8::UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleFromRGBA8(src, w, h, dst);
}

void ENgcTextureRGB5A3::SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleToRGB5A3(src, w, h, dst);
}

void ENgcTextureRGB5A3::UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleFromRGB5A3(src, w, h, dst);
}

void ENgcTextureC4::SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleToC4(src, w, h, dst);
}

void ENgcTextureC8::SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleToC8(src, w, h, dst);
}

void ENgcTextureC8::UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleFromC8(src, w, h, dst);
}

// The index image is the same as in plain C4; only the palette handling differs for 32-bit
// entries.
void ENgcTextureC4_32::SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleToC4(src, w, h, dst);
}

void ENgcTextureC8_32::SwizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleToC8(src, w, h, dst);
}

void ENgcTextureC8_32::UnswizzleImage(const uint8_t* src, int w, int h, uint8_t* dst) {
  ENgcTextureUtil::SwizzleFromC8(src, w, h, dst);
}

// ---- 32-bit palettes --------------------------------------------------------------------------

ENgcTexturePalette32::~ENgcTexturePalette32() {
  // Halves of the palette memory go with it; the swizzle flag may have changed since Create.
  if (!m_halvesInPaletteMemory) {
    FreeTextureMemory(m_paletteA);
    FreeTextureMemory(m_paletteB);
  }
}

// Each GPU palette takes 2 bytes per entry, so 256 entries need two halves of 512 bytes.
bool ENgcTexturePalette32::Create(const ETextureDef& def, bool useWorkBuffers) {
  if (!ENgcTextureBase::Create(def, useWorkBuffers)) return false;
  const uint32_t half = 2u * m_def.m_paletteSize;
  if ((m_def.m_flags & kFlagSwizzled) != 0) {
    // Both halves live inside the palette memory, which then holds the GPU's palettes.
    if (m_paletteMemory == nullptr || GetPaletteBytes() < 2 * half) return false;
    m_paletteA = m_paletteMemory;
    m_paletteB = m_paletteMemory + half;
    m_halvesInPaletteMemory = true;
    return true;
  }
  // Here the palette memory keeps the RGBA8 entries, and the GPU's palettes get blocks of their
  // own. If just one allocation succeeds, the destructor still frees it.
  m_paletteA = AllocTextureMemory(NgcRoundUp(half, 32));
  m_paletteB = AllocTextureMemory(NgcRoundUp(half, 32));
  return m_paletteA != nullptr && m_paletteB != nullptr;
}

// Splits each RGBA8 entry over the two palettes: 10, 20, 30, 40 becomes 20, 10 in A and 40, 30 in
// B. A null source leaves both as they are, which is what happens when the palette memory already
// holds the halves. Nothing is flushed here; callers follow up with FlushPalettes.
void ENgcTexturePalette32::RebuildPalettes(const uint8_t* rgba) {
  if (rgba == nullptr || m_paletteA == nullptr || m_paletteB == nullptr) return;
  for (int i = 0; i < m_def.m_paletteSize; ++i) {
    const uint8_t* entry = rgba + 4 * i;
    // IA8 entries: the alpha byte first, then the intensity byte.
    m_paletteA[2 * i] = entry[1];
    m_paletteA[2 * i + 1] = entry[0];
    m_paletteB[2 * i] = entry[3];
    m_paletteB[2 * i + 1] = entry[2];
  }
}

void ENgcTexturePalette32::FlushPalettes() {
  const uint32_t half = 2u * m_def.m_paletteSize;
  if (m_paletteA != nullptr) DCFlushRange(m_paletteA, half);
  if (m_paletteB != nullptr) DCFlushRange(m_paletteB, half);
}

// Binds the same index image twice, with palette A on the given map and palette B on the one after
// it, so the caller must keep map + 1 free.
void ENgcTexturePalette32::Select(int ignored, int map) {
  if (!m_initialised) {
    m_initialised = true;
    m_paletteSlot = GetPaletteLocation();
    m_paletteSlotB = GetPaletteLocation();
    GXInitTlutObj(&m_tlutObj, m_paletteA, GX_TL_IA8, m_def.m_paletteSize);
    GXInitTlutObj(&m_tlutObjB, m_paletteB, GX_TL_IA8, m_def.m_paletteSize);
    GXInitTexObjCI(&m_texObj, m_image, m_def.m_width, m_def.m_height, m_gxFormat, m_wrapS, m_wrapT,
                   GX_FALSE, m_paletteSlot);
    GXInitTexObjCI(&m_texObjB, m_image, m_def.m_width, m_def.m_height, m_gxFormat, m_wrapS, m_wrapT,
                   GX_FALSE, m_paletteSlotB);
    for (GXTexObj* obj : {&m_texObj, &m_texObjB}) {
      if ((m_def.m_flags & kFlagMipmap) != 0)
        GXInitTexObjLOD(obj, GX_LIN_MIP_NEAR, GX_LINEAR, 0.0f,
                        float(std::max(GetLevelCount() - 1, 0)), 0.0f, GX_FALSE, GX_FALSE,
                        GX_ANISO_1);
      else
        GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE,
                        GX_ANISO_1);
    }
  }
  // Two slots are taken in a row, so A and B never share one. The slots taken during the first
  // set-up are replaced here too.
  m_paletteSlot = GetPaletteLocation();
  m_paletteSlotB = GetPaletteLocation();
  GXInitTexObjTlut(&m_texObj, m_paletteSlot);
  GXInitTexObjTlut(&m_texObjB, m_paletteSlotB);
  GXLoadTlut(&m_tlutObj, m_paletteSlot);
  GXLoadTlut(&m_tlutObjB, m_paletteSlotB);
  GXLoadTexObj(&m_texObj, GXTexMapID(map));
  GXLoadTexObj(&m_texObjB, GXTexMapID(map + 1));
}

// Palettes are rebuilt for every type except a read, including palette-only updates. The base call
// has to come last because it releases the lock.
void ENgcTextureC4_32::UpdateEnd() {
  if (m_updateType != 1) {
    if ((m_def.m_flags & kFlagSwizzled) == 0) RebuildPalettes(RGBAPalette());
    FlushPalettes();
  }
  ENgcTextureBase::UpdateEnd();
}

ENgcTextureC8_32::~ENgcTextureC8_32() {
  if (m_rebuiltPalette != nullptr) MainHeap()->Free(m_rebuiltPalette);
}

// Joins palettes A and B back into RGBA8 entries, the reverse of RebuildPalettes. The buffer is
// refilled on every call, so asking again within one update discards edits already made in it.
void* ENgcTextureC8_32::UpdatePaletteDeswizzled() {
  if (m_rebuiltPalette == nullptr) {
    const uint32_t bytes = 4u * m_def.m_paletteSize;
    if (bytes == 0) return nullptr;
    // This buffer comes from the main heap, not the texture manager, and must go back to the same
    // heap.
    m_rebuiltPalette = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(bytes, 32, 0, 0));
  }
  if (m_paletteA != nullptr && m_paletteB != nullptr) {
    for (int i = 0; i < m_def.m_paletteSize; ++i) {
      uint8_t* entry = m_rebuiltPalette + 4 * i;
      entry[0] = m_paletteA[2 * i + 1];
      entry[1] = m_paletteA[2 * i];
      entry[2] = m_paletteB[2 * i + 1];
      entry[3] = m_paletteB[2 * i];
    }
  }
  return m_rebuiltPalette;
}

void ENgcTextureC8_32::UpdateEnd() {
  if (m_updateType != 1) {
    const bool swizzled = (m_def.m_flags & kFlagSwizzled) != 0;
    // In GPU layout the palettes are rebuilt only if the caller asked for the editable entries;
    // otherwise A and B already hold what the GPU reads.
    if (!swizzled || m_rebuiltPalette != nullptr) {
      RebuildPalettes(m_rebuiltPalette != nullptr ? m_rebuiltPalette : RGBAPalette());
      // Keep the edited entries in the RGBA8 palette too, so that a later update rebuilds the
      // GPU's palettes from them rather than from the entries before the edit.
      if (m_rebuiltPalette != nullptr && RGBAPalette() != nullptr)
        std::memcpy(m_paletteMemory, m_rebuiltPalette,
                    std::min<uint32_t>(GetPaletteBytes(), 4u * m_def.m_paletteSize));
    }
    FlushPalettes();
  }
  // Dropped after every update, reads included, so the pointer from UpdatePaletteDeswizzled ends
  // here and edits made during a read are lost. This is done while the lock is still held.
  if (m_rebuiltPalette != nullptr) {
    MainHeap()->Free(m_rebuiltPalette);
    m_rebuiltPalette = nullptr;
  }
  ENgcTextureBase::UpdateEnd();
}

// ---- ENgcTexture ------------------------------------------------------------------------------

ENgcTexture::~ENgcTexture() { delete m_format; }

ENgcTextureBase* ENgcTexture::MakeFormat(const ETextureDef& def) {
  const bool palette32 = def.m_bitsPerPaletteEntry == 32;
  switch (def.m_imageFormat) {
    case 0x01:
    case 0x85:
      return new ENgcTextureRGBA8();
    case 0x81:
      return new ENgcTextureCMPR();
    case 0x82:
      return new ENgcTextureRGB5A3();
    case 0x83:
      return new ENgcTextureC4();
    case 0x84:
      return new ENgcTextureC8();
    case 0x89:
      return new ENgcTextureC4_32();
    case 0x8A:
      return new ENgcTextureC8_32();
    case 0x8B:
      return new ENgcTexture565();
    case 0x00:
      // Code 0 names no format by itself, so the pixel depth decides, and only together with
      // 32-bit palette entries.
      if (palette32 && def.m_bitsPerImagePixel == 4) return new ENgcTextureC4_32();
      if (palette32 && def.m_bitsPerImagePixel == 8) return new ENgcTextureC8_32();
      return nullptr;
    default:
      return nullptr;
  }
}

bool ENgcTexture::Create(const ETextureDef& def, bool useWorkBuffers) {
  if (!ETexture::Create(def, useWorkBuffers)) return false;
  // Creating again replaces the earlier format object and its buffers. If the new object's own
  // Create fails it stays in place until the next Create or the destructor, so callers must go by
  // the result.
  delete m_format;
  m_format = MakeFormat(def);
  if (m_format == nullptr) return false;
  return m_format->Create(def, useWorkBuffers);
}

void ENgcTexture::UpdateBegin(ETextureUpdateType type) {
  if (m_format != nullptr) m_format->UpdateBegin(type);
}

void* ENgcTexture::UpdateMipLevel(int level, int& rowBytes, int& rows) {
  // When null comes back for want of a format object, rowBytes and rows are left untouched.
  return m_format != nullptr ? m_format->UpdateMipLevel(level, rowBytes, rows) : nullptr;
}

void* ENgcTexture::UpdatePalette() {
  return m_format != nullptr ? m_format->UpdatePalette() : nullptr;
}

void* ENgcTexture::UpdatePaletteDeswizzled() {
  return m_format != nullptr ? m_format->UpdatePaletteDeswizzled() : nullptr;
}

// The flags are stored both here and in the format object, so both must change to stay in step;
// the swizzle flag methods below do the same.
void ENgcTexture::ClearTileFlags() {
  ETexture::ClearTileFlags();
  if (m_format != nullptr) m_format->ClearTileFlags();
}

void ENgcTexture::ClearSwizzleFlag() {
  ETexture::ClearSwizzleFlag();
  if (m_format != nullptr) m_format->ClearSwizzleFlag();
}

void ENgcTexture::SetSwizzleFlag() {
  ETexture::SetSwizzleFlag();
  if (m_format != nullptr) m_format->SetSwizzleFlag();
}

void ENgcTexture::UpdateEnd() {
  if (m_format != nullptr) m_format->UpdateEnd();
}

void ENgcTexture::Select(int ignored, int map) {
  if (m_format != nullptr) m_format->Select(ignored, map);
}

GXTexFmt ENgcTexture::GetGXTexFmt() const {
  // Without a format object the answer is RGBA8, so a caller can't tell from it whether creation
  // succeeded.
  return m_format != nullptr ? m_format->GetGXTexFmt() : GX_TF_RGBA8;
}

void ENgcTexture::FlushImageMemoryRange(bool sync) {
  if (m_format != nullptr) m_format->FlushImageMemoryRange(sync);
}

void* ENgcTexture::operator new(std::size_t size) { return _textureman.Alloc(size, 8); }

void ENgcTexture::operator delete(void* p) { _textureman.Free(p); }

// The GPU writes tiled texels straight into the image memory, so no conversion is needed and an
// existing linear copy is not updated.
void ENgcTexture::CopyFrameBufferIntoTexture() {
  if (m_format == nullptr || m_format->GetImageMemory() == nullptr) return;
  GXSetTexCopySrc(0, 0, m_def.m_width, m_def.m_height);
  GXSetTexCopyDst(m_def.m_width, m_def.m_height, m_format->GetGXTexFmt(), GX_FALSE);
  GXCopyTex(m_format->GetImageMemory(), GX_TRUE);
  // Makes later drawing wait for the copy, so that it can't sample a half-written texture.
  GXPixModeSync();
}
