#include "engine/graphics/EGraphics.h"

#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EScheduler.h"
#include "engine/resource/EResource.h"

EGraphics* _pGfx = nullptr;

EGraphics::EGraphics() : EGlobalManagerClient(kManagerOrder), m_backgroundColour(0.0f, 0.0f, 0.0f) {
  m_normalMapMatrix.Id();
  m_timingPosition.Set(0.0f, 0.0f);
}

EGraphics::~EGraphics() { Shutdown(); }

bool EGraphics::Init() {
  m_initialised = true;
  SetBackgroundColor(EVec3(0.0f, 0.0f, 0.0f), 255, true);
  SetUpNormalMapMatrix();
  return _pSched != nullptr && _pSched->Init();
}

void EGraphics::BeginFrame() {
  if (_pSched != nullptr) _pSched->QueueSetupFrameBuffer(int(_evenodd));
  m_inFrame = true;
}

void EGraphics::EndFrame() {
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
  if (_pSched != nullptr) _pSched->Flush();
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
  if (m_systemFont != nullptr) return;
  const uint32_t id = EResourceManager::CalcId("systemfont", true);
  // The font stays null when the font archive has no such resource.
  if (!_fontman.IsValid(id)) return;
  m_systemFont = _fontman.AddRefAsync(id);
}

void EGraphics::DeleteSystemFont() {
  if (m_systemFont == nullptr) return;
  m_systemFont->DelRef();
  m_systemFont = nullptr;
}

void EGraphics::DisplayTiming(bool on, const EVec2& position) {
  m_timingPosition = position;
  if (on) LoadSystemFont();
  m_timingDisplay = on;
}

void EGraphics::DrawTiming() {
  if (!m_timingDisplay || m_systemFont == nullptr) return;
  // PENDING(ERC): draws the two lines ("FPS:" with _fps, "CPU:" with _cputime / _retracetime)
  // through an immediate render context and a 2D window.
}

int GetWidescreenOffset() { return _pGfx != nullptr ? int(_pGfx->GetWiiWideScreenXOffset()) : 0; }
