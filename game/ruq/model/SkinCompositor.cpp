/*
 * Paints one person's skin into a 32-bit square work texture and hands the result to the caller's
 * resource, or loads a ready-made texture by a name built from the description. A painted skin
 * goes through a fixed path: scratch textures, choice of layers, blending over the skin texture,
 * reflection mask written into alpha, then the copy or compression into the destination. The mask
 * lies in one buffer shared by all compositors, so both painting entry points hold the same lock
 * until they return. The work texture's side, the destination size and the layer rectangles all
 * scale by the same multiplier and must agree.
 */
#include "game/ruq/model/SkinCompositor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/EChecksum.h"
#include "base/thread/EAutoMutex.h"
#include "base/thread/EThreadMutex.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/model/TukModelPVN6.h"

namespace {

// The reflection mask of the composite in progress: one byte a pixel of the destination square.
uint8_t uiReflectionMapBuffer[SkinCompositor::kReflectionMapBufferSize];

// Held for the whole of one composite: the mask buffer is shared by every compositor, and a
// clothing change composites on the resource loader thread while a newly shown person may
// composite on the application thread.
EThreadMutex& ReflectionMapLock() {
  // Allocated on first use and not deleted here, so the mutex outlives static destruction and a
  // thread still compositing at exit does not lose it.
  static EThreadMutex* s_lock = new EThreadMutex();
  return *s_lock;
}

// A torso outfit with this clothing flag covers the legs: the lower body's layer is not painted.
constexpr uint32_t kTorsoCoversLegs = 0x40;
constexpr int kMaxLayers = 32;

// The nude pieces' texture ids of the six age groups (adult male, adult female, teen male, teen
// female, child male, child female), left out of pre-baked overlay names.
const char* const kNudeShoes[] = {"344088049",  "1695611391", "3182053432",
                                  "3426282550", "1960765626", "88886452"};
const char* const kNudeLowerBody[] = {"4011803172", "148307335",  "219025445",
                                      "3938955142", "242321033",  "3921164586"};
const char* const kNudeTop[] = {"547895320",  "3628647407", "4278800529",
                                "132754278",  "2026144217", "2149874222"};

// Matches whole strings exactly. The three tables follow the order of the pieces in an overlay
// name: shoes, lower body, top.
bool IsOneOf(const std::string& value, const char* const (&list)[6]) {
  for (const char* entry : list)
    if (value == entry) return true;
  return false;
}

// The multiplier scales the 256-unit layout of the skin square: 1 gives 256 pixels a side, 2 gives
// 512, which the mask buffer cannot hold.
uint16_t SizeMultiplier(bool lowResolution) {
  return lowResolution ? gTukPartsMapSizeMultiplier_Game : gTukPartsMapSizeMultiplier_RUQ;
}

bool LoadById(uint32_t id, ERTexture* into) {
  return into != nullptr && TextureUtils::LoadTexture(id, into->GetTexture(), nullptr);
}

}  // namespace

namespace SkinCompositorNS {

// Leaves an existing texture as it is, whatever its definition, so a change of size has to go
// through ResetTexture first.
void CreateTexture(ETexture*& texture, const ETextureDef& definition, bool flag) {
  if (texture == nullptr && _pGfx != nullptr) texture = _pGfx->CreateTexture(definition, flag);
}

// Keeps a texture that is already a square of the asked size, so repeated composites reuse it.
// Size 0 matches nothing and destroys it.
void ResetTexture(ETexture*& texture, uint16_t size) {
  if (texture == nullptr) return;
  if (size != 0 && size == texture->GetXSize() && size == texture->GetYSize()) return;
  if (_pGfx != nullptr) {
    // Drawing that still refers to the texture has to be flushed before the texture goes away.
    if (_pGfx->NeedFlushToDestroy(texture)) _pGfx->Flush();
    _pGfx->Destroy(texture);
  }
  texture = nullptr;
}

// The destination's own flag 0x2000 picks the conversion, so a caller need not say which format it
// made. GetSkinTextureDef sets that flag together with its 4-bit format.
bool FinalizeTexture(ETexture* source, ETexture* destination, bool overlay) {
  if (source == nullptr || destination == nullptr) return false;
  if ((destination->GetFlags() & 0x2000u) != 0)
    return TextureUtils::CopyTexture32ToDxt1(source, destination, overlay);
  return TextureUtils::CopyTexture32To32(source, destination, nullptr);
}

void GetSkinTextureDef(ETextureDef& definition, bool highResolution) {
  const uint16_t side = uint16_t(256 * SizeMultiplier(!highResolution));
  definition.m_width = definition.m_height = side;
  definition.m_paletteFormat = 0;
  definition.m_paletteSize = 0;
  definition.m_bitsPerPaletteEntry = 0;
  definition.m_mipCount = 0;
  // Both bits groups are cleared first so that a definition passed in with older flags cannot keep
  // the compression flag when the uncompressed branch is taken.
  uint32_t flags = definition.m_flags & ~(0x2000u | ETextureDef::kTileBits);
  flags |= ETextureDef::kSwizzled;
  // The application's visuals option (ImproveRuqVisualsHack) keeps skins uncompressed.
  if (ImproveRuqVisualsHack) {
    definition.m_imageFormat = 0x85;
    definition.m_bitsPerImagePixel = 32;
  } else {
    definition.m_imageFormat = 0x81;
    definition.m_bitsPerImagePixel = 4;
    flags |= 0x2000u;
  }
  definition.m_flags = flags;
}

}  // namespace SkinCompositorNS


