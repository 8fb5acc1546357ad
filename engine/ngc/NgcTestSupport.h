// Test helpers for the console layer's tests and the tests that cross folders: where the reviewed
// golden pictures of the console layer are, and the engine matrix of a GX matrix.
#pragma once

#include <string>

#include "base/EMat4.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/mtx/mtx.h"

namespace ngctest {

// The golden folder beside this file (engine/ngc/golden).
inline std::string GoldenDir() { return gxgolden::GoldenDirBeside(__FILE__); }

// The engine matrix of a GX 4 x 4 matrix (the engine's rows are the GX columns).
inline EMat4 EngineMatrix(const Mtx44 m) {
  EMat4 out;
  for (int c = 0; c < 4; ++c) out[c] = EVec4(m[0][c], m[1][c], m[2][c], m[3][c]);
  return out;
}

}  // namespace ngctest
