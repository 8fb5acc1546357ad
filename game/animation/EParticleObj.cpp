/*
 * Creates the particle effects listed in an attachment resource and moves them with an animated
 * model. CreateEffects uses a loaded attachment at once or leaves a pending request, which
 * UpdateEffectPosAndAlphaFade completes in a later frame. Each listed effect then waits for its
 * own emitter, so effects of one object may start in different frames. References are counted by
 * hand: Clear and the effect's destructor return what was taken, by pointer once loaded and by id
 * before that.
 */
#include "game/animation/EParticleObj.h"

#include "engine/anim/EAnimController.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/REffectsAttachment.h"
#include "engine/resource/REffectsEmitter.h"

namespace Effects {

EParticleEffect::EParticleEffect(const AttachmentNode& node, const EMat4& matrix) {
  transform = matrix;
  // The low 16 bits are read as signed: 0xFFFF becomes -1.
  sortValue = static_cast<int16_t>(static_cast<uint16_t>(node.n2));
  sortAtWorldPos = (node.n0 & kUseEmitterPosForAlphaSort) != 0;
  m_emitterId = node.n3;
  m_kind = node.n0 & 0x7F;
  // Also signed: 0xFF becomes -1, and a negative bone makes the effect follow the model's matrix.
  m_bone = static_cast<int8_t>(node.n1);
  if (m_kind == kKindParticleEmitter && g_effectsEmitterMan.IsEnabled()) {
    g_effectsEmitterMan.AddRefAsync(m_emitterId);
    UpdateParticleEffectLoad();
  }
}

EParticleEffect::~EParticleEffect() {
  // The effect and the emitter pointer are set together, so an effect here means a loaded emitter,
  // released by pointer. Without one the request is withdrawn by id.
  if (m_effect != nullptr) {
    m_effect->SetEffectFlags(Effect::kEffectAutoDelete | Effect::kEffectUpdate, true);
    m_effect->Stop();
    m_effect = nullptr;
    if (g_effectsEmitterMan.IsEnabled() && m_emitter != nullptr)
      g_effectsEmitterMan.DelRef(m_emitter, EResourceManager::kDelRefNormal);
  } else if (m_kind == kKindParticleEmitter && m_emitterId != 0 && g_effectsEmitterMan.IsEnabled()) {
    g_effectsEmitterMan.DelRefAsync(m_emitterId, EResourceManager::kDelRefNormal);
    m_emitterId = 0;
  }
}

bool EParticleEffect::UpdateParticleEffectLoad() {
  if (m_kind != kKindParticleEmitter) return false;
  if (m_emitter != nullptr) return m_effect != nullptr;
  if (!g_effectsEmitterMan.IsEnabled()) return false;
  auto* emitter = static_cast<REffectsEmitter*>(g_effectsEmitterMan.GetRef(m_emitterId));
  if (emitter == nullptr) return false;
  EffectsManager* manager = EffectsManager::GetSingleton();
  Effect* effect = manager != nullptr ? manager->CreateEffect(*emitter, this) : nullptr;
  if (effect == nullptr) return false;
  // Stored only after the effect exists. Set earlier, m_emitter would make the next call return
  // before trying the creation again.
  m_emitter = emitter;
  m_effect = effect;
  // Starts frozen and hidden until SetPos has given it a place.
  m_effect->SetEffectFlags(Effect::kEffectUpdate | Effect::kEffectVisible, false);
  return true;
}

void EParticleEffect::SetPos(const EMat4& matrix, EVec3* sortPos) {
  if (m_effect == nullptr || m_kind != kKindParticleEmitter) return;
  m_effect->SetEffectFlags(Effect::kEffectVisible | Effect::kEffectUpdate, true);
  m_effect->SetParentTransform(matrix);
  m_effect->GetClientParams().SetSortPos(sortPos);
}

void EParticleEffect::SetAlphaFade(float alpha) {
  if (m_effect == nullptr || m_kind != kKindParticleEmitter) return;
  m_alpha = alpha;
  // An effect of another class keeps its look; the alpha is merely remembered.
  if (auto* emitter = dynamic_cast<FastParticleEmitter*>(m_effect)) emitter->SetAlphaScale(alpha);
}

EParticleObj::~EParticleObj() { Clear(); }

// Releases either the held attachment or the pending request and zeroes the fields, so a second
// call finds nothing to release.
void EParticleObj::Clear() {
  for (EParticleEffect* effect : m_effects) delete effect;
  m_effects.clear();
  if (m_attachment != nullptr && g_effectsAttachmentMan.IsEnabled())
    g_effectsAttachmentMan.DelRef(m_attachment, EResourceManager::kDelRefNormal);
  m_attachment = nullptr;
  if (m_pending != 0 && m_pendingId != 0 && g_effectsAttachmentMan.IsEnabled())
    g_effectsAttachmentMan.DelRefAsync(m_pendingId, EResourceManager::kDelRefNormal);
  m_pending = 0;
  m_pendingId = 0;
  m_attachmentId = 0;
}

bool EParticleObj::CreateEffects(const EMat4& matrix, float, uint32_t attachmentId, bool async) {
  Clear();
  if (attachmentId == 0 || !g_effectsAttachmentMan.IsEnabled()) return false;
  m_attachmentId = attachmentId;
  if (async) {
    g_effectsAttachmentMan.AddRefAsync(attachmentId);
    m_pending = 1;
    m_pendingId = attachmentId;
    m_pendingMatrix = matrix;
    // True means that the load was requested, not that effects exist. The matrix is kept for the
    // frame in which they are made.
    return true;
  }
  auto* attachment = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.GetRef(attachmentId));
  if (attachment == nullptr) return false;
  // This reference passes to m_attachment and is returned by Clear, or by PostCreateEffects when
  // the attachment has no nodes.
  g_effectsAttachmentMan.AddRef(attachmentId, nullptr, 0);
  return PostCreateEffects(attachment, matrix);
}