SkinCompositor::~SkinCompositor() { Reset(0); }

// Textures of the given size survive, others are destroyed; the destructor passes 0 to free both.
// The mask pointer is dropped in either case, and InitScratchpadTextures must set it again before
// painting.
void SkinCompositor::Reset(uint16_t size) {
  SkinCompositorNS::ResetTexture(m_workTexture, size);
  SkinCompositorNS::ResetTexture(m_overlayWorkTexture, size);
  m_reflectionMask = nullptr;
}

// Reset runs before the size check, so a refused size still discards textures that do not match
// it. The result speaks for the work texture alone: a failed overlay work texture is not reported.
bool SkinCompositor::InitScratchpadTextures(uint16_t size, bool withOverlay) {
  Reset(size);
  // The mask buffer holds a square of at most 256 pixels a side.
  if (size == 0 || size > kMaxDestSize) return false;
  ETextureDef def;
  def.m_name = "*skincompositor*";
  def.m_width = def.m_height = size;
  def.m_bitsPerImagePixel = 32;
  def.m_imageFormat = 1;
  def.m_flags = ETextureDef::kSwizzled;
  SkinCompositorNS::CreateTexture(m_workTexture, def, true);
  if (withOverlay) SkinCompositorNS::CreateTexture(m_overlayWorkTexture, def, false);
  if (m_reflectionMask == nullptr) m_reflectionMask = uiReflectionMapBuffer;
  return m_workTexture != nullptr;
}

void SkinCompositor::CalculateDestSize() {
  m_destSize = uint16_t(256 * SizeMultiplier(m_lowResolution));
}

bool SkinCompositor::CreateSkinQuadrantHiRes(ERTexture* base, ERTexture* overlay, int location,
                                             const RuqTukDescription& description, bool preBaked,
                                             bool withOverlay) {
  return CreateSkin(base, overlay, location, description, preBaked, withOverlay, false);
}

bool SkinCompositor::CreateSkinQuadrantLoRes(ERTexture* base, ERTexture* overlay, int location,
                                             const RuqTukDescription& description, bool preBaked,
                                             bool withOverlay) {
  return CreateSkin(base, overlay, location, description, preBaked, withOverlay, true);
}

// Works without the scratch textures and the mask, so it does not take the composite lock. False
// leaves the caller to find another way to fill the base.
bool SkinCompositor::CreateSkinQuadrantPrecomposited(ERTexture* base, uint32_t textureId,
                                                     bool highResolution) {
  if (base == nullptr || base->GetTexture() == nullptr || textureId == 0) return false;
  if (base->GetResId() == textureId) return true;
  // The reference is held across LoadById, so the texture whose size was checked stays resident
  // while it is loaded into the base, and it is given back whether or not the load succeeds.
  auto* source = static_cast<ERTexture*>(_textureman.AddRef(textureId, nullptr, 0));
  if (source == nullptr) return false;
  ETextureDef def;
  SkinCompositorNS::GetSkinTextureDef(def, highResolution);
  ETexture* texture = source->GetTexture();
  // Only a texture of exactly the skin's size is accepted; with a multiplier of 1 that is 256 by
  // 256, and a 128 by 128 one is refused without touching the base.
  const bool sameSize =
      texture != nullptr && texture->GetXSize() == def.m_width && texture->GetYSize() == def.m_height;
  const bool loaded = sameSize && LoadById(textureId, base);
  _textureman.DelRef(source, EResourceManager::kDelRefNormal);
  return loaded;
}

