/*
 * Base bookkeeping of a render surface: its size and output rectangle come from the one stored
 * definition.
 */
#include "engine/graphics/ERenderSurface.h"

ERenderSurface::ERenderSurface() {
  m_def.m_width = -1;
  m_def.m_height = -1;
}

bool ERenderSurface::Create(const ERenderSurfaceDef& def) {
  m_def = def;
  return true;
}

void ERenderSurface::GetOutputRect(TRect<float>& rect) {
  rect.Set(0.0f, 0.0f, float(m_def.m_width), float(m_def.m_height));
}
