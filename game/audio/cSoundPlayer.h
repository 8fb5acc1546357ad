// The game's one interface to sound. Behaviour, animation, vehicles, weather, the screens, the
// game states and the console layer ask it to play a sound event for a source, to silence a source
// or everything, to pause, to change the sound mode and the player's volume settings. A play
// request waits in the pending list until its sound-event resource has loaded; the per-frame update
// hands each loaded request to the mixer with the time at which it is to start. Everything else
// becomes a numbered mixer event.
#pragma once

#include <cstdint>
#include <list>

class ERSoundEvent;
class cIGZSndSys;

namespace snd {
enum eMode : int {
  kModeLive = 1,
  kModeFrontEnd = 2,
  kModeLoading = 3,
  kModePersonCreation = 4,
  kModeDiscError = 5,
};
}  // namespace snd

struct SoundEventInfo {
  int32_t source = 0;
  uint32_t resourceId = 0;
  float requestTime = 0.0f;
  int32_t delay = 0;
  bool footstep = false;
};

class cSoundPlayer {
 public:
  // A request whose resource has not loaded after this many seconds is dropped.
  static constexpr float kRequestTimeout = 30.0f;
  // The delay of a sound that is to start as soon as it can.
  static constexpr int kDelayAtOnce = -400;

  cSoundPlayer();
  ~cSoundPlayer();
  cSoundPlayer(const cSoundPlayer&) = delete;
  cSoundPlayer& operator=(const cSoundPlayer&) = delete;

  void Initialize();
  void Shutdown();
  bool PlayBySource(unsigned int id, short source, int delay, bool footstep,
                    const char* name = nullptr);
  bool PlayBySource(const char* name, short source, int delay, bool footstep);
  void Update();
  void QuietBySourceID(int source);
  void KillSourceEvent(int source);
  void KillAllEvent();
  void UnLoadAllEvents();
  void QuietAll();
  void EnableSound(bool on);
  void SetGameMode(snd::eMode mode);
  int GetGameMode() const;
  void PauseSounds();
  void ResumeSounds();
  void PauseSFX();
  void ResumeSFX();
  void PauseMusic();
  void ResumeMusic();
  void NotifyViewChange();
  bool IsPaused() const { return m_paused; }
  bool IsInitialized() const { return m_initialized; }

  // The player's settings, percentages 0 to 100: the game-wide options record's effects, music,
  // voice and ambient (third) volumes. The setters store into the record; without one the player
  // keeps its own copy.
  int GetSFXVolume() const;
  int GetMusicVolume() const;
  int GetVOXVolume() const;
  int GetAmbientVolume() const;
  void SetOldFXVolume(int v);
  void SetSFXVolume(int v);
  void SetMusicVolume(int v);
  void SetVOXVolume(int v);

  const std::list<SoundEventInfo>& PendingList() const { return m_pending; }

 private:
  bool IsReady() const { return m_initialized && m_soundSystemCreated; }
  // Stores the effects volume, which is also the ambient volume.
  void StoreEffectsAndAmbient(int v);
  bool SendEvent(int code, intptr_t first = 0, int second = 0);
  // Drops the requests before the resume position that `match` accepts, releasing their
  // resources; the resume position then is the end.
  template <class Match>
  void DropPending(Match match);
  static void DiscErrorCallback(bool error);

  bool m_initialized = false;
  cIGZSndSys* m_soundSystem = nullptr;
  bool m_soundSystemCreated = false;
  bool m_paused = false;
  std::list<SoundEventInfo>::iterator m_resume;
  std::list<SoundEventInfo> m_pending;
  // The volumes while there is no options record.
  struct {
    int8_t sfx = 100;
    int8_t music = 100;
    int8_t vox = 100;
    int8_t ambient = 100;
  } m_options;
};

// The sound player; null before the game singletons start and after they shut down.
cSoundPlayer* GetSoundPlayer();
void SetSoundPlayer(cSoundPlayer* player);
