/*
 * Turns numbered sound events into track starts, stops and volume changes, and keeps positional
 * tracks in step with the listener. HandleEvent is the entry point: it filters the event, acts on
 * its code and, in most cases, ends with a recompute, which Update also runs once per call. The
 * shared state is m_instances, the (event, source) pairs: a track's volume and pan come from the
 * sum over its event's pairs, and a positional track whose last pair is killed is stopped. Init
 * must run first, since until then Update does nothing and HandleEvent plays nothing.
 */
#include "game/audio/cBoxX.h"

#include <algorithm>
#include <cmath>

#include "base/core/EClock.h"
#include "engine/ngc/EAudio.h"
#include "engine/resource/ERSoundEvent.h"
#include "game/app/GameData.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/cHitMan.h"
#include "game/audio/cSoundPlayer.h"
#include "game/audio/cTrack.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/world/ETuksCam.h"

cBoxX* g_pBoxX = nullptr;
bool g_bBoxXIsInitted = false;
float cBoxX::g_social_duck = 0.45f;
float cBoxX::g_cam_dist = 3.0f;
float cBoxX::g_cam_height = 2.0f;

namespace {

// Music is paused, mixed and limited apart from the rest; groups 0, 1 and 3 are paused together as
// effects.
constexpr int kMusicGroup = 2;

// Integer maths rounds down both ways: 50 percent gives 512 and reads back as 50, but 33 gives 337
// and reads back as 32.
int BoxPercentToLevel(intptr_t percent) { return static_cast<int>(percent * 1024 / 100); }
int BoxLevelToPercent(int level) { return level * 100 / 1024; }

// The listener is the player's camera, whatever camera the camera manager holds at the moment.
ETuksCam* BoxPlayerCamera() { return _gd.GetPlayerCamera(); }

EVec3 BoxNormalised(const EVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Written as a negated test so that a NaN length is caught as well as zero; the vector then
  // comes back unchanged instead of being divided.
  if (!(length > 0.0f)) return v;
  return EVec3(v.x / length, v.y / length, v.z / length);
}

}  // namespace

cBoxX::cBoxX() { g_pBoxX = this; }

cBoxX::~cBoxX() {
  g_bBoxXIsInitted = false;
  delete m_scorePlayer;
  delete m_hitMan;
  delete m_hitTimer;
  // Cleared only if it still points here, because a mixer constructed later has already taken the
  // pointer over.
  if (g_pBoxX == this) g_pBoxX = nullptr;
}

bool cBoxX::Init() {
  m_hitMan = new cHitMan;
  m_hitMan->Init();
  // The handler is a plain function pointer, which is why BoxxGlobalGetSourceParamValue is static.
  m_hitMan->RegisterSourceDataRequestHandler(&BoxxGlobalGetSourceParamValue);
  delete m_scorePlayer;
  m_scorePlayer = new AmbientScorePlayer;
  m_hitTimer = new cHitTimer;
  m_hitTimer->Init();
  m_hitTimer->Start();
  m_enabled = true;
  // Set once the objects exist: with this flag true, Update and HandleEvent use m_hitMan without a
  // null check, and Update does the same with m_hitTimer.
  g_bBoxXIsInitted = true;
  return true;
}

// The score player goes first, while m_hitMan still exists. Each pointer is nulled after its
// delete, so the destructor's own deletes then do nothing and a second Shutdown is harmless.
void cBoxX::Shutdown() {
  if (m_scorePlayer != nullptr) m_scorePlayer->Shutdown();
  delete m_scorePlayer;
  m_scorePlayer = nullptr;
  if (m_hitMan != nullptr) m_hitMan->Shutdown();
  delete m_hitMan;  // clears g_pHitMan
  m_hitMan = nullptr;
  delete m_hitTimer;
  m_hitTimer = nullptr;
  m_instances.clear();
  g_bBoxXIsInitted = false;
}

void cBoxX::UpdateGameMode() {
  if (g_bBoxXIsInitted) m_modeManager.Update();
}

