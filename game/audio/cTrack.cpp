/*
 * Steps a sound event's program one tick at a time and turns its instructions into notes.
 * PlayPause loads the patch, rewinds the program and leaves the track paused; Unpause puts it on
 * the g_pHitMan update list, and from then on HandleTimerCallback advances any ramp and runs the
 * instructions that are due through DoCommand. Instructions act mostly through SetRegister, where
 * writes to the volume, pan and patch registers reach the sound at once. Errors go through
 * FlowError, which ends in Kill, and Kill drops the patch and channel and rewinds the program so
 * that the track can be played again.
 */
#include "game/audio/cTrack.h"

#include <vector>

#include "base/core/EClock.h"
#include "engine/resource/ERSoundEvent.h"
#include "engine/resource/ERSoundTrackData.h"
#include "game/audio/cHitMan.h"
#include "game/audio/cIGZSnd.h"
#include "game/simulator/files/SimUtils.h"

int cTrack::s_maxSfxDuckPri = 0;
int cTrack::s_maxMusicDuckPri = 0;
int cTrack::s_maxVoxDuckPri = 0;
bool cTrack::s_superDuckEnabled = false;
const char* cTrack::s_lastFlowError = nullptr;

// ---- Event settings -----------------------------------------------------------------------------

namespace SndEvt {
int Volume(const ERSoundEvent& e) { return static_cast<int>(e.GetWordA() >> 16); }
int EventType(const ERSoundEvent& e) { return static_cast<int>(e.GetEventType()); }
int ArgsType(const ERSoundEvent& e) { return static_cast<int>((e.GetWordA() >> 9) & 3); }
bool Loops(const ERSoundEvent& e) { return ((e.GetWordA() >> 8) & 1) != 0; }
int DuckPriority(const ERSoundEvent& e) { return static_cast<int>((e.GetWordA() >> 3) & 0x1F); }
int ControlGroup(const ERSoundEvent& e) { return static_cast<int>(e.GetControlGroup()); }
bool NoRestart(const ERSoundEvent& e) { return (e.GetWordA() & 1) != 0; }
// Top seven bits, so 0..127. PlayPause compares it with a draw from 0..99: 0 never starts the
// track, and 100 or more starts it on every play.
int Probability(const ERSoundEvent& e) { return static_cast<int>(e.GetWordB() >> 25); }
int DuckMask(const ERSoundEvent& e) { return static_cast<int>((e.GetWordB() >> 23) & 3); }
int SuperDuck(const ERSoundEvent& e) { return static_cast<int>((e.GetWordB() >> 8) & 0xFF); }
int Near(const ERSoundEvent& e) { return static_cast<int>(e.GetWordB() & 0xFF); }
int Far(const ERSoundEvent& e) { return e.GetByteC3(); }
}  // namespace SndEvt

namespace {

constexpr int kDuckEffectsBit = 1;
constexpr int kDuckMusicBit = 2;

// Clock seconds, the scale on which NoteOn compares a sound's time to play.
float TrackNow() { return static_cast<float>(_sysclock.GetSec()); }

}  // namespace

// ---- Program reader -----------------------------------------------------------------------------

SndTrackCommand TrackDataReader::ReadCommand() {
  // Opcode 12 is the end instruction, so a reader with no program, or an empty one, ends its
  // track.
  uint32_t word = 0x0C000000u;
  if (m_program != nullptr && m_program->GetProgramSize() > 0) {
    const unsigned int size = static_cast<unsigned int>(m_program->GetProgramSize());
    if (m_position < size) {
      word = m_program->GetInstruction(static_cast<int>(m_position++)).word;
    } else {
      // The position stays put, so a forward jump beyond the end is harmless: in a program of 6
      // instructions, position 9 reads instruction 5 each time.
      word = m_program->GetInstruction(static_cast<int>(size - 1)).word;
    }
  }
  // The low 16 bits are delivered twice, as b and c and as n; the opcode decides which view
  // counts. For example 0x04010007 is opcode 4 with a = 1 and n = 7. The opcode is signed, so
  // bytes from 0x80 up turn negative and end in the default case of DoCommand.
  return SndTrackCommand{static_cast<int8_t>(word >> 24), static_cast<int8_t>(word >> 16),
                         static_cast<int8_t>(word >> 8), static_cast<int8_t>(word),
                         static_cast<uint16_t>(word & 0xFFFFu)};
}

