/*
 * Runs a loaded score by filling and emptying a fixed array of sound slots. Load takes a reference
 * to the score and sizes the array from it, and Start lets Update choose sounds. Update moves the
 * playing sounds on, then at intervals clears the slots whose sound has ended or no longer fits,
 * gathers the sounds that fit now and draws one by weight. The slots point at sounds inside the
 * score, so they must be emptied before the score is released. The time of day and the listeners,
 * set from outside, decide what fits, together with the weather.
 */
#include "game/audio/AmbientScorePlayer.h"

#include "engine/resource/EAmbientScoreManager.h"
#include "engine/resource/ERAmbientScore.h"
#include "engine/utility/TimeShims.h"
#include "game/audio/AmbientSoundPlayer.h"
#include "game/audio/cTrack.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/weather/WeatherManager.h"

const char* const AmbientScorePlayer::sm_InGameScoreName = "score1";
bool AmbientScorePlayer::s_duckAmbient = false;

namespace AmbientFields {
uint8_t MinimumCount(const ERAmbientScore& score) { return score.m_s5; }
uint8_t MaximumCount(const ERAmbientScore& score) { return score.m_s6; }
uint8_t ScoreVolume(const ERAmbientScore& score) { return score.m_s7; }
EVec3 FirstCorner(const ERAmbientSound& s) { return EVec3(s.floats[0], s.floats[1], s.floats[2]); }
EVec3 SecondCorner(const ERAmbientSound& s) { return EVec3(s.floats[3], s.floats[4], s.floats[5]); }
// Works per axis, so it does not matter which corner holds the smaller value: corners (2, 9, 3)
// and (6, 4, 0) give a low of (2, 4, 0) and a high of (6, 9, 3).
EVec3 Low(const ERAmbientSound& s) {
  return EVec3(s.floats[0] < s.floats[3] ? s.floats[0] : s.floats[3],
               s.floats[1] < s.floats[4] ? s.floats[1] : s.floats[4],
               s.floats[2] < s.floats[5] ? s.floats[2] : s.floats[5]);
}
EVec3 High(const ERAmbientSound& s) {
  return EVec3(s.floats[0] < s.floats[3] ? s.floats[3] : s.floats[0],
               s.floats[1] < s.floats[4] ? s.floats[4] : s.floats[1],
               s.floats[2] < s.floats[5] ? s.floats[5] : s.floats[2]);
}
uint8_t Volume(const ERAmbientSound& s) { return s.bytes[0]; }
uint8_t Flags(const ERAmbientSound& s) { return s.bytes[1]; }
uint8_t Kind(const ERAmbientSound& s) { return s.bytes[2]; }
uint8_t Weight(const ERAmbientSound& s) { return s.bytes[3]; }
uint8_t Radius(const ERAmbientSound& s) { return s.bytes[4]; }
uint8_t FirstHour(const ERAmbientSound& s) { return s.bytes[5]; }
uint8_t LastHour(const ERAmbientSound& s) { return s.bytes[6]; }
uint8_t Heading(const ERAmbientSound& s) { return s.bytes[7]; }
uint8_t HeadingSpread(const ERAmbientSound& s) { return s.bytes[8]; }
uint8_t Speed(const ERAmbientSound& s) { return s.bytes[9]; }
int SampleCount(const ERAmbientSound& s) { return s.ids.GetSize(); }
uint32_t Sample(const ERAmbientSound& s, int i) { return s.ids[i]; }
}  // namespace AmbientFields

using namespace AmbientFields;

uint32_t AmbientMilliseconds() { return timeGetTime(); }

// World and tile axes are swapped: x is checked against the Y size and y against the X size. With
// an X size of 64 and a Y size of 32, position (10, 40) becomes tile (40, 10), while (40, 10) lies
// outside and gives 0.
int AmbientRoomOfPosition(const EVec3& position) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return -1;
  if (position.x < 0.0f || position.x >= static_cast<float>(world->GetYSize()) ||
      position.y < 0.0f || position.y >= static_cast<float>(world->GetXSize())) {
    return 0;
  }
  CTilePt tile(position.y, position.x, 1);
  return world->GetRoomIdFromPoint(tile) & 0xFF;
}

