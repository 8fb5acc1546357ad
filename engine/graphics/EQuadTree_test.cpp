// Quad trees built over the strip sets of models written by tools/gfxres, and ray casts through
// them down to single triangles: placement by level and quadrant, actual boxes, the vertical-line
// and ray queries, the hit record with its hint and coincidence test, and the triangle test.
#include "engine/graphics/EQuadTree.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/ModelWriter.h"

namespace {

// A 16-bit indexed strip of two triangles over the unit square moved to (x, y) at height z:
// entries (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1). Triangle 2 is the half below the
// diagonal, triangle 3 the half above it.
ModelStripSet QuadTreeTile(float x, float y, float z, uint32_t level, int32_t quadrant) {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kIndexed;
  ModelStrip strip;
  strip.positions = {x, y, z, 1, x + 1, y, z, 1, x, y + 1, z, 1, x + 1, y + 1, z, 1};
  strip.indices = ModelIndexBlock({{0}, {1}, {2}, {3}});
  strip.indices.vertexFlags = {10, 11, 12, 13};
  set.strips = {strip};
  set.box[0] = x, set.box[1] = y, set.box[2] = z;
  set.box[3] = x + 1, set.box[4] = y + 1, set.box[5] = z;
  set.quadTreeLevel = level;
  set.quadrant = quadrant;
  set.cellSize[0] = set.cellSize[1] = 1.0f;
  return set;
}

// One submodel over the ground square (0, 0)-(4, 4) under key 0: tile A at (0, 0) in quadrant 3
// of level 1, tile B at (2, 0) in quadrant 2 of level 1, tile C at (3, 3) two levels down.
ModelFile QuadTreeGround() {
  ModelFile m;
  m.version = 74;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{0, {0, 0, -10, 4, 4, 10}}};
  sub.stripSets = {QuadTreeTile(0, 0, 0, 1, 3), QuadTreeTile(2, 0, 0, 1, 2),
                   QuadTreeTile(3, 3, 1, 2, 1)};
  m.subModels = {sub};
  return m;
}

class QuadTreeTest : public ::testing::Test {
 protected:
  ESubModel& Load(const ModelFile& file) {
    EXPECT_TRUE(m_model.LoadModel(m_disc.Open(WriteModelFile(file)), 0));
    return const_cast<ESubModel&>(m_model.GetSubModels()[0]);
  }
  const EQuadTree& Root(int r = 0) { return *m_model.GetSubModels()[0].GetQuadTreeRoots()[r].tree; }

  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERModel m_model;
};

TEST_F(QuadTreeTest, StripSetsArePlacedByLevelAndQuadrantWithTheirActualBoxes) {
  ESubModel& sub = Load(QuadTreeGround());
  const EQuadTree& root = Root();
  ASSERT_EQ(root.GetSubModelShader(), nullptr);
  const EQuadTree* a = root.GetChild(3);
  const EQuadTree* b = root.GetChild(2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetSubModelShader(), &sub.GetStripSets()[0]);
  EXPECT_EQ(b->GetSubModelShader(), &sub.GetStripSets()[1]);
  EXPECT_EQ(a->GetLevel(), 1);
  // Quadrant 3 is the lower left quarter, 2 the lower right, with the parent's z range.
  EXPECT_EQ(a->GetCellBox().min, EVec3(0, 0, -10));
  EXPECT_EQ(a->GetCellBox().max, EVec3(2, 2, 10));
  EXPECT_EQ(b->GetCellBox().min, EVec3(2, 0, -10));
  // A leaf's actual box: the cell fraction about the cell's centre, 50 up and down.
  EXPECT_EQ(a->GetActualBox().min, EVec3(0, 0, -50));
  EXPECT_EQ(a->GetActualBox().max, EVec3(2, 2, 50));
  // Tile C sits two levels down: its level-1 parent (quadrant 1, the upper right) was made for it.
  const EQuadTree* parentC = root.GetChild(1);
  ASSERT_NE(parentC, nullptr);
  EXPECT_EQ(parentC->GetSubModelShader(), nullptr);
  const EQuadTree* c = parentC->GetChild(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetSubModelShader(), &sub.GetStripSets()[2]);
  EXPECT_EQ(c->GetCellBox().min, EVec3(3, 3, -10));
  EXPECT_EQ(c->GetCellBox().max, EVec3(4, 4, 10));
  EXPECT_EQ(root.GetChild(0), nullptr);
  // Inner boxes are the union of their children's.
  EXPECT_EQ(parentC->GetActualBox().min, EVec3(3, 3, -50));
  EXPECT_EQ(root.GetActualBox().min, EVec3(0, 0, -50));
  EXPECT_EQ(root.GetActualBox().max, EVec3(4, 4, 50));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sub.GetStripSets()[i].GetIndex(), i);
}

