// Static-model and static sub-model instances over models and shaders written by tools/gfxres and
// loaded through their managers: set-up, scale, digests, bounds, drawing opaque pieces at once and
// translucent ones through the order table, shader changes.
#include "game/level/EIStaticModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// Ids are computed from names, so a test can ask for a resource by the name that SetUp gave it on
// the disc.
uint32_t StaticId(const char* name) { return EResourceManager::CalcId(name); }

// One float triangle drawn with the shader.
ModelStripSet StaticPiece(const char* shader) {
  ModelStripSet set;
  set.shaderId = StaticId(shader);
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 2, 3, 1};
  set.strips = {strip};
  return set;
}

// Each inner list makes one sub-model, with one strip set for each shader name. Digest order and
// running set positions in the tests follow from the order of these lists.
ModelFile StaticModelFile(float scale, std::vector<std::vector<const char*>> subModels) {
  ModelFile m;
  m.scale = scale;
  for (const auto& shaders : subModels) {
    ModelSubModel sub;
    for (const char* s : shaders) sub.stripSets.push_back(StaticPiece(s));
    m.subModels.push_back(sub);
  }
  // The box has sides 1, 2 and 3, and the bounds tests build on these numbers. It is written
  // separately from the strip positions. The sphere sits at the box's centre with radius 2, a
  // little more than the half diagonal of about 1.87.
  const float box[6] = {0, 0, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[0] = 0.5f;
  m.boundSphere[1] = 1.0f;
  m.boundSphere[2] = 1.5f;
  m.boundSphere[3] = 2.0f;
  return m;
}

// Alpha comes from the blend state of pass 0 and not from the surface flags. An alpha shader
// written with 0x4000 therefore lacks 0x1000, which is the case where UpdateShaderFlags adds
// kAlphaFlag.
std::vector<uint8_t> StaticShader(uint32_t surfaceFlags, bool alpha) {
  ShaderFile s;
  s.surfaceFlags = surfaceFlags;
  if (alpha) {
    s.passes[0].renderStates = 0x0048;  // blended
    s.passes[0].blendMode = 0x01;
  }
  return WriteShaderFile(s);
}

// Writes a small set of shaders and models to a test disc, then lets each test run its body with
// the resource managers up.
class StaticModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.AddType("shaders", {{"OPAQUE", StaticShader(0x2000, false)},
                               {"GLASS", StaticShader(0x4000, true)},
                               {"FLOORSH", StaticShader(0x2000 | 0x800, false)},
                               {"OTHER", StaticShader(0x2000, false)},
                               {"NEWONE", StaticShader(0x2000, false)}});
    // BOX2 pairs an opaque piece with a glass one at scale 2. MIXED begins with a floor shader, so
    // set positions and digest indices differ from the first set onward.
    m_disc.AddType("models", {{"BOX2", WriteModelFile(StaticModelFile(2.0f, {{"OPAQUE"}, {"GLASS"}}))},
                              {"BOX1", WriteModelFile(StaticModelFile(1.0f, {{"OPAQUE"}}))},
                              {"FLOORONLY", WriteModelFile(StaticModelFile(1.0f, {{"FLOORSH", "FLOORSH"}}))},
                              {"MIXED", WriteModelFile(StaticModelFile(1.0f, {{"FLOORSH", "OPAQUE"},
                                                                     {"OTHER"}}))}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  // The body runs inside the manager scopes, so instances local to it release their models and
  // shaders while the managers still exist. The scopes end in reverse order: models, then shaders,
  // then textures. A failed ASSERT leaves the body only, and the scopes still close.
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
    });
    EXPECT_EQ(status, 0);
  }

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(StaticModelTest, AModelOfScaleTwoScalesTheDrawMatrixAndNotTheOrientation) {
  Run([] {
    EIStaticModel instance;
    instance.SetModel(StaticId("BOX2"), false, nullptr, nullptr);
    ASSERT_NE(instance.GetModel(), nullptr);
    // One digest for OPAQUE and one for GLASS, as neither is a floor shader.
    EXPECT_EQ(instance.GetInstanceData()->digestCount, 2);
    EMat4 at;
    at.Id();
    at[3] = EVec4(10.0f, 20.0f, 0.0f, 1.0f);
    // The matrix goes in without scale. The draw matrix must come out with 2 on its diagonal and
    // the orientation with 1.
    instance.SetOrient(at);
    EMat4 orient;
    instance.GetOrient(orient);
    EXPECT_EQ(instance.GetDrawMatrix()[0].x, 2.0f);
    EXPECT_EQ(instance.GetDrawMatrix()[2].z, 2.0f);
    EXPECT_EQ(orient[0].x, 1.0f);
    EXPECT_EQ(orient[2].z, 1.0f);
    EVec3 position;
    instance.GetPos(position);
    EXPECT_EQ(position.x, 10.0f);
    EXPECT_EQ(position.y, 20.0f);
    EXPECT_EQ(instance.GetFlags() & EInstance::kStaticModel, EInstance::kStaticModel);
    EInstance::InstType type;
    instance.GetInstName(type);
    EXPECT_EQ(type, EInstance::kStaticModelType);
  });
}

