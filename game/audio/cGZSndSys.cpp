/*
 * Effects and music objects link themselves into two lists of the sound system when built and
 * unlink when destroyed, finding it through the global _gzSndSys. Calls such as Play, SetVolume
 * and FadeVolume largely record a wish in fields (pending flag, target volume, fade ticks), and
 * Update carries it out, effects first and then music. An effect borrows its own voice from the
 * device, while music objects take turns on one channel whose holder is m_activeMusic. Fades are
 * counted in updates at 33 ms each, so their real length depends on how regularly Update is
 * called.
 */
#include "game/audio/cGZSndSys.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/core/EClock.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/resource/EResourceLoader.h"
#include "game/audio/cAudioInfo.h"

cIGZSndSys* g_pSndSys = nullptr;
cGZSndSys* _gzSndSys = nullptr;
cGZSnd* cGZSndSys::g_soundThatIsLoading = nullptr;

namespace {

float SndSysNow() { return static_cast<float>(_sysclock.GetSec()); }

// Null means either that there is no sample manager or that the sample is not in memory yet;
// callers treat both as not loaded.
ERSampledata* SndSysSample(unsigned int id) {
  if (_pAudiosampleman == nullptr) return nullptr;
  return static_cast<ERSampledata*>(_pAudiosampleman->GetRef(id));
}

}  // namespace

cIGZSndSys* cIGZSndSys::CreateInstance() {
  _gzSndSys = new cGZSndSys;
  return _gzSndSys;
}

// ---- Sound effects ------------------------------------------------------------------------------

cGZSnd::cGZSnd(unsigned int sampleId, float timeToPlay, bool footstep) : m_sampleId(sampleId) {
  m_timeToPlay = timeToPlay;
  m_footstep = footstep;
  // New effects go to the head, so walks of the list meet the newest first. An effect built
  // without a system is in no list and gets no updates.
  if (_gzSndSys != nullptr) {
    m_next = _gzSndSys->m_effects;
    _gzSndSys->m_effects = this;
  }
}

cGZSnd::~cGZSnd() {
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    _pActualAudio->UnbindVoice(m_voice);
    _pActualAudio->FreeVoice(m_voice);
  }
  m_voice = nullptr;
  // Gives back the single reference that StartLoadingNextSound asked for; m_loadRequested keeps
  // the two calls paired.
  if (m_loadRequested && _pAudiosampleman != nullptr) {
    _pAudiosampleman->DelRefAsync(m_sampleId, EResourceManager::kDelRefNormal);
  }
  if (_gzSndSys != nullptr) _gzSndSys->Unlink(this);
  // UpdateSamples dereferences this pointer, so it must not outlive the effect.
  if (cGZSndSys::g_soundThatIsLoading == this) cGZSndSys::g_soundThatIsLoading = nullptr;
}

bool cGZSnd::IsSampleLoaded() const { return SndSysSample(m_sampleId) != nullptr; }

// Returns the references left. A result of 0 does not mean the object is gone: one still sounding
// stays in the list with a count of 0 until UpdateSamples deletes it.
int cGZSnd::Release() {
  if (m_refCount > 1) return --m_refCount;
  m_refCount = 0;
  if (m_voice != nullptr && IsPlaying()) {
    // Fades to silence over one update; the update after that deletes it.
    m_volumeTarget = 0;
    m_fadeTicks = 1;
    return 0;
  }
  delete this;
  return 0;
}

bool cGZSnd::Play() {
  m_playRequested = true;
  m_pending = false;
  ERSampledata* sample = SndSysSample(m_sampleId);
  // Too early or not loaded is not a failure: the effect stays pending, and UpdateSamples calls
  // Play again once both conditions are met.
  if (sample == nullptr || m_timeToPlay > SndSysNow()) {
    m_pending = true;
    return true;
  }
  if (_pActualAudio == nullptr) return false;
  if (m_voice == nullptr) {
    m_voice = _pActualAudio->AudioAllocVoice();
    if (m_voice != nullptr) _pActualAudio->AudioBindVoice(m_voice, m_sampleId);
  }
  if (m_voice == nullptr) return false;
  EVoiceDesc desc;
  desc.SetPlaying(true);
  float left = 0.0f;
  float right = 0.0f;
  // A new effect has a current volume of 0 and so starts silent; the fade step in UpdateSamples
  // raises it to the target.
  getLRVolume(m_currentVolume, left, right);
  desc.SetLeftVolume(left);
  desc.SetRightVolume(right);
  desc.SetLooping(sample->IsLooping());
  desc.SetPitch(m_paused ? 0.0f : cAudioInfo::SpeedMultiplier());
  _pActualAudio->SetVoiceState(m_voice, desc);
  return true;
}