TEST_F(QuadTreeTest, KeysFollowTheShaderIdOrTheIndexAndUnplacedSetsStayOut) {
  // Keyed by shader id: a strip set whose id has no root is left out. Keyed by index (flag 13):
  // root 1 takes the second strip set.
  for (bool byIndex : {false, true}) {
    ModelFile m = QuadTreeGround();
    m.subModels[0].stripSets.resize(2);
    m.subModels[0].quadTrees = {ModelQuadTreeRoot{1, {0, 0, -10, 4, 4, 10}}};
    m.metadata[2] = byIndex ? 1 : 0;
    ESubModel& sub = Load(m);
    SCOPED_TRACE(byIndex);
    const EQuadTree& root = Root();
    EXPECT_EQ(root.GetChild(3), nullptr);
    if (byIndex) {
      ASSERT_NE(root.GetChild(2), nullptr);
      EXPECT_EQ(root.GetChild(2)->GetSubModelShader(), &sub.GetStripSets()[1]);
    } else {
      EXPECT_EQ(root.GetChild(2), nullptr);
    }
  }
  // A first strip set without placement (negative quadrant) leaves every one out.
  ModelFile m = QuadTreeGround();
  m.subModels[0].stripSets[0].quadrant = -1;
  Load(m);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(Root().GetChild(q), nullptr);
  // A placement deeper than the deepest level is left out, with no node made for it.
  m = QuadTreeGround();
  m.subModels[0].stripSets[2].quadTreeLevel = 1000000;
  Load(m);
  EXPECT_EQ(Root().GetChild(1), nullptr);
  ASSERT_NE(Root().GetChild(3), nullptr);
  // Roots are kept in key order; a second root under a key already held is dropped.
  m = QuadTreeGround();
  m.subModels[0].quadTrees = {ModelQuadTreeRoot{9, {}}, ModelQuadTreeRoot{0, {0, 0, 0, 4, 4, 0}},
                              ModelQuadTreeRoot{9, {}}};
  const auto& roots = Load(m).GetQuadTreeRoots();
  ASSERT_EQ(roots.GetSize(), 2);
  EXPECT_EQ(roots[0].key, 0u);
  EXPECT_EQ(roots[1].key, 9u);
}

