// The UI's sound player: short effects on four rotating voices and one looping voice for menu
// music, on voices of its own beside the game's sound system. Targets register sounds under movie
// names (InstallAudio) so that movies play them by name; game code plays sound ids directly. A
// voice starts once its sample, requested asynchronously, is resident. With the debug option
// "enable_sound" off nothing starts or stops.
#pragma once

#include <cstdint>

class ERSampledata;
struct EVoice;

class UIAUDIO {
 public:
  static constexpr int kRecords = 70;
  static constexpr int kVoices = 5;
  static constexpr int kRotatingVoices = 4;
  static constexpr int kLoopVoice = 4;

  static UIAUDIO* Instance();
  // The instance when one was made, else null (makes none).
  static UIAUDIO* Existing() { return s_pInstance; }
  static void Shutdown();

  // False when no record is free; otherwise a record of an equal name is removed first and the
  // new one appended.
  bool InstallEntry(const char* name, uint32_t soundId, const char* owner);
  // Removes every record of the owner (the same pointer); true when any.
  bool UnInstallAllEntries(const char* owner);
  // The sound id of the first record of an equal name (moved to the front), or 0.
  uint32_t GetSound(const char* name);

  // Plays on the current rotating voice; on success the next voice becomes current and is stopped.
  void PlaySound(uint32_t soundId);
  // The loop voice: a new loop replaces the one playing.
  void PlayLoopSound(uint32_t soundId);
  void StopLoopSound();
  // Requests the sample for the voice and starts it when resident: false with sound off, for a
  // voice outside 0 to 4 or one without a handle.
  bool Play(uint32_t soundId, int voice);
  // Starts the voice once its sample is resident.
  void UpdateAudioLoad(int voice);
  // Once per frame: UpdateAudioLoad for every voice.
  void Update();
  void StopSound(int voice);
  static bool IsVoiceIndexValid(int voice) { return unsigned(voice) < unsigned(kVoices); }

  int GetCurrentVoice() const { return m_currentVoice; }
  uint32_t GetVoiceSound(int voice) const { return IsVoiceIndexValid(voice) ? m_sampleIds[voice] : 0; }
  bool IsVoicePlaying(int voice) const { return IsVoiceIndexValid(voice) && m_playing[voice]; }

 private:
  struct UIAUDIORecord {
    UIAUDIORecord* previous;
    UIAUDIORecord* next;
    const char* name;
    uint32_t soundId;
    const char* owner;
  };

  UIAUDIO();
  ~UIAUDIO();
  void RemoveRecord(UIAUDIORecord* record);

  UIAUDIORecord* m_usedHead = nullptr;
  UIAUDIORecord* m_usedTail = nullptr;
  UIAUDIORecord* m_freeHead = nullptr;
  UIAUDIORecord* m_records = nullptr;
  int m_currentVoice = 0;
  EVoice* m_voices[kVoices] = {};
  ERSampledata* m_samples[kVoices] = {};
  uint32_t m_sampleIds[kVoices] = {};
  float m_leftVolumes[kVoices] = {};
  float m_rightVolumes[kVoices] = {};
  bool m_playing[kVoices] = {};
  static UIAUDIO* s_pInstance;
};
