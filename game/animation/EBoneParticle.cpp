/*
 * Runs one particle effect at a person's bone, from the request for its emitter to the effect's
 * end. The constructor asks for the emitter, and UpdateParticleLoad makes the effect once it has
 * arrived, so the other methods must cope with a null effect. Update then moves the effect with
 * the bone and shows or hides it, and the destructor gives back the emitter reference.
 */
#include "game/animation/EBoneParticle.h"

#include "engine/effects/EffectsManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/REffectsEmitter.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// The person's object attribute that hides its shadow and its bone effects.
constexpr int kBoneParticleHiddenAttr = 34;
// Both bits change together: a hidden effect also stops advancing.
constexpr uint32_t kBoneParticleShown = Effects::Effect::kEffectUpdate | Effects::Effect::kEffectVisible;

}  // namespace

// Removes just the two option bits: 0x41 gives 1, an emitter effect. Higher bits stay in the
// result, so 0x101 is not type 1.
int AnimParticleData::GetEffectType() const {
  return flags & ~(EBoneParticle::kUseEmitterPosForAlphaSort | EBoneParticle::kSendEmitterPosToForeground);
}

EBoneParticle::EBoneParticle(cXPerson* person, const AnimParticleData& data, bool continueOnSkillStart)
    : m_person(person), m_data(data), m_continueOnSkillStart(continueOnSkillStart) {
  sortValue = data.parameter;
  foreground = data.GetFlag(kSendEmitterPosToForeground);
  sortAtWorldPos = data.GetFlag(kUseEmitterPosForAlphaSort);
  m_effectType = data.GetEffectType();
  if (m_effectType == kEmitterEffect) {
    // Set before UpdateParticleLoad below, which may create the effect at once with this object as
    // its parameters.
    BoneMatrix(transform);
    if (g_effectsEmitterMan.IsEnabled() && m_data.effectId != 0) g_effectsEmitterMan.AddRefAsync(m_data.effectId);
  }
  UpdateParticleLoad();
}

EBoneParticle::~EBoneParticle() {
  m_person = nullptr;
  if (m_effect != nullptr) {
    if (!m_stopImmediate) {
      // The effect finishes its particles and the effects system removes it.
      m_effect->SetEffectFlags(Effects::Effect::kEffectAutoDelete | Effects::Effect::kEffectUpdate, true);
      m_effect->Stop();
    } else if (Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton()) {
      manager->DeleteEffect(*m_effect);
    }
  }
  m_effect = nullptr;
  m_emitter = nullptr;
  // The same conditions as for the constructor's request, so the reference is given back even when
  // the emitter never arrived.
  if (m_effectType == kEmitterEffect && m_data.effectId != 0 && g_effectsEmitterMan.IsEnabled())
    g_effectsEmitterMan.DelRefAsync(m_data.effectId, EResourceManager::kDelRefNormal);
}

void EBoneParticle::BoneMatrix(EMat4& out) const {
  SAnimator2* animator = m_person != nullptr ? m_person->GetSAnimator() : nullptr;
  if (animator != nullptr)
    animator->GetBonePosAndDirForParticle(static_cast<unsigned>(m_data.bone), out);
  else
    out.Id();
}

// Can be called repeatedly: an existing effect returns at once, and a missing emitter or a failed
// creation is tried again at the next call.
bool EBoneParticle::UpdateParticleLoad() {
  if (m_effectType != kEmitterEffect) return false;
  if (m_effect != nullptr) return true;
  if (!g_effectsEmitterMan.IsEnabled() || m_data.effectId == 0) return false;
  auto* emitter = static_cast<REffectsEmitter*>(g_effectsEmitterMan.GetRef(m_data.effectId));
  if (emitter == nullptr) return false;
  m_emitter = emitter;
  Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
  m_effect = manager != nullptr ? manager->CreateEffect(*emitter, this) : nullptr;
  return m_effect != nullptr;
}

void EBoneParticle::Update() {
  if (!UpdateParticleLoad()) return;
  EMat4 bone;
  BoneMatrix(bone);
  if (m_person != nullptr) {
    const SpawnerManager* spawner = GetSpawnerManager();
    const bool shown = m_person->GetData(kBoneParticleHiddenAttr) == 0 &&
                       m_person->GetTukInstance() != nullptr && spawner != nullptr &&
                       spawner->IsTukSpawned(m_person);
    m_effect->SetEffectFlags(kBoneParticleShown, shown);
  }
  // Done for a hidden effect too, so it is in place when shown again.
  m_effect->SetParentTransform(bone);
}

void EBoneParticle::RestartEffect() {
  // Counted even while there is no effect to restart.
  ++m_restarts;
  if (m_effect == nullptr) return;
  BoneMatrix(transform);
  Refresh();
}

void EBoneParticle::Refresh() {
  if (m_effect == nullptr || m_emitter == nullptr) return;
  Effects::EffectsManager* manager = Effects::EffectsManager::GetSingleton();
  if (manager == nullptr) return;
  // The new effect is made before the old one is deleted, so a failed creation leaves the old one
  // running.
  Effects::Effect* fresh = manager->CreateEffect(*m_emitter, this);
  if (fresh == nullptr) return;
  manager->DeleteEffect(*m_effect);
  m_effect = fresh;
}