bool cGZSnd::IsPlaying() {
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc state;
    _pActualAudio->GetVoiceState(m_voice, state);
    return state.m_playing;
  }
  // Without a voice, a request that is still waiting counts as playing, so a caller polling this
  // does not take a sound that is still loading for a finished one.
  return m_pending || m_playRequested || cGZSndSys::g_soundThatIsLoading == this;
}

bool cGZSnd::Stop() {
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc desc;
    desc.SetPlaying(false);
    _pActualAudio->SetVoiceState(m_voice, desc);
    _pActualAudio->UnbindVoice(m_voice);
    _pActualAudio->FreeVoice(m_voice);
    m_voice = nullptr;
  }
  // UpdateSamples starts a pending effect only while this flag is set, so clearing it also cancels
  // a start that is still waiting.
  m_playRequested = false;
  return true;
}

// Holds the voice at pitch 0 instead of giving it up. m_paused makes Play and SetVolumeInternal
// keep that pitch until Unpause.
bool cGZSnd::Pause() {
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc desc;
    desc.SetPitch(0.0f);
    _pActualAudio->SetVoiceState(m_voice, desc);
  }
  m_paused = true;
  return true;
}

bool cGZSnd::Unpause() {
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc desc;
    desc.SetPitch(cAudioInfo::SpeedMultiplier());
    _pActualAudio->SetVoiceState(m_voice, desc);
  }
  m_paused = false;
  return true;
}

// Only the target changes here; the next update that finds a voice applies it, and GetVolume
// returns the old value until then. False means the target was already this volume.
bool cGZSnd::SetVolume(int volume) {
  if (volume == m_volumeTarget) return false;
  m_volumeTarget = volume;
  m_fadeTicks = 1;
  return true;
}

// The start volume is ignored: the fade runs from the current volume.
bool cGZSnd::FadeVolume(int, int target, unsigned int milliseconds) {
  m_volumeTarget = target;
  // The floor of 50 ms guarantees at least one tick (50 / 33 = 1); with zero ticks the new target
  // would not be applied. 1000 ms gives 30 ticks.
  m_fadeTicks = static_cast<int>(std::max(milliseconds, 50u) / 33u);
  return true;
}

bool cGZSnd::SetPan(int pan) {
  if (pan == m_pan) return false;
  m_pan = pan;
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc desc;
    // Maps 0..1024 to -1..1 with 512 as the centre, so 768 becomes 0.5.
    desc.SetPan(static_cast<float>(pan - 512) / 512.0f);
    _pActualAudio->SetVoiceState(m_voice, desc);
  }
  return true;
}

bool cGZSnd::SetSpan(int span) {
  if (span == m_span) return false;
  m_span = span;
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc desc;
    desc.SetSpan(static_cast<float>(span - 512) / 512.0f);
    _pActualAudio->SetVoiceState(m_voice, desc);
  }
  return true;
}

void cGZSnd::SetVolumeInternal(int volume) {
  volume = std::clamp(volume, 0, 1024);
  if (m_voice != nullptr && _pActualAudio != nullptr) {
    EVoiceDesc desc;
    desc.SetLeftVolume(static_cast<float>(volume) / 1024.0f);
    desc.SetRightVolume(static_cast<float>(volume) / 1024.0f);
    // A paused effect keeps its pitch of 0: a volume change must not set it going again.
    desc.SetPitch(m_paused ? 0.0f : cAudioInfo::SpeedMultiplier());
    _pActualAudio->SetVoiceState(m_voice, desc);
  }
  // Kept apart from the voice, so an effect that is stopped and played again resumes at this
  // volume.
  m_currentVolume = volume;
}