void cBoxX::Update(unsigned int) {
  if (!g_bBoxXIsInitted) return;
  m_hitTimer->Update();
  m_hitMan->TimerCallback();
  const int mode = m_modeManager.Mode();
  cAudioWorld& world = cAudioInfo::World();
  // The score only advances in these two modes, and not while a house is loading; in other cases
  // its listener and time stay as they were.
  if ((mode == snd::kModeLive || mode == snd::kModePersonCreation) && m_scorePlayer != nullptr &&
      world.HasLiveMode() && !world.IsLiveModeLoadingHouse()) {
    ETuksCam* camera = BoxPlayerCamera();
    if (camera != nullptr) {
      EVec3 position;
      EVec3 direction;
      GetListenerPosAndDir(camera, position, direction);
      m_scorePlayer->UpdateListener(0, position, direction);
      m_scorePlayer->SetListenerCount(1);
    } else {
      // With no camera there is no place to listen from, and the score's overload of
      // GetSurroundVol reports every position as inaudible when the listener list is empty.
      m_scorePlayer->SetListenerCount(0);
    }
    // Global 0 supplies hours and global 5 minutes, joined into fractional hours: 21 and 30 give
    // 21 + 30 / 60 = 21.5.
    m_scorePlayer->SetTime(static_cast<float>(cAudioInfo::SimulatorGlobal(0)) +
                           static_cast<float>(cAudioInfo::SimulatorGlobal(5)) / 60.0f);
    m_scorePlayer->Update();
  }
  // Needed without any event as well, because the camera and the sources can move between events.
  UpdateAllSoundObjVolAndPan();
}

bool cBoxX::MappedEvent(ERSoundEvent* event, int source, float time, bool footstep) {
  // The event's own type becomes the code and `first` is 0, so a volume query reached this way has
  // no pointer and stores nothing.
  return HandleEvent(SndEvt::EventType(*event), 0, source, event, time, footstep);
}

