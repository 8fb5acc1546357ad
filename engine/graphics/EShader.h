// The platform-neutral shader object: a definition of one to a few render passes (texture,
// blending, Z and alpha test, texture transform) and a material, with the animation record of
// shaders that scroll their textures or page through the frames of a flip-book, and the list
// through which the application animates every such shader once a frame. The graphics device
// creates and destroys shaders (EGraphics::CreateShader, EGraphics::Destroy); the console's shader
// derives from this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "base/TArray.h"
#include "base/TLinkedList.h"

class EMutex;
class ERC;
class ETexture;

// Two colours used when lighting is on.
struct EMaterial {
  EVec4 m_colour0{1.0f, 1.0f, 1.0f, 1.0f};
  EVec4 m_colour1{1.0f, 1.0f, 1.0f, 1.0f};
  bool operator==(const EMaterial& o) const {
    return m_colour0 == o.m_colour0 && m_colour1 == o.m_colour1;
  }
};
static_assert(sizeof(EMaterial) == 32, "the render context copies 32 bytes of a material");

// One render pass.
struct EShaderRenderPassDef {
  // Render-state bit of an alpha-blended pass.
  static constexpr uint16_t kAlphaBlend = 0x0040;
  // Z and alpha bits.
  static constexpr uint8_t kAlphaTest = 0x04;
  static constexpr uint8_t kZCompare = 0x08;
  static constexpr uint8_t kZWrite = 0x10;
  static constexpr uint8_t kScrolling = 0x40;

  EShaderRenderPassDef() {
    MakeDefault();
    m_zAlphaBits = 0x18;
  }
  void MakeDefault();
  // Render-state bit 0x40 and a blend field in bits 0-1, 2-3 or 6-7 equal to 1.
  bool IsAlphaPass() const;

  ETexture* m_texture;
  // Pass 0 of a flip-book only: one texture a frame, and the frame index of each step.
  ETexture** m_frameTextures;
  uint8_t* m_frameSequence;
  uint16_t m_renderStates;
  uint8_t m_zAlphaBits;
  uint8_t m_blendMode;  // four 2-bit fields
  float m_alphaThreshold;
  float m_blendParam;
  uint8_t m_alpha;
  uint8_t m_modes[3];  // the second is the texture-coordinate mode
  uint8_t m_frameTextureCount;
  uint8_t m_frameDuration;  // updates a step
  uint16_t m_frameCount;    // steps of the frame sequence
  EVec2 m_scrollSpeed;      // texture-coordinate units a second
  EVec2 m_textureScale;
  EVec2 m_textureOffset;
};

// Surface flags of a shader definition.
namespace ShaderSurface {
constexpr uint32_t kScrolling = 0x80000000;
constexpr uint32_t kFlatLogicalLot = 0x40000000;
constexpr uint32_t kNoRayCast = 0x20000000;
constexpr uint32_t kVertexBlend = 0x10000000;
constexpr uint32_t kTexCoordMatrix = 0x08000000;
constexpr uint32_t kFlipBook = 0x04000000;
constexpr uint32_t kFlipBookPaused = 0x02000000;
constexpr uint32_t kClassBits = 0x7E00;
constexpr uint32_t kDefaultClass = 0x2000;
constexpr uint32_t kBareTexture = 0x00000003;
}  // namespace ShaderSurface

class EShaderDef {
 public:
  static constexpr uint32_t kLighting = 0x08;

  EShaderDef();
  EShaderDef(const EShaderDef& other) : EShaderDef() { *this = other; }
  // Copies every field, the passes element by element (their arrays are shared).
  EShaderDef& operator=(const EShaderDef& other);

  bool IsAlphaShader() const { return m_passes.GetSize() > 0 && m_passes[0].IsAlphaPass(); }

  uint8_t m_passCount = 1;
  int16_t m_sortOffset = 0;
  uint32_t m_surfaceFlags = 0;
  uint32_t m_renderFlags = kLighting;
  EMaterial m_material;
  TArray<EShaderRenderPassDef> m_passes;
};

class EShader;

