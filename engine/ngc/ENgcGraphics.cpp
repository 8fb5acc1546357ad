#include "engine/ngc/ENgcGraphics.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderSurface.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/ENgcTexture.h"
#include "platform/os/os.h"

bool _ngcPerfStatsEnabled = false;
bool _ngcDrawPerfStats = false;

ENgcPerfStat _ngcPerf0Stats[_ngcPerf0StatCount] = {
    {0, 0, 0, "P0_VERTICES:"},      {0, 0, 11, "P0_TRIANGLES:"},    {0, 0, 1, "P0_CLIP_VTX:"},
    {0, 0, 2, "P0_CLIP_CLKS:"},     {0, 0, 3, "P0_XF_WAIT_IN:"},    {0, 0, 4, "P0_XF_WAIT_OUT:"},
    {0, 0, 5, "P0_XF_XFRM_CLKS:"},  {0, 0, 6, "P0_XF_LIT_CLKS:"},   {0, 0, 7, "P0_XF_BOT_CLKS:"},
    {0, 0, 8, "P0_XF_REGLD_CLKS:"}, {0, 0, 9, "P0_XF_REGRD_CLKS:"}, {0, 0, 10, "P0_CLIP_RATIO:"},
};

ENgcGraphics::ENgcGraphics() { _pGfx = this; }

ENgcGraphics::~ENgcGraphics() {
  if (_pGfx == this) _pGfx = nullptr;
  for (DynamicMap& map : m_dynamicMaps) {
    if (map.image != nullptr) ResourceHeap()->Free(map.image);
    map.image = nullptr;
  }
}

bool ENgcGraphics::Init() {
  if (!EGraphics::Init()) return false;
  if (!_ngcRenderer.Init(m_screenWidth, m_screenHeight)) return false;
  CreateDefaultShader();
  // PENDING(ENgcTexture): the shadow map "*ShadowMap*", 639 x 448, format 0x8B, 16 bits a pixel,
  // flag 0x80 (the image memory already holds the GPU layout).
  InitDynamicMaps();
  // PENDING(FrameBufferPixels): GenerateSphereBumpMap into the second map and DynamicLightmapInit.
  return true;
}

void ENgcGraphics::CreateDefaultShader() {
  if (m_defaultShader != nullptr) return;
  EShaderDef def;
  EShaderRenderPassDef& pass = def.m_passes[0];
  pass.m_renderStates = EShaderRenderPassDef::kAlphaBlend;
  // (A - B) x C + D with A = B = zero and D the destination: the colours stay.
  pass.m_blendMode = 0x6A;
  // Depth written, not compared; no alpha test.
  pass.m_zAlphaBits = EShaderRenderPassDef::kZWrite;
  pass.m_alphaThreshold = 0.0f;
  pass.m_alpha = 0;
  def.m_surfaceFlags |= 0x1;
  m_defaultShader = CreateShader(def);
}

