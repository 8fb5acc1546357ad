// One of a character's three skin textures (head, body or scalp): a texture resource registered
// with the texture manager under the composite name of the person, filled by a SkinCompositor from
// the skin and the layers of every body part that lays into its location; persons in the game may
// load it pre-baked (whole, by name) or pre-composited instead. The body texture of a pre-baked
// skin has an overlay texture too (the clothes).
#pragma once

#include <cstdint>

#include "base/EString.h"

class ERTexture;
class TukModelPVN6;

class TukTexturePart {
 public:
  static constexpr const char* TEXTURE_OVERLAY_SUFFIX = "_overlay";

  TukTexturePart() = default;
  // Releases both textures.
  virtual ~TukTexturePart();
  TukTexturePart(const TukTexturePart&) = delete;
  TukTexturePart& operator=(const TukTexturePart&) = delete;

  // Ignored for a null owner; stores the owner, the location and the part name.
  virtual void Init(TukModelPVN6* owner, int location, const char* name);
  // Releases both textures and makes new empty ones for the base name (and "_overlay").
  void Create(const char* baseName, bool highResolution, bool preBaked, bool withOverlay);
  // Fills the base (and overlay) texture.
  void Composite();
  // Releases both textures.
  void Deallocate();
  // Replaces the base texture and returns the previous one; the same for the overlay.
  ERTexture* SwapChangingData(ERTexture* texture);
  ERTexture* SwapChangingOverlay(ERTexture* texture);

  ERTexture* GetBaseTexture() const { return m_baseTexture; }
  ERTexture* GetOverlayTexture() const { return m_overlayTexture; }
  bool IsHighRes() const { return m_highResolution; }
  const EString& GetBaseName() const { return m_baseName; }
  const EString& GetTextureName() const { return m_textureName; }
  const EString& GetPartName() const { return m_partName; }
  int GetLocation() const { return m_location; }
  bool IsPreBaked() const { return m_preBaked; }
  bool HasOverlay() const { return m_withOverlay; }

 private:
  // A new empty skin texture registered under the composite name of baseName (or of a free
  // numbered variant); the chosen composite name goes to textureName. Null when none is free or
  // the texture cannot be made.
  ERTexture* InitializeTexture(const char* baseName, EString& textureName);

  TukModelPVN6* m_owner = nullptr;
  ERTexture* m_baseTexture = nullptr;
  ERTexture* m_overlayTexture = nullptr;
  EString m_partName;
  EString m_baseName;
  EString m_textureName;
  uint8_t m_location = 0;
  bool m_highResolution = true;
  bool m_withOverlay = false;
  bool m_preBaked = false;
};
