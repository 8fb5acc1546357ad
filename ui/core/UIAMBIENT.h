// Random ambient sounds behind a screen, on three voices of their own, at random intervals of 5 to
// 10 seconds while the screen keeps asking for them (UpdateAmbientSounds every update; four
// updates without it and they stop).
#pragma once

#include <cstdint>

class ERSampledata;
struct EVoice;

class UIAMBIENT {
 public:
  enum eUIAMBIENT_screen : int32_t { kFrontEnd = 0, kPersonCreation = 1, kNone = 2 };
  static constexpr int kVoices = 3;
  static constexpr int kKeepAlive = 4;

  // The sound lists of the front end and of the person creation, as resource ids.
  static constexpr uint32_t kFrontEndCount = 47;
  static constexpr uint32_t kRuqCount = 24;
  static const uint32_t UIAMBIENT_frontend[kFrontEndCount];
  static const uint32_t UIAMBIENT_ruq[kRuqCount];
  // The list lengths by screen.
  static const uint32_t AMBIENT_Store_lengths[2];

  static UIAMBIENT* Instance();
  static void Shutdown();

  // Starts the screen's sounds (a screen above 2 counts as 2, which stops them).
  void InitAmbientSounds(eUIAMBIENT_screen screen);
  // Keeps the sounds going for four more updates.
  void UpdateAmbientSounds() { m_countdown = kKeepAlive; }
  // Once per frame.
  void Update();
  void PlaySound(uint32_t soundId);
  void UpdateAmbientAudioLoad(int voice);
  void StopSound(int voice);

  bool IsActive() const { return m_active; }
  float GetTimer() const { return m_timer; }
  uint32_t GetCount() const { return m_count; }
  uint32_t GetLastIndex() const { return m_lastIndex; }
  uint32_t GetVoiceSound(int voice) const {
    return voice >= 0 && voice < kVoices ? m_sampleIds[voice] : 0;
  }

 private:
  UIAMBIENT();
  ~UIAMBIENT();

  int m_currentVoice = 0;
  EVoice* m_voices[kVoices] = {};
  ERSampledata* m_samples[kVoices] = {};
  uint32_t m_sampleIds[kVoices] = {};
  float m_leftVolumes[kVoices] = {};
  float m_rightVolumes[kVoices] = {};
  bool m_playing[kVoices] = {};
  bool m_active = false;
  float m_timer = 0.0f;
  eUIAMBIENT_screen m_screen = kNone;
  const uint32_t* m_list = nullptr;
  uint32_t m_count = 0;
  int32_t m_countdown = 0;
  uint32_t m_lastIndex = 0;
  static UIAMBIENT* s_pInstance;
};
