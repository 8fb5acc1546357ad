// The ambient score player: plays an ambient score, a list of ambient sounds (birds, wind, rain,
// traffic...) each with its samples, a kind of place, an hour range, weather conditions and a
// weight. About once a second it chooses, at random and weighted, one of the sounds that may be
// heard now (time of day, weather, where the listeners stand) while fewer than the score's
// maximum play; every frame it moves and re-levels the sounds that play and stops those that may
// no longer be heard. Each playing sound is an AmbientSoundPlayer in one of the player's slots.
//
// The mixer owns the in-game player (score "score1"); the person-creation scene owns one of its
// own. Application thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"

class AmbientSoundPlayer;
class ERAmbientScore;
class ERAmbientSound;

// The fields of a score and of its ambient sounds, read where the resource keeps them.
namespace AmbientFields {
// Ambient sound flags.
enum : uint8_t {
  kFollowsListener = 0x01,
  kRoomBound = 0x02,
  kHeardOutside = 0x04,
  kNoHourFade = 0x08,
  kNotInRain = 0x10,
  kNotInStrongWind = 0x20,
};
uint8_t MinimumCount(const ERAmbientScore& score);
uint8_t MaximumCount(const ERAmbientScore& score);
uint8_t ScoreVolume(const ERAmbientScore& score);

// The first corner has the lowest x and the highest y and z, the second the highest x and the
// lowest y and z; Low and High give each axis's lowest and highest value.
EVec3 FirstCorner(const ERAmbientSound& sound);
EVec3 SecondCorner(const ERAmbientSound& sound);
EVec3 Low(const ERAmbientSound& sound);
EVec3 High(const ERAmbientSound& sound);
uint8_t Volume(const ERAmbientSound& sound);
uint8_t Flags(const ERAmbientSound& sound);
uint8_t Kind(const ERAmbientSound& sound);
uint8_t Weight(const ERAmbientSound& sound);
uint8_t Radius(const ERAmbientSound& sound);
uint8_t FirstHour(const ERAmbientSound& sound);
uint8_t LastHour(const ERAmbientSound& sound);
uint8_t Heading(const ERAmbientSound& sound);
uint8_t HeadingSpread(const ERAmbientSound& sound);
uint8_t Speed(const ERAmbientSound& sound);
int SampleCount(const ERAmbientSound& sound);
uint32_t Sample(const ERAmbientSound& sound, int i);
}  // namespace AmbientFields

class AmbientScorePlayer {
 public:
  enum State { kUninitialized = 0, kStopped = 1, kPlaying = 2, kPaused = 3 };

  struct ListenerInfo {
    EVec3 position{0.0f, 0.0f, 0.0f};
    EVec3 direction{0.0f, 0.0f, 0.0f};
    // -1 without a fixed world, 0 outside the lot, else the lot's room id there.
    int room = -1;
  };

  // The score the mixer plays in the live mode.
  static const char* const sm_InGameScoreName;
  // The ambient score's duck flag; the sound cache clears it with the tracks' duck priorities.
  static bool s_duckAmbient;

  AmbientScorePlayer();
  ~AmbientScorePlayer();
  AmbientScorePlayer(const AmbientScorePlayer&) = delete;
  AmbientScorePlayer& operator=(const AmbientScorePlayer&) = delete;

  // Replaces the score; a score that does not load leaves the player uninitialised. False only
  // when stopping the sounds fails.
  bool Load(const char* name);
  bool Start();
  bool Stop(bool fade);
  bool Shutdown();
  void SetPause(bool pause);
  bool Initialized() const;
  void Update();

  void SetVolume(int volume) { m_volume = volume; }
  int GetVolume() const { return m_volume; }
  void SetTime(float hours) { m_timeOfDay = hours; }
  float GetTime() const { return m_timeOfDay; }
  ERAmbientScore* GetAmbientScore() const { return m_score; }
  const std::vector<ListenerInfo>& GetListenerInfos() const { return m_listeners; }
  void SetListenerCount(int n);
  void UpdateListener(unsigned int index, const EVec3& position, const EVec3& direction);

  int GetState() const { return m_state; }
  int GetPlayingCount() const { return m_playingCount; }
  int GetSlotCount() const { return m_slotCount; }
  AmbientSoundPlayer* GetSoundPlayer(int slot) const;

  // The choice among the candidates (see the source); the slot's player that was given the
  // chosen sound, or null.
  AmbientSoundPlayer* AddSoundBasedOnProbability(const std::vector<const ERAmbientSound*>& list,
                                                 int sum, bool belowMinimum);
  bool SoundRangeCoversCurTime(const ERAmbientSound& sound) const;
  bool SoundInHearingDistance(const ERAmbientSound& sound) const;
  static bool SoundAllowedByWeatherState(const ERAmbientSound& sound);
  bool KillAllAmbientSounds(bool fade);

 private:
  void RemoveFinishedSounds();
  AmbientSoundPlayer* AddNewAmbientSoundPlayer(const ERAmbientSound* sound);
  bool IsPlayingSound(const ERAmbientSound* sound) const;
  void ReleaseScore();
  void DeleteSoundPlayers();

  int m_state = kUninitialized;
  ERAmbientScore* m_score = nullptr;
  AmbientSoundPlayer* m_soundPlayers = nullptr;  // m_slotCount of them, new[]
  int m_playingCount = 0;
  int m_volume = 1024;
  int m_minimumCount = 0;
  int m_slotCount = 2;
  std::vector<ListenerInfo> m_listeners;
  float m_timeOfDay = 0.0f;
  uint32_t m_lastSelectionTime = 0;
};

// The system millisecond clock (wraps): the time shims' clock, which counts from its first call.
uint32_t AmbientMilliseconds();
// The room of a world position: -1 without a fixed world, 0 outside it, else the room id of the
// tile point (y, x) on level 1, its low 8 bits.
int AmbientRoomOfPosition(const EVec3& position);