// A shader on the update list, with the scroll offsets of its first three passes.
struct EShaderUpdate {
  static constexpr int kScrollPasses = 3;

  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  EShaderUpdate() {
    for (EVec2& o : m_offsets) o.Set(0.0f);
  }

  EShader* m_owner = nullptr;
  EVec2 m_offsets[kScrollPasses];
  EShaderUpdate* m_prev = nullptr;
  EShaderUpdate* m_next = nullptr;
};

class EShader {
 public:
  static constexpr uint32_t kAlive = 0x900DBEEF;
  static constexpr uint32_t kDead = 0xDEADBEEF;

  EShader();
  // Leaves the update list; the guard word then reads 0xDEADBEEF.
  virtual ~EShader();
  EShader(const EShader&) = delete;
  EShader& operator=(const EShader&) = delete;

  // The console shader records the selection for the pass flags; nothing here.
  virtual void Select(ERC* rc, unsigned int flags) {}
  virtual void SelectForShadowMask(ERC* rc) { Select(rc, 0); }
  // Copies the definition; an animated shader (scrolling or flip-book) joins the update list.
  virtual bool Create(EShaderDef& def);
  virtual void SetSurfaceProperty(unsigned int bits) { m_def.m_surfaceFlags |= bits; }
  virtual void SetSortOffset(short offset) { m_def.m_sortOffset = offset; }
  virtual void ClearSurfaceProperty(unsigned int bits) { m_def.m_surfaceFlags &= ~bits; }
  virtual void SetTexture(ETexture* texture, int pass);
  // Entry `index` of pass 0's frame textures; the caller keeps it below the frame-texture count.
  virtual void SetMultiTexture(ETexture* texture, int index);
  // Validates the frame textures of a flip-book, else the pass textures.
  virtual void Validate();
  virtual void SetAlternateShader(EShader* shader) {}
  virtual void SetAlphaTestThreshold(float threshold, int pass);
  virtual void UpdateMaterialCoefficients() {}
  // One animation step: the flip-book, then the scroll offsets.
  virtual void Update(float dt);
  // A new shader of the device from a copy of the definition, with this one's animation state.
  virtual EShader* Clone();

  // A flip-book's current frame texture (null without frame textures), else the pass texture.
  ETexture* GetTexture(int pass) const;
  void ChangeMaterial(const EMaterial& material);
  // Clears Z compare in every pass.
  void ClearZTest();
  void SetSecondBlendParameter(float value, int pass);
  void SetPassAlpha(uint8_t alpha, int pass);

  EShaderDef& GetShaderDef() { return m_def; }
  const EShaderDef& GetShaderDef() const { return m_def; }
  int GetNumPasses() const { return m_def.m_passCount; }
  EShaderUpdate* GetShaderUpdate() const { return m_update; }
  bool IsValid() const { return m_guard == kAlive; }
  bool IsAlphaShader() const { return m_def.IsAlphaShader(); }
  uint8_t GetCurrentFrameTexture() const { return m_currentFrameTexture; }
  uint8_t GetSequencePosition() const { return m_sequencePosition; }
  uint16_t GetStepCounter() const { return m_stepCounter; }

  void AddToUpdateList();
  void RemoveFromUpdateList();
  // Updates every listed shader, under the list's mutex.
  static void UpdateAll(float dt);

  // The console shader hands the value (scaled by 127, clamped to 0-127) to the renderer.
  static void SetShadowAlpha(float alpha);
  // Forgets the shader last selected, so that the next selection is sent in full.
  static void DirtyShader() { m_gLastShaderSet = nullptr; }
  static EShader* m_gLastShaderSet;
  // The last value given to SetShadowAlpha, 0 to 127.
  static int s_shadowAlpha;

  using UpdateList = TLinkedList<EShaderUpdate, &EShaderUpdate::m_prev, &EShaderUpdate::m_next>;
  static UpdateList m_updateList;
  static EMutex& GetUpdateListMutex();

 protected:
  EShaderDef m_def;
  uint32_t m_guard = kAlive;
  EShaderUpdate* m_update = nullptr;
  uint8_t m_currentFrameTexture = 0;
  uint8_t m_sequencePosition = 0;
  uint16_t m_stepCounter = 0;
};
