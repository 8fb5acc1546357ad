/*
 * Plays randomly drawn sounds from the current screen's list on three voices used in turn.
 * InitAmbientSounds picks the list and arms the timer; Update then runs once per frame, retries
 * voices whose sample is still loading, and draws a new sound when the timer runs out. PlaySound
 * requests the sample, and UpdateAmbientAudioLoad binds and starts the voice once the sample
 * manager returns it. A nonzero sample id marks a voice as taken and stands for a reference that
 * StopSound gives back.
 */
#include "ui/core/UIAMBIENT.h"

#include "engine/core/EEngine.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "game/app/EGlobal.h"
#include "game/audio/cSoundPlayer.h"
#include "platform/libc/libc.h"

#define AMBIENT_ID(name) EResourceManager::CalcId(name, true)

// The order carries no meaning, as Update draws by random index, but the number of names must
// match kFrontEndCount. Too many do not compile; too few leave zero ids at the end, which
// PlaySound accepts without playing anything.
const uint32_t UIAMBIENT::UIAMBIENT_frontend[kFrontEndCount] = {
    AMBIENT_ID("AMB_CHIMP2"),
    AMBIENT_ID("AMB_CHIMP4"),
    AMBIENT_ID("AMB_CHIMP7"),
    AMBIENT_ID("AMB_CICADA1"),
    AMBIENT_ID("AMB_CICADA2"),
    AMBIENT_ID("AMB_CICADA4"),
    AMBIENT_ID("AMB_CRKT1"),
    AMBIENT_ID("AMB_CRKT3"),
    AMBIENT_ID("AMB_DAYBIRD6"),
    AMBIENT_ID("AMB_DAYBIRD7"),
    AMBIENT_ID("AMB_FROG12"),
    AMBIENT_ID("AMB_FROG13"),
    AMBIENT_ID("AMB_KATYDID1"),
    AMBIENT_ID("AMB_MED_WIND_EXP1"),
    AMBIENT_ID("AMB_MED_WIND_EXP2"),
    AMBIENT_ID("AMB_MORNBIRD1"),
    AMBIENT_ID("AMB_MORNBIRD8"),
    AMBIENT_ID("AMB_NIGHTBIRD2"),
    AMBIENT_ID("AMB_NIGHTBIRD5"),
    AMBIENT_ID("AMB_NIGHTBIRD12"),
    AMBIENT_ID("AMB_SEABIRD1"),
    AMBIENT_ID("AMB_SEABIRD3"),
    AMBIENT_ID("AMB_SEABIRD5"),
    AMBIENT_ID("AMB_SEABIRD6"),
    AMBIENT_ID("AMB_SEABIRD7"),
    AMBIENT_ID("AMB_SEABIRD9"),
    AMBIENT_ID("AMB_SEABIRD10"),
    AMBIENT_ID("AMB_WAVE_BIG3"),
    AMBIENT_ID("AMB_WAVE_BIG5"),
    AMBIENT_ID("AMB_WAVE_SMALL1"),
    AMBIENT_ID("AMB_WAVE_SMALL3"),
    AMBIENT_ID("AMB_JUNG_BIRD5"),
    AMBIENT_ID("AMB_JUNG_BIRD11"),
    AMBIENT_ID("AMB_JUNG_BIRD13"),
    AMBIENT_ID("AMB_JUNG_BIRD15"),
    AMBIENT_ID("AMB_JUNG_BIRD19"),
    AMBIENT_ID("AMB_JUNG_BIRD28"),
    AMBIENT_ID("AMB_JUNG_BIRD32"),
    AMBIENT_ID("AMB_JUNG_BIRD34"),
    AMBIENT_ID("AMB_JUNG_BIRD41"),
    AMBIENT_ID("AMB_JUNG_BIRD_REV12"),
    AMBIENT_ID("AMB_JUNG_BIRD_REV18"),
    AMBIENT_ID("AMB_KATYDID2"),
    AMBIENT_ID("AMB_LEAF_RUSTLE4"),
    AMBIENT_ID("AMB_LEAF_RUSTLE2"),
    AMBIENT_ID("AMB_SEABIRD16"),
    AMBIENT_ID("AMB_SHRUB_RUSTLE2"),
};

