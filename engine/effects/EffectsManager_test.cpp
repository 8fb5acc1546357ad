// The effects manager: deferred destruction on the third update, a second update in one frame,
// frozen effects, the visitor walk, creation failures, the parent transform, and the system's
// start and stop.
#include "engine/effects/EffectsManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsTestSupport.h"

namespace {

using Effects::Effect;
using Effects::EffectsManager;

// An effect that counts its updates and its time, and tells when it is destroyed.
class ManagerProbeEffect : public Effect {
 public:
  // A null pointer means that no test watches this effect's destruction.
  explicit ManagerProbeEffect(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~ManagerProbeEffect() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }
  // Adds up the time exactly as received, so a test can tell an update with zero time from one
  // that never came.
  void Update(float dt, EVec3& ambient) override {
    ++updates;
    time += dt;
    lastAmbient = ambient;
  }
  void Render(ERC*) override {}
  void Stop() override {}
  bool Accept(Effects::EffectsVisitor& visitor) override { return visitor.Visit(*this); }

  int updates = 0;
  float time = 0.0f;
  EVec3 lastAmbient{0.0f, 0.0f, 0.0f};

 private:
  bool* m_destroyed;
};

class ManagerCountingVisitor : public Effects::EffectsVisitor {
 public:
  explicit ManagerCountingVisitor(int stopAt) : m_stopAt(stopAt) {}
  // The count rises before the comparison, so stopAt 1 refuses the first visit, while 0 is never
  // reached and refuses none.
  bool Visit(Effect&) override { return ++visits != m_stopAt; }
  bool Visit(Effects::FastParticleEmitter&) override { return ++visits != m_stopAt; }
  bool Visit(Effects::EffectsSequencer&) override { return true; }
  int visits = 0;

 private:
  int m_stopAt;
};

class EffectsManagerTest : public testing::Test {
 protected:
  // The result is not checked: once the system has been started in this process, starting it again
  // gives false.
  void SetUp() override {
    m_savedFrame = _framecount;
    Effects::InitializeEffectsSystem();
    m_manager = EffectsManager::GetSingleton();
  }
  void TearDown() override {
    // DeleteAll only schedules. Three updates destroy what it moved, and the fourth is spare. They
    // also leave the frame remembered by Update at least four past the restored count, so the next
    // test's first NextFrame, at the restored count plus one, is not taken for a repeated frame.
    m_manager->DeleteAll();
    for (int i = 0; i < 4; ++i) NextFrame(0.0f);
    _framecount = m_savedFrame;
  }
  void NextFrame(float dt = 1.0f / 30.0f) {
    // The count has to rise before Update, or the update would be treated as a second one in the
    // same frame and get zero time.
    ++_framecount;
    m_manager->Update(dt);
  }

