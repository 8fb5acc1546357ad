// The particle effects of an object animation: one effect per emitter node of an effects-attachment
// resource, made at once or once the resource has loaded in the background, and each frame moved
// to the bone it follows (or to the object itself) with its alpha faded. World object models own
// one for the animation they play. Application thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/effects/Effect.h"

class EAnimController;
class REffectsAttachment;
class REffectsEmitter;
struct AttachmentNode;

namespace Effects {

// One effect of an attachment node: its emitter is asked for in the background; the effect is
// created through the effects manager once the emitter is there.
class EParticleEffect : public Effect::ClientParams {
 public:
  static constexpr int kKindParticleEmitter = 1;
  static constexpr uint8_t kUseEmitterPosForAlphaSort = 0x80;

  EParticleEffect(const AttachmentNode& node, const EMat4& matrix);
  ~EParticleEffect();
  EParticleEffect(const EParticleEffect&) = delete;
  EParticleEffect& operator=(const EParticleEffect&) = delete;

  // Whether the effect runs: false for other kinds and while the emitter has not loaded or the
  // effects manager made nothing.
  bool UpdateParticleEffectLoad();
  void SetPos(const EMat4& matrix, EVec3* sortPos);
  void SetAlphaFade(float alpha);

  Effect* GetEffect() const { return m_effect; }
  uint32_t GetEmitterId() const { return m_emitterId; }
  int GetKind() const { return m_kind; }
  int GetBone() const { return m_bone; }
  float GetAlpha() const { return m_alpha; }

 private:
  Effect* m_effect = nullptr;
  uint32_t m_emitterId = 0;
  int m_kind = 0;
  REffectsEmitter* m_emitter = nullptr;
  int m_bone = -1;
  float m_alpha = 1.0f;
};

class EParticleObj {
 public:
  EParticleObj() { m_pendingMatrix.Id(); }
  ~EParticleObj();
  EParticleObj(const EParticleObj&) = delete;
  EParticleObj& operator=(const EParticleObj&) = delete;

  // Replaces the effects by those of the attachment: with `async` once it has loaded (true at
  // once), else now when it is loaded (false when it is not).
  bool CreateEffects(const EMat4& matrix, float, uint32_t attachmentId, bool async);
  // Keeps the resource (and its reference) and makes an effect per node with an emitter; false
  // for null or a resource without nodes (released).
  bool PostCreateEffects(REffectsAttachment* attachment, const EMat4& matrix);
  // Once per frame: makes the pending effects once loaded, then moves each running effect to its
  // bone's orientation (a bone below 0: to `model`) and sets its alpha.
  void UpdateEffectPosAndAlphaFade(EAnimController& controller, float, const EMat4& model,
                                   EVec3* sortPos, float alpha);
  // Deletes the effects and releases the resource.
  void Clear();

  const std::vector<EParticleEffect*>& GetEffects() const { return m_effects; }
  bool IsPending() const { return m_pending != 0; }
  // The attachment the effects were last made from (0 after Clear).
  uint32_t GetAttachmentId() const { return m_attachmentId; }
  // A continual particle outlives a change of the object's animation.
  void SetContinual(bool on) { m_continual = on ? 1 : 0; }
  bool IsContinual() const { return m_continual != 0; }
  REffectsAttachment* GetAttachment() const { return m_attachment; }

 private:
  std::vector<EParticleEffect*> m_effects;
  REffectsAttachment* m_attachment = nullptr;
  uint8_t m_pending = 0;
  uint8_t m_continual = 0;
  uint32_t m_pendingId = 0;
  uint32_t m_attachmentId = 0;
  EMat4 m_pendingMatrix;
};

}  // namespace Effects
