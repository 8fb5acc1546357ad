/*
 * Checks which effects an attachment gives, when they appear and where they are placed. The first
 * fixture's archive lacks the emitter its nodes name, so effects, references and the pending state
 * can be checked without anything running. The second supplies the emitter and places running
 * effects on a skeleton. In each test the resource managers are scoped inside the loader run and
 * outlive the particle object, which releases its attachment through them. Background loads are
 * settled by flushing the loader queue, and the next position update then makes the effects.
 */
#include "game/animation/EParticleObj.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/REffectsAttachment.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/particles/ParticleEmitterWriter.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

// Nodes and lookups must arrive at the same id for a name, so both take it from here.
uint32_t ParticleId(const char* name) { return EResourceManager::CalcId(name, true); }

class ParticleObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A node lists its kind with flags, bone, sort value and emitter id. In the third, 0x81 is
    // kKindParticleEmitter (1) plus kUseEmitterPosForAlphaSort (0x80), and the bone byte 0xFF
    // reads back as -1.
    EffectsAttachmentFile smoke{"SMOKE_ON_BONES", 3, {}, {}};
    // Three emitter nodes; the second names no emitter.
    smoke.nodes = {{1, 2, 0, ParticleId("PUFF")}, {1, 3, 0, 0}, {0x81, 0xFF, 7, ParticleId("PUFF")}};
    // One node on bone 1, so this set cannot be mistaken for the smoke's, which gives two effects
    // starting at bone 2.
    EffectsAttachmentFile steam{"STEAM", 3, {{1, 1, 0, ParticleId("PUFF")}}, {}};
    EffectsAttachmentFile empty{"EMPTY", 3, {}, {}};
    m_disc.AddType("effectsAttachments", {{"SMOKE_ON_BONES", WriteEffectsAttachmentFile(smoke)},
                                          {"STEAM", WriteEffectsAttachmentFile(steam)},
                                          {"EMPTY", WriteEffectsAttachmentFile(empty)}});
    // An emitter of another name: the effects' own emitter never loads here.
    EffectsEmitterFile other;
    other.name = "OTHER";
    other.emitterData.resize(144);
    other.initRecord = MakeEmitterInitRecord(0, 1.0f);
    m_disc.AddType("effectsEmitters", {{"OTHER", WriteEffectsEmitterFile(other)}});
    // A fatal failure in SetUp keeps the test body from running, so no test starts on an archive
    // without its index.
    ASSERT_TRUE(m_disc.WriteIndex());
    m_identity.Id();
  }
  ResourceArchiveTestDisc m_disc;
  EMat4 m_identity;
};