// ---- Patches and channels -----------------------------------------------------------------------

cIGZSnd* cSamplePatch::CreateSnd() {
  // A patch makes at most one sound and hands out the same pointer until FreeSnd, so callers that
  // keep it must take a reference of their own.
  if (m_snd != nullptr || g_pSndSys == nullptr) return m_snd;
  if (m_sampleId != 0) {
    m_snd = g_pSndSys->CreateSoundEffect(m_sampleId, m_timeToPlay, m_footstep);
  } else {
    m_snd = g_pSndSys->CreateAudioStream(m_streamId, false, m_timeToPlay);
  }
  return m_snd;
}

void cSamplePatch::FreeSnd() {
  if (m_snd != nullptr) m_snd->Release();
  m_snd = nullptr;
}

void cSampleChannel::SetChannelPatch(cSamplePatch* patch) {
  // The channel gives up its own reference before it takes another. The patch holds a separate
  // one, so the sound outlives NoteOff for as long as the patch does.
  if (m_snd != nullptr) m_snd->Release();
  m_snd = nullptr;
  m_patch = patch;
  if (patch == nullptr) return;
  cIGZSnd* snd = patch->TempGetSnd() != nullptr ? patch->TempGetSnd() : patch->CreateSnd();
  if (snd == nullptr) return;
  snd->SetTimeToPlayAt(patch->m_timeToPlay);
  snd->SetIsFootstep(patch->m_footstep);
  snd->AddRef();
  m_snd = snd;
}

void cSampleChannel::NoteOn() {
  if (m_snd == nullptr) return;
  const float now = TrackNow();
  // A start time already in the past is moved up to now; a future one is kept, which is how a
  // delayed play stays delayed.
  if (m_snd->GetTimeToPlayAt() < now) m_snd->SetTimeToPlayAt(now);
  // Rewinding first lets a second note on the same channel start from the beginning.
  m_snd->SetPosition(0);
  m_snd->Play();
}

void cSampleChannel::NoteOff() {
  if (m_snd != nullptr) m_snd->Release();
  m_snd = nullptr;
}

void cSampleChannel::SetVolume(int volume) {
  if (m_snd != nullptr) m_snd->SetVolume(volume);
}

void cSampleChannel::SetPan(int pan) {
  // NoteOff leaves the channel without a sound but still pointing at its patch, and setting the
  // pan attaches the patch's sound again. The patch must therefore still be alive here.
  if (m_snd == nullptr) SetChannelPatch(m_patch);
  if (m_snd != nullptr) m_snd->SetPan(pan);
}

bool cSampleChannel::IsPlaying() { return m_snd != nullptr && m_snd->IsPlaying(); }

void cSampleChannel::Pause() {
  // Goes through the patch's sound, not the channel's, so it also works after NoteOff has dropped
  // the channel's reference.
  if (m_patch != nullptr && m_patch->TempGetSnd() != nullptr) m_patch->TempGetSnd()->Pause();
}

void cSampleChannel::Unpause() {
  if (m_patch != nullptr && m_patch->TempGetSnd() != nullptr) m_patch->TempGetSnd()->Unpause();
}

// ---- Track --------------------------------------------------------------------------------------

cTrack::cTrack(ERSoundEvent* event) : m_event(event) {
  // The track keeps its event alive; the destructor gives the reference back as its last step,
  // because the calls before it still read the event.
  m_event->IncRefs();
  if (RowCount() > 0) {
    m_hitList = 0;
    // The bare tag means row 0, patch 0, which gives PlayPause a patch to load before the program
    // has chosen one. If row 0 is empty the reference stays 0 and the track starts without a
    // channel.
    if (RowSize(0) > 0) m_patchRef = kPatchRefTag;
  }
  m_program.SetProgram(StartPos());
  m_mark.SetProgram(StartPos());
  m_current.SetProgram(StartPos());
}

cTrack::~cTrack() {
  OnEndPlaying();
  if (g_pHitMan != nullptr) {
    // Leaving the update list comes before the deletes, so no tick can reach a half-destroyed
    // track.
    g_pHitMan->RemoveFromUpdateList(this);
    g_pHitMan->DuckMapSetSndobPri(this, 0);
  }
  delete m_channel;
  m_channel = nullptr;
  delete m_patch;
  m_patch = nullptr;
  if (g_pHitMan != nullptr) g_pHitMan->GetSoundCache().onTrackDelete(this);
  m_event->DelRef();
}

