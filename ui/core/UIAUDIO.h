// The UI sound player: sounds registered under movie names by the targets, and the loop voice on
// which screens play their music.
// PENDING(UIAUDIO): playing the registered sounds on the UI voices, the ambient sounds and the
// movie's "audio:" names. What exists keeps the registrations and the sound of the loop voice.
#pragma once

#include <cstdint>

class UIAUDIO {
 public:
  static constexpr int kRecords = 128;

  static UIAUDIO* Instance();
  static void Shutdown();

  // Registers a sound id under a movie name (replacing an entry of the name); false when full or
  // the name is null.
  bool InstallEntry(const char* name, uint32_t soundId, const char* owner);
  // Removes every entry of the owner (compared by bytes); true when any.
  bool UnInstallAllName(const char* owner);
  // The sound id registered under the name, 0 when none.
  uint32_t GetSoundId(const char* name) const;

  // The loop voice: a new loop replaces the one playing.
  void PlayLoopSound(uint32_t soundId) { m_loopSound = soundId; }
  void StopLoopSound() { m_loopSound = 0; }
  uint32_t GetLoopSound() const { return m_loopSound; }

 private:
  struct UIAudioRecord {
    const char* name = nullptr;
    uint32_t soundId = 0;
    const char* owner = nullptr;
  };
  UIAUDIO() = default;
  UIAudioRecord m_records[kRecords];
  uint32_t m_loopSound = 0;
  static UIAUDIO* s_pInstance;
};