void cGZSnd::getLRVolume(int volume, float& left, float& right) {
  float p = static_cast<float>(m_pan - 512) / 512.0f;
  // A pan past either end folds back and turns the quieter side's phase over.
  const bool folded = p < -1.0f || p > 1.0f;
  if (p < -1.0f) p = -2.0f - p;
  if (p > 1.0f) p = 2.0f - p;
  float signLeft = m_lastLeft < 0.0f ? -1.0f : 1.0f;
  float signRight = m_lastRight < 0.0f ? -1.0f : 1.0f;
  if (folded) {
    // Quieter is judged by the factors of the previous call, and a tie turns the left side. On a
    // new effect, pan 1280 gives p = 1.5, folded to 0.5, and factors of -0.5 and 1.
    if (std::fabs(m_lastLeft) <= std::fabs(m_lastRight)) {
      signLeft = -signLeft;
    } else {
      signRight = -signRight;
    }
  } else {
    signLeft = 1.0f;
    signRight = 1.0f;
  }
  // The side panned towards stays at full strength and only the other one drops. Pan 768 gives p =
  // 0.5, so left 0.5 and right 1; at volume 512 these become 0.25 and 0.5.
  left = (p >= 0.0f ? 1.0f - p : 1.0f) * signLeft;
  right = (p < 0.0f ? 1.0f + p : 1.0f) * signRight;
  // Stored before the volume is applied, so a volume of 0 cannot wipe out the signs and sizes the
  // next call compares.
  m_lastLeft = left;
  m_lastRight = right;
  left *= static_cast<float>(volume) / 1024.0f;
  right *= static_cast<float>(volume) / 1024.0f;
}

// ---- Music --------------------------------------------------------------------------------------

cGZMusic::cGZMusic(unsigned int streamId, bool loop, float creationTime)
    : m_loop(loop), m_streamId(streamId), m_creationTime(creationTime) {
  if (_gzSndSys != nullptr) {
    m_next = _gzSndSys->m_musics;
    _gzSndSys->m_musics = this;
  }
}

cGZMusic::~cGZMusic() {
  if (_gzSndSys != nullptr) {
    // Release has already given up the channel through Stop; this covers an active object deleted
    // by another route, which would leave m_activeMusic dangling.
    if (_gzSndSys->m_activeMusic == this) {
      _gzSndSys->m_activeMusic = nullptr;
      _gzSndSys->m_musicPaused = false;
      if (_pActualAudio != nullptr) _pActualAudio->StopMusic();
    }
    _gzSndSys->Unlink(this);
  }
}

bool cGZMusic::IsActive() const { return _gzSndSys != nullptr && _gzSndSys->m_activeMusic == this; }

// Unlike an effect, music is cut off and deleted at once when the last reference goes.
int cGZMusic::Release() {
  if (m_refCount > 1) return --m_refCount;
  m_refCount = 0;
  Stop();
  delete this;
  return 0;
}

bool cGZMusic::Play() {
  if (_gzSndSys != nullptr && _pActualAudio != nullptr && _gzSndSys->m_musicPaused &&
      _gzSndSys->m_activeMusic != nullptr) {
    _gzSndSys->m_activeMusic->Stop();
  }
  // Marked playing only after the paused music stopped: when that was this one, its stream starts
  // again below and a later Stop must still find it playing.
  m_playing = true;
  if (_gzSndSys == nullptr || _pActualAudio == nullptr) return true;
  // The channel is taken only when nobody holds it. While another music is active and not paused,
  // this one is merely marked as playing; SetActiveMusic clears the holder first to get past this
  // test.
  if (_gzSndSys->m_activeMusic == nullptr) {
    _gzSndSys->m_activeMusic = this;
    _pActualAudio->StopMusic();
    _pActualAudio->SetMusicVolume(0.0f);
    _pActualAudio->PlayMusic(EPMDesc(m_streamId, m_loop));
    // The stream starts at volume 0, and this one tick makes the next fade step in UpdateMusic set
    // the real volume and pan.
    m_fadeTicks = 1;
  }
  return true;
}

bool cGZMusic::Stop() {
  // Only the holder may silence the channel; stopping any other music must not cut off the one
  // being heard.
  if (IsActive() && m_playing) {
    _gzSndSys->m_countdown = 0;
    _gzSndSys->m_musicStopped = true;
    _gzSndSys->m_activeMusic = nullptr;
    if (_pActualAudio != nullptr) {
      _pActualAudio->SetMusicVolume(0.0f);
      _pActualAudio->SetMusicPan(0.0f);
      _pActualAudio->StopMusic();
    }
  }
  if (_gzSndSys != nullptr) _gzSndSys->m_musicPaused = false;
  m_playing = false;
  return true;
}

