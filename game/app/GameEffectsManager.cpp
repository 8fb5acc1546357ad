#include "game/app/GameEffectsManager.h"

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"
#include "game/level/ERLevel.h"

EVec3 EffectsPreRenderVisitor::SortPosition(const Effects::Effect& effect) {
  const Effects::Effect::ClientParams& params = effect.GetClientParams();
  if (params.sortPos != nullptr && !params.sortAtWorldPos) return *params.sortPos;
  return effect.GetWorldPos();
}

bool EffectsPreRenderVisitor::Visit(Effects::FastParticleEmitter& emitter) {
  if (!emitter.GetEffectFlag(Effects::Effect::kEffectVisible)) return true;
  const Effects::Effect::ClientParams& params = emitter.GetClientParams();
  EOrderTableData entry;
  entry.userData = reinterpret_cast<uintptr_t>(&emitter);
  // The level measures the distance while it inserts the entry; the entry's copy keeps no use of
  // the position afterwards.
  const EVec3 position = SortPosition(emitter);
  entry.position = &position;
  entry.sortGroup = params.sortValue;
  // The entry's instance is a placeholder of the visitor's, so that the level sets an alpha of 1
  // before the callback.
  static EIGameInstance s_placeholder;
  entry.instance = &s_placeholder;
  entry.callback = &GameEffectsManager::RenderCB;
  ERLevel* level = _pEngine != nullptr ? _pEngine->GetCurrentLevel() : nullptr;
  if (level == nullptr) return false;
  if (params.foreground) {
    entry.flags = kForegroundFlags;
    level->InsertInDOFForegroundObjectList(entry);
  } else {
    level->InsertInOrderTable(entry);
  }
  return true;
}

GameEffectsManager* GameEffectsManager::GetSingleton() {
  static GameEffectsManager* s_instance = new GameEffectsManager;
  return s_instance;
}

void GameEffectsManager::PreRender() {
  EffectsPreRenderVisitor visitor;
  Effects::EffectsManager::GetSingleton()->ForEachActiveEffect(visitor);
}

void GameEffectsManager::RenderCB(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* emitter =
      entry != nullptr ? reinterpret_cast<Effects::FastParticleEmitter*>(entry->userData) : nullptr;
  if (emitter == nullptr) return;
  emitter->Render(drawData.GetRenderContext());
  // The emitter selected its own shader: the draw data's next selection must be sent again.
  drawData.DirtyShader();
}
