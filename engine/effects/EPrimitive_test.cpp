// The debug primitives: the colour rule, the circle's points, the sphere's strips, the box's six
// faces and the arrow's state and strips, seen through a context that keeps what it is given.
#include "engine/effects/EPrimitive.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/GraphicsTestSupport.h"

namespace {

struct PrimitiveStrip {
  bool lines;
  std::vector<EGEVert> vertices;
};

// Keeps copies of the submitted vertices, because the arrays passed in belong to the drawing
// function or to frame memory. Of the blend calls it stores the first four arguments in order and
// only the latest alpha.
class PrimitiveCapturingRC : public ERC {
 public:
  void TriStrip(const EGEVert* vertices, int count) override {
    strips.push_back({false, std::vector<EGEVert>(vertices, vertices + count)});
  }
  void LineStrip(const EGEVert* vertices, int count) override {
    strips.push_back({true, std::vector<EGEVert>(vertices, vertices + count)});
  }
  void SetBlendMode(int a, int b, int c, int d, float alpha, int e) override {
    blends.push_back({a, b, c, d});
    blendAlpha = alpha;
  }
  void SetRasterModes(unsigned int bits, int set) override { rasterModes = bits; }
  std::vector<PrimitiveStrip> strips;
  std::vector<std::array<int, 4>> blends;
  // Starts at a value no test passes as alpha, so an untouched field can be told from a recorded
  // one.
  float blendAlpha = -1.0f;
  unsigned int rasterModes = 0;
};

class EPrimitiveTest : public testing::Test {
 protected:
  void SetUp() override { m_rc.Init(kRCDisplayList); }
  void TearDown() override {
    // The list is detached only after Terminate, and the fixture then deletes it.
    m_rc.Terminate();
    delete m_rc.DetachList();
  }
  // Declaration order matters: the device is built from m_gfx, and members are destroyed in
  // reverse, so the context goes first and the graphics last.
  gfxtest::TestGraphics m_gfx;
  gfxtest::ScopedDevice m_device{m_gfx};
  PrimitiveCapturingRC m_rc;
};

TEST_F(EPrimitiveTest, ColoursScaleBy128AndHoldToAByte) {
  struct Case {
    EVec4 colour;
    std::array<int, 4> expected;
  };
  // The cases cover plain scaling, both limits and truncation: 3 gives 384 and is held to 255, -1
  // gives -128 and is held to 0, and 1.99 gives 254.72, which is cut to 254.
  const Case cases[] = {{EVec4(1, 1, 1, 1), {128, 128, 128, 128}},
                        {EVec4(3, 0, 0, 1), {255, 0, 0, 128}},
                        {EVec4(-1, 0.5f, 1.99f, 0), {0, 64, 254, 0}}};
  for (const Case& c : cases) {
    EGEVert v;
    EPrimitive::SetVertexColour(v, c.colour);
    EXPECT_EQ((std::array<int, 4>{v.m_colour[0], v.m_colour[1], v.m_colour[2], v.m_colour[3]}),
              c.expected);
  }
}

TEST_F(EPrimitiveTest, WireCircleAboutZPutsSineInXAndCosineInY) {
  EPrimitive::WireCircle(&m_rc, 1.0f, 2, EVec4(1, 1, 1, 1), 4, EVec3(0, 0, 0));
  ASSERT_EQ(m_rc.strips.size(), 1u);
  const std::vector<EGEVert>& v = m_rc.strips[0].vertices;
  ASSERT_EQ(v.size(), 5u);
  // Four segments step by a quarter turn from angle 0, where the sine is 0 and the cosine 1; the
  // fifth point repeats the first.
  const float expected[5][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(v[i].m_position.x, expected[i][0], 1e-6f) << i;
    EXPECT_NEAR(v[i].m_position.y, expected[i][1], 1e-6f) << i;
    EXPECT_EQ(v[i].m_position.z, 0.0f);
  }
  // A wire sphere: rings circles about each axis, none at the poles.
  m_rc.strips.clear();
  EPrimitive::WireSphere(&m_rc, EBoundSphere(EVec3(0, 0, 0), 2.0f), EVec4(1, 1, 1, 1), 8, 3);
  // Three axes with three rings each, submitted axis by axis, so strips 6 to 8 are the circles
  // about z.
  ASSERT_EQ(m_rc.strips.size(), 9u);
  // The middle ring about z is the equator, radius 2.
  EXPECT_NEAR(m_rc.strips[7].vertices[0].m_position.y, 2.0f, 1e-5f);
  // The lowest ring about z lies at half the radius below the centre, which is 2 x -0.5.
  EXPECT_NEAR(m_rc.strips[6].vertices[0].m_position.z, -1.0f, 1e-5f);  // t = -0.5
}

TEST_F(EPrimitiveTest, SphereIsOneClosedStripABand) {
  EPrimitive::Sphere(&m_rc, EBoundSphere(EVec3(1, 2, 3), 2.0f), EVec4(1, 1, 1, 1), 6, 2, 1);
  ASSERT_EQ(m_rc.strips.size(), 6u);
  for (const PrimitiveStrip& s : m_rc.strips) {
    // Six steps around plus the closing pair make 2 x 7 vertices; the last two must repeat the
    // first two.
    ASSERT_EQ(s.vertices.size(), 14u);
    EXPECT_EQ(s.vertices[12].m_position, s.vertices[0].m_position);
    EXPECT_EQ(s.vertices[13].m_position, s.vertices[1].m_position);
    for (const EGEVert& v : s.vertices) {
      const EVec3 d(v.m_position.x - 1, v.m_position.y - 2, v.m_position.z - 3);
      EXPECT_NEAR(d.Mag(), 2.0f, 1e-4f);
    }
  }
  // From the north pole down.
  EXPECT_NEAR(m_rc.strips[0].vertices[0].m_position.z, 5.0f, 1e-5f);
  // At the pole the cosine is exactly 1, so truncation still leaves the full 127.
  EXPECT_EQ(m_rc.strips[0].vertices[0].m_normal[2], 127);
  // Vertex 1 is on the lower edge of the last band, the south pole: centre z 3 minus radius 2.
  EXPECT_NEAR(m_rc.strips[5].vertices[1].m_position.z, 1.0f, 1e-5f);
}

TEST_F(EPrimitiveTest, CubeCoversEveryFaceAndArrowBlendsWhenSeeThrough) {
  EBound3 box(EVec3(0, 0, 0));
  box.max = EVec3(1, 2, 3);
  EPrimitive::Cube(&m_rc, box, EVec4(1, 1, 1, 1));
  ASSERT_EQ(m_rc.strips.size(), 2u);
  EXPECT_EQ(m_rc.strips[0].vertices.size(), 12u);
  EXPECT_EQ(m_rc.strips[1].vertices.size(), 4u);
  // Each triangle lies on a face; each of the six faces gets two.
  std::multiset<int> faces;
  for (const PrimitiveStrip& s : m_rc.strips) {
    // Every three consecutive strip vertices form a triangle. One that shares a coordinate on some
    // axis lies in that axis's face, numbered axis x 2 for the side at 0 and one more for the
    // other, so a triangle at x = 1 counts for face 1.
    for (size_t i = 0; i + 2 < s.vertices.size(); ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        const float a = s.vertices[i].m_position[axis];
        if (s.vertices[i + 1].m_position[axis] == a && s.vertices[i + 2].m_position[axis] == a)
          faces.insert(axis * 2 + (a == 0.0f ? 0 : 1));
      }
    }
  }
  for (int f = 0; f < 6; ++f) EXPECT_EQ(faces.count(f), 2u) << f;
  EXPECT_EQ(m_rc.blends, (std::vector<std::array<int, 4>>{{2, 2, 2, 0}}));