bool cGZMusic::Pause() {
  if (IsActive() && _pActualAudio != nullptr) {
    _pActualAudio->PauseMusic();
    // While this is set, UpdateMusic skips its check for a finished stream, and Play on any music
    // object may take the channel over.
    _gzSndSys->m_musicPaused = true;
  }
  return true;
}

bool cGZMusic::Unpause() {
  if (IsActive() && _pActualAudio != nullptr) {
    _pActualAudio->ResumeMusic();
    _gzSndSys->m_musicPaused = false;
  }
  return true;
}

bool cGZMusic::Activate() {
  if (_gzSndSys != nullptr) _gzSndSys->SetActiveMusic(this);
  return true;
}

bool cGZMusic::SetVolume(int volume) {
  // Set before the call below, so that a changed volume is only stored there and reaches the
  // device with the next fade step.
  if (volume != m_volume) m_fadeTicks = 1;
  SetVolumeInternal(volume);
  return true;
}

void cGZMusic::SetVolumeInternal(int volume) {
  m_volume = std::clamp(volume, 0, 1024);
  // While fade ticks remain the device is left alone; UpdateMusic calls this again when they reach
  // 0.
  if (IsActive() && m_fadeTicks == 0 && _pActualAudio != nullptr) {
    _pActualAudio->SetMusicVolume(static_cast<float>(m_volume) / 1024.0f);
    _pActualAudio->SetMusicPan(static_cast<float>(m_pan - 512) / 512.0f);
  }
}

bool cGZMusic::FadeVolume(int start, int target, unsigned int milliseconds) {
  // With the ticks at zero, SetVolumeInternal sends the start volume to the device at once if this
  // music is active. The target is stored afterwards, since that call overwrites m_volume.
  m_fadeTicks = 0;
  SetVolumeInternal(start);
  m_volume = std::clamp(target, 0, 1024);
  m_fadeTicks = static_cast<int>(milliseconds / 33u);
  return true;
}

bool cGZMusic::SetPan(int pan) {
  m_pan = pan;
  // During a fade or countdown the pan is only stored; SetVolumeInternal sends it when the fade
  // ends.
  if (IsActive() && _gzSndSys->m_countdown == 0 && m_fadeTicks == 0 && _pActualAudio != nullptr) {
    _pActualAudio->SetMusicVolume(static_cast<float>(m_volume) / 1024.0f);
    _pActualAudio->SetMusicPan(static_cast<float>(pan - 512) / 512.0f);
  }
  return true;
}

bool cGZMusic::SetSpan(int span) {
  m_span = span;
  if (IsActive() && _gzSndSys->m_countdown == 0 && m_fadeTicks == 0 && _pActualAudio != nullptr) {
    _pActualAudio->SetMusicVolume(static_cast<float>(m_volume) / 1024.0f);
    _pActualAudio->SetMusicSpan(static_cast<float>(span - 512) / 512.0f);
  }
  return true;
}

// ---- The system ---------------------------------------------------------------------------------

cGZSndSys::cGZSndSys() { _gzSndSys = this; }

cGZSndSys::~cGZSndSys() {
  // Must run while _gzSndSys is still set, because FreeUnusedSounds and the effects' destructors
  // reach the list through it.
  FreeUnusedSounds();
  if (_pResLoader != nullptr) _pResLoader->FlushCommandQueue();
  Update();
  // What is still referenced is left to its holders, unlinked from this system.
  for (cGZSnd* e = m_effects; e != nullptr; e = e->m_next) {
    if (g_soundThatIsLoading == e) g_soundThatIsLoading = nullptr;
  }
  m_effects = nullptr;
  m_musics = nullptr;
  m_activeMusic = nullptr;
  // A system built later has already put itself here and must not be cleared.
  if (_gzSndSys == this) _gzSndSys = nullptr;
}

cIGZSnd* cGZSndSys::CreateSoundEffect(unsigned int sampleId, float timeToPlay, bool footstep) {
  return new cGZSnd(sampleId, timeToPlay, footstep);
}

cIGZSnd* cGZSndSys::CreateAudioStream(unsigned int streamId, bool loop, float timeToPlay) {
  return new cGZMusic(streamId, loop, timeToPlay);
}

