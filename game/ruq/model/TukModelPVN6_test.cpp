// The character model over body-part models, textures and appearance tables written by tools/:
// model parts (loading, emptying, weld connections, frozen parts, changing copies, accessories),
// the model (clothing changes built aside and swapped in, scale, visibility, image sets, the end of
// a model in the middle of a change) and morph targets by region.
#include "game/ruq/model/TukModelPVN6.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERTexture.h"
#include "game/level/EIStaticModel.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/TukModeledBodyPart.h"

namespace {

using Character::eBodyPart;

// The model ids of a set of the adult-male group, as the sample tables number them.
uint32_t ModelId(int kind, int serial, int model) {
  // Each field has its own hex digit, so ids stay distinct while serial is at most 15 and model at
  // most 14. For kind 4, serial 2, model 0 the sum is 0x10000 + 0x500 + 0x20 + 1 = 0x10521.
  return 0x10000u + 0x100u * uint32_t(kind + 1) + 0x10u * uint32_t(serial) + uint32_t(model + 1);
}
// Serials of the clothing sets the tests wear. The same number goes to SetClothingSetIndex and to
// the serial argument of ModelId, so an expected id follows directly from the set that was chosen.
constexpr int kBase = 0, kFormal = 2, kSwim = 3;

// Gives each test a fresh character world and a helper that builds a dressed model in it. The
// world is a member, so it outlives the descriptions and models that the test bodies create as
// locals.
class CharacterModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on tables that
    // did not load.
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
  }
  // A dressed adult male, built in place without finalising its morphs.
  std::unique_ptr<TukModelPVN6> Dressed(RuqTukDescription& description) {
    // The model stores a pointer to the description, not a copy. Callers therefore declare the
    // description before the model, so that it is destroyed after it, and can later edit it to ask
    // for another outfit.
    auto model = std::make_unique<TukModelPVN6>();
    model->Init(&description, true);
    model->ChangeClothing(true, false);
    return model;
  }

  chartest::CharacterWorld m_world;
};

TEST_F(CharacterModelTest, APartLoadsOnceEmptiesOnIdZeroAndOwnsAPrivateCopy) {
  m_world.Run([] {
    RuqTukDescription description(Character::kAdultMale);
    TukModelPVN6 model;
    model.Init(&description, true);
    TukModelPart* torso = model.GetTukModelPart(Character::kTorso);
    const uint32_t id = torso->GetExpectedModelID();
    EXPECT_EQ(id, ModelId(4, kBase, 0));
    // Id 0 means "no model". On a part that is already empty the call returns false, which callers
    // read as "nothing changed"; further down the same call on a loaded part returns true.
    EXPECT_FALSE(torso->ChangeModel(0, false, false, true));  // empty: nothing to do
    ASSERT_TRUE(torso->ChangeModel(id, false, false, true));
    EXPECT_EQ(torso->GetCurrentModelID(), id);
    EXPECT_TRUE(torso->GetModelFlag(TukModelPart::kDrawn));
    EXPECT_TRUE(torso->GetModelFlag(TukModelPart::kRebuildPending));
    EXPECT_TRUE(torso->GetModelFlag(TukModelPart::kSkinApplied));
    // The engine model is the part's own: the manager no longer holds it.
    EXPECT_FALSE(torso->GetEngineModel()->IsManaged());
    EIStaticModel* placed = torso->GetModel();
    // The flag is cleared by hand as a probe. A real model change would end in ApplySkin and set
    // it again, so finding it still clear proves that the call with an unchanged id returned
    // early.
    torso->SetModelFlag(TukModelPart::kSkinApplied, false);
    EXPECT_FALSE(torso->ChangeModel(id, false, false, true));
    EXPECT_EQ(torso->GetModel(), placed);
    EXPECT_FALSE(torso->GetModelFlag(TukModelPart::kSkinApplied));  // the skin was left alone
    // A second person wearing the same model gets a copy of its own.
    TukModelPVN6 other;
    other.Init(&description, true);
    ASSERT_TRUE(other.GetTukModelPart(Character::kTorso)->ChangeModel(id, false, false, true));
    EXPECT_NE(other.GetTukModelPart(Character::kTorso)->GetEngineModel(), torso->GetEngineModel());
    // Emptying a loaded part counts as a change. It also has to drop the flags that describe the
    // model, or the next model would start out as already skinned or frozen.
    EXPECT_TRUE(torso->ChangeModel(0, false, false, true));
    EXPECT_EQ(torso->GetModel(), nullptr);
    for (int bit : {1, 2, 3, 4}) EXPECT_FALSE(torso->GetModelFlag(bit)) << bit;
    EXPECT_EQ(torso->GetCurrentModelID(), 0u);
  });
}