  EffectsManager* m_manager = nullptr;
  uint32_t m_savedFrame = 0;
};

TEST_F(EffectsManagerTest, DeletedEffectDiesDuringTheThirdUpdateAfter) {
  bool destroyed = false;
  auto* effect = new ManagerProbeEffect(&destroyed);
  ASSERT_TRUE(m_manager->AddEffect(effect));
  NextFrame();
  EXPECT_TRUE(m_manager->DeleteEffect(*effect));
  EXPECT_TRUE(m_manager->DeleteEffect(*effect));  // again: nothing more
  // The second call found nothing on the active list, so the entry is listed for deletion just
  // once.
  EXPECT_EQ(m_manager->GetDeletedEffects().GetCount(), 1);
  NextFrame();
  NextFrame();
  // The entry has been counted twice by now, one short of kDeletionDelay.
  EXPECT_FALSE(destroyed);
  NextFrame();
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(m_manager->GetDeletedEffects().IsEmpty());
}

TEST_F(EffectsManagerTest, FinishedEffectIsScheduledInTheUpdateThatSeesIt) {
  bool destroyed = false;
  auto* effect = new ManagerProbeEffect(&destroyed);
  m_manager->AddEffect(effect);
  effect->SetEffectFlags(Effect::kEffectFinished, true);
  NextFrame();  // scheduled here and counted once
  EXPECT_TRUE(m_manager->GetActiveEffects().IsEmpty());
  // Reading the effect is still valid here: its entry has been counted once and is freed at three.
  // The finished flag is tested before Update is called, hence no updates.
  EXPECT_EQ(effect->updates, 0);
  NextFrame();
  EXPECT_FALSE(destroyed);
  NextFrame();
  EXPECT_TRUE(destroyed);
}

// The deletion count goes by calls to Update and not by frames, so three calls within one frame
// are enough to destroy an effect.
TEST_F(EffectsManagerTest, SecondUpdateInAFrameMovesNothingButCountsDeletions) {
  auto* moving = new ManagerProbeEffect;
  bool destroyed = false;
  auto* dying = new ManagerProbeEffect(&destroyed);
  m_manager->AddEffect(moving);
  m_manager->AddEffect(dying);
  m_manager->SetAmbientColor(EVec3(0.5f, 0.25f, 1.0f));
  m_manager->DeleteEffect(*dying);
  NextFrame(0.1f);
  m_manager->Update(0.1f);  // same frame
  m_manager->Update(0.1f);
  EXPECT_EQ(moving->updates, 3);
  // The three updates receive 0.1, 0 and 0 seconds.
  EXPECT_FLOAT_EQ(moving->time, 0.1f);
  EXPECT_EQ(moving->lastAmbient, EVec3(0.5f, 0.25f, 1.0f));
  EXPECT_TRUE(destroyed);
}

TEST_F(EffectsManagerTest, FrozenEffectStaysActiveEvenWhenFinished) {
  auto* effect = new ManagerProbeEffect;
  m_manager->AddEffect(effect);
  effect->SetEffectFlags(Effect::kEffectUpdate, false);
  effect->SetEffectFlags(Effect::kEffectFinished, true);
  // Five updates are more than the deletion delay, so an effect that had been scheduled by mistake
  // would be gone by now.
  for (int i = 0; i < 5; ++i) NextFrame();
  EXPECT_EQ(m_manager->GetActiveEffects().GetCount(), 1);
  EXPECT_EQ(effect->updates, 0);
  effect->SetEffectFlags(Effect::kEffectUpdate, true);
  NextFrame();
  EXPECT_TRUE(m_manager->GetActiveEffects().IsEmpty());
}

TEST_F(EffectsManagerTest, VisitorWalkStopsAtTheFirstRefusal) {
  // This visitor would refuse its first visit, so a true result shows that an empty list makes no
  // visit at all.
  ManagerCountingVisitor empty(1);
  EXPECT_TRUE(m_manager->ForEachActiveEffect(empty));
  EXPECT_EQ(empty.visits, 0);
  for (int i = 0; i < 3; ++i) m_manager->AddEffect(new ManagerProbeEffect);
  ManagerCountingVisitor all(0);
  EXPECT_TRUE(m_manager->ForEachActiveEffect(all));
  EXPECT_EQ(all.visits, 3);
  ManagerCountingVisitor second(2);
  // The first effect answers true and the second false, so the third is not visited.
  EXPECT_FALSE(m_manager->ForEachActiveEffect(second));
  EXPECT_EQ(second.visits, 2);
}

TEST_F(EffectsManagerTest, CreationMakesAnActiveEmitterOrNothing) {
  EmitterRecordValues e;
  fxtest::EmitterResource good(ParticleRecordValues(), e);
  Effect::ClientParams params;
  params.transform[3] = EVec4(4.0f, 5.0f, 6.0f, 1.0f);
  params.sortValue = 12;
  Effect* effect = m_manager->CreateEffect(good.Get(), &params);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetClientParams().sortValue, 12);
  EXPECT_EQ(effect->GetWorldPos(), EVec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(m_manager->GetActiveEffects().GetCount(), 1);
  // One reference is held by the test's resource object and one by the running emitter.
  EXPECT_EQ(good.Get().GetNumRefs(), 2);

  e.maxLive = 0;  // the emitter cannot start
  fxtest::EmitterResource bad(ParticleRecordValues(), e);
  // Null params take the other constructor path; Init then fails and CreateEffect deletes the
  // emitter.
  EXPECT_EQ(m_manager->CreateEffect(bad.Get(), nullptr), nullptr);
  EXPECT_EQ(bad.Get().GetNumRefs(), 1);  // the half-made effect let go of it
  EXPECT_EQ(m_manager->GetActiveEffects().GetCount(), 1);
}

TEST_F(EffectsManagerTest, ParentTransformKeepsOnlyTheTranslationUnlessFollowingRotation) {
  EMat4 parent;
  parent.Id();
  parent.RotateZ(0.7f);
  parent[3] = EVec4(1.0f, 2.0f, 3.0f, 1.0f);
  // This effect lives on the stack and must not be given to the manager, which would delete it.
  ManagerProbeEffect effect;
  effect.SetParentTransform(parent);
  EXPECT_EQ(effect.GetParentTransform()[3], parent[3]);  // following: the whole matrix
  EXPECT_EQ(effect.GetParentTransform()[0], parent[0]);
  effect.SetEffectFlags(Effect::kEffectFollowParentRotation, false);
  effect.SetParentTransform(parent);
  // With the rotation flag off, the expected matrix is the identity with the parent's row 3.
  EMat4 expected;
  expected.Id();
  expected[3] = parent[3];
  for (int r = 0; r < 4; ++r) EXPECT_EQ(effect.GetParentTransform()[r], expected[r]) << r;
  // A combined mask answers true when any one of its flags is set: visible is on here although
  // looping is off.
  EXPECT_TRUE(effect.GetEffectFlag(Effect::kEffectVisible | Effect::kEffectLooping));
  EXPECT_FALSE(effect.GetEffectFlag(Effect::kEffectLooping));
}

// Needs a process in which nothing has started the system yet, because the manager's initialised
// flag is never cleared again.
TEST(EffectsSystemTest, StartsOnceAndStopsOnce) {
  // Before the system starts, the manager refuses work.
  EffectsManager* manager = EffectsManager::GetSingleton();
  EXPECT_FALSE(manager->IsInitialised());
  bool destroyed = false;
  auto* effect = new ManagerProbeEffect(&destroyed);
  // AddEffect does not look at the initialised flag, so the effect is listed although DeleteEffect
  // and Update still refuse to work.
  manager->AddEffect(effect);
  EXPECT_FALSE(manager->DeleteEffect(*effect));
  manager->Update(0.1f);
  EXPECT_EQ(effect->updates, 0);

  EXPECT_TRUE(Effects::InitializeEffectsSystem());
  EXPECT_FALSE(Effects::InitializeEffectsSystem());
  EXPECT_NE(Effects::gFastParticlePoolBuffer, nullptr);
  void* pool = Effects::gFastParticlePoolBuffer;
  EXPECT_TRUE(Effects::ShutdownEffectsSystem());
  EXPECT_FALSE(Effects::ShutdownEffectsSystem());
  // A restart keeps the pool of emitters still alive.
  Effects::InitializeEffectsSystem();
  EXPECT_EQ(Effects::gFastParticlePoolBuffer, pool);
  // The effect added before the first start is still active: neither shutdown nor restart touches
  // the lists.
  EXPECT_EQ(manager->GetActiveEffects().GetCount(), 1);
  EXPECT_TRUE(manager->DeleteEffect(*effect));
  for (int i = 0; i < 3; ++i) {
    ++_framecount;
    manager->Update(0.0f);
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
