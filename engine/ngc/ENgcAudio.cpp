/*
 * Drives music and sound effects on the console through two engines shared by the game's calls and
 * an interrupt-level frame callback. PlayMusic reserves records, checks the resource's header and
 * hands filled records to the stream engine; from then on the stream handle in a record is the key
 * by which volume, pan and pause calls reach it. Update takes records back once their stream ends,
 * StopMusic at once. Voices run separately: binding one takes a sample reference, an effect handle
 * and an active slot, and unbinding gives them back.
 */
#include "engine/ngc/ENgcAudio.h"

#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcSFXStreamer.h"
#include "engine/ngc/MusicStreamLayout.h"
#include "engine/resource/EAudioStreamManager.h"
#include "engine/resource/ERAudioStream.h"
#include "platform/ax/ai.h"
#include "platform/ax/ax.h"
#include "platform/ax/mix.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"

// A record is free (no resource id), reserved (an id but no stream handle) or live (both). A
// reserved or live record owns one reference on its resource, which FreeRecord gives back.
NGCStreamInfo ENgcAudio_streams[ENgcAudio::kRecordCount];
// Scratch space for one channel header at a time: for stereo, PlayMusic reads the second header
// over the first.
uint8_t dspHeader[96];
// These three arrays share one index. A handle of -1 marks the slot empty, and its other two
// entries then mean nothing.
int32_t ActiveSFXHandles[ENgcAudio::kEffectSlots];
ERSampledata* ActiveSFXSamples[ENgcAudio::kEffectSlots];
bool ActiveSFXWasPlaying[ENgcAudio::kEffectSlots];

