#include "engine/ngc/ENgcRenderer.h"

#include <atomic>

#include <cstring>

#include "base/memory/QvHeap.h"
#include "base/thread/EMutex.h"
#include "engine/core/EEngine.h"
#include "engine/core/EEvent.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EScheduler.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/NgcConvert.h"
#include "platform/os/OSInterruptsOff.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

bool _ngcUseGXDisplayList = true;
bool _UseMultiPassShaders = true;
bool ImproveRuqVisualsHack = false;
GXColor _gxWaitColor = {255, 255, 255, 255};
GXColor s_diffSpecMatColor = {0xFF, 0xFF, 0xFF, 0x7F};
GXLightObj gBaseDirLightObj;
GXLightObj gBasePointLightObj;

void InitBaseLightObjs() {
  GXInitLightSpot(&gBaseDirLightObj, 90.0f, GX_SP_OFF);
  GXInitLightSpot(&gBasePointLightObj, 90.0f, GX_SP_OFF);
  GXInitLightDistAttn(&gBaseDirLightObj, 0.0f, 0.5f, GX_DA_OFF);
  GXInitLightAttnA(&gBasePointLightObj, 1.0f, 0.0f, 0.0f);
}
int32_t _tvHZ = 60;
int32_t _fps = 30;
uint32_t _ngcFrameCount = 0;
uint32_t _vertsperframe = 0;
float _aveclockspervert = 0.0f;
float _avestriplength = 0.0f;
uint32_t _ngcVerts = 0;
uint32_t _ngcStrips = 0;
float _ngcAveClocksPerVert = 0.0f;
float _ngcAveStripLength = 0.0f;
uint32_t _ngcStateChangesPerFrame = 0;

bool ENgcRenderer::s_frameAvailable = false;
bool ENgcRenderer::s_breakPointSet = false;
EEvent* ENgcRenderer::s_frameEvent = nullptr;
void* ENgcRenderer::s_frameXfb = nullptr;
uint16_t ENgcRenderer::s_lastTokenFromGX = 0;
int32_t ENgcRenderer::s_missedVBlanks = -1;

namespace {

int32_t VideoStandardHz() { return (_iVideoMode == 1 && SCGetEuRgb60Mode() == 0) ? 50 : 60; }

// YUV 4:2:2 black: Y0 Cb Y1 Cr = 16, 128, 16, 128.
void ClearToBlack(void* frameBuffer, uint32_t size) {
  auto* bytes = static_cast<uint8_t*>(frameBuffer);
  for (uint32_t i = 0; i + 1 < size; i += 2) {
    bytes[i] = 0x10;
    bytes[i + 1] = 0x80;
  }
}

}  // namespace

ENgcRenderer::ENgcRenderer() : m_aa(m_renderMode, m_currentFrameBuffer) {
  PSMTXIdentity(m_worldMatrix);
  ResetExecutionState();
  _pRend = this;
  _tvHZ = VideoStandardHz();
}

ENgcRenderer::~ENgcRenderer() {
  if (_pRend == this) _pRend = nullptr;
}

ETexture* ENgcRenderer::GetCurrentTexture(int stage) {
  if (stage < 0 || stage >= kCurrentTextureCount) return nullptr;
  return m_currentTextures[stage];
}

bool ENgcRenderer::Init(int& width, int& height) { return InitVideo(width, height); }

