// Drawing into render surfaces: the RenderSurface entry ends drawing into the current surface
// (its picture goes to its texture) and starts drawing into the next one, depth off, cleared to its
// background colour when the surface asks for it. Without a next surface drawing is back on the
// frame and the display copy filter of the render mode is put back.
#include "engine/graphics/ERenderSurface.h"
#include "engine/ngc/ENgcRenderer.h"

namespace {

// The surface flag asking for a clear to the background colour when drawing starts.
constexpr uint32_t kSurfaceClear = 0x2;

}  // namespace

void ENgcRenderer::SelectRenderSurface(ERenderSurface* surface) {
  if (m_renderSurface != nullptr) {
    m_renderSurface->Deselect();
    m_renderSurface = nullptr;
    PutBackModes(m_surfaceSavedState);
  }
  if (surface != nullptr) {
    m_renderSurface = surface;
    surface->Select();
    m_surfaceSavedState = CurrentModes();
    // Depth test and writes off: index 1 is the always-passing compare.
    m_zBytes[0] = 0;
    m_zBytes[1] = 1;
    m_zBytes[2] = 1;
    RestoreDepthMode();
    const ERenderSurfaceDef& def = surface->GetDef();
    if ((def.m_flags & kSurfaceClear) != 0) {
      const EVec3& bg = def.m_backgroundColour;
      ClearRect(EVec4(0.0f, 0.0f, float(def.m_width), float(def.m_height)),
                EVec4(bg.x, bg.y, bg.z, 1.0f));
    }
    return;
  }
  if (const GXRenderModeObj* mode = GetRenderMode())
    GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
}

// RenderSurface entry: word 1 the surface or null; byte 1 is not read.
void ENgcRenderer::HRenderSurface(EDLEntry* e) {
  SelectRenderSurface(EDLEntry::GetPtr<ERenderSurface>(e, 1));
}