bool SkinCompositor::CreateSkin(ERTexture* base, ERTexture* overlay, int location,
                                const RuqTukDescription& description, bool preBaked,
                                bool withOverlay, bool lowResolution) {
  // Taken before the first member is written and held through every return, because the steps
  // below share members as well as the mask.
  EAutoMutex lock(ReflectionMapLock());
  m_location = uint8_t(location);
  m_lowResolution = lowResolution;
  const uint16_t side = uint16_t(256 * SizeMultiplier(lowResolution));
  // A pre-baked skin is loaded straight into the caller's textures and needs no scratch textures.
  if (!preBaked && !InitScratchpadTextures(side, withOverlay)) return false;
  CalculateDestSize();
  if (m_destSize > kMaxDestSize) return false;
  if (preBaked) {
    // The pre-baked path reports success even if none of the names could be loaded; the textures
    // then keep whatever the failed loads left.
    LoadPrebaked(base, overlay, location, description, withOverlay);
    return true;
  }
  if (base == nullptr || base->GetTexture() == nullptr) return false;
  LoadAllTextureLayers(description);
  return SkinCompositorNS::FinalizeTexture(m_workTexture, base->GetTexture(), withOverlay);
}

void SkinCompositor::LoadPrebaked(ERTexture* base, ERTexture* overlay, int location,
                                  const RuqTukDescription& description, bool withOverlay) {
  if (base != nullptr) {
    const std::string name = description.GetPrebakedTextureName(true, location);
    // The full name is tried first, then its part before the first underscore: "12_34_56" falls
    // back to "12".
    if (!LoadById(EChecksum::ComputeSymbol(name.c_str(), 0), base)) {
      const std::string first = name.substr(0, name.find('_'));
      LoadById(EChecksum::ComputeSymbol(first.c_str(), 0), base);
    }
  }
  if (!withOverlay || overlay == nullptr) return;
  const std::string full = description.GetPrebakedTextureName(false, location);
  const size_t one = full.find('_');
  const size_t two = one == std::string::npos ? std::string::npos : full.find('_', one + 1);
  const std::string a = full.substr(0, one);
  // Without a second underscore the count comes from npos and is huge, and substr cuts it at the
  // end of the string, so b is the whole rest.
  const std::string b = one == std::string::npos ? "" : full.substr(one + 1, two - one - 1);
  const std::string c = two == std::string::npos ? "" : full.substr(two + 1);
  std::string name;
  // Nude pieces are left out and the others joined by underscores. "344088049_111_222" becomes
  // "111_222", since the shoes are nude; with a nude top instead, "5_111_547895320" gives "5_111_"
  // and the trailing underscore is removed. Three nude pieces leave an empty name, which selects
  // the default overlay.
  if (!IsOneOf(a, kNudeShoes)) name += a + "_";
  if (!IsOneOf(b, kNudeLowerBody)) name += b + "_";
  if (!IsOneOf(c, kNudeTop)) {
    name += c;
  } else if (!name.empty() && name.back() == '_') {
    name.pop_back();
  }
  const uint32_t id = name.empty() ? kDefaultOverlayTextureId : EChecksum::ComputeSymbol(name.c_str(), 0);
  if (LoadById(id, overlay)) return;
  // The second try uses the shoes and top pieces unfiltered, without the lower body, before
  // settling for the default overlay.
  if (LoadById(EChecksum::ComputeSymbol((a + "_" + c).c_str(), 0), overlay)) return;
  LoadById(kDefaultOverlayTextureId, overlay);
}

