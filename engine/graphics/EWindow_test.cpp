// Windows and 3D windows: the window matrix and clip, what a selection records, the camera set-up,
// the frustum's box and sphere tests and the screen projections.
#include "engine/graphics/EWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/ECullPlane.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/GraphicsTestSupport.h"

namespace {

using gfxtest::DecodeList;
using gfxtest::Opcodes;

const TRect<float> kWindowTestScreen(0.0f, 0.0f, 640.0f, 480.0f);

// A 3D window on a 640 x 480 output whose camera stands at the origin looking along +y (z up),
// with a 60 degree view from 1 to 100.
class WindowCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window.SetOutputCoordinates(kWindowTestScreen);
    m_window.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    m_window.SetProjection(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    m_window.SetLookAt(EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 10.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
  }
  gfxtest::TestGraphics m_gfx;
  gfxtest::ScopedDevice m_device{m_gfx};
  E3DWindow m_window;
};

TEST(EWindow, WindowMatrixMapsInputToOutputAndBack) {
  EWindow window;
  window.SetOutputCoordinates(kWindowTestScreen);
  float x = 0.0f, y = 0.0f;
  window.Transform(0.5f, 0.5f, x, y);
  EXPECT_FLOAT_EQ(x, 320.0f);
  EXPECT_FLOAT_EQ(y, 240.0f);
  float bx = 0.0f, by = 0.0f;
  window.TransformInv(x, y, bx, by);
  EXPECT_FLOAT_EQ(bx, 0.5f);
  EXPECT_FLOAT_EQ(by, 0.5f);
  EXPECT_FALSE(window.SetOutputCoordinates(kWindowTestScreen));  // unchanged

  // A zero input width scales that axis by 1.
  window.SetInputCoordinates(TRect<float>(2.0f, 0.0f, 2.0f, 1.0f));
  window.Transform(3.0f, 1.0f, x, y);
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, 480.0f);
}

TEST(EWindow, ClipIsLimitedToTheOutputOnEachAxisWhicheverWayItRuns) {
  struct Case {
    TRect<float> output, clip, scissor;
  };
  const Case cases[] = {
      // A clip larger than the output is cut to it.
      {kWindowTestScreen, {-0.5f, -0.5f, 2.0f, 2.0f}, {0.0f, 0.0f, 640.0f, 480.0f}},
      {kWindowTestScreen, {0.25f, 0.5f, 0.75f, 1.0f}, {160.0f, 240.0f, 480.0f, 480.0f}},
      // x runs backwards: the limits swap.
      {{640.0f, 0.0f, 0.0f, 480.0f}, {-0.5f, 0.0f, 2.0f, 1.0f}, {640.0f, 0.0f, 0.0f, 480.0f}},
      {{640.0f, 0.0f, 0.0f, 480.0f}, {0.25f, 0.0f, 0.75f, 1.0f}, {480.0f, 0.0f, 160.0f, 480.0f}},
  };
  for (const Case& c : cases) {
    EWindow window;
    window.SetOutputCoordinates(c.output);
    window.SetClip(c.clip);
    EXPECT_EQ(window.GetScissor(), c.scissor)
        << window.GetScissor().x0 << " " << window.GetScissor().y0 << " " << window.GetScissor().x1
        << " " << window.GetScissor().y1;
  }
}

TEST(EWindow, SelectionRecordsSurfaceScissorAndMatricesAndBecomesCurrent) {
  gfxtest::TestGraphics gfx;
  gfxtest::ScopedDevice device(gfx);
  ERC* rc = gfx.Open(kRCDisplayList);
  {
    EWindow window;
    window.Select(rc);
    EXPECT_EQ(EWindow::GetCurrentWindow(), &window);
    EXPECT_EQ(EWindow::GetCurrent3DWindow(), nullptr);
    EXPECT_EQ(window.GetOutputCoordinates(), kWindowTestScreen);  // fetched from the device

    gfxtest::TestSurface surface(256, 128);
    window.SetRenderSurface(&surface, 2);
    EXPECT_EQ(window.GetOutputCoordinates(), TRect<float>(0.0f, 0.0f, 256.0f, 128.0f));
    window.SetClip(TRect<float>(0.0f, 0.0f, 0.5f, 0.5f));
    window.Select(rc);

    E3DWindow window3d;
    window3d.Select(rc);
    EXPECT_EQ(EWindow::GetCurrentWindow(), &window3d);
    EXPECT_EQ(EWindow::GetCurrent3DWindow(), &window3d);
  }
  // Destroyed windows are no longer current.
  EXPECT_EQ(EWindow::GetCurrentWindow(), nullptr);
  EXPECT_EQ(EWindow::GetCurrent3DWindow(), nullptr);

  EDL* list = gfx.Close(rc);
  const auto c = DecodeList(list);
  ASSERT_EQ(Opcodes(c), (std::vector<int>{45, 11, 15, 45, 11, 15, 45, 11, 15, 9, 13, 14, 8}));
  // The screen's first selection scissors the whole output.
  const auto* scissor = EDLEntry::GetPtr<const TRect<float>>(c[1].entry, 1);
  EXPECT_EQ(*scissor, kWindowTestScreen);
  const auto* matrix = EDLEntry::GetPtr<const EMat4>(c[2].entry, 1);
  EXPECT_FLOAT_EQ(matrix->m(0, 0), 640.0f);
  // On the surface: the surface and mode, then the window's own scissor.
  EXPECT_EQ(c[3].entry->m_arg, 2);
  EXPECT_NE(EDLEntry::GetPtr<const void>(c[3].entry, 1), nullptr);
  EXPECT_EQ(*EDLEntry::GetPtr<const TRect<float>>(c[4].entry, 1),
            TRect<float>(0.0f, 0.0f, 128.0f, 64.0f));
  // The 3D window adds its output viewport, view and projection.
  const auto* viewport = EDLEntry::GetPtr<const EViewport>(c[9].entry, 1);
  EXPECT_EQ(viewport->m_scale, EVec4(320.0f, -240.0f, -0.5f, 1.0f));
  gfx.Destroy(list);

  // A new frame forgets the current window.
  EWindow window;
  ERC* immediate = gfx.Open(kRCDisplayList);
  window.Select(immediate);
  gfx.BeginFrame();
  EXPECT_EQ(EWindow::GetCurrentWindow(), nullptr);
  gfx.Destroy(gfx.Close(immediate));
}

