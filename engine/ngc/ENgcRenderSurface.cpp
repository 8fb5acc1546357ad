/*
 * Backs an off-screen surface with a 32-bit texture that the graphics device creates and this
 * class destroys. Create makes the texture and then stores the definition; Deselect fills the
 * texture from the embedded frame buffer, and GetImageData and CopyToTexture read what the last
 * copy left there. The readers and Deselect test the texture pointer first, because a failed
 * creation leaves it null.
 */
#include "engine/ngc/ENgcRenderSurface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "platform/gx/gx.h"

ENgcRenderSurface::~ENgcRenderSurface() { DestroySubtextures(); }

bool ENgcRenderSurface::Create(const ERenderSurfaceDef& def) {
  if (_pGfx == nullptr || def.m_width <= 0 || def.m_height <= 0 || def.m_width > 1024 ||
      def.m_height > 1024)
    return false;
  ETextureDef texDef;
  texDef.m_imageFormat = 0x01;
  texDef.m_bitsPerImagePixel = 32;
  texDef.m_mipCount = 1;
  texDef.m_width = uint16_t(def.m_width);
  texDef.m_height = uint16_t(def.m_height);
  texDef.m_flags = ENgcTextureBase::kFlagSwizzled;
  // A second Create replaces the texture. The size checks come earlier, so a refused definition
  // leaves the existing texture in place, while a failed creation leaves none.
  DestroySubtextures();
  m_texture = static_cast<ENgcTexture*>(_pGfx->CreateTexture(texDef, false));
  if (m_texture == nullptr) return false;
  m_texture->FlushImageMemoryRange(true);
  return ERenderSurface::Create(def);
}

void ENgcRenderSurface::DestroySubtextures() {
  if (m_texture != nullptr && _pGfx != nullptr) _pGfx->Destroy(m_texture);
  m_texture = nullptr;
}

ETexture* ENgcRenderSurface::GetTexture() { return m_texture; }

void ENgcRenderSurface::GetImageData(void* out) {
  if (m_texture == nullptr || m_texture->GetFormat() == nullptr || out == nullptr) return;
  ENgcTextureBase* format = m_texture->GetFormat();
  // w and h come back in pixels, padded to whole tiles. If a surface 50 wide has w = 52, row 1
  // starts at byte 208 of the linear copy but at byte 200 of the output, so the rows are copied
  // one by one.
  int w = 0, h = 0;
  format->ComputeMipLevelOffset(0, w, h);
  // The image covers whole tiles: unswizzle them, then keep the surface's own rectangle.
  std::vector<uint8_t> linear(size_t(w) * size_t(h) * 4);
  ENgcTextureUtil::SwizzleFromRGBA8(format->GetImageMemory(), w, h, linear.data());
  auto* dst = static_cast<uint8_t*>(out);
  const size_t rowBytes = size_t(m_def.m_width) * 4;
  for (int y = 0; y < m_def.m_height; ++y)
    std::memcpy(dst + y * rowBytes, &linear[size_t(y) * w * 4], rowBytes);
}

void ENgcRenderSurface::Deselect() {
  if (m_texture != nullptr && m_texture->GetFormat() != nullptr) {
    const uint16_t w = uint16_t(m_def.m_width), h = uint16_t(m_def.m_height);
    static const uint8_t kNoPattern[12][2] = {};
    static const uint8_t kNoFilter[7] = {};
    // The copy takes pixels unfiltered, without antialiasing or vertical blending between lines.
    GXSetCopyFilter(GX_FALSE, kNoPattern, GX_FALSE, kNoFilter);
    GXSetTexCopySrc(0, 0, w, h);
    GXSetTexCopyDst(uint16_t(m_texture->GetXSize()), uint16_t(m_texture->GetYSize()),
                    m_texture->GetGXTexFmt(), GX_FALSE);
    GXCopyTex(m_texture->GetFormat()->GetImageMemory(), GX_TRUE);
    GXPixModeSync();
    // The texture cache may still hold texels from before the copy; without this the next draw
    // could sample them.
    GXInvalidateTexAll();
    GXDrawDone();
  }
  m_selected = 0;
}

bool ENgcRenderSurface::CopyToTexture(ETexture* dst) {
  if (dst == nullptr || m_texture == nullptr || m_texture->GetFormat() == nullptr) return false;
  const int depth = dst->GetBitsPerImagePixel();
  const int own = m_texture->GetBitsPerImagePixel();
  if (depth == own) {
    int srcRowBytes = 0, srcRows = 0, rowBytes = 0, rows = 0;
    ENgcTextureBase* format = m_texture->GetFormat();
    format->ComputeMipLevelOffset(0, srcRowBytes, srcRows);
    // Despite the names, the first two factors are the padded width and height in pixels: 64 x 48
    // at 32 bits gives 12288 bytes. The copy below is capped at what the destination level holds.
    const size_t size = size_t(srcRowBytes) * srcRows * own / 8;
    dst->UpdateBegin(ETextureUpdateType(2));
    void* level = dst->UpdateMipLevel(0, rowBytes, rows);
    if (level != nullptr)
      std::memcpy(level, format->GetImageMemory(), std::min(size, size_t(rowBytes) * rows));
    dst->UpdateEnd();
    return true;
  }
  if (depth != 16 || own != 32) return false;
  dst->ClearSwizzleFlag();
  dst->UpdateBegin(ETextureUpdateType(2));
  int dstRowBytes = 0, dstRows = 0;
  auto* out = static_cast<uint8_t*>(dst->UpdateMipLevel(0, dstRowBytes, dstRows));
  // With the swizzle flag clear on both textures, the rows are addressed linearly below. Both
  // flags are set again only after UpdateEnd.
  m_texture->ClearSwizzleFlag();
  m_texture->UpdateBegin(ETextureUpdateType(1));
  int srcRowBytes = 0, srcRows = 0;
  auto* in = static_cast<const uint8_t*>(m_texture->UpdateMipLevel(0, srcRowBytes, srcRows));
  if (in != nullptr && out != nullptr) {
    // Rows of the surface's width, within what both images hold.
    const int w = std::min({m_def.m_width, dstRowBytes / 2, srcRowBytes / 4});
    const int h = std::min({m_def.m_height, dstRows, srcRows});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = in + size_t(y) * srcRowBytes + 4 * x;
        // Each colour keeps its top five bits and any alpha but 0 sets bit 15: (0x30, 0x50, 0xC0,
        // 0xFF) gives 0x1800 | 0x0140 | 0x0018 | 0x8000 = 0x9958.
        uint16_t v = uint16_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        if (p[3] != 0) v |= 0x8000;
        uint8_t* q = out + size_t(y) * dstRowBytes + 2 * x;
        // High byte first, the GPU's order, whatever the byte order of the host.
        q[0] = uint8_t(v >> 8);
        q[1] = uint8_t(v);
      }
  }
  m_texture->UpdateEnd();
  m_texture->SetSwizzleFlag();
  dst->UpdateEnd();
  dst->SetSwizzleFlag();
  return true;
}