TEST_F(QuadTreeTest, ADownwardRayHitsTheTriangleBelowAndARayBesideItMisses) {
  ESubModel& sub = Load(QuadTreeGround());
  struct Case {
    EVec3 at;
    bool hits;
    int stripSet;
    uint32_t triangle;
  };
  const Case cases[] = {
      {EVec3(0.25f, 0.5f, 10), true, 0, 2},   // below tile A's diagonal
      {EVec3(0.75f, 0.75f, 10), true, 0, 3},  // above it
      {EVec3(2.5f, 0.25f, 10), true, 1, 2},   // tile B
      {EVec3(3.5f, 3.5f, 10), true, 2, 3},    // tile C, one unit up
      {EVec3(1.5f, 0.5f, 10), false, -1, 0},  // inside A's box, beside its triangles
      {EVec3(5.0f, 5.0f, 10), false, -1, 0},  // outside every box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    RaycastLastHit hit;
    EVec3 point(0.0f);
    float distance = 100.0f;
    const EVec3 down(0, 0, -1);
    EXPECT_EQ(sub.RaycastIntersection(c.at, c.at, down, point, distance, false, true, &hit),
              c.hits);
    EXPECT_EQ(hit.stripSetIndex, c.stripSet);
    if (!c.hits) continue;
    const float z = c.stripSet == 2 ? 1.0f : 0.0f;
    EXPECT_EQ(point, EVec3(c.at.x, c.at.y, z));
    EXPECT_FLOAT_EQ(distance, 10.0f - z);
    EXPECT_EQ(hit.stripIndex, 0);
    EXPECT_EQ(hit.triangle, c.triangle);
    EXPECT_EQ(hit.vertexFlags, 10u + c.triangle);
  }
  // A slanted ray takes the ray query: from above tile B towards (2.5, 0.25, 0).
  RaycastLastHit hit;
  EVec3 point(0.0f);
  float distance = 100.0f;
  const EVec3 from(0.5f, 0.25f, 2.0f);
  EXPECT_TRUE(
      sub.RaycastIntersection(from, from, EVec3(1, 0, -1), point, distance, true, true, &hit));
  EXPECT_EQ(hit.stripSetIndex, 1);
  EXPECT_NEAR(point.x, 2.5f, 1e-5f);
}

TEST_F(QuadTreeTest, TheRecordsStripSetIsTriedFirstEvenOutsideTheTrees) {
  // Tile B has no root under its key: only the record's hint reaches it.
  ModelFile m = QuadTreeGround();
  m.subModels[0].stripSets[1].shaderId = 5;
  ESubModel& sub = Load(m);
  const EVec3 at(2.5f, 0.25f, 10);
  const EVec3 down(0, 0, -1);
  EVec3 point(0.0f);
  float distance = 100.0f;
  RaycastLastHit hit;
  EXPECT_FALSE(sub.RaycastIntersection(at, at, down, point, distance, true, false, &hit));
  hit.stripSetIndex = 1;
  EXPECT_FALSE(sub.RaycastIntersection(at, at, down, point, distance, true, true, &hit));
  EXPECT_TRUE(sub.RaycastIntersection(at, at, down, point, distance, true, false, &hit));
  EXPECT_EQ(hit.triangle, 2u);
  // A record naming a strip set, strip or triangle the submodel lacks is no hint.
  hit.stripSetIndex = 7;
  hit.stripIndex = 4;
  hit.triangle = 900;
  distance = 100.0f;
  EXPECT_FALSE(sub.RaycastIntersection(at, at, down, point, distance, true, false, &hit));
  ESubModelShader& set = sub.GetStripSets()[0];
  hit.triangle = 900;
  EXPECT_FALSE(set.RaycastIntersectionStripLast(0, at, down, point, distance, &hit));
  // The last triangle alone: the record's triangle 3 is tested, triangle 2 is not.
  const EVec3 onTwo(0.25f, 0.25f, 10);
  hit.triangle = 3;
  EXPECT_FALSE(set.RaycastIntersectionStripLast(0, onTwo, down, point, distance, &hit));
  hit.triangle = 2;
  EXPECT_TRUE(set.RaycastIntersectionStripLast(0, onTwo, down, point, distance, &hit));
  // An invalidated record is no hint.
  distance = 100.0f;
  hit.Invalidate();
  EXPECT_FALSE(set.RaycastIntersectionStripLast(0, onTwo, down, point, distance, &hit));
}

