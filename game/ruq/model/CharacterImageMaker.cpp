/*
 * Draws a posed character off screen over a magenta key and turns the picture into a texture of 8,
 * 16 or 32 bits a pixel, where the key becomes transparent or, at 16 bits, can show a background.
 * CreateImage leads: InitWindow picks the surface and camera, the character is posed and rendered,
 * and the copied surface goes through CopyToFinalImage. A 32 by 32 picture is drawn at 64 by 64
 * and halved. The steps share the size and depth members, which must match the texture being
 * handled, so overrides belong before CreateImage.
 */
#include "game/ruq/model/CharacterImageMaker.h"

#include <algorithm>
#include <cstring>

#include "base/EMat4.h"
#include "base/ERTQuantize.h"
#include "base/EVec2.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/world/instances/TukRenderer.h"

namespace {

// Level 0 of a texture opened for one scope: read (type 1), written (type 2) or edited (type 0).
class ImageMakerLevel {
 public:
  // Prepares the texture, begins the update and then fetches the pixels; the destructor undoes
  // this in reverse and hands m_prepared back. The pixels can be null, so callers test Pixels()
  // before using Row().
  ImageMakerLevel(ETexture* texture, int type) : m_texture(texture) {
    m_prepared = TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(ETextureUpdateType(type));
    m_pixels = static_cast<uint8_t*>(texture->UpdateMipLevel(0, m_rowBytes, m_rows));
  }
  ~ImageMakerLevel() {
    m_texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(m_texture, m_prepared);
  }
  // A copy would end the same update a second time in its destructor.
  ImageMakerLevel(const ImageMakerLevel&) = delete;
  ImageMakerLevel& operator=(const ImageMakerLevel&) = delete;