TEST_F(StaticModelTest, TheSameModelAgainKeepsModelDigestsAndColour) {
  Run([] {
    EIStaticModel instance;
    instance.SetModel(StaticId("BOX1"), false, nullptr, nullptr);
    ERModel* model = instance.GetModel();
    const DigestGeomShaderPtr* digests = instance.GetInstanceData()->digests;
    // The colour is changed between the two calls, so a second set-up that did reset it would
    // show.
    instance.ModifyColor(5);
    instance.SetModel(StaticId("BOX1"), false, nullptr, nullptr);
    EXPECT_EQ(instance.GetModel(), model);
    EXPECT_EQ(instance.GetInstanceData()->digests, digests);
    EXPECT_EQ(instance.GetModifiableColor(), 5u);
  });
}

TEST_F(StaticModelTest, AModelOfFloorShadersOnlyHasNoDigestsAndFloorPieces) {
  Run([] {
    EIStaticModel instance;
    instance.SetModel(StaticId("FLOORONLY"), false, nullptr, nullptr);
    ASSERT_NE(instance.GetModel(), nullptr);
    // Both sets use a shader with 0x800, so each gets -1 in the lookup table and neither gets a
    // digest.
    EXPECT_EQ(instance.GetInstanceData()->digestCount, 0);
    EXPECT_NE(instance.GetFlags() & EInstance::kHasFloorPieces, 0u);
    // Filed into a room, it registers one floor record a floor shader.
    ERLevel level;
    level.SetRoomCount(1);
    level.InsertInstance(&instance, nullptr);
    int records = 0;
    for (const EOrderTableData* r = level.GetRoomFloorList(0); r != nullptr; r = r->next) ++records;
    // Both strip sets name the same shader, and still each has its own record.
    EXPECT_EQ(records, 2);
    // The level is declared after the instance and so is destroyed first; the instance has to
    // leave it before that. Leaving also takes its floor records out of the room.
    instance.RemoveFromLevel();
    EXPECT_EQ(level.GetRoomFloorList(0), nullptr);
  });
}

TEST_F(StaticModelTest, AlphaBelowOneSendsEveryPieceToTheOrderTable) {
  Run([] {
    ERLevel level;
    ERC* rc = _pGfx->Open(RCMode(1));
    level.GetDrawData().Setup(rc, nullptr);
    EIStaticModel instance;
    instance.SetModel(StaticId("BOX2"), false, nullptr, nullptr);
    level.InsertInstance(&instance, nullptr);
    struct Case {
      float alpha;
      int deferred;
    };
    // At alpha 1 the glass piece alone is deferred; at 0.5 the opaque one joins it.
    for (const Case& c : {Case{1.0f, 1}, Case{0.5f, 2}}) {
      instance.SetInstAlpha(c.alpha);
      instance.Draw(level.GetDrawData());
      EXPECT_EQ(level.GetOrderTableCount(), c.deferred) << c.alpha;
      // The glass piece sorts in its shader's group.
      bool glass = false;
      for (const EOrderTableData* r = level.GetOrderTable(); r != nullptr; r = r->next) {
        EXPECT_EQ(r->instance, &instance);
        EXPECT_EQ(r->position, &instance.GetInstanceData()->sphere.centre);
        // The glass digest's flags are 0x14000, and the sort mask 0x7E00 leaves 0x4000. The opaque
        // piece would give 0x2000.
        glass = glass || r->sortGroup == 0x4000;
      }
      EXPECT_TRUE(glass);
      // Drawing empties the table, so the next case counts from zero.
      level.DrawOrderTable();
      EXPECT_EQ(level.GetOrderTableCount(), 0);
    }
    instance.RemoveFromLevel();
    _pGfx->Destroy(_pGfx->Close(rc));
  });
}

