// The game sound system: sound effects (cGZSnd) play samples on voices the audio device lends,
// music objects (cGZMusic) play streams on the device's one music channel. Each update loads the
// sample of one waiting effect at a time (dropping requests that have gone stale), starts effects
// whose time has come, fades volumes, makes the effects' pitch follow the simulation's speed, and
// hands the music channel from one music object to the next.
#pragma once

#include "game/audio/cIGZSnd.h"

struct EVoice;
class cGZSndSys;

class cGZSnd : public cIGZSnd {
 public:
  cGZSnd(unsigned int sampleId, float timeToPlay, bool footstep);
  ~cGZSnd() override;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Play() override;
  bool IsPlaying() override;
  bool Stop() override;
  bool Pause() override;
  bool Unpause() override;
  int GetVolume() override { return m_currentVolume; }
  bool SetVolume(int volume) override;
  bool FadeVolume(int start, int target, unsigned int milliseconds) override;
  int GetPan() override { return m_pan; }
  int GetSpan() override { return m_span; }
  bool SetPan(int pan) override;
  bool SetSpan(int span) override;

  unsigned int GetSampleId() const { return m_sampleId; }
  int GetRefCount() const { return m_refCount; }
  int GetVolumeTarget() const { return m_volumeTarget; }
  bool IsPending() const { return m_pending; }
  EVoice* GetVoice() const { return m_voice; }

 private:
  friend class cGZSndSys;

  bool IsSampleLoaded() const;
  // Clamps the volume, sets it on the voice (both sides, with the speed's pitch), keeps it.
  void SetVolumeInternal(int volume);
  // The two side factors of a volume at the current pan.
  void getLRVolume(int volume, float& left, float& right);

  int m_refCount = 1;
  bool m_loadRequested = false;
  bool m_pending = false;
  bool m_playRequested = false;
  bool m_paused = false;
  unsigned int m_sampleId;
  EVoice* m_voice = nullptr;
  int m_volumeTarget = 0;
  int m_pan = 513;
  int m_span = 513;
  float m_lastLeft = 1.0f;
  float m_lastRight = 1.0f;
  int m_fadeTicks = 0;
  int m_currentVolume = 0;
  cGZSnd* m_next = nullptr;
};

class cGZMusic : public cIGZSnd {
 public:
  cGZMusic(unsigned int streamId, bool loop, float creationTime);
  ~cGZMusic() override;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Play() override;
  bool IsPlaying() override { return m_playing; }
  bool Stop() override;
  bool Pause() override;
  bool Unpause() override;
  bool Activate() override;
  int GetVolume() override { return m_volume; }
  bool SetVolume(int volume) override;
  bool FadeVolume(int start, int target, unsigned int milliseconds) override;
  int GetPan() override { return m_pan; }
  int GetSpan() override { return m_span; }
  bool SetPan(int pan) override;
  bool SetSpan(int span) override;

 private:
  friend class cGZSndSys;

  bool IsActive() const;
  void SetVolumeInternal(int volume);

  int m_refCount = 1;
  bool m_playing = false;
  bool m_loop;
  unsigned int m_streamId;
  int m_volume = 0;
  int m_pan = 512;
  int m_span = 512;
  float m_creationTime;
  int m_fadeTicks = 1;
  cGZMusic* m_next = nullptr;
};

class cGZSndSys : public cIGZSndSys {
 public:
  cGZSndSys();
  // Deletes the unreferenced effects, clears _gzSndSys, flushes the loader's queue and runs one
  // last update.
  ~cGZSndSys() override;

  bool Initialize() override { return true; }
  bool Update() override;
  cIGZSnd* CreateSoundEffect(unsigned int sampleId, float timeToPlay, bool footstep) override;
  cIGZSnd* CreateAudioStream(unsigned int streamId, bool loop, float timeToPlay) override;

  // Deletes every sound effect that nobody references (when level data is loaded or unloaded).
  static void FreeUnusedSounds();
  // Hands the music channel to one of this system's music objects.
  void SetActiveMusic(cGZMusic* music);
  cGZMusic* GetActiveMusic() const { return m_activeMusic; }

  // The one effect whose sample is being loaded, or null.
  static cGZSnd* g_soundThatIsLoading;

 private:
  friend class cGZSnd;
  friend class cGZMusic;

  void UpdateSamples();
  void UpdateMusic();
  void StartLoadingNextSound();
  void Unlink(cGZSnd* effect);
  void Unlink(cGZMusic* music);

  cGZSnd* m_effects = nullptr;
  cGZMusic* m_musics = nullptr;
  cGZMusic* m_activeMusic = nullptr;
  int m_countdown = 1;
  bool m_musicStopped = false;
  bool m_musicPaused = false;
  float m_lastSpeedMultiplier = 0.0f;
};

extern cGZSndSys* _gzSndSys;
