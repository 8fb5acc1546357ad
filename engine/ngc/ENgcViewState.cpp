// The view, matrix and mode handlers of display-list execution, and the direct operations behind
// them: viewport, scissor, the model-matrix palette and its four slots, view, projection, window
// and texture matrices, bound textures, geometry and raster modes, depth and alpha tests.
#include <cstring>

#include "engine/graphics/ERC.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/ngc/ENgcRenderer.h"

namespace {

// Engine index -> GX compare, for the depth test and for the alpha test (2 and 3 swapped).
constexpr GXCompare kViewZCompareMap[7] = {GX_NEVER, GX_ALWAYS, GX_LEQUAL, GX_LESS,
                                           GX_EQUAL, GX_GEQUAL, GX_GREATER};
constexpr GXCompare kViewAlphaCompareMap[8] = {GX_NEVER, GX_ALWAYS, GX_LESS,    GX_LEQUAL,
                                               GX_EQUAL, GX_GEQUAL, GX_GREATER, GX_NEQUAL};

// The engine's rows are the GX columns: element [r][c] is component r of row c.
void ViewEMatToMtx34(const EMat4& m, Mtx out) {
  for (int c = 0; c < 4; ++c) {
    out[0][c] = m[c].x;
    out[1][c] = m[c].y;
    out[2][c] = m[c].z;
  }
}

void ViewEMatToMtx44(const EMat4& m, Mtx44 out) {
  for (int c = 0; c < 4; ++c) {
    out[0][c] = m[c].x;
    out[1][c] = m[c].y;
    out[2][c] = m[c].z;
    out[3][c] = m[c].w;
  }
}

// The cull mode of the resulting geometry modes after enable (0), disable (1) or set (2). The
// same bits give different modes through the three, as the game has always drawn them.
int ViewCullMode(uint32_t modes, int how) {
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
  for (Mtx& m : m_modelMatrices) PSMTXIdentity(m);
  PSMTXIdentity(m_viewMatrix);
  PSMTXIdentity(m_viewInvXpose);
  PSMTXIdentity(m_textureMatrix);
  m_windowMatrix.Id();
  PSMTX44Identity(m_projection);
  m_projectionType = GX_ORTHOGRAPHIC;
  for (EMat4& m : m_palette) m.Id();
  m_matricesChanged = true;
  m_appliedHow = -1;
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
  m_alpha = 1.0f;
  m_coPlanar = false;
  m_coPlanarMask = false;
}

void ENgcRenderer::SetViewport(float x, float y, float w, float h) {
  const float values[6] = {x, y, w, h, 0.0f, 1.0f};
  std::memcpy(m_viewport, values, sizeof values);
  GXSetViewport(x, y, w, h, 0.0f, 1.0f);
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
  GXSetScissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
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
  if (index >= ERC::kIdentityMatrix || index < 0 || index >= kPaletteSize) {
    // 254 and 255 are the identity; indices the palette does not hold are treated alike.
    PSMTXIdentity(m_modelMatrices[slot]);
  } else {
    ViewEMatToMtx34(m_palette[index], m_modelMatrices[slot]);
  }
  m_matricesChanged = true;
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
  ViewEMatToMtx34(*m, m_viewMatrix);
  PSMTXInvXpose(m_viewMatrix, m_viewInvXpose);
  m_matricesChanged = true;
  m_lightingDirty = true;
}

void ENgcRenderer::HProjectionMatrix(EDLEntry* e) {
  const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1);
  if (m == nullptr) return;
  Mtx44 projection;
  ViewEMatToMtx44(*m, projection);
  const float a = (*m)[2].z, b = (*m)[3].z;
  if (a != 0.0f && a != 1.0f) m_fog.SetProjNearFarValues(b / (a - 1.0f), b / a);
  PSMTX44Copy(projection, m_projection);
  m_projectionType = projection[3][3] == 0.0f ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC;
  GXSetProjection(m_projection, m_projectionType);
}

void ENgcRenderer::HWindowMatrix(EDLEntry* e) {
  if (const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1)) m_windowMatrix = *m;
}