// Filters the description's layers and keeps their order, which matters because each layer is
// blended over the ones before it. The skin texture id is stored in a member for PaintLayers and
// BlendTexture to read.
void SkinCompositor::LoadAllTextureLayers(const RuqTukDescription& description) {
  m_skinTextureId = description.GetSkinTextureID(m_location, m_lowResolution);
  TextureBlendInfo layers[kMaxLayers];
  const int count =
      std::min(description.GetBodyPartTextureInfo(m_location, layers, m_lowResolution), kMaxLayers);
  const TukBodyPart* torso = description.GetBodyPart(Character::kTorso);
  const bool legsCovered = torso != nullptr && (torso->GetClothingFlags() & kTorsoCoversLegs) != 0;
  TextureBlendInfo painted[kMaxLayers];
  int paintedCount = 0;
  for (int i = 0; i < count; ++i) {
    TextureBlendInfo layer = layers[i];
    const bool clothing =
        layer.bodyPart == Character::kTorso || layer.bodyPart == Character::kLowerBody;
    // The swap comes before the test for id 0, so torso or lower body clothing with an invalid id
    // is painted with the fallback instead of being skipped.
    if (clothing && !_textureman.IsValid(layer.textureId)) layer.textureId = kFallbackClothingTextureId;
    if (layer.textureId == 0) continue;
    if (layer.bodyPart == Character::kLowerBody && legsCovered) continue;
    // A layer whose texture is its own reflection mask adds no colour picture and is left out.
    if (layer.textureId == layer.reflectionMaskId) continue;
    painted[paintedCount++] = layer;
  }
  PaintLayers(painted, paintedCount);
}

// Paints the caller's layers as given: the fallback and the skipping rules of LoadAllTextureLayers
// do not apply. Layers past the thirty-second are ignored.
bool SkinCompositor::CompositeLayers(ERTexture* base, uint32_t skinTextureId,
                                     const TextureBlendInfo* layers, int count,
                                     bool lowResolution) {
  EAutoMutex lock(ReflectionMapLock());
  m_lowResolution = lowResolution;
  if (!InitScratchpadTextures(uint16_t(256 * SizeMultiplier(lowResolution)), false)) return false;
  CalculateDestSize();
  if (base == nullptr || base->GetTexture() == nullptr) return false;
  m_skinTextureId = skinTextureId;
  PaintLayers(layers, std::min(count, kMaxLayers));
  return SkinCompositorNS::FinalizeTexture(m_workTexture, base->GetTexture(), false);
}

// Expects the scratch textures, the mask pointer and the destination size to be set, and the lock
// to be held.
void SkinCompositor::PaintLayers(const TextureBlendInfo* layers, int count) {
  ETexture* work = m_workTexture;
  // The work image starts transparent black; a skin texture then covers it.
  {
    const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(work);
    work->UpdateBegin(ETextureUpdateType(2));
    int pitch = 0, rows = 0;
    if (auto* pixels = static_cast<uint8_t*>(work->UpdateMipLevel(0, pitch, rows)))
      std::memset(pixels, 0, size_t(pitch) * size_t(rows));
    work->UpdateEnd();
    TextureUtils::PostUpdateEnd(work, prepared);
  }
  // The clearing update is closed before this load, which fills the same texture, and a second
  // update is opened afterwards to blend over the result.
  if (m_skinTextureId != 0) TextureUtils::LoadTexture(m_skinTextureId, work, nullptr);

  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(work);
  work->UpdateBegin(ETextureUpdateType(0));
  int rows = 0;
  m_workPixels = static_cast<uint8_t*>(work->UpdateMipLevel(0, m_workRowBytes, rows));
  // The loops below index by the destination size, so the mapped level must hold the full square:
  // at 256 a side, 256 rows of at least 1024 bytes. Otherwise the layers are skipped, but the
  // update is still closed.
  if (m_workPixels != nullptr && rows >= m_destSize && m_workRowBytes >= m_destSize * 4 &&
      m_reflectionMask != nullptr) {
    // Pixels that no layer covers keep 0xFF and end with an alpha of 0xE0.
    std::memset(m_reflectionMask, 0xFF, size_t(m_destSize) * m_destSize);
    for (int i = 0; i < count; ++i) BlendTexture(layers[i]);
    // Has to follow the last layer, since it overwrites the alpha that blending wrote.
    GetFinalReflectionMask();
  }
  work->UpdateEnd();
  TextureUtils::PostUpdateEnd(work, prepared);
  // The pointer belongs to the update that has just ended and must not be used after it.
  m_workPixels = nullptr;
}

