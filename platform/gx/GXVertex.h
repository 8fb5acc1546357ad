// Vertex records passed from one pipeline stage to the next.
#pragma once

#include <cstdint>

#include "platform/gx/GXHardware.h"

// Out of the vertex loader: the attributes in model space, as floats.
struct GXLoadedVertex {
  uint8_t posMtx;  // position/normal matrix row (from the index attribute or the current one)
  float pos[3];
  float nrm[3];
  uint8_t color[kGXMaxColors][4];  // r, g, b, a
  float tex[kGXMaxTexCoords][2];
};

// Out of transform and lighting: clip-space position and the attributes to interpolate.
struct GXClipVertex {
  float clip[4];                  // x, y, z, w
  float color[kGXMaxColors][4];   // 0..255
  float tex[kGXMaxTexCoords][3];  // s, t, q
};