TEST_F(CharacterModelTest, WeldConnectionsNeedTheirCapacityAndAccessoriesNeverWeldOrMorph) {
  TukModelPVN6 model;
  eBodyPart list[3] = {Character::kHead, Character::kHead, Character::kHead};
  // 9 is a marker that no weld list can produce, so the checks can tell a count that was written
  // as 0 from one that was left alone.
  unsigned int count = 9;
  // Two connections come back for the torso, yet capacity 2 is refused: the part asks for room for
  // three. The entries within the capacity are still reset to the "no row" value before the
  // refusal.
  model.GetTukModelPart(Character::kTorso)->GetWeldableBodyPartConnections(list, count, 2);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(list[0], Character::kBodyPartNoRow);
  EXPECT_EQ(list[1], Character::kBodyPartNoRow);
  EXPECT_EQ(list[2], Character::kHead);  // past the capacity: untouched
  model.GetTukModelPart(Character::kTorso)->GetWeldableBodyPartConnections(list, count, 3);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(list[0], Character::kLowerBody);
  EXPECT_EQ(list[1], Character::kHead);
  EXPECT_EQ(list[2], Character::kBodyPartNoRow);
  count = 9;
  // With capacity 0 the function returns before it writes anything, so the marker survives. This
  // differs from a capacity that is merely too small, which sets count to 0.
  model.GetTukModelPart(Character::kTorso)->GetWeldableBodyPartConnections(list, count, 0);
  EXPECT_EQ(count, 9u);
  struct Case {
    eBodyPart part;
    unsigned int need, count;
    eBodyPart first;
  };
  for (const Case& c : {Case{Character::kHead, 2, 2, Character::kScalp},
                        Case{Character::kScalp, 1, 1, Character::kHead},
                        Case{Character::kLowerBody, 2, 2, Character::kTorso},
                        Case{Character::kShoes, 1, 1, Character::kLowerBody}}) {
    // A part that needs one entry has no "too small" case: need - 1 would be 0, and capacity 0
    // leaves count untouched instead of setting it to 0.
    if (c.need > 1) {
      model.GetTukModelPart(c.part)->GetWeldableBodyPartConnections(list, count, c.need - 1);
      EXPECT_EQ(count, 0u) << c.part;
    }
    model.GetTukModelPart(c.part)->GetWeldableBodyPartConnections(list, count, c.need);
    EXPECT_EQ(count, c.count) << c.part;
    EXPECT_EQ(list[0], c.first) << c.part;
  }
  // Capacity 3 is enough for the torso, the part with the largest need here, so a count of 0 does
  // not come from lack of room. The hair and the facial feature behave like the accessories.
  for (eBodyPart part : {Character::kGlasses, Character::kEarring, Character::kRing,
                         Character::kBracelet, Character::kFacialFeature, Character::kHair}) {
    model.GetTukModelPart(part)->GetWeldableBodyPartConnections(list, count, 3);
    EXPECT_EQ(count, 0u) << part;
    EXPECT_FALSE(model.BodyPartCanBeMorphedByMorphTargets(part)) << part;
  }
  for (eBodyPart part : {Character::kHead, Character::kTorso, Character::kLowerBody, Character::kShoes})
    EXPECT_TRUE(model.BodyPartCanBeMorphedByMorphTargets(part)) << part;
  // The eyes are a body part without a model part of their own, so the factory takes its default
  // branch and returns null.
  EXPECT_EQ(TukModelPart::CreateInstance(Character::kEyes), nullptr);
}

