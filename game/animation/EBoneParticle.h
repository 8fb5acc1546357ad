// A particle effect fastened to one attachment point (bone) of a person, started by a particle note
// of an animation or an attach call. The person's animator keeps it in its map, updates it every
// frame, restarts it on a repeat note and destroys it when the note ends, the animation changes or
// a skill animation starts. The particle loads its emitter asynchronously, starts the effect on the
// first update after the load, follows the bone every frame (frozen and hidden while the person is
// hidden or not spawned in the world) and, when destroyed, lets the effect fade out or removes it
// at once.
#pragma once

#include <cstdint>

#include "engine/effects/Effect.h"

class REffectsEmitter;
class cXPerson;

// The note-track event record.
struct AnimParticleData {
  int32_t bone = 0;       // the attachment point the effect follows
  uint32_t effectId = 0;  // resource id of the particle emitter
  uint16_t flags = 0;     // the effect type but for 0x80 (alpha sort by emitter) and 0x40 (foreground)
  int16_t parameter = 0;  // handed to the effect's client parameters unchanged

  bool GetFlag(uint8_t mask) const { return (flags & mask) != 0; }
  int GetEffectType() const;
};

class EBoneParticle : public Effects::Effect::ClientParams {
 public:
  static constexpr uint16_t kUseEmitterPosForAlphaSort = 0x80;
  static constexpr uint16_t kSendEmitterPosToForeground = 0x40;
  // The one effect type that makes an effect: a particle emitter.
  static constexpr int kEmitterEffect = 1;

  EBoneParticle(cXPerson* person, const AnimParticleData& data, bool continueOnSkillStart);
  ~EBoneParticle();
  EBoneParticle(const EBoneParticle&) = delete;
  EBoneParticle& operator=(const EBoneParticle&) = delete;

  // True when the effect runs, made now when its emitter has just loaded; false for other types.
  bool UpdateParticleLoad();
  // Per frame: the effect follows the bone, active and visible only while the person shows.
  void Update();
  // The effect placed at the bone's current matrix and started again.
  void RestartEffect();
  // The running effect replaced by a new one from the same emitter.
  void Refresh();

  const AnimParticleData& GetData() const { return m_data; }
  cXPerson* GetPerson() const { return m_person; }
  Effects::Effect* GetEffect() const { return m_effect; }
  bool GetShouldContinueOnSkillStart() const { return m_continueOnSkillStart; }
  void SetShouldContinueOnSkillStart(bool on) { m_continueOnSkillStart = on; }
  bool GetContinueOnSkillStart() const { return m_continueOnSkillStart; }
  void SetContinueOnSkillStart(bool on) { m_continueOnSkillStart = on; }
  // Whether destroying it removes the effect at once (true) or lets it fade out (false).
  bool GetStopImmediate() const { return m_stopImmediate; }
  void SetStopImmediate(bool on) { m_stopImmediate = on; }
  bool GetForeground() const { return foreground; }
  void SetForeground(bool on) { foreground = on; }
  int GetRestartCount() const { return m_restarts; }

 private:
  void BoneMatrix(EMat4& out) const;

  cXPerson* m_person = nullptr;
  AnimParticleData m_data;
  int m_effectType = 0;
  Effects::Effect* m_effect = nullptr;
  REffectsEmitter* m_emitter = nullptr;
  bool m_stopImmediate = false;
  bool m_continueOnSkillStart = false;
  int m_restarts = 0;
};
