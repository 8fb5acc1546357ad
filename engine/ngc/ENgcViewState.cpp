// The view, matrix and mode handlers of display-list execution, and the direct operations behind
// them: viewport, scissor, the model-matrix palette and its four slots, view, projection, window
// and texture matrices, bound textures, geometry and raster modes, depth and alpha tests.
#include <cstring>

#include "engine/graphics/ERC.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/ngc/NgcConvert.h"

namespace {

// Engine index -> GX compare, for the depth test and for the alpha test (2 and 3 swapped).
constexpr GXCompare kViewZCompareMap[7] = {GX_NEVER, GX_ALWAYS, GX_LEQUAL, GX_LESS,
                                           GX_EQUAL, GX_GEQUAL, GX_GREATER};
constexpr GXCompare kViewAlphaCompareMap[8] = {GX_NEVER, GX_ALWAYS, GX_LESS,    GX_LEQUAL,
                                               GX_EQUAL, GX_GEQUAL, GX_GREATER, GX_NEQUAL};

// The cull mode of the resulting geometry modes after enable (0), disable (1) or set (2). The
// same bits give different modes through the three, as the game has always drawn them.
GXCullMode ViewCullMode(uint32_t modes, int how) {
  const bool b2 = (modes & 0x2u) != 0;
  const bool b4 = (modes & 0x4u) != 0;
  if (b2 && b4) return how == 1 ? GX_CULL_NONE : GX_CULL_ALL;
  if (b4) return how == 0 ? GX_CULL_FRONT : GX_CULL_BACK;
  if (b2) return how == 0 ? GX_CULL_BACK : GX_CULL_FRONT;
  return GX_CULL_NONE;
}

}  // namespace

void ENgcRenderer::ResetExecutionState() {
  m_cursor = nullptr;
  m_stop = false;
  m_executeFault = nullptr;
  m_returnDepth = 0;
  m_executingList = nullptr;
  m_paletteCount = 0;
  Mtx identity;
  PSMTXIdentity(identity);
  for (int slot = 0; slot < 4; ++slot) m_stateCache.SetModelMtx(slot, identity);
  m_stateCache.SetViewMtx(identity);
  m_stateCache.SetTexMtx(0, identity);
  PSMTXIdentity(m_viewInvXpose);
  m_windowMatrix.Id();
  PSMTX44Identity(ENgcRenderStateCache::projMtx);
  for (EMat4& m : m_palette) m.Id();
  m_geometryModes = 0;
  m_rasterModes = 0;
  m_cullMode = GX_CULL_NONE;
  m_zBytes[0] = 1;
  m_zBytes[1] = 2;
  m_zBytes[2] = 0;
  m_boundStages = 0;
  m_vertexBlend = false;
  m_vertexBlendJustOn = false;
  m_shadowTextureInUse = false;
  m_secondTexCoordSet = false;
  m_passCount = 1;
  for (RenderPass& pass : m_passes) pass = RenderPass();
  for (EMat4& m : m_passTextureMatrices) m.Id();
  m_alpha = 1.0f;
  m_coPlanar = false;
  m_coPlanarMask = false;
  // What the GPU holds is not known: the next draw sends everything.
  m_stateCache.Invalidate();
}

void ENgcRenderer::SetViewport(float x, float y, float w, float h) {
  const float values[6] = {x, y, w, h, 0.0f, 1.0f};
  std::memcpy(m_viewport, values, sizeof values);
  m_stateCache.SetViewport(ENgcRSViewport{x, y, w, h, 0.0f, 1.0f});
}

void ENgcRenderer::HViewport(EDLEntry* e) {
  const auto* v = EDLEntry::GetPtr<const EViewport>(e, 1);
  if (v == nullptr) return;
  const float sx = v->m_scale.x, sy = v->m_scale.y;
  const float ox = v->m_offset.x, oy = v->m_offset.y;
  SetViewport(ox - sx, oy + sy, 2.0f * sx, -2.0f * sy);
}

