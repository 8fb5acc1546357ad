// Welding the shared vertices of two body-part models written by tools/gfxres: clusters move to
// the midpoint of the two models' averages with the first model's normal, integer vertices weld
// only when equal, the tolerance shrinks with the first model's scale (a scale of 0 counts as 1),
// and models that are not weldable or whose layouts differ are left alone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/ModelWriter.h"

namespace {

struct WeldVertex {
  float x, y, z;
  int8_t nx, ny, nz;
};

// A weldable model with one plain strip of these vertices (4 values a position, 16-bit for
// integer vertices), its bound box the given extent from the origin.
ModelFile WeldModel(const std::vector<WeldVertex>& vertices, bool intVerts, float scale = 1.0f,
                    EVec3 extent = EVec3(2, 1, 1)) {
  ModelStripSet set;
  set.flags = ESubModelShader::kNormals | (intVerts ? ESubModelShader::kShortData : 0);
  ModelStrip strip;
  for (const WeldVertex& v : vertices) {
    // Integer vertices are the 16-bit values themselves: the writer scales by 4096.
    const float k = intVerts ? 1.0f / 4096.0f : 1.0f;
    strip.positions.insert(strip.positions.end(), {v.x * k, v.y * k, v.z * k, 0});
    strip.normals.insert(strip.normals.end(), {v.nx, v.ny, v.nz, 0});
  }
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  m.loadFlags = 0x02;  // weldable
  m.intVerts = intVerts ? 1 : 0;
  m.scale = scale;
  m.boundBox[3] = extent.x, m.boundBox[4] = extent.y, m.boundBox[5] = extent.z;
  return m;
}

class ModelWeldTest : public ::testing::Test {
 protected:
  ERModel& Load(ERModel& model, const ModelFile& file) {
    EXPECT_TRUE(model.LoadModel(m_disc.Open(WriteModelFile(file)), 0));
    return model;
  }
  static const ESMSStrip& WeldStrip(const ERModel& m) {
    return m.GetSubModels()[0].GetStripSets()[0].GetStrips()[0];
  }
  static EVec3 FloatAt(const ERModel& m, int v) {
    const auto* p = static_cast<const float*>(WeldStrip(m).positions) + v * 4;
    return EVec3(p[0], p[1], p[2]);
  }
  static const int16_t* ShortAt(const ERModel& m, int v) {
    return static_cast<const int16_t*>(WeldStrip(m).positions) + v * 4;
  }
  static const int8_t* NormalAt(const ERModel& m, int v) { return WeldStrip(m).normals + v * 4; }

  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERModel m_first;
  ERModel m_other;
};

TEST_F(ModelWeldTest, AClusterMovesToTheMidpointOfBothModelsAveragesWithTheFirstsNormal) {
  // Two coincident vertices in the first model, one nearby in the other, and a far one each.
  Load(m_first,
       WeldModel({{1, 1, 0, 127, 0, 0}, {1, 1, 0, 0, 127, 0}, {2, 0, 0, 0, 0, 127}}, false));
  Load(m_other, WeldModel({{1.006f, 1, 0, 0, 0, -127}, {0, 0, 1, 0, 0, -127}}, false));
  m_first.WeldSharedVerts(&m_other, 0.01f);
  const EVec3 mid(1.003f, 1, 0);
  for (const EVec3& p : {FloatAt(m_first, 0), FloatAt(m_first, 1), FloatAt(m_other, 0)}) {
    EXPECT_NEAR(p.x, mid.x, 1e-6f);
    EXPECT_EQ(p.y, 1.0f);
  }
  // The common normal is the first model's average, normalised: (0.707, 0.707, 0) as bytes.
  for (const int8_t* n : {NormalAt(m_first, 0), NormalAt(m_first, 1), NormalAt(m_other, 0)}) {
    EXPECT_EQ(n[0], 89);
    EXPECT_EQ(n[1], 89);
    EXPECT_EQ(n[2], 0);
  }
  EXPECT_EQ(FloatAt(m_first, 2), EVec3(2, 0, 0));
  EXPECT_EQ(FloatAt(m_other, 1), EVec3(0, 0, 1));
  EXPECT_EQ(NormalAt(m_other, 1)[2], -127);
}

TEST_F(ModelWeldTest, IntegerVerticesWeldOnlyWhenEqual) {
  Load(m_first, WeldModel({{4096, 4096, 0, 127, 0, 0}}, true));
  Load(m_other, WeldModel({{4096, 4096, 0, 0, 127, 0}, {4097, 4096, 0, 0, 127, 0}}, true));
  m_first.WeldSharedVerts(&m_other, 0.0001f);
  EXPECT_EQ(NormalAt(m_other, 0)[0], 127);  // welded: the first model's normal
  EXPECT_EQ(NormalAt(m_other, 1)[0], 0);    // one unit off: left alone
  EXPECT_EQ(ShortAt(m_other, 1)[0], 4097);
  EXPECT_EQ(ShortAt(m_first, 0)[0], 4096);
}

TEST_F(ModelWeldTest, TheToleranceShrinksWithTheFirstModelsScaleAndAScaleOfZeroCountsAsOne) {
  struct Case {
    float scale;
    float otherX;
    bool welds;
  };
  const Case cases[] = {
      {1.0f, 1.006f, true}, {2.0f, 1.006f, false},  // tolerance 0.005
      {2.0f, 1.004f, true}, {0.0f, 1.006f, true},   // as scale 1
      {0.0f, 5.0f, false},                          // not everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.otherX);
    ERModel first;
    ERModel other;
    Load(first, WeldModel({{1, 1, 0, 127, 0, 0}}, false, c.scale));
    Load(other, WeldModel({{c.otherX, 1, 0, 0, 127, 0}}, false));
    first.WeldSharedVerts(&other, 0.01f);
    EXPECT_EQ(FloatAt(other, 0).x != c.otherX, c.welds);
    EXPECT_EQ(FloatAt(first, 0).x != 1.0f, c.welds);
  }
}

TEST_F(ModelWeldTest, VerticesAreComparedAlongTheFirstModelsLongestAxis) {
  // The vertices lie apart on y only. A cube sorts along x, so the search along x finds the
  // partner; so do boxes longest on y or z.
  for (EVec3 extent : {EVec3(1, 1, 1), EVec3(1, 3, 1), EVec3(1, 1, 3)}) {
    SCOPED_TRACE(testing::Message() << extent.x << " " << extent.y << " " << extent.z);
    ERModel first;
    ERModel other;
    Load(first, WeldModel({{0, 1, 0, 127, 0, 0}}, false, 1.0f, extent));
    Load(other, WeldModel({{0, 1.004f, 0, 0, 127, 0}}, false));
    first.WeldSharedVerts(&other, 0.01f);
    EXPECT_NEAR(FloatAt(other, 0).y, 1.002f, 1e-6f);
  }
}

TEST_F(ModelWeldTest, ModelsNotWeldableOrOfAnotherLayoutAreLeftAlone) {
  ModelFile plain = WeldModel({{1, 1, 0, 0, 127, 0}}, false);
  plain.loadFlags = 0;
  Load(m_first, WeldModel({{1, 1, 0, 127, 0, 0}}, false));
  Load(m_other, plain);
  m_first.WeldSharedVerts(&m_other, 0.01f);
  m_first.WeldSharedVerts(nullptr, 0.01f);
  EXPECT_EQ(NormalAt(m_other, 0)[1], 127);
  // The first model's integer vertices would read the other's floats as 16-bit values, and its
  // floats would read past the other's 16-bit positions: such strip sets take no part.
  ERModel ints;
  Load(ints, WeldModel({{4096, 4096, 0, 127, 0, 0}}, true));
  ERModel floats;
  Load(floats, WeldModel({{1, 1, 0, 0, 127, 0}}, false));
  ints.WeldSharedVerts(&floats, 0.0001f);
  floats.WeldSharedVerts(&ints, 1000.0f);
  EXPECT_EQ(NormalAt(floats, 0)[1], 127);
  EXPECT_EQ(ShortAt(ints, 0)[0], 4096);
}

}  // namespace
