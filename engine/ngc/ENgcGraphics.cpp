#include "engine/ngc/ENgcGraphics.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"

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
}

bool ENgcGraphics::Init() {
  if (!EGraphics::Init()) return false;
  if (!_ngcRenderer.Init(m_screenWidth, m_screenHeight)) return false;
  return true;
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
