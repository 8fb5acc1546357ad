/*
 * Answers the numbered sync-audio requests and drives the device's voices and the sample manager
 * for them. TrySyncAudio checks a request against two tracking tables, the reservations and the
 * counted sample records, and then calls the channel and sample operations, which work on the
 * channel and sample tables under the lock. A sound normally passes through reserve, load,
 * is-loaded, play, unload and release, and the pair number from the reservation is what play and
 * release are given. Refusals leave their reason in one shared error code.
 */
#include "game/audio/SyncAudio.h"

#include "base/thread/EAutoMutex.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "game/app/EGlobal.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/objects/SyncAudioService.h"

SyncAudio* SyncAudio::s_pInstance = nullptr;

namespace {

// A level outside 0 to 1 becomes full volume instead of the nearest bound: 2.0 and -0.5 both give
// 1.0.
float SyncLevel(float level) { return level >= 0.0f && level <= 1.0f ? level : 1.0f; }

// The options record's effects volume, as the sound player reads it.
float SyncEffectsVolume() {
  // Without a player the answer is 100, which leaves the levels unchanged once they are divided by
  // 100.
  const cSoundPlayer* player = GetSoundPlayer();
  return static_cast<float>(player != nullptr ? player->GetSFXVolume() : 100);
}

}  // namespace

SyncAudio* SyncAudio::Instance() {
  // After Shutdown the next call builds a new instance with empty tables, so a pointer kept from
  // before must not be used.
  if (s_pInstance == nullptr) s_pInstance = new SyncAudio;
  return s_pInstance;
}

void SyncAudio::Shutdown() {
  // The destructor gives the voices back through _pActualAudio, so the device should still exist
  // here. Without an instance the call does nothing.
  delete s_pInstance;
  s_pInstance = nullptr;
}

SyncAudio::SyncAudio() {
  EAutoMutex lock(m_lock);
  ClearQueltTrackingData();
}

SyncAudio::~SyncAudio() { CleanUpAllChannelsAndSamples(); }

// A later request that succeeds does not clear the code, so it should be read right after an
// answer of -1.
int SyncAudio::GetErrorCode() {
  const int code = m_errorCode;
  m_errorCode = 0;
  return code;
}

