/*
 * Computes the lit vertex colours from channel settings, ambient and material colours and up to
 * kNumLights lights, all kept as state by the setters. Shade normalises the normal, then runs
 * ShadeChannel twice per active output colour, once for RGB and once for alpha, since each has its
 * own channel settings. Shading only reads the state, so the setters must run before it.
 */
#include "platform/gx/GXLighting.h"

#include <cmath>
#include <cstring>

void GXLighting::Reset() {
  m_numChans = 0;
  for (auto& c : m_chans) c = Channel{};
  std::memset(m_amb, 0, sizeof(m_amb));
  std::memset(m_mat, 255, sizeof(m_mat));
  std::memset(m_lights, 0, sizeof(m_lights));
}

void GXLighting::SetChanCtrl(int chan, const Channel& ctrl) {
  switch (chan) {
    case GX_COLOR0:
    case GX_COLOR1:
    case GX_ALPHA0:
    case GX_ALPHA1:
      // The channel ids double as indices: colours are entries 0 and 1, their alphas 2 and 3. The
      // combined ids below therefore write a pair two apart.
      m_chans[chan] = ctrl;
      break;
    case GX_COLOR0A0:
      m_chans[0] = ctrl;
      m_chans[2] = ctrl;
      break;
    case GX_COLOR1A1:
      m_chans[1] = ctrl;
      m_chans[3] = ctrl;
      break;
    default:
      break;
  }
}

static void StoreColor(uint8_t dst[2][4], int chan, GXColor c) {
  int i = chan == GX_COLOR1 || chan == GX_ALPHA1 || chan == GX_COLOR1A1 ? 1 : 0;
  bool rgb = chan != GX_ALPHA0 && chan != GX_ALPHA1;
  bool alpha = chan != GX_COLOR0 && chan != GX_COLOR1;
  if (rgb) {
    dst[i][0] = c.r;
    dst[i][1] = c.g;
    dst[i][2] = c.b;
  }
  if (alpha) dst[i][3] = c.a;
}

void GXLighting::SetAmbColor(int chan, GXColor c) { StoreColor(m_amb, chan, c); }
void GXLighting::SetMatColor(int chan, GXColor c) { StoreColor(m_mat, chan, c); }

// The id is a single bit, not an index: 0x04 fills m_lights[2]. Zero or several bits together
// match no light and change nothing.
void GXLighting::LoadLight(const GXLightObj& light, uint32_t lightId) {
  for (int i = 0; i < kNumLights; ++i)
    if (lightId == (1u << i)) m_lights[i] = light;
}

void GXLighting::ShadeChannel(int chan, int first, int last, const float pos[3], const float nrm[3],
                              const uint8_t vtx[4], float out[4]) const {
  const Channel& c = m_chans[chan];
  // Colour and alpha channels of one output share a slot: channels 1 and 3 both give slot 1.
  int slot = chan & 1;
  const uint8_t* mat = c.matSrc == GX_SRC_VTX ? vtx : m_mat[slot];
  if (!c.enable) {
    for (int k = first; k <= last; ++k) out[k] = float(mat[k]);
    return;
  }
  const uint8_t* amb = c.ambSrc == GX_SRC_VTX ? vtx : m_amb[slot];
  float sum[4] = {float(amb[0]), float(amb[1]), float(amb[2]), float(amb[3])};
  for (int i = 0; i < kNumLights; ++i) {
    if (!(c.lightMask & (1u << i))) continue;
    const GXLightObj& l = m_lights[i];
    float lx = l.pos[0] - pos[0], ly = l.pos[1] - pos[1], lz = l.pos[2] - pos[2];
    float d2 = lx * lx + ly * ly + lz * lz;
    float d = std::sqrt(d2);
    if (d > 0.0f) {
      lx /= d;
      ly /= d;
      lz /= d;
    }
    float ndotl = nrm[0] * lx + nrm[1] * ly + nrm[2] * lz;
    float diff = 1.0f;
    // With GX_DF_SIGN a light behind the surface subtracts from the sum. Clamping waits until
    // every light is added, so it can cancel out others.
    if (c.diffFn == GX_DF_SIGN)
      diff = ndotl;
    else if (c.diffFn == GX_DF_CLAMP)
      diff = ndotl > 0.0f ? ndotl : 0.0f;
    float att = 1.0f;
    if (c.attnFn == GX_AF_SPOT) {
      float cosa = lx * l.dir[0] + ly * l.dir[1] + lz * l.dir[2];
      float aatt = l.a[0] + l.a[1] * cosa + l.a[2] * cosa * cosa;
      if (aatt < 0.0f) aatt = 0.0f;
      // Distance weakens the light: k = {1, 0, 0.01} at d = 10 gives 1 + 0.01 * 100 = 2, which
      // halves it. A divisor of zero or less turns the light off.
      float datt = l.k[0] + l.k[1] * d + l.k[2] * d2;
      att = datt > 0.0f ? aatt / datt : 0.0f;
    }
    float f = diff * att;
    const uint8_t lc[4] = {l.color.r, l.color.g, l.color.b, l.color.a};
    for (int k = first; k <= last; ++k) sum[k] += f * float(lc[k]);
  }
  // The light sum scales the material, with 255 as full strength: material 200 under a sum of 51
  // gives 40.
  for (int k = first; k <= last; ++k) {
    // Clamped so that a sum that is not a number (a light exactly at the vertex) gives 0.
    float s = sum[k] > 0.0f ? (sum[k] < 255.0f ? sum[k] : 255.0f) : 0.0f;
    // The channel's result is an 8-bit value, as the rasteriser receives it.
    out[k] = float(int(float(mat[k]) * s / 255.0f + 0.5f));
  }
}

void GXLighting::Shade(const float eyePos[3], const float eyeNrm[3], const uint8_t vtx[2][4],
                       float out[2][4]) const {
  float n[3] = {eyeNrm[0], eyeNrm[1], eyeNrm[2]};
  // Lighting uses the direction of the normal only, so normals of any length light alike.
  float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A zero normal stays zero, which avoids a division by zero and makes ndotl 0.
  if (len > 0.0f) {
    n[0] /= len;
    n[1] /= len;
    n[2] /= len;
  }
  for (int i = 0; i < 2; ++i) {
    if (i >= m_numChans) {
      out[i][0] = out[i][1] = out[i][2] = out[i][3] = 0.0f;
      continue;
    }
    // The two calls fill separate parts of out[i]: components 0 to 2, then component 3.
    ShadeChannel(i, 0, 2, eyePos, n, vtx[i], out[i]);
    ShadeChannel(2 + i, 3, 3, eyePos, n, vtx[i], out[i]);
  }
}
