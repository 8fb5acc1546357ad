/*
 * Stores the fog settings and passes them to the GPU as one call, because GXSetFog takes type,
 * range, planes and colour together. Each setter drops a call that changes nothing, and otherwise
 * stores its part and resends the whole set.
 */
#include "engine/ngc/NGCRendererFogImpl.h"

GXFogType NGCRendererFogImpl::GetGXFogType(int type) {
  switch (type) {
    case 1:
      return GX_FOG_PERSP_LIN;
    case 2:
      return GX_FOG_PERSP_EXP;
    case 3:
      return GX_FOG_PERSP_EXP2;
    case 4:
      return GX_FOG_PERSP_REVEXP;
    case 5:
      return GX_FOG_PERSP_REVEXP2;
    default:
      return GX_FOG_NONE;
  }
}

bool NGCRendererFogImpl::GXColorEqual(const GXColor& a, const GXColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void NGCRendererFogImpl::SetFogType(int type, float startZ, float endZ) {
  const GXFogType gxType = GetGXFogType(type);
  // The comparison is with stored values, not with the GPU's. A new object already holds linear
  // fog from 0 to 1250, so SetFogType(1, 0, 1250) sends nothing; UpdateFogValues sends
  // unconditionally.
  if (gxType == m_type && startZ == m_startZ && endZ == m_endZ) return;
  m_type = gxType;
  m_startZ = startZ;
  m_endZ = endZ;
  UpdateFogValues();
}

void NGCRendererFogImpl::SetFogValues(float value, const GXColor& colour) {
  if (value == m_value && GXColorEqual(colour, m_colour)) return;
  m_value = value;
  m_colour = colour;
  UpdateFogValues();
}

void NGCRendererFogImpl::SetProjNearFarValues(float nearZ, float farZ) {
  if (nearZ == m_nearZ && farZ == m_farZ) return;
  m_nearZ = nearZ;
  m_farZ = farZ;
  UpdateFogValues();
}

void NGCRendererFogImpl::ForceDisable(bool on) {
  if (on == m_forceDisabled) return;
  m_forceDisabled = on;
  UpdateFogValues();
}

void NGCRendererFogImpl::UpdateFogValues() {
  if (!m_forceDisabled) {
    GXSetFog(m_type, m_startZ, m_endZ, m_nearZ, m_farZ, m_colour);
  } else {
    GXSetFog(GX_FOG_NONE, 25.0f, 200.0f, 1.0f, 1000.0f, GXColor{0x80, 0x80, 0x80, 0xFF});
  }
  GXSetFogRangeAdj(GX_FALSE, 0, nullptr);
}
