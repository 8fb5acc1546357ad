#include "game/app/GameEffectsManager.h"

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/graphics/EShader.h"

EVec3 EffectsPreRenderVisitor::SortPosition(const Effects::Effect& effect) {
  const Effects::Effect::ClientParams& params = effect.GetClientParams();
  if (params.sortPos != nullptr && !params.sortAtWorldPos) return *params.sortPos;
  return effect.GetWorldPos();
}

bool EffectsPreRenderVisitor::Visit(Effects::FastParticleEmitter& emitter) {
  if (!emitter.GetEffectFlag(Effects::Effect::kEffectVisible)) return true;
  const EVec3 position = SortPosition(emitter);
  const int16_t sortValue = emitter.GetClientParams().sortValue;
  if (_pEngine == nullptr || _pEngine->GetCurrentLevel() == nullptr) return false;
  // PENDING(ERLevel): make an order-table entry (EOrderTableData with its defaults) of the sort
  // value, the position, the visitor's placeholder record, RenderCB and the emitter, and insert it
  // into the level's order table, or with flags 0x8000 into its depth-of-field foreground list
  // when the client parameters ask for the foreground.
  (void)position;
  (void)sortValue;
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

void GameEffectsManager::RenderCB(ERC* rc, Effects::FastParticleEmitter* emitter) {
  if (emitter == nullptr) return;
  emitter->Render(rc);
  // The emitter changed the shader state. PENDING(ELevelDrawData): mark the draw data's current
  // shader dirty instead.
  EShader::DirtyShader();
}