bool EParticleObj::PostCreateEffects(REffectsAttachment* attachment, const EMat4& matrix) {
  if (attachment == nullptr) return false;
  m_attachment = attachment;
  if (attachment->GetNodes().GetSize() == 0) {
    if (g_effectsAttachmentMan.IsEnabled())
      g_effectsAttachmentMan.DelRef(attachment, EResourceManager::kDelRefNormal);
    m_attachment = nullptr;
    return false;
  }
  for (int i = 0; i < attachment->GetNodes().GetSize(); ++i) {
    const AttachmentNode& node = attachment->GetNodes()[i];
    // A node with a zero id makes no effect, so the result can be true with an empty list.
    if (node.n3 != 0u) m_effects.push_back(new EParticleEffect(node, matrix));
  }
  return true;
}

void EParticleObj::UpdateEffectPosAndAlphaFade(EAnimController& controller, float, const EMat4& model,
                                               EVec3* sortPos, float alpha) {
  if (m_pending != 0) {
    auto* attachment = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.GetRef(m_pendingId));
    if (attachment == nullptr) return;
    // Reset before the attachment is taken over: the pending reference now belongs to
    // m_attachment, and Clear would otherwise release it twice.
    m_pending = 0;
    m_pendingId = 0;
    if (!PostCreateEffects(attachment, m_pendingMatrix)) return;
  }
  for (EParticleEffect* effect : m_effects) {
    if (!effect->UpdateParticleEffectLoad()) continue;
    const int bone = effect->GetBone();
    // With 20 nodes, bone 3 takes that node's matrix, bone 25 the identity and bone -1 the model's
    // matrix. With no nodes, an effect on a bone keeps its last place and alpha for this frame.
    if (bone >= 0) {
      const int nodes = controller.GetNodeCount();
      if (nodes <= 0) continue;
      EMat4 matrix;
      if (bone < nodes)
        controller.CalcNodeOrient(bone, matrix);
      else
        matrix.Id();
      effect->SetPos(matrix, sortPos);
    } else {
      effect->SetPos(model, sortPos);
    }
    effect->SetAlphaFade(alpha);
  }
}

}  // namespace Effects
