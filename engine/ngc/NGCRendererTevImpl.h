// The renderer's texture-environment set-up: turns the shading state (the layers of the selected
// shader, the textures bound to them, lighting and geometry modes, an overall colour and opacity,
// the shadow and vertex-blend switches) into a TEV programme, texture-coordinate generation
// records and a frame-buffer blend. Everything goes into the render state cache except the konst
// colours and their selections, which go straight to the GPU.
//
// A shader's passes are layers of one draw here: layer 0 is the base texture, layer 1 is combined
// over it inside the TEV. Each layer's blend equation, (A - B) x C + D with 2-bit fields A, B, C, D
// from bit 0 up, becomes either TEV arithmetic (between the layers) or a frame-buffer blend.
//
// Stage lists: the rasterised stage, one stage per ordinary texture (three for a texture split
// over two maps), a combine stage for the second layer, a tint stage, up to three light-texture
// stages, a premultiply stage. The longest has 12 stages; the cache keeps all 16 of the hardware.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "engine/ngc/NgcGeometryModes.h"
#include "platform/gx/gx.h"

class ENgcRenderStateCache;
class ETexture;
struct EShaderRenderPassDef;

// Hardware lights (true) or lighting from the software light texture (false).
extern bool _UseHardwareLight;
// Every further layer is laid over the previous one without a combine stage.
extern bool _UseNewShaderSystem;
// Vertex blending between two textures by vertex alpha is allowed.
extern bool _EnableVertexBlend;

class NGCRendererTevImpl {
 public:
  static constexpr int kLayers = 2;
  // colour with every bit set: white, no tint.
  static constexpr uint32_t kNoTint = 0xFFFFFFFFu;
  // The internal code of a plain additive frame-buffer blend (never stored in a pass).
  static constexpr int kBlendAdd = 0x100;
  static constexpr uint32_t kRasterBlend = 0x40;

  // References into the renderer, fixed for the instance's life: the pass definitions of the
  // current shader and the textures and texture matrices of the layers (kLayers each), model
  // matrix 0 and the flag that makes packets send their second texture-coordinate set.
  NGCRendererTevImpl(ENgcRenderStateCache& cache, const EShaderRenderPassDef* passes,
                     ETexture* const* textures, const EMat4* layerMatrices, const Mtx& modelMatrix,
                     bool& secondSet);
  NGCRendererTevImpl(const NGCRendererTevImpl&) = delete;
  NGCRendererTevImpl& operator=(const NGCRendererTevImpl&) = delete;

  // The light texture lit surfaces read while hardware lighting is off; null for none.
  void SetLightTexture(GXTexObj* texture) { m_lightTexture = texture; }
  GXTexObj* GetLightTexture() const { return m_lightTexture; }

  // The full programme. colour is 0x00RRGGBB (kNoTint: white, no tint); alpha 0.0 to 1.0.
  void UpdateTEVStages(int numLayers, float alpha, uint32_t colour, bool shadow, bool vertexBlend);
  // The programme for one layer of a prebuilt display list.
  void UpdateTEVStagesSimple(int numLayers, int layer, float alpha, bool shadow);

  // Stage builders: each writes one stage into the cache.
  void SetupCommonTevStage(int stage, int coord, int map, GXChannelID channel, GXTevColorArg ca,
                           GXTevColorArg cb, GXTevColorArg cc, GXTevColorArg cd, GXTevAlphaArg aa,
                           GXTevAlphaArg ab, GXTevAlphaArg ac, GXTevAlphaArg ad, GXTevRegID reg,
                           GXTevSwapSel rasSwap, GXTevSwapSel texSwap);
  void SetupTEVStagePassColor(int stage, int coord, int map, GXChannelID channel,
                              GXTevColorArg colourIn, GXTevAlphaArg alphaIn, GXTevRegID reg);
  void SetupTEVStageModulate(int stage, int coord, int map, GXTevColorArg colourArg,
                             GXTevAlphaArg alphaArg, GXTevRegID reg);
  void SetupTEVStageRasterizedInputs(int& stage);
  void Setup1TEVStageTexture(int layer, int& stage, int coord, int& map, GXTevRegID reg);
  void Setup2TEVStageTexture(int layer, int& stage, int coord, int& map, GXTevRegID reg);
  void SetupFinalBlendMode(int code, int& stage, int numLayers, float alpha);
  void SetupTextureCoordinateGeneration(int numLayers);
  void SetupTextureCoordinateGenerationForShadow();

  // The matrix that turns model normals into light-texture coordinates: the inverse transpose of
  // model matrix 0, rows normalised, scaled by (0.5, -0.5, 0.5) and moved by (0.5, 0.5, 0).
  void LightTextureMatrix(Mtx out) const;

 private:
  // The TEV stage count of the layer's texture: 0 without one, 2 for a texture split over two maps.
  int TextureStageCount(int layer) const;
  // One- or three-stage set-up of the layer's texture by its stage count.
  void SetupLayerTexture(int layer, int& stage, int coord, int& map, GXTevRegID reg);
  // Named steps of the programmes.
  // The first stage of a layer: the shadow stage (true: the draw is a shadow, one layer), the
  // layer's texture, or a stage passing the previous colour on.
  bool SetupBaseLayer(int layer, bool shadow, bool noTex, int& stage, int& map, int& coord);
  // The frame-buffer blend of a layer whose equation only darkens or keeps the destination, with
  // the next layer's equation folded in: its colour goes into the frame-buffer blend instead.
  int FoldNextLayerBlend(int blend, int next, int stage);
  // The layers after the first, and the combine stage of the second.
  void SetupFurtherLayers(int numLayers, int& stage, int& coord, int& map);
  void SetupCombineStage(int combine);
  // Two textures mixed by the vertex alpha: the programme from stage 0.
  void SetupVertexBlendStages(int& stage, int& map, int& coord);
  // The light-texture stages of an untinted draw lit by the software light texture.
  void SetupLightTextureStages(int& stage, int& map, int coord, bool vertexBlend);
  void ShadowStage(int& stage, int& map);
  void TintStage(int& stage, GXColor konst);
  void ZeroColourInputs(int stage);
  void LayerFixedFactors();
  void RasterBlendOn();

  ENgcRenderStateCache& m_cache;
  const EShaderRenderPassDef* m_passes;
  ETexture* const* m_textures;
  const EMat4* m_layerMatrices;
  const Mtx& m_modelMatrix;
  bool& m_secondSet;
  GXTexObj* m_lightTexture = nullptr;
};
