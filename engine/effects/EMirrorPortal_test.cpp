// The mirror portal: the reflection across the mirror's plane (also for normals near the axes),
// the quad's vertex order, the look-at it puts in place and gives back, the unpaired calls, and a
// room seen in a mirror drawn through the console renderer against a reviewed picture.
#include "engine/effects/EMirrorPortal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/ELights.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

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

// ---- A room in the mirror, drawn ---------------------------------------------------------------

// One flat-coloured quad of the room, corners in order around it.
struct MirrorRoomQuad {
  EVec3 corners[4];
  int colour[3] = {0, 0, 0};
};

void MirrorRoomDrawQuad(ERC* rc, const MirrorRoomQuad& quad) {
  EGEVert strip[4];
  static const int kStripOrder[4] = {0, 1, 3, 2};
  for (int k = 0; k < 4; ++k) {
    const EVec3& c = quad.corners[kStripOrder[k]];
    strip[k].m_position = EVec4(c.x, c.y, c.z, 1.0f);
    for (int i = 0; i < 3; ++i) strip[k].m_colour[i] = quad.colour[i];
    strip[k].m_colour[3] = 255;
  }
  rc->TriStrip(strip, 4);
}

// An axis-aligned box from `lo` to `hi` whose faces have their own colours: the face towards -y
// red, towards +y green, the top yellow, the sides orange and purple; the bottom is not drawn.
void MirrorRoomDrawBox(ERC* rc, const EVec3& lo, const EVec3& hi) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  const MirrorRoomQuad faces[] = {
      {{EVec3(x0, y0, z0), EVec3(x1, y0, z0), EVec3(x1, y0, z1), EVec3(x0, y0, z1)}, {210, 40, 40}},
      {{EVec3(x1, y1, z0), EVec3(x0, y1, z0), EVec3(x0, y1, z1), EVec3(x1, y1, z1)}, {40, 190, 60}},
      {{EVec3(x0, y0, z1), EVec3(x1, y0, z1), EVec3(x1, y1, z1), EVec3(x0, y1, z1)},
       {235, 215, 60}},
      {{EVec3(x0, y1, z0), EVec3(x0, y0, z0), EVec3(x0, y0, z1), EVec3(x0, y1, z1)},
       {230, 130, 30}},
      {{EVec3(x1, y0, z0), EVec3(x1, y1, z0), EVec3(x1, y1, z1), EVec3(x1, y0, z1)},
       {130, 60, 170}},
  };
  for (const MirrorRoomQuad& face : faces) MirrorRoomDrawQuad(rc, face);
}

// The room in front of the mirror (which hangs in the plane y = 2): a checkered floor, a box
// standing before the mirror, and a blue board behind the camera that only the mirror shows. With
// `wall`, the wall the mirror hangs on (just behind it) and the mirror's frame (just in front).
void MirrorRoomDraw(ERC* rc, bool wall) {
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 8; ++column) {
      const float x = -4.0f + float(column), y = -8.0f + float(row);
      const int v = ((row + column) & 1) != 0 ? 200 : 70;
      MirrorRoomDrawQuad(rc, {{EVec3(x, y, 0.0f), EVec3(x + 1.0f, y, 0.0f),
                               EVec3(x + 1.0f, y + 1.0f, 0.0f), EVec3(x, y + 1.0f, 0.0f)},
                              {v, v, v}});
    }
  }
  MirrorRoomDrawBox(rc, EVec3(-1.1f, 0.2f, 0.0f), EVec3(-0.3f, 1.0f, 0.8f));
  MirrorRoomDrawQuad(rc, {{EVec3(0.7f, -8.5f, 0.6f), EVec3(-0.7f, -8.5f, 0.6f),
                           EVec3(-0.7f, -8.5f, 2.2f), EVec3(0.7f, -8.5f, 2.2f)},
                          {50, 90, 230}});
  if (!wall) return;
  MirrorRoomDrawQuad(rc, {{EVec3(-4.0f, 2.02f, 0.0f), EVec3(4.0f, 2.02f, 0.0f),
                           EVec3(4.0f, 2.02f, 3.5f), EVec3(-4.0f, 2.02f, 3.5f)},
                          {205, 185, 150}});
  const int wood[3] = {95, 60, 35};
  const float fy = 1.99f;
  const MirrorRoomQuad frame[] = {
      {{EVec3(-1.4f, fy, 0.1f), EVec3(1.4f, fy, 0.1f), EVec3(1.4f, fy, 0.3f),
        EVec3(-1.4f, fy, 0.3f)}},
      {{EVec3(-1.4f, fy, 2.5f), EVec3(1.4f, fy, 2.5f), EVec3(1.4f, fy, 2.7f),
        EVec3(-1.4f, fy, 2.7f)}},
      {{EVec3(-1.4f, fy, 0.3f), EVec3(-1.2f, fy, 0.3f), EVec3(-1.2f, fy, 2.5f),
        EVec3(-1.4f, fy, 2.5f)}},
      {{EVec3(1.2f, fy, 0.3f), EVec3(1.4f, fy, 0.3f), EVec3(1.4f, fy, 2.5f),
        EVec3(1.2f, fy, 2.5f)}},
  };
  for (MirrorRoomQuad bar : frame) {
    for (int i = 0; i < 3; ++i) bar.colour[i] = wood[i];
    MirrorRoomDrawQuad(rc, bar);
  }
}