TEST_F(ParticleObjTest, EachNodeWithAnEmitterMakesAnEffectThatKeepsItsBone) {
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
    restest::ManagerScope emitters(g_effectsEmitterMan, "effectsEmitters");
    // The test's own references have the attachments loaded before CreateEffects is called without
    // async, and set the base count of 1 that the checks below build on.
    EResource* held = g_effectsAttachmentMan.AddRef("SMOKE_ON_BONES", nullptr, 0);
    EResource* steam = g_effectsAttachmentMan.AddRef("STEAM", nullptr, 0);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(steam, nullptr);
    {
      Effects::EParticleObj particles;
      ASSERT_TRUE(particles.CreateEffects(m_identity, 0.0f, ParticleId("SMOKE_ON_BONES"), false));
      ASSERT_EQ(particles.GetEffects().size(), 2u) << "emitter id 0 makes no effect";
      EXPECT_EQ(particles.GetEffects()[0]->GetBone(), 2);
      EXPECT_EQ(particles.GetEffects()[1]->GetBone(), -1) << "the second effect is the third node's";
      EXPECT_TRUE(particles.GetEffects()[1]->sortAtWorldPos);
      EXPECT_EQ(particles.GetEffects()[1]->sortValue, 7);
      // One for the test plus one for the object: the count does not grow with the two effects.
      EXPECT_EQ(held->GetNumRefs(), 2) << "the object holds one reference";
      // The emitter is not there: no effect runs and none is moved.
      EAnimController controller;
      particles.UpdateEffectPosAndAlphaFade(controller, 0.0f, m_identity, nullptr, 0.5f);
      EXPECT_EQ(particles.GetEffects()[0]->GetEffect(), nullptr);

      // A second set replaces the first and lets its resource go.
      ASSERT_TRUE(particles.CreateEffects(m_identity, 0.0f, ParticleId("STEAM"), false));
      // Replacing the set takes the smoke from 2 back to 1 and the steam from 1 to 2.
      EXPECT_EQ(held->GetNumRefs(), 1);
      EXPECT_EQ(steam->GetNumRefs(), 2);
      ASSERT_EQ(particles.GetEffects().size(), 1u);
      EXPECT_EQ(particles.GetEffects()[0]->GetBone(), 1);
    }
    // The inner scope has ended, so this count shows what the destructor released, without a call
    // to Clear.
    EXPECT_EQ(steam->GetNumRefs(), 1) << "the object let its resource go";
    g_effectsAttachmentMan.DelRef(held, EResourceManager::kDelRefNormal);
    g_effectsAttachmentMan.DelRef(steam, EResourceManager::kDelRefNormal);
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ParticleObjTest, InTheBackgroundNothingIsMadeUntilTheResourceHasLoaded) {
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
    restest::ManagerScope emitters(g_effectsEmitterMan, "effectsEmitters");
    Effects::EParticleObj particles;
    // Without async a missing resource is a plain failure: no effect is made and no request is
    // left pending.
    EXPECT_FALSE(particles.CreateEffects(m_identity, 0.0f, ParticleId("SMOKE_ON_BONES"), false))
        << "not loaded: nothing now";
    EXPECT_TRUE(particles.GetEffects().empty());
    EXPECT_FALSE(particles.IsPending());
    // With async, true means only that the request was taken; the effects come from a later
    // update.
    ASSERT_TRUE(particles.CreateEffects(m_identity, 0.0f, ParticleId("SMOKE_ON_BONES"), true));
    EXPECT_TRUE(particles.IsPending());
    EAnimController controller;
    // The loader works in the background and may already have finished, so the checks for an
    // empty, pending object apply only while the attachment is absent.
    if (g_effectsAttachmentMan.GetRef(ParticleId("SMOKE_ON_BONES")) == nullptr) {
      particles.UpdateEffectPosAndAlphaFade(controller, 0.0f, m_identity, nullptr, 1.0f);
      EXPECT_TRUE(particles.GetEffects().empty());
      EXPECT_TRUE(particles.IsPending());
    }
    _pResLoader->FlushCommandQueue();
    // Loading alone makes no effects. This update finds the attachment, clears the pending state
    // and creates them.
    particles.UpdateEffectPosAndAlphaFade(controller, 0.0f, m_identity, nullptr, 1.0f);
    EXPECT_FALSE(particles.IsPending());
    EXPECT_EQ(particles.GetEffects().size(), 2u);

    // An attachment without nodes makes nothing and is let go.
    ASSERT_TRUE(particles.CreateEffects(m_identity, 0.0f, ParticleId("EMPTY"), true));
    _pResLoader->FlushCommandQueue();
    particles.UpdateEffectPosAndAlphaFade(controller, 0.0f, m_identity, nullptr, 1.0f);
    EXPECT_FALSE(particles.IsPending());
    EXPECT_TRUE(particles.GetEffects().empty());
    EXPECT_EQ(particles.GetAttachment(), nullptr);
    particles.Clear();
    _pResLoader->FlushCommandQueue();
  });
  EXPECT_EQ(status, 0);
}

// Effects whose emitter is there: each runs from the frame its attachment arrives and is moved
// every frame, to its bone on the four-node skeleton, to the model for bone -1, to the identity
// for a bone past the skeleton's nodes. A controller without a skeleton moves only the effect
// that follows the model.
class RunningParticleTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override { AddAnim(animtest::AnimBuilder("STAND", 30).PlayMode(kAnimPlayLoop)); }
  void AddOtherTypes(ResourceArchiveTestDisc& disc) override {
    EffectsAttachmentFile smoke{"SMOKE_ON_BONES", 3, {}, {}};
    // Bone 2 exists on the four-node skeleton, 0xFF reads back as -1 for the model, and 40 lies
    // past the last node.
    smoke.nodes = {{1, 2, 0, ParticleId("PUFF")}, {1, 0xFF, 0, ParticleId("PUFF")}, {1, 40, 0, ParticleId("PUFF")}};
    disc.AddType("effectsAttachments", {{"SMOKE_ON_BONES", WriteEffectsAttachmentFile(smoke)}});
    disc.AddType("effectsEmitters",
                 {{"PUFF", WriteParticleEmitterFile("PUFF", ParticleRecordValues(), EmitterRecordValues())}});
  }
  // Reads the translation from row 3 of the transform. Call it only for a running effect, since
  // GetEffect is null until then.
  static EVec3 At(const Effects::EParticleEffect* effect) {
    const EMat4& m = effect->GetEffect()->GetParentTransform();
    return EVec3(m[3].x, m[3].y, m[3].z);
  }
};

