// The screen copies: the neutral state they draw in, the copy of a frame-buffer rectangle into a
// texture buffer, a copied picture drawn back over part of a new one against a reviewed picture,
// and the previous frame drawn over the screen.
#include "engine/effects/ScreenCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/effects/EffectsTestSupport.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"

namespace {

constexpr uint16_t kCopyWidth = 640;
constexpr uint16_t kCopyHeight = 480;

GXRenderModeObj CopyMode() {
  GXRenderModeObj mode{};
  mode.fbWidth = kCopyWidth;
  mode.efbHeight = kCopyHeight;
  return mode;
}

bool CopyHas(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class ScreenCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
  }
};

// The neutral state: whole-frame viewport and scissor, depth off, everything passing, the source
// replacing the frame buffer, unlit vertex colours and the untransformed position matrix.
TEST_F(ScreenCopyTest, DefaultRenderStatesAreTheNeutralCopyState) {
  ENgcRenderStateCache& cache = _ngcRenderer.GetStateCache();
  SetDefaultRenderStates(cache, CopyMode());
  EXPECT_EQ(cache.GetViewport(), (ENgcRSViewport{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f}));
  EXPECT_EQ(cache.GetScissor(), (ENgcRSScissor{0, 0, 640, 480}));
  EXPECT_EQ(cache.GetZMode(), (ENgcRSZMode{0, GX_ALWAYS, 0}));
  EXPECT_EQ(cache.GetBlendMode().src, GX_BL_ONE);
  EXPECT_EQ(cache.GetBlendMode().dst, GX_BL_ZERO);
  EXPECT_EQ(cache.GetCurrentMtx(), uint32_t(GX_PNMTX5));
  const auto calls = ngctest::Recorded([&] { cache.Apply(false); });
  EXPECT_TRUE(CopyHas(calls, "GXSetZMode(0, 7, 0)"));
  EXPECT_TRUE(CopyHas(calls, "GXSetAlphaCompare(7, 0, 1, 7, 0)"));
}

// A rectangle of the frame buffer goes into the buffer at the scaled size, as RGB565, without
// clearing the frame buffer.
TEST_F(ScreenCopyTest, ARectangleIsCopiedAtTheScaledSize) {
  alignas(32) static uint8_t buffer[160 * 120 * 2];
  const auto calls = ngctest::Recorded([&] {
    CopyEFBToBuffer(buffer, kCopyWidth, kCopyHeight, EVec4(0.25f, 0.5f, 0.75f, 1.0f), 0.5f);
  });
  const std::vector<std::string> expected = {"GXSetTexCopySrc(160, 240, 320, 240)",
                                             "GXSetTexCopyDst(160, 120, 4, 0)", "GXCopyTex(ptr, 0)",
                                             "GXPixModeSync()"};
  EXPECT_EQ(calls, expected);
}

// Bands of colour copied out, a new dark picture, and the copy drawn back over the middle: the
// middle shows the bands again (in RGB565), the rest stays dark.
TEST_F(ScreenCopyTest, ACopiedPictureDrawnBackMatchesTheReviewedPicture) {
  const EVec4 bands[4] = {EVec4(0.9f, 0.2f, 0.2f, 1.0f), EVec4(0.2f, 0.8f, 0.3f, 1.0f),
                          EVec4(0.25f, 0.35f, 0.9f, 1.0f), EVec4(0.95f, 0.85f, 0.2f, 1.0f)};
  for (int i = 0; i < 4; ++i) {
    _ngcRenderer.ClearRect(EVec4(160.0f * float(i), 0.0f, 160.0f * float(i + 1), 480.0f), bands[i]);
  }
  _ngcRenderer.ClearRect(EVec4(0.0f, 200.0f, 640.0f, 280.0f), EVec4(1.0f, 1.0f, 1.0f, 1.0f));
  GXDrawDone();
  alignas(32) static uint8_t copy[kCopyWidth * kCopyHeight * 2];
  CopyEFBToBuffer(copy, kCopyWidth, kCopyHeight, EVec4(0.0f, 0.0f, 1.0f, 1.0f), 1.0f);
  _ngcRenderer.ClearRect(EVec4(0.0f, 0.0f, 640.0f, 480.0f), EVec4(0.05f, 0.05f, 0.15f, 1.0f));
  ENgcRenderStateCache& cache = _ngcRenderer.GetStateCache();
  cache.SaveState();
  SetDefaultRenderStates(cache, CopyMode());
  GXTexObj texture;
  GXInitTexObj(&texture, copy, kCopyWidth, kCopyHeight, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  const ENgcRSViewport before = cache.GetViewport();
  CopyBufferToBufferScaled(nullptr, &texture, kCopyWidth, kCopyHeight,
                           EVec4(0.25f, 0.25f, 0.75f, 0.75f), cache, 1.0f);
  EXPECT_EQ(cache.GetViewport(), before);
  cache.RestoreState();
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(0, 0, kCopyWidth, kCopyHeight, rgb));
  EXPECT_TRUE(gxgolden::MatchesGolden(fxtest::GoldenDir(), "screen_copy_drawn_back", rgb,
                                      kCopyWidth, kCopyHeight));
}

}  // namespace
