/*
 * Turns drawing requests into display lists and queues them on the GPU scheduler, framed by a
 * frame-buffer set-up and a buffer swap. Callers record between Open and Close, and an immediate
 * context's list passes from Close through Execute to the scheduler. Textures, surfaces and
 * shaders come from virtual allocators, with live counts kept in step on creation, failure and
 * destruction. The timing display draws through the same path, using a font reference held by the
 * device.
 */
#include "engine/graphics/EGraphics.h"

#include <cstdio>

#include "base/memory/QvHeap.h"
#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/ERenderer.h"
#include "engine/graphics/EScheduler.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResource.h"

EGraphics* _pGfx = nullptr;

EGraphics::EGraphics() : EGlobalManagerClient(kManagerOrder), m_backgroundColour(0.0f, 0.0f, 0.0f) {
  m_normalMapMatrix.Id();
  m_timingPosition.Set(0.0f, 0.0f);
  for (int i = 0; i < kMaxCensorRects; ++i) {
    m_censorCorner0[i].Set(0.0f);
    m_censorCorner1[i].Set(0.0f);
  }
}

// Inside a destructor the virtual call resolves to this class's own Shutdown, so a derived device
// has to run its own shutdown from its own destructor.
EGraphics::~EGraphics() { Shutdown(); }

bool EGraphics::Init() {
  // Set before the scheduler starts, so IsInitialised is true even when Init returns false.
  m_initialised = true;
  SetBackgroundColor(EVec3(0.0f, 0.0f, 0.0f), 255, true);
  SetUpNormalMapMatrix();
  return _pSched != nullptr && _pSched->Init();
}

void EGraphics::BeginFrame() {
  if (_pSched != nullptr) _pSched->QueueSetupFrameBuffer(int(_evenodd));
  // No window is selected at the start of a frame.
  EWindow::ForgetCurrentWindows();
  m_inFrame = true;
}

void EGraphics::EndFrame() {
  // Comes first because it closes an immediate context, which queues one more display list; that
  // list must precede the frame's completion event and the swap.
  DeselectTextures();
  m_inFrame = false;
  if (_pEngine != nullptr) {
    _pEngine->FrameComplete();
    if (_pSched != nullptr) _pSched->QueueSwapBuffer(int(_evenodd), _pEngine->GetMinRetraces());
  }
}

void EGraphics::Flush() {
  // Resources are also released on the loader thread; only the application thread may touch the
  // immediate context and the scheduler.
  if (_pApp == nullptr || !_pApp->IsCallingThread()) return;
  if (m_currentRC != nullptr && !m_currentRC->IsOpen()) m_currentRC->Send();
  if (_pSched != nullptr) _pSched->Flush();
}

void EGraphics::GetOutputRect(TRect<float>& rect, int mode) {
  rect.Set(0.0f, 0.0f, float(m_screenWidth), float(m_screenHeight));
}

ERC* EGraphics::Open(RCMode mode) {
  ERC* rc = AllocRC(mode);
  if (rc == nullptr) return nullptr;
  rc->Init(mode);
  if (mode == kRCImmediate) m_currentRC = rc;
  return rc;
}

EDL* EGraphics::Close(ERC* rc) {
  if (rc == nullptr) return nullptr;
  rc->Terminate();
  rc->Validate();
  // The mode and the list are taken out before FreeRC, which deletes the context in this class.
  const RCMode mode = rc->GetMode();
  EDL* list = rc->DetachList();
  FreeRC(rc, mode);
  if (mode != kRCImmediate) return list;
  if (m_currentRC == rc) m_currentRC = nullptr;
  if (list != nullptr) Execute(list, true);
  return nullptr;
}

void EGraphics::Execute(EDL* list, bool destroyAfter) {
  if (_pSched != nullptr) {
    _pSched->QueueDisplayList(list, destroyAfter);
  } else if (destroyAfter) {
    // With no scheduler nobody else would release a list handed over for destruction, so it is
    // freed here without being executed.
    Destroy(list);
  }
}

void EGraphics::Destroy(EDL* list) {
  if (list != nullptr) DeallocateDL(list, kRCDisplayList);
}

EDL* EGraphics::AllocDL(RCMode mode) { return new EDL(EDL::kGroupBlockSize); }

// Pairs with the new in AllocDL, as FreeRC does with AllocRC: a device that replaces one of a pair
// must replace the other too.
void EGraphics::FreeDL(EDL* list, RCMode mode) { delete list; }