void ENgcRenderer::HTextureMatrix(EDLEntry* e) {
  const auto* m = EDLEntry::GetPtr<const EMat4>(e, 1);
  if (m == nullptr) return;
  ViewEMatToMtx34(*m, m_textureMatrix);
  GXLoadTexMtxImm(m_textureMatrix, GX_TEXMTX0, GX_MTX3x4);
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
  if (texture == nullptr) return -1;
  // PENDING(ENgcTexture): the first map is the sum of the texture-map counts of the stages
  // below; every texture counts one map until the console textures exist.
  int firstMap = 0;
  for (int i = 0; i < stage; ++i) firstMap += m_currentTextures[i] != nullptr ? 1 : 0;
  texture->Lock();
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
  m_cullMode = ViewCullMode(m_geometryModes, how);
  GXSetCullMode(GXCullMode(m_cullMode));
  m_tevDirty = true;
}

void ENgcRenderer::HEnableGeometryModes(EDLEntry* e) {
  SetGeometryModesFrom(uint32_t(e->m_data), 0);
}
void ENgcRenderer::HDisableGeometryModes(EDLEntry* e) {
  SetGeometryModesFrom(uint32_t(e->m_data), 1);
}
void ENgcRenderer::HSetGeometryModes(EDLEntry* e) { SetGeometryModesFrom(uint32_t(e->m_data), 2); }
void ENgcRenderer::HEnableRasterModes(EDLEntry* e) { m_rasterModes |= uint32_t(e->m_data); }
void ENgcRenderer::HDisableRasterModes(EDLEntry* e) { m_rasterModes &= uint32_t(e->m_data); }
void ENgcRenderer::HSetRasterModes(EDLEntry* e) { m_rasterModes = uint32_t(e->m_data); }

void ENgcRenderer::HZTest(EDLEntry* e) {
  m_zBytes[0] = e->m_arg;
  m_zBytes[1] = e->m_byte2;
  m_zBytes[2] = e->m_byte3;
  const GXCompare compare = m_zBytes[1] < 7 ? kViewZCompareMap[m_zBytes[1]] : GX_LEQUAL;
  GXSetZMode(m_zBytes[0] != 0 ? GX_TRUE : GX_FALSE, compare, m_zBytes[2] == 0 ? GX_TRUE : GX_FALSE);
}

void ENgcRenderer::HAlphaTest(EDLEntry* e) {
  if (e->m_arg != 0) {
    const GXCompare compare = e->m_byte2 < 8 ? kViewAlphaCompareMap[e->m_byte2] : GX_ALWAYS;
    GXSetAlphaCompare(compare, e->m_byte3, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_FALSE);
  } else {
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_TRUE);
  }
}

// PENDING(ENgcRenderStateCache): the cache saves the depth, alpha, geometry and raster state; here
// the geometry and raster modes and the depth bytes.
void ENgcRenderer::HSaveState(EDLEntry*) { SaveModes(); }
void ENgcRenderer::HRestoreState(EDLEntry*) { RestoreModes(); }

void ENgcRenderer::SaveModes() {
  m_savedState.geometryModes = m_geometryModes;
  m_savedState.rasterModes = m_rasterModes;
  m_savedState.cullMode = m_cullMode;
  std::memcpy(m_savedState.zBytes, m_zBytes, sizeof m_zBytes);
}

void ENgcRenderer::RestoreModes() {
  m_geometryModes = m_savedState.geometryModes;
  m_rasterModes = m_savedState.rasterModes;
  m_cullMode = m_savedState.cullMode;
  std::memcpy(m_zBytes, m_savedState.zBytes, sizeof m_zBytes);
  GXSetCullMode(GXCullMode(m_cullMode));
  RestoreDepthMode();
}

void ENgcRenderer::RestoreDepthMode() {
  const GXCompare compare = m_zBytes[1] < 7 ? kViewZCompareMap[m_zBytes[1]] : GX_LEQUAL;
  GXSetZMode(m_zBytes[0] != 0 ? GX_TRUE : GX_FALSE, compare, m_zBytes[2] == 0 ? GX_TRUE : GX_FALSE);
}

