/*
 * Builds the GPU's texture-combining programme for a material, together with its frame-buffer
 * blend and texture coordinates. One entry point handles all layers in a single programme, the
 * other a single layer of a display list. Both start with the lit vertex colour, multiply or
 * replace it by textures, apply tint and opacity, and then choose the blend. The stage, map and
 * coordinate counters are passed along by reference so that each step takes the next free slot,
 * and most stages read the result of the one before, so the order of steps matters. Stage settings
 * go through the render state cache, while constant colours go straight to the GPU.
 */
#include "engine/ngc/NGCRendererTevImpl.h"

#include "engine/graphics/EShader.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/NgcConvert.h"
#include "platform/mtx/mtx.h"

// While true, no light-texture stages are added and no texture coordinate is made for them.
bool _UseHardwareLight = true;
// While false, at most two layers are laid and a combine stage joins them. While true, further
// layers are chained without a combine stage, and blend codes are not folded.
bool _UseNewShaderSystem = false;
bool _EnableVertexBlend = false;

namespace {

// SetupFinalBlendMode gives these four codes the factors one and zero, so the source replaces the
// destination.
bool TevOpaque(int code) { return code == 0x00 || code == 0x0A || code == 0x1A || code == 0x2A; }
bool TevKeepsDestination(int code) { return code == 0x4A || code == 0x5A || code == 0x6A; }
// With a single layer these codes never add the layer's own colour to the frame buffer: 0x46 and
// 0x29 only scale the destination by the inverse source alpha, the rest leave it as it is.
bool TevDarkensOrAddsOver(int code) {
  return code == 0x46 || code == 0x29 || TevKeepsDestination(code);
}

GXTexCoordID TevCoord(int coord) { return GXTexCoordID(coord); }
GXTexMapID TevMap(int map) { return GXTexMapID(map); }

}  // namespace

NGCRendererTevImpl::NGCRendererTevImpl(ENgcRenderStateCache& cache,
                                       const EShaderRenderPassDef* passes,
                                       ETexture* const* textures, const EMat4* layerMatrices,
                                       const Mtx& modelMatrix, bool& secondSet)
    : m_cache(cache),
      m_passes(passes),
      m_textures(textures),
      m_layerMatrices(layerMatrices),
      m_modelMatrix(modelMatrix),
      m_secondSet(secondSet) {}

// ---- Stage builders -----------------------------------------------------------------------------

void NGCRendererTevImpl::SetupCommonTevStage(int stage, int coord, int map, GXChannelID channel,
                                             GXTevColorArg ca, GXTevColorArg cb, GXTevColorArg cc,
                                             GXTevColorArg cd, GXTevAlphaArg aa, GXTevAlphaArg ab,
                                             GXTevAlphaArg ac, GXTevAlphaArg ad, GXTevRegID reg,
                                             GXTevSwapSel rasSwap, GXTevSwapSel texSwap) {
  // A stage computes d + (1 - c) * a + c * b, here without bias, at scale 1 and clamped. The
  // operations are written each time, so a caller that wants another scale or a subtraction must
  // set it after this call.
  m_cache.SetTevOrder(stage, TevCoord(coord), TevMap(map), channel);
  m_cache.SetTevColorIn(stage, ca, cb, cc, cd);
  m_cache.SetTevAlphaIn(stage, aa, ab, ac, ad);
  m_cache.SetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, reg);
  m_cache.SetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, reg);
  m_cache.SetTevSwapMode(stage, rasSwap, texSwap);
}

