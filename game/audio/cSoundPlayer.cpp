/*
 * Queues play requests until their sound events have loaded and passes them, like the other sound
 * commands, to the mixer behind g_pBoxX. PlayBySource takes a resource reference and appends to
 * the pending list; Update, run once per frame, hands over what has loaded, then advances the mode
 * and, unless paused, the mixer. Commands become mixer events, and the mixer can call back to drop
 * pending requests, which is why the list and its resume position are handled with care.
 * Initialize must succeed before sounds can be requested. Shutdown deletes the mixer and has to
 * run before the destructor, which frees the sound system.
 */
#include "game/audio/cSoundPlayer.h"

#include <iterator>

#include "base/core/EClock.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcAudio.h"
#include "engine/ngc/EventThread.h"
#include "engine/resource/ERSoundEvent.h"
#include "engine/resource/ESoundEventManager.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cIGZSnd.h"
#include "platform/os/os.h"

namespace {

// Not owned: SetSoundPlayer only stores the pointer, and the destructor of the registered player
// clears it.
cSoundPlayer* s_soundPlayer = nullptr;
// The mode a disc error replaced.
int s_modeBeforeDiscError = 0;

float PlayerNow() { return static_cast<float>(_sysclock.GetSec()); }

// The console layer's pause: false when there is no player or it was paused already.
bool PauseSoundPlayerForDiscError() {
  // An existing pause is left alone and reported as false, so the caller can tell whether the
  // pause is its own to undo.
  cSoundPlayer* player = GetSoundPlayer();
  if (player == nullptr || player->IsPaused()) return false;
  player->PauseMusic();
  player->PauseSounds();
  return true;
}

// Undoes the pause in reverse order. It does not look at IsPaused, so it belongs only after a
// pause that returned true; otherwise it would lift a pause the game had set.
void ResumeSoundPlayerAfterDiscError() {
  cSoundPlayer* player = GetSoundPlayer();
  if (player == nullptr) return;
  player->ResumeSounds();
  player->ResumeMusic();
}

}  // namespace

cSoundPlayer* GetSoundPlayer() { return s_soundPlayer; }

// The console layer's two hooks are set and cleared together with the pointer, so they are
// installed only while a player is registered.
void SetSoundPlayer(cSoundPlayer* player) {
  s_soundPlayer = player;
  gPauseSoundPlayer = player != nullptr ? &PauseSoundPlayerForDiscError : nullptr;
  gResumeSoundPlayer = player != nullptr ? &ResumeSoundPlayerAfterDiscError : nullptr;
}

// Set in the body because m_resume is declared before m_pending: an initialiser would run before
// the list exists. A list's end iterator stays valid through insertions and erasures.
cSoundPlayer::cSoundPlayer() { m_resume = m_pending.end(); }

cSoundPlayer::~cSoundPlayer() {
  if (m_soundSystemCreated) {
    delete m_soundSystem;
    m_soundSystem = nullptr;
    g_pSndSys = nullptr;
  }
  // Another player may be created and destroyed beside the registered one without unhooking it.
  if (s_soundPlayer == this) SetSoundPlayer(nullptr);
}

// With sound switched off the player stays uninitialised, so IsReady is false and play requests
// are refused. After a success, further calls return at once.
void cSoundPlayer::Initialize() {
  if (m_initialized) return;
  if (!_globals.GetCheatRecord().enable_sound) {
    if (_pActualAudio != nullptr) _pActualAudio->StopMusic();
  } else {
    m_soundSystem = cIGZSndSys::CreateInstance();
    g_pSndSys = m_soundSystem;
    if (m_soundSystem != nullptr && m_soundSystem->Initialize()) {
      m_soundSystemCreated = true;
      // The pointer is not kept in the player: the rest of the code, Shutdown included, reaches
      // the mixer through g_pBoxX.
      cBoxX* mixer = new cBoxX;
      mixer->Init();
      m_initialized = true;
    }
  }
  // Registered even when sound is off; the callback does nothing while there is no mixer.
  _ngcAudio.SetDiscErrorCallback(&cSoundPlayer::DiscErrorCallback);
}

