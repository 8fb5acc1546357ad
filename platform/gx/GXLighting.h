// The lighting unit: eight light objects, two colour and two alpha channels with their ambient and
// material colours. Turns an eye-space position, normal and vertex colours into the rasterised
// colours of a vertex.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

class GXLighting {
 public:
  struct Channel {
    bool enable = false;
    uint8_t ambSrc = GX_SRC_REG;
    uint8_t matSrc = GX_SRC_REG;
    uint8_t lightMask = 0;
    uint8_t diffFn = GX_DF_NONE;
    uint8_t attnFn = GX_AF_NONE;
  };

  static constexpr int kNumLights = 8;  // GX_LIGHT0 .. GX_LIGHT7

  GXLighting() { Reset(); }
  void Reset();

  void SetNumChans(int n) { m_numChans = n < 0 ? 0 : n > 2 ? 2 : n; }
  int NumChans() const { return m_numChans; }
  // chan: GX_COLOR0 .. GX_COLOR1A1 (the pair ids set both halves).
  void SetChanCtrl(int chan, const Channel& ctrl);
  void SetAmbColor(int chan, GXColor c);
  void SetMatColor(int chan, GXColor c);
  void LoadLight(const GXLightObj& light, uint32_t lightId);
  const GXLightObj& Light(int index) const { return m_lights[index]; }
  const Channel& Ctrl(int index) const { return m_chans[index]; }

  // eyePos and eyeNrm in view space (the normal need not be unit length); vertex colours 0 and 1;
  // writes the rasterised colours (0..255) of channels 0 and 1.
  void Shade(const float eyePos[3], const float eyeNrm[3], const uint8_t vtx[2][4],
             float out[2][4]) const;

 private:
  // One channel (0 colour 0, 1 colour 1, 2 alpha 0, 3 alpha 1) for components first..last.
  void ShadeChannel(int chan, int first, int last, const float pos[3], const float nrm[3],
                    const uint8_t vtx[4], float out[4]) const;

  int m_numChans = 0;
  Channel m_chans[4];
  uint8_t m_amb[2][4];
  uint8_t m_mat[2][4];
  GXLightObj m_lights[kNumLights];
};