  // Both records are cleared so that the checks below see only what the arrow submits.
  m_rc.strips.clear();
  m_rc.blends.clear();
  // The shaft runs along z to reach the branch with fixed side axes, and the alpha of 0.5 selects
  // blending.
  EPrimitive::Vector(&m_rc, EVec3(0, 0, 0), EVec3(0, 0, 4), 1.0f, EVec4(1, 0, 0, 0.5f));
  ASSERT_EQ(m_rc.strips.size(), 3u);
  EXPECT_EQ(m_rc.strips[0].vertices.size(), 2u);
  EXPECT_EQ(m_rc.strips[1].vertices.size(), 3u);
  EXPECT_EQ(m_rc.strips[2].vertices.size(), 7u);
  // Parallel to z: the wings spread along x, 0.25 of the head size, from 1 back along the shaft.
  EXPECT_EQ(m_rc.strips[1].vertices[0].m_position, EVec3(0.25f, 0, 3));
  // The opaque box never sets raster modes, so this value can only come from the arrow.
  EXPECT_EQ(m_rc.rasterModes, 0x50u);
  EXPECT_EQ(m_rc.blends, (std::vector<std::array<int, 4>>{{0, 1, 0, 1}}));
  EXPECT_EQ(m_rc.blendAlpha, 0.5f);

  m_rc.strips.clear();
  EPrimitive::LineStrips(&m_rc, {EVec3(0, 0, 0), EVec3(1, 1, 0), EVec3(2, 0, 0)},
                         EVec4(0, 1, 0, 1));
  ASSERT_EQ(m_rc.strips.size(), 1u);
  EXPECT_EQ(m_rc.strips[0].vertices.size(), 3u);
  // The normal has to survive on the last point too, since it is written separately for each
  // vertex.
  EXPECT_EQ(m_rc.strips[0].vertices[2].m_normal[2], 127);
  EXPECT_EQ(m_rc.strips[0].vertices[1].m_colour[1], 128);
}

}  // namespace
