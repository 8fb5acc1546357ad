// The console's voice mixer as the game calls it: up to 64 voices that play DSP-ADPCM, PCM16 or
// PCM8 data from memory with sample-rate conversion, volume and main/auxiliary mix levels, rendered
// into the audio interface's frames (platform/ax/ai.h). Our own declarations of the calls the game
// makes.
//
// Addresses are host memory addresses in the unit of the format: nibbles for ADPCM (twice the byte
// address), samples for PCM16 (half the byte address), bytes for PCM8. A voice's current address
// is the next sample to play; it plays through the end address inclusive, then goes on at the loop
// address when the loop flag is set; otherwise it stops there (its current address then reads the
// loop address, as if it had run into the data there, so a one-shot may point its loop address at
// silence and recognise its end by it). A non-streaming ADPCM voice takes its history from its loop
// context when it loops; a streaming one keeps its history.
//
// Each frame, at interrupt level: the frame callback (AXRegisterCallback) runs first, then every
// running voice renders 96 output samples at 32 kHz. Voice parameters are changed with interrupts
// off, so a frame never sees half a change.
#pragma once

#include <cstdint>

enum : uint32_t {
  AX_PB_STATE_STOP = 0,
  AX_PB_STATE_RUN = 1,  // any other value stops the voice
};
enum : uint32_t { AX_PB_TYPE_NORMAL = 0, AX_PB_TYPE_STREAM = 1 };
enum : uint16_t { AX_PB_FORMAT_ADPCM = 0x00, AX_PB_FORMAT_PCM16 = 0x0A, AX_PB_FORMAT_PCM8 = 0x19 };
enum : uint32_t {
  AX_SRC_TYPE_NONE = 0,  // one input sample per output sample
  AX_SRC_TYPE_LINEAR = 1,
  AX_SRC_TYPE_4TAP_8K = 2,  // the 4-tap types all use a four-point cubic interpolation
  AX_SRC_TYPE_4TAP_12K = 3,
  AX_SRC_TYPE_4TAP_16K = 4,
};
enum : uint32_t { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 1, AX_MODE_DPL2 = 2 };
enum : uint32_t { AX_PRIORITY_FREE = 0, AX_PRIORITY_LOWEST = 1, AX_PRIORITY_HIGHEST = 31 };
constexpr int kAXMaxVoices = 64;
constexpr uint32_t kAXMaxSrcRatio = 8u << 16;  // ratios are held below 8.0

struct AXPBADDR {
  uint16_t loopFlag;
  uint16_t format;
  uint64_t loopAddress;
  uint64_t endAddress;
  uint64_t currentAddress;
};
struct AXPBADPCM {
  uint16_t a[8][2];  // predictor coefficient pairs (s16 values)
  uint16_t gain;     // not used
  uint16_t pred_scale;
  uint16_t yn1;
  uint16_t yn2;
};
struct AXPBADPCMLOOP {
  uint16_t loop_pred_scale;  // not used: predictor and scale come from the loop frame's header
  uint16_t loop_yn1;
  uint16_t loop_yn2;
};
struct AXPBSRC {
  uint16_t ratioHi;
  uint16_t ratioLo;
  uint16_t currentAddressFrac;
  uint16_t last_samples[4];
};
struct AXPBVE {
  uint16_t currentVolume;  // 0x8000 = 1.0
  int16_t currentDelta;    // not used
};
// Mix levels, 0x8000 = 1.0: main left/right, auxiliary A and B left/right.
struct AXPBMIX {
  uint16_t vL;
  uint16_t vR;
  uint16_t vAuxAL;
  uint16_t vAuxAR;
  uint16_t vAuxBL;
  uint16_t vAuxBR;
};

struct AXVPB;
typedef void (*AXVoiceCallback)(void* voice);
typedef void (*AXUserCallback)();
// The bus buffers of one auxiliary bus for one frame: left, right and surround, 96 samples each;
// the callback changes them in place and the result is added to the output.
typedef void (*AXAuxCallback)(void* data, void* context);

struct AXPB {
  uint32_t state;
  uint32_t type;
  uint32_t srcSelect;
  AXPBADDR addr;
  AXPBADPCM adpcm;
  AXPBADPCMLOOP adpcmLoop;
  AXPBSRC src;
  AXPBVE ve;
  AXPBMIX mix;
};

struct AXVPB {
  uint32_t index;     // 0..63
  uint32_t priority;  // AX_PRIORITY_FREE when not acquired
  AXVoiceCallback callback;
  uintptr_t userContext;
  AXPB pb;
};

void AXInit();
void AXQuit();
bool AXIsInit();
AXUserCallback AXRegisterCallback(AXUserCallback callback);
void AXSetMode(uint32_t mode);
uint32_t AXGetMode();
void AXRegisterAuxACallback(AXAuxCallback callback, void* context);
void AXRegisterAuxBCallback(AXAuxCallback callback, void* context);

// A free voice, or when none is free the least urgent acquired voice of a lower priority, whose
// drop callback runs first; null when neither exists. The voice starts stopped with silent mix
// levels.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uintptr_t userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoicePriority(AXVPB* voice, uint32_t priority);

void AXSetVoiceState(AXVPB* voice, uint32_t state);
void AXSetVoiceType(AXVPB* voice, uint32_t type);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceLoopAddr(AXVPB* voice, uint64_t address);
void AXSetVoiceEndAddr(AXVPB* voice, uint64_t address);
void AXSetVoiceLoop(AXVPB* voice, uint16_t loop);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceSrcType(AXVPB* voice, uint32_t type);
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
// The ratio as a float (1.0 plays at 32 kHz), held to 0..8.
void AXSetVoiceSrcRatio(AXVPB* voice, float ratio);
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);
