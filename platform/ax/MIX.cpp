// The channel mixer: one channel per voice, turned into the voice's mix levels on update.
#include <cmath>

#include "platform/ax/mix.h"
#include "platform/os/OSInterruptsOff.h"

namespace {

// Levels are in tenths of a decibel, so this is +6 dB. Its gain of 65381 still fits the 16-bit mix
// fields, while 61 would pass 65535.
constexpr int kMaxLevel = 60;

// Settings are kept as they were given. The setters raise dirty, and Apply clears it once it turns
// them into gains.
struct Channel {
  bool used = false;
  bool dirty = false;
  bool muted = false;
  uint32_t mode = 0;
  int input = 0;
  int aux[3] = {};
  int pan = 64;
  int span = 127;
  int fader = 0;
};

// Both arrays are indexed by voice->index, and a channel in use has its voice at the same index.
struct ChannelMixer {
  bool initialised = false;
  uint32_t soundMode = MIX_SOUND_MODE_STEREO;
  Channel channels[kAXMaxVoices];
  AXVPB* voices[kAXMaxVoices] = {};
};

ChannelMixer& X() {
  static ChannelMixer mixer;
  return mixer;
}

struct Tables {
  // Fixed-point gains with 32768 as 1.0, indexed by level - kMIXSilence, so that entry 0 is
  // silence and exactly zero.
  uint32_t gain[kMaxLevel - kMIXSilence + 1];
  uint32_t panLeft[128];
  uint32_t panRight[128];
  Tables() {
    for (int l = kMIXSilence; l <= kMaxLevel; ++l) {
      const double g = l <= kMIXSilence ? 0.0 : 32768.0 * std::pow(10.0, l / 200.0);
      gain[l - kMIXSilence] = static_cast<uint32_t>(std::lround(g));
    }
    for (int p = 0; p < 128; ++p) {
      // Pan 0 to 127 covers a quarter circle, which keeps the summed power of both sides constant.
      // Pan 0 gives 32768 and 0, pan 127 the reverse.
      const double a = 1.5707963267948966 * p / 127.0;
      panLeft[p] = static_cast<uint32_t>(std::lround(32768.0 * std::cos(a)));
      panRight[p] = static_cast<uint32_t>(std::lround(32768.0 * std::sin(a)));
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

int ClampLevel(int l) { return l < kMIXSilence ? kMIXSilence : (l > kMaxLevel ? kMaxLevel : l); }

// The product of two 1.0 = 32768 factors is shifted back by 15: 32768 x 32768 gives 32768. The
// largest gain times the largest pan stays below 2^32.
uint16_t Scaled(uint32_t gain, uint32_t pan) {
  const uint32_t g = (gain * pan) >> 15;
  return static_cast<uint16_t>(g > 0xFFFF ? 0xFFFF : g);
}

// Computes all the levels afresh from the channel's settings and hands them to the voice in one
// call. A muted channel skips the computation and sends the zeroed mix.
void Apply(ChannelMixer& x, int index) {
  Channel& c = x.channels[index];
  AXVPB* voice = x.voices[index];
  c.dirty = false;
  if (voice == nullptr) return;
  AXPBMIX mix = {};
  if (!c.muted) {
    // The pan is limited here and not in the setter, so MIXGetPan returns the value as it was set.
    const int pan = c.pan < 0 ? 0 : (c.pan > 127 ? 127 : c.pan);
    uint32_t left = T().panLeft[pan];
    uint32_t right = T().panRight[pan];
    if (x.soundMode == MIX_SOUND_MODE_MONO) left = right = 23170;  // -3 dB
    auto send = [&](int level, bool preFader) {
      // Adding decibels multiplies gains: input -20 and fader -30 give -50, or -5 dB, while a
      // pre-fader send stays at -20.
      return MIXHostLevelToGain(level + c.input + (preFader ? 0 : c.fader));
    };
    const uint32_t main = send(0, false);
    mix.vL = Scaled(main, left);
    mix.vR = Scaled(main, right);
    const uint32_t auxA = send(c.aux[0], (c.mode & MIX_MODE_AUXA_PREFADER) != 0);
    mix.vAuxAL = Scaled(auxA, left);
    mix.vAuxAR = Scaled(auxA, right);
    const uint32_t auxB = send(c.aux[1], (c.mode & MIX_MODE_AUXB_PREFADER) != 0);
    mix.vAuxBL = Scaled(auxB, left);
    mix.vAuxBR = Scaled(auxB, right);
  }
  AXSetVoiceMix(voice, &mix);
}

// The channel of a voice, marked changed; null for a voice without one.
Channel* Changed(AXVPB* voice) {
  if (voice == nullptr || voice->index >= kAXMaxVoices) return nullptr;
  Channel& c = X().channels[voice->index];
  if (!c.used) return nullptr;
  // Only marks the channel. The voice gets the new level at the next MIXUpdateSettings, so several
  // changes before it cost one Apply.
  c.dirty = true;
  return &c;
}

}  // namespace

// Level 0 gives 32768 and -60 gives 16423. Anything at or below kMIXSilence is exactly 0, and
// levels above kMaxLevel are held there.
uint32_t MIXHostLevelToGain(int tenthsDb) {
  if (tenthsDb <= kMIXSilence) return 0;
  return T().gain[ClampLevel(tenthsDb) - kMIXSilence];
}

void MIXInit() {
  OSInterruptsOff off;
  ChannelMixer& x = X();
  // Builds the tables now, so that the first level computed later does not have to.
  T();
  for (int i = 0; i < kAXMaxVoices; ++i) {
    // Channels go back to their defaults, but the sound mode is kept.
    x.channels[i] = Channel{};
    x.voices[i] = nullptr;
  }
  x.initialised = true;
}

void MIXQuit() {
  OSInterruptsOff off;
  X().initialised = false;
}

void MIXSetSoundMode(uint32_t mode) {
  OSInterruptsOff off;
  ChannelMixer& x = X();
  x.soundMode = mode;
  // The mode changes the pan gains of every channel, so those in use are all marked for
  // recomputing.
  for (Channel& c : x.channels) c.dirty = c.used;
}

uint32_t MIXGetSoundMode() { return X().soundMode; }

void MIXInitChannel(AXVPB* voice, uint32_t mode, int input, int auxA, int auxB, int auxC, int pan,
                    int span, int fader) {
  if (voice == nullptr || voice->index >= kAXMaxVoices) return;
  OSInterruptsOff off;
  ChannelMixer& x = X();
  Channel& c = x.channels[voice->index];
  c = Channel{};
  c.used = true;
  c.mode = mode;
  c.input = input;
  c.aux[0] = auxA;
  c.aux[1] = auxB;
  c.aux[2] = auxC;
  c.pan = pan;
  c.span = span;
  c.fader = fader;
  x.voices[voice->index] = voice;
  // Applied at once, without waiting for the next update, so a voice started right after this call
  // already has its levels.
  Apply(x, static_cast<int>(voice->index));
}

void MIXReleaseChannel(AXVPB* voice) {
  if (voice == nullptr || voice->index >= kAXMaxVoices) return;
  OSInterruptsOff off;
  ChannelMixer& x = X();
  x.channels[voice->index] = Channel{};
  x.voices[voice->index] = nullptr;
  const AXPBMIX silent = {};
  // Silences the voice directly, because the channel is no longer in use and MIXUpdateSettings
  // will pass over it.
  AXSetVoiceMix(voice, &silent);
}

void MIXSetInput(AXVPB* voice, int input) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->input = input;
}

void MIXSetFader(AXVPB* voice, int fader) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->fader = fader;
}

int MIXGetFader(AXVPB* voice) {
  // A null voice reads as silence, whereas a released channel returns the default fader of 0.
  if (voice == nullptr || voice->index >= kAXMaxVoices) return kMIXSilence;
  return X().channels[voice->index].fader;
}

void MIXSetPan(AXVPB* voice, int pan) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->pan = pan;
}