// Returns true for an event that was carried out and also for one deliberately dropped (code 0,
// mixer disabled, movie running). False means that the mixer is not initialised or that
// kKillSource came with source 0.
bool cBoxX::HandleEvent(int code, intptr_t first, int second, ERSoundEvent* event, float time,
                        bool footstep) {
  // A time under one second counts as not given and is replaced by the current clock.
  if (time < 1.0f) time = static_cast<float>(_sysclock.GetSec());
  if (code == 0) return true;
  if (!m_enabled && code != kEnable) return true;
  // Comes after the enable test and has no exception, so during a movie kEnable, pauses and volume
  // settings are dropped too.
  if (cAudioInfo::World().IsMovieStartingOrPlaying()) return true;
  if (!g_bBoxXIsInitted) return false;
  // Both calls run before the code is acted on, so a track started by this event is not yet
  // counted in the ducking priorities taken here.
  m_hitMan->GetSoundCache().CleanupIdleTracks();
  m_hitMan->GetSoundCache().UpdateDuckingPriorities();
  // Source 0 is refused because sounds played with it have no instance to remove. This path
  // returns before the common recompute, as KillSource updates the events it touched itself.
  if (code == kKillSource) {
    if (second == 0) return false;
    KillSource(second);
    return true;
  }
  switch (code) {
    case kRestart:
      if (event == nullptr) return true;
      // Ends everything this source contributes to, not only this event, before the event starts
      // afresh.
      KillSource(second);
      PlayEvent(event, second, time, footstep);
      break;
    case kPlay:
      if (event == nullptr) return true;
      PlayEvent(event, second, time, footstep);
      break;
    case kStopMusic:
      if (_pActualAudio != nullptr) _pActualAudio->StopMusic();
      break;
    case kQuietAll:
      m_hitMan->GetSoundCache().KillAll();
      if (GetSoundPlayer() != nullptr) GetSoundPlayer()->KillAllEvent();
      // Dropped together with the tracks, so the recompute below finds no pairs left over from the
      // killed sounds.
      m_instances.clear();
      if (m_scorePlayer != nullptr) m_scorePlayer->Stop(false);
      break;
    case kPauseAll:
      Pause();
      break;
    case kUnpauseAll:
      Unpause();
      break;
    case kEnable: {
      const bool was = m_enabled;
      m_enabled = first != 0;
      // Tracks are killed only on the change from enabled to disabled; disabling twice does
      // nothing more, and enabling does not restart them.
      if (was && !m_enabled) m_hitMan->GetSoundCache().KillAll();
      break;
    }
    case kSetMode: {
      // The old mode has to be read before SetMode, because SetAmbientScore chooses its action
      // from the pair of old and new modes.
      const int old = m_modeManager.Mode();
      m_modeManager.SetMode(static_cast<int>(first));
      SetAmbientScore(old);
      break;
    }
    // One setting for both effects and ambient score; kSetSFXVolume and kSetAmbientVolume set them
    // separately.
    case kSetOldFXVolume:
      m_hitMan->ControlGroup(1)->SetVolume(BoxPercentToLevel(first));
      SetAmbientScoreVolume(BoxPercentToLevel(first));
      break;
    case kSetMusicVolume:
      // The same percentage goes out on two scales: 50 becomes level 512 for the track group and
      // 0.5 for the music player.
      m_hitMan->ControlGroup(2)->SetVolume(BoxPercentToLevel(first));
      if (_pActualAudio != nullptr) {
        _pActualAudio->SetMusicVolume(static_cast<float>(first) / 100.0f);
      }
      break;
    case kSetVOXVolume:
      m_hitMan->ControlGroup(3)->SetVolume(BoxPercentToLevel(first));
      break;
    case kGetSFXVolume:
    case kGetMusicVolume:
    case kGetVOXVolume:
      // `first` holds the address of an int. The group follows from the code, so the three query
      // codes must stay consecutive: 41 - 40 + 1 = 2, the music group.
      if (first != 0) {
        *reinterpret_cast<int*>(first) =
            BoxLevelToPercent(m_hitMan->ControlGroup(code - kGetSFXVolume + 1)->GetVolume());
      }
      break;
    case kSetSFXVolume:
      m_hitMan->ControlGroup(1)->SetVolume(BoxPercentToLevel(first));
      break;
    case kSetAmbientVolume:
      SetAmbientScoreVolume(BoxPercentToLevel(first));
      break;
    case kGetAmbientVolume:
      // Without a score player the caller's int is left untouched.
      if (first != 0 && m_scorePlayer != nullptr) {
        *reinterpret_cast<int*>(first) = BoxLevelToPercent(GetAmbientScoreVolume());
      }
      break;
    case kPauseAmbient:
      PauseAmbient();
      break;
    case kUnpauseAmbient:
      UnpauseAmbient();
      break;
    case kPauseSFX:
      PauseSFX();
      break;
    case kUnpauseSFX:
      UnpauseSFX();
      break;
    case kPauseMusic:
      PauseMusic();
      break;
    case kUnpauseMusic:
      UnpauseMusic();
      break;
    // kViewChange has no case of its own: the recompute after the switch is all it needs.
    default:
      break;
  }
  UpdateAllSoundObjVolAndPan();
  return true;
}

void cBoxX::PlayEvent(ERSoundEvent* event, int source, float time, bool footstep) {
  cTrack* track = m_hitMan->GetSoundCache().GetTrackObject(event, true);
  if (track == nullptr) return;
  if (track->GetControlGroup() == kMusicGroup) {
    // A sound refused here is dropped, not queued, so it does not start when the pause ends.
    if (m_musicPauseCount != 0) return;
  } else {
    if (m_sfxPauseCount != 0) return;
    // While the selected person has a partner, effects do not start at any non-zero speed value;
    // music is not held back.
    if (cAudioInfo::CurrentTukSpeed() != 0 && cAudioInfo::SelectedPersonPartner() != 0) return;
  }
  // Pairs left from an earlier run of a stopped track would add their volume to the new one, so
  // they go before this source is added.
  if (!track->IsPlaying()) RemoveInstances(event);
  // A sound without a position plays at full volume and centre pan. It adds no pair, so the
  // recompute does not move it on this source's account.
  if (track->GetArgsType() == 0 || source == 0) {
    track->PlayPause(source, 1024, 512, time);
    track->Unpause();
    return;
  }
  // Each pair is kept once; a duplicate would count the same source twice in the summed volume.
  if (std::find(m_instances.begin(), m_instances.end(), std::make_pair(event, source)) ==
      m_instances.end()) {
    m_instances.emplace_back(event, source);
  }
  int left = 0, right = 0, front = 0, back = 0, volume = 0, pan = 512;
  // The sum covers every source of the event, the new one included, so a second source raises the
  // track that both share.
  GetSoundObjSurroundVols(event, left, right, front, back);
  ConvertSurroundToVolPan(left, right, front, back, volume, pan);
  track->SetFootstep(footstep);
  track->PlayPause(source, volume, pan, time);
  track->SetVolume(volume);
  track->SetPan(pan);
  // Comes last, after the volume and pan have been set.
  track->Unpause();
}