// With a, b and c zero, the input in d comes out unchanged.
void NGCRendererTevImpl::SetupTEVStagePassColor(int stage, int coord, int map, GXChannelID channel,
                                                GXTevColorArg colourIn, GXTevAlphaArg alphaIn,
                                                GXTevRegID reg) {
  SetupCommonTevStage(stage, coord, map, channel, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, colourIn,
                      GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, alphaIn, reg, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

// PREV goes in b and the argument in c, so the result is their product: PREV 200 with a texel at
// half strength gives about 100.
void NGCRendererTevImpl::SetupTEVStageModulate(int stage, int coord, int map,
                                               GXTevColorArg colourArg, GXTevAlphaArg alphaArg,
                                               GXTevRegID reg) {
  SetupCommonTevStage(stage, coord, map, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_CPREV, colourArg,
                      GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, alphaArg, GX_CA_ZERO, reg, GX_TEV_SWAP0,
                      GX_TEV_SWAP0);
}

void NGCRendererTevImpl::SetupTEVStageRasterizedInputs(int& stage) {
  const uint32_t geometry = m_cache.GetGeometryModes();
  // Light-texture lighting takes its light from the light texture's stages later; without a light
  // texture (no software lights) those stages are left out, and the lit colour is the colour
  // channel's own (the ambient light times the material), as for hardware lighting.
  if (!_UseHardwareLight && (geometry & kGeomLighting) != 0 &&
      (geometry & (kGeomNoTexture | kGeomHardwareLights)) == 0 && m_lightTexture != nullptr) {
    // The lighting comes from the light texture later.
    SetupCommonTevStage(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_ZERO,
                        GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO,
                        GX_CA_KONST, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  } else {
    // The lit vertex colour and alpha go to PREV, where the base layer's modulate stage picks them
    // up.
    SetupCommonTevStage(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO,
                        GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO,
                        GX_CA_RASA, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
  ++stage;
}

void NGCRendererTevImpl::Setup1TEVStageTexture(int layer, int& stage, int coord, int& map,
                                               GXTevRegID reg) {
  // A non-zero mode lets the texture replace PREV, which discards the vertex colour; zero
  // multiplies the two.
  if (m_passes[layer].m_modes[0] != 0)
    SetupTEVStagePassColor(stage, coord, map, GX_COLOR_NULL, GX_CC_TEXC, GX_CA_TEXA, reg);
  else
    SetupTEVStageModulate(stage, coord, map, GX_CC_TEXC, GX_CA_TEXA, reg);
  ++stage;
  ++map;
}

void NGCRendererTevImpl::Setup2TEVStageTexture(int layer, int& stage, int coord, int& map,
                                               GXTevRegID reg) {
  // The two half-palettes: red and alpha from the first map, green, blue and alpha from the second
  // (swap tables 1 and 2, set once by the GPU set-up).
  GXSetTevKColor(GX_KCOLOR1, GXColor{255, 255, 0, 0});
  // K1 is 1, 1, 0, so multiplying by it keeps the first two components of the swapped texel and
  // clears the third. The partial colour waits in REG2, leaving the vertex colour in PREV
  // untouched.
  GXSetTevKColorSel(GXTevStageID(stage), GX_TEV_KCSEL_K1);
  GXSetTevKAlphaSel(GXTevStageID(stage), GX_TEV_KASEL_K1_A);
  SetupCommonTevStage(stage, coord, map, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST,
                      GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_TEVREG2,
                      GX_TEV_SWAP0, GX_TEV_SWAP1);
  // K2 is 0, 0, 1: the third component is added to the two already in REG2. Alpha comes whole from
  // the second map, as input a with c zero.
  GXSetTevKColor(GX_KCOLOR2, GXColor{0, 0, 255, 255});
  GXSetTevKColorSel(GXTevStageID(stage + 1), GX_TEV_KCSEL_K2);
  GXSetTevKAlphaSel(GXTevStageID(stage + 1), GX_TEV_KASEL_K2_A);
  SetupCommonTevStage(stage + 1, coord, map + 1, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST,
                      GX_CC_C2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_TEVREG2,
                      GX_TEV_SWAP0, GX_TEV_SWAP2);
  // The texel is now complete in REG2, so this third stage samples nothing and treats it as the
  // one-stage version treats its texture.
  if (m_passes[layer].m_modes[0] != 0)
    SetupTEVStagePassColor(stage + 2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_C2,
                           GX_CA_A2, reg);
  else
    SetupTEVStageModulate(stage + 2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_CC_C2, GX_CA_A2, reg);
  stage += 3;
  map += 2;
}

// The count also tells how many texture maps the layer takes: a two-stage texture uses two, other
// textures one, and a null texture none.
int NGCRendererTevImpl::TextureStageCount(int layer) const {
  ETexture* texture = m_textures[layer];
  if (texture == nullptr) return 0;
  if (const auto* ngc = dynamic_cast<const ENgcTexture*>(texture)) return ngc->GetTEVStageCount();
  if (const auto* format = dynamic_cast<const ENgcTextureBase*>(texture))
    return format->GetTEVStageCount();
  return 1;
}

void NGCRendererTevImpl::SetupLayerTexture(int layer, int& stage, int coord, int& map,
                                           GXTevRegID reg) {
  if (TextureStageCount(layer) == 2)
    Setup2TEVStageTexture(layer, stage, coord, map, reg);
  else
    Setup1TEVStageTexture(layer, stage, coord, map, reg);
}

// The shadow texture replaces the vertex colour and alpha instead of multiplying them.
void NGCRendererTevImpl::ShadowStage(int& stage, int& map) {
  SetupCommonTevStage(stage, GX_TEXCOORD0, map, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO,
                      GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_TEVPREV,
                      GX_TEV_SWAP0, GX_TEV_SWAP0);
  ++stage;
  ++map;
}

// Constant registers are shared by all stages of a programme, and only the last value loaded
// counts when it runs. The tint therefore has K3 to itself, beside the layer factors in K0 and the
// palette masks in K1 and K2.
void NGCRendererTevImpl::TintStage(int& stage, GXColor konst) {
  GXSetTevKColor(GX_KCOLOR3, konst);
  GXSetTevKColorSel(GXTevStageID(stage), GX_TEV_KCSEL_K3);
  GXSetTevKAlphaSel(GXTevStageID(stage), GX_TEV_KASEL_K3_A);
  SetupCommonTevStage(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_ZERO,
                      GX_CC_KONST, GX_CC_CPREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV,
                      GX_CA_ZERO, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  ++stage;
}

// The stage then gives black, while its alpha stays available to later stages.
void NGCRendererTevImpl::ZeroColourInputs(int stage) {
  m_cache.SetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
}

// Both layers' factors share K0: blue holds layer 1's for the combine stage, alpha holds layer 0's
// for the final blend. Loading both each time means that neither user overwrites the other's
// value.
void NGCRendererTevImpl::LayerFixedFactors() {
  GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, m_passes[1].m_alpha, m_passes[0].m_alpha});
}

void NGCRendererTevImpl::RasterBlendOn() {
  m_cache.SetRasterModes(m_cache.GetRasterModes() | kRasterBlend);
}

// ---- The full programme -------------------------------------------------------------------------

void NGCRendererTevImpl::UpdateTEVStages(int numLayers, float alpha, uint32_t colour, bool shadow,
                                         bool vertexBlend) {
  if (!_EnableVertexBlend) vertexBlend = false;
  if (numLayers > kLayers) numLayers = kLayers;
  int stage = 0, map = 0, coord = 0;
  const bool noTex = (m_cache.GetGeometryModes() & kGeomNoTexture) != 0;

  SetupTEVStageRasterizedInputs(stage);
  if (SetupBaseLayer(0, shadow, noTex, stage, map, coord)) numLayers = 1;

  // The frame-buffer blend of layer 0, with the second layer's equation folded in where the first
  // only darkens or keeps the destination.
  int blend0 = m_passes[0].m_blendMode;
  // Layer 1's pass is read whatever numLayers is, so the pass table needs at least two entries.
  const int blend1 = m_passes[1].m_blendMode;
  if (!noTex) {
    if ((m_cache.GetRasterModes() & kRasterBlend) == 0) {
      // With blending switched off in the raster modes the layer is opaque, whatever its own code
      // says.
      blend0 = 0;
    } else if (numLayers > 1 && !_UseNewShaderSystem) {
      // This must run before further layers are added, because it changes stage - 1, which is
      // still layer 0's last stage here.
      blend0 = FoldNextLayerBlend(blend0, blend1, stage);
    }
    // An opaque layer would ignore the opacity, so it changes to a source-alpha blend. At alpha
    // 0.5 the tint stage halves the source alpha and the frame buffer shows half of each.
    if (alpha < 1.0f && TevOpaque(blend0)) {
      blend0 = 0x44;
      RasterBlendOn();
    }
  }

  if (numLayers > 1 && !noTex) SetupFurtherLayers(numLayers, stage, coord, map);

  // The overall colour and opacity.
  if (!(alpha >= 1.0f && colour == kNoTint)) {
    // The colour is packed with red highest: 0xFF8000 becomes 255, 128, 0.
    TintStage(stage, GXColor{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour),
                             NgcUnitToByte(alpha)});
  }

  // Vertex blend: two textures mixed by the vertex alpha; the programme starts again.
  if (vertexBlend) SetupVertexBlendStages(stage, map, coord);

  // Cleared first, because the coordinate generation below only ever sets it.
  m_secondSet = false;

  // The finish: shadow, light texture, frame-buffer blend and coordinate generation.
  if (noTex) {
    SetupFinalBlendMode(0, stage, 0, 0.0f);
  } else if (shadow) {
    // In subtract mode the GPU takes the source colour away from the destination and ignores both
    // factors.
    m_cache.SetBlendMode(GX_BM_SUBTRACT, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
    SetupTextureCoordinateGenerationForShadow();
  } else {
    if (colour == kNoTint) SetupLightTextureStages(stage, map, coord, vertexBlend);
    SetupFinalBlendMode(blend0, stage, numLayers, alpha);
    SetupTextureCoordinateGeneration(numLayers);
  }

  // The count is sent last, since the light texture and the final blend may each have added
  // stages.
  m_cache.SetNumTevStages(uint8_t(stage));
  m_cache.SetModified();
}

// Returns true for a shadow, which tells the caller to treat the material as a single layer.
bool NGCRendererTevImpl::SetupBaseLayer(int layer, bool shadow, bool noTex, int& stage, int& map,
                                        int& coord) {
  if (shadow) {
    ShadowStage(stage, map);
    coord = 1;
    return true;
  }
  if (m_textures[layer] != nullptr && !noTex) {
    // The layer's own number is its texture coordinate, so layer 1 drawn alone still reads
    // coordinate 1.
    SetupLayerTexture(layer, stage, layer, map, GX_TEVPREV);
    coord = 1;
  } else {
    // An untextured layer still takes a stage that copies PREV. Later steps alter stage - 1 as the
    // layer's own, and without this copy they would alter the vertex colour's stage instead.
    SetupTEVStagePassColor(stage++, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_CPREV,
                           GX_CA_APREV, GX_TEVPREV);
  }
  return false;
}

// When layer 0 contributes no colour of its own but layer 1 does, layer 0 is blackened and only
// its alpha is kept. For 0x4A followed by 0x58, the combine stage gives layer 1 times layer 0's
// alpha plus black, and the code becomes kBlendAdd so that this reaches the frame buffer. Left at
// 0x4A, the destination would not change at all.
int NGCRendererTevImpl::FoldNextLayerBlend(int blend, int next, int stage) {
  if (!TevDarkensOrAddsOver(blend)) return blend;
  if (next == 0x58 || next == 0x68) {
    ZeroColourInputs(stage - 1);
    if (TevKeepsDestination(blend)) blend = kBlendAdd;
  } else if (next == 0x54) {
    ZeroColourInputs(stage - 1);
    if (TevKeepsDestination(blend)) blend = 0x44;
  }
  return blend;
}

void NGCRendererTevImpl::SetupFurtherLayers(int numLayers, int& stage, int& coord, int& map) {
  // Without the newer shader system only the second layer is laid, followed by its combine stage.
  const int last = _UseNewShaderSystem ? numLayers : 2;
  for (int i = 1; i < last; ++i) {
    // Sending the layer below to REG1 leaves PREV as it was before that layer. With two layers,
    // PREV still holds the vertex colour, so layer 1 is multiplied by the lighting and not by
    // layer 0.
    m_cache.SetTevOutReg(stage - 1, GX_TEVREG1);
    if (m_textures[i] != nullptr) {
      SetupLayerTexture(i, stage, coord, map, GX_TEVPREV);
      ++coord;
    } else {
      SetupTEVStagePassColor(stage++, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_CPREV,
                             GX_CA_APREV, GX_TEVPREV);
    }
  }
  if (!_UseNewShaderSystem) SetupCombineStage(stage++);
}

void NGCRendererTevImpl::SetupCombineStage(int combine) {
  // Layer 0 is in REG1, layer 1 in PREV.
  m_cache.SetTevOrder(combine, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  // The result keeps layer 0's alpha; layer 1's alpha serves only as a colour factor in some
  // equations.
  m_cache.SetTevAlphaIn(combine, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
  m_cache.SetTevColorOp(combine, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  m_cache.SetTevAlphaOp(combine, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  m_cache.SetTevSwapMode(combine, GX_TEV_SWAP0, GX_TEV_SWAP0);
  // Without the blend bit in its own render states, layer 1 counts as opaque and covers layer 0.
  const int code = (m_passes[1].m_renderStates & kRasterBlend) != 0 ? m_passes[1].m_blendMode : 0;
  // These are the codes whose table rows use the constant, here layer 1's fixed alpha from the
  // blue of K0.
  if (code == 0x64 || code == 0x68 || code == 0x62 || code == 0x21) {
    LayerFixedFactors();
    GXSetTevKColorSel(GXTevStageID(combine), GX_TEV_KCSEL_K0_B);
  }
  // The combine stage's colour inputs by layer 1's equation; other codes leave them as they were.
  struct CombineInputs {
    int code;
    GXTevColorArg a, b, c, d;
  };
  // The columns fill d + (1 - c) * a + c * b. For 0x44 with layer 0 at 200, layer 1 at 100 and
  // layer 1's alpha at 0.25, that is 0.75 * 200 + 0.25 * 100 = 175.
  static constexpr CombineInputs kCombine[] = {
      {0x00, GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO},
      {0x0A, GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO},
      {0x1A, GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO},
      {0x2A, GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO},
      {0x44, GX_CC_C1, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO},
      {0x54, GX_CC_C1, GX_CC_CPREV, GX_CC_A1, GX_CC_ZERO},
      {0x64, GX_CC_C1, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO},
      {0x48, GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_C1},
      {0x58, GX_CC_ZERO, GX_CC_CPREV, GX_CC_A1, GX_CC_C1},
      {0x68, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_C1},
      {0x62, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_C1},
      {0x21, GX_CC_CPREV, GX_CC_C1, GX_CC_KONST, GX_CC_ZERO},
  };
  for (const CombineInputs& in : kCombine) {
    if (in.code == code) m_cache.SetTevColorIn(combine, in.a, in.b, in.c, in.d);
  }
  // Subtract by the fixed factor.
  if (code == 0x62) {
    // Subtraction gives d minus the mix: 200 in layer 0, 100 in layer 1 and a factor of 0.5 leave
    // 150. It has to follow the plain add set above.
    m_cache.SetTevColorOp(combine, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  }
}

// Starts again from stage 0 and overwrites the stages built so far, so tint and layer blending
// done there are lost. Textures are read from maps 0 and 1, which fits textures that take one map
// each.
void NGCRendererTevImpl::SetupVertexBlendStages(int& stage, int& map, int& coord) {
  // Weight = 4 x vertex alpha, then the two textures scaled by it and its complement, averaged.
  SetupCommonTevStage(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO,
                      GX_CC_ZERO, GX_CC_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA,
                      GX_TEVREG0, GX_TEV_SWAP0, GX_TEV_SWAP0);
  // The scale of 4 is set after the common set-up, which writes 1. The result is clamped, so a
  // vertex alpha of 32 gives the first texture about half the weight, and 64 or more gives it all.
  m_cache.SetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, 1, GX_TEVREG0);
  m_cache.SetTevAlphaOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, 1, GX_TEVREG0);
  SetupCommonTevStage(1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0,
                      GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO, GX_TEVREG1,
                      GX_TEV_SWAP0, GX_TEV_SWAP0);
  SetupCommonTevStage(2, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL, GX_CC_TEXC, GX_CC_ZERO, GX_CC_C0,
                      GX_CC_ZERO, GX_CA_TEXA, GX_CA_ZERO, GX_CA_A0, GX_CA_ZERO, GX_TEVREG2,
                      GX_TEV_SWAP0, GX_TEV_SWAP0);
  SetupCommonTevStage(3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_C1, GX_CC_C2,
                      GX_CC_HALF, GX_CC_ZERO, GX_CA_A1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2,
                      GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  // Mixing by one half and doubling gives the plain sum of REG1 and REG2, whose weights already
  // add up to one.
  m_cache.SetTevColorOp(3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, 1, GX_TEVPREV);
  // The counters move past what these four stages use, so a light texture takes map 2 and
  // coordinate 2.
  coord = 2;
  map = 2;
  stage = 4;
}

// Multiplies the finished colour by the light. The coordinate passed in must be the one that
// SetupTextureCoordinateGeneration fills from the normals after the layers' own: with two textured
// layers, both use 2.
void NGCRendererTevImpl::SetupLightTextureStages(int& stage, int& map, int coord,
                                                 bool vertexBlend) {
  const uint32_t geometry = m_cache.GetGeometryModes();
  if (_UseHardwareLight || (geometry & kGeomHardwareLights) != 0 ||
      ((geometry & kGeomLighting) == 0 && !vertexBlend) || m_lightTexture == nullptr) {
    return;
  }
  GXLoadTexObj(m_lightTexture, TevMap(map));
  GXInitTexObjFilter(m_lightTexture, GX_LINEAR, GX_LINEAR);
  const bool add = m_cache.GetLightMapAdd();
  if (add) {
    // PREV times the light colour plus the light's alpha goes to REG1, so the next stage can still
    // multiply the original PREV by the vertex light. The last stage adds both: PREV 100, light
    // 0.5, light alpha 10 and vertex light 0.25 give 60 + 25 = 85.
    SetupCommonTevStage(stage++, coord, map, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC,
                        GX_CC_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_TEVREG1,
                        GX_TEV_SWAP0, GX_TEV_SWAP0);
    ++map;
  }
  SetupCommonTevStage(stage++, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO,
                      GX_CC_RASC, GX_CC_CPREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO,
                      GX_CA_APREV, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  if (add) {
    SetupCommonTevStage(stage++, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_C1,
                        GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CA_ZERO, GX_CA_A1, GX_CA_APREV,
                        GX_CA_ZERO, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
}

// ---- The frame-buffer blend ---------------------------------------------------------------------

void NGCRendererTevImpl::SetupFinalBlendMode(int code, int& stage, int numLayers, float alpha) {
  // Several layers at full opacity take a variant of some codes in which the colour is multiplied
  // by its alpha in a stage of its own, and the blend then uses the source as it is.
  const bool premultiplied = numLayers > 1 && alpha == 1.0f;
  bool raster = true, fixedAlpha = false, premultiplyStage = false;
  GXBlendFactor src = GX_BL_ZERO, dst = GX_BL_ONE;
  switch (code) {
    case 0x00:
    case 0x0A:
    case 0x1A:
    case 0x2A:
      src = GX_BL_ONE, dst = GX_BL_ZERO, raster = false;
      break;
    case 0x01:
      src = GX_BL_INVSRCALPHA, dst = GX_BL_SRCALPHA;
      break;
    case 0x44:
      src = premultiplied ? GX_BL_ONE : GX_BL_SRCALPHA, dst = GX_BL_INVSRCALPHA;
      premultiplyStage = premultiplied;
      break;
    case 0x48:
      src = premultiplied ? GX_BL_ONE : GX_BL_SRCALPHA;
      dst = premultiplied ? GX_BL_INVSRCALPHA : GX_BL_ONE;
      premultiplyStage = premultiplied;
      break;
    case 0x54:
      // The factor is the alpha already stored in the frame buffer, not the layer's.
      src = GX_BL_DSTALPHA, dst = GX_BL_INVDSTALPHA;
      break;
    case 0x58:
      src = GX_BL_DSTALPHA, dst = GX_BL_ONE;
      break;
    case 0x64:
      src = GX_BL_SRCALPHA, dst = GX_BL_INVSRCALPHA, fixedAlpha = true;
      break;
    case 0x68:
    case 0x62:
      src = GX_BL_SRCALPHA, dst = GX_BL_ONE, fixedAlpha = true;
      break;
    case kBlendAdd:
      src = GX_BL_ONE, dst = GX_BL_ONE;
      break;
    case 0x29:
    case 0x46:
      src = premultiplied ? GX_BL_SRCALPHA : GX_BL_ZERO, dst = GX_BL_INVSRCALPHA;
      break;
    default:  // the destination unchanged: 0x4A, 0x5A, 0x6A and any code not listed
      src = GX_BL_ZERO, dst = GX_BL_ONE, raster = false;
      break;
  }
  // Only codes that mix with the destination switch blending on; for the others the bit stays as
  // it was.
  if (raster) RasterBlendOn();
  if (fixedAlpha && stage > 0) {
    // Layer 0's fixed factor becomes the source alpha.
    LayerFixedFactors();
    // The last stage's alpha is replaced by the constant, whatever it had worked out before.
    GXSetTevKAlphaSel(GXTevStageID(stage - 1), GX_TEV_KASEL_K0_A);
    m_cache.SetTevAlphaIn(stage - 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    if (code == 0x62) {
      // The remaining alpha settings are read back so that only the operation changes. Since a, b
      // and c are zero, subtracting still yields the constant.
      const ENgcRSTevStage& last = m_cache.GetTevStage(stage - 1);
      m_cache.SetTevAlphaOp(stage - 1, GX_TEV_SUB, last.alphaBias, last.alphaScale, last.alphaClamp,
                            last.alphaReg);
    }
  }
  m_cache.SetBlendMode(src, dst);
  if (premultiplyStage) {
    // With colour 200 and alpha 0.5 this stage gives 100, and the blend adds half of the
    // destination. Alpha passes through, because the destination factor still needs it.
    SetupCommonTevStage(stage++, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_ZERO,
                        GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO,
                        GX_CA_APREV, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
}

// ---- Texture coordinates ------------------------------------------------------------------------

void NGCRendererTevImpl::SetupTextureCoordinateGeneration(int numLayers) {
  if (numLayers > kLayers) numLayers = kLayers;
  int count = 0;
  for (int n = 0; n < numLayers; ++n) {
    const int i = count;
    const uint8_t mode = m_passes[n].m_modes[1];
    // The mode picks the source: a texture coordinate set of the vertex or its position. The
    // layer's matrix is applied only in the modes that set postMatrix; otherwise the coordinate
    // passes unchanged.
    GXTexGenSrc src = GX_TG_TEX0;
    uint32_t post = GX_PTIDENTITY;
    uint8_t normalise = 0;
    bool postMatrix = false, geometryBit = false, secondSet = false;
    switch (mode) {
      case 0:
      case 3:
        break;
      case 1:
        src = GX_TG_TEX1, secondSet = true;
        break;
      case 4:
        src = GX_TG_POS, normalise = 1, postMatrix = geometryBit = true;
        break;
      case 5:
        postMatrix = geometryBit = true;
        break;
      case 6:
        src = GX_TG_TEX1, postMatrix = geometryBit = secondSet = true;
        break;
      case 7:
        postMatrix = true;
        break;
      case 8:
        src = GX_TG_TEX1, postMatrix = secondSet = true;
        break;
      default:  // 2 and above 8
        src = GXTexGenSrc(GX_TG_TEX0 + i);
        break;
    }
    if (postMatrix) {
      // Each post matrix fills three rows, so layer 1's starts three after layer 0's.
      post = uint32_t(GX_PTTEXMTX0 + 3 * n);
      Mtx m;
      EMatToMtx34(m_layerMatrices[n], m);
      m_cache.SetPostTexMtx(n, m);
      m_cache.SetModified(ENgcRenderStateCache::kModPostTexMtx);
    }
    if (geometryBit)
      m_cache.SetGeometryModes(m_cache.GetGeometryModes() | (kGeomTexMatrixLayer0 << n));
    // One layer that reads the second set is enough; later layers do not clear the flag.
    if (secondSet) m_secondSet = true;
    m_cache.SetTexCoordGen(i, GXTexCoordID(GX_TEXCOORD0 + i), GX_TG_MTX2x4, src, GX_IDENTITY,
                           normalise, post);
    ++count;
  }
  if (!_UseHardwareLight) {
    // One more record feeds the light texture from the normals.
    Mtx normals;
    LightTextureMatrix(normals);
    m_cache.SetTexMtx(1, normals);
    // This record follows the layers' own, so its index depends on how many layers were set up.
    m_cache.SetTexCoordGen(count, GXTexCoordID(GX_TEXCOORD0 + count), GX_TG_MTX2x4, GX_TG_NRM,
                           GX_TEXMTX1, 0, GX_PTIDENTITY);
    ++count;
  }
  m_cache.SetNumTexGens(uint8_t(count));
}

void NGCRendererTevImpl::SetupTextureCoordinateGenerationForShadow() {
  // The vertex position is projected through GX_TEXMTX0, which is only named here and not loaded;
  // the 3x4 form supplies the third component for the perspective divide.
  m_cache.SetTexCoordGen(0, GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0, 1, GX_PTIDENTITY);
  m_cache.SetNumTexGens(1);
}

void NGCRendererTevImpl::LightTextureMatrix(Mtx out) const {
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling. Its
  // rows are then brought to unit length, except a zero row, which has no direction and would
  // divide by zero.
  PSMTXInvXpose(m_modelMatrix, out);
  for (int r = 0; r < 3; ++r) {
    Vec row = {out[r][0], out[r][1], out[r][2]};
    if (row.x * row.x + row.y * row.y + row.z * row.z > 0.0f) {
      PSVECNormalize(&row, &row);
      out[r][0] = row.x, out[r][1] = row.y, out[r][2] = row.z;
    }
  }
  // Maps -1..1 to 0..1 with the vertical axis flipped: y = 1 becomes 0 and y = -1 becomes 1. The
  // shift must follow the scaling, or it would be halved too.
  PSMTXScaleApply(out, out, 0.5f, -0.5f, 0.5f);
  PSMTXTransApply(out, out, 0.5f, 0.5f, 0.0f);
}

// ---- One layer of a prebuilt display list -------------------------------------------------------

void NGCRendererTevImpl::UpdateTEVStagesSimple(int numLayers, int layer, float alpha, bool shadow) {
  if (layer < 0 || layer >= kLayers) layer = 0;
  int stage = 0, coord = 0;
  // Maps are numbered on from the layer before: if layer 0's texture takes two, layer 1 starts at
  // map 2.
  int map = layer > 0 ? TextureStageCount(layer - 1) : 0;
  SetupTEVStageRasterizedInputs(stage);
  const bool noTex = (m_cache.GetGeometryModes() & kGeomNoTexture) != 0;
  if (SetupBaseLayer(layer, shadow, noTex, stage, map, coord)) numLayers = 1;

  int blend = m_passes[layer].m_blendMode;
  if (!noTex) {
    if ((m_cache.GetRasterModes() & kRasterBlend) == 0) {
      blend = 0;
    } else if (numLayers > 1 && layer + 1 < numLayers) {
      // Only the blend code of the following layer is used here; its texture is not laid in this
      // programme.
      blend = FoldNextLayerBlend(blend, m_passes[layer + 1].m_blendMode, stage);
    }
  }
  if (alpha < 1.0f) {
    if (TevOpaque(blend)) {
      blend = 0x44;
      RasterBlendOn();
    }
    // White leaves the colour alone, so only the opacity is applied.
    TintStage(stage, GXColor{255, 255, 255, NgcUnitToByte(alpha)});
  }

  if (noTex) {
    SetupFinalBlendMode(0, stage, 0, 0.0f);
    m_secondSet = false;
  } else if (shadow) {
    m_cache.SetBlendMode(GX_BM_SUBTRACT, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
    SetupTextureCoordinateGenerationForShadow();
  } else {
    // The texture at the next free map laid over the result. It goes through the cache like every
    // other stage, so that the cache's copy of the GPU stays true.
    SetupCommonTevStage(stage++, coord, map, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC,
                        GX_CC_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_TEVPREV,
                        GX_TEV_SWAP0, GX_TEV_SWAP0);
    ++map;
    // Zero layers rules out the premultiplied variants, so no further stage is added.
    SetupFinalBlendMode(blend, stage, 0, 0.0f);
    // Layer 0 sets up the coordinates for all layers at once. A later layer relies on those
    // already in the cache, so layer 0 has to be set up before it.
    if (layer == 0) {
      m_secondSet = false;
      SetupTextureCoordinateGeneration(numLayers);
    }
  }
  m_cache.SetNumTevStages(uint8_t(stage));
  m_cache.SetModified();
}
