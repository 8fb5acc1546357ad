// An audio device for the state tests: it keeps the music it was asked to play, whether it was
// stopped and its volume, and stands in for the program's device while it lives (the device that
// was published before is published again when it goes).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ngc/EAudio.h"

// The device published before, read before EAudio's constructor publishes the new one (bases are
// built in the order they are named).
struct PublishedAudioBefore {
  EAudio* before = _pActualAudio;
};

class RecordingTestAudio : private PublishedAudioBefore, public EAudio {
 public:
  ~RecordingTestAudio() override { _pActualAudio = before; }

  void InitAudio() override {}
  void Shutdown() override {}
  void Update() override {}
  void Flush(bool) override {}
  void AddEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void RemoveEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void PlayMusic(const EPMDesc& desc) override { played.push_back(desc.m_id); }
  void StopMusic() override { ++stops; }
  void PauseMusic() override {}
  void ResumeMusic() override {}
  void SetMusicVolume(float v) override { volume = v; }
  float GetMusicVolume() override { return volume; }
  void SetMusicPan(float) override {}
  float GetMusicPan() override { return 0; }
  void SetMusicSpan(float) override {}
  float GetMusicSpan() override { return 0; }
  bool IsPlayingMusic() override { return !played.empty(); }
  EVoice* AudioAllocVoice() override { return nullptr; }
  void FreeVoice(EVoice*) override {}
  void AudioBindVoice(EVoice*, unsigned int) override {}
  void UnbindVoice(EVoice*) override {}
  void GetVoiceState(EVoice*, EVoiceDesc&) override {}
  void SetVoiceState(EVoice*, const EVoiceDesc&) override {}
  unsigned int GetIndexFromVoice(EVoice*) override { return 0; }
  EVoice* GetVoiceFromIndex(unsigned char) override { return nullptr; }

  std::vector<uint32_t> played;
  int stops = 0;
  float volume = -1.0f;
};