void ENgcGraphics::InitDynamicMaps() {
  const GXTexFilter filters[2] = {GX_LINEAR, GX_NEAR};
  const uint32_t bytes =
      GXGetTexBufferSize(kDynamicMapSize, kDynamicMapSize, GX_TF_RGBA8, GX_FALSE, 0);
  for (int i = 0; i < 2; ++i) {
    DynamicMap& map = m_dynamicMaps[i];
    if (map.image == nullptr) map.image = ResourceHeap()->MallocAlignedWrapper(bytes, 32, 0, 0);
    if (map.image == nullptr) continue;
    DCInvalidateRange(map.image, bytes);
    GXInitTexObj(&map.object, map.image, kDynamicMapSize, kDynamicMapSize, GX_TF_RGBA8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(&map.object, filters[i], filters[i]);
  }
}

void ENgcGraphics::PrepareFrameBufferToRenderShadow(ERC* rc) {
  GXSetDither(GX_FALSE);
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetScissorBoxOffset(0, 0);
  _ngcRenderer.ClearRect(EVec4(0.0f, 0.0f, 639.0f, 448.0f), EVec4(0.0f, 0.0f, 0.0f, 1.0f));
  rc->Stencil(1, 0, 1);
  rc->ZTest(false, 2, 0, 0);
  _ngcRenderer.SetViewport(0.0f, 0.0f, 639.0f, 448.0f);
  TRect<float> border(5.0f, 5.0f, 629.0f, 438.0f);
  rc->Scissor(&border);
}

void ENgcGraphics::CopyFrameBufferToShadowTexture(ERC* rc) {
  // PENDING(ENgcTexture): CopyFrameBufferIntoTexture on the shadow map.
  rc->Stencil(0, 0, 0);
  rc->ZTest(true, 2, 0, 0);
  const GXRenderModeObj* mode = _ngcRenderer.GetRenderMode();
  TRect<float> screen(0.0f, 0.0f, mode != nullptr ? float(mode->fbWidth) : 640.0f,
                      mode != nullptr ? float(mode->efbHeight) : 480.0f);
  rc->Scissor(&screen);
}

void ENgcGraphics::EndFrame() {
  if (_ngcPerfStatsEnabled) {
    if (ERC* rc = Open(kRCImmediate)) {
      static_cast<ENgcRC*>(rc)->ReadMetrics();
      Close(rc);
    }
    if (_ngcDrawPerfStats) {
      LoadSystemFont();
      if (GetSystemFont() != nullptr) {
        if (ERC* rc = Open(kRCImmediate)) {
          EWindow window;
          window.Select(rc);
          // PENDING(ERFont): selects the font and draws each record's label at x 0.05 and beside
          // it, after the width of "XXXXXXXXXXXXXXXXXX: ", "%d (%.1f)" with the value and 100 x
          // value / samples; from the text origin down, 1.1 x the line spacing a record.
          Close(rc);
        }
      }
    }
  }
  EGraphics::EndFrame();
}

EDL* ENgcGraphics::AllocDL(RCMode) { return new EDL(kDisplayListBlockSize); }

void ENgcGraphics::FreeDL(EDL* list, RCMode) { delete list; }

void ENgcGraphics::DrawCensorRects(ERC* rc) {
  if (rc != nullptr) {
    auto* ngc = static_cast<ENgcRC*>(rc);
    for (int i = 0; i < m_censorCount; ++i) {
      const EVec3& c0 = m_censorCorner0[i];
      const EVec3& c1 = m_censorCorner1[i];
      ngc->ScrambleRect(EVec2(c0.x, c0.y), EVec2(c1.x, c1.y), c1.z);
    }
  }
  m_censorCount = 0;
}

void ENgcGraphics::SetBackgroundColor(const EVec3& colour, int alpha, bool clearRequest) {
  EGraphics::SetBackgroundColor(colour, alpha, clearRequest);
  _ngcRenderer.SetClearColor(colour, alpha, clearRequest);
}

namespace {

ENgcRC& ImmediateRC() {
  static ENgcRC* s_immediate = new ENgcRC();
  return *s_immediate;
}

}  // namespace

ERC* ENgcGraphics::AllocRC(RCMode mode) {
  if (mode == kRCDisplayList) return new (MainHeap()) ENgcRC();
  return &ImmediateRC();
}

void ENgcGraphics::FreeRC(ERC* rc, RCMode mode) {
  if (mode == kRCDisplayList) delete rc;
}

EMovie* ENgcGraphics::AllocMovie() { return new (MainHeap()) ENgcMovie(); }

void ENgcGraphics::FreeMovie(EMovie* movie) { delete movie; }

ETexture* ENgcGraphics::AllocTexture() { return new ENgcTexture(); }

void ENgcGraphics::FreeTexture(ETexture* texture) { delete texture; }

EShader* ENgcGraphics::AllocShader() { return new ENgcShader(); }

void ENgcGraphics::FreeShader(EShader* shader) { delete shader; }

ERenderSurface* ENgcGraphics::AllocRenderSurface() { return new (MainHeap()) ENgcRenderSurface(); }

void ENgcGraphics::FreeRenderSurface(ERenderSurface* surface) { delete surface; }
