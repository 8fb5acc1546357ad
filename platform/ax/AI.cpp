// The audio interface: the chain of frame events and where the frames go.
//
// The frames are a chain of host events: each one, at interrupt level, posts the next one period
// later than its own scheduled time, so the period is exact in console time in both time modes.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ax/AXHost.h"
#include "platform/ax/ai.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterruptsOff.h"

namespace {

// Plays stereo audio in fixed frames and hands each finished frame to up to three places: a memory
// capture, a sink function and a WAV file. AIInit posts the first host event; FrameEvent then
// keeps the chain going and calls RunFrame, which lets the registered callback fill the shared
// buffer before Output passes it on. The functions share one Interface, and those that change it
// hold interrupts off because frames run at interrupt level.
constexpr uint32_t kWavHeaderBytes = 44;

struct Interface {
  bool initialised = false;
  // Zero means no event is pending, so a reset has nothing to cancel.
  uint64_t eventId = 0;
  OSTime nextFrame = 0;
  uint64_t frames = 0;
  AIDCallback callback = nullptr;
  int16_t frame[kAIFrameSamples * 2] = {};
  bool capture = false;
  std::vector<int16_t> captured;
  FILE* wav = nullptr;
  uint32_t wavDataBytes = 0;
  // Latches until the next open, so one failed write ends the dump's output.
  bool wavFailed = false;
  int wavError = 0;  // errno of the failed write
  AXHostOutputSink sink = nullptr;
  void* sinkContext = nullptr;
};

Interface& A() {
  static Interface audio;
  return audio;
}

// At 32 kHz, 3 ms is 96 left/right pairs, one full frame.
OSTime FramePeriod() { return OSMillisecondsToTicks(3); }

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 44-byte header of a 16-bit stereo 32 kHz PCM file with `dataBytes` bytes of samples.
void WavHeader(uint8_t* h, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  PutLe(h + 4, 36 + dataBytes, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);  // PCM
  PutLe(h + 22, 2, 2);  // channels
  PutLe(h + 24, kAISampleRate, 4);
  PutLe(h + 28, kAISampleRate * 4, 4);
  PutLe(h + 32, 4, 2);   // bytes per sample frame
  PutLe(h + 34, 16, 2);  // bits
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, dataBytes, 4);
}

// Rewrites the header in place, then returns to the end so that the next samples append. In a new
// file the end is 0, and the position simply stays at 44, where the samples begin.
bool WriteWavHeader(Interface& a) {
  uint8_t header[kWavHeaderBytes];
  WavHeader(header, a.wavDataBytes);
  const long end = std::ftell(a.wav);
  bool ok = std::fseek(a.wav, 0, SEEK_SET) == 0 &&
            std::fwrite(header, 1, sizeof(header), a.wav) == sizeof(header);
  if (end > 0) ok = std::fseek(a.wav, end, SEEK_SET) == 0 && ok;
  return ok && std::fflush(a.wav) == 0;
}

void Output(Interface& a) {
  if (a.capture) a.captured.insert(a.captured.end(), a.frame, a.frame + kAIFrameSamples * 2);
  if (a.sink != nullptr) a.sink(a.frame, kAIFrameSamples * 2, a.sinkContext);
  if (a.wav != nullptr && !a.wavFailed) {
    uint8_t bytes[kAIFrameSamples * 4];
    for (uint32_t i = 0; i < kAIFrameSamples * 2; ++i) {
      PutLe(bytes + 2 * i, static_cast<uint16_t>(a.frame[i]), 2);
    }
    errno = 0;
    // Keeps header plus samples within 32 bits, since the size fields would otherwise wrap. A
    // frame adds 384 bytes.
    if (a.wavDataBytes > 0xFFFFFFFFu - kWavHeaderBytes - sizeof(bytes)) {
      a.wavFailed = true;
      a.wavError = EFBIG;
      return;
    }
    if (std::fwrite(bytes, 1, sizeof(bytes), a.wav) != sizeof(bytes)) {
      a.wavFailed = true;
      a.wavError = errno;
      return;
    }
    a.wavDataBytes += sizeof(bytes);
    if (!WriteWavHeader(a)) {
      a.wavFailed = true;
      a.wavError = errno;
    }
  }
}

