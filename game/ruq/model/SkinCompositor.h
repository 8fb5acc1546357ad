// Composites one skin texture of a character: paints the location's skin texture and then the
// texture of every body part that lays into the location (eyes, make-up, tattoos, clothes...) into
// a 32-bit work image, builds a reflection mask in its alpha channel and copies the result into
// the final texture, DXT1-compressed unless the texture is uncompressed.
//
// The reflection mask lives in one static buffer of 65,536 bytes shared by every compositor, so a
// destination side above 256 is refused (no texture is made), and a lock keeps two composites
// (a clothing change on the resource loader thread, a newly shown person on the application
// thread) from using it at once. Layer rectangles reaching past the destination are clipped.
#pragma once

#include <cstdint>

class ERTexture;
class ETexture;
class RuqTukDescription;
struct ETextureDef;
struct TextureBlendInfo;

namespace SkinCompositorNS {
// Creates the texture through the graphics object only when the pointer is empty.
void CreateTexture(ETexture*& texture, const ETextureDef& definition, bool flag);
// Destroys the texture (and empties the pointer) when size is 0 or differs from its sides.
void ResetTexture(ETexture*& texture, uint16_t size);
// The work image into the final texture: DXT1 when it has flag 0x2000, else 32 to 32 bits.
bool FinalizeTexture(ETexture* source, ETexture* destination, bool overlay);
// The definition of a skin texture of the resolution.
void GetSkinTextureDef(ETextureDef& definition, bool highResolution);
}  // namespace SkinCompositorNS

class SkinCompositor {
 public:
  static constexpr uint32_t kReflectionMapBufferSize = 65536;
  static constexpr uint16_t kMaxDestSize = 256;
  // The fallback Torso and LowerBody layer.
  static constexpr uint32_t kFallbackClothingTextureId = 0x3C99DDF1;
  // The default overlay of a pre-baked body.
  static constexpr uint32_t kDefaultOverlayTextureId = 0x59FB57CD;

  SkinCompositor() = default;
  // Releases the work textures.
  ~SkinCompositor();
  SkinCompositor(const SkinCompositor&) = delete;
  SkinCompositor& operator=(const SkinCompositor&) = delete;

  bool CreateSkinQuadrantHiRes(ERTexture* base, ERTexture* overlay, int location,
                               const RuqTukDescription& description, bool preBaked,
                               bool withOverlay);
  bool CreateSkinQuadrantLoRes(ERTexture* base, ERTexture* overlay, int location,
                               const RuqTukDescription& description, bool preBaked,
                               bool withOverlay);
  // Loads a pre-composited texture into base; false when it is missing or its size differs.
  bool CreateSkinQuadrantPrecomposited(ERTexture* base, uint32_t textureId, bool highResolution);

  void Reset(uint16_t size);
  // False when the side is above 256 (the reflection mask could not hold it) or a work texture
  // cannot be made.
  bool InitScratchpadTextures(uint16_t size, bool withOverlay);
  void CalculateDestSize();
  uint16_t GetDestSize() const { return m_destSize; }
  uint32_t GetSkinTextureId() const { return m_skinTextureId; }
  // Composites the layers given over the skin texture skinTextureId (0: transparent black) into
  // base, as CreateSkinQuadrantHiRes does with a description's layers; false when nothing could be
  // composited (no texture, a destination side above 256).
  bool CompositeLayers(ERTexture* base, uint32_t skinTextureId, const TextureBlendInfo* layers,
                       int count, bool lowResolution);

 private:
  bool CreateSkin(ERTexture* base, ERTexture* overlay, int location,
                  const RuqTukDescription& description, bool preBaked, bool withOverlay,
                  bool lowResolution);
  void LoadAllTextureLayers(const RuqTukDescription& description);
  // Paints the skin and the layers into the work image and builds the mask.
  void PaintLayers(const TextureBlendInfo* layers, int count);
  void BlendTexture(const TextureBlendInfo& layer);
  void GetFinalReflectionMask();
  void LoadPrebaked(ERTexture* base, ERTexture* overlay, int location,
                    const RuqTukDescription& description, bool withOverlay);

  ETexture* m_workTexture = nullptr;
  ETexture* m_overlayWorkTexture = nullptr;
  uint8_t* m_workPixels = nullptr;
  int m_workRowBytes = 0;
  uint8_t* m_reflectionMask = nullptr;
  uint32_t m_skinTextureId = 0;
  uint16_t m_destSize = 256;
  uint8_t m_location = 0;
  bool m_lowResolution = false;
};
