// The game sound system's interfaces: cIGZSnd is one sound effect or music stream, cIGZSndSys the
// system that makes them and runs their per-frame work. Volumes are 0 to 1024, pans and spans 0 to
// 1024 with 512 as centre; times to play are seconds of the system clock.
#pragma once

class cIGZSnd {
 public:
  virtual ~cIGZSnd() = default;
  virtual bool Init() { return true; }
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual bool Play() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool Stop() = 0;
  virtual bool Pause() = 0;
  virtual bool Unpause() = 0;
  virtual bool Activate() { return true; }
  virtual bool Load() { return true; }
  virtual bool Unload() { return true; }
  virtual int GetVolume() = 0;
  virtual bool SetVolume(int volume) = 0;
  virtual bool FadeVolume(int start, int target, unsigned int milliseconds) = 0;
  virtual int GetPan() = 0;
  virtual int GetSpan() = 0;
  virtual bool SetPan(int pan) = 0;
  virtual bool SetSpan(int span) = 0;
  virtual int GetFrequency() { return 22050; }
  virtual bool SetFrequency(int) { return true; }
  virtual bool SetPosition(unsigned int) { return true; }
  virtual void SetIsFootstep(bool footstep) { m_footstep = footstep; }
  virtual bool IsFootstep() { return m_footstep; }

  // A time of -1 is ignored.
  void SetTimeToPlayAt(float seconds) {
    if (seconds != -1.0f) m_timeToPlay = seconds;
  }
  float GetTimeToPlayAt() const { return m_timeToPlay; }

 protected:
  bool m_footstep = false;
  float m_timeToPlay = 0.0f;
};

class cIGZSndSys {
 public:
  // Makes the one sound system (a cGZSndSys) and publishes it in _gzSndSys.
  static cIGZSndSys* CreateInstance();

  virtual ~cIGZSndSys() = default;
  virtual bool Initialize() = 0;
  virtual bool Update() = 0;
  // A new sound effect of the sample, holding one reference.
  virtual cIGZSnd* CreateSoundEffect(unsigned int sampleId, float timeToPlay, bool footstep) = 0;
  // A new music object of the stream, holding one reference.
  virtual cIGZSnd* CreateAudioStream(unsigned int streamId, bool loop, float timeToPlay) = 0;
};

// The sound system the sound player made (null before and after).
extern cIGZSndSys* g_pSndSys;
