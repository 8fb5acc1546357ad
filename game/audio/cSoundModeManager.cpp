/*
 * Turns the sound mode and the player's percentage settings into music and effects levels. SetMode
 * starts or cuts short a music fade, and Update, called once per frame, carries fades on, follows
 * changed settings and starts music when the mode wants some and none plays. Control groups 1, 2
 * and 3 hold the effects, music and voice levels last applied, so comparing with them shows
 * whether a setting has changed.
 */
#include "game/audio/cSoundModeManager.h"

#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcEngine.h"
#include "game/app/GameData.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cHitMan.h"
#include "game/audio/cSoundPlayer.h"

// The order matters: GetFrontEndMusicTrack returns entry 0 and StartRuqMusic alternates between
// entries 2 and 3.
const char* const cSoundModeManager::s_frontEndTracks[4] = {"mu_Theme", "mu_Load", "mu_RUQ01",
                                                            "mu_RUQ02"};

namespace {

// The loading mode's saved effects setting.
int s_savedSFXVolume = 0;

// Maps 0 to 100 percent onto 0 to 1024 and rounds down: 50 gives 512, 33 gives 337.
int ModeSettingToLevel(int percent) { return percent * 1024 / 100; }

}  // namespace

void cSoundModeManager::SetMode(int mode) {
  if (mode == m_mode) return;
  cSoundPlayer* player = GetSoundPlayer();
  if (player != nullptr) {
    if (mode == snd::kModeLoading) {
      // m_mode still holds the old mode here, which is how entering and leaving the loading mode
      // are told apart. The early return for an unchanged mode keeps a repeated call from saving
      // the replaced setting over the player's own.
      s_savedSFXVolume = player->GetSFXVolume();
      player->SetSFXVolume(player->GetMusicVolume());
    } else if (m_mode == snd::kModeLoading) {
      player->SetSFXVolume(s_savedSFXVolume);
    }
  }
  m_mode = mode;
  if (mode == snd::kModeLoading || mode == snd::kModeLive || mode == snd::kModeDiscError) {
    // If a fade is already running, the music is cut at once; otherwise one starts at rate 20,
    // which takes full volume to silence in 52 updates. The other modes use rate 10, about twice
    // as long, and the front end leaves the music alone.
    if (m_fadingMusic) {
      if (_pActualAudio != nullptr) {
        _pActualAudio->StopMusic();
        _pActualAudio->Flush(true);
      }
      m_fadingMusic = false;
    } else {
      FadeOutMusic(20);
    }
  } else if (mode != snd::kModeFrontEnd) {
    FadeOutMusic(10);
  }
}

void cSoundModeManager::Update() {
  if (!_gd.IsFrameDrawn()) return;
  if (GetSoundPlayer() != nullptr && GetSoundPlayer()->IsPaused()) return;
  UpdateMusicVolume();
  UpdateSFXVolume();
  if (_pActualAudio == nullptr) return;
  if (m_mode == snd::kModeDiscError) {
    if (_pActualAudio->IsPlayingMusic()) _pActualAudio->StopMusic();
    return;
  }
  const int music = GetSoundPlayer() != nullptr ? GetSoundPlayer()->GetMusicVolume() : 0;
  if (music == 0 || _pActualAudio->IsPlayingMusic() || ENgcEngine::IsDisplayingErrorMessage()) {
    return;
  }
  // UpdateMusicVolume returns early while no music plays, so a fade asked for in silence is still
  // pending here. It is cleared even in modes that start no track.
  EndMusicFade();
  if (m_mode == snd::kModeFrontEnd) {
    StartFrontEndMusic(false);
  } else if (m_mode == snd::kModePersonCreation) {
    StartRuqMusic();
  }
}

void cSoundModeManager::Pause() {
  // In loading mode the music plays on through a pause.
  if (m_mode == snd::kModeLoading || _pActualAudio == nullptr) return;
  _pActualAudio->PauseMusic();
  _pActualAudio->Flush(true);
}

void cSoundModeManager::Unpause() {
  if (_pActualAudio == nullptr) return;
  _pActualAudio->ResumeMusic();
  _pActualAudio->Flush(true);
}

void cSoundModeManager::StartFrontEndMusic(bool loading) {
  StartMusicTrack(GetFrontEndMusicTrack(loading), 1.0f);
}

