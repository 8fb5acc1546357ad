// The engine's audio device: the one sound output, reached through _pActualAudio. It plays music
// from streamed-audio resources, lends voices that play sound samples to the game's sound system,
// keeps the music volume and pans, and pauses and resumes music and effects as a whole. The
// platform layer starts it, updates it every 10 ms, pauses it around disc errors and shuts it down
// before a reset. The console's device is ENgcAudio.
//
// Levels: voice volumes are 0..1 (EVoiceDesc keeps 100 as its default), music volume 0..1, pans
// -1 (left) .. 1 (right), surround pans -1 (front) .. 1 (back).
#pragma once

#include <cstdint>

class EMsgQueue;
class ERSampledata;

typedef uint32_t QV_EVENT;

// What PlayMusic plays: a streamed-audio resource by id, looping or not.
struct EPMDesc {
  EPMDesc(unsigned int id, bool looping) : m_id(id), m_looping(looping) {}
  // The id from the resource manager's hash of the name.
  EPMDesc(const char* name, bool looping);

  uint32_t m_id;
  uint32_t m_zero = 0;
  uint32_t m_minusOne = 0xFFFFFFFFu;
  bool m_looping;
  bool m_flag = false;
};

// A voice lent to the game's sound system.
struct EVoice {
  EVoice() { reset(); }
  void reset() {
    m_bound = false;
    m_sample = nullptr;
    m_effectHandle = -1;
    m_leftVolume = m_rightVolume = m_pitch = 1.0f;
    m_playing = false;
    m_failed = false;
  }

  bool m_bound;
  ERSampledata* m_sample;
  int32_t m_effectHandle;  // the sound-effect engine's handle, -1 when none
  float m_leftVolume;
  float m_rightVolume;
  float m_pitch;
  bool m_playing;
  bool m_failed;  // binding produced no effect voice: SetVoiceState ignores the voice
};

// A change to apply to a voice, or the state read from it; the flags say which fields are meant.
struct EVoiceDesc {
  enum : uint32_t {
    kLeftVolume = 0x01,
    kRightVolume = 0x02,
    kPitch = 0x04,
    kPlaying = 0x08,
    kLooping = 0x10,  // only ever set by GetVoiceState
    kPan = 0x20,
    kSpan = 0x40,
  };

  void SetLeftVolume(float v) {
    m_leftVolume = v;
    m_flags |= kLeftVolume;
  }
  void SetRightVolume(float v) {
    m_rightVolume = v;
    m_flags |= kRightVolume;
  }
  void SetPitch(float p) {
    m_pitch = p;
    m_flags |= kPitch;
  }
  void SetPlaying(bool p) {
    m_playing = p;
    m_flags |= kPlaying;
  }
  void SetPan(float p) {
    m_pan = p;
    m_flags |= kPan;
  }
  void SetSpan(float s) {
    m_span = s;
    m_flags |= kSpan;
  }
  void SetLooping(bool l) { m_looping = l; }

  uint32_t m_flags = 0;
  float m_leftVolume = 100.0f;
  float m_rightVolume = 100.0f;
  float m_pitch = 1.0f;
  float m_pan = 0.0f;
  float m_span = 0.0f;
  bool m_playing = false;
  bool m_looping = false;
};

class EAudio {
 public:
  // Publishes the device in _pActualAudio.
  EAudio();
  // Clears _pActualAudio.
  virtual ~EAudio();
  EAudio(const EAudio&) = delete;
  EAudio& operator=(const EAudio&) = delete;

  virtual void InitAudio() = 0;
  virtual void Shutdown() = 0;
  virtual void Update() = 0;
  // Drops queued audio work.
  virtual void Flush(bool all) = 0;
  virtual void AddEvent(QV_EVENT event, EMsgQueue& queue, unsigned int data) = 0;
  virtual void RemoveEvent(QV_EVENT event, EMsgQueue& queue, unsigned int data) = 0;
  virtual void PlayMusic(const EPMDesc& desc) = 0;
  virtual void StopMusic() = 0;
  virtual void PauseMusic() = 0;
  virtual void PauseFX() {}
  virtual void ResumeFX() {}
  virtual void ResumeMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual float GetMusicVolume() = 0;
  virtual void SetMusicPan(float pan) = 0;
  virtual float GetMusicPan() = 0;
  virtual void SetMusicSpan(float span) = 0;
  virtual float GetMusicSpan() = 0;
  virtual bool IsPlayingMusic() = 0;
  virtual EVoice* AudioAllocVoice() = 0;
  virtual void FreeVoice(EVoice* voice) = 0;
  virtual void AudioBindVoice(EVoice* voice, unsigned int sampleId) = 0;
  virtual void UnbindVoice(EVoice* voice) = 0;
  virtual void GetVoiceState(EVoice* voice, EVoiceDesc& desc) = 0;
  virtual void SetVoiceState(EVoice* voice, const EVoiceDesc& desc) = 0;
  virtual unsigned int GetIndexFromVoice(EVoice* voice) = 0;
  virtual EVoice* GetVoiceFromIndex(unsigned char index) = 0;

  // Moves the music volume by delta, held to 0..1; true when it had to be held (a fade's end).
  bool AdjustMusicVolume(float delta);
};

// The channel mixer's level, in tenths of a decibel, of a linear level 0..127: 452 log10(v / 127),
// truncated, with -904 (silence) for 1 and below.
int ConvertVolToDB(unsigned char v);

// The audio device; null when there is none.
extern EAudio* _pActualAudio;

// 1 while the audio output may run; the disc-error handling clears it and sets it again.
extern int gAudioEnabled;
// Set by InitAudio, cleared by Shutdown.
extern int gAudioInitialised;
