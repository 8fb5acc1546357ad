/*
 * Combines a table of sound names with a set of voices; the two meet only in the sound id that
 * GetSound returns and the play methods take. Table records come from a fixed pool and sit either
 * in the doubly linked used list or in the free list, which is linked through next alone. Play
 * takes over a voice and requests the sample, and UpdateAudioLoad, called at once and again from
 * Update each frame, starts it when loaded. StopSound releases the sample and unbinds the voice.
 */
#include "ui/core/UIAUDIO.h"

#include <cstring>

#include "engine/ngc/EAudio.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "game/app/EGlobal.h"
#include "game/audio/cSoundPlayer.h"

UIAUDIO* UIAUDIO::s_pInstance = nullptr;

namespace {
bool UIAudioSoundOn() { return _globals.GetCheatRecord().enable_sound; }
}  // namespace

UIAUDIO* UIAUDIO::Instance() {
  if (!s_pInstance) s_pInstance = new UIAUDIO();
  return s_pInstance;
}

void UIAUDIO::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

UIAUDIO::UIAUDIO() {
  m_records = new UIAUDIORecord[kRecords];
  for (int i = 0; i < kRecords; ++i) {
    m_records[i] = UIAUDIORecord{nullptr, i + 1 < kRecords ? &m_records[i + 1] : nullptr, nullptr,
                                 0, nullptr};
  }
  m_freeHead = &m_records[0];
  for (EVoice*& voice : m_voices) voice = _pActualAudio ? _pActualAudio->AudioAllocVoice() : nullptr;
}

UIAUDIO::~UIAUDIO() {
  for (int voice = 0; voice < kVoices; ++voice) {
    if (!m_voices[voice]) continue;
    StopSound(voice);
    if (_pActualAudio) _pActualAudio->FreeVoice(m_voices[voice]);
    m_voices[voice] = nullptr;
  }
  delete[] m_records;
}

// The record must be in the used list. Its next pointer is rewritten to link it into the free
// list, so a caller walking the used list must read next beforehand.
void UIAUDIO::RemoveRecord(UIAUDIORecord* record) {
  if (record->previous) record->previous->next = record->next;
  if (record->next) record->next->previous = record->previous;
  if (m_usedHead == record) m_usedHead = record->next;
  if (m_usedTail == record) m_usedTail = record->previous;
  *record = UIAUDIORecord{nullptr, m_freeHead, nullptr, 0, nullptr};
  m_freeHead = record;
}

bool UIAUDIO::InstallEntry(const char* name, uint32_t soundId, const char* owner) {
  if (!m_freeHead || !name) return false;
  for (UIAUDIORecord* r = m_usedHead; r; r = r->next) {
    if (std::strcmp(r->name, name) == 0) {
      // Keeps names unique, which is why the search can stop at the first match. The new record
      // also takes the new owner, so the earlier owner's UnInstallAllEntries no longer removes
      // this name.
      RemoveRecord(r);
      break;
    }
  }
  // Only the name and owner pointers are stored, so the name's text must stay valid while the
  // record is in use; later searches compare against it.
  UIAUDIORecord* record = m_freeHead;
  m_freeHead = record->next;
  *record = UIAUDIORecord{m_usedTail, nullptr, name, soundId, owner};
  if (m_usedTail) m_usedTail->next = record;
  m_usedTail = record;
  if (!m_usedHead) m_usedHead = record;
  return true;
}

bool UIAUDIO::UnInstallAllEntries(const char* owner) {
  bool any = false;
  for (UIAUDIORecord* r = m_usedHead; r;) {
    UIAUDIORecord* next = r->next;
    if (r->owner == owner) {
      RemoveRecord(r);
      any = true;
    }
    r = next;
  }
  return any;
}

uint32_t UIAUDIO::GetSound(const char* name) {
  if (!name) return 0;
  for (UIAUDIORecord* r = m_usedHead; r; r = r->next) {
    if (std::strcmp(r->name, name) != 0) continue;
    // Moves the match to the front, so names in frequent use are found early: looking up C in A,
    // B, C leaves C, A, B. A record other than the head has a previous one, so that pointer needs
    // no check.
    if (r != m_usedHead) {
      r->previous->next = r->next;
      if (r->next) r->next->previous = r->previous;
      if (m_usedTail == r) m_usedTail = r->previous;
      r->previous = nullptr;
      r->next = m_usedHead;
      m_usedHead->previous = r;
      m_usedHead = r;
    }
    return r->soundId;
  }
  return 0;
}