namespace {

ENgcSFXStreamer* s_sfx = nullptr;
ENGCAudioStreamer* s_streamer = nullptr;

// False for a record PlayMusic has reserved but not started, so Update and StopMusic leave it
// alone.
bool Live(const NGCStreamInfo& r) {
  return r.resourceId != NGCStreamInfo::kNone && r.streamHandle != NGCStreamInfo::kNone;
}

void ReleaseStream(uint32_t id) { _audiostreamman.DelRef(id, EResourceManager::kDelRefNormal); }

int Truncated(float v) { return static_cast<int>(v); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

ENgcSFXStreamer* ENgcAudio::GetSFXStreamer() { return s_sfx; }
ENGCAudioStreamer* ENgcAudio::GetAudioStreamer() { return s_streamer; }

// The null tests cover the time before InitAudio hands the engines over and after Shutdown takes
// them away, when the callback can still be registered.
void AudioFrameCallback() {
  if (gAudioEnabled == 0) return;
  MIXUpdateSettings();
  if (s_streamer != nullptr) s_streamer->Update();
  if (s_sfx != nullptr) s_sfx->Update();
}

void ENgcAudio::InitAudio() {
  if (gAudioEnabled == 0 || gAudioInitialised != 0) return;
  AIInit(nullptr);
  AXInit();
  MIXInit();
  AXRegisterCallback(&AudioFrameCallback);
  // The mode is settled before the engines are made because the stream engine's constructor takes
  // m_surround. A setting other than mono or stereo selects surround.
  switch (SCGetSoundMode()) {
    case SC_SOUND_MODE_MONO:
      AXSetMode(AX_MODE_DPL2);
      MIXSetSoundMode(MIX_SOUND_MODE_MONO);
      m_surround = false;
      break;
    case SC_SOUND_MODE_STEREO:
      AXSetMode(AX_MODE_STEREO);
      MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
      m_surround = false;
      break;
    default:
      AXSetMode(AX_MODE_DPL2);
      MIXSetSoundMode(MIX_SOUND_MODE_DPL2);
      m_surround = true;
      break;
  }
  ENgcSFXStreamer* sfx = s_sfx != nullptr ? s_sfx : new (MainHeap()) ENgcSFXStreamer();
  ENGCAudioStreamer* streamer =
      s_streamer != nullptr ? s_streamer : new (MainHeap()) ENGCAudioStreamer(m_surround);
  // The frame callback, registered above, runs at interrupt level from now on and reads the
  // engines: they are made first and handed over with interrupts off, so the callback sees them
  // whole or not at all.
  const BOOL level = OSDisableInterrupts();
  s_sfx = sfx;
  s_streamer = streamer;
  for (NGCStreamInfo& r : ENgcAudio_streams) {
    r.resourceId = NGCStreamInfo::kNone;
    r.secondWord = NGCStreamInfo::kNone;
    r.streamHandle = NGCStreamInfo::kNone;
  }
  // The array starts out zeroed, and 0 would read as a handle in use, so the slots must be set to
  // -1 before the first voice is bound.
  for (int32_t& h : ActiveSFXHandles) h = -1;
  m_musicPaused = false;
  gAudioInitialised = 1;
  OSRestoreInterrupts(level);
}

void ENgcAudio::Shutdown() {
  if (gAudioEnabled == 0 || gAudioInitialised == 0) return;
  // The frame callback stops seeing the engines before they go.
  const BOOL level = OSDisableInterrupts();
  gAudioInitialised = 0;
  ENGCAudioStreamer* streamer = s_streamer;
  ENgcSFXStreamer* sfx = s_sfx;
  s_streamer = nullptr;
  s_sfx = nullptr;
  OSRestoreInterrupts(level);
  // Deleted only after the pointers are cleared: a callback arriving between here and the
  // unregistering below finds null and skips both engines.
  delete streamer;
  delete sfx;
  AXRegisterCallback(nullptr);
  MIXQuit();
  AXQuit();
}

// Gives back the one reference this record owns, then marks it free. The id has to be passed on
// before it is cleared.
void ENgcAudio::FreeRecord(int index) {
  NGCStreamInfo& r = ENgcAudio_streams[index];
  ReleaseStream(r.resourceId);
  r.resourceId = NGCStreamInfo::kNone;
  r.streamHandle = NGCStreamInfo::kNone;
}

// Collects records whose stream has finished by itself. Nothing is collected while an error
// message is on screen. The stream engine needs no null test because InitAudio sets it together
// with gAudioInitialised.
void ENgcAudio::Update() {
  if (gAudioEnabled == 0 || gAudioInitialised == 0 || ENgcEngine::IsDisplayingErrorMessage()) {
    return;
  }
  EAutoMutex lock(m_recordLock);
  for (int i = 0; i < kRecordCount; ++i) {
    const NGCStreamInfo& r = ENgcAudio_streams[i];
    if (!Live(r) || s_streamer->IsActive(static_cast<int>(r.streamHandle))) continue;
    // Copied because r refers to the record that FreeRecord is about to clear, and the search
    // below still needs the handle.
    const uint32_t handle = r.streamHandle;
    FreeRecord(i);
    // A stereo pair goes in one pass: if records 0 and 1 both hold handle 5 and it has ended, i =
    // 0 frees the first and j = 1 the second.
    for (int j = i + 1; j < kRecordCount; ++j) {
      if (Live(ENgcAudio_streams[j]) && ENgcAudio_streams[j].streamHandle == handle) FreeRecord(j);
    }
  }
}

// Stops the current music, reserves a record, validates the resource and starts one or two
// channels. A failure on the way leaves its record without a stream handle, which is how the loop
// near the end finds what to give back.
void ENgcAudio::PlayMusic(const EPMDesc& desc) {
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  StopMusic();
  int a = -1;
  int b = -1;
  // Looks for two free records before the channel count is known, so mono music also needs two
  // free to start. With 0 and 1 free, a becomes 0 and b becomes 1.
  for (int i = 0; i < kRecordCount && b < 0; ++i) {
    if (ENgcAudio_streams[i].resourceId != NGCStreamInfo::kNone) continue;
    (a < 0 ? a : b) = i;
  }
  if (b >= 0) {
    auto* resource = static_cast<ERAudioStream*>(_audiostreamman.AddRef(desc.m_id, nullptr, 0));
    {
      EAutoMutex lock(m_recordLock);
      ENgcAudio_streams[a].resourceId = desc.m_id;
      ENgcAudio_streams[a].streamHandle = NGCStreamInfo::kNone;
    }
    // No reference was gained, so the id is cleared directly; FreeRecord would release one that
    // was never taken.
    if (resource == nullptr) {
      ENgcAudio_streams[a].resourceId = NGCStreamInfo::kNone;
      return;
    }
    EFile* file = resource->GetFile();
    const uint32_t first = resource->GetFirst();
    // GetLast is inclusive: first 1000 and last 1999 give 1000 bytes. The sum is 64-bit so that a
    // range covering all 32-bit offsets does not wrap to 0.
    const uint64_t size = uint64_t{resource->GetLast()} - first + 1;
    bool ok = file != nullptr && resource->GetLast() >= first && size >= sizeof(dspHeader) &&
              file->Seek(first, EFile::kSeekStart) == first &&
              file->Read(dspHeader, sizeof(dspHeader)) == sizeof(dspHeader);
    const MusicStreamLayout layout = ok ? PlanMusicStream(dspHeader, size) : MusicStreamLayout{};
    // A channel count other than 1 or 2 starts nothing, and record a is given back below.
    if (layout.channels == 1) {
      ok = FillMusicRecord(ENgcAudio_streams[a], dspHeader, file, first + kMusicHeaderSize,
                           layout.firstRoom, desc.m_looping);
      if (ok) s_streamer->Allocate(&ENgcAudio_streams[a], 127, 63);
    } else if (layout.channels == 2) {
      ok = FillMusicRecord(ENgcAudio_streams[a], dspHeader, file, first + kMusicHeaderSize,
                           layout.firstRoom, desc.m_looping);
      if (ok) {
        // The second record needs a reference of its own, since FreeRecord releases one per
        // record. Reserving b straight afterwards lets the cleanup release it if a later step
        // fails.
        _audiostreamman.AddRef(resource);
        {
          EAutoMutex lock(m_recordLock);
          ENgcAudio_streams[b].resourceId = desc.m_id;
          ENgcAudio_streams[b].streamHandle = NGCStreamInfo::kNone;
        }
        const uint32_t second = first + layout.secondStart;
        // Overwrites dspHeader, so record a must have been filled before this point.
        ok = file->Seek(second, EFile::kSeekStart) == second &&
             file->Read(dspHeader, sizeof(dspHeader)) == sizeof(dspHeader) &&
             FillMusicRecord(ENgcAudio_streams[b], dspHeader, file, second + kMusicHeaderSize,
                             layout.secondRoom, desc.m_looping);
        if (ok) s_streamer->AllocateStereo(&ENgcAudio_streams[a], &ENgcAudio_streams[b], 127);
      }
    }
    // An id without a handle means the start failed. In the mono case b was never reserved and is
    // skipped.
    for (int r : {a, b}) {
      if (ENgcAudio_streams[r].resourceId != NGCStreamInfo::kNone &&
          ENgcAudio_streams[r].streamHandle == NGCStreamInfo::kNone) {
        FreeRecord(r);
      }
    }
  }
  m_musicPaused = false;
  // The allocation calls above are not given the stored volume, so it is applied here, once the
  // records are live.
  SetMusicVolume(GetMusicVolume());
}

// Holds the record lock throughout so that Update cannot free the same record in between.
void ENgcAudio::StopMusic() {
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  EAutoMutex lock(m_recordLock);
  for (int i = 0; i < kRecordCount; ++i) {
    if (!Live(ENgcAudio_streams[i])) continue;
    s_streamer->Free(static_cast<int>(ENgcAudio_streams[i].streamHandle));
    FreeRecord(i);
  }
}

// The flag is set even when no record is live, and IsPlayingMusic then reports false until
// ResumeMusic or PlayMusic clears it.
void ENgcAudio::PauseMusic() {
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  m_musicPaused = true;
  for (const NGCStreamInfo& r : ENgcAudio_streams) {
    if (Live(r)) s_streamer->Pause(static_cast<int>(r.streamHandle));
  }
}

void ENgcAudio::ResumeMusic() {
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  m_musicPaused = false;
  for (const NGCStreamInfo& r : ENgcAudio_streams) {
    if (Live(r)) s_streamer->Resume(static_cast<int>(r.streamHandle));
  }
}

int ENgcAudio::MusicLevel(float v) {
  const float d = 1.0f - v;
  return Truncated(127.0f * v * (1.0f + d * d));
}

// The value is stored before the engine test, so a volume set while there is no engine is used by
// the next PlayMusic.
void ENgcAudio::SetMusicVolume(float volume) {
  m_musicVolume = Clamp(volume, 0.0f, 1.0f);
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  const int level = MusicLevel(m_musicVolume);
  for (const NGCStreamInfo& r : ENgcAudio_streams) {
    if (Live(r)) s_streamer->SetVolume(static_cast<int>(r.streamHandle), level);
  }
}

// Maps -1..1 to 0..126 with the centre at 63; 0.5 gives 94.5, cut to 94.
void ENgcAudio::SetMusicPan(float pan) {
  m_musicPan = Clamp(pan, -1.0f, 1.0f);
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  for (const NGCStreamInfo& r : ENgcAudio_streams) {
    if (Live(r))
      s_streamer->SetPan(static_cast<int>(r.streamHandle), Truncated(63 + 63 * m_musicPan));
  }
}

// Without surround the call is dropped before the value is stored, so GetMusicSpan keeps returning
// the old one.
void ENgcAudio::SetMusicSpan(float span) {
  if (!m_surround) return;
  m_musicSpan = Clamp(span, -1.0f, 1.0f);
  if (gAudioEnabled == 0 || s_streamer == nullptr) return;
  for (const NGCStreamInfo& r : ENgcAudio_streams) {
    if (Live(r)) {
      s_streamer->SetSpan(static_cast<int>(r.streamHandle), Truncated(63 + 63 * m_musicSpan));
    }
  }
}

bool ENgcAudio::IsPlayingMusic() {
  return gAudioEnabled != 0 && s_streamer != nullptr && s_streamer->AnyIsActive() && !m_musicPaused;
}

void ENgcAudio::PauseFX() {
  if (s_sfx == nullptr) return;
  for (int i = 0; i < kEffectSlots; ++i) {
    if (ActiveSFXHandles[i] == -1) continue;
    // Remembered before pausing, so that ResumeFX restarts only effects that were sounding and
    // leaves those the game had paused itself.
    ActiveSFXWasPlaying[i] = s_sfx->IsPlaying(ActiveSFXHandles[i]);
    s_sfx->Pause(ActiveSFXHandles[i]);
  }
}

void ENgcAudio::ResumeFX() {
  if (s_sfx == nullptr) return;
  for (int i = 0; i < kEffectSlots; ++i) {
    if (ActiveSFXHandles[i] != -1 && ActiveSFXWasPlaying[i]) {
      s_sfx->Play(ActiveSFXHandles[i], ActiveSFXSamples[i]);
    }
  }
}

EVoice* ENgcAudio::AudioAllocVoice() { return new (MainHeap()) EVoice(); }

void ENgcAudio::FreeVoice(EVoice* voice) {
  if (voice == nullptr) return;
  UnbindVoice(voice);
  delete voice;
}

// Ends with the voice bound even on failure; m_failed then makes SetVoiceState ignore it, so the
// game can go on using a voice that makes no sound.
void ENgcAudio::AudioBindVoice(EVoice* voice, unsigned int sampleId) {
  if (voice == nullptr) return;
  if (gAudioEnabled == 0) {
    voice->m_failed = true;
    voice->m_bound = true;
    voice->m_effectHandle = -1;
    return;
  }
  // Called before the lock is taken, because UnbindVoice takes the same lock itself.
  if (voice->m_effectHandle != -1) UnbindVoice(voice);
  {
    EAutoMutex lock(m_voiceLock);
    ERSampledata* sample = nullptr;
    if (sampleId != 0 && _pAudiosampleman != nullptr) {
      sample = static_cast<ERSampledata*>(_pAudiosampleman->AddRef(sampleId, nullptr, 0));
    }
    // A sample without data is the sample manager's placeholder; it gets no effect handle and the
    // voice is marked failed.
    if (sample != nullptr && sample->GetData() != nullptr && s_sfx != nullptr) {
      voice->m_effectHandle = s_sfx->Allocate(sample, 127);
    }
    // Kept even when no handle was obtained, so that UnbindVoice can release the reference.
    voice->m_sample = sample;
    if (voice->m_effectHandle == -1) {
      voice->m_failed = true;
    } else {
      voice->m_failed = false;
      // Takes the first empty slot. If none is left the voice still plays, but PauseFX and
      // ResumeFX do not reach it.
      for (int i = 0; i < kEffectSlots; ++i) {
        if (ActiveSFXHandles[i] == -1) {
          ActiveSFXHandles[i] = voice->m_effectHandle;
          ActiveSFXSamples[i] = sample;
          break;
        }
      }
    }
  }
  voice->m_bound = true;
}

void ENgcAudio::UnbindVoice(EVoice* voice) {
  if (voice == nullptr) return;
  EAutoMutex lock(m_voiceLock);
  // The effect is freed before the sample reference below, since dropping the last reference can
  // free the data the effect is playing.
  if (voice->m_effectHandle != -1) {
    if (s_sfx != nullptr) s_sfx->Free(voice->m_effectHandle);
    for (int i = 0; i < kEffectSlots; ++i) {
      if (ActiveSFXHandles[i] == voice->m_effectHandle) {
        ActiveSFXHandles[i] = -1;
        break;
      }
    }
  }
  if (voice->m_sample != nullptr && _pAudiosampleman != nullptr) {
    _pAudiosampleman->DelRef(voice->m_sample, EResourceManager::kDelRefNormal);
  }
  voice->m_sample = nullptr;
  voice->m_effectHandle = -1;
}

// Applies only the fields whose flag is set. Span is also ignored when the output is not surround.
void ENgcAudio::SetVoiceState(EVoice* voice, const EVoiceDesc& desc) {
  if (voice == nullptr || voice->m_failed || s_sfx == nullptr) return;
  const int h = voice->m_effectHandle;
  if ((desc.m_flags & EVoiceDesc::kPlaying) != 0) {
    if (desc.m_playing) {
      s_sfx->Play(h, voice->m_sample);
    } else {
      s_sfx->Pause(h);
    }
  }
  if ((desc.m_flags & EVoiceDesc::kPitch) != 0) s_sfx->SetPitchBend(h, desc.m_pitch);
  if ((desc.m_flags & EVoiceDesc::kLeftVolume) != 0) s_sfx->SetVolume(h, desc.m_leftVolume);
  if ((desc.m_flags & EVoiceDesc::kPan) != 0) s_sfx->SetPan(h, desc.m_pan);
  if ((desc.m_flags & EVoiceDesc::kSpan) != 0 && m_surround) s_sfx->SetSpan(h, desc.m_span);
}

// Whether the voice is playing is asked of the engine on each call; pitch and volumes are the
// values stored on the voice, not read back.
void ENgcAudio::GetVoiceState(EVoice* voice, EVoiceDesc& desc) {
  if (voice == nullptr) return;
  voice->m_playing = false;
  if (voice->m_effectHandle != -1 && s_sfx != nullptr) {
    voice->m_playing = s_sfx->IsPlaying(voice->m_effectHandle);
  }
  desc.m_flags = 0x1F;
  desc.m_looping = voice->m_sample != nullptr && voice->m_sample->IsLooping();
  desc.m_playing = voice->m_playing;
  desc.m_pitch = voice->m_pitch;
  desc.m_leftVolume = voice->m_leftVolume;
  desc.m_rightVolume = voice->m_rightVolume;
}
