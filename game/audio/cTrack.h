// A sound event's track: the tick-driven interpreter of the event's program, which chooses patches
// from the event's hit lists, plays notes, waits, loops, branches on its registers and on facts
// about its source, fades and takes over sequence groups. Each note is a cSamplePatch played
// through a cSampleChannel on a sound object of the game sound system.
//
// Registers hold 32-bit values; those that refer to the event's own data hold a hit-list reference
// (kListRefTag | row) or a patch reference (kPatchRefTag | row << 16 | patch), so that adding 1 to
// a patch reference names the next patch of the row.
#pragma once

#include <cstdint>

class ERSoundEvent;
class ERSoundTrackData;
class cIGZSnd;

// The settings of a sound event as the tracks and the mixer read them.
namespace SndEvt {
int Volume(const ERSoundEvent& e);  // 0..1024
int EventType(const ERSoundEvent& e);
int ArgsType(const ERSoundEvent& e);
bool Loops(const ERSoundEvent& e);
int DuckPriority(const ERSoundEvent& e);
int ControlGroup(const ERSoundEvent& e);
bool NoRestart(const ERSoundEvent& e);
int Probability(const ERSoundEvent& e);
int DuckMask(const ERSoundEvent& e);
int SuperDuck(const ERSoundEvent& e);
int Near(const ERSoundEvent& e);  // quarters of a world unit
int Far(const ERSoundEvent& e);
}  // namespace SndEvt

struct SndTrackCommand {
  int8_t opcode;
  int8_t a;
  int8_t b;
  int8_t c;
  uint16_t n;
};

class TrackDataReader {
 public:
  void SetProgram(const ERSoundTrackData* program) {
    m_program = program;
    m_position = 0;
  }
  // The instruction at the position, moving on; an end instruction without a program; the last
  // instruction again, without moving, past the end.
  SndTrackCommand ReadCommand();
  TrackDataReader& operator--() {
    --m_position;
    return *this;
  }
  TrackDataReader& operator+=(unsigned int n) {
    m_position += n;
    return *this;
  }
  unsigned int Position() const { return m_position; }

 private:
  const ERSoundTrackData* m_program = nullptr;
  unsigned int m_position = 0;
};

class cSamplePatch {
 public:
  cSamplePatch(unsigned int sampleId, unsigned int streamId, float timeToPlay, bool footstep)
      : m_sampleId(sampleId),
        m_streamId(streamId),
        m_timeToPlay(timeToPlay),
        m_footstep(footstep) {}
  ~cSamplePatch() { FreeSnd(); }

  // A sound effect of the sample, or a non-looping stream when there is no sample.
  cIGZSnd* CreateSnd();
  void FreeSnd();
  cIGZSnd* TempGetSnd() const { return m_snd; }

  unsigned int m_sampleId;
  unsigned int m_streamId;
  int m_loop = 0;
  float m_timeToPlay;
  bool m_footstep;

 private:
  cIGZSnd* m_snd = nullptr;
};

class cSampleChannel {
 public:
  explicit cSampleChannel(cSamplePatch* patch) { SetChannelPatch(patch); }
  ~cSampleChannel() { Shutdown(); }

  void SetChannelPatch(cSamplePatch* patch);
  void NoteOn();
  void NoteOff();
  void Shutdown() { NoteOff(); }
  void SetVolume(int volume);
  void SetPan(int pan);
  bool IsPlaying();
  void Pause();
  void Unpause();

 private:
  cSamplePatch* m_patch = nullptr;
  cIGZSnd* m_snd = nullptr;
};

class cTrack {
 public:
  static constexpr int32_t kListRefTag = 0x20000000;
  static constexpr int32_t kPatchRefTag = 0x40000000;
  static constexpr int kMaxInstructionsPerTick = 102;

  explicit cTrack(ERSoundEvent* event);
  virtual ~cTrack();
  cTrack(const cTrack&) = delete;
  cTrack& operator=(const cTrack&) = delete;

  bool PlayPause(int instance, int volume, int pan, float time);
  void Pause();
  void Unpause();
  void Stop();
  void Kill();
  bool IsPlaying() const { return m_playing; }
  bool IsPaused() const { return m_paused != 0; }
  void SetVolume(int volume) { SetRegister(9, volume); }
  void SetPan(int pan) { SetRegister(10, pan); }
  int CalculateCurrentVolume() const;
  void UpdateVolPan();
  // Lets the sound object claim the device's music channel.
  void Activate();
  int GetControlGroup() const;
  int GetArgsType() const;
  int GetMinRange() const;
  int GetMaxRange() const;
  void SetInstanceId(int instance) { m_instance = instance; }
  int GetInstanceId() const { return m_instance; }
  void SetFootstep(bool footstep) { m_footstep = footstep; }
  const ERSoundTrackData* StartPos() const;
  ERSoundEvent* GetEvent() const { return m_event; }

  // One tick of the program (the track manager's tick).
  void HandleTimerCallback();

  int RegisterVal(int reg) const;
  // Sets the compare flags from (value, 0), then the register; false when a patch written to
  // register 11 cannot be loaded (the track has failed then).
  bool SetRegister(int reg, int32_t value);

  // The highest duck priorities of the playing cached tracks, and whether a super-duck plays.
  static int s_maxSfxDuckPri;
  static int s_maxMusicDuckPri;
  static int s_maxVoxDuckPri;
  static bool s_superDuckEnabled;

  // What the last failure of any track said (for tests; the shipped trace is silent).
  static const char* s_lastFlowError;

 private:
  void DoCommand(unsigned int now);
  void FlowError(const char* text);
  bool OnEndPlaying();
  bool SetPatch(int32_t patchRef, float time);
  void SetCompare(int32_t a, int32_t b) {
    m_equal = a == b;
    m_greater = a > b;
    m_less = a < b;
  }
  // -1 when the reference names no row of the event.
  int ListFromRef(int32_t ref) const;
  int32_t ListRef(int32_t number) const;
  int RowCount() const;
  int RowSize(int row) const;
  // Chooses a patch of the row into register a; false when the track failed.
  bool ChoosePatch(int row, int a);
  void Repeat() { m_program = m_current; }
  void Wait(unsigned int now, int32_t ticks) { m_nextTick = now + static_cast<uint32_t>(ticks); }

  ERSoundEvent* m_event;
  int m_instance = 0;
  cSamplePatch* m_patch = nullptr;
  int m_hitList = -1;
  uint32_t m_nextTick = 0;
  TrackDataReader m_program;
  TrackDataReader m_mark;
  TrackDataReader m_current;
  bool m_playing = false;
  int m_paused = 0;
  bool m_equal = false;
  bool m_greater = false;
  bool m_less = false;
  bool m_footstep = false;
  int m_lastChosen = -1;
  float m_timeToPlay = 0.0f;
  cSampleChannel* m_channel = nullptr;
  int32_t m_general[8] = {};
  int32_t m_volume = 1024;
  int32_t m_pan = 512;
  int32_t m_patchRef = 0;
  int32_t m_rampActive = 0;
  int32_t m_stopWhenRampEnds = 0;
  int32_t m_rampRegister = 0;
  int32_t m_rampTarget = 0;
  int32_t m_rampStep = 0;
  bool m_failed = false;
};
