// Conversions shared by the console renderer's units: engine matrices into GX matrices, and colour
// or alpha components into GX bytes.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "platform/mtx/mtx.h"

// The engine's rows are the GX columns: element [r][c] is component r of engine row c.
inline void EMatToMtx34(const EMat4& m, Mtx out) {
  for (int c = 0; c < 4; ++c) {
    out[0][c] = m[c].x;
    out[1][c] = m[c].y;
    out[2][c] = m[c].z;
  }
}

// The same for a 4 x 4 GX matrix (projections).
inline void EMatToMtx44(const EMat4& m, Mtx44 out) {
  EMatToMtx34(m, out);
  for (int c = 0; c < 4; ++c) out[3][c] = m[c].w;
}

// A component 0.0 to 1.0 as a GX byte, truncated; values outside the range (and NaN, as 0) are
// held to it, so scaled lights above 1.0 give 255.
inline uint8_t NgcUnitToByte(float c) {
  if (!(c > 0.0f)) return 0;
  if (c >= 1.0f) return 255;
  return uint8_t(c * 255.0f);
}