// Draws one layer at its own resolution, without stretching: a 64-pixel-wide texture in a
// 128-pixel-wide rectangle fills the left 64 columns. A texture that cannot be found leaves the
// work image and mask unchanged.
void SkinCompositor::BlendTexture(const TextureBlendInfo& layer) {
  const uint16_t multiplier = SizeMultiplier(m_lowResolution);
  const int left = layer.rect.x0 * multiplier, top = layer.rect.y0 * multiplier;
  const int right = layer.rect.x1 * multiplier, bottom = layer.rect.y1 * multiplier;
  auto* resource = static_cast<ERTexture*>(_textureman.AddRef(layer.textureId, nullptr, 0));
  if (resource == nullptr) return;
  ETexture* texture = resource->GetTexture();
  const int bits = texture != nullptr ? texture->GetBitsPerImagePixel() : 0;
  // A resource without a texture counts as 0 bits and leaves here too, before the texture is used
  // below.
  if (bits != 32 && bits != 8) {
    _textureman.DelRef(resource, EResourceManager::kDelRefNormal);
    return;
  }
  // The area: the rectangle, no larger than the layer texture, clipped to the destination.
  int width = std::min(right - left, texture->GetXSize());
  int height = std::min(bottom - top, texture->GetYSize());
  // With left at 200 and a destination of 256, a width of 128 is cut to 56. A rectangle wholly
  // outside gives zero or less, and the loops do not run.
  width = std::min(width, int(m_destSize) - left);
  height = std::min(height, int(m_destSize) - top);
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(texture);
  texture->UpdateBegin(ETextureUpdateType(1));
  int pitch = 0, rows = 0;
  const auto* source = static_cast<const uint8_t*>(texture->UpdateMipLevel(0, pitch, rows));
  const uint8_t* palette = nullptr;
  if (bits == 8 && texture->GetPaletteFormat() != 0) {
    palette = static_cast<const uint8_t*>(texture->GetImageFormat() == 0x8A
                                              ? texture->UpdatePaletteDeswizzled()
                                              : texture->UpdatePalette());
  }
  // An 8-bit texture without a palette has no colours to look up, so it paints nothing; the update
  // and the reference are still released below.
  const bool usable = source != nullptr && (bits == 32 || palette != nullptr) && left >= 0 && top >= 0;
  for (int y = 0; usable && y < height && y < rows; ++y) {
    const uint8_t* row = source + size_t(y) * size_t(pitch);
    uint8_t* out = m_workPixels + size_t(top + y) * size_t(m_workRowBytes) + size_t(left) * 4;
    uint8_t* mask = m_reflectionMask + size_t(top + y) * m_destSize + size_t(left);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = bits == 32 ? row + size_t(x) * 4 : palette + size_t(row[x]) * 4;
      uint32_t over = 0, under = 0;
      TextureUtils::ArrayToColor32(p, over);
      const uint8_t alpha = TextureUtils::GetAlpha(over);
      // A fully transparent pixel leaves the colour beneath alone, though the mask below is still
      // written for it.
      if (alpha != 0) {
        TextureUtils::ArrayToColor32(out + size_t(x) * 4, under);
        // Without a skin texture there is nothing to blend with, so the layer's pixel replaces the
        // work pixel, alpha included.
        const uint32_t result =
            m_skinTextureId == 0 ? over : TextureUtils::BlendPixels32(under, over, false);
        TextureUtils::ColorToArray32(result, out + size_t(x) * 4);
      }
      // The last layer covering a pixel decides its mask: full for a layered one, otherwise the
      // layer's own alpha, even when that is 0.
      mask[x] = layer.layered ? 0xFF : alpha;
    }
  }
  texture->UpdateEnd();
  TextureUtils::PostUpdateEnd(texture, prepared);
  _textureman.DelRef(resource, EResourceManager::kDelRefNormal);
}

// Replaces the alpha of the whole square with the mask cut to its top three bits, giving eight
// levels from 0 to 0xE0: 0x90 becomes 0x80, and anything below 0x20 becomes 0.
void SkinCompositor::GetFinalReflectionMask() {
  for (int y = 0; y < m_destSize; ++y) {
    uint8_t* out = m_workPixels + size_t(y) * size_t(m_workRowBytes);
    const uint8_t* mask = m_reflectionMask + size_t(y) * m_destSize;
    for (int x = 0; x < m_destSize; ++x) out[size_t(x) * 4 + 3] = uint8_t(mask[x] & 0xE0);
  }
}