void ENgcRenderer::HScissor(EDLEntry* e) {
  const auto* r = EDLEntry::GetPtr<const TRect<float>>(e, 1);
  if (r == nullptr) return;
  auto toUnsigned = [](float f) { return f > 0.0f ? uint32_t(f) : 0u; };
  m_scissor[0] = toUnsigned(r->x0);
  m_scissor[1] = toUnsigned(r->y0);
  m_scissor[2] = toUnsigned(r->Width() + 2.0f);
  m_scissor[3] = toUnsigned(r->y1 - r->y0 + 2.0f);
  m_stateCache.SetScissor(ENgcRSScissor{m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]});
}

void ENgcRenderer::HClipRect(EDLEntry*) { SkipEntries(2); }

void ENgcRenderer::ModelMatrices(const EMat4* matrices, int count) {
  if (count < 0) count = 0;
  if (count > kPaletteSize) count = kPaletteSize;
  m_paletteCount = count;
  if (matrices != nullptr) {
    for (int i = 0; i < count; ++i) m_palette[i] = matrices[i];
  }
  m_tevDirty = true;
}

void ENgcRenderer::ModelMatrixIndex(int slot, int index) {
  if (slot < 0 || slot > 3) return;
  Mtx model;
  if (index >= ERC::kIdentityMatrix || index < 0 || index >= kPaletteSize) {
    // 254 and 255 are the identity; indices the palette does not hold are treated alike.
    PSMTXIdentity(model);
  } else {
    EMatToMtx34(m_palette[index], model);
  }
  m_stateCache.SetModelMtx(slot, model);
  m_tevDirty = true;
}

void ENgcRenderer::HModelMatrices(EDLEntry* e) {
  ModelMatrices(EDLEntry::GetPtr<const EMat4>(e, 1), e->m_arg);
}

void ENgcRenderer::HModelMatrixIndices(EDLEntry* e) {
  for (int slot = 0; slot < 4; ++slot) ModelMatrixIndex(slot, e->GetDataByte(slot));
}

void ENgcRenderer::HViewMatrix(EDLEntry* e) {
  const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1);
  if (m == nullptr) return;
  Mtx view;
  EMatToMtx34(*m, view);
  m_stateCache.SetViewMtx(view);
  PSMTXInvXpose(view, m_viewInvXpose);
  m_lightingDirty = true;
}

void ENgcRenderer::HProjectionMatrix(EDLEntry* e) {
  const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1);
  if (m == nullptr) return;
  EMatToMtx44(*m, ENgcRenderStateCache::projMtx);
  // The fog's near and far planes; a matrix that has none (a = 0 or 1) leaves them.
  const float a = (*m)[2].z, b = (*m)[3].z;
  if (a != 0.0f && a != 1.0f) m_fog.SetProjNearFarValues(b / (a - 1.0f), b / a);
  m_stateCache.SetProjectionMode(ENgcRenderStateCache::kProjPerspective);
}

void ENgcRenderer::HWindowMatrix(EDLEntry* e) {
  if (const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1)) m_windowMatrix = *m;
}

void ENgcRenderer::HTextureMatrix(EDLEntry* e) {
  const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1);
  if (m == nullptr) return;
  Mtx texture;
  EMatToMtx34(*m, texture);
  // The shadow texture is projected from the model: the texture matrix follows model matrix 0.
  if (m_shadowTextureInUse) PSMTXConcat(texture, m_stateCache.GetModelMtx(0), texture);
  m_stateCache.SetTexMtx(0, texture);
}

int ENgcRenderer::SetTexture(ETexture* texture, int stage) {
  if (stage < 0 || stage >= kCurrentTextureCount) return -1;
  ETexture*& bound = m_currentTextures[stage];
  if (bound != nullptr) bound->Unlock();
  m_tevDirty = true;
  if (texture != nullptr && bound == nullptr) ++m_boundStages;
  if (texture == nullptr && bound != nullptr && m_boundStages > 0) --m_boundStages;
  bound = texture;
  m_vertexBlend = false;
  return SelectStageTexture(stage);
}