void UIAUDIO::PlaySound(uint32_t soundId) {
  if (!Play(soundId, m_currentVoice)) return;
  // The rotation covers voices 0 to 3, as (3 + 1) % 4 is 0, and so leaves the loop voice 4 alone.
  // With the next voice cleared each time, at most three effects sound together.
  m_currentVoice = (m_currentVoice + 1) % kRotatingVoices;
  StopSound(m_currentVoice);
}

void UIAUDIO::PlayLoopSound(uint32_t soundId) {
  // Without this stop the voice would still count as playing, and UpdateAudioLoad would not start
  // the new loop.
  StopSound(kLoopVoice);
  Play(soundId, kLoopVoice);
}

void UIAUDIO::StopLoopSound() { StopSound(kLoopVoice); }

// Expects a voice that is no longer playing; the callers see to that through StopSound. A sound id
// of 0 leaves the voice idle but still returns true, so PlaySound moves on.
bool UIAUDIO::Play(uint32_t soundId, int voice) {
  if (!UIAudioSoundOn() || !IsVoiceIndexValid(voice) || !m_voices[voice]) return false;
  if (_pAudiosampleman && m_sampleIds[voice] != 0) {
    _pAudiosampleman->DelRefAsync(m_sampleIds[voice], EResourceManager::kDelRefNormal);
  }
  m_samples[voice] = nullptr;
  m_sampleIds[voice] = soundId;
  if (_pAudiosampleman && soundId != 0) _pAudiosampleman->AddRefAsync(soundId);
  UpdateAudioLoad(voice);
  return true;
}

void UIAUDIO::UpdateAudioLoad(int voice) {
  if (!IsVoiceIndexValid(voice) || m_sampleIds[voice] == 0 || !_pAudiosampleman) return;
  if (!m_samples[voice]) {
    m_samples[voice] = static_cast<ERSampledata*>(_pAudiosampleman->GetRef(m_sampleIds[voice]));
  }
  if (!m_samples[voice] || m_playing[voice] || !_pActualAudio || !m_voices[voice]) return;
  float music = 100.0f, effects = 100.0f;
  if (cSoundPlayer* player = GetSoundPlayer()) {
    music = float(player->GetMusicVolume());
    effects = float(player->GetSFXVolume());
  }
  // Both settings scale every sound: music 50 and effects 80 give 0.5 * 0.8 = 0.4, and either one
  // at 0 silences it.
  const float volume = 1.0f * music / 100.0f * effects / 100.0f;
  m_leftVolumes[voice] = volume;
  m_rightVolumes[voice] = volume;
  _pActualAudio->AudioBindVoice(m_voices[voice], m_sampleIds[voice]);
  m_playing[voice] = true;
  EVoiceDesc desc;
  desc.SetPlaying(true);
  desc.SetLeftVolume(m_leftVolumes[voice]);
  desc.SetRightVolume(m_rightVolumes[voice]);
  desc.SetPitch(1.0f);
  // Looping is a property of the sample; PlayLoopSound chooses the voice but does not force a
  // loop.
  desc.SetLooping(m_samples[voice]->IsLooping());
  _pActualAudio->SetVoiceState(m_voices[voice], desc);
}

void UIAUDIO::Update() {
  for (int voice = 0; voice < kVoices; ++voice) UpdateAudioLoad(voice);
}

void UIAUDIO::StopSound(int voice) {
  if (!UIAudioSoundOn() || !IsVoiceIndexValid(voice) || !m_voices[voice] ||
      m_sampleIds[voice] == 0) {
    return;
  }
  if (_pAudiosampleman) {
    _pAudiosampleman->DelRefAsync(m_sampleIds[voice], EResourceManager::kDelRefNormal);
  }
  m_sampleIds[voice] = 0;
  m_samples[voice] = nullptr;
  if (m_playing[voice]) {
    if (_pActualAudio) _pActualAudio->UnbindVoice(m_voices[voice]);
    m_playing[voice] = false;
  }
}
