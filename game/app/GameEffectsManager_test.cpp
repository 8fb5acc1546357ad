// The effects pre-render pass: hidden emitters are passed over, the first visible one ends the
// pass when no level is loaded, visible ones go into the level's order table or its depth-of-field
// foreground list, and the sort position rule.
#include "game/app/GameEffectsManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/graphics/ERC.h"
#include "game/app/GameFlowLinks.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"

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

// With a level loaded every visible emitter becomes an entry: the order table's for ordinary ones
// (its group the client's sort value in bits 0x7E00, its distance measured at the sort position),
// the foreground list's, with flags 0x8000, for foreground effects. The entries draw through the
// callback and leave with the table.
TEST(GameEffectsManagerTest, VisibleEmittersBecomeEntriesOfTheLevelsLists) {
  Effects::InitializeEffectsSystem();
  Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
  EEngine engine;
  EEngine* const saved = _pEngine;
  _pEngine = &engine;
  ERLevel level;
  engine.SetCurrentLevel(&level);

  Effect::ClientParams params;
  params.transform[3] = EVec4(3.0f, 4.0f, 9.0f, 1.0f);
  params.sortValue = 0x2345;
  auto* atWorld = new FastParticleEmitter(params);
  const EVec3 sortAt(6.0f, 8.0f, 0.0f);
  params.SetSortPos(&sortAt);
  params.sortValue = 0x4000;
  auto* sorted = new FastParticleEmitter(params);
  auto* hidden = new FastParticleEmitter(params);
  hidden->SetEffectFlags(Effect::kEffectVisible, false);
  params.SetSortPos(nullptr);
  params.SetForegroundEffect(true);
  params.sortValue = 0x0600;
  auto* foreground = new FastParticleEmitter(params);
  for (FastParticleEmitter* e : {atWorld, sorted, hidden, foreground}) manager->AddEffect(e);

  GameEffectsManager::GetSingleton()->PreRender();
  ASSERT_EQ(level.GetOrderTableCount(), 2);
  const EOrderTableData* second = level.GetOrderTable();  // pushed at the head: the later one
  ASSERT_NE(second, nullptr);
  const EOrderTableData* first = second->next;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->userData, reinterpret_cast<uintptr_t>(atWorld));
  EXPECT_EQ(first->sortGroup, 0x2200);
  const EVec3 world = atWorld->GetWorldPos();  // measured from the level's eye at the origin
  EXPECT_FLOAT_EQ(first->distanceKey, std::sqrt(world.x * world.x + world.y * world.y));
  EXPECT_EQ(second->userData, reinterpret_cast<uintptr_t>(sorted));
  EXPECT_EQ(second->sortGroup, 0x4000);
  EXPECT_FLOAT_EQ(second->distanceKey, 10.0f);
  for (const EOrderTableData* e : {first, second}) {
    EXPECT_EQ(e->callback, &GameEffectsManager::RenderCB);
    EXPECT_EQ(e->flags, 0u);
  }
  const EOrderTableData* front = level.GetDOFForegroundList();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->userData, reinterpret_cast<uintptr_t>(foreground));
  EXPECT_EQ(front->flags, EffectsPreRenderVisitor::kForegroundFlags);
  EXPECT_EQ(front->next, nullptr);

  // Drawn (the emitters hold no records and draw nothing) and emptied.
  ERC rc;
  rc.Init(kRCDisplayList);
  level.GetDrawData().Setup(&rc, nullptr);
  level.DrawOrderTable();
  EXPECT_EQ(level.GetOrderTableCount(), 0);
  EXPECT_EQ(level.GetOrderTable(), nullptr);
  GameEffectsManager::RenderCB(level.GetDrawData(), nullptr);  // no entry: nothing
  rc.Terminate();
  delete rc.DetachList();

  manager->DeleteAll();
  engine.SetCurrentLevel(nullptr);
  _pEngine = saved;
}

// The game installs the pre-render step as the level draw's game effects: a visible emitter goes
// into the current level's order table through the house's service.
TEST(GameEffectsManagerTest, TheGamesSetUpGivesTheLevelDrawItsEffectsStep) {
  HouseServices& services = GetHouseServices();
  const HouseServices saved = services;
  services.prepareGameEffects = nullptr;
  InstallGameFlowLinks();
  ASSERT_NE(services.prepareGameEffects, nullptr);
  Effects::InitializeEffectsSystem();
  Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
  EEngine engine;
  EEngine* const saved_engine = _pEngine;
  _pEngine = &engine;
  ERLevel level;
  engine.SetCurrentLevel(&level);
  auto* emitter = new FastParticleEmitter;
  manager->AddEffect(emitter);
  services.prepareGameEffects();
  ASSERT_EQ(level.GetOrderTableCount(), 1);
  EXPECT_EQ(level.GetOrderTable()->userData, reinterpret_cast<uintptr_t>(emitter));
  ERC rc;
  rc.Init(kRCDisplayList);
  level.GetDrawData().Setup(&rc, nullptr);
  level.DrawOrderTable();
  rc.Terminate();
  delete rc.DetachList();
  manager->DeleteAll();
  engine.SetCurrentLevel(nullptr);
  _pEngine = saved_engine;
  services = saved;
}

}  // namespace