TEST_F(CharacterModelTest, AFrozenPartIsSkippedByWeldingRebuildAndSkinButNotByReapply) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    auto model = Dressed(description);
    TukModelPart* torso = model->GetTukModelPart(Character::kTorso);
    TukModelPart* lower = model->GetTukModelPart(Character::kLowerBody);
    ASSERT_NE(torso->GetEngineModel(), nullptr);
    // Freezes the parts by releasing their morph data. The checks that follow each clear one flag
    // first and then see whether the call under test sets it again.
    model->DeallocateMorphResources();
    EXPECT_TRUE(torso->GetModelFlag(TukModelPart::kMorphDataReleased));
    EXPECT_TRUE(model->AllMorphDataDeallocated());
    // A weld marks both sides for rebuilding. With the mark removed from the lower body, a flag
    // that stays clear shows that the frozen torso stopped the weld before either part was
    // touched.
    lower->SetModelFlag(TukModelPart::kRebuildPending, false);
    torso->WeldSharedVertices(Character::kLowerBody, false);
    EXPECT_FALSE(lower->GetModelFlag(TukModelPart::kRebuildPending));  // no weld happened
    torso->SetModelFlag(TukModelPart::kSkinApplied, false);
    torso->ApplySkin();
    EXPECT_FALSE(torso->GetModelFlag(TukModelPart::kSkinApplied));
    // ReapplySkin checks for a model but not for released morph data, so a frozen part can still
    // be given new skin textures.
    torso->ReapplySkin();
    EXPECT_TRUE(torso->GetModelFlag(TukModelPart::kSkinApplied));
    // Morphing again allocates the targets anew and thaws the part.
    torso->ApplyMorphingImmediate(false);
    EXPECT_FALSE(torso->GetModelFlag(TukModelPart::kMorphDataReleased));
  });
}

// Weld links run scalp, head, torso, lower body, shoes. A new torso therefore needs copies of all
// five, since welding moves vertices on both sides of a seam and the live parts are still in use.
// The other six slots have no seam and keep their models.
TEST_F(CharacterModelTest, ATorsoOnlyChangeCopiesFivePartsAndTheSwapPutsThemLive) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    auto model = Dressed(description);
    // Passing null for the ids asks only whether anything differs. Right after dressing, the
    // current and expected ids agree in every slot.
    EXPECT_FALSE(model->GetChangedModels(nullptr));
    ERTexture* oldBody = model->GetQuadrantBaseTexture(Tuk::kMapBody);
    ASSERT_NE(oldBody, nullptr);
    EIStaticModel* oldHair = model->GetModelPart(Character::kHair);
    // Editing the description changes the expected id alone. The placed model stays as it is until
    // ChangeClothing runs, and that gap is what GetChangedModels reports.
    description.SetClothingSetIndex(Character::kTorso, kFormal);
    int ids[11];
    EXPECT_TRUE(model->GetChangedModels(ids));
    for (int slot = 0; slot < 11; ++slot)
      EXPECT_EQ(ids[slot], slot == Character::kTorso ? int(ModelId(4, kFormal, 0)) : -1) << slot;
    model->ChangeClothing(false, false);
    EXPECT_FALSE(model->CanDestroy());
    int copies = 0;
    for (int slot = 0; slot < 11; ++slot) {
      const bool copied = model->GetChangingTukModelPart(eBodyPart(slot)) != nullptr;
      copies += copied;
      const bool expected = slot == Character::kHead || slot == Character::kScalp ||
                            slot == Character::kTorso || slot == Character::kLowerBody ||
                            slot == Character::kShoes;
      EXPECT_EQ(copied, expected) << slot;
    }
    EXPECT_EQ(copies, 5);
    // The live parts still show the old outfit while the change waits.
    EXPECT_EQ(model->GetTukModelPart(Character::kTorso)->GetCurrentModelID(), ModelId(4, kBase, 0));
    // The new pointers are taken before the swap, so the later comparisons can show that the very
    // same objects went live instead of being built a second time.
    EIStaticModel* newTorso = model->GetChangingModelPart(Character::kTorso);
    ERTexture* newBody = model->GetChangingQuadrantBaseTexture(Tuk::kMapBody);
    ASSERT_NE(newBody, nullptr);
    // The order matters. The swap leaves the old models and textures in the changing arrays, and
    // the release then frees those; releasing first would throw the new outfit away.
    model->UseChangingModels();
    model->DeallocateChangingData();
    EXPECT_TRUE(model->CanDestroy());
    EXPECT_EQ(model->GetModelPart(Character::kTorso), newTorso);
    EXPECT_EQ(model->GetTukModelPart(Character::kTorso)->GetCurrentModelID(), ModelId(4, kFormal, 0));
    // If the mark stayed on, the now live part would go on asking its owner for changing
    // neighbours and textures, which no longer exist after the release.
    EXPECT_FALSE(model->GetModelFlag(Character::kTorso, TukModelPart::kChangingCopy));
    EXPECT_EQ(model->GetQuadrantBaseTexture(Tuk::kMapBody), newBody);
    EXPECT_EQ(model->GetModelPart(Character::kHair), oldHair);  // kept, re-skinned
    EXPECT_TRUE(model->GetModelFlag(Character::kHair, TukModelPart::kSkinApplied));
    EXPECT_FALSE(model->GetChangedModels(nullptr));
  });
}

