// The host side of the audio stand-in: where the 32 kHz stereo output goes and how tests drive the
// frames. Nothing of the game calls this.
//
// Output: every frame the audio interface plays (see ai.h) is appended, as interleaved left/right
// 16-bit samples, to the capture buffer while capture is on (tests), and to the WAV file while a
// dump is open (the launcher's --dump-audio): 16-bit PCM, 2 channels, 32000 Hz, little-endian.
// Under virtual time the same run gives the same file, byte for byte.
#pragma once

#include <cstdint>
#include <vector>

// Capture into memory (off by default). Turning it on starts an empty buffer.
void AXHostSetCapture(bool on);
// The frames captured since capture began or the last take; the buffer is emptied.
std::vector<int16_t> AXHostTakeCapture();

// Opens (creates or truncates) the WAV file at path and writes every following frame to it; false
// when it cannot be created (nothing is then written). A dump already open is finished first.
bool AXHostOpenWavDump(const char* path);
// Writes the final sizes into the header and closes the file; false when no dump was open or a
// write failed. The sizes are also kept up to date as frames are written, so a run that ends
// without finishing still leaves a playable file.
bool AXHostCloseWavDump();
// Whether a write to the open dump has failed (the dump then writes nothing more), and the
// errno of that failure (0 when none).
bool AXHostWavDumpFailed();
int AXHostWavDumpError();

// A sink that takes every frame played, as it is played (at interrupt level): `samples` holds
// `count` interleaved left/right 16-bit samples. One sink at a time; null removes it. The
// launcher's window sends the frames to the host's sound device through it.
typedef void (*AXHostOutputSink)(const int16_t* samples, uint32_t count, void* context);
void AXHostSetOutputSink(AXHostOutputSink sink, void* context);

// Whether the mixer may render with the processor's wider vector form (AVX2) where it has one (on by
// default); both forms give the same samples, and tests compare them. Kept across resets.
void AXHostSetWideRender(bool allowed);

// Runs `count` audio frames now, as the frame interrupt would (tests outside a run).
void AIHostRunFrames(uint32_t count);
// Stops the frames and forgets everything: voices, callbacks, mixer channels, capture (not an open
// dump). For tests.
void AXHostReset();
// Frames played since AIInit.
uint64_t AIHostGetFrameCount();
