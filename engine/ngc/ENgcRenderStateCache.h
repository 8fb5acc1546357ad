// The console renderer's shadow of the GPU's fixed-function state. The renderer writes the state it
// wants through small setters; nothing reaches the GPU until Apply runs just before geometry is
// submitted. Apply compares each group marked modified with the copy of what was last sent (the
// applied copy) and issues GX calls only for groups that really differ; Reset sends everything.
// Invalidate makes the next Apply a Reset: code that programs the GPU directly (the software light
// map) saves the state, restores it and invalidates the cache afterwards.
//
// The cache holds all 16 TEV stages of the hardware, so that the longest texture-environment
// programme (12 stages) is kept whole.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

struct ENgcRSTevStage {
  GXTexCoordID coord = GX_TEXCOORD_NULL;
  GXTexMapID map = GX_TEXMAP_NULL;
  GXChannelID channel = GX_COLOR0A0;
  GXTevColorArg colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
  GXTevOp colorOp = GX_TEV_ADD;
  GXTevBias colorBias = GX_TB_ZERO;
  GXTevScale colorScale = GX_CS_SCALE_1;
  uint8_t colorClamp = 1;
  GXTevRegID colorReg = GX_TEVPREV;
  GXTevAlphaArg alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
  GXTevOp alphaOp = GX_TEV_ADD;
  GXTevBias alphaBias = GX_TB_ZERO;
  GXTevScale alphaScale = GX_CS_SCALE_1;
  uint8_t alphaClamp = 1;
  GXTevRegID alphaReg = GX_TEVPREV;
  GXTevSwapSel rasSwap = GX_TEV_SWAP0;
  GXTevSwapSel texSwap = GX_TEV_SWAP0;

  // Everything the stage's order, input and operation calls send (the swap selections apart).
  bool SameProgramme(const ENgcRSTevStage& o) const;
};

struct ENgcRSZMode {
  uint8_t enable = 1;
  GXCompare func = GX_LEQUAL;
  uint8_t update = 1;
  bool operator==(const ENgcRSZMode&) const = default;
};

struct ENgcRSAlphaCompareMode {
  GXCompare comp0 = GX_ALWAYS;
  uint8_t ref0 = 0;
  GXAlphaOp op = GX_AOP_OR;
  GXCompare comp1 = GX_ALWAYS;
  uint8_t ref1 = 0;
  uint8_t zCompBeforeTexture = 1;
};

struct ENgcRSBlendMode {
  GXBlendMode type = GX_BM_NONE;
  GXBlendFactor src = GX_BL_ZERO;
  GXBlendFactor dst = GX_BL_ZERO;
  GXLogicOp op = GX_LO_CLEAR;
  bool operator==(const ENgcRSBlendMode&) const = default;
};

struct ENgcRSChanCtrl {
  uint32_t enable = 0;
  uint32_t ambSrc = GX_SRC_REG;
  uint32_t matSrc = GX_SRC_REG;
  uint32_t lightMask = 0;
  uint32_t diffuseFn = GX_DF_CLAMP;
  uint32_t attnFn = GX_AF_NONE;
  bool operator==(const ENgcRSChanCtrl&) const = default;
};

struct ENgcRSViewport {
  float x = 0.0f, y = 0.0f, width = 640.0f, height = 480.0f, nearZ = 0.0f, farZ = 1.0f;
  bool operator==(const ENgcRSViewport&) const = default;
};

struct ENgcRSScissor {
  uint32_t x = 0, y = 0, width = 640, height = 480;
  bool operator==(const ENgcRSScissor&) const = default;
};

// A texture-coordinate generation record.
struct GXTexCoordGen {
  GXTexCoordID dst = GX_TEXCOORD0;
  GXTexGenType func = GX_TG_MTX2x4;
  GXTexGenSrc src = GX_TG_TEX0;
  uint32_t mtx = GX_IDENTITY;
  uint8_t normalise = 0;
  uint32_t postMtx = GX_PTIDENTITY;
  uint8_t spare = 0;  // copied and compared, never sent
  bool operator==(const GXTexCoordGen&) const = default;
};