// ---- Listener and surround volumes --------------------------------------------------------------

void cBoxX::GetListenerPosAndDir(ETuksCam* camera, EVec3& position, EVec3& direction) {
  if (camera == nullptr) {
    position = EVec3(0.0f, 0.0f, 0.0f);
    direction = EVec3(0.0f, 1.0f, 0.0f);
    return;
  }
  const EVec3& eye = camera->GetEye();
  const EVec3& target = camera->GetTarget();
  const EVec3 d = BoxNormalised(EVec3(target.x - eye.x, target.y - eye.y, target.z - eye.z));
  // With a player cursor the listener stands at the cursor, so sounds near it are the loud ones;
  // the camera then supplies only the direction.
  InteractorModule::Interactor* cursor =
      InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kInteractorNone);
  if (cursor != nullptr) {
    position = cursor->GetPos();
    // The camera's desired target-to-eye direction, negated.
    direction = -camera->GetTargetToEyeDesiredDir();
    return;
  }
  direction = d;
  // Without a cursor the listener is placed ahead of the eye and lowered, but not below z = 0. An
  // eye at (0, 0, 2) looking along +y with the default factors gives (0, 3, 0).
  position = EVec3(eye.x + g_cam_dist * d.x, eye.y + g_cam_dist * d.y,
                   std::max(0.0f, eye.z + g_cam_dist * d.z - g_cam_height));
}

bool cBoxX::CalculateSurroundVol(const EVec3& listener, const EVec3& direction, const EVec3& source,
                                 float nearDist, float farDist, int& left, int& right, int& front,
                                 int& back, int& overall) {
  left = right = front = back = overall = 0;
  // These limits keep farDist - nearDist at 1 or more, so the division for the attenuation below
  // cannot be by zero.
  nearDist = std::max(nearDist, 1.0f);
  farDist = std::max(farDist, nearDist + 1.0f);
  const float dx = source.x - listener.x;
  const float dy = source.y - listener.y;
  const float dz = source.z - listener.z;
  const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A source at farDist or beyond is inaudible, and so is one whose distance is NaN.
  if (std::isnan(dist) || dist >= std::max(2.0f * farDist, farDist + 12.0f) || dist >= farDist) {
    return false;
  }
  // This close, a direction would say little, so all channels are full.
  if (dist <= 1.0f) {
    left = right = front = back = overall = 1024;
    return true;
  }
  // Falls linearly from 1 at nearDist to 0 at farDist: with near 1, far 10 and distance 5.5 it is
  // 1 - 4.5 / 9 = 0.5. The min holds it at 1 inside nearDist.
  const float att = std::min(1.0f, 1.0f - (dist - nearDist) / (farDist - nearDist));
  if (att < 0.001f) return false;
  float ux = direction.x;
  float uy = direction.y;
  // Only the horizontal part of the view direction counts, so tilting the camera up or down does
  // not shift sounds between channels.
  const float ul = std::sqrt(ux * ux + uy * uy);
  if (ul > 0.0f) {
    ux /= ul;
    uy /= ul;
  }
  // Turns the offset into the listener's frame: rx is positive to the right and ry ahead. Looking
  // along +y, a source at (4, 0, 0) gives rx = 1 and ry = 0 once normalised.
  float rx = dx * uy - dy * ux;
  float ry = dx * ux + dy * uy;
  const float rl = std::sqrt(rx * rx + ry * ry);
  if (rl > 0.0f) {
    rx /= rl;
    ry /= rl;
  }
  // The square roots keep the power of each opposite pair constant wherever the source lies.
  // Straight ahead at att 0.5, left and right are 362 each, front is 512 and back 0. The max keeps
  // rounding from putting a negative number under the root.
  left += static_cast<int>(1024.0f * att * std::sqrt(0.5f * std::max(0.0f, 1.0f - rx)));
  right += static_cast<int>(1024.0f * att * std::sqrt(0.5f * std::max(0.0f, 1.0f + rx)));
  front += static_cast<int>(1024.0f * att * std::sqrt(0.5f * std::max(0.0f, 1.0f + ry)));
  back += static_cast<int>(1024.0f * att * std::sqrt(0.5f * std::max(0.0f, 1.0f - ry)));
  overall = static_cast<int>(1024.0f * att);
  return true;
}

