// One slot of an ambient score player: while occupied it plays one ambient sound of the score as
// one sound effect of the game sound system. Starting picks one of the sound's samples at random,
// places the sound by its kind (a fixed point, near a listener, in a box, at the nearest tree) and
// gives it a heading and speed when it travels; every frame the sound moves, a following sound
// keeps next to the listeners, and its volume, pan and span follow from where it is relative to
// the score's first listener. Application thread only.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class AmbientScorePlayer;
class ERAmbientSound;
class cIGZSnd;

class AmbientSoundPlayer {
 public:
  AmbientSoundPlayer() = default;
  ~AmbientSoundPlayer();
  AmbientSoundPlayer(const AmbientSoundPlayer&) = delete;
  AmbientSoundPlayer& operator=(const AmbientSoundPlayer&) = delete;

  void SetScorePlayer(AmbientScorePlayer* owner) { m_owner = owner; }
  void SetAmbientSound(const ERAmbientSound* sound) { m_sound = sound; }
  const ERAmbientSound* GetAmbientSound() const { return m_sound; }
  bool IsValid() const { return m_owner != nullptr && m_sound != nullptr; }
  // No effect, or the effect no longer plays.
  bool IsFinished() const;
  // False when the sound has no samples.
  bool Start();
  bool Stop(bool fade);
  void Pause();
  void UnPause();
  void Update();

  void SetInitialSoundPosition();
  void UpdateSoundPosition();
  void UpdateLoopingSoundPosition();
  void UpdatePanAndVolume();
  void UpdateSoundVolume();

  cIGZSnd* GetEffect() const { return m_effect; }
  int GetPositionalVolume() const { return m_positionalVolume; }
  void SetPositionalVolume(int volume) { m_positionalVolume = volume; }
  int GetPan() const { return m_pan; }
  int GetSpan() const { return m_span; }
  const EVec3& GetPosition() const { return m_position; }
  void SetPosition(const EVec3& position) { m_position = position; }
  float GetVelocityX() const { return m_velocityX; }
  float GetVelocityY() const { return m_velocityY; }
  uint32_t GetSample() const { return m_sample; }
  int GetRoom() const { return m_room; }
  void SetRoom(int room) { m_room = room; }

 private:
  AmbientScorePlayer* m_owner = nullptr;
  const ERAmbientSound* m_sound = nullptr;
  cIGZSnd* m_effect = nullptr;
  int m_positionalVolume = 0;
  int m_pan = 0;
  int m_span = 0;
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  float m_velocityX = 0.0f;
  float m_velocityY = 0.0f;
  uint32_t m_sample = 0;
  int m_room = -1;
};
