// The game's mixer. The sound player sends it numbered events; the most common plays a sound
// event for a source at a given time: the mixer takes the event's track from the sound cache and
// starts it with a volume and pan from where the source is relative to the listener. It keeps the
// source instances of every positional event, recomputes their volume and pan on every view
// change and every frame, lets only the loudest positional music source play, stops the quietest
// track when too many run, counts pauses of effects, music and the ambient score, applies the
// player's volume settings to the track groups, and runs the in-game ambient score and the
// sound-mode manager.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/EVec3.h"
#include "game/audio/cSoundModeManager.h"

class AmbientScorePlayer;
class ERSoundEvent;
class ETuksCam;
class cHitMan;
class cHitTimer;
class cTrack;

struct MusicSrcData {
  ERSoundEvent* event = nullptr;
  int instance = 0;
  int loudness = 0;
  bool operator==(const MusicSrcData& o) const {
    return event == o.event && instance == o.instance;
  }
  bool operator<(const MusicSrcData& o) const { return loudness < o.loudness; }
  void Reset() { *this = MusicSrcData(); }
};

class cBoxX {
 public:
  // The event codes.
  enum : int {
    kPlay = 1,
    kStopMusic = 19,
    kQuietAll = 20,
    kPauseAll = 21,
    kUnpauseAll = 22,
    kKillSource = 23,
    kRestart = 30,
    kEnable = 34,
    kSetMode = 36,
    kSetOldFXVolume = 37,
    kSetMusicVolume = 38,
    kSetVOXVolume = 39,
    kGetSFXVolume = 40,
    kGetMusicVolume = 41,
    kGetVOXVolume = 42,
    kSetSFXVolume = 43,
    kSetAmbientVolume = 44,
    kGetAmbientVolume = 45,
    kViewChange = 46,
    kPauseAmbient = 47,
    kUnpauseAmbient = 48,
    kPauseSFX = 49,
    kUnpauseSFX = 50,
    kPauseMusic = 51,
    kUnpauseMusic = 52,
  };
  static constexpr int kTrackLimit = 24;

  // The tunable factors: sounds outside the selected person's social interaction, and the
  // listener's place in front of and below the camera.
  static float g_social_duck;
  static float g_cam_dist;
  static float g_cam_height;

  cBoxX();
  virtual ~cBoxX();
  cBoxX(const cBoxX&) = delete;
  cBoxX& operator=(const cBoxX&) = delete;

  bool Init();
  void Shutdown();
  void UpdateGameMode();
  virtual void Update(unsigned int);
  bool MappedEvent(ERSoundEvent* event, int source, float time, bool footstep);
  // `first` carries a pointer for the codes that store a volume (40, 41, 42, 45).
  bool HandleEvent(int code, intptr_t first, int second, ERSoundEvent* event, float time,
                   bool footstep);

  void KillSource(int source);
  void Pause();
  void Unpause();
  void PauseSFX();
  void UnpauseSFX();
  void PauseMusic();
  void UnpauseMusic();
  void PauseAmbient();
  void UnpauseAmbient();
  void SetAmbientScore(int previousMode);
  void SetAmbientScoreVolume(int volume);
  int GetAmbientScoreVolume() const;

  // The listener from the player camera (null: at the origin looking along y).
  static void GetListenerPosAndDir(ETuksCam* camera, EVec3& position, EVec3& direction);
  // Whether the source is audible; the five outputs 0..1024.
  static bool CalculateSurroundVol(const EVec3& listener, const EVec3& direction,
                                   const EVec3& source, float nearDist, float farDist, int& left,
                                   int& right, int& front, int& back, int& overall);
  bool GetSurroundVol(const EVec3& position, float nearDist, float farDist, int& left, int& right,
                      int& front, int& back, int duckingSource);
  // The ambient score's surround volumes, heard from the score player's listener 0 (inaudible
  // without one); the five outputs 0..1024.
  static bool GetSurroundVol(const AmbientScorePlayer* scorePlayer, const EVec3& position,
                             float nearDist, float farDist, int& left, int& right, int& front,
                             int& back, int& overall);
  bool GetInstanceSurroundVol(int instance, int nearByte, int farByte, int& left, int& right,
                              int& front, int& back);
  bool GetSoundObjSurroundVols(ERSoundEvent* event, int& left, int& right, int& front, int& back);
  static void ConvertSurroundToVolPan(int left, int right, int front, int back, int& volume,
                                      int& pan);
  void UpdateAllSoundObjVolAndPan();
  void UpdateSoundObjVolAndPan(ERSoundEvent* event);
  void CheckForTooManySounds();
  // Forgets every instance of the event (the cache's clean-up, a restart of a stopped event).
  void RemoveInstances(ERSoundEvent* event);

  cSoundModeManager& ModeManager() { return m_modeManager; }
  // The in-game ambient score (null before Init and after Shutdown); the pause menu stops it when
  // it opens and starts it again when it closes.
  AmbientScorePlayer* GetAmbientScorePlayer() const { return m_scorePlayer; }
  int InstanceCount(const ERSoundEvent* event) const;
  int GetSFXPauseCount() const { return m_sfxPauseCount; }
  int GetMusicPauseCount() const { return m_musicPauseCount; }
  int GetAmbientPauseCount() const { return m_ambientPauseCount; }
  const MusicSrcData& CurrentMusicSource() const { return m_currentMusic; }
  bool IsEnabled() const { return m_enabled; }

  static bool BoxxGlobalGetSourceParamValue(int instance, int field, int* value);

 private:
  void PlayEvent(ERSoundEvent* event, int source, float time, bool footstep);
  void RecomputeEvent(ERSoundEvent* event);

  bool m_enabled = true;
  cHitTimer* m_hitTimer = nullptr;
  cHitMan* m_hitMan = nullptr;
  // (event, instance) pairs in the order they were added.
  std::vector<std::pair<ERSoundEvent*, int>> m_instances;
  cSoundModeManager m_modeManager;
  AmbientScorePlayer* m_scorePlayer = nullptr;  // owned
  int m_sfxPauseCount = 0;
  int m_musicPauseCount = 0;
  int m_ambientPauseCount = 0;
  MusicSrcData m_currentMusic;
  std::vector<MusicSrcData> m_candidates;
};

extern cBoxX* g_pBoxX;
extern bool g_bBoxXIsInitted;
