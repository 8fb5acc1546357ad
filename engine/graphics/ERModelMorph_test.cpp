// Morph targets of models written by tools/gfxres: registration and its checks, weights and the
// dirty flag, promotion into a body region, the reset, apply and rebuild passes on 16-bit and
// float positions, and the references the slots hold.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/ModelWriter.h"

namespace {

// The device, recording through the console's context.
class MorphGraphics : public gfxrestest::ResourceGraphics {
 public:
  ERC* AllocRC(RCMode mode) override { return new ENgcRC(); }
};

// One submodel, one strip set of one plain strip with these positions (4 values a vertex).
ModelFile MorphModel(std::vector<float> positions, bool shortData = true) {
  ModelStripSet set;
  set.flags = (shortData ? ESubModelShader::kShortData : 0) | ESubModelShader::kColours;
  ModelStrip strip;
  strip.positions = std::move(positions);
  strip.colours.assign(strip.positions.size(), 200);
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  return m;
}

// Three vertices at 1.0 on every axis, fourth components 0.25.
std::vector<float> MorphBase() { return {1, 1, 1, 0.25f, 1, 1, 1, 0.25f, 1, 1, 1, 0.25f}; }
std::vector<float> MorphHalf() { return std::vector<float>(12, 0.5f); }

class ModelMorphTest : public ::testing::Test {
 protected:
  // A model on the model heap holding its first reference.
  ERModel* Make(const ModelFile& file) {
    auto* model = new ERModel();
    EXPECT_TRUE(model->LoadModel(m_disc.Open(WriteModelFile(file)), 0));
    return model;
  }
  static const ESMSStrip& MorphStrip(ERModel* m) {
    return m->GetSubModels()[0].GetStripSets()[0].GetMorphStrips()[0];
  }
  static const ESMSStrip& BaseStrip(ERModel* m) {
    return m->GetSubModels()[0].GetStripSets()[0].GetStrips()[0];
  }
  static void RunPasses(ERModel* m) {
    m->ResetStripsMorph();
    EXPECT_TRUE(m->ApplyMorphTargetsToStripsMorph());
    m->BuildDisplayListStripsMorph();
  }

  ResourceArchiveTestDisc m_disc;
  MorphGraphics m_gfx;
};

TEST_F(ModelMorphTest, HalfATargetOfHalfAddsAQuarterToSixteenBitPositions) {
  ERModel* base = Make(MorphModel(MorphBase()));
  ERModel* target = Make(MorphModel(MorphHalf()));
  target->AddRef();  // the slot's reference
  base->AllocateMorphTargetArray(2, 1);
  ASSERT_TRUE(base->RegisterCurrentBrowseMorphTarget(target, 1));
  base->SetMorphDirtyFlag(false);
  base->SetCurrentBrowseMorphTargetWeight(1, 0.5f, 1.0f);
  EXPECT_TRUE(base->IsMorphDirty());
  RunPasses(base);
  EXPECT_FALSE(base->IsMorphDirty());
  const auto* morphed = static_cast<const int16_t*>(MorphStrip(base).positions);
  const auto* original = static_cast<const int16_t*>(BaseStrip(base).positions);
  for (int v = 0; v < 3; ++v) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(morphed[v * 4 + c], 5120) << v << " " << c;
    EXPECT_EQ(morphed[v * 4 + 3], 1024);  // the fourth component is the base's
    EXPECT_EQ(original[v * 4], 4096);
  }
  // The morph strip shares every other stream; the display list draws it.
  EXPECT_NE(MorphStrip(base).positions, BaseStrip(base).positions);
  EXPECT_EQ(MorphStrip(base).colours, BaseStrip(base).colours);
  EXPECT_NE(base->GetSubModels()[0].GetStripSets()[0].GetDisplayList(), nullptr);
  // The passes do nothing while the model is clean; the same weight again leaves it clean.
  base->SetCurrentBrowseMorphTargetWeight(1, 0.25f, 2.0f);
  EXPECT_FALSE(base->IsMorphDirty());
  RunPasses(base);
  EXPECT_EQ(morphed[0], 5120);
  base->SetCurrentBrowseMorphTargetWeight(1, 1.0f, 1.0f);
  RunPasses(base);
  EXPECT_EQ(morphed[0], 6144);
  base->CleanMorphTargets(false);
  EXPECT_EQ(target->GetNumRefs(), 1);
  target->DelRef();
  base->DelRef();
}