bool ENgcRenderer::InitVideo(int& width, int& height) {
  // The pacing starts afresh with the video: no frame pending, none shown yet.
  s_frameAvailable = false;
  s_breakPointSet = false;
  s_frameEvent = nullptr;
  s_frameXfb = nullptr;
  s_missedVBlanks = -1;
  m_lastSwapRetrace = 0;
  _tvHZ = VideoStandardHz();

  // 1. The video mode of the standard and the console's settings.
  const bool progressive = VIGetScanMode() == VI_PROGRESSIVE;
  const GXRenderModeObj* chosen;
  if (_iVideoMode == 1) {
    if (SCGetEuRgb60Mode() != 0) {
      chosen = progressive ? &GXEurgb60Hz480Prog : &GXEurgb60Hz480IntDf;
    } else {
      chosen = &GXPal528IntDf;
    }
  } else {
    chosen = progressive ? &GXNtsc480Prog : &GXNtsc480IntDf;
  }
  // 2. The picture's horizontal placement, then the overscan of the standard.
  GXRenderModeObj mode = *chosen;
  mode.viXOrigin = 20;
  mode.viWidth = 680;
  GXAdjustForOverscan(&mode, &m_renderMode, 0, _iVideoMode == 1 ? 8 : 16);

  // 3. The frame buffers.
  m_aa.Init();
  width = m_renderMode.fbWidth;
  height = m_renderMode.efbHeight;
  m_frameBufferStride = ((uint32_t(m_renderMode.fbWidth) + 15u) & ~15u) * 2u;
  m_frameBufferSize = m_frameBufferStride * m_renderMode.xfbHeight;
  for (void*& frameBuffer : m_frameBuffers) {
    // A later start of the video in a mode with more lines needs larger buffers.
    if (frameBuffer != nullptr && m_frameBufferCapacity < m_frameBufferSize) {
      ResourceHeap()->Free(frameBuffer);
      frameBuffer = nullptr;
    }
    if (frameBuffer == nullptr)
      frameBuffer = ResourceHeap()->MallocAlignedWrapper(m_frameBufferSize, 32, 0, 0);
    ClearToBlack(frameBuffer, m_frameBufferSize);
    DCFlushRange(frameBuffer, m_frameBufferSize);
  }
  if (m_frameBufferCapacity < m_frameBufferSize) m_frameBufferCapacity = m_frameBufferSize;
  m_frameBufferIndex = 0;
  m_currentFrameBuffer = m_frameBuffers[0];

  // 4, 5. Render defaults, the video interface and the GPU.
  InitData();
  VIInit();
  VIConfigure(&m_renderMode);
  VISetBlack(FALSE);
  InitGX(&m_renderMode);

  // 6, 7. Clear both frame buffers.
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_TRUE);
  GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
  GXSetCopyClear(m_clearColour, m_clearDepth);
  const int passes = GetNumberOfFullScenePasses();
  for (int i = 0; i < 2 * passes; ++i) {
    BeginFullScenePass(i % passes);
    EndFullScenePass(i % passes);
  }
  GXDrawDone();
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);

  // 8, 9. Show the first buffer, then pace the frames from the retrace.
  CycleToNextFrameBuffer();
  if ((m_renderMode.viTVmode & 1u) != 0) VIWaitForRetrace();
  VISetPreRetraceCallback(&VIPreRetraceCallback);

  // 10. Performance counters (the raw counter-register writes are not modelled by the GPU
  // stand-in).
  GXSetGPMetric(35, 22);

  // 11. The base lights.
  InitBaseLightObjs();

  // 12. The screen shape of the console's setting; 13. the full-screen viewport.
  if (_pGfx != nullptr) _pGfx->SetWiiWideScreen(SCGetAspectRatio() == SC_ASPECT_RATIO_16x9);
  SetViewport(0.0f, 0.0f, float(width), float(height));
  return true;
}