void cGZSndSys::FreeUnusedSounds() {
  if (_gzSndSys == nullptr) return;
  cGZSnd* e = _gzSndSys->m_effects;
  while (e != nullptr) {
    // Read before the delete, which frees the node. Effects with a count of 0 are those Release
    // left to fade; they are cut off here.
    cGZSnd* next = e->m_next;
    if (e->m_refCount == 0) delete e;
    e = next;
  }
}

void cGZSndSys::SetActiveMusic(cGZMusic* music) {
  bool ours = false;
  // Only compares addresses, so a pointer that is not in the list is ignored without being
  // dereferenced.
  for (cGZMusic* m = m_musics; m != nullptr; m = m->m_next) ours = ours || m == music;
  if (!ours) return;
  if (m_activeMusic != nullptr && m_activeMusic != music) {
    if (_pActualAudio != nullptr) _pActualAudio->StopMusic();
    m_activeMusic = nullptr;
  }
  // Cancels a countdown still running, which would otherwise silence the channel and restart the
  // music on a coming update.
  m_countdown = 0;
  music->Play();
}

bool cGZSndSys::Update() {
  UpdateSamples();
  UpdateMusic();
  return true;
}

void cGZSndSys::Unlink(cGZSnd* effect) {
  // Walks the links rather than the nodes, so the head needs no special case. An effect that is
  // not in the list changes nothing.
  for (cGZSnd** p = &m_effects; *p != nullptr; p = &(*p)->m_next) {
    if (*p == effect) {
      *p = effect->m_next;
      return;
    }
  }
}

void cGZSndSys::Unlink(cGZMusic* music) {
  for (cGZMusic** p = &m_musics; *p != nullptr; p = &(*p)->m_next) {
    if (*p == music) {
      *p = music->m_next;
      return;
    }
  }
}

// Picks the next sample to load and gives up on late requests. An effect due in the future is also
// a candidate, so its sample can be ready in time.
void cGZSndSys::StartLoadingNextSound() {
  const float now = SndSysNow();
  int waiting = 0;
  for (cGZSnd* e = m_effects; e != nullptr; e = e->m_next) {
    if (e->m_pending && !e->IsSampleLoaded() && !e->m_footstep) ++waiting;
  }
  cGZSnd* best = nullptr;
  cGZSnd* worst = nullptr;
  // The starting values lie just outside the possible scores 0 and 1, so the first candidate
  // becomes both best and worst. Strict comparisons then let the newest effect win a tie.
  int bestScore = -1;
  int worstScore = 2;
  for (cGZSnd* e = m_effects; e != nullptr; e = e->m_next) {
    if (!e->m_pending || e->IsSampleLoaded()) continue;
    // A footstep is worth hearing only with its step, so it is dropped once 0.2 s late, or when
    // its target volume is below 10.
    if (e->m_footstep && e != g_soundThatIsLoading &&
        (now - e->m_timeToPlay > 0.2f || e->m_volumeTarget < 10)) {
      e->m_pending = false;
      e->m_playRequested = false;
      continue;
    }
    const int score = !e->m_footstep && e->m_volumeTarget > 300 ? 1 : 0;
    if (score > bestScore) {
      bestScore = score;
      best = e;
    }
    if (score < worstScore) {
      worstScore = score;
      worst = e;
    }
  }
  // At most one late effect is dropped here per call, and the more are waiting, the less delay is
  // allowed: 30 s for one, 3.2 s for two, 0.8 s for eight and 0.2 s from nine on.
  if (worst != nullptr && worst != g_soundThatIsLoading) {
    float limit = 0.2f;
    if (waiting == 1) {
      limit = 30.0f;
    } else if (waiting < 9) {
      limit = 4.0f - 0.4f * static_cast<float>(waiting);
    }
    if (now - worst->m_timeToPlay > limit) {
      worst->m_pending = false;
      worst->m_playRequested = false;
      // Happens when all candidates score the same; nothing is loaded this time and the next
      // update chooses again.
      if (best == worst) best = nullptr;
    }
  }
  g_soundThatIsLoading = best;
  if (best != nullptr && _pAudiosampleman != nullptr) {
    // Asks for the sample once per effect, since the destructor gives back just one reference.
    if (!best->m_loadRequested) _pAudiosampleman->AddRefAsync(best->m_sampleId);
    best->m_loadRequested = true;
  }
}