int ENgcRenderer::SelectStageTexture(int stage) {
  if (stage < 0 || stage >= kCurrentTextureCount) return -1;
  ETexture* texture = m_currentTextures[stage];
  if (texture == nullptr) return -1;
  // The first map follows the maps of the textures bound below (a console texture of a split
  // palette takes two); a texture of another kind counts one.
  int firstMap = 0;
  for (int i = 0; i < stage; ++i) {
    if (m_currentTextures[i] == nullptr) continue;
    const auto* console = dynamic_cast<const ENgcTexture*>(m_currentTextures[i]);
    firstMap += console != nullptr ? console->GetTEXCount() : 1;
  }
  texture->Lock();
  // A console texture binds itself (and its palettes) through its own selection, which takes the
  // stage and the first map; a texture of another kind through the one-argument selection.
  if (auto* console = dynamic_cast<ENgcTexture*>(texture))
    console->Select(stage, firstMap);
  else
    texture->Select(firstMap);
  return firstMap;
}

void ENgcRenderer::HTexture(EDLEntry* e) {
  if (SetTexture(EDLEntry::GetPtr<ETexture>(e, 1), e->m_arg) != 0) m_tevDirty = true;
}

void ENgcRenderer::SetGeometryModesFrom(uint32_t word, int how) {
  const uint32_t before = m_geometryModes;
  if (how == 0) m_geometryModes |= word;
  if (how == 1) m_geometryModes &= word;
  if (how == 2) m_geometryModes = word;
  const uint32_t lightingBits = 0x4008u;
  if ((word & lightingBits) != (before & lightingBits)) m_lightingDirty = true;
  m_stateCache.SetCullMode(ViewCullMode(m_geometryModes, how));
  m_stateCache.SetModified();
  m_tevDirty = true;
}

void ENgcRenderer::HEnableGeometryModes(EDLEntry* e) {
  SetGeometryModesFrom(uint32_t(e->m_data), 0);
}
void ENgcRenderer::HDisableGeometryModes(EDLEntry* e) {
  SetGeometryModesFrom(uint32_t(e->m_data), 1);
}
void ENgcRenderer::HSetGeometryModes(EDLEntry* e) { SetGeometryModesFrom(uint32_t(e->m_data), 2); }
void ENgcRenderer::HEnableRasterModes(EDLEntry* e) {
  m_rasterModes |= uint32_t(e->m_data);
  m_stateCache.SetModified(ENgcRenderStateCache::kModRaster);
}
void ENgcRenderer::HDisableRasterModes(EDLEntry* e) {
  m_rasterModes &= uint32_t(e->m_data);
  m_stateCache.SetModified(ENgcRenderStateCache::kModRaster);
}
void ENgcRenderer::HSetRasterModes(EDLEntry* e) {
  m_rasterModes = uint32_t(e->m_data);
  m_stateCache.SetModified(ENgcRenderStateCache::kModRaster);
}

namespace {

// The depth mode of the three depth-test bytes: on, compare index, writes off.
void ViewSetZMode(ENgcRenderStateCache& cache, const uint8_t (&bytes)[3]) {
  const GXCompare compare = bytes[1] < 7 ? kViewZCompareMap[bytes[1]] : GX_LEQUAL;
  cache.SetZMode(bytes[0] != 0 ? 1 : 0, compare, bytes[2] == 0 ? 1 : 0);
}

}  // namespace

void ENgcRenderer::HZTest(EDLEntry* e) {
  m_zBytes[0] = e->m_arg;
  m_zBytes[1] = e->m_byte2;
  m_zBytes[2] = e->m_byte3;
  ViewSetZMode(m_stateCache, m_zBytes);
}

