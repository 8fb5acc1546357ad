// The engine's audio device: the one sound output, reached through _pActualAudio. The platform
// layer starts it, updates it every 10 ms, pauses it around disc errors and shuts it down before a
// reset. The console's device is ENgcAudio.
#pragma once

class EAudio {
 public:
  // Publishes the device in _pActualAudio.
  EAudio();
  // Clears _pActualAudio.
  virtual ~EAudio();
  EAudio(const EAudio&) = delete;
  EAudio& operator=(const EAudio&) = delete;

  virtual void InitAudio() = 0;
  virtual void Shutdown() = 0;
  virtual void Update() = 0;
  // Drops queued audio work.
  virtual void Flush(bool all) = 0;
  virtual void StopMusic() = 0;
  virtual void PauseMusic() = 0;
  virtual void PauseFX() {}
  virtual void ResumeFX() {}
  virtual void ResumeMusic() = 0;
  virtual bool IsPlayingMusic() = 0;
};

// The audio device; null when there is none.
extern EAudio* _pActualAudio;

// 1 while the audio output may run; the disc-error handling clears it and sets it again.
extern int gAudioEnabled;
// Set by InitAudio, cleared by Shutdown.
extern int gAudioInitialised;