TEST_F(CharacterModelTest, AChangeOfNothingStillSwapsTheSkinsAndTheHairCopyUsesTheChangingHead) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    auto model = Dressed(description);
    ERTexture* oldHead = model->GetQuadrantBaseTexture(Tuk::kMapHead);
    // False says that no part was copied. The three changing skin textures are made all the same,
    // so the swap below still has work to do.
    EXPECT_FALSE(model->PrepareChangingModels());
    model->CompositeAllSkin(nullptr);  // no texture parts: nothing
    ERTexture* newHead = model->GetChangingQuadrantBaseTexture(Tuk::kMapHead);
    ASSERT_NE(newHead, nullptr);
    EXPECT_NE(newHead, oldHead);
    // A second texture of the same person gets the base name with the suffix 2.
    EXPECT_EQ(newHead->GetResId(),
              description.GetCompositeTextureID(
                  (description.GetCompositeTextureBaseName() + "2").c_str(), Tuk::kMapHead));
    // A changing copy of the hair takes its alternative texture from the changing head.
    std::unique_ptr<TukModelPart> hair(TukModelPart::CreateInstance(Character::kHair));
    // Passing false keeps this hair out of the owner's slot. Registering it would replace the live
    // hair, which is compared against further down.
    hair->Init(model.get(), false);
    hair->SetTukDescription(&description);
    hair->SetModelFlag(TukModelPart::kChangingCopy, true);
    // The changing-copy flag alone decides which set a part reads from: two hair parts with the
    // same owner and description get different head textures here.
    EXPECT_EQ(hair->GetQuadrantBaseTexture(Tuk::kMapHead), newHead);
    EXPECT_EQ(model->GetTukModelPart(Character::kHair)->GetQuadrantBaseTexture(Tuk::kMapHead), oldHead);
    // Neighbour lookups follow the same rule and do not fall back to the live part, so code
    // running on a copy has to expect null for a slot that was not copied.
    EXPECT_EQ(hair->GetTukModelPart(Character::kHead), nullptr);  // no head copy was made
    hair.reset();
    // The skins are exchanged although every part slot stayed empty, as the check on the head
    // texture confirms.
    model->UseChangingModels();
    model->DeallocateChangingData();
    EXPECT_EQ(model->GetQuadrantBaseTexture(Tuk::kMapHead), newHead);
  });
}

TEST_F(CharacterModelTest, TheOverlayOfAPrebakedBodyGoesLiveWithTheChange) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    TukModelPVN6 model;
    model.Init(&description, true);
    // Must come before the clothing change, because the overlay checked below belongs to pre-baked
    // textures. A part returns no overlay at all while this setting is off.
    model.SetUsePrebakedTextures(true);
    model.ChangeClothing(true, false);
    ERTexture* oldOverlay = model.GetQuadrantOverlayTexture(Tuk::kMapBody);
    ASSERT_NE(oldOverlay, nullptr);
    model.ChangeClothing(false, false);
    ERTexture* newOverlay = model.GetChangingQuadrantOverlayTexture(Tuk::kMapBody);
    ASSERT_NE(newOverlay, nullptr);
    model.UseChangingModels();
    model.DeallocateChangingData();
    EXPECT_EQ(model.GetQuadrantOverlayTexture(Tuk::kMapBody), newOverlay);
    // Parts hold no overlay pointer of their own and ask the owner on each call, so the torso sees
    // the new overlay as soon as the swap is done.
    EXPECT_EQ(model.GetTukModelPart(Character::kTorso)->GetQuadrantOverlayTexture(Tuk::kMapBody),
              newOverlay);
  });
}