ERC* EGraphics::AllocRC(RCMode mode) { return new ERC(); }

void EGraphics::FreeRC(ERC* rc, RCMode mode) { delete rc; }

ETexture* EGraphics::CreateTexture(const ETextureDef& def, bool option) {
  ETexture* texture = AllocTexture();
  if (texture == nullptr) return nullptr;
  // Counted before Create because Destroy takes one off again; a failed creation thus leaves the
  // count unchanged. Surfaces and shaders follow the same order.
  ++m_liveTextures;
  if (!texture->Create(def, option)) {
    Destroy(texture);
    return nullptr;
  }
  return texture;
}

void EGraphics::Destroy(ETexture* texture) {
  if (texture == nullptr) return;
  // A texture that is still selected in either stage must be unbound before it is freed, or the
  // renderer would keep a pointer to it. DeselectTextures clears both stages even if only one
  // matches.
  if (ERenderer* renderer = GetCurrentRenderer()) {
    if (renderer->GetCurrentTexture(0) == texture || renderer->GetCurrentTexture(1) == texture)
      DeselectTextures();
  }
  FreeTexture(texture);
  --m_liveTextures;
}

ERenderSurface* EGraphics::CreateRenderSurface(const ERenderSurfaceDef& def) {
  ERenderSurface* surface = AllocRenderSurface();
  if (surface == nullptr) return nullptr;
  ++m_liveSurfaces;
  if (!surface->Create(def)) {
    Destroy(surface);
    return nullptr;
  }
  return surface;
}

void EGraphics::Destroy(ERenderSurface* surface) {
  if (surface == nullptr) return;
  Flush();
  --m_liveSurfaces;
  FreeRenderSurface(surface);
}

EShader* EGraphics::CreateShader(EShaderDef& def) {
  EShader* shader = AllocShader();
  if (shader == nullptr) return nullptr;
  ++m_liveShaders;
  if (!shader->Create(def)) {
    Destroy(shader);
    return nullptr;
  }
  return shader;
}

void EGraphics::Destroy(EShader* shader) {
  if (shader == nullptr) return;
  FreeShader(shader);
  --m_liveShaders;
}

void* EGraphics::AllocVertexData(unsigned long size, const char* name) {
  // Guards the cast below where unsigned long has 64 bits: a size of 0x100000010 would otherwise
  // be cut to 16 bytes.
  if (size > 0xFFFFFFFFul) return nullptr;
  return ModelHeap()->MallocAlignedWrapper(uint32_t(size), 32, 0, 0);
}

void EGraphics::FreeVertexData(void* data) {
  // Queued lists may still refer to the block, so they are flushed before the heap can hand it out
  // again. Off the application thread Flush returns without doing anything.
  Flush();
  ModelHeap()->Free(data);
}

void EGraphics::DeselectTextures() {
  if (ERC* rc = Open(kRCImmediate)) {
    rc->Texture(nullptr, 0);
    rc->Texture(nullptr, 1);
    Close(rc);
  }
  EShader::DirtyShader();
}

// For a rectangle from (0, 0) to (640, 480) with near 1 and far 0, the scale is (320, -240, -0.5)
// and the offset (320, 240, 0.5). So x = -1 lands on 0 and x = 1 on 640, y = 1 on the top row 0, z
// = -1 on depth 1 and z = 1 on depth 0.
void EGraphics::ComputeViewport(EViewport& viewport, const TRect<float>& rect) {
  const float farZ = GetFarZVal();
  const float nearZ = GetNearZVal();
  const float w = 0.5f * (rect.x1 - rect.x0);
  const float h = 0.5f * (rect.y1 - rect.y0);
  const float d = 0.5f * (farZ - nearZ);
  viewport.m_scale.Set(w, -h, d, 1.0f);
  viewport.m_offset.Set(w + rect.x0, h + rect.y0, nearZ + d, 0.0f);
}

void EGraphics::SetCensorRect(const EVec3& corner0, const EVec3& corner1, bool flag) {
  if (m_censorCount >= kMaxCensorRects) return;
  const int slot = m_censorCount++;
  m_censorActive[slot] = true;
  m_censorCorner0[slot] = corner0;
  m_censorCorner1[slot] = corner1;
  m_censorFlag[slot] = flag;
}

void EGraphics::SetBackgroundColor(const EVec3& colour, int alpha, bool clearRequest) {
  m_backgroundColour = colour;
  m_backgroundAlpha = alpha;
  m_frameBufferClearRequest = clearRequest;
}