void cSoundPlayer::DiscErrorCallback(bool error) {
  if (g_pBoxX == nullptr) return;
  if (error) {
    // Read before the mode changes, or 5 itself would be saved. From the front end, 2 is saved, 5
    // is set, and the end of the error sets 2 again. Going straight to the mode manager skips
    // SetGameMode's movie check.
    s_modeBeforeDiscError = g_pBoxX->ModeManager().Mode();
    g_pBoxX->ModeManager().SetMode(snd::kModeDiscError);
  } else {
    g_pBoxX->ModeManager().SetMode(s_modeBeforeDiscError);
  }
}

void cSoundPlayer::Shutdown() {
  if (!m_soundSystemCreated || !m_initialized) return;
  // Cleared first, so IsReady is already false while the mixer is taken down, and a second call
  // returns early. The sound system stays until the destructor.
  m_initialized = false;
  if (g_pBoxX != nullptr) {
    cBoxX* mixer = g_pBoxX;
    mixer->Shutdown();
    delete mixer;
  }
  g_pBoxX = nullptr;
}

// `first` carries the value, such as a volume, a mode or an on/off flag, and `second` the source.
// Returns false when there is no mixer.
bool cSoundPlayer::SendEvent(int code, intptr_t first, int second) {
  if (g_pBoxX == nullptr) return false;
  return g_pBoxX->HandleEvent(code, first, second, nullptr, 0.0f, false);
}

// True means queued, not playing. The id must be known to the event manager or already loaded, and
// source -2 is refused while -1 and -3 are accepted.
bool cSoundPlayer::PlayBySource(unsigned int id, short source, int delay, bool footstep,
                                const char*) {
  if (!IsReady() || id == 0 || source == -2) return false;
  if (!g_soundeventman.IsValid(id) && !g_soundeventman.IsLoaded(id)) return false;
  // The request holds this reference while it waits. Update releases it after the hand-over or on
  // a timeout, and DropPending when the request is dropped.
  g_soundeventman.AddRefAsync(id);
  SoundEventInfo info;
  info.source = source;
  info.resourceId = id;
  info.requestTime = PlayerNow();
  info.delay = delay;
  info.footstep = footstep;
  m_pending.push_back(info);
  return true;
}

bool cSoundPlayer::PlayBySource(const char* name, short source, int delay, bool footstep) {
  if (name == nullptr || source == -2) return false;
  return PlayBySource(EResourceManager::CalcId(name, true), source, delay, footstep, name);
}

// Pending requests are handed over and the mode advances even during a pause; only the mixer and
// the sound system stand still.
void cSoundPlayer::Update() {
  const float now = PlayerNow();
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    auto* event = static_cast<ERSoundEvent*>(g_soundeventman.GetRef(it->resourceId));
    if (event == nullptr) {
      // A resource that never arrives would keep its request for ever: it is dropped instead.
      if (now - it->requestTime > kRequestTimeout) {
        // The limit must be exceeded: a request made at 5 s is still kept at 35 s and goes at the
        // first update after that.
        OSReport("sound event %08x did not load within %.0f s: request dropped\n", it->resourceId,
                 static_cast<double>(kRequestTimeout));
        g_soundeventman.DelRefAsync(it->resourceId, EResourceManager::kDelRefNormal);
        it = m_pending.erase(it);
      } else {
        ++it;
      }
      continue;
    }
    // The request is copied and erased before the mixer sees it. A kill from inside MappedEvent
    // stops at m_resume, so it cannot erase the element that `next` points to.
    const auto next = std::next(it);
    m_resume = next;
    const SoundEventInfo info = *it;
    m_pending.erase(it);
    // A delay of -400 means the request time itself. For a request at 2.0 s, -400 gives 2.0 and 0
    // gives 2.4. Loading time is not added, so the start may already be past.
    const float start = info.requestTime + static_cast<float>(info.delay + 400) / 1000.0f;
    if (g_pBoxX != nullptr) g_pBoxX->MappedEvent(event, info.source, start, info.footstep);
    event->DelRef();
    it = next;
  }
  // Back to the end, so that a kill between updates reaches the whole list.
  m_resume = m_pending.end();
  if (IsReady() && g_pBoxX != nullptr) {
    g_pBoxX->UpdateGameMode();
    if (!m_paused) {
      g_pBoxX->Update(0);
      if (m_soundSystem != nullptr) m_soundSystem->Update();
    }
  }
}