void ENgcRenderer::ClearRect(const EVec4& rect, const EVec4& colour) {
  const GXRenderModeObj* mode = GetRenderMode();
  const float width = mode != nullptr ? float(mode->fbWidth) : 640.0f;
  const float height = mode != nullptr ? float(mode->efbHeight) : 480.0f;
  const float x0 = rect.x / width, y0 = rect.y / height;
  const float x1 = rect.z / width, y1 = rect.w / height;
  auto channel = [](float c) { return uint8_t(c <= 0.0f ? 0 : (c >= 1.0f ? 255 : c * 255.0f)); };
  // The whole screen, depth and alpha tests off, the vertex colour straight through.
  GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_TRUE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE,
                GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Rectangle projection: 0 to 1 across the screen, through the world matrix of slot 15.
  Mtx44 rectProjection;
  C_MTXOrtho(rectProjection, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.001f);
  GXSetProjection(rectProjection, GX_ORTHOGRAPHIC);
  GXSetCurrentMtx(GX_PNMTX5);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  const uint8_t r = channel(colour.x), g = channel(colour.y), b = channel(colour.z);
  const uint8_t a = channel(colour.w);
  GXBegin(GX_QUADS, GX_VTXFMT4, 4);
  GXPosition3f32(x0, y0, 0.0f);
  GXColor4u8(r, g, b, a);
  GXPosition3f32(x1, y0, 0.0f);
  GXColor4u8(r, g, b, a);
  GXPosition3f32(x1, y1, 0.0f);
  GXColor4u8(r, g, b, a);
  GXPosition3f32(x0, y1, 0.0f);
  GXColor4u8(r, g, b, a);
  GXEnd();
  // Back to the requested state.
  GXSetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3], m_viewport[4],
                m_viewport[5]);
  GXSetProjection(m_projection, m_projectionType);
  GXSetCurrentMtx(GX_PNMTX0);
  RestoreDepthMode();
  m_tevDirty = true;
  m_lightingDirty = true;
}

void ENgcRenderer::ApplyMatrices(int how) {
  if (!m_matricesChanged && how == m_appliedHow) return;
  m_matricesChanged = false;
  m_appliedHow = how;
  Mtx modelView;
  if (how == kApplyViewOnly) {
    GXLoadPosMtxImm(m_viewMatrix, GX_PNMTX0);
    GXLoadNrmMtxImm(m_viewMatrix, GX_PNMTX0);
  } else {
    const int slots = how == kApplyPalette ? 4 : 1;
    for (int i = 0; i < slots; ++i) {
      PSMTXConcat(m_viewMatrix, m_modelMatrices[i], modelView);
      GXLoadPosMtxImm(modelView, uint32_t(GX_PNMTX0 + 3 * i));
      GXLoadNrmMtxImm(modelView, uint32_t(GX_PNMTX0 + 3 * i));
    }
  }
  GXSetCurrentMtx(GX_PNMTX0);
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
  // PENDING(ENgcRenderStateCache): the factors go into the cache's blend record.
  static constexpr GXBlendFactor kFactors[3][2] = {{GX_BL_ONE, GX_BL_ZERO},
                                                   {GX_BL_INVDSTALPHA, GX_BL_DSTALPHA},
                                                   {GX_BL_DSTALPHA, GX_BL_INVDSTALPHA}};
  if (e->m_byte2 < 3)
    GXSetBlendMode(GX_BM_BLEND, kFactors[e->m_byte2][0], kFactors[e->m_byte2][1], GX_LO_CLEAR);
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
  const GXCompare depth = m_coPlanar && !m_coPlanarMask ? GX_EQUAL : GX_LEQUAL;
  GXSetZMode((p.flags & 0x8) != 0 ? GX_TRUE : GX_FALSE, depth,
             (p.flags & 0x10) != 0 ? GX_TRUE : GX_FALSE);
  if ((p.flags & 0x4) != 0) {
    float scaled = 255.0f * p.alphaReference;
    scaled = scaled > 255.0f ? 255.0f : scaled;
    int reference = scaled > 0.0f ? int(scaled) : 0;
    // A reference above 0 that truncates to 0 still rejects fully transparent pixels.
    if (reference == 0 && p.alphaReference > 0.0f) reference = 1;
    GXSetAlphaCompare(GX_GEQUAL, uint8_t(reference), GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_FALSE);
  } else {
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_TRUE);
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