bool cBoxX::GetSurroundVol(const EVec3& position, float nearDist, float farDist, int& left,
                           int& right, int& front, int& back, int duckingSource) {
  left = right = front = back = 0;
  cAudioWorld& world = cAudioInfo::World();
  if (world.IsLiveModeLoadingHouse()) return false;
  // These minimums are wider than those in CalculateSurroundVol, so every object is at full level
  // within at least 2 units.
  nearDist = std::max(nearDist, 2.0f);
  farDist = std::max(farDist, nearDist + 2.0f);
  ETuksCam* camera = BoxPlayerCamera();
  if (camera == nullptr) return false;
  EVec3 listener;
  EVec3 direction;
  GetListenerPosAndDir(camera, listener, direction);
  int overall = 0;
  const bool audible = CalculateSurroundVol(listener, direction, position, nearDist, farDist, left,
                                            right, front, back, overall);
  const int partner = cAudioInfo::SelectedPersonPartner();
  // While the selected person has a partner, other sources are scaled down; the two people
  // themselves are exempt. At 0.45 a channel of 362 becomes 162.
  if (audible && partner != 0 && duckingSource != partner &&
      duckingSource != world.GetSelectedPerson()) {
    left = static_cast<int>(static_cast<float>(left) * g_social_duck);
    right = static_cast<int>(static_cast<float>(right) * g_social_duck);
    front = static_cast<int>(static_cast<float>(front) * g_social_duck);
    back = static_cast<int>(static_cast<float>(back) * g_social_duck);
  }
  left = std::clamp(left, 0, 1024);
  right = std::clamp(right, 0, 1024);
  front = std::clamp(front, 0, 1024);
  back = std::clamp(back, 0, 1024);
  return audible;
}

bool cBoxX::GetSurroundVol(const AmbientScorePlayer* scorePlayer, const EVec3& position,
                           float nearDist, float farDist, int& left, int& right, int& front,
                           int& back, int& overall) {
  left = right = front = back = overall = 0;
  if (scorePlayer == nullptr || scorePlayer->GetListenerInfos().empty()) return false;
  nearDist = std::max(nearDist, 1.0f);
  farDist = std::max(farDist, nearDist + 1.0f);
  const AmbientScorePlayer::ListenerInfo& listener = scorePlayer->GetListenerInfos()[0];
  const bool audible =
      CalculateSurroundVol(listener.position, BoxNormalised(listener.direction), position, nearDist,
                           farDist, left, right, front, back, overall);
  // Score sounds belong to no person, so there is no exemption here. Only the four channels are
  // scaled; overall is not.
  if (audible && cAudioInfo::SelectedPersonPartner() != 0) {
    left = static_cast<int>(static_cast<float>(left) * g_social_duck);
    right = static_cast<int>(static_cast<float>(right) * g_social_duck);
    front = static_cast<int>(static_cast<float>(front) * g_social_duck);
    back = static_cast<int>(static_cast<float>(back) * g_social_duck);
  }
  left = std::clamp(left, 0, 1024);
  right = std::clamp(right, 0, 1024);
  front = std::clamp(front, 0, 1024);
  back = std::clamp(back, 0, 1024);
  overall = std::clamp(overall, 0, 1024);
  return audible;
}

