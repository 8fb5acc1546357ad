// The retrace machinery and the calls of the video interface.
//
// The retraces are a chain of host events: each one, at interrupt level, posts the next one period
// later than its own scheduled time, so the period is exact in console time in both time modes (in
// real time a late delivery does not shift the following retraces). All state is touched with
// interrupts disabled, which excludes the retrace event.
#include "platform/gx/gx.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterruptsOff.h"
#include "platform/sc/sc.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"

namespace {

constexpr int kMaxListeners = 8;
constexpr uint32_t kStandardPal = 1;  // TV mode >> 2

struct Listener {
  VIHostRetraceListener function;
  void* context;
};

struct Video {
  // The retrace chain.
  uint64_t eventId = 0;  // the pending retrace event, 0 when none was posted
  OSTime nextRetrace = 0;
  OSTime period = 0;
  bool inRetrace = false;
  uint32_t retraceCount = 0;
  uint32_t shownFrames = 0;
  OSThreadQueue waiters{};
  VIRetraceCallback pre = nullptr;
  VIRetraceCallback post = nullptr;

  // Staged by the calls, committed by VIFlush, applied at the next retrace.
  GXRenderModeObj stagedMode{};
  bool modeStaged = false;
  void* stagedFrameBuffer = nullptr;
  bool frameBufferStaged = false;
  bool stagedBlack = true;

  // Committed, waiting for the retrace.
  GXRenderModeObj flushedMode{};
  bool modeFlushed = false;
  void* flushedFrameBuffer = nullptr;
  bool frameBufferFlushed = false;
  bool flushedBlack = true;
  bool flushed = false;

  // In effect.
  GXRenderModeObj mode{};
  bool configured = false;
  const void* shown = nullptr;
  bool black = true;

  bool progressiveSetting = false;
  uint32_t dimming = VI_DM_DEFAULT;
  Listener listeners[kMaxListeners] = {};
  int listenerCount = 0;
};

Video& V() {
  static Video video;
  return video;
}

// Sets a setting with interrupts off (the retrace reads it at interrupt level); returns the one
// before.
template <typename T>
T SwapSetting(T& setting, T value) {
  OSInterruptsOff off;
  const T previous = setting;
  setting = value;
  return previous;
}

// The rate: that of the configured mode's standard, or before any mode the console's own setting.
OSTime Period(const Video& v) {
  bool fiftyHertz;
  if (v.configured) {
    fiftyHertz = (v.mode.viTVmode >> 2) == kStandardPal;
  } else {
    fiftyHertz = SCGetEuRgb60Mode() == 0;
  }
  return OS_TIMER_CLOCK / (fiftyHertz ? 50 : 60);
}

int StrideWidth(const GXRenderModeObj& mode) { return (int(mode.fbWidth) + 15) & ~15; }

void Retrace(void*) {
  Video& v = V();
  v.inRetrace = true;
  const OSTime now = v.nextRetrace;
  ++v.retraceCount;
  if (v.pre != nullptr) v.pre(v.retraceCount);

  bool newFrame = false;
  if (v.flushed) {
    v.flushed = false;
    v.black = v.flushedBlack;
    if (v.frameBufferFlushed) {
      v.frameBufferFlushed = false;
      v.shown = v.flushedFrameBuffer;
      newFrame = true;
      ++v.shownFrames;
    }
    if (v.modeFlushed) {
      v.modeFlushed = false;
      v.mode = v.flushedMode;
      v.configured = true;
    }
  }

  VIHostRetrace info{};
  info.time = now;
  info.retraceCount = v.retraceCount;
  info.shownFrames = v.shownFrames;
  info.newFrame = newFrame;
  info.black = v.black;
  info.frameBuffer = v.shown;
  if (v.configured) {
    info.width = StrideWidth(v.mode);
    info.height = v.mode.xfbHeight;
  }
  // A listener may remove itself: walk a copy.
  Listener listeners[kMaxListeners];
  const int count = v.listenerCount;
  for (int i = 0; i < count; ++i) listeners[i] = v.listeners[i];
  for (int i = 0; i < count; ++i) listeners[i].function(info, listeners[i].context);

  if (v.post != nullptr) v.post(v.retraceCount);

  v.period = Period(v);
  v.nextRetrace = now + v.period;
  v.eventId = OSHostPostEvent(v.nextRetrace, &Retrace, nullptr);
  v.inRetrace = false;
  OSWakeupThread(&v.waiters);
}

}  // namespace

