/*
 * Runs the console's GX drawing device and makes the textures, shaders, surfaces, movies and
 * contexts the graphics layer asks for. Init brings up the base class, then the renderer, then the
 * default shader, shadow texture and lighting maps. A shadow pass is a pair of calls around the
 * drawing: one prepares the frame buffer, the other copies it into the texture and sets drawing
 * state back. The performance counters share one table: ClearMetrics picks a row, and EndFrame has
 * the counters read and can draw the whole table.
 */
#include "engine/ngc/ENgcGraphics.h"

#include <cstdio>

#include "base/memory/QvHeap.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/DynamicLightmap.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderSurface.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/ENgcTexture.h"
#include "platform/os/os.h"

bool _ngcPerfStatsEnabled = false;
bool _ngcDrawPerfStats = false;

// Each row is value, samples, metric number, label. The row index is not the metric number: row 1
// holds metric 11 and row 2 holds metric 1, so go through the row to get the number for GX.
ENgcPerfStat _ngcPerf0Stats[_ngcPerf0StatCount] = {
    {0, 0, 0, "P0_VERTICES:"},      {0, 0, 11, "P0_TRIANGLES:"},    {0, 0, 1, "P0_CLIP_VTX:"},
    {0, 0, 2, "P0_CLIP_CLKS:"},     {0, 0, 3, "P0_XF_WAIT_IN:"},    {0, 0, 4, "P0_XF_WAIT_OUT:"},
    {0, 0, 5, "P0_XF_XFRM_CLKS:"},  {0, 0, 6, "P0_XF_LIT_CLKS:"},   {0, 0, 7, "P0_XF_BOT_CLKS:"},
    {0, 0, 8, "P0_XF_REGLD_CLKS:"}, {0, 0, 9, "P0_XF_REGRD_CLKS:"}, {0, 0, 10, "P0_CLIP_RATIO:"},
};

namespace {
// Starts at -1 so that the first step gives (-1 + 1) % 12 = 0; after row 11 it wraps to 0 again.
int s_currentPerfMetric = -1;
}  // namespace

void ENgcPerf::ClearMetrics() {
  if (!_ngcPerfStatsEnabled) return;
  // The GPU must be idle before the metric changes, or work still queued from earlier drawing
  // would be counted under the new one.
  GXDrawDone();
  s_currentPerfMetric = (s_currentPerfMetric + 1) % _ngcPerf0StatCount;
  GXSetGPMetric(uint32_t(_ngcPerf0Stats[s_currentPerfMetric].metric), 21);
  GXClearGPMetric();
}

int ENgcPerf::CurrentMetric() { return s_currentPerfMetric; }

ENgcGraphics::ENgcGraphics() { _pGfx = this; }

ENgcGraphics::~ENgcGraphics() {
  // A device constructed later may have taken over the pointer, and it must stay published.
  if (_pGfx == this) _pGfx = nullptr;
  for (DynamicMap& map : m_dynamicMaps) {
    if (map.image != nullptr) ResourceHeap()->Free(map.image);
    map.image = nullptr;
  }
}

bool ENgcGraphics::Init() {
  if (!EGraphics::Init()) return false;
  // A failure here returns before the shader, shadow texture and lighting maps are made, so after
  // a first Init those pointers are still null.
  if (!_ngcRenderer.Init(m_screenWidth, m_screenHeight)) return false;
  CreateDefaultShader();
  InitShadowSurface();
  InitDynamicMaps();
  // A failed map allocation does not fail Init, so the image is tested before it is filled.
  if (m_dynamicMaps[1].image != nullptr)
    GenerateSphereBumpMap(m_dynamicMaps[1].image, kDynamicMapSize, kDynamicMapSize);
  DynamicLightmapInit();
  return true;
}

void ENgcGraphics::InitShadowSurface() {
  if (m_shadowMap == nullptr) m_shadowMap = CreateShadowSurface(*this);
}

