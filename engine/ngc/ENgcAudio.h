// The console's audio device. InitAudio starts the audio interface, the voice mixer and the
// channel mixer (output from the console's sound setting), registers the frame callback and creates
// the sound-effect engine and the audio stream engine. Music plays from the 64 music records of
// ENgcAudio_streams through the stream engine (a stereo resource takes two records); voices lent to
// the game's sound system play samples through the sound-effect engine, and the 64 active effect
// slots let PauseFX and ResumeFX act on every effect at once.
//
// Every size and count read from a music resource is checked against the resource: a header that
// does not fit, or data running past the resource, plays nothing.
#pragma once

#include <cstdint>

#include "base/thread/EMutex.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENGCAudioStreamer.h"

class ENgcSFXStreamer;

class ENgcAudio : public EAudio {
 public:
  static constexpr int kRecordCount = 64;
  static constexpr int kEffectSlots = 64;
  typedef void (*DiscErrorCallback)(bool);

  ENgcAudio() = default;
  ~ENgcAudio() override = default;

  void InitAudio() override;
  void Shutdown() override;
  void Update() override;
  void Flush(bool all) override {}
  void AddEvent(QV_EVENT event, EMsgQueue& queue, unsigned int data) override {}
  void RemoveEvent(QV_EVENT event, EMsgQueue& queue, unsigned int data) override {}
  void PlayMusic(const EPMDesc& desc) override;
  void StopMusic() override;
  void PauseMusic() override;
  void PauseFX() override;
  void ResumeFX() override;
  void ResumeMusic() override;
  void SetMusicVolume(float volume) override;
  float GetMusicVolume() override { return m_musicVolume; }
  void SetMusicPan(float pan) override;
  float GetMusicPan() override { return m_musicPan; }
  void SetMusicSpan(float span) override;
  float GetMusicSpan() override { return m_musicSpan; }
  bool IsPlayingMusic() override;
  EVoice* AudioAllocVoice() override;
  void FreeVoice(EVoice* voice) override;
  void AudioBindVoice(EVoice* voice, unsigned int sampleId) override;
  void UnbindVoice(EVoice* voice) override;
  void GetVoiceState(EVoice* voice, EVoiceDesc& desc) override;
  void SetVoiceState(EVoice* voice, const EVoiceDesc& desc) override;
  unsigned int GetIndexFromVoice(EVoice* voice) override { return 0; }
  EVoice* GetVoiceFromIndex(unsigned char index) override { return nullptr; }

  void SetDiscErrorCallback(DiscErrorCallback callback) { m_discErrorCallback = callback; }
  bool IsMusicPaused() const { return m_musicPaused; }
  bool IsSurround() const { return m_surround; }

  // The engines, null outside InitAudio..Shutdown.
  static ENgcSFXStreamer* GetSFXStreamer();
  static ENGCAudioStreamer* GetAudioStreamer();

 private:
  // The loudness curve: trunc(127 v (1 + (1 - v)^2)).
  static int MusicLevel(float v);
  void FreeRecord(int index);

  float m_musicVolume = 1.0f;
  float m_musicPan = 0.5f;
  float m_musicSpan = 0.5f;
  bool m_musicPaused = false;
  DiscErrorCallback m_discErrorCallback = nullptr;
  EMutex m_recordLock;
  EMutex m_voiceLock;
  bool m_surround = false;
};

// Runs once per audio frame at interrupt level: the channel mixer's settings, then the stream
// engine, then the sound-effect engine.
void AudioFrameCallback();

extern NGCStreamInfo ENgcAudio_streams[ENgcAudio::kRecordCount];
extern uint8_t dspHeader[96];
extern int32_t ActiveSFXHandles[ENgcAudio::kEffectSlots];
extern ERSampledata* ActiveSFXSamples[ENgcAudio::kEffectSlots];
extern bool ActiveSFXWasPlaying[ENgcAudio::kEffectSlots];

extern ENgcAudio _ngcAudio;