// Between updates m_resume is the end and the whole list is searched; during a hand-over the
// search stops before the request Update will visit next. That stop holds for one call, since
// m_resume is the end afterwards.
template <class Match>
void cSoundPlayer::DropPending(Match match) {
  for (auto it = m_pending.begin(); it != m_pending.end() && it != m_resume;) {
    if (match(*it)) {
      g_soundeventman.DelRefAsync(it->resourceId, EResourceManager::kDelRefNormal);
      it = m_pending.erase(it);
    } else {
      ++it;
    }
  }
  m_resume = m_pending.end();
}

// Touches only requests that still wait; sounds the mixer already has play on. QuietBySourceID
// silences those too.
void cSoundPlayer::KillSourceEvent(int source) {
  DropPending([source](const SoundEventInfo& info) { return info.source == source; });
}

void cSoundPlayer::KillAllEvent() {
  DropPending([](const SoundEventInfo&) { return true; });
}

// With the mixer enabled, the source's pending requests go as well, through the mixer's handling
// of this event rather than a call here.
void cSoundPlayer::QuietBySourceID(int source) {
  if (IsReady()) SendEvent(cBoxX::kKillSource, 0, source);
}

void cSoundPlayer::UnLoadAllEvents() {
  if (!IsReady()) return;
  for (const SoundEventInfo& info : m_pending) {
    g_soundeventman.DelRefAsync(info.resourceId, EResourceManager::kDelRefNormal);
  }
}

void cSoundPlayer::QuietAll() {
  if (!IsReady()) return;
  // Must precede the event: the drop it sets off stops at m_resume, and only from the end does it
  // reach every request.
  m_resume = m_pending.end();
  SendEvent(cBoxX::kQuietAll);
}

void cSoundPlayer::EnableSound(bool on) {
  if (IsReady()) SendEvent(cBoxX::kEnable, on ? 1 : 0);
}

// The movie check covers every mode. Mode 5 then goes straight to the mode manager and so works
// while the mixer is disabled, when the other modes, sent as events, are ignored.
void cSoundPlayer::SetGameMode(snd::eMode mode) {
  if (!IsReady() || g_pBoxX == nullptr) return;
  if (cAudioInfo::World().IsMovieStartingOrPlaying()) return;
  if (mode == snd::kModeDiscError) {
    g_pBoxX->ModeManager().SetMode(mode);
  } else {
    SendEvent(cBoxX::kSetMode, mode);
  }
}

int cSoundPlayer::GetGameMode() const {
  return g_pBoxX != nullptr ? g_pBoxX->ModeManager().Mode() : snd::kModeLoading;
}

// The flag is set in any case, but the mixer is told only by an initialised player, since g_pBoxX
// may be running for another one. Pauses are not counted: one ResumeSounds clears the flag.
void cSoundPlayer::PauseSounds() {
  m_paused = true;
  if (m_initialized && g_pBoxX != nullptr) {
    SendEvent(cBoxX::kPauseAmbient);
    SendEvent(cBoxX::kPauseAll);
    NotifyViewChange();
  }
}

void cSoundPlayer::ResumeSounds() {
  if (m_initialized && g_pBoxX != nullptr) {
    SendEvent(cBoxX::kUnpauseAmbient);
    SendEvent(cBoxX::kUnpauseAll);
    NotifyViewChange();
  }
  m_paused = false;
}

