// Synchronised audio: object behaviours play sound samples directly on voices of the audio device,
// outside the mixer. A behaviour reserves a pair of voices, has a sample loaded, tests until it is
// loaded, plays it when it chooses, then unloads the sample and releases the pair; each step is one
// TrySyncAudio request of the sync-audio primitive, answered 1 (done), 0 (not yet) or -1 (refused,
// with a numbered error code kept until GetErrorCode reads it).
//
// Channels 2k and 2k + 1 form pair k (0 to 5); a pair plays on its first voice and holds the
// second. The channel and sample operations hold the instance's lock for their whole run; the
// requests and the tracking data belong to the application thread.
#pragma once

#include <cstdint>

#include "base/thread/EMutex.h"

class ERSampledata;
struct EVoice;

class SyncSoundChannel {
 public:
  virtual ~SyncSoundChannel() = default;

  EVoice* m_voice = nullptr;  // none: the channel is free
  bool m_bound = false;       // a sample is bound to the voice
  float m_leftVolume = 1.0f;
  float m_rightVolume = 1.0f;
};

class SyncSoundSample {
 public:
  virtual ~SyncSoundSample() = default;

  uint32_t m_id = 0;                 // 0: free
  ERSampledata* m_sample = nullptr;  // the sample manager's resource once loaded
};

class SyncAudio {
 public:
  static constexpr int kNumChannels = 12;
  static constexpr int kNumPairs = kNumChannels / 2;
  static constexpr int kNumSamples = 12;
  static constexpr int kNumReservations = 12;

  // The requests of TrySyncAudio.
  enum Operation : short {
    kReserve = 0,
    kLoad = 1,
    kIsLoaded = 2,
    kPlay = 3,
    kUnload = 4,
    kRelease = 5,
  };
  // The error codes.
  enum : int {
    kErrNoOwner = 51,
    kErrNoChannel = 102,
    kErrNoSampleRecord = 103,
    kErrNoSampleId = 104,
    kErrBadPair = 105,
    kErrNotLoaded = 106,
  };

  // The instance, made on first use.
  static SyncAudio* Instance();
  // Destroys the instance, giving back every voice and sample reference.
  static void Shutdown();

  virtual ~SyncAudio();
  SyncAudio(const SyncAudio&) = delete;
  SyncAudio& operator=(const SyncAudio&) = delete;

  // 1 done, 0 not yet or not possible, -1 refused (the error code is set). `channel` carries the
  // pair: written by a reservation, read by a play and a release.
  int TrySyncAudio(short operation, int sample, short owner, short& channel);
  // The error code, which is then reset to 0.
  int GetErrorCode();

  // Two voices from the device for the first pair whose channels have none; -1 when no pair gets
  // both.
  int ReserveSoundChannel();
  // Pairs 0 to 5: unbinds and frees both voices. Other values are ignored.
  void ReleaseSoundChannel(int pair);
  bool PreloadSyncSample(unsigned int id);
  bool IsLoadedSyncSample(unsigned int id);
  void UnloadSyncSample(unsigned int id);
  void PlaySyncSample(unsigned int id, int pair, float left, float right);
  void CleanUpAllChannelsAndSamples();
  void ClearQueltTrackingData();

  const SyncSoundChannel& GetChannel(int i) const { return m_channels[i]; }
  const SyncSoundSample& GetSample(int i) const { return m_samples[i]; }

 private:
  SyncAudio();
  // Called with the lock held.
  void ActuallyPlaySyncSample(unsigned int id, int channel, float left, float right);
  void FreeChannel(SyncSoundChannel& channel);
  // The first tracking record of the sample id, or null.
  struct SampleRecord;
  SampleRecord* FindRecord(unsigned int id);

  static SyncAudio* s_pInstance;

  SyncSoundChannel m_channels[kNumChannels];
  SyncSoundSample m_samples[kNumSamples];
  EMutex m_lock;

  struct Reservation {
    short owner = 0;  // 0: free
    short pair = -1;
  };
  struct SampleRecord {
    uint32_t id = 0;  // 0: free
    short count = 0;
    bool loaded = false;
  };
  Reservation m_reservations[kNumReservations];
  SampleRecord m_records[kNumSamples];
  int m_errorCode = 0;
};

// Installs the sync-audio primitive's service: its requests go to the instance (made on first use).
void InstallSyncAudioService();