void ENgcRenderer::HAlphaTest(EDLEntry* e) {
  if (e->m_arg != 0) {
    const GXCompare compare = e->m_byte2 < 8 ? kViewAlphaCompareMap[e->m_byte2] : GX_ALWAYS;
    m_stateCache.SetAlphaCompare(compare, e->m_byte3, GX_AOP_AND, GX_ALWAYS, 0);
    m_stateCache.SetZCompLoc(0);
  } else {
    m_stateCache.SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    m_stateCache.SetZCompLoc(1);
  }
}

// Depth, alpha compare, geometry and raster modes onto the cache's stack and back.
void ENgcRenderer::HSaveState(EDLEntry*) { m_stateCache.SaveState(); }
void ENgcRenderer::HRestoreState(EDLEntry*) { m_stateCache.RestoreState(); }

void ENgcRenderer::RestoreDepthMode() { ViewSetZMode(m_stateCache, m_zBytes); }

void ENgcRenderer::ClearRect(const EVec4& rect, const EVec4& colour) {
  const GXRenderModeObj* mode = GetRenderMode();
  const float width = mode != nullptr ? float(mode->fbWidth) : 640.0f;
  const float height = mode != nullptr ? float(mode->efbHeight) : 480.0f;
  const float x0 = rect.x / width, y0 = rect.y / height;
  const float x1 = rect.z / width, y1 = rect.w / height;
  ENgcRenderStateCache& cache = m_stateCache;
  cache.SaveViewportState();
  cache.SaveState();
  const int projection = cache.GetProjectionMode();
  const uint32_t matrix = cache.GetCurrentMtx();
  // The whole screen, depth and alpha tests off, the vertex colour straight through.
  cache.SetViewport(ENgcRSViewport{0.0f, 0.0f, width, height, 0.0f, 1.0f});
  cache.SetZMode(0, GX_ALWAYS, 1);
  cache.SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  for (GXChannelID c : {GX_COLOR0, GX_ALPHA0})
    cache.SetChanCtrl(c, 0, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  cache.SetNumTexGens(0);
  cache.SetNumTevStages(1);
  cache.SetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  cache.SetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  cache.SetTevAlphaIn(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  cache.SetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  cache.SetTevAlphaOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  // The rectangle projection (0 to 1 across the screen) through the untransformed slot 15.
  cache.SetProjectionMode(ENgcRenderStateCache::kProjRectOrtho);
  cache.SetCurrentMtx(GX_PNMTX5);
  cache.ClearVtxDesc();
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  cache.Apply(false);
  GXSetNumChans(1);
  const uint8_t r = NgcUnitToByte(colour.x), g = NgcUnitToByte(colour.y),
                b = NgcUnitToByte(colour.z);
  const uint8_t a = NgcUnitToByte(colour.w);
  const float z = cache.GetViewport().nearZ;
  GXBegin(GX_QUADS, GX_VTXFMT4, 4);
  GXPosition3f32(x0, y0, z);
  GXColor4u8(r, g, b, a);
  GXPosition3f32(x1, y0, z);
  GXColor4u8(r, g, b, a);
  GXPosition3f32(x1, y1, z);
  GXColor4u8(r, g, b, a);
  GXPosition3f32(x0, y1, z);
  GXColor4u8(r, g, b, a);
  GXEnd();
  // Back to the requested state, sent with the next draw, which rebuilds its lighting and stages.
  cache.RestoreViewportState();
  cache.RestoreState();
  cache.SetProjectionMode(projection);
  cache.SetCurrentMtx(matrix);
  m_tevDirty = true;
  m_lightingDirty = true;
}

// ---- Destination alpha, render passes, overall alpha, co-planar drawing, fog ------------------

// Writes destination alpha (there is no stencil): byte 1 the write mode, 2 the blend mode, 3 the
// destination-alpha value selector.
void ENgcRenderer::HStencil(EDLEntry* e) {
  SetupLightAndTevStages();
  const uint8_t dstAlpha = e->m_byte3 == 1 ? 64 : 0;
  static constexpr bool kUpdates[3][2] = {{true, true}, {true, false}, {false, true}};
  if (e->m_arg < 3) {
    GXSetColorUpdate(kUpdates[e->m_arg][0] ? GX_TRUE : GX_FALSE);
    GXSetAlphaUpdate(kUpdates[e->m_arg][1] ? GX_TRUE : GX_FALSE);
    GXSetDstAlpha(GX_TRUE, dstAlpha);
  }
  static constexpr GXBlendFactor kFactors[3][2] = {{GX_BL_ONE, GX_BL_ZERO},
                                                   {GX_BL_INVDSTALPHA, GX_BL_DSTALPHA},
                                                   {GX_BL_DSTALPHA, GX_BL_INVDSTALPHA}};
  if (e->m_byte2 < 3) m_stateCache.SetBlendMode(kFactors[e->m_byte2][0], kFactors[e->m_byte2][1]);
}

// Bytes 2-3 the pass, word the combine mode.
void ENgcRenderer::HSetCombineMode(EDLEntry* e) {
  const int pass = e->GetCount();
  if (pass >= kMaxRenderPasses) return;
  const uint8_t mode = uint8_t(e->m_data);
  if (m_passes[pass].combineMode != mode) {
    m_passes[pass].combineMode = mode;
    m_tevDirty = true;
  }
}

// Word: the blend equation | the blend alpha << 8, for pass 0.
void ENgcRenderer::HSetBlendMode(EDLEntry* e) {
  m_passes[0].blendEquation = uint8_t(e->m_data);
  m_passes[0].blendAlpha = uint8_t(e->m_data >> 8);
  m_tevDirty = true;
}

void ENgcRenderer::SetRenderPasses(const RenderPass* passes, int count) {
  if (passes == nullptr || count <= 0) return;
  // Two passes fit; a definition of more draws its first two.
  m_passCount = count < kMaxRenderPasses ? count : kMaxRenderPasses;
  for (int i = 0; i < m_passCount; ++i) m_passes[i] = passes[i];
  SetShaderPass(0);
  m_tevDirty = true;
}

void ENgcRenderer::SetShaderPass(int pass) {
  if (pass < 0 || pass >= m_passCount) return;
  const RenderPass& p = m_passes[pass];
  m_rasterModes = p.rasterModes;
  m_stateCache.SetModified(ENgcRenderStateCache::kModRaster);
  const GXCompare depth = m_coPlanar && !m_coPlanarMask ? GX_EQUAL : GX_LEQUAL;
  m_stateCache.SetZMode((p.flags & 0x8) != 0 ? 1 : 0, depth, (p.flags & 0x10) != 0 ? 1 : 0);
  if ((p.flags & 0x4) != 0) {
    float scaled = 255.0f * p.alphaReference;
    scaled = scaled > 255.0f ? 255.0f : scaled;
    int reference = scaled > 0.0f ? int(scaled) : 0;
    // A reference above 0 that truncates to 0 still rejects fully transparent pixels.
    if (reference == 0 && p.alphaReference > 0.0f) reference = 1;
    m_stateCache.SetAlphaCompare(GX_GEQUAL, uint8_t(reference), GX_AOP_AND, GX_ALWAYS, 0);
    m_stateCache.SetZCompLoc(0);
  } else {
    m_stateCache.SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    m_stateCache.SetZCompLoc(1);
  }
}

void ENgcRenderer::SetAlpha(float alpha) {
  m_alpha = alpha;
  m_tevDirty = true;
}

void ENgcRenderer::SetCoPlanarMode(bool on) {
  m_coPlanar = on;
  GXSetCoPlanar(on ? GX_TRUE : GX_FALSE);
}

void ENgcRenderer::SetFogType(FogType type, float start, float end) {
  m_fog.SetFogType(int(type), start, end);
}

void ENgcRenderer::SetFogValues(float value, const EVec4& colour) {
  uint8_t bytes[4];
  colour.ToU8s(bytes);
  m_fog.SetFogValues(value, GXColor{bytes[0], bytes[1], bytes[2], bytes[3]});
}