// An id of 0 matches the first free record. kLoad relies on this to find room, and the other
// requests must rule out 0 themselves.
SyncAudio::SampleRecord* SyncAudio::FindRecord(unsigned int id) {
  for (SampleRecord& record : m_records) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

int SyncAudio::TrySyncAudio(short operation, int sample, short owner, short& channel) {
  const auto refuse = [this](int code) {
    m_errorCode = code;
    return -1;
  };
  const unsigned int id = static_cast<unsigned int>(sample);
  switch (operation) {
    case kReserve: {
      if (owner == 0) return refuse(kErrNoOwner);
      Reservation* free = nullptr;
      // The entry is looked for before any voice is taken, so a full table costs the device
      // nothing. An entry's index need not equal its pair.
      for (Reservation& r : m_reservations) {
        if (r.owner == 0) {
          free = &r;
          break;
        }
      }
      if (free == nullptr) return refuse(kErrNoChannel);
      const int pair = ReserveSoundChannel();
      // Written before the test, so the caller's channel becomes -1 when no pair gets its voices.
      channel = static_cast<short>(pair);
      if (pair == -1) return refuse(kErrNoChannel);
      free->owner = owner;
      free->pair = static_cast<short>(pair);
      return 1;
    }
    case kLoad: {
      if (id == 0) return refuse(kErrNoSampleId);
      // Further loads of a sample only raise its count; the sample table keeps one entry and one
      // reference for all of them.
      if (SampleRecord* held = FindRecord(id)) {
        if (held->count > 0) {
          ++held->count;
          return 1;
        }
        *held = SampleRecord();
      }
      SampleRecord* free = FindRecord(0);
      if (free == nullptr) return refuse(kErrNoSampleRecord);
      // The record is filled only after the preload succeeds. With no sample slot left the answer
      // is 0 and the record stays free, so the request can be repeated.
      if (!PreloadSyncSample(id)) return 0;
      free->id = id;
      ++free->count;
      return 1;
    }
    case kIsLoaded: {
      SampleRecord* record = FindRecord(id);
      // Id 0 is tested as well, because FindRecord(0) would return a free record.
      if (record == nullptr || id == 0) return refuse(kErrNotLoaded);
      if (record->loaded) return 1;
      if (!IsLoadedSyncSample(id)) return 0;
      record->loaded = true;
      return 1;
    }
    case kPlay: {
      // A pair above the last would play past the channels: it is refused like a negative one.
      if (channel < 0 || channel >= kNumPairs) return refuse(kErrBadPair);
      if (id == 0) return refuse(kErrNoSampleId);
      SampleRecord* record = FindRecord(id);
      if (record == nullptr) return refuse(kErrNotLoaded);
      // A play needs no earlier is-loaded request: it makes the same test itself and remembers a
      // success in the record.
      if (!record->loaded) {
        if (!IsLoadedSyncSample(id)) return refuse(kErrNotLoaded);
        record->loaded = true;
      }
      PlaySyncSample(id, channel, 1.0f, 1.0f);
      return 1;
    }
    case kUnload: {
      if (id == 0) return refuse(kErrNoSampleId);
      SampleRecord* record = FindRecord(id);
      if (record != nullptr && record->count > 0) {
        // After two loads the first unload takes the count from 2 to 1 and keeps the sample; the
        // second reaches 0 and gives the reference back.
        if (--record->count == 0) {
          UnloadSyncSample(id);
          *record = SampleRecord();
        }
      }
      return 1;
    }
    case kRelease: {
      // Free entries hold pair -1, so without this test a channel of -1 would match one of them.
      if (channel < 0) return refuse(kErrBadPair);
      for (Reservation& r : m_reservations) {
        if (r.pair == channel) {
          ReleaseSoundChannel(channel);
          r = Reservation();
          break;
        }
      }
      return 1;
    }
    default:
      return 1;
  }
}

int SyncAudio::ReserveSoundChannel() {
  EAutoMutex lock(m_lock);
  if (_pActualAudio == nullptr) return -1;
  for (int pair = 0; pair < kNumPairs; ++pair) {
    SyncSoundChannel& first = m_channels[2 * pair];
    SyncSoundChannel& second = m_channels[2 * pair + 1];
    // One voice on either channel is enough to make the pair taken.
    if (first.m_voice != nullptr || second.m_voice != nullptr) continue;
    EVoice* a = _pActualAudio->AudioAllocVoice();
    EVoice* b = _pActualAudio->AudioAllocVoice();
    if (a != nullptr && b != nullptr) {
      first.m_voice = a;
      second.m_voice = b;
      return pair;
    }
    // A lone voice goes back at once, otherwise it would be lost to the device while belonging to
    // no channel.
    if (a != nullptr) _pActualAudio->FreeVoice(a);
    if (b != nullptr) _pActualAudio->FreeVoice(b);
  }
  return -1;
}

// Takes no lock, as both callers already hold it. Without a device the voice is only forgotten,
// and a bound voice is unbound before it is freed.
void SyncAudio::FreeChannel(SyncSoundChannel& channel) {
  if (channel.m_voice == nullptr) return;
  if (_pActualAudio != nullptr) {
    if (channel.m_bound) _pActualAudio->UnbindVoice(channel.m_voice);
    _pActualAudio->FreeVoice(channel.m_voice);
  }
  channel.m_bound = false;
  channel.m_voice = nullptr;
  channel.m_leftVolume = channel.m_rightVolume = 1.0f;
}

void SyncAudio::ReleaseSoundChannel(int pair) {
  EAutoMutex lock(m_lock);
  if (pair < 0 || pair >= kNumPairs) return;
  FreeChannel(m_channels[2 * pair]);
  FreeChannel(m_channels[2 * pair + 1]);
}

bool SyncAudio::PreloadSyncSample(unsigned int id) {
  EAutoMutex lock(m_lock);
  if (id == 0) return false;
  for (SyncSoundSample& s : m_samples) {
    if (s.m_id != 0) continue;
    s.m_id = id;
    // The pointer may still be null while the load is queued. True means that a slot was taken,
    // and IsLoadedSyncSample fills in the pointer later.
    s.m_sample = _pAudiosampleman != nullptr
                     ? static_cast<ERSampledata*>(_pAudiosampleman->AddRefAsync(id))
                     : nullptr;
    return true;
  }
  return false;
}

// Several slots can hold one id when preloads are called directly. A pointer held by one of them
// is copied to the rest, and the manager is asked only when none has it.
bool SyncAudio::IsLoadedSyncSample(unsigned int id) {
  EAutoMutex lock(m_lock);
  if (id == 0) return false;
  int holders = 0;
  ERSampledata* sample = nullptr;
  bool all = true;
  for (const SyncSoundSample& s : m_samples) {
    if (s.m_id != id) continue;
    ++holders;
    if (s.m_sample != nullptr) {
      sample = s.m_sample;
    } else {
      all = false;
    }
  }
  if (holders == 0) return false;
  if (all) return true;
  if (sample == nullptr && _pAudiosampleman != nullptr) {
    sample = static_cast<ERSampledata*>(_pAudiosampleman->GetRef(id));
  }
  if (sample == nullptr) return false;
  for (SyncSoundSample& s : m_samples) {
    if (s.m_id == id) s.m_sample = sample;
  }
  return true;
}

void SyncAudio::UnloadSyncSample(unsigned int id) {
  EAutoMutex lock(m_lock);
  if (id == 0) return;
  // Empties only the first slot with this id, matching one preload, and gives the reference back
  // whether or not the resource has arrived.
  for (SyncSoundSample& s : m_samples) {
    if (s.m_id != id) continue;
    if (_pAudiosampleman != nullptr) {
      _pAudiosampleman->DelRefAsync(id, EResourceManager::kDelRefNormal);
    }
    s = SyncSoundSample();
    return;
  }
}

void SyncAudio::PlaySyncSample(unsigned int id, int pair, float left, float right) {
  EAutoMutex lock(m_lock);
  // Pair 5 plays on channel 10; pair 6 would give 12, which the range test in the callee drops.
  ActuallyPlaySyncSample(id, 2 * pair, left, right);
}

void SyncAudio::ActuallyPlaySyncSample(unsigned int id, int channelIndex, float left, float right) {
  if (!_globals.GetCheatRecord().enable_sound || _pActualAudio == nullptr) return;
  if (channelIndex < 0 || channelIndex >= kNumChannels) return;
  SyncSoundChannel& channel = m_channels[channelIndex];
  if (channel.m_voice == nullptr) return;
  // The sample must have its pointer in a slot, so a sample that is still loading is silently not
  // played.
  bool held = false;
  for (const SyncSoundSample& s : m_samples) {
    if (s.m_id == id && s.m_sample != nullptr) held = true;
  }
  if (!held) return;
  if (channel.m_bound) _pActualAudio->UnbindVoice(channel.m_voice);
  _pActualAudio->AudioBindVoice(channel.m_voice, id);
  channel.m_bound = true;
  // The setting is read at each play: at 50 a level of 0.25 reaches the voice as 0.125. A later
  // change of the setting does not touch a voice already started here.
  const float effects = SyncEffectsVolume() / 100.0f;
  channel.m_leftVolume = SyncLevel(left) * effects;
  channel.m_rightVolume = SyncLevel(right) * effects;
  EVoiceDesc desc;
  desc.SetPlaying(true);
  desc.SetLeftVolume(channel.m_leftVolume);
  desc.SetRightVolume(channel.m_rightVolume);
  desc.SetPitch(1.0f);
  _pActualAudio->SetVoiceState(channel.m_voice, desc);
}

void SyncAudio::CleanUpAllChannelsAndSamples() {
  EAutoMutex lock(m_lock);
  // Channels go first, so bound voices are unbound before the references to their samples are
  // dropped.
  for (SyncSoundChannel& channel : m_channels) FreeChannel(channel);
  for (SyncSoundSample& s : m_samples) {
    if (s.m_id == 0) continue;
    if (_pAudiosampleman != nullptr) {
      _pAudiosampleman->DelRefAsync(s.m_id, EResourceManager::kDelRefNormal);
    }
    s = SyncSoundSample();
  }
  ClearQueltTrackingData();
}

// Only forgets: voices and sample references stay taken, so on its own this is right only when
// none are held.
void SyncAudio::ClearQueltTrackingData() {
  for (Reservation& r : m_reservations) r = Reservation();
  for (SampleRecord& r : m_records) r = SampleRecord();
  m_errorCode = 0;
}

void InstallSyncAudioService() {
  SyncAudioService service;
  // The instance is looked up at each request instead of being captured, so the service keeps
  // working after a Shutdown.
  service.trySyncAudio = [](short operation, int sample, short owner, short& channel) {
    return SyncAudio::Instance()->TrySyncAudio(operation, sample, owner, channel);
  };
  service.getErrorCode = [] { return SyncAudio::Instance()->GetErrorCode(); };
  SetSyncAudioService(service);
}