TEST_F(StaticModelTest, AShadowsBoxIsTenTimesTheLargestSideAroundItsCentre) {
  Run([] {
    EIStaticModel owner;
    EIStaticModel shadow;
    // Passing an owner is what makes the instance a shadow. The owner is declared first and
    // therefore outlives it.
    shadow.SetModel(StaticId("BOX1"), false, &owner, nullptr);
    ASSERT_TRUE(shadow.IsShadow());
    const EBound3& box = shadow.GetBounds();
    const EVec3 centre = box.Center();
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 1.0f);
    // The largest side is 3, and five times that is 15 on either side of the centre, 30 across. In
    // z the box reaches 1 either way from the centre, although the model is 3 high.
    EXPECT_FLOAT_EQ(box.max.x - centre.x, 15.0f);
    EXPECT_FLOAT_EQ(box.max.y - centre.y, 15.0f);
    EXPECT_FLOAT_EQ(box.max.z - centre.z, 1.0f);
    // An instance of its own grows by 0.5 in x and y.
    EIStaticModel plain;
    // The model's box from (0, 0, 0) to (1, 2, 3) becomes (-0.5, -0.5, 0) to (1.5, 2.5, 3).
    plain.SetModel(StaticId("BOX1"), false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(plain.GetBounds().min.x, -0.5f);
    EXPECT_FLOAT_EQ(plain.GetBounds().max.y, 2.5f);
    EXPECT_FLOAT_EQ(plain.GetBounds().max.z, 3.0f);
    // Without a model: a sphere of 2 at its position.
    EIStaticModel none;
    // No model of this name is on the disc. Height is the side to check, because the margin is
    // added in x and y and leaves the radius of 2 visible in z.
    none.SetModel(StaticId("MISSING"), false, nullptr, nullptr);
    EXPECT_EQ(none.GetModel(), nullptr);
    EXPECT_FLOAT_EQ(none.GetBounds().max.z, 2.0f);
  });
}

TEST_F(StaticModelTest, ChangeShaderCountsOnlyShadersWithADigest) {
  Run([] {
    EIStaticModel instance;
    instance.SetModel(StaticId("MIXED"), false, nullptr, nullptr);
    const InstanceData* data = instance.GetInstanceData();
    ASSERT_EQ(data->digestCount, 2);
    // The lookup table for MIXED is -1, 0, 1: the floor shader has no digest, OPAQUE has the first
    // and OTHER, at set position 2, the second.
    EXPECT_EQ(instance.GetDigestIndex(0, 0), -1);
    EXPECT_EQ(instance.GetDigestIndex(1, 0), 1);
    // Using the set position 2 directly as a digest index would run past the two digests, so this
    // checks that the change goes through the lookup table.
    instance.ChangeShader(StaticId("OTHER"), StaticId("NEWONE"));
    ASSERT_NE(data->digests[1].shader, nullptr);
    EXPECT_EQ(data->digests[1].shader->GetResId(), StaticId("NEWONE"));
    EXPECT_EQ(data->digests[0].shader->GetResId(), StaticId("OPAQUE"));
  });
}

TEST_F(StaticModelTest, ASubModelIndexMustLieBelowTheModelsCount) {
  Run([] {
    struct Case {
      int index;
      int digests;
    };
    // BOX2 has two sub-models, so 0 and 1 are the valid indices. The count itself and -1 are the
    // nearest values outside and must give no digests, both after the set-up and after a rebuild.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{-1, 0}}) {
      EIStaticSubModel sub;
      sub.SetModelId(StaticId("BOX2"));
      sub.SetSubModelIndex(c.index);
      sub.SetupModel();
      EXPECT_EQ(sub.GetInstanceData()->digestCount, c.digests) << c.index;
      sub.RebuildShaders();
      EXPECT_EQ(sub.GetInstanceData()->digestCount, c.digests) << c.index;
      EXPECT_FALSE(sub.IsLevel());
    }
  });
}

