#include "game/animation/EParticleObj.h"

#include <gtest/gtest.h>

#include "engine/anim/EAnimController.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/REffectsAttachment.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

uint32_t ParticleId(const char* name) { return EResourceManager::CalcId(name, true); }

class ParticleObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EffectsAttachmentFile smoke{"SMOKE_ON_BONES", 3, {}, {}};
    // Three emitter nodes; the second names no emitter.
    smoke.nodes = {{1, 2, 0, ParticleId("PUFF")}, {1, 3, 0, 0}, {0x81, 0xFF, 7, ParticleId("PUFF")}};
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
      EXPECT_EQ(held->GetNumRefs(), 2) << "the object holds one reference";
      // The emitter is not there: no effect runs and none is moved.
      EAnimController controller;
      particles.UpdateEffectPosAndAlphaFade(controller, 0.0f, m_identity, nullptr, 0.5f);
      EXPECT_EQ(particles.GetEffects()[0]->GetEffect(), nullptr);

      // A second set replaces the first and lets its resource go.
      ASSERT_TRUE(particles.CreateEffects(m_identity, 0.0f, ParticleId("STEAM"), false));
      EXPECT_EQ(held->GetNumRefs(), 1);
      EXPECT_EQ(steam->GetNumRefs(), 2);
      ASSERT_EQ(particles.GetEffects().size(), 1u);
      EXPECT_EQ(particles.GetEffects()[0]->GetBone(), 1);
    }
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
    EXPECT_FALSE(particles.CreateEffects(m_identity, 0.0f, ParticleId("SMOKE_ON_BONES"), false))
        << "not loaded: nothing now";
    EXPECT_TRUE(particles.GetEffects().empty());
    EXPECT_FALSE(particles.IsPending());
    ASSERT_TRUE(particles.CreateEffects(m_identity, 0.0f, ParticleId("SMOKE_ON_BONES"), true));
    EXPECT_TRUE(particles.IsPending());
    EAnimController controller;
    if (g_effectsAttachmentMan.GetRef(ParticleId("SMOKE_ON_BONES")) == nullptr) {
      particles.UpdateEffectPosAndAlphaFade(controller, 0.0f, m_identity, nullptr, 1.0f);
      EXPECT_TRUE(particles.GetEffects().empty());
      EXPECT_TRUE(particles.IsPending());
    }
    _pResLoader->FlushCommandQueue();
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

}  // namespace
