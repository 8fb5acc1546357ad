// The mirror portal: the reflection across the mirror's plane (also for normals near the axes),
// the quad's vertex order, the look-at it puts in place and gives back, and the unpaired calls.
#include "engine/effects/EMirrorPortal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// Corners of a unit square in the plane through `origin` spanned by u and v.
void PortalSetSquare(EMirrorPortal& portal, const EVec3& origin, const EVec3& u, const EVec3& v) {
  portal.SetCorner(0, origin);
  portal.SetCorner(1, origin + u);
  portal.SetCorner(2, origin + u + v);
  portal.SetCorner(3, origin + v);
}

EVec3 PortalNormal(const EVec3& u, const EVec3& v) {
  EVec3 n = u / v;
  n.Normalize();
  return n;
}

TEST(EMirrorPortalTest, ReflectsAcrossThePlaneForAnyFacing) {
  struct Case {
    const char* name;
    EVec3 u, v;
  };
  const float tilt = 0.04f;  // about 2.3 degrees
  const Case cases[] = {
      {"facing +z (no turn needed)", EVec3(1, 0, 0), EVec3(0, 1, 0)},
      {"facing -z (the y axis is the reference)", EVec3(0, 1, 0), EVec3(1, 0, 0)},
      {"within 5 degrees of -z", EVec3(0, std::cos(tilt), std::sin(tilt)), EVec3(1, 0, 0)},
      {"a wall facing +x", EVec3(0, 1, 0), EVec3(0, 0, 1)},
      {"tilted", EVec3(0.6f, 0.8f, 0.0f), EVec3(0.0f, 0.6f, 0.8f)},
  };
  for (const Case& c : cases) {
    EMirrorPortal portal;
    const EVec3 origin(2.0f, -1.0f, 3.0f);
    PortalSetSquare(portal, origin, c.u, c.v);
    portal.CalcMirrorMatrix();
    const EMat4& m = portal.GetMirrorMatrix();
    const EVec3 n = PortalNormal(c.u, c.v);
    // A point on the plane stays; a point in front goes as far behind.
    const EVec3 onPlane = origin + c.u * 0.3f + c.v * 0.7f;
    const EVec3 mapped = m * onPlane;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mapped[i], onPlane[i], 1e-4f) << c.name;
    const EVec3 inFront = onPlane + n * 1.5f;
    const EVec3 behind = m * inFront;
    const EVec3 expected = onPlane - n * 1.5f;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(behind[i], expected[i], 1e-4f) << c.name;
  }
}

TEST(EMirrorPortalTest, StartLooksThroughTheMirrorAndStopGivesTheLookAtBack) {
  gfxtest::TestGraphics gfx;
  gfxtest::ScopedDevice device(gfx);
  ERC rc;
  rc.Init(kRCDisplayList);
  E3DWindow window;
  window.SetLookAt(EVec3(0.0f, -5.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
  const EMat4 before = window.GetLookAt();

  EMirrorPortal portal;
  PortalSetSquare(portal, EVec3(0, 2, 0), EVec3(1, 0, 0), EVec3(0, 0, 1));
  portal.StartRendering(window, &rc);
  EXPECT_TRUE(portal.IsRendering());
  const EMat4 reflected(portal.GetMirrorMatrix(), before);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(window.GetLookAt()[r], reflected[r]) << r;
  // The quad as a strip: corners 0, 1, 3, 2.
  const EVec3 order[4] = {EVec3(0, 2, 0), EVec3(1, 2, 0), EVec3(0, 2, 1), EVec3(1, 2, 1)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(portal.GetVertices()[k].m_position, order[k]) << k;
    EXPECT_EQ(portal.GetVertices()[k].m_colour[3], 255);
  }
  EXPECT_EQ(portal.GetVertices()[3].m_texcoord, EVec4(1.0f, 1.0f, 0.0f, 0.0f));

  // A second start is ignored: the look-at is not reflected twice.
  portal.StartRendering(window, &rc);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(window.GetLookAt()[r], reflected[r]) << r;
  portal.StopRendering(window, &rc);
  EXPECT_FALSE(portal.IsRendering());
  for (int r = 0; r < 4; ++r) EXPECT_EQ(window.GetLookAt()[r], before[r]) << r;
  // A stop without a start changes nothing.
  window.SetLookAt(EVec3(3.0f, 3.0f, 3.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
  const EMat4 other = window.GetLookAt();
  portal.StopRendering(window, &rc);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(window.GetLookAt()[r], other[r]) << r;
  rc.Terminate();
  delete rc.DetachList();
}

// A shader that counts its selections and notes the context's entry count at each.
class PortalCountingShader : public EShader {
 public:
  void Select(ERC* rc, unsigned int flags) override {
    ++s_selects;
    s_flags = flags;
  }
  static int s_selects;
  static unsigned int s_flags;
};
int PortalCountingShader::s_selects = 0;
unsigned int PortalCountingShader::s_flags = 99;

class PortalShaderGraphics : public gfxrestest::ResourceGraphics {
 public:
  EShader* AllocShader() override { return new PortalCountingShader(); }
};

// The mirror surface is drawn with the mirror shader selected for pass 0, once, at the stop; the
// start draws only the depth mask. Setting the shader again releases the one held.
TEST(EMirrorPortalTest, StopSelectsTheMirrorShaderForTheSurface) {
  ResourceArchiveTestDisc disc;
  disc.AddType("shaders", {{"MIRROR", WriteShaderFile(ShaderFile())},
                           {"GLASS", WriteShaderFile(ShaderFile())}});
  ASSERT_TRUE(disc.WriteIndex());
  PortalShaderGraphics gfx;
  PortalCountingShader::s_selects = 0;
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope shaders(_shaderman, "shaders");
    ERC rc;
    rc.Init(kRCDisplayList);
    E3DWindow window;
    window.SetLookAt(EVec3(0.0f, -5.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
    {
      EMirrorPortal portal;
      PortalSetSquare(portal, EVec3(0, 2, 0), EVec3(1, 0, 0), EVec3(0, 0, 1));
      portal.SetMirrorShader(EResourceManager::CalcId("GLASS"));
      ERShader* glass = portal.GetShader();
      ASSERT_NE(glass, nullptr);
      EXPECT_EQ(glass->GetNumRefs(), 1);
      glass->AddRef();  // kept to see the portal let go of it
      portal.SetMirrorShader(EResourceManager::CalcId("MIRROR"));
      EXPECT_EQ(glass->GetNumRefs(), 1);
      glass->DelRef();
      ASSERT_NE(portal.GetShader(), nullptr);
      portal.StartRendering(window, &rc);
      EXPECT_EQ(PortalCountingShader::s_selects, 0);
      portal.StopRendering(window, &rc);
      EXPECT_EQ(PortalCountingShader::s_selects, 1);
      EXPECT_EQ(PortalCountingShader::s_flags, 0u);
    }
    rc.Terminate();
    delete rc.DetachList();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