bool cBoxX::GetInstanceSurroundVol(int instance, int nearByte, int farByte, int& left, int& right,
                                   int& front, int& back) {
  // No object means no position: full level at left, right and front, which converts to centre
  // pan.
  if (instance <= 0) {
    left = right = front = 1024;
    back = 0;
    return true;
  }
  EVec3 position;
  if (!cAudioInfo::GetObjectPosition(instance, position)) {
    left = right = front = back = 0;
    return false;
  }
  // The event stores distances in quarter units: bytes 8 and 80 mean 2 and 20 world units.
  const float nearDist = static_cast<float>(nearByte) * 0.25f;
  float farDist = static_cast<float>(farByte) * 0.25f;
  if (farDist <= nearDist) farDist = nearDist + 2.0f;
  cAudioWorld& world = cAudioInfo::World();
  // Only a person whose field 21 is non-zero is named as the ducking source; anything else passes
  // 0 and is ducked as unrelated.
  const bool inSocial = world.IsPerson(instance) && world.GetPersonData(instance, 21) != 0;
  return GetSurroundVol(position, nearDist, farDist, left, right, front, back,
                        inSocial ? instance : 0);
}

bool cBoxX::GetSoundObjSurroundVols(ERSoundEvent* event, int& left, int& right, int& front,
                                    int& back) {
  left = right = front = back = 0;
  if (m_hitMan->GetSoundCache().GetTrackObject(event, false) == nullptr) return false;
  const bool music = SndEvt::ControlGroup(*event) == kMusicGroup;
  for (const auto& entry : m_instances) {
    if (entry.first != event) continue;
    int l = 0, r = 0, f = 0, b = 0;
    GetInstanceSurroundVol(entry.second, SndEvt::Near(*event), SndEvt::Far(*event), l, r, f, b);
    // The sums may exceed 1024 with several sources; ConvertSurroundToVolPan does the limiting.
    left += l;
    right += r;
    front += f;
    back += b;
    // A side effect that UpdateAllSoundObjVolAndPan relies on: computing a music event's volumes
    // also enters each of its sources in the contest for loudest.
    if (music) m_candidates.push_back(MusicSrcData{event, entry.second, l + r + f + b});
  }
  // When nothing is heard, the event keeps a token level: volume 1 at centre pan instead of 0.
  if (left == 0 && right == 0 && front == 0 && back == 0) left = right = front = 1;
  return true;
}

// The louder side becomes the volume and the ratio of the sides the pan, from 0 (left only)
// through 512 to 1024 (right only). Left 300 and right 600 give volume 600 and pan 512 + 0.5 * 512
// = 768. Front and back play no part.
void cBoxX::ConvertSurroundToVolPan(int left, int right, int, int, int& volume, int& pan) {
  if (left + right == 0) {
    volume = 0;
    pan = 512;
    return;
  }
  if (left >= right) {
    volume = left;
    pan = 512 - static_cast<int>((1.0f - static_cast<float>(right) / left) * 512.0f);
  } else {
    volume = right;
    pan = 512 + static_cast<int>((1.0f - static_cast<float>(left) / right) * 512.0f);
  }
  // Limited only after the pan is worked out, so large sums keep their balance: 1200 and 600 give
  // pan 256 and volume 1024.
  volume = std::clamp(volume, 0, 1024);
}

// ---- Recompute ----------------------------------------------------------------------------------

int cBoxX::InstanceCount(const ERSoundEvent* event) const {
  return static_cast<int>(std::count_if(m_instances.begin(), m_instances.end(),
                                        [event](const auto& e) { return e.first == event; }));
}

void cBoxX::RemoveInstances(ERSoundEvent* event) {
  std::erase_if(m_instances, [event](const auto& e) { return e.first == event; });
}

void cBoxX::RecomputeEvent(ERSoundEvent* event) {
  cTrack* track = m_hitMan->GetSoundCache().GetTrackObject(event, false);
  if (track == nullptr) return;
  int left = 0, right = 0, front = 0, back = 0, volume = 0, pan = 512;
  GetSoundObjSurroundVols(event, left, right, front, back);
  ConvertSurroundToVolPan(left, right, front, back, volume, pan);
  // During a music fade the track's levels are left alone, so the recompute does not override the
  // fade. The test follows the volume calculation, so the music candidates are still gathered.
  if (track->GetControlGroup() == kMusicGroup && m_modeManager.IsFadingMusic()) return;
  track->SetVolume(volume);
  track->SetPan(pan);
}