// Unlike PauseSounds, this and PauseMusic leave m_paused alone, so Update keeps running the mixer.
void cSoundPlayer::PauseSFX() {
  if (!IsReady() || g_pBoxX == nullptr) return;
  SendEvent(cBoxX::kPauseSFX);
  NotifyViewChange();
}

void cSoundPlayer::ResumeSFX() {
  if (!IsReady() || g_pBoxX == nullptr) return;
  SendEvent(cBoxX::kUnpauseSFX);
  NotifyViewChange();
}

void cSoundPlayer::PauseMusic() {
  if (!IsReady() || g_pBoxX == nullptr) return;
  SendEvent(cBoxX::kPauseMusic);
  NotifyViewChange();
}

void cSoundPlayer::ResumeMusic() {
  if (!IsReady() || g_pBoxX == nullptr) return;
  SendEvent(cBoxX::kUnpauseMusic);
  NotifyViewChange();
}

void cSoundPlayer::NotifyViewChange() {
  if (IsReady()) SendEvent(cBoxX::kViewChange);
}

// The options record wins over the player's copy: with 40 in the copy and a new record at 100,
// this returns 100. The other three getters work the same way.
int cSoundPlayer::GetSFXVolume() const {
  const OptionsRecon* options = _globals.GetOptions();
  return options != nullptr ? options->GetEffectsVolume() : m_options.sfx;
}

int cSoundPlayer::GetMusicVolume() const {
  const OptionsRecon* options = _globals.GetOptions();
  return options != nullptr ? options->GetMusicVolume() : m_options.music;
}

int cSoundPlayer::GetVOXVolume() const {
  const OptionsRecon* options = _globals.GetOptions();
  return options != nullptr ? options->GetVoiceVolume() : m_options.vox;
}

int cSoundPlayer::GetAmbientVolume() const {
  const OptionsRecon* options = _globals.GetOptions();
  return options != nullptr ? options->GetThirdVolume() : m_options.ambient;
}

// Writes both the copy and the record, so the last value set is still there if the record goes
// away. The int8_t casts hold settings of 0 to 100 but nothing above 127.
void cSoundPlayer::StoreEffectsAndAmbient(int v) {
  m_options.sfx = static_cast<int8_t>(v);
  m_options.ambient = static_cast<int8_t>(v);
  if (OptionsRecon* options = _globals.GetOptions()) {
    options->SetEffectsVolume(static_cast<int8_t>(v));
    options->SetThirdVolume(static_cast<int8_t>(v));
  }
}

void cSoundPlayer::SetOldFXVolume(int v) {
  StoreEffectsAndAmbient(v);
  if (!IsReady()) return;
  SendEvent(cBoxX::kSetOldFXVolume, v);
  SendEvent(cBoxX::kSetVOXVolume, v);
}

// Stored before the readiness check, so a volume set without a running mixer is kept.
void cSoundPlayer::SetSFXVolume(int v) {
  StoreEffectsAndAmbient(v);
  if (!IsReady()) return;
  SendEvent(cBoxX::kSetSFXVolume, v);
  SendEvent(cBoxX::kSetAmbientVolume, v);
}

// The mixer is also sent this value as its ambient level, while the stored ambient setting stays.
// After SetSFXVolume(80) and SetMusicVolume(30), the last ambient event carries 30.
void cSoundPlayer::SetMusicVolume(int v) {
  m_options.music = static_cast<int8_t>(v);
  OptionsRecon* options = _globals.GetOptions();
  if (options != nullptr) options->SetMusicVolume(static_cast<int8_t>(v));
  if (!IsReady()) return;
  SendEvent(cBoxX::kSetMusicVolume, v);
  SendEvent(cBoxX::kSetAmbientVolume, v);
}

void cSoundPlayer::SetVOXVolume(int v) {
  m_options.vox = static_cast<int8_t>(v);
  OptionsRecon* options = _globals.GetOptions();
  if (options != nullptr) options->SetVoiceVolume(static_cast<int8_t>(v));
  if (IsReady()) SendEvent(cBoxX::kSetVOXVolume, v);
}
