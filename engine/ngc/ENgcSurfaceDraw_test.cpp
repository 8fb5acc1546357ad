// Drawing into render surfaces through the RenderSurface entry: the surface is cleared to its
// background when it asks for it, drawn with depth off, and its picture reaches its texture when
// drawing moves on; the modes found come back; the same surface twice is ended and begun again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EViewport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderSurface.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXHost.h"

namespace {

std::vector<std::string> SurfaceDrawCalls(const std::vector<std::string>& calls,
                                          const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

class NgcSurfaceDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    ASSERT_NE(_pGfx, nullptr);
    m_rc.Init(kRCImmediate);
    EViewport viewport;
    viewport.m_scale = EVec4(32.0f, -24.0f, 1.0f, 1.0f);
    viewport.m_offset = EVec4(32.0f, 24.0f, 0.0f, 0.0f);
    m_rc.Viewport(&viewport);
    m_rc.SetGeometryModes(0);  // no culling
    ERenderSurfaceDef def;
    def.m_width = 64;
    def.m_height = 48;
    def.m_flags = 3;
    def.m_backgroundColour = EVec3(1.0f, 0.0f, 0.0f);
    m_surface = static_cast<ENgcRenderSurface*>(_pGfx->CreateRenderSurface(def));
    ASSERT_NE(m_surface, nullptr);
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    _ngcRenderer.SelectRenderSurface(nullptr);
    if (m_surface != nullptr) _pGfx->Destroy(m_surface);
    m_rc.Terminate();
    delete m_rc.DetachList();
  }
  std::vector<uint8_t> SurfacePixel(int x, int y) {
    std::vector<uint8_t> image(64 * 48 * 4);
    m_surface->GetImageData(image.data());
    const size_t i = (size_t(y) * 64 + size_t(x)) * 4;
    return {image[i], image[i + 1], image[i + 2]};
  }

  ENgcRC m_rc;
  ENgcRenderSurface* m_surface = nullptr;
};

TEST_F(NgcSurfaceDrawTest, SurfaceIsClearedDrawnWithoutDepthAndItsPictureReachesItsTexture) {
  m_rc.ZTest(true, 2, 0, 0);  // less-or-equal with writes
  const auto begin = ngctest::Recorded([&] {
    m_rc.RenderSurface(m_surface, 0);
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_TRUE(m_surface->IsSelected());
  EXPECT_EQ(_ngcRenderer.GetRenderSurface(), m_surface);
  // The clear has its own depth mode; the surface's, depth off, goes out with the next state.
  EXPECT_EQ(SurfaceDrawCalls(begin, "GXSetZMode").back(), "GXSetZMode(0, 7, 0)");
  // A green rectangle over the right half of the red background.
  m_rc.Rect(EVec2(0.5f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
            EVec4(0.0f, 1.0f, 0.0f, 1.0f), 0.0f);
  const auto end = ngctest::Recorded([&] {
    m_rc.RenderSurface(nullptr, 0);
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_FALSE(m_surface->IsSelected());
  EXPECT_EQ(_ngcRenderer.GetRenderSurface(), nullptr);
  EXPECT_EQ(SurfaceDrawCalls(end, "GXSetZMode").back(), "GXSetZMode(1, 3, 1)");
  EXPECT_EQ(SurfacePixel(10, 20), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(SurfacePixel(50, 20), (std::vector<uint8_t>{0, 255, 0}));
}

// Without the clear flag the frame buffer's picture stays under what the surface draws.
TEST_F(NgcSurfaceDrawTest, SurfaceWithoutTheClearFlagKeepsWhatWasThere) {
  m_surface->SetFlags(1);
  m_rc.Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
            EVec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
  m_rc.RenderSurface(m_surface, 0);
  m_rc.RenderSurface(nullptr, 0);
  EXPECT_EQ(SurfacePixel(10, 20), (std::vector<uint8_t>{0, 0, 255}));
}

// The same surface twice: its first picture is taken and drawing begins again, cleared, with the
// modes of before the first saved again.
TEST_F(NgcSurfaceDrawTest, SameSurfaceTwiceEndsAndBeginsItAgain) {
  m_rc.ZTest(true, 2, 0, 0);
  m_rc.RenderSurface(m_surface, 0);
  m_rc.Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
            EVec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
  const auto again = ngctest::Recorded([&] {
    m_rc.RenderSurface(m_surface, 0);
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_TRUE(m_surface->IsSelected());
  EXPECT_EQ(SurfacePixel(10, 20), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(SurfaceDrawCalls(again, "GXSetZMode").back(), "GXSetZMode(0, 7, 0)");
  // Ending it puts back the modes of before the first, not those of the surface itself.
  const auto end = ngctest::Recorded([&] {
    m_rc.RenderSurface(nullptr, 0);
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_EQ(SurfaceDrawCalls(end, "GXSetZMode").back(), "GXSetZMode(1, 3, 1)");
  EXPECT_EQ(SurfacePixel(10, 20), (std::vector<uint8_t>{255, 0, 0}));
}

}  // namespace