void cGZSndSys::UpdateSamples() {
  // Keeps to one load at a time: a new one is chosen only when none is under way or the last has
  // arrived.
  if (g_soundThatIsLoading == nullptr || g_soundThatIsLoading->IsSampleLoaded()) {
    StartLoadingNextSound();
  }
  const float speed = cAudioInfo::SpeedMultiplier();
  const bool speedChanged = std::fabs(speed - m_lastSpeedMultiplier) > 0.01f;
  m_lastSpeedMultiplier = speed;
  const float now = SndSysNow();
  // The effects found dead by this walk; one whose fade ends during the walk dies on the next
  // update, so they are collected here rather than searched for again afterwards.
  std::vector<cGZSnd*> dead;
  for (cGZSnd* e = m_effects; e != nullptr; e = e->m_next) {
    // Comes before the voice test below, so an effect started now gets its first fade step in the
    // same update and is not left silent.
    if (e->m_pending && e->m_playRequested && e->m_timeToPlay <= now && e->IsSampleLoaded()) {
      e->Play();
    }
    // Fade ticks do not run down without a voice, so a volume set before the start is still
    // applied after it.
    if (e->m_voice == nullptr) continue;
    if (e->m_fadeTicks == 0 && e->m_refCount == 0) {
      dead.push_back(e);  // deleted after the walk, which they would otherwise break
      continue;
    }
    if (e->m_fadeTicks > 0) {
      if (--e->m_fadeTicks == 0) {
        e->SetVolumeInternal(e->m_volumeTarget);
      } else {
        const int diff = e->m_volumeTarget - e->m_currentVolume;
        // Divides what is left by the ticks left, rounding away from zero. From 0 to 101 in 3
        // ticks: the first update has 2 left and adds (101 + 1) / 2 = 51, the second adds 50, and
        // the third sets the target itself.
        const int step =
            (diff + (diff > 0 ? e->m_fadeTicks - 1 : -(e->m_fadeTicks - 1))) / e->m_fadeTicks;
        e->SetVolumeInternal(e->m_currentVolume + step);
      }
    }
    // Setting the same volume again rewrites the pitch, which carries the simulation's speed.
    if (speedChanged) e->SetVolumeInternal(e->m_currentVolume);
  }
  // Deleting unlinks each one.
  for (cGZSnd* e : dead) delete e;
}

void cGZSndSys::UpdateMusic() {
  if (_pActualAudio == nullptr) return;
  // The countdown starts at 1, so it runs out on the first update that finds a music object.
  if (m_countdown != 0 && (m_musicStopped || m_musics != nullptr)) {
    if (--m_countdown == 0) {
      _pActualAudio->SetMusicVolume(0.0f);
      _pActualAudio->SetMusicPan(0.0f);
      _pActualAudio->StopMusic();
      // The active music starts again on the stopped channel, fading in.
      if (m_activeMusic != nullptr) {
        cGZMusic* music = m_activeMusic;
        // Play takes the channel only when no music is active, so the holder is cleared first.
        m_activeMusic = nullptr;
        // The target is passed by value, so it survives FadeVolume storing the start volume 0 in
        // m_volume.
        music->FadeVolume(0, music->m_volume, 50);
        music->Play();
      }
    } else {
      _pActualAudio->SetMusicVolume(std::max(0.0f, _pActualAudio->GetMusicVolume() - 1.32f));
    }
  } else {
    for (cGZMusic* m = m_musics; m != nullptr; m = m->m_next) {
      if (m->m_fadeTicks == 0) continue;
      // Ticks run down for inactive music too, but only the active one reaches the device.
      if (--m->m_fadeTicks == 0) {
        m->SetVolumeInternal(m->m_volume);
      } else if (m == m_activeMusic) {
        _pActualAudio->SetMusicVolume(static_cast<float>(m->m_volume) / 1024.0f);
      }
    }
  }
  // A stream that ended by itself frees the channel here, and IsPlaying turns false for its owner.
  if (m_activeMusic != nullptr && !m_musicPaused && !_pActualAudio->IsPlayingMusic()) {
    m_activeMusic->m_playing = false;
    m_activeMusic = nullptr;
  }
}