int cTrack::GetControlGroup() const { return SndEvt::ControlGroup(*m_event); }
int cTrack::GetArgsType() const { return SndEvt::ArgsType(*m_event); }
int cTrack::GetMinRange() const { return SndEvt::Near(*m_event); }
int cTrack::GetMaxRange() const { return SndEvt::Far(*m_event); }
const ERSoundTrackData* cTrack::StartPos() const { return m_event->GetSoundTrackData(); }

int cTrack::RowCount() const { return m_event->GetHitLists().GetSize(); }
int cTrack::RowSize(int row) const { return m_event->GetHitLists()[row].GetSize(); }

int cTrack::ListFromRef(int32_t ref) const {
  // All the bits above the row number must equal the list tag, so plain numbers and patch
  // references are refused: 0x20000001 gives row 1, while 3 gives -1.
  if ((ref & ~0xFFFF) != kListRefTag) return -1;
  const int row = ref & 0xFFFF;
  return row < RowCount() ? row : -1;
}

// Clamps instead of failing: with two rows, 9 gives 0x20000001 and -5 gives 0x20000000. Without
// rows the result is 0, which ListFromRef refuses.
int32_t cTrack::ListRef(int32_t number) const {
  const int rows = RowCount();
  if (rows == 0) return 0;
  if (number < 0) number = 0;
  if (number >= rows) number = rows - 1;
  return kListRefTag | number;
}

int cTrack::RegisterVal(int reg) const {
  switch (reg) {
    case 9:
      return m_volume;
    case 10:
      return m_pan;
    case 11:
      return m_patchRef;
    case 12:
      return m_rampActive;
    case 13:
      return m_stopWhenRampEnds;
    case 14:
      return m_rampRegister;
    case 15:
      return m_rampTarget;
    case 16:
      return m_rampStep;
    case 17:
      // Reads the shared active priority, not the value this track last wrote to register 17.
      return cHitMan::s_activeDuckPri;
    default:
      return reg >= 1 && reg <= 8 ? m_general[reg - 1] : 1;
  }
}

bool cTrack::SetRegister(int reg, int32_t value) {
  // The flags change on every write, even one to a register that does not exist, and ramp steps
  // write through here too. A compare therefore has to come right before the jump that uses it.
  SetCompare(value, 0);
  switch (reg) {
    case 9:
      m_volume = value;
      UpdateVolPan();
      return true;
    case 10:
      m_pan = value;
      UpdateVolPan();
      return true;
    case 11:
      m_patchRef = value;
      if (!SetPatch(value, m_timeToPlay)) {
        FlowError("Could not set register");
        return false;
      }
      return true;
    case 12:
      // A ramp can be switched on only while the track plays; otherwise the register stays 0.
      m_rampActive = m_playing && value != 0 ? 1 : 0;
      return true;
    case 13:
      m_stopWhenRampEnds = value;
      return true;
    case 14:
      m_rampRegister = value;
      return true;
    case 15:
      m_rampTarget = value;
      return true;
    case 16:
      m_rampStep = value;
      return true;
    case 17:
      if (g_pHitMan != nullptr) g_pHitMan->DuckMapSetSndobPri(this, value);
      return true;
    default:
      if (reg >= 1 && reg <= 8) m_general[reg - 1] = value;
      return true;
  }
}

