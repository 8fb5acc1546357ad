// Test fixture of the UI sound tests: an audio device that lends voices and records what is done
// with them, and samples entered into the console's sample manager so that requests find them
// resident.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcAudioSampleManager.h"

// Replaces the audio device and the loading of samples, so that sound tests run without either.
// UIRecordingAudio plays nothing; it numbers voices in the order they were allocated and appends
// bind, unbind, state and free calls to one list in call order. UITestSamples supplies the
// samples, so a play request can bind and start its voice within the same call.
class UIRecordingAudio : public EAudio {
 public:
  // The sample field depends on the kind: the sample id for "bind", the looping flag as 1 or 0 for
  // "state", and 0 otherwise. Events("state") thus shows a looping start on voice 4 as "4:1".
  struct Event {
    std::string what;  // "bind", "unbind", "state", "free"
    int voice;
    uint32_t sample;
    float left;
    float right;
  };

  void InitAudio() override {}
  void Shutdown() override {}
  void Update() override {}
  void Flush(bool) override {}
  void AddEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void RemoveEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void PlayMusic(const EPMDesc&) override {}
  void StopMusic() override {}
  void PauseMusic() override {}
  void ResumeMusic() override {}
  void SetMusicVolume(float) override {}
  float GetMusicVolume() override { return 1.0f; }
  void SetMusicPan(float) override {}
  float GetMusicPan() override { return 0.0f; }
  void SetMusicSpan(float) override {}
  float GetMusicSpan() override { return 0.0f; }
  bool IsPlayingMusic() override { return false; }
  // Each voice is a separate heap object, so handles given out earlier stay valid when the vector
  // grows.
  EVoice* AudioAllocVoice() override {
    m_voices.push_back(std::make_unique<EVoice>());
    return m_voices.back().get();
  }
  // The voice is recorded as freed but kept, so its index can still be found for later events.
  void FreeVoice(EVoice* voice) override { m_events.push_back({"free", Index(voice), 0, 0, 0}); }
  void AudioBindVoice(EVoice* voice, unsigned int sampleId) override {
    m_events.push_back({"bind", Index(voice), sampleId, 0, 0});
  }
  void UnbindVoice(EVoice* voice) override { m_events.push_back({"unbind", Index(voice), 0, 0, 0}); }
  void GetVoiceState(EVoice*, EVoiceDesc&) override {}
  void SetVoiceState(EVoice* voice, const EVoiceDesc& desc) override {
    m_events.push_back({"state", Index(voice), desc.m_looping ? 1u : 0u, desc.m_leftVolume,
                        desc.m_rightVolume});
  }
  unsigned int GetIndexFromVoice(EVoice* voice) override { return unsigned(Index(voice)); }
  EVoice* GetVoiceFromIndex(unsigned char index) override {
    return index < m_voices.size() ? m_voices[index].get() : nullptr;
  }

  // Gives -1 for a voice this device did not allocate, null included.
  int Index(EVoice* voice) const {
    for (size_t i = 0; i < m_voices.size(); ++i) {
      if (m_voices[i].get() == voice) return int(i);
    }
    return -1;
  }
  // The events of one kind as "voice:sample" texts.
  std::vector<std::string> Events(const std::string& what) const {
    std::vector<std::string> out;
    for (const Event& e : m_events) {
      if (e.what == what) out.push_back(std::to_string(e.voice) + ":" + std::to_string(e.sample));
    }
    return out;
  }

  std::vector<std::unique_ptr<EVoice>> m_voices;
  std::vector<Event> m_events;
};

// The console's sample manager started for the test with resident samples under the ids given.
class UITestSamples {
 public:
  // Works on the global sample manager, so two of these must not exist at the same time.
  UITestSamples() { _ngcAudioSampleMan.Init("samples"); }
  ~UITestSamples() {
    for (uint32_t id : m_ids) {
      // Drops whatever references a test left behind, until the manager no longer finds the id,
      // before the manager is shut down.
      while (EResource* s = _ngcAudioSampleMan.GetRef(id)) {
        _ngcAudioSampleMan.DelRef(s, EResourceManager::kDelRefNormal);
      }
    }
    _ngcAudioSampleMan.Shutdown();
  }
  void Add(uint32_t id, bool looping = false) {
    auto* sample = new ERSampledata;
    sample->m_looping = looping;
    // The manager holds the sample from here on; this class keeps just the id and does not delete
    // the object.
    _ngcAudioSampleMan.AddResource(sample, id);
    m_ids.push_back(id);
  }
  // Returns 0 when the manager does not find the id, so a test can ask after the sample has gone.
  int Refs(uint32_t id) {
    EResource* s = _ngcAudioSampleMan.GetRef(id);
    return s ? s->GetNumRefs() : 0;
  }

 private:
  std::vector<uint32_t> m_ids;
};
