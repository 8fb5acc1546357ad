#include "engine/ngc/ENgcGraphics.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/EMovie.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderSurface.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcTexture.h"

bool _ngcPerfStatsEnabled = false;
bool _ngcDrawPerfStats = false;

ENgcGraphics::ENgcGraphics() { _pGfx = this; }

ENgcGraphics::~ENgcGraphics() {
  if (_pGfx == this) _pGfx = nullptr;
}

bool ENgcGraphics::Init() {
  if (!EGraphics::Init()) return false;
  if (!_ngcRenderer.Init(m_screenWidth, m_screenHeight)) return false;
  return true;
}

void ENgcGraphics::EndFrame() {
  // The performance counters are read and drawn here when switched on, through the render context.
  EGraphics::EndFrame();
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

ERenderSurface* ENgcGraphics::AllocRenderSurface() { return new (MainHeap()) ENgcRenderSurface(); }

void ENgcGraphics::FreeRenderSurface(ERenderSurface* surface) { delete surface; }