TEST(E3DWindow, FadeDistanceIsTheNearDistanceUpTo3Point2) {
  E3DWindow window;
  window.SetProjection(60.0f, 1.333f, 1.0f, 500.0f);
  EXPECT_FLOAT_EQ(window.GetFadePlane(), 1.0f);
  window.SetProjection(60.0f, 1.333f, 10.0f, 500.0f);
  EXPECT_FLOAT_EQ(window.GetFadePlane(), 3.2f);
  EXPECT_FLOAT_EQ(window.GetNearPlaneDistance(), 10.0f);
  EXPECT_FLOAT_EQ(window.GetFarPlane(), 500.0f);
  window.SetOrthoProjection(0.0f, 640.0f, 480.0f, 0.0f, 0.5f, 10.0f);
  EXPECT_EQ(window.GetFOV(), 0.0f);
  EXPECT_FLOAT_EQ(window.GetAspect(), 640.0f / 480.0f);
  EXPECT_FLOAT_EQ(window.GetFadePlane(), 0.5f);
}

TEST_F(WindowCameraTest, BoxesAgainstTheFrustum) {
  EXPECT_NEAR(m_window.GetLookDir().y, 1.0f, 1e-5f);
  struct Case {
    const char* what;
    EBound3 box;
    int result;
  };
  const Case cases[] = {
      {"in view", {EVec3(-1.0f, 10.0f, -1.0f), EVec3(1.0f, 20.0f, 1.0f)}, 0},
      {"behind the camera", {EVec3(-1.0f, -5.0f, -1.0f), EVec3(1.0f, -3.0f, 1.0f)}, 1},
      {"beyond the far plane", {EVec3(-1.0f, 200.0f, -1.0f), EVec3(1.0f, 300.0f, 1.0f)}, 1},
      {"left of the view", {EVec3(-100.0f, 10.0f, -1.0f), EVec3(-90.0f, 20.0f, 1.0f)}, 1},
      {"above the view", {EVec3(-1.0f, 10.0f, 50.0f), EVec3(1.0f, 20.0f, 60.0f)}, 1},
      {"across the camera plane", {EVec3(-0.1f, -0.5f, -0.1f), EVec3(0.1f, 5.0f, 0.1f)}, 6},
      {"nearer than the fade", {EVec3(-0.1f, 0.5f, -0.1f), EVec3(0.1f, 3.0f, 0.1f)}, 2},
      {"straddling the left edge", {EVec3(-100.0f, 10.0f, -1.0f), EVec3(0.0f, 20.0f, 1.0f)}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(m_window.Test(c.box), c.result) << c.what;
}

TEST_F(WindowCameraTest, TheFrustumIsBuiltFromTheNewCameraAtOnce) {
  // Moved 50 to the right and turned to look down x: the frustum follows in the same call.
  m_window.SetLookAt(EVec3(50.0f, 0.0f, 0.0f), EVec3(60.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
  EXPECT_NEAR(m_window.GetLookDir().x, 1.0f, 1e-5f);
  const EBound3 ahead(EVec3(60.0f, -1.0f, -1.0f), EVec3(70.0f, 1.0f, 1.0f));
  const EBound3 formerView(EVec3(-1.0f, 10.0f, -1.0f), EVec3(1.0f, 20.0f, 1.0f));
  EXPECT_EQ(m_window.Test(ahead), 0);
  EXPECT_EQ(m_window.Test(formerView), 1);
  EXPECT_EQ(m_window.Test(EBoundSphere(EVec3(65.0f, 0.0f, 0.0f), 1.0f)), 0);
}

TEST_F(WindowCameraTest, SpheresAgainstTheFrustum) {
  // A point in view moved outside the left plane by 0.5.
  const EVec4& left = m_window.GetPlane(E3DWindow::kPlaneLeft);
  const EVec3 inView(0.0f, 10.0f, 0.0f);
  const EVec3 normal = left.AsVec3();
  const EVec3 centre = inView + normal * (0.5f - left.PlaneEq(inView));
  ASSERT_NEAR(left.PlaneEq(centre), 0.5f, 1e-4f);
  EXPECT_EQ(m_window.Test(EBoundSphere(centre, 1.0f)), 0);
  EXPECT_EQ(m_window.Test(EBoundSphere(centre, 0.25f)), 1);
  // Depth 0.5 before a near distance of 1: outside unless the radius reaches the near plane.
  EXPECT_EQ(m_window.Test(EBoundSphere(EVec3(0.0f, 0.5f, 0.0f), 0.5f)), 0);
  EXPECT_EQ(m_window.Test(EBoundSphere(EVec3(0.0f, 0.5f, 0.0f), 0.25f)), 1);
  // Beyond the far distance of 100 by more than the radius.
  EXPECT_EQ(m_window.Test(EBoundSphere(EVec3(0.0f, 102.0f, 0.0f), 1.0f)), 1);
  EXPECT_EQ(m_window.Test(EBoundSphere(EVec3(0.0f, 102.0f, 0.0f), 3.0f)), 0);
}

TEST_F(WindowCameraTest, ScreenProjectionsAndPickingRays) {
  EVec2 s(-1.0f, -1.0f);
  EXPECT_FALSE(m_window.TransformToScreen(EVec3(5.0f, 0.0f, 0.0f), s));  // in the camera plane
  EXPECT_EQ(s.x, -1.0f);
  ASSERT_TRUE(m_window.TransformToScreen(EVec3(0.0f, 10.0f, 0.0f), s));
  EXPECT_NEAR(s.x, 0.5f, 1e-5f);
  EXPECT_NEAR(s.y, 0.5f, 1e-5f);
  // Up in the world is up on the screen, where y grows downwards.
  ASSERT_TRUE(m_window.TransformToScreen(EVec3(0.0f, 10.0f, 1.0f), s));
  EXPECT_LT(s.y, 0.5f);

  EVec3 dir(0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(m_window.TransformToWorld(EVec2(0.5f, 0.5f), dir));
  EXPECT_NEAR(dir.y, 1.0f, 1e-5f);
  ASSERT_TRUE(m_window.TransformToWorld(EVec2(0.5f, 0.25f), dir));
  EXPECT_GT(dir.z, 0.0f);
  EXPECT_FALSE(m_window.TransformToWorld(EVec2(1.5f, 0.5f), dir));
}

TEST_F(WindowCameraTest, DiagonalFrustumTypesSplitTheView) {
  const EVec4 left = m_window.GetPlane(E3DWindow::kPlaneLeft);
  m_window.SetFrustumType(3);
  EXPECT_EQ(m_window.GetPlane(E3DWindow::kPlaneRight), m_window.GetPlane(E3DWindow::kPlaneTop));
  EXPECT_EQ(m_window.GetPlane(E3DWindow::kPlaneLeft), left);
  // The diagonal plane passes through the camera and the view's centre line.
  EXPECT_NEAR(m_window.GetPlane(E3DWindow::kPlaneRight).PlaneEq(EVec3(0.0f, 10.0f, 0.0f)), 0.0f,
              1e-4f);
  m_window.SetFrustumType(2);
  EXPECT_EQ(m_window.GetPlane(E3DWindow::kPlaneLeft), m_window.GetPlane(E3DWindow::kPlaneBottom));
  // The two halves face opposite ways.
  const EVec4 half2 = m_window.GetPlane(E3DWindow::kPlaneLeft);
  m_window.SetFrustumType(3);
  const EVec4 half3 = m_window.GetPlane(E3DWindow::kPlaneRight);
  EXPECT_NEAR(half2.x + half3.x, 0.0f, 1e-5f);
  EXPECT_NEAR(half2.z + half3.z, 0.0f, 1e-5f);
}

TEST(ECullPlane, CornerChoiceFollowsTheNormal) {
  unsigned char nearOffsets[3], farOffsets[3];
  EVec3 normal(1.0f, -1.0f, 0.0f);
  setClipPlaneOffsets(nearOffsets, farOffsets, normal);
  EXPECT_EQ(nearOffsets[0], 0);
  EXPECT_EQ(nearOffsets[1], 16);
  EXPECT_EQ(nearOffsets[2], 8);  // 0 counts as positive
  EXPECT_EQ(farOffsets[0], 12);
  EXPECT_EQ(farOffsets[1], 4);
  EXPECT_EQ(farOffsets[2], 20);

  ECullPlane plane;
  plane.SetPlane(EVec4(1.0f, 0.0f, 0.0f, -5.0f));  // outside where x > 5
  EXPECT_TRUE(plane.IsBoxOutside(EBound3(EVec3(6.0f, 0.0f, 0.0f), EVec3(7.0f, 1.0f, 1.0f))));
  EXPECT_FALSE(plane.IsBoxOutside(EBound3(EVec3(4.0f, 0.0f, 0.0f), EVec3(7.0f, 1.0f, 1.0f))));
}

}  // namespace
