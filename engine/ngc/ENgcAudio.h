// The console's audio device. It starts and stops, keeps the music-paused state and plays nothing.
// PENDING(ENgcAudio): the mixer, the voices and the music streams.
#pragma once

#include "engine/ngc/EAudio.h"

class ENgcAudio : public EAudio {
 public:
  ENgcAudio() = default;
  ~ENgcAudio() override = default;

  // Nothing while the audio is disabled or already started; otherwise marks the device started with
  // the music not paused.
  void InitAudio() override;
  // Nothing while the audio is disabled or not started; otherwise marks it stopped.
  void Shutdown() override;
  void Update() override {}
  void Flush(bool all) override {}
  void StopMusic() override {}
  void PauseMusic() override { m_musicPaused = true; }
  void ResumeMusic() override { m_musicPaused = false; }
  bool IsPlayingMusic() override { return false; }

  bool IsMusicPaused() const { return m_musicPaused; }

 private:
  bool m_musicPaused = false;
};

extern ENgcAudio _ngcAudio;