bool cTrack::SetPatch(int32_t patchRef, float time) {
  // The channel lets go of the sound first, then the patch frees its own reference, and only then
  // is the channel deleted. Its second NoteOff finds no sound, so nothing is released twice.
  if (m_patch != nullptr) {
    if (m_channel != nullptr) m_channel->NoteOff();
    delete m_patch;
    m_patch = nullptr;
  }
  if (m_channel != nullptr) {
    m_channel->Shutdown();
    delete m_channel;
    m_channel = nullptr;
  }
  if (patchRef == 0) return true;
  // A reference that names no patch of the event cannot be made into one.
  const int row = (patchRef >> 16) & 0x3FFF;
  const int index = patchRef & 0xFFFF;
  // For example 0x40010002 is row 1, patch 2. The list tag is tested separately because its bit
  // falls inside the row mask. The old patch is already gone when this fails, so callers follow up
  // with FlowError.
  if ((patchRef & kPatchRefTag) == 0 || (patchRef & kListRefTag) != 0 || row >= RowCount() ||
      index >= RowSize(row)) {
    return false;
  }
  const SndEvtHitPatch& p = m_event->GetHitLists()[row][index];
  m_patch = new cSamplePatch(p.sampleId, p.value, time, m_footstep);
  m_patch->m_loop = SndEvt::Loops(*m_event) ? 1 : 0;
  m_channel = new cSampleChannel(m_patch);
  UpdateVolPan();
  return true;
}

// Volumes are fractions of 1024, multiplied step by step: an event at 512 on a track at 1024 gives
// 512, a control group at 512 makes that 256, and ducking halves it to 128. Group 0 has no group
// volume and is never ducked.
int cTrack::CalculateCurrentVolume() const {
  int v = SndEvt::Volume(*m_event) * m_volume / 1024;
  const int group = GetControlGroup();
  if (group != 0 && g_pHitMan != nullptr)
    v = v * g_pHitMan->ControlGroup(group)->GetVolume() / 1024;
  const int pri = SndEvt::DuckPriority(*m_event);
  // The comparison is strict, so a track whose priority equals the current maximum of its group
  // keeps its volume.
  const bool ducked = (group == 1 && pri < s_maxSfxDuckPri) ||
                      (group == 2 && pri < s_maxMusicDuckPri) ||
                      (group == 3 && pri < s_maxVoxDuckPri);
  // A super-duck silences only the tracks that priority already ducks; the others are untouched.
  if (ducked) v = s_superDuckEnabled ? 0 : v / 2;
  return v;
}

void cTrack::UpdateVolPan() {
  if (m_channel == nullptr) return;
  m_channel->SetVolume(CalculateCurrentVolume());
  m_channel->SetPan(m_pan);
}

void cTrack::Activate() {
  if (m_patch != nullptr && m_patch->TempGetSnd() != nullptr) m_patch->TempGetSnd()->Activate();
}

// Returns true whenever nothing failed, which includes an ignored play and a lost probability
// draw, so only IsPlaying tells whether the track started. The last patch reference, hit list and
// chosen index survive from an earlier play, while the general and ramp registers start afresh,
// with the arguments in registers 1 to 3.
bool cTrack::PlayPause(int instance, int volume, int pan, float time) {
  m_timeToPlay = time;
  if (m_playing && SndEvt::NoRestart(*m_event)) return true;
  if (m_playing && m_paused != 0) {
    Unpause();
    return true;
  }
  for (int32_t& r : m_general) r = 0;
  m_rampActive = m_stopWhenRampEnds = m_rampRegister = m_rampTarget = m_rampStep = 0;
  m_pan = pan;
  m_general[0] = instance;
  m_general[1] = volume;
  m_general[2] = pan;
  m_paused = 0;
  m_volume = volume;
  m_failed = false;
  const int args = GetArgsType();
  if (args == 1 || args == 2) m_instance = instance;
  if (static_cast<int>(SRand(100)) >= SndEvt::Probability(*m_event)) return true;
  // Announces one less than the event's own priority, for example 4 for an event of 5. Priorities
  // 0 and 1 announce nothing, as the result would not be positive.
  if ((SndEvt::DuckMask(*m_event) & kDuckEffectsBit) != 0 && SndEvt::DuckPriority(*m_event) > 1) {
    SetRegister(17, SndEvt::DuckPriority(*m_event) - 1);
  }
  if (!SetPatch(m_patchRef, time)) {
    FlowError("Could not set register");
    return false;
  }
  UpdateVolPan();
  m_program.SetProgram(StartPos());
  m_mark.SetProgram(StartPos());
  m_nextTick = g_pHitMan != nullptr ? static_cast<uint32_t>(g_pHitMan->Timer().Ticks()) : 0;
  // Must be set before Pause, which otherwise returns before it pauses the channel.
  m_playing = true;
  Pause();
  return true;
}

void cTrack::Pause() {
  m_paused = 1;
  if (!m_playing) return;
  if (m_channel != nullptr) m_channel->Pause();
  if (g_pHitMan != nullptr) g_pHitMan->RemoveFromUpdateList(this);
}

