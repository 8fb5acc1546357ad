// The console's channel mixer as the game calls it: one channel per voice, with an input level, a
// fader, a pan and a surround pan, and the auxiliary sends A, B and C, levels in tenths of a
// decibel (-904 and below is silence, 0 is unity, up to +60). Setters store the new values;
// MIXUpdateSettings (the game calls it from the voice mixer's frame callback) turns changed
// channels into the voices' mix levels. Our own declarations of the calls the game makes.
//
// Pan law (pan 0 left .. 127 right, 64 the centre): constant power, left = cos(a), right = sin(a)
// with a = pi/2 * pan / 127 (pan 0 and 127 are hard, the centre is -3 dB on each side). Main level
// = input + fader; an auxiliary send = its own level + input, plus the fader unless its mode bit
// makes it pre-fader. In mono sound mode both sides get the level at -3 dB, the pan ignored. The
// surround pan is kept; the output is stereo.
#pragma once

#include <cstdint>

#include "platform/ax/ax.h"

enum : uint32_t {
  MIX_MODE_AUXA_PREFADER = 0x1,
  MIX_MODE_AUXB_PREFADER = 0x2,
  MIX_MODE_AUXC_PREFADER = 0x4,
};
enum : uint32_t {
  MIX_SOUND_MODE_MONO = 0,
  MIX_SOUND_MODE_STEREO = 1,
  MIX_SOUND_MODE_SURROUND = 2,
  MIX_SOUND_MODE_DPL2 = 3,
};
constexpr int kMIXSilence = -904;

void MIXInit();
void MIXQuit();
void MIXSetSoundMode(uint32_t mode);
uint32_t MIXGetSoundMode();
void MIXInitChannel(AXVPB* voice, uint32_t mode, int input, int auxA, int auxB, int auxC, int pan,
                    int span, int fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXSetInput(AXVPB* voice, int input);
void MIXSetFader(AXVPB* voice, int fader);
int MIXGetFader(AXVPB* voice);
void MIXSetPan(AXVPB* voice, int pan);
int MIXGetPan(AXVPB* voice);
void MIXSetSPan(AXVPB* voice, int span);
void MIXSetAuxA(AXVPB* voice, int level);
void MIXSetAuxB(AXVPB* voice, int level);
void MIXMute(AXVPB* voice);
void MIXUnMute(AXVPB* voice);
bool MIXIsMute(AXVPB* voice);
// Applies every changed channel to its voice.
void MIXUpdateSettings();

// The linear Q15 gain (0x8000 = 1.0) of a level in tenths of a decibel; 0 at -904 and below.
uint32_t MIXHostLevelToGain(int tenthsDb);