  uint8_t* Pixels() const { return m_pixels; }
  // Steps by the row size the texture reported, which need not equal width times pixel size.
  uint8_t* Row(int y) const { return m_pixels + size_t(y) * size_t(m_rowBytes); }
  int Rows() const { return m_rows; }
  int RowBytes() const { return m_rowBytes; }
  // Null unless the palette entries are 32 bits wide, because callers step through it four bytes
  // at a time.
  uint8_t* Palette32() const {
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

// A pixel of the key colour in its 16-bit form (RGB5A3 opaque: red in bits 14-10, green 9-5, blue
// 4-0), each channel taken as 8 bits with its 5 bits at the top.
bool ImageMakerIsKey16(uint16_t pixel) {
  // The limits leave room for rounding: red and blue need a 5-bit value of at least 25 (25 << 3 is
  // 200), green at most 1. Bit 15 is not looked at. 0xFC1F gives 248, 0, 248 and counts as key.
  const int r = ((pixel >> 10) & 0x1F) << 3;
  const int g = ((pixel >> 5) & 0x1F) << 3;
  const int b = (pixel & 0x1F) << 3;
  return r >= 200 && g <= 8 && b >= 200;
}

// An RGBA colour in the 16-bit opaque form.
uint16_t ImageMakerTo16(const uint8_t* rgba) {
  // Drops the low three bits of each channel and ignores alpha: 255, 0, 255 becomes 0x8000 |
  // 0x7C00 | 0x1F, which is 0xFC1F.
  return uint16_t(0x8000 | (rgba[0] >> 3) << 10 | (rgba[1] >> 3) << 5 | rgba[2] >> 3);
}

}  // namespace

// Full red and blue without green is what the key tests in CopyToFinalImage look for, so this
// colour and those tests must change together.
const EVec4 CharacterImageMaker::kDefaultBackgroundColor(1.0f, 0.0f, 1.0f, 1.0f);
const uint8_t CharacterImageMaker::kClearPinkArray[4] = {255, 0, 255, 0};
const EVec3 CharacterImageMaker::kDefaultLightAmbientColor(0.75f, 0.75f, 0.75f);
const EVec3 CharacterImageMaker::kDefaultDirLightColor[4] = {
    EVec3(0.6f, 0.6f, 0.8f), EVec3(0.9f, 0.9f, 0.8f), EVec3(1.2f, 1.2f, 1.2f),
    EVec3(0.0f, 0.0f, 0.0f)};
const EVec3 CharacterImageMaker::kDefaultDirLightDir[4] = {
    EVec3(-1.0f, -1.0f, -1.1f), EVec3(1.0f, -1.0f, 0.0f), EVec3(1.0f, 1.0f, 0.5f),
    EVec3(0.0f, 0.0f, 0.0f)};
// Position and target share one height, so the view is level; the child's camera differs only in
// that height, 1.2 instead of 1.72.
const EVec3 CharacterImageMaker::kDefaultCameraPos(-0.23f, 1.6f, 1.72f);
const EVec3 CharacterImageMaker::kDefaultCameraTarget(0.02f, 0.0f, 1.72f);
const EVec3 CharacterImageMaker::kDefaultCameraUp(0.0f, 0.0f, 1.0f);
const EVec3 CharacterImageMaker::kChildCameraPos(-0.23f, 1.6f, 1.2f);
const EVec3 CharacterImageMaker::kChildCameraTarget(0.02f, 0.0f, 1.2f);
const EVec3 CharacterImageMaker::kChildCameraUp(0.0f, 0.0f, 1.0f);

CharacterImageMaker::CharacterImageMaker() = default;

CharacterImageMaker::~CharacterImageMaker() {
  DropBackground();
  m_controller.Deallocate(this);
}

// CopyToFinalImage accepts only depths 8, 16 and 32; another depth is found out after the drawing,
// and CreateImage then returns null. In shadow map mode CreateImage replaces these values.
void CharacterImageMaker::OverrideImageSize(unsigned int width, unsigned int height,
                                            unsigned int depth) {
  m_width = width;
  m_height = height;
  m_depth = depth;
}

void CharacterImageMaker::OverrideCamera(const EVec3& position, const EVec3& target,
                                         const EVec3& up, float fieldOfView) {
  m_cameraPosition = position;
  m_cameraTarget = target;
  m_cameraUp = up;
  m_fieldOfView = fieldOfView;
}

// Clearing the pointer makes a repeated call harmless, which matters because the destructor,
// OverrideBackground and CopyToFinalImage all come here.
void CharacterImageMaker::DropBackground() {
  if (m_background != nullptr) _textureman.DelRef(m_background, EResourceManager::kDelRefNormal);
  m_background = nullptr;
}

// Gives up the earlier background's reference first, so an id of 0 simply removes it. Its pixels
// are used only for 16-bit images, and only if its size matches.
void CharacterImageMaker::OverrideBackground(uint32_t textureId) {
  DropBackground();
  if (textureId != 0)
    m_background = static_cast<ERTexture*>(_textureman.AddRef(textureId, nullptr, 0));
}

// Needs the controller's node matrices, so CreateImage calls it after PoseCharacter. Without a
// model or matrices it draws nothing and reports no error, leaving just the key colour.
void CharacterImageMaker::RenderCharacter(ERC* rc) {
  if (m_model == nullptr || rc == nullptr) return;
  EMat4* matrices = m_controller.GetNodeMatrices();
  const int count = m_controller.GetNodeCount();
  if (matrices == nullptr || count <= 0) return;
  TukRenderer::Render(rc, m_model, m_controller, m_skinShader, matrices, unsigned(count), true,
                      true);
}

// Uses the shadow map's surface if asked for and available, otherwise creates one. Only a created
// surface is stored in own, and the caller must destroy it; on failure own is left as it was.
bool CharacterImageMaker::InitWindow(E3DWindow& window, ERC* rc, ERenderSurface** own) {
  ERenderSurface* surface = nullptr;
  if (m_useShadowMap) surface = _pGfx->GetShadowMapRenderSurface();
  if (surface == nullptr) {
    // Reached also when the shadow map was wanted but missing. The size CreateImage set for it,
    // 128 by 128, still applies to the new surface.
    m_useShadowMap = false;
    _pGfx->Flush();
    _pGfx->DiscardAllVram();
    ERenderSurfaceDef def;
    def.m_width = int32_t(m_width);
    def.m_height = int32_t(m_height);
    def.m_backgroundColour = EVec3(0.0f, 0.0f, 0.0f);
    def.m_flags = m_depth != 16 ? 1u : 0u;
    surface = _pGfx->CreateRenderSurface(def);
    if (surface == nullptr) return false;
    *own = surface;
  }
  window.SetProjection(m_fieldOfView, 1.0f, 0.05f, 5.0f);
  window.SetRenderSurface(surface, 5);
  window.SetLookAt(m_cameraPosition, m_cameraTarget, m_cameraUp);
  window.Select(rc);
  return true;
}

ETexture* CharacterImageMaker::CreateImage(bool flag) {
  // Tested before the 32 by 32 case, so the shadow map's fixed size wins over any override.
  if (m_useShadowMap) {
    m_width = m_height = 128;
    m_depth = 32;
  } else if (m_width == 32 && m_height == 32) {
    return CreateImage32x32(flag);
  }
  if (_pGfx == nullptr) return nullptr;
  // The image's window stands in for the selected one only while the image is drawn: the frame's
  // windows are selected again afterwards.
  struct WindowsKept {
    EWindow* window = EWindow::m_pCurrentWindow;
    E3DWindow* window3D = EWindow::m_pCurrent3DWindow;
    // Runs on every return, early ones included. As kept is declared before the local window it is
    // destroyed after it, so the current pointers are not left on a window that is gone.
    ~WindowsKept() {
      EWindow::m_pCurrentWindow = window;
      EWindow::m_pCurrent3DWindow = window3D;
    }
  } kept;
  ERC* rc = _pGfx->Open(kRCImmediate);
  if (rc == nullptr) return nullptr;
  E3DWindow window;
  ERenderSurface* own = nullptr;
  // The context is already open here, so this failure has to close it before returning.
  if (!InitWindow(window, rc, &own)) {
    _pGfx->Close(rc);
    return nullptr;
  }
  ERenderSurface* surface = own != nullptr ? own : _pGfx->GetShadowMapRenderSurface();

  // The key colour over the whole image (the second rectangle a little larger, the other way
  // round), then the lit, posed character.
  rc->DisableRasterModes(kImageRasterMode, 0);
  // The hook may be unset or return null; the rectangles are then drawn with whatever shader is in
  // effect.
  if (ERShader* shader = s_keyShader != nullptr ? s_keyShader() : nullptr) shader->Select(rc, 0);
  // The key has to reach the edge pixels: a black one left there would have a magenta measure of 0
  // in CopyToFinalImage and come out opaque.
  rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           kDefaultBackgroundColor, 0.0f);
  rc->Rect(EVec2(1.01f, 1.01f), EVec2(-0.01f, -0.01f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           kDefaultBackgroundColor, 0.0f);
  rc->Lights(&m_lights);
  PoseCharacter(rc);
  RenderCharacter(rc);

  // The surface's picture goes to its texture when drawing leaves it; the context's commands run
  // when it closes.
  rc->RenderSurface(nullptr, 0);
  rc->EnableRasterModes(kImageRasterMode, 0);
  _pGfx->Close(rc);
  _pGfx->Flush();

  ETextureDef def;
  def.m_width = uint16_t(m_width);
  def.m_height = uint16_t(m_height);
  def.m_name = kTempTextureName;
  def.m_flags = ETextureDef::kSwizzled;
  // Depth 8 also takes the 32-bit branch, since its palette is built from full colours.
  // CopyToFinalImage checks for this same pairing.
  if (m_depth == 16) {
    def.m_bitsPerImagePixel = 16;
    def.m_imageFormat = 0x82;
  } else {
    def.m_bitsPerImagePixel = 32;
    def.m_imageFormat = 1;
  }
  ETexture* temporary = _pGfx->CreateTexture(def, false);
  const bool copied = temporary != nullptr && surface != nullptr && surface->CopyToTexture(temporary);
  // Destroyed before the result is tested, so success and failure both release it. The shadow
  // map's surface comes from _pGfx and is left alone.
  if (own != nullptr) _pGfx->Destroy(own);
  if (!copied) {
    if (temporary != nullptr) _pGfx->Destroy(temporary);
    return nullptr;
  }
  // The surface's copy holds the picture's top row first, while the game's textures hold their
  // bottom row first (a screen's rectangle puts a texture's first row at its lower edge): the
  // picture is turned over so that the screens show it upright.
  TextureUtils::VerticalFlip(temporary);
  if (m_sepia) TextureUtils::MakeTextureSepiaTone(temporary);
  ETexture* final = CopyToFinalImage(temporary);
  _pGfx->Destroy(temporary);
  return final;
}

// Calls CreateImage with the size set to 64 by 64, which keeps that call from coming back here.
// Every exit restores 32 by 32 and the caller's depth, so the next CreateImage takes this path
// again.
ETexture* CharacterImageMaker::CreateImage32x32(bool flag) {
  const unsigned int depth = m_depth;
  OverrideImageSize(64, 64, 32);
  ETexture* big = CreateImage(flag);
  if (big == nullptr) {
    OverrideImageSize(32, 32, depth);
    return nullptr;
  }
  // Starting from the big texture's definition keeps its format and flags; only the size changes.
  ETextureDef def = big->GetDef();
  def.m_width = 32;
  def.m_height = 32;
  ETexture* half = _pGfx->CreateTexture(def, false);
  if (half == nullptr) {
    _pGfx->Destroy(big);
    OverrideImageSize(32, 32, depth);
    return nullptr;
  }
  uint32_t key = 0;
  TextureUtils::ArrayToColor32(kClearPinkArray, key);
  TextureUtils::CopyTexture32To32Half(big, half, 32, key);
  _pGfx->Destroy(big);
  // Must come before CopyToFinalImage, which returns null when the texture's size differs from
  // m_width and m_height.
  OverrideImageSize(32, 32, depth);
  ETexture* final = CopyToFinalImage(half);
  _pGfx->Destroy(half);
  return final;
}

// Converts a rendered texture to the final format, or returns null if size, depth or pixel format
// do not fit. The rendered texture stays the caller's to destroy, whatever the result.
ETexture* CharacterImageMaker::CopyToFinalImage(ETexture* rendered) {
  if (rendered == nullptr || _pGfx == nullptr) return nullptr;
  ETexture* background = m_background != nullptr ? m_background->GetTexture() : nullptr;
  // A background of another size is not used.
  if (background != nullptr &&
      (unsigned(background->GetXSize()) != m_width || unsigned(background->GetYSize()) != m_height)) {
    // The reference is given up as well, so later images also go without a background until
    // OverrideBackground is called again.
    DropBackground();
    background = nullptr;
  }
  if (m_depth != 8 && m_depth != 16 && m_depth != 32) return nullptr;
  if (unsigned(rendered->GetXSize()) != m_width || unsigned(rendered->GetYSize()) != m_height)
    return nullptr;
  if (rendered->GetBitsPerImagePixel() != (m_depth == 16 ? 16 : 32)) return nullptr;

  ETextureDef def;
  def.m_width = uint16_t(m_width);
  def.m_height = uint16_t(m_height);
  def.m_bitsPerImagePixel = uint8_t(m_depth);
  def.m_paletteSize = 256;
  def.m_name = kFinalTextureName;
  if (m_depth == 8) {
    def.m_imageFormat = 0x8A;
    def.m_paletteFormat = 2;
    def.m_bitsPerPaletteEntry = 32;
    def.m_flags = ETextureDef::kSwizzled;
  } else {
    def.m_imageFormat = m_depth == 16 ? 0x82 : 1;
    def.m_paletteFormat = 0;
    def.m_bitsPerPaletteEntry = 0;
  }
  def.m_flags &= ~ETextureDef::kTileBits;
  ETexture* final = _pGfx->CreateTexture(def, false);
  if (final == nullptr) return nullptr;

  const int w = int(m_width), h = int(m_height);
  bool made = true;
  {
    // The inner scope ends both updates before the final texture is returned or destroyed.
    ImageMakerLevel in(rendered, 1);
    ImageMakerLevel out(final, 2);
    if (in.Pixels() == nullptr || out.Pixels() == nullptr || in.Rows() < h || out.Rows() < h) {
      made = false;
    } else if (m_depth == 32) {
      // The measure of magenta k takes that much red and blue away and as much opacity.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = in.Row(y) + 4 * x;
          uint8_t* q = out.Row(y) + 4 * x;
          const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
          // Pure magenta gives k = 1 and becomes 0, 0, 0, 0; white gives k = 0 and stays opaque. A
          // pink edge of 255, 128, 255 gives k of about 0.248: loss is 63, the colour 192, 128,
          // 192 and the alpha 191. Edges thus fade out instead of keeping a pink rim.
          const float k = (r * r) * ((1.0f - g) * (1.0f - g)) * (b * b);
          const int loss = int(255.0f * k);
          q[0] = uint8_t(p[0] > loss ? p[0] - loss : 0);
          q[1] = p[1];
          q[2] = uint8_t(p[2] > loss ? p[2] - loss : 0);
          q[3] = uint8_t(int(255.0f * (1.0f - k)));
        }
    } else if (m_depth == 16) {
      // Key pixels take the background's pixel, or nothing (transparent).
      ETexture* under = background != nullptr && (background->GetBitsPerImagePixel() == 8 ||
                                                   background->GetBitsPerImagePixel() == 16 ||
                                                   background->GetBitsPerImagePixel() == 32)
                            ? background
                            : nullptr;
      if (under != nullptr) {
        ImageMakerLevel back(under, 1);
        // Null for a background without 32-bit palette entries; with an 8-bit background the key
        // pixels then stay transparent.
        const uint8_t* palette = back.Palette32();
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint8_t* p = in.Row(y) + 2 * x;
            // 16-bit pixels are stored high byte first, so they are put together and split by
            // hand, whatever the host's byte order.
            const uint16_t pixel = uint16_t(p[0] << 8 | p[1]);
            uint16_t value = pixel;
            if (ImageMakerIsKey16(pixel)) {
              // Zero has the top bit clear, and in RGB5A3 that means an alpha of 0. It remains if
              // no background pixel can be read.
              value = 0;
              if (back.Pixels() != nullptr) {
                const int bpp = under->GetBitsPerImagePixel();
                // The offset is in bytes: x = 5 gives 5, 10 or 20 for 8, 16 or 32 bits.
                const uint8_t* b = back.Row(y) + x * bpp / 8;
                if (bpp == 32) value = ImageMakerTo16(b);
                else if (bpp == 16) value = uint16_t(b[0] << 8 | b[1]);
                else if (palette != nullptr) value = ImageMakerTo16(palette + 4 * b[0]);
              }
            }
            uint8_t* q = out.Row(y) + 2 * x;
            q[0] = uint8_t(value >> 8);
            q[1] = uint8_t(value);
          }
      } else {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint8_t* p = in.Row(y) + 2 * x;
            const uint16_t pixel = uint16_t(p[0] << 8 | p[1]);
            const uint16_t value = ImageMakerIsKey16(pixel) ? 0 : pixel;
            uint8_t* q = out.Row(y) + 2 * x;
            q[0] = uint8_t(value >> 8);
            q[1] = uint8_t(value);
          }
      }
    } else {
      // Depth 8: a palette of at most 255 colours of the pixels that are not the key, and one
      // transparent entry after them; the top row and the right column count as the key.
      uint8_t* palette = out.Palette32();
      ERTQuantize quantizer;
      // Asks for 255 colours, not 256, to leave an index for the transparent entry.
      if (palette == nullptr || quantizer.Init(255, 0x7C00, nullptr, nullptr, true) == 0) {
        made = false;
      } else {
        auto isKey = [&](int x, int y, const uint8_t* p) {
          return y == 0 || x == w - 1 || (p[0] == 255 && p[1] == 0 && p[2] == 255);
        };
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint8_t* p = in.Row(y) + 4 * x;
            // Only exact magenta is kept out of the palette, so blended pinks count as colours
            // here. Pixels of row 0 and the last column still add their colours, though isKey
            // makes them transparent below.
            if (!(p[0] == 255 && p[1] == 0 && p[2] == 255)) quantizer.AddPixel(p);
          }
        quantizer.Compute();
        const int colours = std::min(quantizer.GetPaletteSize(), 255);
        // Zeroing gives the transparent entry and all unused ones an alpha of 0; the loop then
        // makes only the real colours opaque.
        std::memset(palette, 0, 256 * 4);
        for (int i = 0; i < colours; ++i) {
          quantizer.GetPaletteEntry(i, palette + 4 * i);
          palette[4 * i + 3] = 0xFF;
        }
        // The first index after the colours: 40 colours use 0 to 39 and 40 is transparent. With
        // the limit of 255 it still fits a byte.
        const uint8_t transparent = uint8_t(colours);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint8_t* p = in.Row(y) + 4 * x;
            // Testing for no colours first keeps std::clamp from getting an upper bound of -1,
            // below its lower bound, which is undefined.
            out.Row(y)[x] = isKey(x, y, p) || colours == 0
                                ? transparent
                                : uint8_t(std::clamp(quantizer.GetClosestColor(p), 0, colours - 1));
          }
      }
    }
  }
  if (!made) {
    _pGfx->Destroy(final);
    return nullptr;
  }
  return final;
}