const uint32_t UIAMBIENT::UIAMBIENT_ruq[kRuqCount] = {
    AMBIENT_ID("AMB_MED_WIND_EXP1"),
    AMBIENT_ID("AMB_MED_WIND_EXP2"),
    AMBIENT_ID("AMB_MORNBIRD1"),
    AMBIENT_ID("AMB_MORNBIRD8"),
    AMBIENT_ID("AMB_SEABIRD1"),
    AMBIENT_ID("AMB_SEABIRD3"),
    AMBIENT_ID("AMB_SEABIRD5"),
    AMBIENT_ID("AMB_SEABIRD6"),
    AMBIENT_ID("AMB_SEABIRD7"),
    AMBIENT_ID("AMB_SEABIRD9"),
    AMBIENT_ID("AMB_SEABIRD10"),
    AMBIENT_ID("AMB_WAVE_BIG3"),
    AMBIENT_ID("AMB_WAVE_BIG5"),
    AMBIENT_ID("AMB_WAVE_SMALL1"),
    AMBIENT_ID("AMB_WAVE_SMALL3"),
    AMBIENT_ID("AMB_WAVE_SMALL2"),
    AMBIENT_ID("AMB_WAVE_SMALL4"),
    AMBIENT_ID("AMB_WAVE_SMALL5"),
    AMBIENT_ID("AMB_WAVE_SMALL6"),
    AMBIENT_ID("AMB_WAVE_SMALL7"),
    AMBIENT_ID("AMB_SEABIRD16"),
    AMBIENT_ID("AMB_BOATCREAK1"),
    AMBIENT_ID("AMB_BOATCREAK3"),
    AMBIENT_ID("AMB_BOATCREAK5"),
};

#undef AMBIENT_ID

// Indexed by the screen value. kNone (2) lies outside the array, so InitAmbientSounds sets its
// count to 0 without reading here.
const uint32_t UIAMBIENT::AMBIENT_Store_lengths[2] = {kFrontEndCount, kRuqCount};

UIAMBIENT* UIAMBIENT::s_pInstance = nullptr;

namespace {
bool UIAmbientSoundOn() { return _globals.GetCheatRecord().enable_sound; }
}  // namespace

UIAMBIENT* UIAMBIENT::Instance() {
  if (!s_pInstance) s_pInstance = new UIAMBIENT();
  return s_pInstance;
}

void UIAMBIENT::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

UIAMBIENT::UIAMBIENT() {
  // Voices are allocated here and nowhere else. If the audio device does not exist yet, the
  // handles stay null and PlaySound returns early for the life of this instance.
  for (EVoice*& voice : m_voices) voice = _pActualAudio ? _pActualAudio->AudioAllocVoice() : nullptr;
}

UIAMBIENT::~UIAMBIENT() {
  for (int voice = 0; voice < kVoices; ++voice) {
    if (!m_voices[voice]) continue;
    // Stopping comes before freeing because StopSound needs the handle still set to unbind the
    // voice.
    StopSound(voice);
    if (_pActualAudio) _pActualAudio->FreeVoice(m_voices[voice]);
    m_voices[voice] = nullptr;
  }
}

void UIAMBIENT::InitAmbientSounds(eUIAMBIENT_screen screen) {
  if (screen > kNone || screen < kFrontEnd) screen = kNone;
  m_screen = screen;
  m_active = true;
  m_countdown = kKeepAlive;
  // The first sound comes after half a second. At 60 updates per second that is about 30 updates,
  // far beyond the four of the keep-alive, so the screen must already be calling
  // UpdateAmbientSounds to hear it.
  m_timer = 0.5f;
  if (screen == kPersonCreation) {
    m_list = UIAMBIENT_ruq;
    m_count = AMBIENT_Store_lengths[kPersonCreation];
  } else if (screen == kFrontEnd) {
    // The front end plays its own list: the main menu asks for it and keeps it alive.
    m_list = UIAMBIENT_frontend;
    m_count = AMBIENT_Store_lengths[kFrontEnd];
  } else {
    // This ends the drawing of new sounds; voices already started are not touched here.
    m_active = false;
    m_list = nullptr;
    m_count = 0;
    m_countdown = 0;
  }
}