class ENgcRenderStateCache {
 public:
  static constexpr int kTevStages = 16;
  static constexpr int kTexGens = 6;
  static constexpr int kLights = 8;
  static constexpr int kChannels = 4;
  static constexpr int kStateStackDepth = 9;
  static constexpr int kViewportStackDepth = 5;

  // Modified-flag groups; every setter also sets kModifiedAny.
  static constexpr uint32_t kModVtxDesc = 0x1;
  static constexpr uint32_t kModMatrices = 0x2 | 0x4;
  static constexpr uint32_t kModTexMtx = 0x8;
  static constexpr uint32_t kModPostTexMtx = 0x10;
  static constexpr uint32_t kModProjection = 0x20;
  static constexpr uint32_t kModRaster = 0x40;
  static constexpr uint32_t kModTev = 0x80;
  static constexpr uint32_t kModLighting = 0x100;
  static constexpr uint32_t kModViewport = 0x200;
  static constexpr uint32_t kModScissor = 0x400;
  static constexpr uint32_t kModifiedAny = 0x80000000u;
  static constexpr uint32_t kInvalid = 0xFFFFFFFFu;
  // TEV dirty bit of the swap selections; light dirty bits of the two colours.
  static constexpr uint32_t kTevDirtySwap = 0x10000;
  static constexpr uint32_t kLightDirtyAmbient = 0x8000;
  static constexpr uint32_t kLightDirtyMaterial = 0x10000;
  // Projection modes.
  static constexpr int kProjRectOrtho = 0;
  static constexpr int kProjScreenOrtho = 1;
  static constexpr int kProjPerspective = 2;
  // Raster-mode bits the cache reads.
  static constexpr uint32_t kRasterBlend = 0x40;
  static constexpr uint32_t kRasterDither = 0x800;

  static const uint32_t ENgcRSTevFlagMap[16];
  static const uint32_t ENgcRSLightFlagMap[4];

  // Shared by every cache: the two orthographic projections and the current projection matrix.
  static Mtx44 rectOrthoMtx;
  static Mtx44 screenOrthoMtx;
  static Mtx44 projMtx;

  ENgcRenderStateCache();