TEST_F(CharacterModelTest, ScaleVisibilityAndImageSets) {
  m_world.Run([this] {
    RuqTukDescription teen(Character::kTeenMale);
    TukModelPVN6 model;
    model.Init(&teen, true);
    model.ChangeClothing(true, false);
    EXPECT_EQ(model.GetCharacterScale(), 0.9f);
    RuqTukDescription adult(Character::kAdultMale);
    auto dressed = Dressed(adult);
    EXPECT_EQ(dressed->GetCharacterScale(), 1.0f);
    EXPECT_TRUE(dressed->GetModelFlag(Character::kLowerBody, TukModelPart::kDrawn));
    // The swimsuit covers the legs as well, so drawing the lower body too would show two surfaces
    // in one place. Its model is kept and only the drawn flag goes off.
    adult.SetClothingSetIndex(Character::kTorso, kSwim);  // a one-piece swimsuit
    dressed->ChangeClothing(true, false);
    EXPECT_FALSE(dressed->GetModelFlag(Character::kLowerBody, TukModelPart::kDrawn));
    adult.SetClothingSetIndex(Character::kTorso, kBase);
    // Going back to the base set is done through the changing copies, so both routes are covered:
    // hiding in place above, and showing again by way of a swap here.
    dressed->ChangeClothing(false, false);
    dressed->UseChangingModels();
    dressed->DeallocateChangingData();
    EXPECT_TRUE(dressed->GetModelFlag(Character::kLowerBody, TukModelPart::kDrawn));
    dressed->SetHighResolution(false);
    EXPECT_TRUE(dressed->IsHighResolution());
  });
  // This model has neither a description nor any loaded models. The image sets and the render
  // order can be asked for without them.
  TukModelPVN6 model;
  eBodyPart parts[11];
  // 99 is a marker: set 14 lies one above the last set, and the call has to write 0 over it
  // instead of leaving the old count.
  unsigned int count = 99;
  model.GetImageModels(14, parts, count);
  EXPECT_EQ(count, 0u);
  model.GetPortraitModels(parts, count);
  ASSERT_EQ(count, 7u);
  const eBodyPart portrait[7] = {Character::kHead,  Character::kScalp,   Character::kFacialFeature,
                                 Character::kHair,  Character::kTorso,   Character::kGlasses,
                                 Character::kEarring};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(parts[i], portrait[i]) << i;
  model.GetTukHeadModels(parts, count);
  EXPECT_EQ(count, 5u);
  model.GetImageModels(13, parts, count);
  // Fatal on purpose, since parts[2] is meaningful only if at least three entries were written.
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(parts[2], Character::kLowerBody);
  EXPECT_EQ(model.GetBodyPartInRenderOrder(2), Character::kShoes);
  EXPECT_EQ(model.GetBodyPartInRenderOrder(10), Character::kHair);
  // Slots run from 0 to 10, so 11 is the first value out of range and gives null.
  EXPECT_EQ(model.GetTukModelPart(eBodyPart(11)), nullptr);
}

// Destroys the model between ChangeClothing and UseChangingModels, when both the live and the
// changing set are in existence, and uses the texture manager's count to see that both are
// released.
TEST_F(CharacterModelTest, DestroyingAModelInTheMiddleOfAChangeReleasesTheCopies) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    // Taken before any model exists, so the later counts measure only what this model adds.
    const int textures = _textureman.GetResourceMap().GetCount();
    {
      auto model = Dressed(description);
      description.SetClothingSetIndex(Character::kTorso, kFormal);
      model->ChangeClothing(false, false);
      EXPECT_FALSE(model->CanDestroy());
      // Six is three live skin textures (head, body, scalp) plus three changing ones. Pre-baked
      // textures are off, so no overlays add to the number.
      EXPECT_EQ(_textureman.GetResourceMap().GetCount(), textures + 6);
    }
    // Every skin texture, live and changing, left the texture manager.
    EXPECT_EQ(_textureman.GetResourceMap().GetCount(), textures);
  });
}

TEST_F(CharacterModelTest, TheDefaultDescriptionIsTheModelsOwnAndFreedWithIt) {
  // Built without a description, the model makes an adult male one and keeps it; the leak check
  // of the test run fails this test when it is not freed.
  TukModelPVN6 model;
  RuqTukDescription& made = model.GetTukDescriptionRef();
  EXPECT_EQ(made.GetSpecies(), Character::kAdultMale);
  EXPECT_EQ(&model.GetTukDescriptionRef(), &made);
  EXPECT_EQ(model.GetTukDescription(), &made);
  // Reset drops the description in use but not the one the model made and owns. The reference
  // therefore stays valid, and the next request hands out the same object.
  model.Reset();
  EXPECT_EQ(&model.GetTukDescriptionRef(), &made);  // made once
}

