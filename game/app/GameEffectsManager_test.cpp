// The effects pre-render pass: hidden emitters are passed over, the first visible one ends the
// pass when no level is loaded, and the sort position rule.
#include "game/app/GameEffectsManager.h"

#include <gtest/gtest.h>

#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"

namespace {

using Effects::Effect;
using Effects::FastParticleEmitter;

// Counts the emitters a visitor reaches after the pre-render visitor has seen them.
class PreRenderProbeVisitor : public EffectsPreRenderVisitor {
 public:
  bool Visit(FastParticleEmitter& emitter) override {
    ++visits;
    return EffectsPreRenderVisitor::Visit(emitter);
  }
  using EffectsPreRenderVisitor::Visit;
  int visits = 0;
};

TEST(GameEffectsManagerTest, HiddenEmittersAreSkippedAndNoLevelEndsThePass) {
  Effects::InitializeEffectsSystem();
  Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
  auto* hidden = new FastParticleEmitter;
  hidden->SetEffectFlags(Effect::kEffectVisible, false);
  auto* visible = new FastParticleEmitter;
  auto* after = new FastParticleEmitter;
  manager->AddEffect(hidden);
  manager->AddEffect(visible);
  manager->AddEffect(after);
  PreRenderProbeVisitor probe;
  EXPECT_FALSE(manager->ForEachActiveEffect(probe));  // no engine level
  EXPECT_EQ(probe.visits, 2);                         // the hidden one, then the first visible
  GameEffectsManager::GetSingleton()->PreRender();    // the same walk, nothing to report
  EXPECT_EQ(GameEffectsManager::GetSingleton(), GameEffectsManager::GetSingleton());

  hidden->SetEffectFlags(Effect::kEffectVisible | Effect::kEffectUpdate, false);
  PreRenderProbeVisitor hiddenOnly;
  visible->SetEffectFlags(Effect::kEffectVisible, false);
  after->SetEffectFlags(Effect::kEffectVisible, false);
  EXPECT_TRUE(manager->ForEachActiveEffect(hiddenOnly));
  EXPECT_EQ(hiddenOnly.visits, 3);
  manager->DeleteAll();
}

TEST(GameEffectsManagerTest, SortPositionComesFromTheClientUnlessTheWorldPositionIsAsked) {
  Effect::ClientParams params;
  params.transform[3] = EVec4(1.0f, 2.0f, 3.0f, 1.0f);
  const EVec3 elsewhere(7.0f, 8.0f, 9.0f);
  params.SetSortPos(&elsewhere);
  FastParticleEmitter emitter(params);
  EXPECT_EQ(EffectsPreRenderVisitor::SortPosition(emitter), elsewhere);
  emitter.GetClientParams().sortAtWorldPos = true;
  EXPECT_EQ(EffectsPreRenderVisitor::SortPosition(emitter), emitter.GetWorldPos());
  // A visit clears the sort position: callers set it again each frame.
  EffectsPreRenderVisitor visitor;
  emitter.Accept(visitor);
  EXPECT_EQ(emitter.GetClientParams().sortPos, nullptr);
}

}  // namespace