// A 16 x 16 pane: a faint blue-white glass with two brighter diagonal streaks, mostly clear.
std::vector<uint8_t> MirrorGlassTexture() {
  TextureFile t;
  t.width = t.height = 16;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int d = (x + y) % 16;
      const bool streak = d == 3 || d == 4 || d == 9;
      pixels.insert(pixels.end(), {200, 225, 255, uint8_t(streak ? 120 : 45)});
    }
  }
  t.levels = {pixels};
  return WriteTextureFile(t);
}

// The room's surfaces: unlit, their vertex colours as they are, depth tested and written.
std::vector<uint8_t> MirrorRoomShader() {
  ShaderFile shader;
  shader.renderFlags = 0;
  return WriteShaderFile(shader);
}

// The mirror's surface: the glass blended over the reflection, lit by the ambient light alone
// (the portal's quad carries black vertex colours and no normals).
std::vector<uint8_t> MirrorSurfaceShader() {
  ShaderFile shader;
  shader.renderFlags = EShaderDef::kLighting;
  for (float& c : shader.colour1) c = 1.0f;
  shader.passes[0].textureId = EResourceManager::CalcId("GLASS");
  shader.passes[0].renderStates |= EShaderRenderPassDef::kAlphaBlend;
  shader.passes[0].blendMode = 0x44;  // source alpha between the glass and the reflection
  return WriteShaderFile(shader);
}

// A room with a mirror on its far wall: the reflected room through the portal, the mirror's
// surface over it, then the room itself. The mirror shows the box's green back and the blue board
// behind the camera; its glass tints the reflection; the box in front of it hides part of it.
TEST(EMirrorPortalGoldenTest, ARoomInTheMirrorMatchesTheReviewedPicture) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  ResourceArchiveTestDisc disc;
  disc.AddType("textures", {{"GLASS", MirrorGlassTexture()}});
  disc.AddType("shaders", {{"ROOM", MirrorRoomShader()}, {"MIRROR", MirrorSurfaceShader()}});
  ASSERT_TRUE(disc.WriteIndex());
  ngctest::ConsoleResourceGraphics gfx;
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
  EShader::DirtyShader();
  std::vector<uint8_t> rgb;
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    ERShader* room =
        static_cast<ERShader*>(_shaderman.AddRef(EResourceManager::CalcId("ROOM"), nullptr, 0));
    ASSERT_NE(room, nullptr);
    ENgcRC rc;
    rc.Init(kRCImmediate);
    ELights lights{};
    lights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
    rc.Lights(&lights);
    rc.SetGeometryModes(0);  // no culling: the reflection turns every face around
    E3DWindow window;
    const float aspect = gfx.GetScreenAspect();
    window.SetProjection(45.0f, aspect, 0.1f, 100.0f);
    window.SetLookAt(EVec3(0.6f, -6.0f, 1.7f), EVec3(0.0f, 2.0f, 1.2f), EVec3(0.0f, 0.0f, 1.0f));
    {
      EMirrorPortal portal;
      portal.SetCorner(0, EVec3(-1.2f, 2.0f, 0.3f));
      portal.SetCorner(1, EVec3(1.2f, 2.0f, 0.3f));
      portal.SetCorner(2, EVec3(1.2f, 2.0f, 2.5f));
      portal.SetCorner(3, EVec3(-1.2f, 2.0f, 2.5f));
      portal.SetMirrorShader(EResourceManager::CalcId("MIRROR"));
      ASSERT_NE(portal.GetShader(), nullptr);
      // The portal's field of view spans the screen's width: the window's 45 degrees of height.
      portal.SetProjectionParams(45.0f * float(kWidth) / float(kHeight), 0.0001f, 1000.0f);

      _ngcRenderer.ClearRect(EVec4(0.0f, 0.0f, float(kWidth), float(kHeight)),
                             EVec4(0.1f, 0.1f, 0.12f, 1.0f));
      window.Select(&rc);
      rc.ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
      portal.StartRendering(window, &rc);
      room->Select(&rc, 0);
      MirrorRoomDraw(&rc, false);
      portal.StopRendering(window, &rc);
      room->Select(&rc, 0);
      MirrorRoomDraw(&rc, true);
      GXDrawDone();
    }
    ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    rc.Terminate();
    delete rc.DetachList();
    room->DelRef();
  });
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(rgb.empty());
  EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "mirror_room", rgb,
                                      kWidth, kHeight));
}

}  // namespace