void UIAMBIENT::Update() {
  // Runs even when inactive, so a sample requested shortly before the screen went away still
  // starts once it is loaded.
  for (int voice = 0; voice < kVoices; ++voice) UpdateAmbientAudioLoad(voice);
  // Counting down from 4, the fourth update without a refresh reaches 0 and returns below before
  // the timer is looked at. UpdateAmbientSounds refreshes only the countdown; once m_active is
  // false, InitAmbientSounds is needed to start again.
  if (m_countdown != 0 && --m_countdown == 0) m_active = false;
  if (!m_active || m_timer <= 0.0f) return;
  m_timer -= _dt;
  if (m_timer > 0.0f) return;
  // An empty list plays nothing (and takes no remainder by its zero length).
  if (m_list && m_count != 0) {
    uint32_t index = m_lastIndex;
    // Up to three draws try to avoid repeating the last sound; the third is accepted either way,
    // so a list of one entry still plays. With last index 40, a draw of 10 and 47 entries, (40 +
    // 10) % 47 gives 3. The remainder also brings an index left over from a longer list into
    // range.
    for (int draw = 0; draw < 3; ++draw) {
      index = (m_lastIndex + uint32_t(clib::rand() / 4)) % m_count;
      if (index != m_lastIndex) break;
    }
    m_lastIndex = index;
    PlaySound(m_list[index]);
  }
  // The wait is 5.00 to 9.99 seconds: a draw of 1234 leaves 234 and gives 7.34.
  m_timer = 5.0f + float((clib::rand() / 4) % 500) / 100.0f;
}

void UIAMBIENT::PlaySound(uint32_t soundId) {
  if (!UIAmbientSoundOn() || !m_voices[m_currentVoice]) return;
  const int voice = m_currentVoice;
  if (_pAudiosampleman && m_sampleIds[voice] != 0) {
    _pAudiosampleman->DelRefAsync(m_sampleIds[voice], EResourceManager::kDelRefNormal);
  }
  m_samples[voice] = nullptr;
  m_sampleIds[voice] = soundId;
  if (_pAudiosampleman && soundId != 0) _pAudiosampleman->AddRefAsync(soundId);
  // A sample that is already resident starts within this call; otherwise Update keeps trying.
  UpdateAmbientAudioLoad(voice);
  m_currentVoice = (m_currentVoice + 1) % kVoices;
  // Clearing the next voice in advance lets the next sound start there, since a voice still marked
  // as playing is not started again. At most two of the three voices therefore sound together, and
  // a sound is cut off by the second one played after it.
  StopSound(m_currentVoice);
}

void UIAMBIENT::UpdateAmbientAudioLoad(int voice) {
  if (voice < 0 || voice >= kVoices || m_sampleIds[voice] == 0 || !_pAudiosampleman) return;
  if (!m_samples[voice]) {
    m_samples[voice] = static_cast<ERSampledata*>(_pAudiosampleman->GetRef(m_sampleIds[voice]));
  }
  // The playing flag makes the start happen once per sound. Volumes are therefore read and drawn
  // at the start, and a later change of the effects volume does not reach a sound already playing.
  if (!m_samples[voice] || m_playing[voice] || !_pActualAudio || !m_voices[voice]) return;
  float effects = 100.0f;
  if (cSoundPlayer* player = GetSoundPlayer()) effects = float(player->GetSFXVolume());
  m_leftVolumes[voice] = effects / 100.0f;
  m_rightVolumes[voice] = effects / 100.0f;
  // One side lowered at random to 0.25 .. 1.0 of the level.
  const int r = clib::rand() / 4;
  // One draw decides both amount and side. For r = 1001, 1001 % 751 = 250 gives a factor of 0.5,
  // and as r is odd the right side is lowered: an effects volume of 80 becomes 0.8 left and 0.4
  // right.
  const float factor = float(r % 751) / 1000.0f + 0.25f;
  if (r & 1) {
    m_rightVolumes[voice] *= factor;
  } else {
    m_leftVolumes[voice] *= factor;
  }
  _pActualAudio->AudioBindVoice(m_voices[voice], m_sampleIds[voice]);
  m_playing[voice] = true;
  EVoiceDesc desc;
  desc.SetPlaying(true);
  desc.SetLeftVolume(m_leftVolumes[voice]);
  desc.SetRightVolume(m_rightVolumes[voice]);
  desc.SetPitch(1.0f);
  _pActualAudio->SetVoiceState(m_voices[voice], desc);
}

void UIAMBIENT::StopSound(int voice) {
  if (!UIAmbientSoundOn() || voice < 0 || voice >= kVoices || !m_voices[voice] ||
      m_sampleIds[voice] == 0) {
    return;
  }
  if (_pAudiosampleman) {
    _pAudiosampleman->DelRefAsync(m_sampleIds[voice], EResourceManager::kDelRefNormal);
  }
  m_sampleIds[voice] = 0;
  m_samples[voice] = nullptr;
  // A voice whose sample was still loading has not been bound, so there is nothing to unbind.
  if (m_playing[voice]) {
    if (_pActualAudio) _pActualAudio->UnbindVoice(m_voices[voice]);
    m_playing[voice] = false;
  }
}