ETexture* ENgcGraphics::CreateShadowSurface(EGraphics& device) {
  ETextureDef def;
  def.m_name = kShadowMapName;
  def.m_width = kShadowMapWidth;
  def.m_height = kShadowMapHeight;
  def.m_imageFormat = 0x8B;
  def.m_bitsPerImagePixel = 16;
  // The image memory holds the GPU layout: the frame buffer is copied straight into it.
  def.m_flags = ETextureDef::kSwizzled;
  return device.CreateTexture(def, false);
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
  // 32 x 32 texels at 4 bytes each with no mipmaps: 4,096 bytes a map.
  const uint32_t bytes =
      GXGetTexBufferSize(kDynamicMapSize, kDynamicMapSize, GX_TF_RGBA8, GX_FALSE, 0);
  for (int i = 0; i < 2; ++i) {
    DynamicMap& map = m_dynamicMaps[i];
    // GX needs texture images on a 32-byte boundary. An image that already exists is kept on a
    // repeated call.
    if (map.image == nullptr) map.image = ResourceHeap()->MallocAlignedWrapper(bytes, 32, 0, 0);
    if (map.image == nullptr) continue;
    // Drops stale cache lines without writing them back, so they cannot later land on top of the
    // image. This has to come before the CPU writes texels, which is why Init fills the bump map
    // afterwards.
    DCInvalidateRange(map.image, bytes);
    GXInitTexObj(&map.object, map.image, kDynamicMapSize, kDynamicMapSize, GX_TF_RGBA8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(&map.object, filters[i], filters[i]);
  }
}

void ENgcGraphics::PrepareShadowFrameBuffer(ERC* rc) {
  // Dither goes out at once; the render state cache learns it was sent.
  GXSetDither(GX_FALSE);
  _ngcRenderer.GetRenderStateCache().DitherSent(false);
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetScissorBoxOffset(0, 0);
  _ngcRenderer.ClearRect(EVec4(0.0f, 0.0f, 639.0f, 448.0f), EVec4(0.0f, 0.0f, 0.0f, 1.0f));
  rc->Stencil(1, 0, 1);
  rc->ZTest(false, 2, 0, 0);
  _ngcRenderer.SetViewport(0.0f, 0.0f, 639.0f, 448.0f);
  // 629 is 639 less a 5-pixel border on both sides, and 438 is 448 less the same. The scissor is
  // set after the clear so that it does not cut the clear down.
  TRect<float> border(5.0f, 5.0f, 629.0f, 438.0f);
  rc->Scissor(&border);
}

void ENgcGraphics::CopyFrameBufferIntoShadowMap(ETexture* shadowMap, ERC* rc) {
  // A null or non-console texture skips the copy, but the state below is still set back.
  if (auto* map = dynamic_cast<ENgcTexture*>(shadowMap)) map->CopyFrameBufferIntoTexture();
  rc->Stencil(0, 0, 0);
  rc->ZTest(true, 2, 0, 0);
  const GXRenderModeObj* mode = _ngcRenderer.GetRenderMode();
  // Without a render mode the scissor falls back to 640 x 480.
  TRect<float> screen(0.0f, 0.0f, mode != nullptr ? float(mode->fbWidth) : 640.0f,
                      mode != nullptr ? float(mode->efbHeight) : 480.0f);
  rc->Scissor(&screen);
}

void ENgcGraphics::EndFrame() {
  if (_ngcPerfStatsEnabled) {
    // The counters are read before they are drawn, and the context is closed first because
    // DrawPerfStats opens the immediate context itself.
    if (ERC* rc = Open(kRCImmediate)) {
      static_cast<ENgcRC*>(rc)->ReadMetrics();
      Close(rc);
    }
    if (_ngcDrawPerfStats) DrawPerfStats();
  }
  EGraphics::EndFrame();
}

void ENgcGraphics::DrawPerfStats() {
  LoadSystemFont();
  EResource* resource = GetSystemFont();
  // The type must be exactly ERFont, as the cast below relies on it; otherwise the frame goes on
  // without the figures.
  if (resource == nullptr || resource->GetTypeInfo() != &ERFont::m_typeInfo) return;
  auto* font = static_cast<ERFont*>(resource);
  ERC* rc = Open(kRCImmediate);
  if (rc == nullptr) return;
  EWindow window;
  window.Select(rc);
  font->Select(rc);
  // Labels at the left, values in a column after the widest label, a record a line.
  const float valueColumn = font->GetStringSize("XXXXXXXXXXXXXXXXXX: ", &window, true).x;
  const float step = 1.1f * font->GetLineSpacing(&window, true);
  EVec2 at(0.05f, m_timingPosition.y);
  for (const ENgcPerfStat& stat : _ngcPerf0Stats) {
    font->Draw(rc, stat.label, at, kFontAlignLeft, kFontAlignTop, nullptr, nullptr,
               kFontMatrixGlyph, nullptr, true);
    // Large enough for extreme counts: the share peaks at 100 x 4294967295 / 1, which prints as 14
    // characters.
    char value[48];
    FormatPerfStat(stat, value, sizeof value);
    font->Draw(rc, value, EVec2(at.x + valueColumn, at.y), kFontAlignLeft, kFontAlignTop, nullptr,
               nullptr, kFontMatrixGlyph, nullptr, true);
    at.y += step;
  }
  Close(rc);
}

// 25 of 200 samples gives "25 (12.5)". The product is taken in double because 100 x value would
// overflow 32 bits from 42,949,673 up.
void FormatPerfStat(const ENgcPerfStat& stat, char* out, size_t size) {
  // A counter not sampled yet has no share: 0.0 rather than a division by zero.
  const double share = stat.samples != 0 ? 100.0 * double(stat.value) / double(stat.samples) : 0.0;
  std::snprintf(out, size, "%d (%.1f)", int(stat.value), share);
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
  // Reset even when there is no context, so undrawn rectangles do not pile up into the next frame.
  m_censorCount = 0;
}

void ENgcGraphics::SetBackgroundColor(const EVec3& colour, int alpha, bool clearRequest) {
  EGraphics::SetBackgroundColor(colour, alpha, clearRequest);
  _ngcRenderer.SetClearColor(colour, alpha, clearRequest);
}

namespace {

ENgcRC& ImmediateRC() {
  // Built on first use and held by pointer, so no destructor runs at program exit. Its users share
  // one set of state.
  static ENgcRC* s_immediate = new ENgcRC();
  return *s_immediate;
}

}  // namespace

ERC* ENgcGraphics::AllocRC(RCMode mode) {
  if (mode == kRCDisplayList) return new (MainHeap()) ENgcRC();
  return &ImmediateRC();
}

void ENgcGraphics::FreeRC(ERC* rc, RCMode mode) {
  // The mode must match the one given to AllocRC: passing the shared context with the display-list
  // mode would delete it and leave ImmediateRC returning a dangling reference.
  if (mode == kRCDisplayList) delete rc;
}

EMovie* ENgcGraphics::AllocMovie() { return new (MainHeap()) ENgcMovie(); }

void ENgcGraphics::FreeMovie(EMovie* movie) { delete movie; }

ETexture* ENgcGraphics::AllocTexture() { return new ENgcTexture(); }

void ENgcGraphics::FreeTexture(ETexture* texture) { delete texture; }

EShader* ENgcGraphics::AllocShader() { return new ENgcShader(); }

void ENgcGraphics::FreeShader(EShader* shader) { delete shader; }

void ENgcGraphics::Destroy(ERenderSurface* surface) {
  // The subtextures are reached through the surface, so they go while it still exists. Null skips
  // this step but is still passed to the base.
  if (surface != nullptr) static_cast<ENgcRenderSurface*>(surface)->DestroySubtextures();
  EGraphics::Destroy(surface);
}

ERenderSurface* ENgcGraphics::AllocRenderSurface() { return new (MainHeap()) ENgcRenderSurface(); }

void ENgcGraphics::FreeRenderSurface(ERenderSurface* surface) { delete surface; }