void cTrack::Unpause() {
  m_paused = 0;
  if (!m_playing) return;
  if (m_channel != nullptr) m_channel->Unpause();
  if (g_pHitMan != nullptr) {
    // The next instruction becomes due at once, so whatever was left of a wait when the track was
    // paused is dropped.
    m_nextTick = static_cast<uint32_t>(g_pHitMan->Timer().Ticks());
    g_pHitMan->AddToUpdateList(this);
  }
}

// A sounding note is faded rather than cut: the ramp takes 100 off the volume each tick and
// HandleTimerCallback kills the track when it ends. From 1024 that is ten steps down to 24 and an
// eleventh to 0. Without a sounding note the track is killed immediately.
void cTrack::Stop() {
  if (!m_playing) return;
  if (m_channel != nullptr && m_channel->IsPlaying()) {
    m_rampTarget = 0;
    m_rampRegister = 9;
    m_rampStep = 100;
    m_stopWhenRampEnds = 1;
    m_rampActive = 1;
    return;
  }
  Kill();
}

void cTrack::Kill() {
  m_playing = false;
  if (m_channel != nullptr) m_channel->NoteOff();
  SetPatch(0, 0.0f);
  m_program.SetProgram(StartPos());
  // Zero means nothing is due, which also ends the instruction loop when an instruction kills its
  // own track.
  m_nextTick = 0;
  if (g_pHitMan != nullptr) {
    g_pHitMan->RemoveFromUpdateList(this);
    g_pHitMan->DuckMapSetSndobPri(this, 0);
  }
  for (int32_t& r : m_general) r = 0;
  m_rampActive = m_stopWhenRampEnds = m_rampRegister = m_rampTarget = m_rampStep = 0;
}

// Withdraws the duck priority announced by PlayPause and returns true when the track should stop,
// false when the event loops.
bool cTrack::OnEndPlaying() {
  if ((SndEvt::DuckMask(*m_event) & kDuckEffectsBit) != 0) SetRegister(17, 0);
  return !SndEvt::Loops(*m_event);
}

// Only the pointer is kept, so the text must outlive the track; the callers pass literals. The
// failed flag tells HandleTimerCallback to leave its loop.
void cTrack::FlowError(const char* text) {
  s_lastFlowError = text;
  m_failed = true;
  Kill();
}

void cTrack::HandleTimerCallback() {
  if (!m_playing || m_paused != 0) return;
  if (m_rampActive != 0) {
    const int32_t v = RegisterVal(m_rampRegister);
    if (m_rampStep == 0) {
      m_rampActive = 0;
    } else {
      // Turns the step towards the target, so its sign as written does not matter. Volume 250 with
      // target 0 and step 100 goes 150, 50, 0. Only overshooting ends the ramp: from 200 it
      // reaches 0 exactly on the second tick and ends on the third.
      if ((m_rampStep > 0 && !(m_rampTarget > v)) || (m_rampStep <= 0 && m_rampTarget > v)) {
        m_rampStep = -m_rampStep;
      }
      int32_t next = v + m_rampStep;
      if ((m_rampStep > 0 && next > m_rampTarget) || (m_rampStep < 0 && next < m_rampTarget)) {
        next = m_rampTarget;
        m_rampActive = 0;
      }
      SetRegister(m_rampRegister, next);
    }
  }
  if (m_stopWhenRampEnds != 0 && m_rampActive == 0) {
    Kill();
    m_stopWhenRampEnds = 0;
    return;
  }
  // DoCommand uses g_pHitMan without a check in several instructions and relies on this return.
  if (g_pHitMan == nullptr) return;
  const int ticks = g_pHitMan->Timer().Ticks();
  if (ticks < 0) {
    FlowError("Timer wrapped around while at breakpoint");
    return;
  }
  const unsigned int now = static_cast<unsigned int>(ticks);
  int executed = 0;
  m_failed = false;
  // Instructions run back to back until one moves the next tick past now, so a wait of 0 or less
  // does not leave the loop. The limit fails the track on its 102nd instruction in a tick.
  while (m_nextTick != 0 && now >= m_nextTick) {
    if (static_cast<int32_t>(m_nextTick) < 0) {
      FlowError("Instruction time wrapped around while at breakpoint");
      return;
    }
    DoCommand(now);
    if (m_failed) return;
    if (++executed >= kMaxInstructionsPerTick) {
      FlowError("Too many instructions executed without wait (infinite loop?)");
      return;
    }
  }
}