void VIInit() {
  OSInterruptsOff off;
  Video& v = V();
  if (v.inRetrace) return;
  // Retraces already running in this run: keep them. (A chain of an earlier run is gone with it.)
  if (v.eventId != 0 && OSHostCancelEvent(v.eventId)) {
    v.eventId = OSHostPostEvent(v.nextRetrace, &Retrace, nullptr);
    return;
  }
  const bool progressive = v.progressiveSetting;
  const uint32_t dimming = v.dimming;
  Listener listeners[kMaxListeners];
  const int count = v.listenerCount;
  for (int i = 0; i < count; ++i) listeners[i] = v.listeners[i];

  v = Video{};
  v.progressiveSetting = progressive;
  v.dimming = dimming;
  for (int i = 0; i < count; ++i) v.listeners[i] = listeners[i];
  v.listenerCount = count;
  OSInitThreadQueue(&v.waiters);
  v.period = Period(v);
  v.nextRetrace = OSGetTime() + v.period;
  v.eventId = OSHostPostEvent(v.nextRetrace, &Retrace, nullptr);
}

void VIConfigure(const GXRenderModeObj* mode) {
  if (mode == nullptr) return;
  OSInterruptsOff off;
  V().stagedMode = *mode;
  V().modeStaged = true;
}

void VIFlush() {
  OSInterruptsOff off;
  Video& v = V();
  if (v.modeStaged) {
    v.flushedMode = v.stagedMode;
    v.modeFlushed = true;
    v.modeStaged = false;
  }
  if (v.frameBufferStaged) {
    v.flushedFrameBuffer = v.stagedFrameBuffer;
    v.frameBufferFlushed = true;
    v.frameBufferStaged = false;
  }
  v.flushedBlack = v.stagedBlack;
  v.flushed = true;
}

void VISetNextFrameBuffer(void* frameBuffer) {
  OSInterruptsOff off;
  V().stagedFrameBuffer = frameBuffer;
  V().frameBufferStaged = true;
}

void VISetBlack(BOOL black) {
  OSInterruptsOff off;
  V().stagedBlack = black != FALSE;
}

void VIWaitForRetrace() {
  Video& v = V();
  BOOL level = OSDisableInterrupts();
  const uint32_t start = v.retraceCount;
  while (v.retraceCount == start) OSSleepThread(&v.waiters);
  OSRestoreInterrupts(level);
}

uint32_t VIGetRetraceCount() {
  OSInterruptsOff off;
  return V().retraceCount;
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) {
  return SwapSetting(V().pre, callback);
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
  return SwapSetting(V().post, callback);
}

uint32_t VIGetScanMode() {
  OSInterruptsOff off;
  const Video& v = V();
  const GXRenderModeObj* mode = nullptr;
  if (v.modeStaged) {
    mode = &v.stagedMode;
  } else if (v.modeFlushed) {
    mode = &v.flushedMode;
  } else if (v.configured) {
    mode = &v.mode;
  }
  if (mode == nullptr) return v.progressiveSetting ? VI_PROGRESSIVE : VI_INTERLACE;
  switch (mode->viTVmode & 3) {
    case 0:
      return VI_INTERLACE;
    case 1:
      return VI_NON_INTERLACE;
    default:
      return VI_PROGRESSIVE;
  }
}

uint32_t VISetTimeToDimming(uint32_t time) { return SwapSetting(V().dimming, time); }

// ---- Host side ----------------------------------------------------------------------------------

bool VIHostAddRetraceListener(VIHostRetraceListener listener, void* context) {
  if (listener == nullptr) return false;
  OSInterruptsOff off;
  Video& v = V();
  for (int i = 0; i < v.listenerCount; ++i) {
    if (v.listeners[i].function == listener && v.listeners[i].context == context) return true;
  }
  if (v.listenerCount == kMaxListeners) return false;
  v.listeners[v.listenerCount++] = Listener{listener, context};
  return true;
}

void VIHostRemoveRetraceListener(VIHostRetraceListener listener, void* context) {
  OSInterruptsOff off;
  Video& v = V();
  for (int i = 0; i < v.listenerCount; ++i) {
    if (v.listeners[i].function != listener || v.listeners[i].context != context) continue;
    for (int j = i + 1; j < v.listenerCount; ++j) v.listeners[j - 1] = v.listeners[j];
    --v.listenerCount;
    return;
  }
}

void VIHostSetProgressive(bool progressive) {
  OSInterruptsOff off;
  V().progressiveSetting = progressive;
}

uint32_t VIHostGetRetraceCount() { return VIGetRetraceCount(); }

uint32_t VIHostGetShownFrames() {
  OSInterruptsOff off;
  return V().shownFrames;
}

OSTime VIHostGetRetracePeriod() {
  OSInterruptsOff off;
  return Period(V());
}

uint32_t VIHostGetTimeToDimming() {
  OSInterruptsOff off;
  return V().dimming;
}

void VIHostReset() {
  OSInterruptsOff off;
  Video& v = V();
  if (v.eventId != 0) OSHostCancelEvent(v.eventId);
  v = Video{};
  OSInitThreadQueue(&v.waiters);
}
