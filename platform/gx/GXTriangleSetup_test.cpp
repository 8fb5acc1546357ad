/*
 * Checks triangle set-up in two ways: by rasterising shapes and counting how often each pixel is
 * covered, and by calling Triangle directly to look at its result and depth plane. At builds the
 * plain vertices that all the tests start from, and Coverage runs the whole path from set-up
 * through the rasteriser to the pixel engine. The direct tests need no rasteriser.
 */
#include "platform/gx/GXTriangleSetup.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/GXRasterizer.h"
#include "platform/gx/gx.h"

namespace {

// With 1/w equal to 1 at every vertex, set-up takes its non-perspective path.
GXWindowVertex At(float x, float y) {
  GXWindowVertex v{};
  v.x = x;
  v.y = y;
  v.z = 0;
  v.invW = 1;
  for (float& a : v.attr) a = 255.0f;
  return v;
}

// Zero offsets make window and EFB positions the same, and the size matches the 64 x 64 grid that
// Coverage reads back.
const GXTriangleSetup::Bounds kBounds{0, 0, 64, 64, 0, 0};

// Draws triangles additively (one unit of red per cover) and returns the red of each pixel.
std::vector<int> Coverage(const std::vector<GXWindowVertex>& tris) {
  GXPixelEngine pe;
  GXRasterizer r(pe);
  auto st = HostMakeUnique<GXDrawState>();
  // Depth is off so that a second cover of a pixel still adds to its red instead of being hidden.
  st->pe.zEnable = 0;
  st->pe.pixelFmt = GX_PF_RGB565_Z16;
  st->pe.blendType = GX_BM_BLEND;
  st->pe.blendSrc = GX_BL_ONE;
  st->pe.blendDst = GX_BL_ONE;
  st->tev.stages[0].colorIn[3] = GX_CC_KONST;
  st->tev.stages[0].kcsel = GX_TEV_KCSEL_K0;
  st->tev.konst[0][0] = 8;  // survives the 5-bit red of RGB565
  r.PushState(std::move(st));
  GXTriangleSetup setup;
  for (size_t i = 0; i + 2 < tris.size(); i += 3)
    if (setup.Triangle(tris[i], tris[i + 1], tris[i + 2], 0, GX_CULL_NONE, false, kBounds,
                       r.Next()))
      r.Commit();
  r.Flush();
  std::vector<int> out(64 * 64);
  // Each cover adds 8 to red, so dividing by 8 gives the count: 0 for untouched, 1 for one cover,
  // 2 for an overlap.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) out[size_t(y * 64 + x)] = int(pe.ColorAt(x, y) & 255) / 8;
  return out;
}

TEST(GXTriangleSetup, SharedEdgesCoverEachPixelOnce) {
  // A square split along its diagonal, a fan around a centre, edges through pixel centres.
  std::vector<GXWindowVertex> square = {At(4, 4), At(20, 4),  At(20, 20),
                                        At(4, 4), At(20, 20), At(4, 20)};
  // All fan vertices sit on pixel centres, as 40.5 snaps to 648 = 16 * 40 + 8. Centres therefore
  // fall exactly on shared edges and corners, where only the fill rule decides which triangle owns
  // the pixel.
  std::vector<GXWindowVertex> fan;
  GXWindowVertex c = At(40.5f, 40.5f);
  const float ring[6][2] = {{30.5f, 30.5f}, {50.5f, 30.5f}, {55.5f, 40.5f},
                            {50.5f, 50.5f}, {30.5f, 50.5f}, {25.5f, 40.5f}};
  for (int i = 0; i < 6; ++i) {
    fan.push_back(c);
    fan.push_back(At(ring[i][0], ring[i][1]));
    fan.push_back(At(ring[(i + 1) % 6][0], ring[(i + 1) % 6][1]));
  }
  for (const auto& tris : {square, fan}) {
    std::vector<int> cov = Coverage(tris);
    int covered = 0;
    for (int v : cov) {
      EXPECT_LE(v, 1);
      covered += v;
    }
    // Guards against passing with nothing drawn, which the upper limit alone would allow.
    EXPECT_GT(covered, 0);
  }
  // The square covers exactly the 16 x 16 pixels whose centres lie inside.
  std::vector<int> cov = Coverage(square);
  int n = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool inside = x >= 4 && x < 20 && y >= 4 && y < 20;
      EXPECT_EQ(cov[size_t(y * 64 + x)], inside ? 1 : 0) << x << "," << y;
      n += cov[size_t(y * 64 + x)];
    }
  EXPECT_EQ(n, 256);
}

TEST(GXTriangleSetup, CullingFollowsScreenWinding) {
  // The snapped area is 160 * 160 = 25600, positive and so clockwise; swapping b and c in the
  // second check negates it.
  GXWindowVertex a = At(0, 0), b = At(10, 0), c = At(0, 10);  // clockwise on screen
  struct Case {
    int mode;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {
      {GX_CULL_NONE, true, true},
      {GX_CULL_BACK, true, false},
      {GX_CULL_FRONT, false, true},
      {GX_CULL_ALL, false, false},
  };
  GXTriangleSetup setup;
  GXSetupTriangle t;
  for (const Case& k : cases) {
    EXPECT_EQ(setup.Triangle(a, b, c, 0, k.mode, false, kBounds, t), k.clockwiseDrawn) << k.mode;
    EXPECT_EQ(setup.Triangle(a, c, b, 0, k.mode, false, kBounds, t), k.counterDrawn) << k.mode;
  }
  // Degenerate and out-of-scissor triangles are dropped.
  EXPECT_FALSE(setup.Triangle(a, b, At(20, 0), 0, GX_CULL_NONE, false, kBounds, t));
  // Its first pixel column would be 70, past the last column 63 that the scissor allows.
  EXPECT_FALSE(
      setup.Triangle(At(70, 0), At(80, 0), At(70, 10), 0, GX_CULL_NONE, false, kBounds, t));
}

TEST(GXTriangleSetup, CoplanarTrianglesReuseTheLastDepthPlane) {
  GXTriangleSetup setup;
  GXWindowVertex a = At(0, 0), b = At(10, 0), c = At(0, 10);
  a.z = 100;
  b.z = 200;
  c.z = 300;
  GXSetupTriangle first, second;
  ASSERT_TRUE(setup.Triangle(a, b, c, 0, GX_CULL_NONE, false, kBounds, first));
  // These vertices keep depth 0, so the depths can agree only if the saved plane is used. Moved to
  // the origin (2,2), its constant is 100 + 10 * 2 + 20 * 2 = 160.
  GXWindowVertex d = At(2, 2), e = At(8, 2), f = At(2, 8);  // depths 0 would differ
  ASSERT_TRUE(setup.Triangle(d, e, f, 0, GX_CULL_NONE, true, kBounds, second));
  // Same plane: equal depth at any point.
  double z1 = first.zc + first.za * (5.0 - first.ox) + first.zb * (3.0 - first.oy);
  double z2 = second.zc + second.za * (5.0 - second.ox) + second.zb * (3.0 - second.oy);
  EXPECT_NEAR(z1, z2, 1e-6);
  // Checks the value itself, 210 at (5,3), so two planes that are equal but wrong would still
  // fail.
  EXPECT_NEAR(z1, 100 + 10 * 5 + 20 * 3, 1e-6);
}

}  // namespace