void cBoxX::UpdateSoundObjVolAndPan(ERSoundEvent* event) {
  // No source is left to hear, so the track stops; otherwise the remaining sources set its new
  // level.
  if (InstanceCount(event) == 0) {
    cTrack* track = m_hitMan->GetSoundCache().GetTrackObject(event, false);
    if (track != nullptr) track->Stop();
    return;
  }
  RecomputeEvent(event);
}

void cBoxX::UpdateAllSoundObjVolAndPan() {
  if (m_modeManager.Mode() == snd::kModeLive) {
    // PlayEvent can leave candidates behind through the same volume calculation, so the list
    // starts empty.
    m_candidates.clear();
    // Each event is recomputed once however many sources it has; repeats would enter its music
    // candidates again.
    std::vector<ERSoundEvent*> events;
    for (const auto& entry : m_instances) {
      if (std::find(events.begin(), events.end(), entry.first) == events.end()) {
        events.push_back(entry.first);
      }
    }
    for (ERSoundEvent* event : events) RecomputeEvent(event);
    if (!m_candidates.empty()) {
      if (std::find(m_instances.begin(), m_instances.end(),
                    std::make_pair(m_currentMusic.event, m_currentMusic.instance)) ==
          m_instances.end()) {
        // The playing source has been removed. Forgetting it lets the loudest candidate be
        // activated even if it was the last one chosen.
        m_currentMusic.Reset();
      }
      // Ascending by loudness, so the winner is at the back; the stable sort gives a tie to the
      // candidate entered last.
      std::stable_sort(m_candidates.begin(), m_candidates.end());
      const MusicSrcData& loudest = m_candidates.back();
      // The comparison looks at event and instance, not loudness, so a source that merely grows
      // louder or quieter is not activated again.
      if (loudest.loudness > 0 && !(loudest == m_currentMusic)) {
        m_currentMusic = loudest;
        cTrack* track = m_hitMan->GetSoundCache().GetTrackObject(loudest.event, false);
        if (track != nullptr) {
          track->Activate();
        } else {
          m_currentMusic.Reset();
        }
      }
      m_candidates.clear();
    }
  }
  // Runs in every mode, unlike the recompute above.
  CheckForTooManySounds();
}

void cBoxX::KillSource(int source) {
  // The affected events are noted before the erase, since afterwards nothing links them to this
  // source.
  std::vector<ERSoundEvent*> touched;
  for (const auto& entry : m_instances) {
    if (entry.second == source &&
        std::find(touched.begin(), touched.end(), entry.first) == touched.end()) {
      touched.push_back(entry.first);
    }
  }
  std::erase_if(m_instances, [source](const auto& e) { return e.second == source; });
  for (ERSoundEvent* event : touched) UpdateSoundObjVolAndPan(event);
  if (GetSoundPlayer() != nullptr) GetSoundPlayer()->KillSourceEvent(source);
}

void cBoxX::CheckForTooManySounds() {
  // Acts as soon as the 24th track is active, and stops at most one track per call.
  if (m_hitMan->NumActiveTracks() < kTrackLimit) return;
  cTrack* quietest = nullptr;
  // The comparison is strict, so a track at 1024 is not chosen; if every effect is at full volume,
  // none is stopped.
  int lowest = 1024;
  for (cTrack* t : m_hitMan->ActiveTrackList()) {
    if (!m_hitMan->GetSoundCache().IsInMemory(t) || t->GetControlGroup() == kMusicGroup) continue;
    const int v = t->CalculateCurrentVolume();
    if (v < lowest) {
      lowest = v;
      quietest = t;
    }
  }
  if (quietest != nullptr) quietest->Stop();
}

// ---- Pausing ------------------------------------------------------------------------------------