TEST_F(StaticModelTest, ASubModelWithoutQuadTreesDrawsEveryPieceAndDefersAlphaOnes) {
  Run([] {
    ERLevel level;
    ERC* rc = _pGfx->Open(RCMode(1));
    level.GetDrawData().Setup(rc, nullptr);
    auto* glass = new EIStaticSubModel();
    glass->SetModelId(StaticId("BOX2"));
    // Sub-model 1 of BOX2 holds the glass piece alone, so one deferred record is expected.
    glass->SetSubModelIndex(1);
    glass->SetupModel();
    level.InsertInstance(glass, nullptr);
    glass->Draw(level.GetDrawData());
    EXPECT_EQ(level.GetOrderTableCount(), 1);
    // Empties the table, so that a count of 0 after the next draw means that nothing was added.
    level.DrawOrderTable();
    // With sorting off the alpha piece draws at once.
    level.GetDrawData().SetSortingEnabled(false);
    glass->Draw(level.GetDrawData());
    EXPECT_EQ(level.GetOrderTableCount(), 0);
    // The count checked next shows that this also takes the instance out of the level.
    glass->SafeDelete();
    EXPECT_EQ(level.GetNumInstances(), 0);
    _pGfx->Destroy(_pGfx->Close(rc));
  });
}

}  // namespace

namespace {

// A context that keeps the strips handed to it.
class StripRecorder : public ERC {
 public:
  void TriStrip(const EGEVert* vertices, int count) override {
    // Copies the vertices, so the test can read them after the drawing function and its array are
    // gone.
    m_strips.emplace_back(vertices, vertices + count);
  }
  std::vector<std::vector<EGEVert>> m_strips;
};

TEST(GroundMaskTest, TheLotMaskIsFourVerticesAndThePoolRingTen) {
  StripRecorder rc;
  const EBound3 ground(EVec3(0.0f, 0.0f, -1.0f), EVec3(10.0f, 8.0f, 2.0f));
  const EBound3 pool(EVec3(3.0f, 2.0f, 0.0f), EVec3(6.0f, 5.0f, 0.0f));
  DrawLogicalLotMask(&rc, ground);
  DrawPoolMask(&rc, ground, pool);
  ASSERT_EQ(rc.m_strips.size(), 2u);
  // Four corners in zigzag order, which a strip turns into two triangles covering the rectangle.
  const std::vector<std::pair<float, float>> lot = {{0, 0}, {0, 8}, {10, 0}, {10, 8}};
  // Outer and inner corners alternate around the ring, and the first pair comes again at the end
  // to close it: 4 pairs and 1 repeated make 10 vertices, or 8 triangles. The pool's own area
  // stays uncovered.
  const std::vector<std::pair<float, float>> ring = {{0, 0}, {3, 2}, {0, 8}, {3, 5}, {10, 8},
                                                     {6, 5}, {10, 0}, {6, 2}, {0, 0}, {3, 2}};
  const std::vector<std::pair<float, float>>* expected[] = {&lot, &ring};
  // Strip 0 is the lot and strip 1 the ring, in the order of the two calls above.
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(rc.m_strips[size_t(s)].size(), expected[s]->size());
    for (size_t i = 0; i < expected[s]->size(); ++i) {
      const EGEVert& v = rc.m_strips[size_t(s)][i];
      EXPECT_EQ(v.m_position.x, (*expected[s])[i].first) << s << " " << i;
      EXPECT_EQ(v.m_position.y, (*expected[s])[i].second) << s << " " << i;
      // The pool's box lies at z = 0, so a height of 2 shows that the ring takes its height from
      // the ground box.
      EXPECT_EQ(v.m_position.z, 2.0f) << "at the ground's top";
      for (int c : v.m_colour) EXPECT_EQ(c, 255);
    }
  }
}

}  // namespace
