/*
 * Holds the base and overlay textures of one character part and has them filled. Init must supply
 * an owner first, since without one Create ends with null textures and Composite does nothing.
 * Create registers empty textures with the texture manager and Composite then draws into them.
 * Each held pointer stands for one manager reference, which Deallocate gives back.
 */
#include "game/ruq/model/TukTexturePart.h"

#include <cstdio>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/model/SkinCompositor.h"
#include "game/ruq/model/TukModelPVN6.h"

namespace {

constexpr int kFirstSuffix = 2;
constexpr int kLastSuffix = 99;

// Takes the pointer by reference and nulls it, so a second Deallocate, such as the destructor's
// after an explicit one, finds nothing left to release.
void ReleaseTexture(ERTexture*& texture) {
  if (texture != nullptr) _textureman.DelRef(texture, EResourceManager::kDelRefNormal);
  texture = nullptr;
}

}  // namespace

TukTexturePart::~TukTexturePart() { Deallocate(); }

void TukTexturePart::Init(TukModelPVN6* owner, int location, const char* name) {
  if (owner == nullptr) return;
  m_owner = owner;
  m_partName = EString(name != nullptr ? name : "");
  m_location = uint8_t(location);
}

void TukTexturePart::Deallocate() {
  ReleaseTexture(m_baseTexture);
  ReleaseTexture(m_overlayTexture);
}

// No reference count changes here: the part takes over the caller's reference to the new texture,
// which Deallocate will later drop, and the caller becomes responsible for the returned one.
ERTexture* TukTexturePart::SwapChangingData(ERTexture* texture) {
  ERTexture* previous = m_baseTexture;
  m_baseTexture = texture;
  return previous;
}

ERTexture* TukTexturePart::SwapChangingOverlay(ERTexture* texture) {
  ERTexture* previous = m_overlayTexture;
  m_overlayTexture = texture;
  return previous;
}

void TukTexturePart::Create(const char* baseName, bool highResolution, bool preBaked,
                            bool withOverlay) {
  m_preBaked = preBaked;
  m_withOverlay = withOverlay;
  Deallocate();
  // Must be set before InitializeTexture, which passes it on to choose the texture definition.
  m_highResolution = highResolution;
  m_baseName = EString(baseName != nullptr ? baseName : "");
  m_baseTexture = InitializeTexture(m_baseName.c_str(), m_textureName);
  if (withOverlay) {
    // The overlay's composite name goes to a scratch string so that m_textureName keeps the base
    // texture's name, which Composite looks up.
    EString scratch;
    const std::string overlayName = std::string(m_baseName.c_str()) + TEXTURE_OVERLAY_SUFFIX;
    m_overlayTexture = InitializeTexture(overlayName.c_str(), scratch);
  }
}

ERTexture* TukTexturePart::InitializeTexture(const char* baseName, EString& textureName) {
  if (m_owner == nullptr || _pGfx == nullptr || !_textureman.IsEnabled()) return nullptr;
  ETextureDef def;
  SkinCompositorNS::GetSkinTextureDef(def, m_highResolution);
  const RuqTukDescription& description = m_owner->GetTukDescriptionRef();
  uint32_t id = description.GetCompositeTextureID(baseName, m_location);
  textureName = EString(description.GetCompositeTextureName(baseName, m_location).c_str());
  if (_textureman.IsLoaded(id)) {
    id = 0;
    char name[300];
    // With the plain name taken, "skin" is tried as "skin2" up to "skin99". If all are loaded,
    // unreferenced resources are freed and the numbers are tried once more.
    for (int round = 0; round < 2 && id == 0; ++round) {
      for (int n = kFirstSuffix; n <= kLastSuffix; ++n) {
        std::snprintf(name, sizeof(name), "%s%i", baseName, n);
        const uint32_t candidate = description.GetCompositeTextureID(name, m_location);
        if (!_textureman.IsLoaded(candidate)) {
          id = candidate;
          break;
        }
      }
      if (id == 0 && round == 0) _textureman.FreeUnreferencedResources();
    }
    if (id == 0) return nullptr;
    textureName = EString(description.GetCompositeTextureName(name, m_location).c_str());
  }
  ETexture* texture = _pGfx->CreateTexture(def, false);
  if (texture == nullptr) return nullptr;
  auto* resource = new ERTexture();
  if (resource == nullptr) {
    if (_pGfx->NeedFlushToDestroy(texture)) _pGfx->Flush();
    _pGfx->Destroy(texture);
    return nullptr;
  }
  resource->Attach(texture);
  const uint32_t w = def.m_width, h = def.m_height;
  // DXT1 keeps 8 bytes a 4 x 4 block.
  resource->SetResSize(def.m_bitsPerImagePixel == 32 ? w * h * 4 : ((w + 3) / 4) * ((h + 3) / 4) * 8);
  // The new resource's one reference is this part's.
  if (!_textureman.AddResource(resource, id)) {
    // The manager did not take the resource, so the reference is dropped on the resource itself
    // and not through _textureman.
    resource->DelRef();
    return nullptr;
  }
  return resource;
}

void TukTexturePart::Composite() {
  if (m_owner == nullptr || m_baseTexture == nullptr) return;
  const RuqTukDescription& description = m_owner->GetTukDescriptionRef();
  SkinCompositor compositor;
  if (description.GetFlag(RuqTukDescription::kPrecompositedSkin)) {
    const uint32_t id = RuqUtils::GetGameStateTextureID(m_textureName.c_str(), !m_highResolution);
    // A failed precomposited fill falls through to compositing from the description's layers.
    if (compositor.CreateSkinQuadrantPrecomposited(m_baseTexture, id, m_highResolution)) return;
  }
  if (m_highResolution)
    compositor.CreateSkinQuadrantHiRes(m_baseTexture, m_overlayTexture, m_location, description,
                                       m_preBaked, m_withOverlay);
  else
    compositor.CreateSkinQuadrantLoRes(m_baseTexture, m_overlayTexture, m_location, description,
                                       m_preBaked, m_withOverlay);
}
