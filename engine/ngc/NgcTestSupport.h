// Test helpers for the console layer's tests and the tests that cross folders: where the reviewed
// golden pictures of the console layer are, the engine matrix of a GX matrix and an orthographic
// view for a context, an 8 x 8 intensity test texture, and the GX calls a piece of code makes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/EMat4.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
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

// Sets a context's viewport to a width x height picture (y grows downwards on the screen) and its
// projection to the orthographic one of C_MTXOrtho(top, bottom, left, right, 0, 10).
inline void OrthoView(ERC& rc, float width, float height, float top, float bottom, float left,
                      float right) {
  EViewport viewport;
  viewport.m_scale = EVec4(width / 2.0f, -height / 2.0f, 1.0f, 1.0f);
  viewport.m_offset = EVec4(width / 2.0f, height / 2.0f, 0.0f, 0.0f);
  rc.Viewport(&viewport);
  Mtx44 ortho;
  C_MTXOrtho(ortho, top, bottom, left, right, 0.0f, 10.0f);
  const EMat4 projection = EngineMatrix(ortho);
  rc.ProjectionMatrix(&projection);
}

// An 8 x 8 intensity texture whose texel (x, y) is pixel(x, y) (an 8-wide I8 image is one column
// of tiles, so its bytes are row by row): repeated, nearest filtering, loaded straight onto the map
// it is selected at.
class I8TestTexture : public ETexture {
 public:
  explicit I8TestTexture(const std::function<uint8_t(int x, int y)>& pixel) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) m_pixels[y * 8 + x] = pixel(x, y);
    GXInitTexObj(&m_object, m_pixels, 8, 8, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjFilter(&m_object, GX_NEAR, GX_NEAR);
  }
  void Select(int map) override { GXLoadTexObj(&m_object, GXTexMapID(map)); }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}

 private:
  alignas(32) uint8_t m_pixels[64];
  GXTexObj m_object;
};

// The GX calls that `action` makes, recorded from a cleared record; recording is off afterwards.
inline std::vector<std::string> Recorded(const std::function<void()>& action) {
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  action();
  GXHostRecordCalls(false);
  return GXHostRecordedCalls();
}

}  // namespace ngctest
