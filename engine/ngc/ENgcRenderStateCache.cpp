/*
 * Keeps two copies of the GX pipeline state, the one requested and the one last sent, so that a
 * draw sends only what changed. The setters write the requested copy and flag its group in
 * m_modified, with finer bits for texture stages and lighting. Apply then compares the flagged
 * groups with the applied copy, sends the differences and clears the flags, while after an
 * invalidation it hands over to Reset, which sends the state without comparing. The save and
 * restore methods work on the requested copy alone, so a restored value reaches the GPU with the
 * next Apply. Code that sends dither or scissor around the cache reports it through DitherSent and
 * ScissorSent, which keep the applied copy true.
 */
#include "engine/ngc/ENgcRenderStateCache.h"

#include <cstring>

#include "engine/graphics/EGraphics.h"
#include "engine/ngc/ENgcRenderer.h"
#include "platform/mtx/mtx.h"

// One bit for each texture stage in m_tevDirty. Apply masks these with 0xFFFF, so bits 0 to 15
// must stay free of other meanings.
const uint32_t ENgcRenderStateCache::ENgcRSTevFlagMap[16] = {
    1u << 0, 1u << 1, 1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
    1u << 8, 1u << 9, 1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15};
// Channel control bits in m_lightDirty. They start at bit 8 because the bits below are the light
// objects, flagged as 1 << index.
const uint32_t ENgcRenderStateCache::ENgcRSLightFlagMap[4] = {0x100, 0x200, 0x400, 0x800};

namespace {

// The projections before the renderer sets them for its video mode: rectangles span 0 to 1 across
// the screen, screen drawing is in the pixels of a 640 x 480 frame buffer, no perspective.
struct RSDefaultProjections {
  // C_MTXOrtho takes top, bottom, left, right, near, far: top 0 and bottom 1 make y grow
  // downwards. The screen matrix therefore names its height before its width.
  RSDefaultProjections() {
    C_MTXOrtho(ENgcRenderStateCache::rectOrthoMtx, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.001f);
    C_MTXOrtho(ENgcRenderStateCache::screenOrthoMtx, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, -1.001f);
    PSMTX44Identity(ENgcRenderStateCache::projMtx);
  }
};

}  // namespace

Mtx44 ENgcRenderStateCache::rectOrthoMtx = {};
Mtx44 ENgcRenderStateCache::screenOrthoMtx = {};
Mtx44 ENgcRenderStateCache::projMtx = {};
// Its constructor runs during static initialisation and overwrites the zeroed matrices above, so
// projections exist before the renderer sets its own.
static RSDefaultProjections s_defaultProjections;
// Both stacks and their positions are static, so every cache object shares them. Each position is
// the index of the next free entry.
ENgcRenderStateCache::StateEntry ENgcRenderStateCache::s_stateStack[kStateStackDepth] = {};
int ENgcRenderStateCache::s_stackPos = 0;
ENgcRenderStateCache::ViewportEntry ENgcRenderStateCache::s_viewportStack[kViewportStackDepth] = {};
int ENgcRenderStateCache::s_vpStackPos = 0;