// ---- Morph targets.

// The user-selected target and weight of a slot of the torso's engine model.
struct Slot {
  // 0 stands for an empty slot, as no model id of the tables is 0.
  uint32_t id;
  float weight;
};

// Adds a reader for the engine model's user-selected targets, so the tests can check which target
// sits in which slot and at what weight.
class MorphTest : public CharacterModelTest {
 protected:
  static Slot User(ERModel* model, int slot) {
    ERModel* target = model->GetUserTarget(slot);
    return {target != nullptr ? target->GetResId() : 0u, model->GetUserWeight(slot)};
  }
};

TEST_F(MorphTest, BodyRegionsRegisterTheTargetsAroundTheirValue) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    auto model = Dressed(description);
    TukModelPart* torso = model->GetTukModelPart(Character::kTorso);
    ERModel* engine = torso->GetEngineModel();
    ASSERT_NE(engine, nullptr);
    // Without the array there are no slots to register into, and every check below would fail for
    // a reason unrelated to the weights.
    ASSERT_TRUE(torso->IsMorphTargetArrayAllocated());
    const Tuk::eMorphTargetRegion fat = Tuk::eMorphTargetRegion(4), fit = Tuk::eMorphTargetRegion(5);
    struct Case {
      Tuk::eMorphTargetRegion region;
      float value;
      // The first of the two user slots that belong to the region: 0 for region 4 and 2 for region
      // 5. The second of the pair is expected to be empty in all three cases.
      int slot;
      uint32_t id;
      float weight;
    };
    // Region 4's targets are the set's models 1 and 2 (0.25: 0.75 of the first; 2.0: all of the
    // second, the third position dropped at weight 0); region 5's is model 3 (user slots 2, 3).
    for (const Case& c : {Case{fat, 0.25f, 0, ModelId(4, kBase, 1), 0.75f},
                          Case{fat, 2.0f, 0, ModelId(4, kBase, 2), 1.0f},
                          Case{fit, 0.4f, 2, ModelId(4, kBase, 3), 0.4f}}) {
      // Removes what the previous case registered. Otherwise a target left over from value 0.25
      // could be mistaken for a result of value 2.0.
      engine->UnregisterAllMorphTargets();
      torso->ApplyMorphTargetsToRegion(c.region, c.value, false);
      const Slot s = User(engine, c.slot);
      EXPECT_EQ(s.id, c.id) << c.region << " " << c.value;
      EXPECT_FLOAT_EQ(s.weight, c.weight) << c.region << " " << c.value;
      EXPECT_EQ(User(engine, c.slot + 1).id, 0u) << c.region << " " << c.value;
      EXPECT_EQ(engine->GetBrowseTarget(0), nullptr);  // the browse set was cleared
      EXPECT_EQ(engine->GetBrowseTarget(1), nullptr);
    }
    // Region 4 at its normal value 1.0 gets no targets.
    engine->UnregisterAllMorphTargets();
    // At 1.0 the distance to either side is zero (1 - 1.0 for the first target, 1.0 - 1 for the
    // second), so both weights are 0 and neither target is registered. The loop also covers the
    // slots of other regions, which must stay empty for this description.
    description.SetMorphTargetValue(4, 1.0f);
    torso->ApplyMorphTargets(false);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(User(engine, slot).id, 0u) << slot;
    // Region 12 is no region: nothing happens anywhere.
    torso->ApplyMorphTargetsToRegion(Tuk::kMorphRegionNone, 0.5f, false);
    model->SetupPostMorphRegion(Tuk::kMorphRegionNone);
    model->UnregisterUserSelectedMorphTargetsInRegion(Character::kTorso, Tuk::kMorphRegionNone);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(User(engine, slot).id, 0u) << slot;
    EXPECT_EQ(engine->GetBrowseTarget(0), nullptr);
  });
}

