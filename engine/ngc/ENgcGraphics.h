// The console's graphics device: starts the renderer (which fills in the screen size) and passes
// the background colour on to it as the copy-clear colour, hands out display lists and render
// contexts, draws the frame's censor rectangles and, when switched on, reads the GPU's performance
// counters at frame end and shows them with the system font. It owns the shadow-map texture the
// level's shadows are copied into and the two small maps of the software lighting. Published
// through _pGfx.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/EGraphics.h"
#include "platform/gx/gx.h"

class ENgcGraphics : public EGraphics {
 public:
  static constexpr int kDisplayListBlockSize = 1024;

  // Publishes the device in _pGfx.
  ENgcGraphics();
  // Clears _pGfx.
  ~ENgcGraphics() override;

  // The base Init (which starts the scheduler), then the renderer; then the depth-clear shader,
  // the shadow map and the lighting maps. False when the base or the renderer fails.
  bool Init() override;
  // The shadow map "*ShadowMap*": 639 x 448, format 0x8B, 16 bits a pixel, kept in GPU layout.
  // Made once.
  static constexpr const char* kShadowMapName = "*ShadowMap*";
  static constexpr int kShadowMapWidth = 639;
  static constexpr int kShadowMapHeight = 448;
  void InitShadowSurface();
  // A shadow-map texture as InitShadowSurface makes it, from the given device.
  static ETexture* CreateShadowSurface(EGraphics& device);
  void EndFrame() override;
  void SetBackgroundColor(const EVec3& colour, int alpha, bool clearRequest) override;
  // Mode 1: a new console render context on MainHeap; any other mode: the one shared immediate
  // context. FreeRC destroys only mode-1 contexts.
  ERC* AllocRC(RCMode mode) override;
  void FreeRC(ERC* rc, RCMode mode) override;
  // A display list from the display-list pool whose groups take 1,024-byte blocks. FreeDL ignores
  // null.
  EDL* AllocDL(RCMode mode) override;
  void FreeDL(EDL* list, RCMode mode) override;
  // Each censor rectangle of the frame as a scrambled rectangle from its first corner to its
  // second, at the second's depth; then none are left.
  void DrawCensorRects(ERC* rc) override;
  ETexture* GetShadowMapTexture() override { return m_shadowMap; }
  // The shader that ZClear selects: it writes depth and leaves the colours. Made by Init (once):
  // one pass blending the destination onto itself, depth written without a depth compare.
  EShader* GetDefaultShader() const { return m_defaultShader; }
  void CreateDefaultShader();
  // The frame buffer set up for drawing the shadow map: dithering off, 24-bit depth, cleared to
  // black over 639 x 448, destination alpha written, no depth test, a 5-pixel border scissored off.
  void PrepareFrameBufferToRenderShadow(ERC* rc) override { PrepareShadowFrameBuffer(rc); }
  static void PrepareShadowFrameBuffer(ERC* rc);
  // The shadow drawn into the shadow-map texture; the usual writes, depth test and scissor again.
  void CopyFrameBufferToShadowTexture(ERC* rc) override { CopyFrameBufferIntoShadowMap(m_shadowMap, rc); }
  static void CopyFrameBufferIntoShadowMap(ETexture* shadowMap, ERC* rc);
  // The two 32 x 32 RGBA8 maps of the lighting (0: linear filtering, 1: nearest, the sphere bump
  // map); their images are null until Init.
  static constexpr int kDynamicMapSize = 32;
  GXTexObj* GetDynamicMap(int i) { return &m_dynamicMaps[i].object; }
  const void* GetDynamicMapImage(int i) const { return m_dynamicMaps[i].image; }
  // The software light map's texture image (the first map) and its bump map (the second).
  void* GetLightTextureData() { return m_dynamicMaps[0].image; }
  const GXTexObj& GetLightBumpMap() const { return m_dynamicMaps[1].object; }
  // The console's movie player (ENgcMovie), on MainHeap.
  EMovie* AllocMovie() override;
  // Destroys the movie; null is ignored.
  void FreeMovie(EMovie* movie) override;

  // Console textures (ENgcTexture), in the texture manager's memory.
  ETexture* AllocTexture() override;
  void FreeTexture(ETexture* texture) override;
  // Console shaders (ENgcShader), in the shader manager's memory. FreeShader ignores null.
  EShader* AllocShader() override;
  void FreeShader(EShader* shader) override;
  // A surface's texture goes first, then the surface.
  using EGraphics::Destroy;
  void Destroy(ERenderSurface* surface) override;
  // Console render surfaces (ENgcRenderSurface), on MainHeap.
  ERenderSurface* AllocRenderSurface() override;
  void FreeRenderSurface(ERenderSurface* surface) override;

 private:
  void InitDynamicMaps();
  // The counters' labels and values with the system font (when it is there), from the text
  // origin down.
  void DrawPerfStats();

  ETexture* m_shadowMap = nullptr;
  EShader* m_defaultShader = nullptr;
  struct DynamicMap {
    GXTexObj object{};
    void* image = nullptr;
  };
  DynamicMap m_dynamicMaps[2];
};

// One GPU performance counter: its value, sample count, metric number and label.
struct ENgcPerfStat {
  uint32_t value;
  uint32_t samples;
  int metric;
  const char* label;
};
constexpr int _ngcPerf0StatCount = 12;
extern ENgcPerfStat _ngcPerf0Stats[_ngcPerf0StatCount];
// A counter's shown value: "%d (%.1f)" with the value and 100 x value / samples (0.0 while there
// are no samples).
void FormatPerfStat(const ENgcPerfStat& stat, char* out, size_t size);

// GPU performance counters: sampled when the first is set, drawn at frame end when both are.
extern bool _ngcPerfStatsEnabled;
extern bool _ngcDrawPerfStats;

namespace ENgcPerf {
// At each frame's begin, while the counters are sampled: waits for the GPU, moves on to the next
// record of _ngcPerf0Stats (cyclically, the first frame takes the first record), selects its metric
// on the GPU's first counter and clears the counters. Nothing while sampling is off.
void ClearMetrics();
// The index in _ngcPerf0Stats of the record being sampled (-1 before the first sample).
int CurrentMetric();
}  // namespace ENgcPerf

extern ENgcGraphics _ngcGfx;