namespace {

// The attributes the cache compares and sends.
constexpr GXAttr kCachedAttrs[] = {GX_VA_PNMTXIDX, GX_VA_POS,  GX_VA_NRM,  GX_VA_CLR0, GX_VA_TEX0,
                                   GX_VA_TEX1,     GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5};

// Leaves out zCompBeforeTexture, which sits in the same struct but goes out through its own GX
// call. Comparing it here would resend the alpha test when only the depth test's place changed.
bool RSAlphaCompareEqual(const ENgcRSAlphaCompareMode& a, const ENgcRSAlphaCompareMode& b) {
  return a.comp0 == b.comp0 && a.ref0 == b.ref0 && a.op == b.op && a.comp1 == b.comp1 &&
         a.ref1 == b.ref1;
}

void RSIdentity(Mtx m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// The size comes from the type Mtx, since src is a pointer once passed as a parameter and sizeof
// src would give the pointer's size.
void RSCopy(Mtx dst, const Mtx src) { std::memcpy(dst, src, sizeof(Mtx)); }

}  // namespace

// Compares what SendTevStage sends. The swap selections are left out because GXSetTevSwapMode
// sends them separately; a field added to SendTevStage must be added here too, or a change to it
// alone would not go out.
bool ENgcRSTevStage::SameProgramme(const ENgcRSTevStage& o) const {
  return coord == o.coord && map == o.map && channel == o.channel &&
         std::memcmp(colorIn, o.colorIn, sizeof colorIn) == 0 && colorOp == o.colorOp &&
         colorBias == o.colorBias && colorScale == o.colorScale && colorClamp == o.colorClamp &&
         colorReg == o.colorReg && std::memcmp(alphaIn, o.alphaIn, sizeof alphaIn) == 0 &&
         alphaOp == o.alphaOp && alphaBias == o.alphaBias && alphaScale == o.alphaScale &&
         alphaClamp == o.alphaClamp && alphaReg == o.alphaReg;
}

// An exact comparison with no tolerance: the smallest change counts as different and causes a
// load. A matrix holding a NaN never equals itself, so it is loaded again whenever its group is
// flagged.
bool MtxEqual(const Mtx a, const Mtx b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      if (a[i][j] != b[i][j]) return false;
  return true;
}

bool GXColorEqual(const GXColor& a, const GXColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void GXSetViewportv(const ENgcRSViewport& v) {
  GXSetViewport(v.x, v.y, v.width, v.height, v.nearZ, v.farZ);
}

// Widens both orthographic projections sideways for a wide screen, or puts the plain ranges back
// when wide is false. With a scaled offset of 0.1, rectangle x runs from -0.1 to 1.1, so 0 to 1
// still covers the middle part. Without graphics or a wide screen the matrices stay as they are.
// Only the matrices change here; they reach the GPU when SendProjection next runs in one of these
// modes.
void SetOrthoProjectionMode(bool wide) {
  if (_pGfx == nullptr || !_pGfx->GetWiiWideScreen()) return;
  const float xs = wide ? _pGfx->GetWiiWideScreenXOffsetScaled() : 0.0f;
  const float xo = wide ? _pGfx->GetWiiWideScreenXOffset() : 0.0f;
  // The size used when the renderer has no render mode, the same as that of the default
  // projections.
  float fbWidth = 640.0f, efbHeight = 480.0f;
  if (const GXRenderModeObj* mode = _ngcRenderer.GetRenderMode()) {
    fbWidth = mode->fbWidth;
    efbHeight = mode->efbHeight;
  }
  C_MTXOrtho(ENgcRenderStateCache::rectOrthoMtx, 0.0f, 1.0f, -xs, 1.0f + xs, 0.0f, -1.001f);
  C_MTXOrtho(ENgcRenderStateCache::screenOrthoMtx, 0.0f, efbHeight, -xo, fbWidth + xo, 0.0f,
             -1.001f);
}

// The requested and applied texture matrices start out equal, so a comparison never reads unset
// values.
ENgcRenderStateCache::ENgcRenderStateCache() {
  for (int i = 0; i < 4; ++i) RSIdentity(m_modelMtx[i]);
  RSIdentity(m_viewMtx);
  RSIdentity(m_modelViewMtx);
  for (int j = 0; j < 2; ++j) {
    RSIdentity(m_texMtx[j]);
    RSIdentity(m_appliedTexMtx[j]);
    RSIdentity(m_postTexMtx[j]);
    RSIdentity(m_appliedPostTexMtx[j]);
  }
}

// ---- Setters ----------------------------------------------------------------------------------

void ENgcRenderStateCache::SetVtxDesc(GXAttr attr, GXAttrType type) {
  // An attribute that is in range but not in kCachedAttrs is stored here, yet Apply neither
  // compares nor sends it.
  if (attr < 0 || attr >= GX_VA_MAX_ATTR) return;
  m_vtxDesc[attr] = uint8_t(type);
  SetModified(kModVtxDesc);
}

void ENgcRenderStateCache::ClearVtxDesc() {
  for (GXAttr attr : kCachedAttrs) m_vtxDesc[attr] = GX_NONE;
  SetModified(kModVtxDesc);
}

void ENgcRenderStateCache::SetCurrentMtx(uint32_t id) {
  // No group is named because Apply compares the slot on each single-matrix pass that gets beyond
  // its early exits.
  m_currentMtx = id;
  SetModified();
}

void ENgcRenderStateCache::SetNumTevStages(uint8_t n) {
  // A count above kTevStages is cut to it, which keeps it within the m_tev array.
  m_numTevStages = n > kTevStages ? uint8_t(kTevStages) : n;
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetTevOrder(int stage, GXTexCoordID coord, GXTexMapID map,
                                       GXChannelID channel) {
  if (stage < 0 || stage >= kTevStages) return;
  ENgcRSTevStage& s = m_tev[stage];
  s.coord = coord;
  s.map = map;
  s.channel = channel;
  // The stage bit only makes Apply compare this stage. Setting the values already in force flags
  // it but sends nothing.
  m_tevDirty |= ENgcRSTevFlagMap[stage];
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetTevColorIn(int stage, GXTevColorArg a, GXTevColorArg b,
                                         GXTevColorArg c, GXTevColorArg d) {
  if (stage < 0 || stage >= kTevStages) return;
  ENgcRSTevStage& s = m_tev[stage];
  s.colorIn[0] = a, s.colorIn[1] = b, s.colorIn[2] = c, s.colorIn[3] = d;
  m_tevDirty |= ENgcRSTevFlagMap[stage];
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetTevAlphaIn(int stage, GXTevAlphaArg a, GXTevAlphaArg b,
                                         GXTevAlphaArg c, GXTevAlphaArg d) {
  if (stage < 0 || stage >= kTevStages) return;
  ENgcRSTevStage& s = m_tev[stage];
  s.alphaIn[0] = a, s.alphaIn[1] = b, s.alphaIn[2] = c, s.alphaIn[3] = d;
  m_tevDirty |= ENgcRSTevFlagMap[stage];
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetTevColorOp(int stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                                         uint8_t clamp, GXTevRegID reg) {
  if (stage < 0 || stage >= kTevStages) return;
  ENgcRSTevStage& s = m_tev[stage];
  s.colorOp = op, s.colorBias = bias, s.colorScale = scale, s.colorClamp = clamp, s.colorReg = reg;
  m_tevDirty |= ENgcRSTevFlagMap[stage];
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetTevAlphaOp(int stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                                         uint8_t clamp, GXTevRegID reg) {
  if (stage < 0 || stage >= kTevStages) return;
  ENgcRSTevStage& s = m_tev[stage];
  s.alphaOp = op, s.alphaBias = bias, s.alphaScale = scale, s.alphaClamp = clamp, s.alphaReg = reg;
  m_tevDirty |= ENgcRSTevFlagMap[stage];
  SetModified(kModTev);
}

// Changes the destination of both colour and alpha and leaves the operations alone. Call it after
// SetTevColorOp and SetTevAlphaOp, which write the register as well and would replace it.
void ENgcRenderStateCache::SetTevOutReg(int stage, GXTevRegID reg) {
  if (stage < 0 || stage >= kTevStages) return;
  m_tev[stage].colorReg = reg;
  m_tev[stage].alphaReg = reg;
  m_tevDirty |= ENgcRSTevFlagMap[stage];
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetTevSwapMode(int stage, GXTevSwapSel ras, GXTevSwapSel tex) {
  if (stage < 0 || stage >= kTevStages) return;
  m_tev[stage].rasSwap = ras;
  m_tev[stage].texSwap = tex;
  // One flag serves all stages, as Apply walks them all and compares their swaps. The stage's own
  // bit stays clear, so a swap change does not cause its programme to be compared.
  m_tevDirty |= kTevDirtySwap;
  SetModified(kModTev);
}

void ENgcRenderStateCache::SetChanCtrl(int channel, uint32_t enable, uint32_t ambSrc,
                                       uint32_t matSrc, uint32_t lightMask, uint32_t diffuseFn,
                                       uint32_t attnFn) {
  if (channel < 0 || channel >= kChannels) return;
  m_chanCtrl[channel] = {enable, ambSrc, matSrc, lightMask, diffuseFn, attnFn};
  m_lightDirty |= ENgcRSLightFlagMap[channel];
  SetModified(kModLighting);
}

void ENgcRenderStateCache::SetChanAmbColor(GXColor colour) {
  m_ambColour = colour;
  m_lightDirty |= kLightDirtyAmbient;
  SetModified(kModLighting);
}

void ENgcRenderStateCache::SetChanMatColor(GXColor colour) {
  m_matColour = colour;
  m_lightDirty |= kLightDirtyMaterial;
  SetModified(kModLighting);
}

void ENgcRenderStateCache::LoadLightObjImm(const GXLightObj& light, int index) {
  if (index < 0 || index >= kLights) return;
  m_lights[index] = light;
  // Light objects have no applied copy, so a flagged light is sent again even if it holds the same
  // values.
  m_lightDirty |= 1u << index;
  SetModified(kModLighting);
}

// Picks ordinary blending with these factors, but takes effect only while kRasterBlend is set in
// m_rasterModes; SendBlend turns blending off otherwise.
void ENgcRenderStateCache::SetBlendMode(GXBlendFactor src, GXBlendFactor dst) {
  SetBlendMode(GX_BM_BLEND, src, dst, GX_LO_CLEAR);
}

void ENgcRenderStateCache::SetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst,
                                        GXLogicOp op) {
  m_blend = {type, src, dst, op};
  SetModified(kModRaster);
}

void ENgcRenderStateCache::SetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op,
                                           GXCompare comp1, uint8_t ref1) {
  // The fields are written one at a time because zCompBeforeTexture shares this struct and belongs
  // to SetZCompLoc. Assigning a whole new struct would reset it.
  m_alphaCompare.comp0 = comp0;
  m_alphaCompare.ref0 = ref0;
  m_alphaCompare.op = op;
  m_alphaCompare.comp1 = comp1;
  m_alphaCompare.ref1 = ref1;
  SetModified(kModRaster);
}

void ENgcRenderStateCache::SetZMode(uint8_t enable, GXCompare func, uint8_t update) {
  m_zMode = {enable, func, update};
  SetModified(kModRaster);
}

void ENgcRenderStateCache::SetZCompLoc(uint8_t beforeTexture) {
  // Kept with the alpha comparison, so SaveState and RestoreState carry it along.
  m_alphaCompare.zCompBeforeTexture = beforeTexture;
  SetModified(kModRaster);
}

void ENgcRenderStateCache::SetViewport(const ENgcRSViewport& viewport) {
  m_viewport = viewport;
  SetModified(kModViewport);
}

void ENgcRenderStateCache::SetScissor(const ENgcRSScissor& scissor) {
  m_scissor = scissor;
  SetModified(kModScissor);
}

void ENgcRenderStateCache::SetProjectionMode(int mode) {
  m_projectionMode = mode;
  SetModified(kModProjection);
}

void ENgcRenderStateCache::SetNumTexGens(uint8_t n) {
  m_numTexGens = n > kTexGens ? uint8_t(kTexGens) : n;
  // Flags no group by name, as Apply checks the count and the active generators whichever groups
  // are flagged.
  SetModified();
}

void ENgcRenderStateCache::SetTexCoordGen(int i, GXTexCoordID dst, GXTexGenType func,
                                          GXTexGenSrc src, uint32_t mtx, uint8_t normalise,
                                          uint32_t postMtx) {
  if (i < 0 || i >= kTexGens) return;
  GXTexCoordGen& g = m_texGen[i];
  g.dst = dst, g.func = func, g.src = src, g.mtx = mtx, g.normalise = normalise,
  g.postMtx = postMtx;
  SetModified();
}

// Unlike the setter this does not check i, which must be from 0 to kTexGens - 1.
const GXTexCoordGen& ENgcRenderStateCache::GetTexCoordGen(int i) const { return m_texGen[i]; }

// Four model matrices are held. A single-matrix draw uses number 0 alone, a multi-matrix draw
// loads all four, each combined with the view matrix.
void ENgcRenderStateCache::SetModelMtx(int i, const Mtx m) {
  if (i < 0 || i >= 4) return;
  RSCopy(m_modelMtx[i], m);
  SetModified(kModMatrices);
}

void ENgcRenderStateCache::SetViewMtx(const Mtx m) {
  RSCopy(m_viewMtx, m);
  SetModified(kModMatrices);
}

void ENgcRenderStateCache::SetTexMtx(int j, const Mtx m) {
  if (j < 0 || j >= 2) return;
  RSCopy(m_texMtx[j], m);
  SetModified(kModTexMtx);
}

void ENgcRenderStateCache::SetPostTexMtx(int j, const Mtx m) {
  if (j < 0 || j >= 2) return;
  RSCopy(m_postTexMtx[j], m);
  SetModified(kModPostTexMtx);
}

// ---- Life cycle -------------------------------------------------------------------------------

void ENgcRenderStateCache::InitMatrices() {
  for (int i = 0; i < 4; ++i) RSIdentity(m_modelMtx[i]);
  RSIdentity(m_viewMtx);
  for (int j = 0; j < 2; ++j) {
    RSIdentity(m_texMtx[j]);
    RSIdentity(m_postTexMtx[j]);
  }
  SetModified(kModMatrices | kModTexMtx | kModPostTexMtx);
}

// Changes the values without setting a dirty bit. InitToDefaults relies on the invalidation that
// follows, which has the next Apply send all the lighting.
void ENgcRenderStateCache::ClearLightingState() {
  m_ambColour = {0, 0, 0, 0};
  m_matColour = {0, 0, 0, 0};
  for (ENgcRSChanCtrl& c : m_chanCtrl) c = ENgcRSChanCtrl{0, 0, 0, 0, 0, 0};
  for (GXLightObj& l : m_lights) l = GXLightObj{};
}

// Puts the requested state at its defaults and sends nothing itself. The setters do most of the
// work, and the closing Invalidate makes the next Apply a full Reset whatever the applied copy
// holds.
void ENgcRenderStateCache::InitToDefaults(int width, int height) {
  InitMatrices();
  ClearLightingState();
  Invalidate();
  ClearVtxDesc();
  SetVtxDesc(GX_VA_POS, GX_DIRECT);
  SetVtxDesc(GX_VA_NRM, GX_DIRECT);
  SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  SetVtxDesc(GX_VA_TEX1, GX_NONE);
  m_geometryModes = 0;
  m_rasterModes = 0;
  SetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
  SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  SetZCompLoc(1);
  SetChanAmbColor({0, 0, 0, 0});
  SetChanMatColor({0, 0, 0, 0});
  for (int c = 0; c < kChannels; ++c)
    SetChanCtrl(c, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
  // One active stage, though all are filled in below. A stage computes d + (1 - c) * a + c * b, so
  // with a, b and c zero and d the rasterised colour it passes the vertex colour through
  // unchanged, with no texture.
  SetNumTevStages(1);
  for (int s = 0; s < kTevStages; ++s) {
    SetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
    SetTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    SetTevColorIn(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    SetTevAlphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    SetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    SetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  }
  SetNumTexGens(1);
  for (int i = 0; i < kTexGens; ++i)
    SetTexCoordGen(i, GXTexCoordID(GX_TEXCOORD0 + i), GX_TG_MTX2x4, GXTexGenSrc(GX_TG_TEX0 + i),
                   GX_IDENTITY, 0, GX_PTIDENTITY);
  SetZMode(1, GX_LEQUAL, 1);
  m_cullMode = GX_CULL_NONE;
  m_viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
  m_scissor = {0, 0, uint32_t(width), uint32_t(height)};
  SetModified(kModViewport | kModScissor);
  // The slot into which SendMatrices loads the single model-view matrix; another default would
  // draw with a matrix that was not loaded there.
  m_currentMtx = GX_PNMTX4;
  m_projectionMode = kProjPerspective;
  Invalidate();
  for (int i = 0; i < 4; ++i) RSIdentity(m_modelMtx[i]);
}

// The scissor as it goes to GX, its right edge held to 639 while m_scissor keeps the request. For
// example, x 0 with width 640 is sent as 639 wide, x 100 with width 600 as 539 wide, and x 639 or
// more with any width beyond the edge as 0 wide.
ENgcRSScissor ENgcRenderStateCache::SentScissor() const {
  ENgcRSScissor sent = m_scissor;
  if (sent.x + sent.width > 639) sent.width = sent.x < 639 ? 639 - sent.x : 0;
  return sent;
}

// Records a dither setting that other code has sent to GX directly. If dither was switched on
// while m_rasterModes has it off, the next Apply sees the bits differ and switches it off again.
// Flagging the group keeps that Apply from returning early.
void ENgcRenderStateCache::DitherSent(bool on) {
  m_appliedRasterModes = (m_appliedRasterModes & ~kRasterDither) | (on ? kRasterDither : 0u);
  SetModified(kModRaster);
}

// Records a scissor sent around the cache, as sent. The next Apply compares it with SentScissor
// and puts the list's own scissor back if they differ.
void ENgcRenderStateCache::ScissorSent(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  m_appliedScissor = {x, y, width, height};
  SetModified(kModScissor);
}

// Sends the applied copy, so callers must copy m_vtxDesc into it first. GX is cleared beforehand,
// which leaves attributes outside kCachedAttrs absent.
void ENgcRenderStateCache::SendVtxDesc() {
  GXClearVtxDesc();
  for (GXAttr attr : kCachedAttrs) GXSetVtxDesc(attr, GXAttrType(m_appliedVtxDesc[attr]));
}

// Mixes two sources: the blend bit comes from the requested modes and the factors from the applied
// copy. Callers must therefore update m_appliedBlend before calling.
void ENgcRenderStateCache::SendBlend() {
  if ((m_rasterModes & kRasterBlend) != 0)
    GXSetBlendMode(m_appliedBlend.type, m_appliedBlend.src, m_appliedBlend.dst, m_appliedBlend.op);
  else
    GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
}

// Loads view times model, so a vertex goes through its model matrix first. Slot numbers step by 3
// because a matrix takes three rows: the four model matrices go to 0, 3, 6 and 9, and the single
// one to GX_PNMTX4, which is 12. Loading it there leaves the four others intact.
void ENgcRenderStateCache::SendMatrices(bool multiMatrix) {
  m_appliedMultiMatrix = multiMatrix;
  if (multiMatrix) {
    for (int i = 0; i < 4; ++i) {
      Mtx mv;
      PSMTXConcat(m_viewMtx, m_modelMtx[i], mv);
      GXLoadPosMtxImm(mv, uint32_t(GX_PNMTX0 + 3 * i));
      GXLoadNrmMtxImm(mv, uint32_t(GX_PNMTX0 + 3 * i));
    }
  } else {
    // Only this branch refreshes m_modelViewMtx; after a multi-matrix draw it still holds the
    // result of the last single-matrix one.
    PSMTXConcat(m_viewMtx, m_modelMtx[0], m_modelViewMtx);
    GXLoadPosMtxImm(m_modelViewMtx, GX_PNMTX4);
    GXLoadNrmMtxImm(m_modelViewMtx, GX_PNMTX4);
    // The current slot is the one requested (sent below when it changed): a draw that asked for
    // another slot (sprites, screen triangles) keeps it when the matrices change in the same Apply.
  }
}

void ENgcRenderStateCache::SendProjection() {
  switch (m_projectionMode) {
    case kProjRectOrtho:
      GXSetProjection(rectOrthoMtx, GX_ORTHOGRAPHIC);
      break;
    case kProjScreenOrtho:
      GXSetProjection(screenOrthoMtx, GX_ORTHOGRAPHIC);
      break;
    default:
      // The type is read from the matrix. A perspective matrix has -1 at [3][2] to divide by
      // depth, an orthographic one has 0 there, so the identity that projMtx starts with is sent
      // as orthographic.
      GXSetProjection(projMtx, projMtx[3][2] == 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
      break;
  }
}

// Reads the applied copy, which callers must fill for this stage first. Swap modes are not sent
// here.
void ENgcRenderStateCache::SendTevStage(int stage) {
  const ENgcRSTevStage& s = m_appliedTev[stage];
  const GXTevStageID id = GXTevStageID(stage);
  GXSetTevOrder(id, s.coord, s.map, s.channel);
  GXSetTevColorIn(id, s.colorIn[0], s.colorIn[1], s.colorIn[2], s.colorIn[3]);
  GXSetTevAlphaIn(id, s.alphaIn[0], s.alphaIn[1], s.alphaIn[2], s.alphaIn[3]);
  GXSetTevColorOp(id, s.colorOp, s.colorBias, s.colorScale, s.colorClamp, s.colorReg);
  GXSetTevAlphaOp(id, s.alphaOp, s.alphaBias, s.alphaScale, s.alphaClamp, s.alphaReg);
}

void ENgcRenderStateCache::Apply(bool multiMatrix) {
  // With no flag set nothing below is compared, so whoever changes a requested value must also
  // call SetModified.
  if (m_modified == 0) return;
  // After an invalidation the applied copy no longer tells what GX holds, so comparing against it
  // could wrongly skip a call.
  if (m_modified == kInvalid) {
    Reset(multiMatrix);
    return;
  }
  // Vertex descriptors.
  if ((m_modified & kModVtxDesc) != 0) {
    bool differ = false;
    for (GXAttr attr : kCachedAttrs) differ |= m_vtxDesc[attr] != m_appliedVtxDesc[attr];
    if (differ) {
      for (GXAttr attr : kCachedAttrs) m_appliedVtxDesc[attr] = m_vtxDesc[attr];
      SendVtxDesc();
    }
  }
  // Viewport and scissor.
  if ((m_modified & (kModViewport | kModScissor)) != 0) {
    if (!(m_viewport == m_appliedViewport)) {
      m_appliedViewport = m_viewport;
      GXSetViewportv(m_appliedViewport);
    }
    // The clamped scissor is compared, not the request: going from a width of 640 to 639 at x 0
    // sends nothing, as both go out as 639.
    const ENgcRSScissor sent = SentScissor();
    if (!(sent == m_appliedScissor)) {
      m_appliedScissor = sent;
      GXSetScissor(sent.x, sent.y, sent.width, sent.height);
    }
  }
  // The cull mode is compared without looking at a group flag, so it is picked up on any pass that
  // gets this far.
  if (m_cullMode != m_appliedCullMode) {
    m_appliedCullMode = m_cullMode;
    GXSetCullMode(m_cullMode);
  }
  // Raster state.
  const bool blendSwitched = ((m_rasterModes ^ m_appliedRasterModes) & kRasterBlend) != 0;
  if ((m_modified & kModRaster) != 0 || blendSwitched) {
    // If blending is off, changed factors are recorded and GX_BM_NONE is sent again. When the bit
    // is later switched on, blendSwitched makes the recorded factors go out even though they
    // compare equal.
    if (blendSwitched || !(m_blend == m_appliedBlend)) {
      m_appliedBlend = m_blend;
      SendBlend();
    }
    if (!(m_zMode == m_appliedZMode)) {
      m_appliedZMode = m_zMode;
      GXSetZMode(m_zMode.enable, m_zMode.func, m_zMode.update);
    }
    if (m_alphaCompare.zCompBeforeTexture != m_appliedAlphaCompare.zCompBeforeTexture) {
      m_appliedAlphaCompare.zCompBeforeTexture = m_alphaCompare.zCompBeforeTexture;
      GXSetZCompLoc(m_alphaCompare.zCompBeforeTexture);
    }
    if (!RSAlphaCompareEqual(m_alphaCompare, m_appliedAlphaCompare)) {
      // Keeps the applied depth-test place through the copy, as that field is tracked by the block
      // above.
      const uint8_t loc = m_appliedAlphaCompare.zCompBeforeTexture;
      m_appliedAlphaCompare = m_alphaCompare;
      m_appliedAlphaCompare.zCompBeforeTexture = loc;
      GXSetAlphaCompare(m_alphaCompare.comp0, m_alphaCompare.ref0, m_alphaCompare.op,
                        m_alphaCompare.comp1, m_alphaCompare.ref1);
    }
  }
  // Dither follows raster bit 0x800 whenever it changes.
  if (((m_rasterModes ^ m_appliedRasterModes) & kRasterDither) != 0)
    GXSetDither((m_rasterModes & kRasterDither) != 0 ? GX_TRUE : GX_FALSE);
  // Matrices and projection.
  if ((m_modified & kModMatrices) != 0 || multiMatrix != m_appliedMultiMatrix)
    SendMatrices(multiMatrix);
  // The mode alone cannot show that projMtx was given new contents, so the flag forces a send even
  // when the mode is the same.
  if ((m_modified & kModProjection) != 0 || m_projectionMode != m_appliedProjectionMode) {
    m_appliedProjectionMode = m_projectionMode;
    SendProjection();
  }
  // Texture environment.
  if ((m_modified & kModTev) != 0) {
    if (m_numTevStages != m_appliedNumTevStages) {
      m_appliedNumTevStages = m_numTevStages;
      GXSetNumTevStages(m_numTevStages);
    }
    if ((m_tevDirty & kTevDirtySwap) != 0) {
      for (int s = 0; s < kTevStages; ++s) {
        ENgcRSTevStage& applied = m_appliedTev[s];
        if (m_tev[s].rasSwap == applied.rasSwap && m_tev[s].texSwap == applied.texSwap) continue;
        applied.rasSwap = m_tev[s].rasSwap;
        applied.texSwap = m_tev[s].texSwap;
        GXSetTevSwapMode(GXTevStageID(s), applied.rasSwap, applied.texSwap);
      }
    }
    if ((m_tevDirty & 0xFFFF) != 0) {
      for (int s = 0; s < kTevStages; ++s) {
        if ((m_tevDirty & ENgcRSTevFlagMap[s]) == 0 || m_tev[s].SameProgramme(m_appliedTev[s]))
          continue;
        // The copy below takes the whole stage, but SendTevStage sends no swaps. Holding on to the
        // applied ones keeps the record to what GX was really given.
        const GXTevSwapSel ras = m_appliedTev[s].rasSwap, tex = m_appliedTev[s].texSwap;
        m_appliedTev[s] = m_tev[s];
        m_appliedTev[s].rasSwap = ras;
        m_appliedTev[s].texSwap = tex;
        SendTevStage(s);
      }
    }
  }
  // Lighting.
  if ((m_modified & kModLighting) != 0) {
    if ((m_lightDirty & kLightDirtyAmbient) != 0 &&
        !GXColorEqual(m_ambColour, m_appliedAmbColour)) {
      m_appliedAmbColour = m_ambColour;
      GXSetChanAmbColor(GX_COLOR0A0, m_ambColour);
    }
    if ((m_lightDirty & kLightDirtyMaterial) != 0 &&
        !GXColorEqual(m_matColour, m_appliedMatColour)) {
      m_appliedMatColour = m_matColour;
      GXSetChanMatColor(GX_COLOR0A0, m_matColour);
    }
    for (int i = 0; i < kLights; ++i)
      if ((m_lightDirty & (1u << i)) != 0) GXLoadLightObjImm(&m_lights[i], GXLightID(1u << i));
    // A channel control goes out when it differs from the one sent, like the colours: a draw that
    // asks again for the channels in force (a movie frame's, lighting rebuilt to the same
    // equation) sends nothing.
    for (int c = 0; c < kChannels; ++c)
      if ((m_lightDirty & ENgcRSLightFlagMap[c]) != 0 && !(m_chanCtrl[c] == m_appliedChanCtrl[c])) {
        const ENgcRSChanCtrl& k = m_appliedChanCtrl[c] = m_chanCtrl[c];
        GXSetChanCtrl(GXChannelID(c), GXBool(k.enable), GXColorSrc(k.ambSrc), GXColorSrc(k.matSrc),
                      k.lightMask, GXDiffuseFn(k.diffuseFn), GXAttnFn(k.attnFn));
      }
  }
  // In a multi-matrix draw the slot is not sent and the applied value stays as it was, so the
  // difference is still there for a later single-matrix pass.
  if (m_currentMtx != m_appliedCurrentMtx && !multiMatrix) {
    m_appliedCurrentMtx = m_currentMtx;
    GXSetCurrentMtx(m_currentMtx);
  }
  // Texture-coordinate generation.
  if (m_numTexGens != m_appliedNumTexGens) {
    m_appliedNumTexGens = m_numTexGens;
    GXSetNumTexGens(m_numTexGens);
  }
  // Generators past the count are not looked at and their applied copy is untouched, so they are
  // still compared once a larger count takes them in.
  for (int i = 0; i < m_numTexGens; ++i) {
    if (m_texGen[i] == m_appliedTexGen[i]) continue;
    m_appliedTexGen[i] = m_texGen[i];
    const GXTexCoordGen& g = m_texGen[i];
    GXSetTexCoordGen2(g.dst, g.func, g.src, g.mtx, g.normalise, g.postMtx);
  }
  for (int j = 0; j < 2; ++j) {
    // Texture matrices need both the flag and a real difference, unlike the position matrices,
    // which are loaded whenever their group is flagged.
    if ((m_modified & kModPostTexMtx) != 0 && !MtxEqual(m_postTexMtx[j], m_appliedPostTexMtx[j])) {
      RSCopy(m_appliedPostTexMtx[j], m_postTexMtx[j]);
      GXLoadTexMtxImm(m_postTexMtx[j], uint32_t(GX_PTTEXMTX0 + 3 * j), GX_MTX3x4);
    }
    if ((m_modified & kModTexMtx) != 0 && !MtxEqual(m_texMtx[j], m_appliedTexMtx[j])) {
      RSCopy(m_appliedTexMtx[j], m_texMtx[j]);
      GXLoadTexMtxImm(m_texMtx[j], uint32_t(GX_TEXMTX0 + 3 * j), GX_MTX3x4);
    }
  }
  // The flags are cleared only after every group has been handled, since the blocks above read
  // them throughout.
  m_modified = 0;
  m_tevDirty = 0;
  m_lightDirty = 0;
  // The applied modes are updated last because the blend and dither tests above compare against
  // the previous ones.
  m_appliedGeometryModes = m_geometryModes;
  m_appliedRasterModes = m_rasterModes;
}

// Sends the state without comparing and records it as applied, so that the next Apply can go back
// to sending differences. State added to Apply must be added here as well, or it would be missing
// after an invalidation.
void ENgcRenderStateCache::Reset(bool multiMatrix) {
  for (GXAttr attr : kCachedAttrs) m_appliedVtxDesc[attr] = m_vtxDesc[attr];
  SendVtxDesc();
  m_appliedViewport = m_viewport;
  GXSetViewportv(m_viewport);
  m_appliedScissor = SentScissor();
  GXSetScissor(m_appliedScissor.x, m_appliedScissor.y, m_appliedScissor.width,
               m_appliedScissor.height);
  m_appliedCullMode = m_cullMode;
  GXSetCullMode(m_cullMode);
  // Must come before SendBlend, which takes its factors from the applied copy.
  m_appliedBlend = m_blend;
  SendBlend();
  GXSetDither((m_rasterModes & kRasterDither) != 0 ? GX_TRUE : GX_FALSE);
  m_appliedZMode = m_zMode;
  GXSetZMode(m_zMode.enable, m_zMode.func, m_zMode.update);
  m_appliedAlphaCompare = m_alphaCompare;
  GXSetZCompLoc(m_alphaCompare.zCompBeforeTexture);
  GXSetAlphaCompare(m_alphaCompare.comp0, m_alphaCompare.ref0, m_alphaCompare.op,
                    m_alphaCompare.comp1, m_alphaCompare.ref1);
  SendMatrices(multiMatrix);
  m_appliedProjectionMode = m_projectionMode;
  SendProjection();
  m_appliedNumTevStages = m_numTevStages;
  GXSetNumTevStages(m_numTevStages);
  // Sent straight from the requested stages; the whole-stage copy in the next loop then records
  // the swaps along with the programme.
  for (int s = 0; s < kTevStages; ++s)
    GXSetTevSwapMode(GXTevStageID(s), m_tev[s].rasSwap, m_tev[s].texSwap);
  for (int s = 0; s < kTevStages; ++s) {
    m_appliedTev[s] = m_tev[s];
    SendTevStage(s);
  }
  m_appliedAmbColour = m_ambColour;
  m_appliedMatColour = m_matColour;
  // One colour channel: code that draws around the cache and turns it off puts it back.
  GXSetNumChans(1);
  GXSetChanAmbColor(GX_COLOR0A0, m_ambColour);
  GXSetChanMatColor(GX_COLOR0A0, m_matColour);
  for (int i = 0; i < kLights; ++i) GXLoadLightObjImm(&m_lights[i], GXLightID(1u << i));
  for (int c = 0; c < kChannels; ++c) {
    const ENgcRSChanCtrl& k = m_appliedChanCtrl[c] = m_chanCtrl[c];
    GXSetChanCtrl(GXChannelID(c), GXBool(k.enable), GXColorSrc(k.ambSrc), GXColorSrc(k.matSrc),
                  k.lightMask, GXDiffuseFn(k.diffuseFn), GXAttnFn(k.attnFn));
  }
  m_appliedCurrentMtx = m_currentMtx;
  // Sent for multi-matrix draws too, where Apply would hold it back, so the applied slot is known
  // from here on.
  GXSetCurrentMtx(m_currentMtx);
  m_appliedNumTexGens = m_numTexGens;
  GXSetNumTexGens(m_numTexGens);
  for (int i = 0; i < kTexGens; ++i) {
    m_appliedTexGen[i] = m_texGen[i];
    if (i >= m_numTexGens) continue;
    const GXTexCoordGen& g = m_texGen[i];
    GXSetTexCoordGen2(g.dst, g.func, g.src, g.mtx, g.normalise, g.postMtx);
  }
  for (int j = 0; j < 2; ++j) {
    RSCopy(m_appliedPostTexMtx[j], m_postTexMtx[j]);
    GXLoadTexMtxImm(m_postTexMtx[j], uint32_t(GX_PTTEXMTX0 + 3 * j), GX_MTX3x4);
  }
  for (int j = 0; j < 2; ++j) {
    RSCopy(m_appliedTexMtx[j], m_texMtx[j]);
    GXLoadTexMtxImm(m_texMtx[j], uint32_t(GX_TEXMTX0 + 3 * j), GX_MTX3x4);
  }
  m_appliedGeometryModes = m_geometryModes;
  m_appliedRasterModes = m_rasterModes;
  m_modified = 0;
  m_tevDirty = 0;
  m_lightDirty = 0;
}

// Saves depth mode, alpha comparison and the two mode words, but not the blend factors. On a full
// stack nothing is stored and the position does not move.
void ENgcRenderStateCache::SaveState() {
  if (s_stackPos >= kStateStackDepth) return;
  s_stateStack[s_stackPos++] = {m_zMode, m_alphaCompare, m_geometryModes, m_rasterModes};
}

// Does nothing on an empty stack. Flagging the raster group is enough, as Apply then compares the
// depth and alpha settings and finds changed blend and dither bits by itself.
void ENgcRenderStateCache::RestoreState() {
  if (s_stackPos <= 0) return;
  const StateEntry& e = s_stateStack[--s_stackPos];
  m_zMode = e.zMode;
  m_alphaCompare = e.alphaCompare;
  m_geometryModes = e.geometryModes;
  m_rasterModes = e.rasterModes;
  SetModified(kModRaster);
}

// A stack of its own, so viewport saves need not nest with those of SaveState. It keeps the
// scissor as requested, before the clamp of SentScissor.
void ENgcRenderStateCache::SaveViewportState() {
  if (s_vpStackPos >= kViewportStackDepth) return;
  s_viewportStack[s_vpStackPos++] = {m_viewport, m_scissor};
}

void ENgcRenderStateCache::RestoreViewportState() {
  if (s_vpStackPos <= 0) return;
  const ViewportEntry& e = s_viewportStack[--s_vpStackPos];
  m_viewport = e.viewport;
  m_scissor = e.scissor;
  // If the restored pair equals what was last sent, the next Apply compares it and sends nothing.
  SetModified(kModViewport | kModScissor);
}
