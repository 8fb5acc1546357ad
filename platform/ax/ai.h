// The console's audio interface as the game calls it: the output DMA that plays 32 kHz stereo
// frames. Our own declarations of the calls the game makes; the host side (where the output goes)
// is in platform/ax/AXHost.h.
//
// After AIInit an audio frame of 96 stereo samples (3 ms) is due every 3 ms of console time, in
// either time mode, at interrupt level. Each frame the registered DMA callback fills the frame's
// buffer (AXInit registers the voice mixer's; a movie player may hook its own in front and call
// the one it replaced), which then goes to the output.
#pragma once

#include <cstdint>

typedef void (*AIDCallback)();

// Starts the audio frames (once; later calls change nothing). The argument is not used.
void AIInit(void* stack);
bool AICheckInit();
// Installs the DMA callback run at every frame and returns the one it replaces.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
// Inside the DMA callback: the frame being filled, interleaved left/right 16-bit samples, and its
// length in bytes.
int16_t* AIGetDMAStartAddr();
uint32_t AIGetDMALength();
// 32000.
uint32_t AIGetDSPSampleRate();

constexpr uint32_t kAIFrameSamples = 96;
constexpr uint32_t kAISampleRate = 32000;