void RunFrame(Interface& a) {
  // The mixer's callback adds to what the buffer holds, so old samples would be mixed in again;
  // with no callback the frame is silence.
  std::memset(a.frame, 0, sizeof(a.frame));
  if (a.callback != nullptr) a.callback();
  ++a.frames;
  Output(a);
}

void FrameEvent(void*) {
  Interface& a = A();
  a.eventId = 0;
  if (!a.initialised) return;
  a.nextFrame += FramePeriod();
  // Posted before the frame runs, so a callback that resets the interface finds the new id and
  // cancels it.
  a.eventId = OSHostPostEvent(a.nextFrame, &FrameEvent, nullptr);
  RunFrame(a);
}

}  // namespace

void AIInit(void*) {
  OSInterruptsOff off;
  Interface& a = A();
  // A second call must not start a second chain, which would double the frame rate.
  if (a.initialised) return;
  a.initialised = true;
  a.frames = 0;
  a.nextFrame = OSGetTime() + FramePeriod();
  a.eventId = OSHostPostEvent(a.nextFrame, &FrameEvent, nullptr);
}

bool AICheckInit() { return A().initialised; }

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
  OSInterruptsOff off;
  const AIDCallback previous = A().callback;
  A().callback = callback;
  return previous;
}

int16_t* AIGetDMAStartAddr() { return A().frame; }
uint32_t AIGetDMALength() { return sizeof(A().frame); }
uint32_t AIGetDSPSampleRate() { return kAISampleRate; }

// Switching off also empties the buffer, so take the samples first.
void AXHostSetCapture(bool on) {
  OSInterruptsOff off;
  A().capture = on;
  A().captured.clear();
}

std::vector<int16_t> AXHostTakeCapture() {
  OSInterruptsOff off;
  std::vector<int16_t> out;
  out.swap(A().captured);
  return out;
}

bool AXHostOpenWavDump(const char* path) {
  AXHostCloseWavDump();
  OSInterruptsOff off;
  Interface& a = A();
  a.wav = std::fopen(path, "wb");
  if (a.wav == nullptr) return false;
  a.wavDataBytes = 0;
  errno = 0;
  // If this fails the file stays open and marked failed, so the error can still be queried until
  // the dump is closed.
  a.wavFailed = !WriteWavHeader(a);
  a.wavError = a.wavFailed ? errno : 0;
  return !a.wavFailed;
}

bool AXHostWavDumpFailed() {
  OSInterruptsOff off;
  return A().wav != nullptr && A().wavFailed;
}

int AXHostWavDumpError() {
  OSInterruptsOff off;
  return A().wav != nullptr && A().wavFailed ? A().wavError : 0;
}

bool AXHostCloseWavDump() {
  OSInterruptsOff off;
  Interface& a = A();
  if (a.wav == nullptr) return false;
  bool ok = !a.wavFailed && WriteWavHeader(a);
  // fclose stands first so that it runs even after a failure.
  ok = std::fclose(a.wav) == 0 && ok;
  a.wav = nullptr;
  return ok;
}

void AXHostSetOutputSink(AXHostOutputSink sink, void* context) {
  OSInterruptsOff off;
  A().sink = sink;
  A().sinkContext = context;
}

// Leaves the event chain and its schedule untouched, and works without AIInit.
void AIHostRunFrames(uint32_t count) {
  OSInterruptsOff off;
  for (uint32_t i = 0; i < count; ++i) RunFrame(A());
}

uint64_t AIHostGetFrameCount() { return A().frames; }

// The voice mixer's part of the reset lives with the voices.
void AXHostResetVoices();

void AXHostReset() {
  {
    OSInterruptsOff off;
    Interface& a = A();
    if (a.eventId != 0) OSHostCancelEvent(a.eventId);
    a.eventId = 0;
    a.initialised = false;
    a.callback = nullptr;
    a.frames = 0;
    a.capture = false;
    a.captured.clear();
  }
  // Also clears the mixer's registered flag, so the next AXInit installs its callback again.
  AXHostResetVoices();
}