TEST_F(RunningParticleTest, EachEffectFollowsItsBoneOrTheModelFromTheFrameItsAttachmentLoads) {
  // The frame time is a global shared with other tests, so its value is put back after the run.
  const float savedDt = _dt;
  Run([&] {
    Effects::FastParticleEmitter::InitModule();
    Effects::InitializeEffectsSystem();
    {
      restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
      restest::ManagerScope emitters(g_effectsEmitterMan, "effectsEmitters");
      // Holding the emitter keeps it loaded before the nodes ask for it, so the effects can run in
      // the very update that makes them.
      EResource* puff = g_effectsEmitterMan.AddRef("PUFF", nullptr, 0);
      ASSERT_NE(puff, nullptr);
      int owner = 0;
      EAnimController bones;
      bones.Init(&owner, animtest::Id("RIG4"), kAnimatedObject, 0);
      ASSERT_NE(bones.SetTrackAnim(kTrackFlagDefault, animtest::Id("STAND"), kTrackBlendDefault, -1.0f, nullptr),
                nullptr);
      Advance(bones, 0.0f);
      EMat4 model;
      model.Id();
      // An offset from the origin lets the checks tell the model's place from the identity's.
      model[3] = EVec4(5.0f, 6.0f, 7.0f, 1.0f);
      bones.Compute(model);
      EMat4 hand;
      bones.CalcNodeOrient(2, hand);
      const EVec3 handAt(hand[3].x, hand[3].y, hand[3].z);
      // If the hand stood at the model's origin, following the bone and following the model would
      // look the same.
      ASSERT_GT(handAt.x, 5.0f) << "the hand stands off the model's origin";
      {
        Effects::EParticleObj particles;
        EMat4 start;
        // The effects are created at the origin, so finding the first two at the hand and the
        // model proves that the update moved them.
        start.Id();
        ASSERT_TRUE(particles.CreateEffects(start, 0.0f, ParticleId("SMOKE_ON_BONES"), true));
        if (g_effectsAttachmentMan.GetRef(ParticleId("SMOKE_ON_BONES")) == nullptr) {
          particles.UpdateEffectPosAndAlphaFade(bones, 0.0f, model, nullptr, 0.5f);
          EXPECT_TRUE(particles.GetEffects().empty()) << "nothing before the attachment is there";
        }
        _pResLoader->FlushCommandQueue();
        particles.UpdateEffectPosAndAlphaFade(bones, 0.0f, model, nullptr, 0.5f);
        ASSERT_EQ(particles.GetEffects().size(), 3u);
        const EVec3 expected[] = {handAt, EVec3(5.0f, 6.0f, 7.0f), EVec3(0.0f, 0.0f, 0.0f)};
        for (int i = 0; i < 3; ++i) {
          SCOPED_TRACE(i);
          const Effects::EParticleEffect* effect = particles.GetEffects()[size_t(i)];
          ASSERT_NE(effect->GetEffect(), nullptr) << "placed in the frame its attachment arrived";
          EXPECT_NEAR(At(effect).x, expected[i].x, 1e-5f);
          EXPECT_NEAR(At(effect).y, expected[i].y, 1e-5f);
          EXPECT_NEAR(At(effect).z, expected[i].z, 1e-5f);
          EXPECT_FLOAT_EQ(effect->GetAlpha(), 0.5f);
        }

        EAnimController noSkeleton;
        EMat4 moved = model;
        moved[3] = EVec4(9.0f, 8.0f, 1.0f, 1.0f);
        particles.UpdateEffectPosAndAlphaFade(noSkeleton, 0.0f, moved, nullptr, 0.25f);
        const EVec3 after[] = {handAt, EVec3(9.0f, 8.0f, 1.0f), EVec3(0.0f, 0.0f, 0.0f)};
        // The third effect sits at the origin whether skipped or placed again, so its alpha
        // staying at 0.5 is what shows that it was skipped.
        const float alpha[] = {0.5f, 0.25f, 0.5f};
        for (int i = 0; i < 3; ++i) {
          SCOPED_TRACE(i);
          const Effects::EParticleEffect* effect = particles.GetEffects()[size_t(i)];
          EXPECT_NEAR(At(effect).x, after[i].x, 1e-5f);
          EXPECT_NEAR(At(effect).y, after[i].y, 1e-5f);
          EXPECT_NEAR(At(effect).z, after[i].z, 1e-5f);
          EXPECT_FLOAT_EQ(effect->GetAlpha(), alpha[i]);
        }
      }
      g_effectsEmitterMan.DelRef(puff, EResourceManager::kDelRefNormal);
      Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
      // The effects manager is emptied while both resource managers still exist; their scopes
      // close at the end of this block.
      manager->DeleteAll();
      for (int i = 0; i < 4; ++i) manager->Update(0.0f);
    }
  });
  _dt = savedDt;
}

}  // namespace