void cSoundModeManager::StartRuqMusic() {
  // The first choice depends on whether the frame count is odd: frame 7 gives track 3, frame 8
  // track 2. After that the two take turns.
  if (m_ruqTrack != 2 && m_ruqTrack != 3) {
    m_ruqTrack = 2 + static_cast<int>(cAudioInfo::World().GetFrameCount() & 1u);
  } else {
    m_ruqTrack = m_ruqTrack == 3 ? 2 : 3;
  }
  StartMusicTrack(s_frontEndTracks[m_ruqTrack], 1.0f);
}

void cSoundModeManager::StartMusicTrack(const char* name, float scale) {
  EndMusicFade();
  if (_pActualAudio == nullptr) return;
  _pActualAudio->PlayMusic(EPMDesc(name, true));
  const int music = GetSoundPlayer() != nullptr ? GetSoundPlayer()->GetMusicVolume() : 0;
  // A new track must get its level here, since UpdateMusicVolume sends one only when the setting
  // changes. A setting of 80 with scale 1 gives 0.8; without a sound player it is 0.
  _pActualAudio->SetMusicVolume(scale * static_cast<float>(music) / 100.0f);
  _pActualAudio->SetMusicPan(0.0f);
  _pActualAudio->SetMusicSpan(0.0f);
}

void cSoundModeManager::UpdateMusicVolume() {
  if (_pActualAudio == nullptr || !_pActualAudio->IsPlayingMusic()) return;
  if (m_fadingMusic) {
    // A faded volume of 0 means that no step has been taken yet, so the fade starts from the
    // device's current volume. Later steps go on from the stored value.
    float v = m_fadedMusicVolume != 0.0f ? m_fadedMusicVolume : _pActualAudio->GetMusicVolume();
    v -= static_cast<float>(m_musicFadeRate) / 1024.0f;
    if (v <= 0.0f) {
      EndMusicFade();
      _pActualAudio->StopMusic();
      _pActualAudio->Flush(true);
    } else {
      _pActualAudio->SetMusicVolume(v);
      m_fadedMusicVolume = v;
    }
    return;
  }
  if (g_pHitMan == nullptr || GetSoundPlayer() == nullptr) return;
  const int target = ModeSettingToLevel(GetSoundPlayer()->GetMusicVolume());
  cHitControlGroup* group = g_pHitMan->ControlGroup(2);
  // Group 2 remembers the last level, so the device is only called on a change. A setting of 50
  // becomes 512 and then 0.5, or 0.325 during person creation.
  if (group->GetVolume() != target) {
    group->SetVolume(target);
    const float level = static_cast<float>(target) / 1024.0f;
    _pActualAudio->SetMusicVolume(m_mode == snd::kModePersonCreation ? 0.65f * level : level);
  }
}

void cSoundModeManager::UpdateSFXVolume() {
  if (g_pHitMan == nullptr || g_pBoxX == nullptr || GetSoundPlayer() == nullptr) return;
  cHitControlGroup* sfxGroup = g_pHitMan->ControlGroup(1);
  cHitControlGroup* voxGroup = g_pHitMan->ControlGroup(3);
  int sfx = sfxGroup->GetVolume();
  int vox = voxGroup->GetVolume();
  int amb = g_pBoxX->GetAmbientScoreVolume();
  if (m_fadingSFX) {
    // Each level stops at 0 instead of going negative: from 1024 in steps of 100, the eleventh
    // update turns 24 into 0.
    sfx = sfx > m_sfxFadeStep ? sfx - m_sfxFadeStep : 0;
    vox = vox > m_sfxFadeStep ? vox - m_sfxFadeStep : 0;
    amb = amb > m_sfxFadeStep ? amb - m_sfxFadeStep : 0;
    // The fade ends only when all three levels are 0. They are still applied below, and the next
    // update goes back to the player's settings unless a new fade has begun.
    if (sfx == 0 && vox == 0 && amb == 0) {
      m_fadingSFX = false;
      g_pBoxX->HandleEvent(20, 0, 0, nullptr, 0.0f, false);
    }
  } else {
    const cSoundPlayer& player = *GetSoundPlayer();
    const int wantSfx = ModeSettingToLevel(player.GetSFXVolume());
    const int wantVox = ModeSettingToLevel(player.GetVOXVolume());
    const int wantAmb = ModeSettingToLevel(player.GetAmbientVolume());
    // Returning when nothing changed avoids pushing volume and pan to the groups' tracks every
    // frame.
    if (sfx == wantSfx && vox == wantVox && amb == wantAmb) return;
    sfx = wantSfx;
    vox = wantVox;
    amb = wantAmb;
  }
  sfxGroup->SetVolume(sfx);
  voxGroup->SetVolume(vox);
  g_pBoxX->SetAmbientScoreVolume(amb);
}