AmbientScorePlayer::AmbientScorePlayer() : m_lastSelectionTime(AmbientMilliseconds()) {}

// Shutdown returns early on an uninitialised player, so the two calls after it free whatever is
// left; after a full shutdown they find null pointers and do nothing.
AmbientScorePlayer::~AmbientScorePlayer() {
  Shutdown();
  ReleaseScore();
  DeleteSoundPlayers();
}

AmbientSoundPlayer* AmbientScorePlayer::GetSoundPlayer(int slot) const {
  return m_soundPlayers != nullptr && slot >= 0 && slot < m_slotCount ? &m_soundPlayers[slot]
                                                                      : nullptr;
}

void AmbientScorePlayer::ReleaseScore() {
  if (m_score != nullptr) {
    g_ambientscoreman.DelRef(m_score->GetResId(), EResourceManager::kDelRefNormal);
  }
  m_score = nullptr;
}

void AmbientScorePlayer::DeleteSoundPlayers() {
  delete[] m_soundPlayers;
  m_soundPlayers = nullptr;
  m_playingCount = 0;
}

bool AmbientScorePlayer::Load(const char* name) {
  // Has to come before ReleaseScore, because the slots hold pointers into the old score's sounds.
  if (!KillAllAmbientSounds(false)) return false;
  ReleaseScore();
  m_score = static_cast<ERAmbientScore*>(g_ambientscoreman.AddRef(name, nullptr, 0));
  DeleteSoundPlayers();
  if (m_score == nullptr) {
    // m_slotCount keeps its earlier value here although the array is gone, which is why
    // KillAllAmbientSounds, IsPlayingSound and GetSoundPlayer test m_soundPlayers as well as the
    // count.
    m_state = kUninitialized;
    return true;
  }
  m_minimumCount = MinimumCount(*m_score);
  m_slotCount = MaximumCount(*m_score);
  m_soundPlayers = new AmbientSoundPlayer[m_slotCount];
  for (int i = 0; i < m_slotCount; ++i) m_soundPlayers[i].SetScorePlayer(this);
  m_state = kStopped;
  return true;
}

bool AmbientScorePlayer::Start() {
  if (!Initialized()) return false;
  m_lastSelectionTime = AmbientMilliseconds();
  m_state = kPlaying;
  return true;
}

bool AmbientScorePlayer::Stop(bool fade) {
  if (!Initialized()) return true;
  m_state = kStopped;
  return KillAllAmbientSounds(fade);
}

bool AmbientScorePlayer::Shutdown() {
  if (!Initialized()) return true;
  Stop(false);
  KillAllAmbientSounds(false);
  ReleaseScore();
  DeleteSoundPlayers();
  m_state = kUninitialized;
  return true;
}

// The state before the pause is not remembered: unpausing sets kPlaying even if the score was
// stopped.
void AmbientScorePlayer::SetPause(bool pause) {
  if (!Initialized()) return;
  m_state = pause ? kPaused : kPlaying;
  for (int i = 0; i < m_slotCount; ++i) {
    AmbientSoundPlayer& p = m_soundPlayers[i];
    if (!p.IsValid()) continue;
    if (pause) {
      p.Pause();
    } else {
      p.UnPause();
    }
  }
}

bool AmbientScorePlayer::Initialized() const {
  return m_state != kUninitialized && m_score != nullptr && m_soundPlayers != nullptr;
}

void AmbientScorePlayer::SetListenerCount(int n) {
  m_listeners.resize(n < 0 ? 0 : static_cast<size_t>(n));
}