TEST_F(MorphTest, ASliderMovesTheBrowseWeightsOfTheRegionItEntered) {
  m_world.Run([this] {
    RuqTukDescription description(Character::kAdultMale);
    auto model = Dressed(description);
    ERModel* engine = model->GetTukModelPart(Character::kTorso)->GetEngineModel();
    ASSERT_NE(engine, nullptr);
    // Entering the region loads its targets into the browse set. Slider events afterwards move
    // weights only and do not load again.
    model->SetupPostMorphRegion(Tuk::eMorphTargetRegion(4));
    EXPECT_EQ(engine->GetBrowseTarget(0)->GetResId(), ModelId(4, kBase, 1));
    EXPECT_EQ(engine->GetBrowseTarget(1)->GetResId(), ModelId(4, kBase, 2));
    // 1.5 lies above the normal value 1.0, so the second target gets 1.5 - 1.0 = 0.5 and the first
    // gets 0.
    model->HandleEventMorphCharacter(RuqEventMorphCharacter(0, 1.5f));  // event region 0 is 4
    EXPECT_FLOAT_EQ(engine->GetBrowseWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(engine->GetBrowseWeight(0), 0.0f);
    // Event region 2 (the belly) needs the clothing flag 0x80, which the base set lacks.
    model->HandleEventMorphCharacter(RuqEventMorphCharacter(2, 0.5f));
    EXPECT_FLOAT_EQ(engine->GetBrowseWeight(1), 0.5f);
    // Leaving the region moves the browse result to the user-selected set. The first target has
    // weight 0 and is dropped, so the second one lands in user slot 0 and not in slot 1.
    model->SetupPreMorphRegion(Tuk::eMorphTargetRegion(4));
    EXPECT_EQ(engine->GetBrowseTarget(1), nullptr);
    EXPECT_EQ(User(engine, 0).id, ModelId(4, kBase, 2));
    EXPECT_FLOAT_EQ(User(engine, 0).weight, 0.5f);
  });
}

TEST(MorphTargetParamTest, RangesConversionsAndWeights) {
  auto world = std::make_unique<chartest::CharacterWorld>();
  const MorphTargetParam& p = MorphTargetParam::Instance();
  EXPECT_EQ(p.GetMorphValNormal(0, 4), 1.0f);
  EXPECT_EQ(p.GetMorphValEnd(0, 4), 2.0f);
  EXPECT_EQ(p.GetMorphValEnd(0, 0), 4.0f);  // the head's model code 2 has four styles
  EXPECT_EQ(p.GetNumTargetIndices(0, 1), 2);
  EXPECT_EQ(p.GetMorphValStart(8, 4), 0.0f);
  EXPECT_EQ(p.GetNumTargetIndices(8, 4), 0);
  // The scale is a fraction of the range from 0.0 to 2.0: 0.25 gives 0.5, while 1.5 would give 3.0
  // and is limited to the end value 2.0. The opposite conversion limits -1.0 to 0.0 in the same
  // way.
  EXPECT_EQ(p.ConvertScaleToMorphVal(1.5f, 0, 4), 2.0f);
  EXPECT_EQ(p.ConvertScaleToMorphVal(0.25f, 0, 4), 0.5f);
  EXPECT_EQ(p.ConvertMorphValToScale(-1.0f, 0, 4), 0.0f);
  // Event regions are numbered differently from morph regions. Event region 7 has no counterpart
  // and gives 12, the "no region" value, while event region 3 gives region 0.
  EXPECT_EQ(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(7), 12);
  EXPECT_EQ(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(3), 0);
  float wa, wb;
  int ia, ib;
  // Below the normal value 1 the first side is used: its weight is 1 - 0.3 = 0.7, and index -1
  // marks the other side as unused.
  MorphUtilities::GetMorphTargetIndicesAndWeights(0.3f, 1, wa, ia, wb, ib);
  EXPECT_EQ(ia, 0);
  EXPECT_FLOAT_EQ(wa, 0.7f);
  EXPECT_EQ(ib, -1);
  // Above the normal value the roles change: 1.6 - 1 = 0.6 goes to index 1 and the first side is
  // unused. The subtraction is not exact in float, hence the tolerant comparison.
  MorphUtilities::GetMorphTargetIndicesAndWeights(1.6f, 1, wa, ia, wb, ib);
  EXPECT_EQ(ia, -1);
  EXPECT_EQ(ib, 1);
  EXPECT_FLOAT_EQ(wb, 0.6f);
}

}  // namespace