TEST_F(QuadTreeTest, TwoHitsOnTrianglesSharingAnEdgeCoincideInTwoVertices) {
  Load(QuadTreeGround());
  RaycastLastHit a;
  RaycastLastHit b;
  for (RaycastLastHit* h : {&a, &b}) {
    h->instanceIndex = 0;
    h->subModelIndex = 0;
    h->stripSetIndex = 0;
    h->stripIndex = 0;
  }
  a.triangle = 2;
  b.triangle = 3;
  EVec3 out[9];
  ASSERT_EQ(RaycastLastHit::CoincidenceTest(a, b, out, &m_model), 2);
  // Entries 1 and 2, in a's order.
  EXPECT_EQ(out[0], EVec3(1, 0, 0));
  EXPECT_EQ(out[1], EVec3(0, 1, 0));
  EXPECT_EQ(RaycastLastHit::CoincidenceTest(a, a, out, &m_model), 3);
  RaycastLastHit other = b;
  other.stripSetIndex = 1;
  EXPECT_EQ(RaycastLastHit::CoincidenceTest(a, other, out, &m_model), 0);
  b.Invalidate();
  EXPECT_EQ(RaycastLastHit::CoincidenceTest(a, b, out, &m_model), 0);
  b = a;
  b.instanceIndex = -1;
  EXPECT_EQ(RaycastLastHit::CoincidenceTest(a, b, out, &m_model), 0);
  b = a;
  b.triangle = 4;  // past the strip's entries
  EXPECT_EQ(RaycastLastHit::CoincidenceTest(a, b, out, &m_model), 0);
}

TEST(QuadTreeTriangleTest, RaysAgainstOneTriangle) {
  const EVec3 A(0, 0, 0), B(1, 0, 0), C(0, 1, 0);  // normal +z
  struct Case {
    EVec3 origin, direction;
    float distance;
    bool twoSided, hits;
  };
  const Case cases[] = {
      {EVec3(0.2f, 0.2f, 1), EVec3(0, 0, -1), 1.0f, true, true},    // exactly at the distance
      {EVec3(0.2f, 0.2f, 1), EVec3(0, 0, -1), 0.99f, true, false},  // beyond it
      {EVec3(0.2f, 0.2f, 1), EVec3(0, 0, -1), 5.0f, false, true},   // facing the ray
      {EVec3(0.2f, 0.2f, -1), EVec3(0, 0, 1), 5.0f, false, false},  // one-sided, from behind
      {EVec3(0.2f, 0.2f, -1), EVec3(0, 0, 1), 5.0f, true, true},    // two-sided, from behind
      {EVec3(0.2f, 0.2f, 1), EVec3(0, 0, 1), 5.0f, true, false},    // pointing away
      {EVec3(-1, 0.2f, 0), EVec3(1, 0, 0), 5.0f, true, false},      // edge-on
      {EVec3(0.6f, 0.6f, 1), EVec3(0, 0, -1), 5.0f, true, false},   // beside the hypotenuse
      {EVec3(0.5f, 0.5f, 1), EVec3(0, 0, -1), 5.0f, true, true},    // on it
      {EVec3(-0.1f, 0.5f, 1), EVec3(0, 0, -1), 5.0f, true, false},  // left of the y edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin.x << " " << c.origin.y << " " << c.origin.z << " d "
                                    << c.distance << " two " << c.twoSided);
    float distance = c.distance;
    EVec3 point(9.0f);
    EXPECT_EQ(_RayTriIntersection(c.origin, c.direction, A, B, C, distance, point, c.twoSided),
              c.hits);
    if (c.hits) {
      EXPECT_EQ(point, EVec3(c.origin.x, c.origin.y, 0));
      EXPECT_FLOAT_EQ(distance, 1.0f);
    } else {
      EXPECT_EQ(distance, c.distance);
    }
  }
  // A triangle whose second edge is vertical in the projection (|bi| small) takes the other form.
  float distance = 5.0f;
  EVec3 point(0.0f);
  EXPECT_TRUE(_RayTriIntersection(EVec3(0.2f, 0.3f, 1), EVec3(0, 0, -1), EVec3(0, 0, 0),
                                  EVec3(0, 1, 0), EVec3(1, 0, 0), distance, point, true));
  EXPECT_FALSE(_RayTriIntersection(EVec3(0.7f, 0.7f, 1), EVec3(0, 0, -1), EVec3(0, 0, 0),
                                   EVec3(0, 1, 0), EVec3(1, 0, 0), distance, point, true));
}