void AmbientScorePlayer::UpdateListener(unsigned int index, const EVec3& position,
                                        const EVec3& direction) {
  // Index 2 on an empty list makes three listeners. The two not yet updated stand at the origin
  // with room -1, and SoundInHearingDistance counts them like the others.
  if (m_listeners.size() <= index) m_listeners.resize(index + 1);
  ListenerInfo& l = m_listeners[index];
  l.position = position;
  l.direction = direction;
  l.room = AmbientRoomOfPosition(position);
}

bool AmbientScorePlayer::KillAllAmbientSounds(bool fade) {
  for (int i = 0; m_soundPlayers != nullptr && i < m_slotCount; ++i) {
    AmbientSoundPlayer& p = m_soundPlayers[i];
    if (!p.IsValid()) continue;
    p.Stop(fade);
    if (!fade) p.SetAmbientSound(nullptr);
    --m_playingCount;
  }
  return true;
}

bool AmbientScorePlayer::IsPlayingSound(const ERAmbientSound* sound) const {
  for (int i = 0; m_soundPlayers != nullptr && i < m_slotCount; ++i) {
    if (m_soundPlayers[i].IsValid() && m_soundPlayers[i].GetAmbientSound() == sound) return true;
  }
  return false;
}

void AmbientScorePlayer::Update() {
  if (!Initialized()) return;
  for (int i = 0; i < m_slotCount; ++i) {
    if (m_soundPlayers[i].IsValid()) m_soundPlayers[i].Update();
  }
  // Once a second; the difference as unsigned 32 bits survives the clock's wrap.
  const uint32_t now = AmbientMilliseconds();
  const uint32_t elapsed = now - m_lastSelectionTime;
  if (elapsed >= 1 && elapsed <= 999) return;
  m_lastSelectionTime = now;
  // Runs before the choice so that a slot freed now can be filled in the same pass, and before the
  // state test so that finished sounds are also cleared while paused or stopped.
  RemoveFinishedSounds();
  if (m_state != kPlaying) return;
  std::vector<const ERAmbientSound*> candidates;
  int sum = 0;
  for (int i = 0; i < m_score->m_sounds.GetSize(); ++i) {
    const ERAmbientSound& sound = m_score->m_sounds[i];
    if (SampleCount(sound) == 0 || !SoundRangeCoversCurTime(sound) || IsPlayingSound(&sound) ||
        !SoundInHearingDistance(sound) || !SoundAllowedByWeatherState(sound)) {
      continue;
    }
    candidates.push_back(&sound);
    sum += Weight(sound);
  }
  // If every candidate has weight 0 the sum is 0 and nothing is drawn.
  if (sum > 0 && !candidates.empty() && m_playingCount < m_slotCount) {
    AmbientSoundPlayer* chosen =
        AddSoundBasedOnProbability(candidates, sum, m_playingCount < m_minimumCount);
    if (chosen != nullptr) chosen->Start();
  }
}

void AmbientScorePlayer::RemoveFinishedSounds() {
  for (int i = 0; i < m_slotCount; ++i) {
    AmbientSoundPlayer& p = m_soundPlayers[i];
    if (!p.IsValid()) continue;
    const ERAmbientSound& sound = *p.GetAmbientSound();
    if (SoundInHearingDistance(sound) && SoundRangeCoversCurTime(sound) &&
        SoundAllowedByWeatherState(sound) && !p.IsFinished()) {
      continue;
    }
    p.Stop(false);
    p.SetAmbientSound(nullptr);
    --m_playingCount;
  }
}

AmbientSoundPlayer* AmbientScorePlayer::AddSoundBasedOnProbability(
    const std::vector<const ERAmbientSound*>& list, int sum, bool belowMinimum) {
  // With fewer than the minimum playing, or weights of 100 or more, a sound is always chosen;
  // otherwise none is with a chance of (100 - sum) in 100.
  int r = static_cast<int>(sum >= 100 || belowMinimum ? SRand(static_cast<unsigned int>(sum))
                                                      : SRand(100));
  if (r > sum) return nullptr;
  // Walks the weights, taking each one off r until r falls within a sound's share. With weights 10
  // and 20 and r = 25, the first is passed, r becomes 15 and the second is chosen.
  for (const ERAmbientSound* sound : list) {
    if (r <= Weight(*sound)) return AddNewAmbientSoundPlayer(sound);
    r -= Weight(*sound);
  }
  return nullptr;
}