// Refreshing a model reloads its body into the same object: the targets registered on it, their
// weights and their references stay; the new strips wait to be morphed.
TEST_F(ModelMorphTest, ARefreshedModelKeepsItsMorphTargets) {
  ERModel* base = Make(MorphModel(MorphBase()));
  ERModel* target = Make(MorphModel(MorphHalf()));
  target->AddRef();
  base->AllocateMorphTargetArray(2, 1);
  ASSERT_TRUE(base->RegisterCurrentBrowseMorphTarget(target, 1));
  base->SetCurrentBrowseMorphTargetWeight(1, 0.5f, 1.0f);
  RunPasses(base);
  base->Refresh(m_disc.Open(WriteModelFile(MorphModel(MorphBase()))));
  EXPECT_EQ(base->GetBrowseCount(), 2);
  EXPECT_EQ(base->GetBrowseTarget(1), target);
  EXPECT_FLOAT_EQ(base->GetBrowseWeight(1), 0.5f);
  EXPECT_EQ(target->GetNumRefs(), 2);
  EXPECT_TRUE(base->IsMorphDirty());  // the new strips are not morphed yet
  EXPECT_EQ(base->GetSubModels().GetSize(), 1);
  base->CleanMorphTargets(false);
  EXPECT_EQ(target->GetNumRefs(), 1);
  target->DelRef();
  base->DelRef();
}

TEST_F(ModelMorphTest, FloatPositionsAddBrowseAndUserTargets) {
  ERModel* base = Make(MorphModel(MorphBase(), false));
  ERModel* a = Make(MorphModel(MorphHalf(), false));
  ERModel* b = Make(MorphModel(std::vector<float>(12, -2.0f), false));
  a->AddRef();
  b->AddRef();
  base->AllocateMorphTargetArray(2, 1);
  ASSERT_TRUE(base->RegisterCurrentBrowseMorphTarget(a, 0));
  ASSERT_TRUE(base->RegisterCurrentBrowseMorphTarget(b, 1));
  base->SetCurrentBrowseMorphTargetWeight(0, 1.0f, 1.0f);
  base->PromoteCurrentBrowseMorphTarget(0);  // a moves to user slot 0 with its weight
  ASSERT_EQ(base->GetUserTarget(0), a);
  base->SetCurrentBrowseMorphTargetWeight(1, 0.25f, 1.0f);
  RunPasses(base);
  const auto* morphed = static_cast<const float*>(MorphStrip(base).positions);
  EXPECT_FLOAT_EQ(morphed[0], 1.0f + 0.5f - 0.5f);
  EXPECT_FLOAT_EQ(morphed[3], 0.25f);
  // Without weight arrays (no regions: no user weights) the apply pass is refused.
  base->CleanMorphTargets(false);
  base->AllocateMorphTargetArray(1, 0);
  EXPECT_FALSE(base->ApplyMorphTargetsToStripsMorph());
  EXPECT_EQ(a->GetNumRefs(), 1);
  EXPECT_EQ(b->GetNumRefs(), 1);
  for (ERModel* m : {a, b, base}) m->DelRef();
}

TEST_F(ModelMorphTest, TargetsThatDoNotMatchAreNotRegistered) {
  ERModel* base = Make(MorphModel(MorphBase()));
  std::vector<float> shorter = MorphHalf();
  shorter.resize(8);  // one vertex fewer
  ModelFile twoSubModels = MorphModel(MorphHalf());
  twoSubModels.subModels.push_back(twoSubModels.subModels[0]);
  ModelFile twoStripSets = MorphModel(MorphHalf());
  twoStripSets.subModels[0].stripSets.push_back(twoStripSets.subModels[0].stripSets[0]);
  std::vector<ERModel*> wrong = {Make(MorphModel(shorter)), Make(twoSubModels), Make(twoStripSets),
                                 Make(MorphModel(MorphHalf(), false))};
  ERModel* good = Make(MorphModel(MorphHalf()));
  base->AllocateMorphTargetArray(2, 1);
  for (ERModel* target : wrong) EXPECT_FALSE(base->RegisterCurrentBrowseMorphTarget(target, 0));
  EXPECT_EQ(base->GetBrowseTarget(0), nullptr);
  EXPECT_TRUE(base->GetSubModels()[0].GetStripSets()[0].GetMorphStrips().GetSize() == 0);
  EXPECT_FALSE(base->RegisterCurrentBrowseMorphTarget(good, 2));
  EXPECT_FALSE(base->RegisterCurrentBrowseMorphTarget(good, -1));
  // Weights of empty or missing slots are ignored.
  base->SetMorphDirtyFlag(false);
  base->SetCurrentBrowseMorphTargetWeight(0, 1.0f, 1.0f);
  base->SetCurrentBrowseMorphTargetWeight(5, 1.0f, 1.0f);
  EXPECT_FALSE(base->IsMorphDirty());
  EXPECT_EQ(base->GetBrowseWeight(0), 0.0f);
  // A registry larger than its byte counts is not made.
  base->AllocateMorphTargetArray(300, 1);
  EXPECT_EQ(base->GetBrowseCount(), 0);
  EXPECT_EQ(base->GetSubModels()[0].GetStripSets()[0].GetBrowseCount(), 0);
  EXPECT_FALSE(base->RegisterCurrentBrowseMorphTarget(good, 0));
  for (ERModel* m : wrong) m->DelRef();
  good->DelRef();
  base->DelRef();
}