bool cTrack::ChoosePatch(int row, int a) {
  const int n = RowSize(row);
  if (n == 0) {
    FlowError("Attempt to choose from empty track list");
    return false;
  }
  int i = static_cast<int>(SRand(static_cast<unsigned int>(n)));
  // Redraws up to four times to avoid the previous index, so a repeat from a pair takes five equal
  // draws, about 1 in 32. The index is remembered without its row, so it also counts after a
  // change of row.
  for (int retry = 0; retry < 4 && n > 1 && i == m_lastChosen; ++retry) {
    i = static_cast<int>(SRand(static_cast<unsigned int>(n)));
  }
  m_lastChosen = i;
  if (!SetRegister(a, kPatchRefTag | row << 16 | i)) return false;
  m_less = false;
  return true;
}

void cTrack::DoCommand(unsigned int now) {
  // Saved before the read moves on, so that Repeat can run this same instruction again after a
  // wait.
  m_current = m_program;
  const SndTrackCommand c = m_program.ReadCommand();
  const int a = c.a;
  const int32_t rA = RegisterVal(c.a);
  const int32_t rB = RegisterVal(c.b);
  switch (c.opcode) {
    case 2:
      if (m_channel == nullptr) {
        FlowError("Attempt to play note with no channel");
        return;
      }
      if (m_patch == nullptr) {
        FlowError("Attempt to play note with no patch");
        return;
      }
      m_channel->NoteOn();
      UpdateVolPan();
      return;
    case 4:
    case 5:
      // The constant is unsigned, so -5 in a program arrives as 65531; negative values need a
      // subtraction.
      SetRegister(a, static_cast<int32_t>(c.n));
      return;
    case 6:
    case 75:
      SetRegister(a, rB);
      return;
    case 9:
      Wait(now, rA);
      return;
    case 11:
      Wait(now, 2);
      // Polls every second tick while the note sounds. The wait is set first, so the instruction
      // costs two ticks even when the note is already over.
      if (m_channel != nullptr && m_channel->IsPlaying()) Repeat();
      return;
    case 12:
      if (OnEndPlaying()) {
        // Stop may only begin a fade. The wait then lets the program come back while the fade
        // runs, and if Stop kills the track it clears the wait.
        Wait(now, 2);
        Stop();
      } else {
        // A looping event starts over in the same tick, so its program needs a wait of its own to
        // stay under the instruction limit.
        m_program.SetProgram(StartPos());
        m_mark.SetProgram(StartPos());
      }
      return;
    case 13:
      // Relative to the following instruction, since the read has already moved on: a jump of 2 at
      // position 3 continues at 6. Jumps go only forward; the mark is the way back.
      m_program += c.n;
      return;
    case 14:
      SetCompare(rA, 0);
      return;
    case 16:
      // Adding as unsigned makes overflow wrap, where signed overflow would be undefined.
      SetRegister(a, static_cast<int32_t>(static_cast<uint32_t>(rA) + static_cast<uint32_t>(rB)));
      return;
    case 17:
      SetRegister(a, static_cast<int32_t>(static_cast<uint32_t>(rA) - static_cast<uint32_t>(rB)));
      return;
    case 18:
      // A division by zero fails the track instead of taking the console down.
      if (rB == 0) {
        FlowError("Division by zero");
        return;
      }
      // Dividing the lowest 32-bit value by -1 overflows, so -1 is handled as a wrapping negation.
      SetRegister(a, rB == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(rA)) : rA / rB);
      return;
    case 19:
      SetRegister(a, static_cast<int32_t>(static_cast<uint32_t>(rA) * static_cast<uint32_t>(rB)));
      return;
    case 20:
      SetCompare(rA, rB);
      return;
    case 24: {
      const uint32_t span = static_cast<uint32_t>(RegisterVal(c.c)) - static_cast<uint32_t>(rB);
      SetRegister(a, static_cast<int32_t>(static_cast<uint32_t>(rB) + SRand(span)));
      return;
    }
    case 32:
      m_program = m_mark;
      return;
    case 33:
      // The mark points past this instruction, so going back does not set it again. Without a
      // mark, opcode 32 returns to the start of the program.
      m_mark = m_program;
      return;
    case 39:
      if (m_hitList < 0) {
        m_less = false;
        return;
      }
      ChoosePatch(m_hitList, a);
      return;
    case 62:
      if (m_equal) m_program += c.n;
      return;
    case 63:
      if (!m_equal) m_program += c.n;
      return;
    case 64:
      if (m_greater && !m_equal) m_program += c.n;
      return;
    case 65:
      if (m_less && !m_equal) m_program += c.n;
      return;
    case 66:
      if (m_greater || m_equal) m_program += c.n;
      return;
    case 67:
      if (m_less || m_equal) m_program += c.n;
      return;
    case 68: {
      const int row = ListFromRef(rA);
      if (row < 0) {
        FlowError("Undefined Hit List");
        return;
      }
      m_hitList = row;
      return;
    }
    case 69: {
      const int group = rA;
      if (group > cHitMan::kHighestSequenceGroup || group < cHitMan::kLowestSequenceGroup) {
        FlowError("Bad group pSndEvent");
        return;
      }
      ERSoundEvent* last = g_pHitMan->SequenceGroupTrackId(group);
      // The group is claimed before the old holder is dealt with. When Repeat runs this
      // instruction again two ticks later, it finds its own event as the holder and moves on.
      g_pHitMan->SetSequenceGroupTrackId(group, m_event);
      if (last == nullptr || last == m_event) return;
      cTrack* other = g_pHitMan->GetSoundCache().GetTrackObject(last, false);
      if (other == nullptr) return;
      if (other->m_volume == 0) {
        other->Kill();
        return;
      }
      // A volume ramp already under way is left alone. The target is not written here and is 0
      // unless the other program set it, so from 1024 the fade takes six ticks. The stop flag is
      // not set either, so the other track goes on running silently.
      if (!(other->m_rampActive != 0 && other->m_rampRegister == 9)) {
        other->m_rampStep = 200;
        other->m_rampRegister = 9;
        other->m_rampActive = 1;
      }
      Wait(now, 2);
      Repeat();
      return;
    }
    case 72: {
      int value = 0;
      if (!g_pHitMan->GetSourceDataField(rB, RegisterVal(c.c), &value)) {
        FlowError("Illegal source parameter request");
        return;
      }
      SetRegister(a, value);
      return;
    }
    case 77:
      // Holds the program until both registers agree, checking every second tick. The operands are
      // read again each time, so this can wait for a ramp to reach a value.
      if (rA != rB) {
        Wait(now, 2);
        Repeat();
      }
      return;
    case 83:
      SetRegister(a, ListRef(0));
      m_less = false;
      return;
    case 84: {
      int value = 0;
      // Register 1 names the source, and holds the instance passed to PlayPause until the program
      // changes it.
      if (!g_pHitMan->GetSourceDataField(RegisterVal(1), 0, &value)) {
        FlowError("Illegal source parameter request");
        return;
      }
      SetRegister(a, ListRef(value));
      m_less = false;
      return;
    }
    case 85:
      SetRegister(a, ListRef(static_cast<int32_t>(c.n)));
      m_less = false;
      return;
    case 88: {
      const int rows = RowCount();
      if (rows == 0) {
        FlowError("Attempt to choose from empty pChosenHitList of sound lists");
        return;
      }
      // Draws a row, then a patch in it, and leaves the current hit list as it was.
      const int row = static_cast<int>(SRand(static_cast<unsigned int>(rows)));
      if (RowSize(row) == 0) {
        FlowError("Attempt to choose from empty sound pChosenHitList");
        return;
      }
      ChoosePatch(row, a);
      return;
    }
    case 89:
      SetRegister(a, ListRef(rB));
      m_less = false;
      return;
    // These opcodes are accepted and do nothing, but each still counts towards the instruction
    // limit.
    case 3:
    case 7:
    case 8:
    case 15:
    case 21:
    case 22:
    case 23:
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 70:
    case 71:
    case 73:
    case 74:
    case 76:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 86:
    case 87:
      return;
    default:
      FlowError("Illegal Instruction");
      return;
  }
}