// Takes the first slot without a sound and counts it as playing at once, but leaves starting it to
// the caller. Null when every slot holds a sound.
AmbientSoundPlayer* AmbientScorePlayer::AddNewAmbientSoundPlayer(const ERAmbientSound* sound) {
  for (int i = 0; i < m_slotCount; ++i) {
    AmbientSoundPlayer& p = m_soundPlayers[i];
    if (p.GetAmbientSound() != nullptr) continue;
    p.SetAmbientSound(sound);
    ++m_playingCount;
    return &p;
  }
  return nullptr;
}

// The last hour is excluded. A range whose first hour is not below its last runs past midnight: 22
// to 4 covers 23 and 3 but not 12. Equal hours cover the whole day.
bool AmbientScorePlayer::SoundRangeCoversCurTime(const ERAmbientSound& sound) const {
  const float a = FirstHour(sound);
  const float b = LastHour(sound);
  const float t = m_timeOfDay;
  if (a < b) return a <= t && t < b;
  return t >= a || t < b;
}

// Kinds 1, 3 and 5 are heard everywhere, even with no listeners, and kinds above 13 nowhere. Kind
// 0 is a circle around the first corner, the rest a box; one listener in reach is enough, and
// height is ignored.
bool AmbientScorePlayer::SoundInHearingDistance(const ERAmbientSound& sound) const {
  const int kind = Kind(sound);
  if (kind == 1 || kind == 3 || kind == 5) return true;
  if (kind > 13) return false;
  const float r = Radius(sound);
  const EVec3 point = FirstCorner(sound);
  const EVec3 lo = Low(sound);
  const EVec3 hi = High(sound);
  const bool outside = (Flags(sound) & kHeardOutside) != 0;
  for (const ListenerInfo& l : m_listeners) {
    const float x = l.position.x;
    const float y = l.position.y;
    if (kind == 0) {
      const float dx = x - point.x;
      const float dy = y - point.y;
      if (dx * dx + dy * dy < r * r) return true;
    } else if (!outside) {
      if (lo.x - r < x && x < hi.x + r && lo.y - r < y && y < hi.y + r) return true;
    } else {
      // Here the radius shrinks the box, so a listener just inside its edge still hears the sound.
      // For x from 10 to 20 and radius 2, x below 12 or above 18 passes, whereas the branch above
      // accepts 8 to 22.
      if (x < lo.x + r || x > hi.x - r || y < lo.y + r || y > hi.y - r) return true;
    }
  }
  return false;
}

bool AmbientScorePlayer::SoundAllowedByWeatherState(const ERAmbientSound& sound) {
  const WeatherManager* weather = GetWeatherManager();
  const int wind = weather != nullptr ? weather->GetWindLevelForAmbientSound() : 0;
  const int rain = weather != nullptr ? weather->GetRainLevelForAmbientSound() : 0;
  const int kind = Kind(sound);
  // Kinds 6 to 9 need wind level 1 to 4 exactly, and kinds 10 to 13 the same for rain: kind 8
  // plays only at wind 3. They return before the flags are read, and without a weather manager
  // both levels are 0, so none of them plays.
  if (kind >= 6 && kind <= 9) return wind == kind - 5;
  if (kind >= 10 && kind <= 13) return rain == kind - 9;
  if ((Flags(sound) & kNotInRain) != 0 && rain >= 1) return false;
  if ((Flags(sound) & kNotInStrongWind) != 0 && wind >= 3) return false;
  return true;
}