void ENgcRenderer::InitGX(GXRenderModeObj* mode) {
  if (m_fifoMemory == nullptr) m_fifoMemory = MainHeap()->MallocAlignedWrapper(kFifoSize, 32, 0, 0);
  DCInvalidateRange(m_fifoMemory, kFifoSize);
  m_fifo = GXInit(m_fifoMemory, kFifoSize);
  uint32_t hi = 0, lo = 0;
  GXGetFifoLimits(m_fifo, &hi, &lo);

  GXSetViewport(0.0f, 0.0f, float(mode->fbWidth), float(mode->efbHeight), 0.0f, 1.0f);
  GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
  GXSetZScaleOffset(1.0f, 0.0f);
  const float yScale = GXGetYScaleFactor(mode->efbHeight, mode->xfbHeight);
  GXSetDispCopyYScale(yScale);
  GXSetDispCopySrc(0, 0, mode->fbWidth, mode->efbHeight);
  GXSetDispCopyDst(mode->fbWidth, mode->xfbHeight);
  GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
  GXSetPixelFmt(mode->aa != 0 ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetCullMode(GX_CULL_BACK);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetDither(GX_TRUE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXLoadPosMtxImm(m_worldMatrix, GX_PNMTX5);
  GXLoadTexMtxImm(m_worldMatrix, GX_TEXMTX0, GX_MTX2x4);
  InitGXVertexFormats();
  GXSetNumChans(1);
  GXSetNumTevStages(1);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetBreakPtCallback(&BreakPtCallback);
  GXSetDrawSyncCallback(&DrawSyncCallback);
  // The cache's projections: rectangles span 0 to 1 across the screen, screen drawing is in
  // frame-buffer pixels, and the perspective waits for the first projection entry.
  C_MTXOrtho(ENgcRenderStateCache::rectOrthoMtx, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.001f);
  C_MTXOrtho(ENgcRenderStateCache::screenOrthoMtx, 0.0f, float(mode->efbHeight), 0.0f,
             float(mode->fbWidth), 0.0f, -1.001f);
  PSMTX44Identity(ENgcRenderStateCache::projMtx);
  m_gxInitialised = true;
}

void ENgcRenderer::InitGXVertexFormats() {
  struct Attr {
    GXAttr attr;
    GXCompCnt count;
    GXCompType type;
    uint8_t frac;
  };
  const Attr pos16 = {GX_VA_POS, GX_POS_XYZ, GX_S16, 0};
  const Attr posF = {GX_VA_POS, GX_POS_XYZ, GX_F32, 0};
  // Signed-byte normals: 64 is 1.0.
  const Attr nrm = {GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6};
  const Attr clr = {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0};
  auto tex = [](int i, GXCompType type, uint8_t frac) {
    return Attr{GXAttr(GX_VA_TEX0 + i), GX_TEX_ST, type, frac};
  };
  auto set = [](GXVtxFmt fmt, const Attr& a) {
    GXSetVtxAttrFmt(fmt, a.attr, a.count, a.type, a.frac);
  };

  set(GX_VTXFMT0, pos16);
  set(GX_VTXFMT0, tex(0, GX_U16, 0));

  set(GX_VTXFMT1, posF);
  for (int i = 0; i <= 4; ++i) set(GX_VTXFMT1, tex(i, GX_F32, 0));

  set(GX_VTXFMT2, posF);
  set(GX_VTXFMT2, nrm);
  set(GX_VTXFMT2, clr);
  for (int i = 0; i <= 5; ++i) set(GX_VTXFMT2, tex(i, GX_F32, 0));

  set(GX_VTXFMT3, posF);
  set(GX_VTXFMT3, nrm);
  set(GX_VTXFMT3, clr);
  for (int i = 0; i <= 1; ++i) set(GX_VTXFMT3, tex(i, GX_S16, 12));

  set(GX_VTXFMT4, posF);
  set(GX_VTXFMT4, clr);

  set(GX_VTXFMT5, posF);
  set(GX_VTXFMT5, tex(0, GX_F32, 0));

  set(GX_VTXFMT6, pos16);
  set(GX_VTXFMT6, nrm);
  set(GX_VTXFMT6, clr);
  for (int i = 0; i <= 1; ++i) set(GX_VTXFMT6, tex(i, GX_S16, 12));

  set(GX_VTXFMT7, posF);
  set(GX_VTXFMT7, nrm);
  set(GX_VTXFMT7, clr);
  for (int i = 0; i <= 1; ++i) set(GX_VTXFMT7, tex(i, GX_F32, 0));
}

void ENgcRenderer::InitData() {
  m_clearColour = GXColor{0, 0, 0, kClearAlpha};
  m_clearDepth = kClearDepth;
  m_tevDirty = true;
  m_lightingDirty = true;
  m_softwareLightCount = 0;
  m_defaultMaterial = EMaterial();
  m_lightScale = 1.0f;
  for (ENgcSoftwareLight& light : m_softwareLights) light = ENgcSoftwareLight();
  PSMTXIdentity(m_worldMatrix);
  for (ETexture*& texture : m_currentTextures) texture = nullptr;
  m_stateCache.InitToDefaults(m_renderMode.fbWidth, m_renderMode.efbHeight);
  // The lighting equation and the texture-environment stages are rebuilt at the next draw (both
  // marked modified above).
}

void ENgcRenderer::SetClearColor(const EVec3& colour, int unused, bool clear) {
  m_clearEnabled = clear;
  m_clearColour = GXColor{NgcUnitToByte(colour.x), NgcUnitToByte(colour.y), NgcUnitToByte(colour.z),
                          kClearAlpha};
  m_clearDepth = kClearDepth;
  if (m_gxInitialised) GXSetCopyClear(m_clearColour, m_clearDepth);
}

void ENgcRenderer::CycleToNextFrameBuffer() {
  VISetNextFrameBuffer(m_currentFrameBuffer);
  m_frameBufferIndex ^= 1;
  m_currentFrameBuffer = m_frameBuffers[m_frameBufferIndex];
  VIFlush();
  VIWaitForRetrace();
}

const GXRenderModeObj* ENgcRenderer::GetRenderMode() const {
  return m_frameBuffers[0] != nullptr ? &m_renderMode : nullptr;
}

void* ENgcRenderer::GetExternalFrameBuffer() const {
  return m_frameBuffers[m_frameBufferIndex ^ 1];
}

int ENgcRenderer::GetMissedVBlankCount() const { return s_frameAvailable ? 0 : s_missedVBlanks; }

void ENgcRenderer::ResetMissedVBlankCount() { s_missedVBlanks = 0; }

void ENgcRenderer::CheckRenderFIFOError() {
  // The retrace callback counts at interrupt level; read and reset the count as one step.
  OSInterruptsOff off;
  if (GetMissedVBlankCount() > kWaitCount) {
    ResetMissedVBlankCount();
    ForceFIFOComplete();
  }
}

void ENgcRenderer::ForceFIFOComplete() {
  if (IsReadIdle()) return;
  s_frameAvailable = true;
  // The frame counts as finished now: a breakpoint the GPU reached later would show it a second
  // time, release the copy lock that no frame holds and signal the frame event once more.
  OSInterruptsOff off;
  if (s_breakPointSet) {
    GXDisableBreakPt();
    s_breakPointSet = false;
  }
}

void ENgcRenderer::VertexMorphWeightsList(const float* weights) {
  if (!m_morphWeightsEnabled || weights == nullptr) return;
  std::memcpy(m_morphWeights, weights, sizeof m_morphWeights);
}

// ---- Commands -----------------------------------------------------------------------------------

void ENgcRenderer::QueueDisplayList(EDL* list, bool free) {
  ENgcRendCommand command{ENgcRendCommand::kDisplayList};
  command.list = list;
  command.free = free;
  RunCommand(command);
}

void ENgcRenderer::QueueBeginFrame(int parity) {
  ENgcRendCommand command{ENgcRendCommand::kBeginFrame};
  command.parity = parity;
  RunCommand(command);
}

void ENgcRenderer::QueueEndFrame(EEvent* event) {
  ENgcRendCommand command{ENgcRendCommand::kEndFrame};
  command.event = event;
  RunCommand(command);
}

void ENgcRenderer::QueueSwap(int parity, int minRetraces) {
  ENgcRendCommand command{ENgcRendCommand::kSwap};
  command.parity = parity;
  command.minRetraces = minRetraces;
  RunCommand(command);
}

void ENgcRenderer::Flush() { RunCommand(ENgcRendCommand{ENgcRendCommand::kFlush}); }

void ENgcRenderer::RunCommand(const ENgcRendCommand& command) {
  switch (command.type) {
    case ENgcRendCommand::kBeginFrame:
      BeginFrame(command);
      break;
    case ENgcRendCommand::kEndFrame:
      EndFrame(command);
      break;
    case ENgcRendCommand::kSwap:
      Swap(command);
      break;
    case ENgcRendCommand::kFlush:
      Flush(command);
      break;
    case ENgcRendCommand::kDisplayList:
      if (command.list != nullptr) {
        if (command.list->GetStart() != nullptr) Execute(command.list->GetStart());
        if (command.free && _pGfx != nullptr) _pGfx->DeallocateDL(command.list, kRCImmediate);
      }
      break;
    default:
      break;
  }
}

void ENgcRenderer::BeginFrame(const ENgcRendCommand&) {
  m_tevDirty = true;
  m_lightingDirty = true;
  _ngcVerts = 0;
  _ngcStrips = 0;
  _ngcAveClocksPerVert = 0.0f;
  _ngcAveStripLength = 0.0f;
  _ngcStateChangesPerFrame = 0;
  if (_pGfx != nullptr) _pGfx->BeginFrameSettings();
  ENgcPerf::ClearMetrics();
}

void ENgcRenderer::EndFrame(const ENgcRendCommand& command) {
  // The copy needs depth writes and colour and alpha updates on, whatever the frame left.
  m_stateCache.SaveState();
  m_stateCache.SetModified();
  m_stateCache.SetZMode(1, GX_ALWAYS, 1);
  m_stateCache.Apply(false);
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_TRUE);

  // A new frame cannot end while the previous one still waits to be shown.
  s_copyMutex.Acquire(ESyncObject::kInfinite);
  s_frameEvent = command.event;
  s_frameXfb = m_currentFrameBuffer;
  m_aa.EndFrame();

  // The GPU calls back once it has read the frame's last command.
  GXFlush();
  void* readPointer = nullptr;
  void* writePointer = nullptr;
  GXGetFifoPtrs(GXGetCPUFifo(), &readPointer, &writePointer);
  {
    OSInterruptsOff off;
    GXEnableBreakPt(writePointer);
    s_breakPointSet = true;
  }

  m_frameBufferIndex ^= 1;
  m_currentFrameBuffer = m_frameBuffers[m_frameBufferIndex];
  // The frame's depth mode again for the next frame.
  m_stateCache.RestoreState();
  m_tevDirty = true;
  m_lightingDirty = true;
}

void ENgcRenderer::Swap(const ENgcRendCommand&) {
  // Pacing is the retrace callback's; the swap only publishes the frame's statistics.
  _vertsperframe = _ngcVerts;
  _aveclockspervert = _ngcAveClocksPerVert;
  _avestriplength = _ngcAveStripLength;
  ++_ngcFrameCount;
}

void ENgcRenderer::Flush(const ENgcRendCommand&) { GXDrawDone(); }

// ---- Interrupt level ----------------------------------------------------------------------------

void ENgcRenderer::BreakPtCallback() {
  s_frameAvailable = true;
  s_breakPointSet = false;
  GXDisableBreakPt();
}

void ENgcRenderer::DrawSyncCallback(uint16_t token) { s_lastTokenFromGX = token; }

void ENgcRenderer::VIPreRetraceCallback(uint32_t retraceCount) {
  if (_pSched != nullptr) _pSched->IncVBlankCount();
  if (s_frameAvailable) {
    ENgcRenderer& renderer = _ngcRenderer;
    // A frame stays on the screen for at least two retraces.
    if (retraceCount > renderer.m_lastSwapRetrace + 1) {
      VISetNextFrameBuffer(s_frameXfb);
      VIFlush();
      // The frame's event is taken before the copy lock goes: the next frame's end may take the
      // lock at once and put its own event there.
      EEvent* shownEvent = s_frameEvent;
      s_copyMutex.Release();
      s_frameAvailable = false;
      if (shownEvent != nullptr) shownEvent->Signal();
      // The application thread's frame step writes the same count: both store it whole.
      const int32_t retraces = int32_t(retraceCount - renderer.m_lastSwapRetrace);
      std::atomic_ref<int32_t>(_d_retraces).store(retraces, std::memory_order_relaxed);
      if (_pSched != nullptr) _pSched->IncFrameCount();
      std::atomic_ref<int32_t>(_fps).store(_tvHZ / retraces, std::memory_order_relaxed);
      renderer.m_lastSwapRetrace = retraceCount;
      if (ENgcEngine::IsDisplayingErrorMessage()) {
        ENgcEngine::ResumeMusic();
        ENgcEngine::SetIsDisplayingErrorMessage(false);
      }
    }
    s_missedVBlanks = 0;
  } else if (s_missedVBlanks >= 0) {
    ++s_missedVBlanks;
  }
}

bool IsReadIdle() {
  GXBool overhi = GX_FALSE, underlo = GX_FALSE, readIdle = GX_TRUE, cmdIdle = GX_TRUE,
         brkpt = GX_FALSE;
  GXGetGPStatus(&overhi, &underlo, &readIdle, &cmdIdle, &brkpt);
  return readIdle != GX_FALSE;
}