TEST(QuadTreeNodeTest, EmptyTreesSelectNothingAndParentsAreMadeWhereTheCentreLies) {
  EQuadTree root(EVec3(0, 0, 0), EVec3(4, 4, 0));
  EXPECT_EQ(root.GetActualBox().min, EVec3(3.40282e+38f));
  EXPECT_EQ(root.GetChildBoundingBox(EQuadTree::kQuadrant0).min, EVec3(0, 2, 0));
  EXPECT_EQ(root.GetChildBoundingBox(EQuadTree::kQuadrant1).min, EVec3(2, 2, 0));
  TArray<ESubModelShader*> out;
  // No strip set anywhere: an empty root selects nothing, whatever the ray.
  root.UpdateActualBoundingBox();
  root.GetSMSListForRayIntersection2D(EVec3(1, 1, 0), out);
  root.GetSMSListForRayIntersection(EVec3(1, 1, 5), EVec3(0.5f, 0, -1), out);
  EXPECT_EQ(out.GetSize(), 0);
  // A centre outside the cell finds no parent and makes no node.
  EXPECT_EQ(root.ComputeParentForSMS(EBound3(EVec3(9, 9, 0)), 3), nullptr);
  EXPECT_EQ(root.GetChild(0), nullptr);
  EQuadTree* deep = root.ComputeParentForSMS(EBound3(EVec3(1, 3, 0)), 2);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->GetLevel(), 2);
  EXPECT_EQ(deep->GetParent(), root.GetChild(0));
  // The centre lies on every quarter's corner: the first quadrant that holds it wins.
  EXPECT_EQ(deep->GetQuadrant(), EQuadTree::kQuadrant0);
  EQuadTree* lower = root.ComputeParentForSMS(EBound3(EVec3(0, 2, 0), EVec3(1, 3, 0)), 2);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->GetParent(), root.GetChild(0));
  EXPECT_EQ(lower->GetQuadrant(), EQuadTree::kQuadrant3);
}

}  // namespace

namespace {

TEST_F(QuadTreeTest, TheFrustumKeepsTheStripSetsInViewAndTheWantedOnes) {
  Load(QuadTreeGround());
  // A narrow camera looking along y at x = 0.5 sees tile A's box only.
  E3DWindow window;
  window.SetOutputCoordinates(TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
  window.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
  window.SetProjection(2.0f, 1.0f, 1.0f, 100.0f);
  window.SetLookAt(EVec3(0.5f, -30.0f, 0.0f), EVec3(0.5f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
  TArray<unsigned int> visible;
  TArray<EBound3> boxes;
  Root().GetSMSListForFrustumVisibility(&window, visible, &boxes);
  ASSERT_EQ(visible.GetSize(), 1);
  EXPECT_EQ(visible[0], 0u);
  EXPECT_EQ(boxes[0].max, EVec3(2, 2, 50));
  // Looking from above, every tile is in view; the filtered form keeps the wanted ones with the
  // centres of their boxes.
  window.SetProjection(60.0f, 1.0f, 1.0f, 100.0f);
  window.SetLookAt(EVec3(2, 2, 80), EVec3(2, 2, 0), EVec3(0, 1, 0));
  visible.RemoveAll();
  Root().GetSMSListForFrustumVisibility(&window, visible, nullptr);
  EXPECT_EQ(visible.GetSize(), 3);
  TArray<unsigned int> wanted;
  wanted.Add(2);
  wanted.Add(9);
  TArray<EVec3> centres;
  visible.RemoveAll();
  Root().GetSMSListForFrustumVisibility(&window, visible, wanted, centres);
  ASSERT_EQ(visible.GetSize(), 1);
  EXPECT_EQ(visible[0], 2u);
  EXPECT_EQ(centres[0], EVec3(3.5f, 3.5f, 0));
}

}  // namespace