  // ---- Setters: store and mark; nothing is sent ----
  void SetVtxDesc(GXAttr attr, GXAttrType type);
  void ClearVtxDesc();
  void SetCurrentMtx(uint32_t id);
  void SetNumTevStages(uint8_t n);
  void SetTevOrder(int stage, GXTexCoordID coord, GXTexMapID map, GXChannelID channel);
  void SetTevColorIn(int stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
  void SetTevAlphaIn(int stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
  void SetTevColorOp(int stage, GXTevOp op, GXTevBias bias, GXTevScale scale, uint8_t clamp,
                     GXTevRegID reg);
  void SetTevAlphaOp(int stage, GXTevOp op, GXTevBias bias, GXTevScale scale, uint8_t clamp,
                     GXTevRegID reg);
  void SetTevOutReg(int stage, GXTevRegID reg);
  void SetTevSwapMode(int stage, GXTevSwapSel ras, GXTevSwapSel tex);
  void SetChanCtrl(int channel, uint32_t enable, uint32_t ambSrc, uint32_t matSrc,
                   uint32_t lightMask, uint32_t diffuseFn, uint32_t attnFn);
  void SetChanAmbColor(GXColor colour);
  void SetChanMatColor(GXColor colour);
  void LoadLightObjImm(const GXLightObj& light, int index);
  void SetBlendMode(GXBlendFactor src, GXBlendFactor dst);
  void SetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
  void SetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
  void SetZMode(uint8_t enable, GXCompare func, uint8_t update);
  void SetZCompLoc(uint8_t beforeTexture);
  void SetCullMode(GXCullMode mode) { m_cullMode = mode; }
  void SetViewport(const ENgcRSViewport& viewport);
  void SetScissor(const ENgcRSScissor& scissor);
  void SetProjectionMode(int mode);
  void SetNumTexGens(uint8_t n);
  void SetTexCoordGen(int i, GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
                      uint8_t normalise, uint32_t postMtx);
  void SetModelMtx(int i, const Mtx m);
  void SetViewMtx(const Mtx m);
  void SetTexMtx(int j, const Mtx m);
  void SetPostTexMtx(int j, const Mtx m);
  void SetGeometryModes(uint32_t modes) {
    m_geometryModes = modes;
    SetModified();
  }
  void SetRasterModes(uint32_t modes) {
    m_rasterModes = modes;
    SetModified();
  }
  void SetLightMapAdd(bool on) { m_lightMapAdd = on; }
  void SetModified(uint32_t bits) { m_modified |= bits | kModifiedAny; }
  void SetModified() { m_modified |= kModifiedAny; }
  void Invalidate() { m_modified = kInvalid; }
  // Code that sends dither or the scissor straight to the GPU (a scene pass's frame-buffer set-up,
  // the shadow pass) records what it sent: the applied copy then holds what the GPU holds, and the
  // next Apply sends the requested state where it differs.
  void DitherSent(bool on);
  void ScissorSent(uint32_t x, uint32_t y, uint32_t width, uint32_t height);

  bool IsModified() const { return m_modified != 0; }
  bool IsInvalid() const { return m_modified == kInvalid; }
  uint32_t GetModified() const { return m_modified; }
  uint32_t GetTevDirty() const { return m_tevDirty; }
  uint32_t GetLightDirty() const { return m_lightDirty; }
  uint32_t GetGeometryModes() const { return m_geometryModes; }
  uint32_t GetRasterModes() const { return m_rasterModes; }
  uint8_t GetNumTevStages() const { return m_numTevStages; }
  const ENgcRSTevStage& GetTevStage(int stage) const { return m_tev[stage]; }
  const ENgcRSBlendMode& GetBlendMode() const { return m_blend; }
  const ENgcRSZMode& GetZMode() const { return m_zMode; }
  const ENgcRSAlphaCompareMode& GetAlphaCompare() const { return m_alphaCompare; }
  const ENgcRSViewport& GetViewport() const { return m_viewport; }
  const ENgcRSScissor& GetScissor() const { return m_scissor; }
  uint8_t GetNumTexGens() const { return m_numTexGens; }
  const GXTexCoordGen& GetTexCoordGen(int i) const;
  int GetProjectionMode() const { return m_projectionMode; }
  bool GetLightMapAdd() const { return m_lightMapAdd; }
  GXCullMode GetCullMode() const { return m_cullMode; }
  uint32_t GetCurrentMtx() const { return m_currentMtx; }
  GXAttrType GetVtxDesc(GXAttr attr) const { return GXAttrType(m_vtxDesc[attr]); }
  const Mtx& GetModelMtx(int i) const { return m_modelMtx[i]; }
  const Mtx& GetViewMtx() const { return m_viewMtx; }
  const Mtx& GetTexMtx(int j) const { return m_texMtx[j]; }
  // The mode words and the cull mode as storage, for the renderer, which keeps them as its own
  // members (they are its geometry, raster and cull modes; a change through these marks nothing).
  uint32_t& GeometryModesStorage() { return m_geometryModes; }
  uint32_t& RasterModesStorage() { return m_rasterModes; }
  GXCullMode& CullModeStorage() { return m_cullMode; }

  // ---- Life cycle ----
  void InitToDefaults(int width, int height);
  void InitMatrices();
  void ClearLightingState();
  // Sends what is marked and differs from the applied copy (everything when invalid).
  void Apply(bool multiMatrix);
  // Sends every group and takes it as applied.
  void Reset(bool multiMatrix);
  // Z mode, alpha compare, geometry and raster modes; viewport and scissor. Saves beyond the stack
  // depth are dropped, and so are restores of an empty stack.
  void SaveState();
  void RestoreState();
  void SaveViewportState();
  void RestoreViewportState();
  static int GetStateStackDepth() { return s_stackPos; }

 private:
  void SendVtxDesc();
  void SendBlend();
  void SendMatrices(bool multiMatrix);
  void SendProjection();
  void SendTevStage(int stage);
  // The scissor as GXSetScissor gets it: the width ends at column 639.
  ENgcRSScissor SentScissor() const;

  uint32_t m_currentMtx = GX_PNMTX4, m_appliedCurrentMtx = GX_PNMTX4;
  uint8_t m_vtxDesc[GX_VA_MAX_ATTR] = {}, m_appliedVtxDesc[GX_VA_MAX_ATTR] = {};
  uint8_t m_numTevStages = 1, m_appliedNumTevStages = 1;
  ENgcRSTevStage m_tev[kTevStages], m_appliedTev[kTevStages];
  ENgcRSZMode m_zMode, m_appliedZMode;
  ENgcRSAlphaCompareMode m_alphaCompare, m_appliedAlphaCompare;
  GXColor m_ambColour = {0, 0, 0, 0}, m_matColour = {0, 0, 0, 0};
  ENgcRSChanCtrl m_chanCtrl[kChannels], m_appliedChanCtrl[kChannels];
  GXLightObj m_lights[kLights] = {};
  GXColor m_appliedAmbColour = {0, 0, 0, 0}, m_appliedMatColour = {0, 0, 0, 0};
  bool m_multiMatrix = false, m_appliedMultiMatrix = false;
  uint32_t m_modified = kInvalid;
  uint32_t m_tevDirty = 0;
  uint32_t m_lightDirty = 0;
  ENgcRSBlendMode m_blend, m_appliedBlend;
  uint32_t m_geometryModes = 0, m_appliedGeometryModes = 0;
  uint32_t m_rasterModes = 0, m_appliedRasterModes = 0;
  uint8_t m_numTexGens = 1, m_appliedNumTexGens = 1;
  GXTexCoordGen m_texGen[kTexGens], m_appliedTexGen[kTexGens];
  GXCullMode m_cullMode = GX_CULL_NONE, m_appliedCullMode = GX_CULL_NONE;
  Mtx m_modelMtx[4];
  Mtx m_viewMtx;
  Mtx m_modelViewMtx;
  Mtx m_texMtx[2], m_appliedTexMtx[2];
  Mtx m_postTexMtx[2], m_appliedPostTexMtx[2];
  ENgcRSViewport m_viewport, m_appliedViewport;
  // The applied scissor is kept as sent (its width clamped), so that it compares with a scissor
  // sent around the cache.
  ENgcRSScissor m_scissor, m_appliedScissor;
  int32_t m_projectionMode = kProjPerspective, m_appliedProjectionMode = kProjPerspective;
  bool m_lightMapAdd = false;

  struct StateEntry {
    ENgcRSZMode zMode;
    ENgcRSAlphaCompareMode alphaCompare;
    uint32_t geometryModes, rasterModes;
  };
  struct ViewportEntry {
    ENgcRSViewport viewport;
    ENgcRSScissor scissor;
  };
  static StateEntry s_stateStack[kStateStackDepth];
  static int s_stackPos;
  static ViewportEntry s_viewportStack[kViewportStackDepth];
  static int s_vpStackPos;
};

// Element-by-element exact comparison of two 3 x 4 matrices.
bool MtxEqual(const Mtx a, const Mtx b);
bool GXColorEqual(const GXColor& a, const GXColor& b);
void GXSetViewportv(const ENgcRSViewport& viewport);
// Rebuilds the two orthographic projections for the wide-screen layout (wide: with the side
// extensions) when the display is wide-screen; otherwise changes nothing.
void SetOrthoProjectionMode(bool wide);