void EGraphics::GetBackgroundColor(EVec3& colour, int& alpha) {
  colour = m_backgroundColour;
  alpha = m_backgroundAlpha;
}

float EGraphics::SetScreenAspect(float aspect) {
  const float previous = m_screenAspect;
  m_screenAspect = aspect;
  return previous;
}

// Maps x and y from -1..1 to 0..1, as texture coordinates need: -1 * 0.5 + 0.5 = 0 and 1 * 0.5 +
// 0.5 = 1. The zero z scale makes z the constant 1.
void EGraphics::SetUpNormalMapMatrix() {
  EMat4 scale;
  scale.Id();
  scale.Scale(0.5f, 0.5f, 0.0f);
  EMat4 translate;
  translate.Id();
  translate.Translate(0.5f, 0.5f, 1.0f);
  m_normalMapMatrix = EMat4(scale, translate);
}

void EGraphics::SetWiiWideScreen(bool wide) {
  m_wideScreen = wide;
  if (wide) {
    m_wideScreenXScale = kWideScreenXScale;
    m_wideScreenXOffset = kWideScreenXOffset;
    // Needs the real screen width, which starts at -1 until the platform fills it in; at 640 the
    // result is 0.15625. It is not recomputed when the width changes later.
    m_wideScreenXOffsetScaled = kWideScreenXOffset / float(m_screenWidth);
    SetScreenAspect(kWideAspect);
  } else {
    m_wideScreenXScale = 1.0f;
    m_wideScreenXOffset = 0.0f;
    m_wideScreenXOffsetScaled = 0.0f;
    SetScreenAspect(kNormalAspect);
  }
}

void EGraphics::LoadSystemFont() {
  // Keeps the device at one reference however often the display is switched on, matching the
  // single DelRef in DeleteSystemFont.
  if (m_systemFont != nullptr) return;
  const uint32_t id = EResourceManager::CalcId("systemfont", true);
  // The font stays null when the font archive has no such resource. The reference waits for the
  // load: a reference that did not would leave the font unheld, and the timing never drawn.
  if (!_fontman.IsValid(id)) return;
  m_systemFont = _fontman.AddRef(id, nullptr, 0);
}

void EGraphics::DeleteSystemFont() {
  if (m_systemFont == nullptr) return;
  m_systemFont->DelRef();
  m_systemFont = nullptr;
}

// Switching off keeps the font held. The flag is set even if no font was found, which is why
// DrawTiming tests both.
void EGraphics::DisplayTiming(bool on, const EVec2& position) {
  m_timingPosition = position;
  if (on) LoadSystemFont();
  m_timingDisplay = on;
}

namespace {

void DrawTimingLine(ERC* rc, ERFont* font, const char* label, const char* value, const EVec2& at,
                    float valueOffset) {
  font->Draw(rc, label, at, kFontAlignLeft, kFontAlignTop, nullptr, nullptr, kFontMatrixGlyph,
             nullptr, true);
  font->Draw(rc, value, EVec2(at.x + valueOffset, at.y), kFontAlignLeft, kFontAlignTop, nullptr,
             nullptr, kFontMatrixGlyph, nullptr, true);
}

}  // namespace

void EGraphics::DrawTiming() {
  if (!m_timingDisplay || m_systemFont == nullptr) return;
  ERC* rc = Open(kRCImmediate);
  if (rc == nullptr) return;
  EWindow window;
  window.Select(rc);
  auto* font = static_cast<ERFont*>(m_systemFont);
  font->Select(rc);
  // Positions are fractions of the screen; each value stands after the width of "XXXX: ".
  const float valueOffset = font->GetStringSize("XXXX: ", &window, true).x;
  char value[32];
  EVec2 at = m_timingPosition;
  std::snprintf(value, sizeof value, "%d", int(_fps));
  DrawTimingLine(rc, font, "FPS:", value, at, valueOffset);
  at.y += kTimingLineStep;
  // Share of a retrace period spent by the CPU: 8 against 16 prints 0.50, and above 1.00 the work
  // exceeds one period. A zero period prints 0.00 instead of dividing by zero.
  const float load = _retracetime != 0.0f ? _cputime / _retracetime : 0.0f;
  std::snprintf(value, sizeof value, "%.2f", double(load));
  DrawTimingLine(rc, font, "CPU:", value, at, valueOffset);
  Close(rc);
}

int GetWidescreenOffset() { return _pGfx != nullptr ? int(_pGfx->GetWiiWideScreenXOffset()) : 0; }