int MIXGetPan(AXVPB* voice) {
  if (voice == nullptr || voice->index >= kAXMaxVoices) return 64;
  return X().channels[voice->index].pan;
}

void MIXSetSPan(AXVPB* voice, int span) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->span = span;
}

void MIXSetAuxA(AXVPB* voice, int level) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->aux[0] = level;
}

void MIXSetAuxB(AXVPB* voice, int level) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->aux[1] = level;
}

void MIXMute(AXVPB* voice) {
  OSInterruptsOff off;
  // The levels stay stored while muted, so MIXUnMute brings back the same mix, including changes
  // made in between.
  if (Channel* c = Changed(voice)) c->muted = true;
}

void MIXUnMute(AXVPB* voice) {
  OSInterruptsOff off;
  if (Channel* c = Changed(voice)) c->muted = false;
}

bool MIXIsMute(AXVPB* voice) {
  if (voice == nullptr || voice->index >= kAXMaxVoices) return true;
  return X().channels[voice->index].muted;
}

void MIXUpdateSettings() {
  OSInterruptsOff off;
  ChannelMixer& x = X();
  for (int i = 0; i < kAXMaxVoices; ++i) {
    if (x.channels[i].used && x.channels[i].dirty) Apply(x, i);
  }
}

void AXHostResetMixChannels() {
  OSInterruptsOff off;
  ChannelMixer& x = X();
  x.initialised = false;
  // Unlike MIXInit, this also returns the sound mode to stereo.
  x.soundMode = MIX_SOUND_MODE_STEREO;
  for (int i = 0; i < kAXMaxVoices; ++i) {
    x.channels[i] = Channel{};
    x.voices[i] = nullptr;
  }
}
