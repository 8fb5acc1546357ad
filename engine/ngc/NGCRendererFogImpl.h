// The renderer's fog: keeps the fog type, range, colour and the projection's near and far planes,
// and sends them to the GPU only when they change. While forced off (movies), GPU fog is switched
// off and later changes are only stored, to be sent when the force is lifted.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

class NGCRendererFogImpl {
 public:
  NGCRendererFogImpl() = default;

  // The render context's fog types 1 to 5 (linear, exponential, squared exponential and their
  // reverses); any other type is no fog.
  static GXFogType GetGXFogType(int type);
  static bool GXColorEqual(const GXColor& a, const GXColor& b);

  void SetFogType(int type, float startZ, float endZ);
  void SetFogValues(float value, const GXColor& colour);
  void SetProjNearFarValues(float nearZ, float farZ);
  void ForceDisable(bool on);
  // Sends the stored settings (or fog off while forced off) to the GPU.
  void UpdateFogValues();

  bool IsForceDisabled() const { return m_forceDisabled; }
  GXFogType GetType() const { return m_type; }

 private:
  bool m_forceDisabled = false;
  float m_value = 0.0f;
  float m_nearZ = 1.0f;
  float m_farZ = 1000.0f;
  GXFogType m_type = GX_FOG_PERSP_LIN;
  float m_startZ = 0.0f;
  float m_endZ = 1250.0f;
  GXColor m_colour = {0x99, 0xBC, 0xD3, 0xFF};
};
