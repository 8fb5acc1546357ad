// A particle effect that follows one bone of a person: made by the person's animator for an effect
// note or an attach call, moved to its bone every frame, restarted, faded out or stopped.
// PENDING(EBoneParticle): the emitter itself (the effects system's particles at the bone's
// orientation); until it lands the particle keeps its description and its state.
#pragma once

#include <cstdint>

struct AnimParticleData {
  int32_t bone = 0;
  uint32_t effectId = 0;  // resource id of the particle emitter
  uint16_t flags = 0;     // low bits: the effect type; 0x80 alpha sort by emitter, 0x40 foreground
};

class EBoneParticle {
 public:
  static constexpr uint16_t kUseEmitterPosForAlphaSort = 0x80;
  static constexpr uint16_t kSendEmitterPosToForeground = 0x40;

  EBoneParticle(void* owner, const AnimParticleData& data, bool continueOnSkillStart)
      : m_owner(owner), m_data(data), m_continueOnSkillStart(continueOnSkillStart) {}
  EBoneParticle(const EBoneParticle&) = delete;
  EBoneParticle& operator=(const EBoneParticle&) = delete;

  const AnimParticleData& GetData() const { return m_data; }
  void* GetOwner() const { return m_owner; }
  bool GetContinueOnSkillStart() const { return m_continueOnSkillStart; }
  void SetContinueOnSkillStart(bool on) { m_continueOnSkillStart = on; }
  // Whether destroying it stops the effect at once (true) or lets it fade out (false).
  bool GetStopImmediate() const { return m_stopImmediate; }
  void SetStopImmediate(bool on) { m_stopImmediate = on; }
  bool GetForeground() const { return m_foreground; }
  void SetForeground(bool on) { m_foreground = on; }
  // Re-reads the bone position and starts the effect again.
  void RestartEffect() { ++m_restarts, m_started = true; }
  int GetRestartCount() const { return m_restarts; }
  // Moves the effect to its bone. Without an effect the "started" mark is cleared.
  void Update() {
    ++m_updates;
    m_started = false;
  }
  bool IsStarted() const { return m_started; }
  int GetUpdateCount() const { return m_updates; }

 private:
  void* m_owner;
  AnimParticleData m_data;
  bool m_continueOnSkillStart;
  bool m_stopImmediate = true;
  bool m_foreground = false;
  bool m_started = true;
  int m_restarts = 0;
  int m_updates = 0;
};
