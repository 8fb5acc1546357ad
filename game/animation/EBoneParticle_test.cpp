// A bone particle over an emitter written to the disc: the effect starts on the first update after
// the emitter's load, stays frozen and hidden while its Tuk is not spawned in the world, and ends
// fading (stopped, left to the effects system) or at once (handed back for deletion).
#include "game/animation/EBoneParticle.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "tools/particles/ParticleEmitterWriter.h"

namespace {

using Effects::Effect;

class BoneParticleTest : public PersonTestBase {
 protected:
  BoneParticleTest() {
    m_disc.AddType("effectsEmitters",
                   {{"PUFF", WriteParticleEmitterFile("PUFF", ParticleRecordValues(), EmitterRecordValues())}});
    EXPECT_TRUE(m_disc.WriteIndex());
  }
  // Runs the body with the emitters' manager and the effects system up.
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      Effects::FastParticleEmitter::InitModule();
      Effects::InitializeEffectsSystem();
      {
        restest::ManagerScope emitters(g_effectsEmitterMan, "effectsEmitters");
        body();
        Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
        manager->DeleteAll();
        for (int i = 0; i < 4; ++i) manager->Update(0.0f);
      }
    });
    EXPECT_EQ(status, 0);
  }
  static AnimParticleData Puff(uint16_t flags) {
    AnimParticleData data;
    data.bone = 3;
    data.effectId = EResourceManager::CalcId("PUFF", true);
    data.flags = flags;
    data.parameter = 7;
    return data;
  }
  static constexpr uint32_t kShown = Effect::kEffectUpdate | Effect::kEffectVisible;
  ResourceArchiveTestDisc m_disc;
};

TEST_F(BoneParticleTest, TheEffectStartsOnTheFirstUpdateAfterItsEmitterLoaded) {
  Run([] {
    // Type 1 with the foreground bit: an emitter effect sent to the foreground.
    EBoneParticle particle(nullptr, Puff(0x41), false);
    EBoneParticle other(nullptr, Puff(2), false);
    EXPECT_TRUE(particle.foreground);
    EXPECT_EQ(particle.sortValue, 7);
    EXPECT_EQ(particle.GetEffect(), nullptr) << "the emitter is still loading";
    particle.Update();
    EXPECT_EQ(particle.GetEffect(), nullptr);
    _pResLoader->FlushCommandQueue();
    particle.Update();
    ASSERT_NE(particle.GetEffect(), nullptr);
    EXPECT_TRUE(particle.UpdateParticleLoad());
    // Without a Tuk the effect runs where it is, at the identity.
    EXPECT_EQ(particle.GetEffect()->GetEffectFlags() & kShown, kShown);
    // Another effect type never makes an effect.
    other.Update();
    EXPECT_EQ(other.GetEffect(), nullptr);
    EXPECT_FALSE(other.UpdateParticleLoad());
  });
}

// A Tuk with no render instance that the spawner has not brought into the world: its particle's
// effect is frozen and hidden; so is one whose object attribute 34 is set.
TEST_F(BoneParticleTest, AParticleOfATukNotInTheWorldIsFrozenAndHidden) {
  Run([this] {
    EBoneParticle particle(tuk.get(), Puff(1), true);
    _pResLoader->FlushCommandQueue();
    particle.Update();
    ASSERT_NE(particle.GetEffect(), nullptr);
    EXPECT_EQ(particle.GetEffect()->GetEffectFlags() & kShown, 0u);
    tuk->SetData(34, 1);
    particle.Update();
    EXPECT_EQ(particle.GetEffect()->GetEffectFlags() & kShown, 0u);
    EXPECT_TRUE(particle.GetShouldContinueOnSkillStart());
  });
}

// Destroyed to fade, the effect is stopped and left to the effects system, which deletes it once
// its particles are gone; destroyed at once, it goes to the deleted list the same frame.
TEST_F(BoneParticleTest, DestructionFadesTheEffectOrRemovesItAtOnce) {
  Run([] {
    Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
    auto* fading = new EBoneParticle(nullptr, Puff(1), false);
    auto* immediate = new EBoneParticle(nullptr, Puff(1), false);
    _pResLoader->FlushCommandQueue();
    fading->Update();
    immediate->Update();
    Effect* fadingEffect = fading->GetEffect();
    ASSERT_NE(fadingEffect, nullptr);
    ASSERT_NE(immediate->GetEffect(), nullptr);
    const int deleted = manager->GetDeletedEffects().GetCount();
    fading->SetStopImmediate(false);
    delete fading;
    EXPECT_NE(fadingEffect->GetEffectFlags() & Effect::kEffectAutoDelete, 0u);
    EXPECT_EQ(manager->GetDeletedEffects().GetCount(), deleted) << "the fading effect still runs";
    immediate->SetStopImmediate(true);
    delete immediate;
    EXPECT_EQ(manager->GetDeletedEffects().GetCount(), deleted + 1);
  });
}

}  // namespace