TEST_F(ModelMorphTest, PromotionMovesTheFirstTwoWeightedShapesIntoTheRegion) {
  ERModel* base = Make(MorphModel(MorphBase()));
  ERModel* shapes[3] = {Make(MorphModel(MorphHalf())), Make(MorphModel(MorphHalf())),
                        Make(MorphModel(MorphHalf()))};
  base->AllocateMorphTargetArray(3, 2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(base->RegisterCurrentBrowseMorphTarget(shapes[i], i));
  const float weights[3] = {0.0f, 0.5f, 0.7f};
  for (int i = 0; i < 3; ++i) base->SetCurrentBrowseMorphTargetWeight(i, weights[i], 1.0f);
  base->PromoteCurrentBrowseMorphTarget(1);
  const ESubModelShader& set = base->GetSubModels()[0].GetStripSets()[0];
  EXPECT_EQ(base->GetUserTarget(2), shapes[1]);
  EXPECT_EQ(base->GetUserTarget(3), shapes[2]);
  EXPECT_EQ(base->GetUserWeight(2), 0.5f);
  EXPECT_EQ(base->GetUserWeight(3), 0.7f);
  EXPECT_EQ(base->GetBrowseTarget(1), nullptr);
  EXPECT_EQ(base->GetBrowseWeight(2), 0.0f);
  EXPECT_EQ(base->GetBrowseTarget(0), shapes[0]);
  EXPECT_EQ(set.GetUserTarget(2), &shapes[1]->GetSubModels()[0].GetStripSets()[0]);
  EXPECT_EQ(set.GetUserTarget(3), &shapes[2]->GetSubModels()[0].GetStripSets()[0]);
  EXPECT_EQ(set.GetBrowseTarget(2), nullptr);
  // The user weights go back to browse slots holding the same model.
  ASSERT_TRUE(base->RegisterCurrentBrowseMorphTarget(shapes[2], 2));
  base->CopyWeightsFromUserSelectedToCurrentBrowse(1);
  EXPECT_EQ(base->GetBrowseWeight(2), 0.7f);
  // With both user slots of the region filled nothing moves.
  base->SetCurrentBrowseMorphTargetWeight(0, 1.0f, 1.0f);
  base->PromoteCurrentBrowseMorphTarget(1);
  EXPECT_EQ(base->GetBrowseTarget(0), shapes[0]);
  EXPECT_EQ(base->GetUserTarget(2), shapes[1]);
  EXPECT_EQ(set.GetBrowseTarget(0), &shapes[0]->GetSubModels()[0].GetStripSets()[0]);
  // Each slot releases the reference it holds: shape 2 is in a browse and a user slot.
  for (ERModel* shape : shapes) shape->AddRef();
  shapes[2]->AddRef();
  base->UnregisterUserSelectedMorphTargetInRegion(1);
  EXPECT_EQ(base->GetUserTarget(2), nullptr);
  EXPECT_EQ(set.GetUserTarget(3), nullptr);
  EXPECT_EQ(shapes[1]->GetNumRefs(), 1);
  EXPECT_EQ(shapes[2]->GetNumRefs(), 2);
  base->CleanMorphTargets(true);
  EXPECT_EQ(base->GetBrowseCount(), 0);
  EXPECT_EQ(set.GetBrowseTarget(0), nullptr);
  for (ERModel* shape : shapes) {
    EXPECT_EQ(shape->GetNumRefs(), 1);
    shape->DelRef();
  }
  base->DelRef();
}

}  // namespace