void cBoxX::PauseSFX() {
  // Pauses nest: after two, the first unpause leaves the count at 1 and the groups paused, and the
  // second resumes them.
  ++m_sfxPauseCount;
  for (int group : {0, 1, 3}) m_hitMan->GetSoundCache().PauseGroup(group);
  m_hitMan->DuckMapRemoveAll();
}

void cBoxX::UnpauseSFX() {
  // A surplus unpause leaves the count at 0, so it cannot cancel a later pause.
  if (m_sfxPauseCount > 0) --m_sfxPauseCount;
  if (m_sfxPauseCount == 0) {
    for (int group : {0, 1, 3}) m_hitMan->GetSoundCache().UnpauseGroup(group);
  }
}

void cBoxX::PauseMusic() {
  ++m_musicPauseCount;
  m_hitMan->GetSoundCache().PauseGroup(kMusicGroup);
  m_modeManager.Pause();
}

void cBoxX::UnpauseMusic() {
  if (m_musicPauseCount > 0) --m_musicPauseCount;
  if (m_musicPauseCount == 0) {
    m_hitMan->GetSoundCache().UnpauseGroup(kMusicGroup);
    m_modeManager.Unpause();
  }
}

void cBoxX::PauseAmbient() {
  // Counted even without a score player, so that SetAmbientScore can pause a score started later.
  ++m_ambientPauseCount;
  if (m_scorePlayer != nullptr) m_scorePlayer->SetPause(true);
}

void cBoxX::UnpauseAmbient() {
  if (m_ambientPauseCount > 0) --m_ambientPauseCount;
  if (m_ambientPauseCount == 0 && m_scorePlayer != nullptr) m_scorePlayer->SetPause(false);
}

void cBoxX::Pause() {
  PauseAmbient();
  PauseSFX();
  PauseMusic();
}

// Lowers each count by one, so a group that was also paused on its own stays paused until its own
// unpause.
void cBoxX::Unpause() {
  UnpauseAmbient();
  UnpauseSFX();
  UnpauseMusic();
}

void cBoxX::SetAmbientScore(int previousMode) {
  const int mode = m_modeManager.Mode();
  if (previousMode == mode) return;
  if (mode == snd::kModeLive && previousMode == snd::kModeDiscError) {
    // On return from a disc error, a score that is already loaded is resumed, which balances the
    // PauseAmbient made on entering that mode; otherwise it is loaded and started.
    if (m_scorePlayer != nullptr && !m_scorePlayer->Initialized()) {
      m_scorePlayer->Load(AmbientScorePlayer::sm_InGameScoreName);
      m_scorePlayer->Start();
    } else {
      UnpauseAmbient();
    }
  } else if (mode == snd::kModeLive) {
    if (m_scorePlayer != nullptr && cAudioInfo::World().HasCurrentHouse()) {
      m_scorePlayer->Load(AmbientScorePlayer::sm_InGameScoreName);
      m_scorePlayer->Start();
      // A freshly started score would play through a pause that is still held, so the pause is
      // applied again.
      if (m_ambientPauseCount != 0) m_scorePlayer->SetPause(true);
    }
  } else if (mode == snd::kModeDiscError &&
             (previousMode == snd::kModeLive || previousMode == snd::kModePersonCreation)) {
    PauseAmbient();
  } else if (mode == snd::kModePersonCreation && previousMode == snd::kModeDiscError) {
    UnpauseAmbient();
  } else if (mode == snd::kModeFrontEnd || mode == snd::kModeLoading) {
    // Only shut down, not deleted, so the next entry into live mode can load the score into the
    // same player.
    if (m_scorePlayer != nullptr) m_scorePlayer->Shutdown();
  }
}

void cBoxX::SetAmbientScoreVolume(int volume) {
  if (m_scorePlayer != nullptr) m_scorePlayer->SetVolume(volume);
}

int cBoxX::GetAmbientScoreVolume() const {
  return m_scorePlayer != nullptr ? m_scorePlayer->GetVolume() : 0;
}

bool cBoxX::BoxxGlobalGetSourceParamValue(int instance, int field, int* value) {
  // Fields from 21 up are refused, and `value` is then left unwritten.
  if (field >= 21) return false;
  *value = cAudioInfo::GetObjectData(instance, field);
  return true;
}
