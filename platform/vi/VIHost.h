// The host side of the video interface: what the screen shows at each retrace (for counting shown
// frames, writing them as pictures and ending a run after some frames), and the console's scan
// setting. Nothing of the game calls this.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

// What one retrace shows.
struct VIHostRetrace {
  OSTime time;            // console time of the retrace
  uint32_t retraceCount;  // retraces since VIInit, this one included (as VIGetRetraceCount)
  uint32_t shownFrames;   // frame buffers shown since VIInit, this one included
  bool newFrame;          // a frame buffer set and flushed since the last retrace is shown from now
  bool black;             // the screen is blanked (the frame buffer is not visible)
  const void*
      frameBuffer;  // the frame buffer shown (YUV 4:2:2, two bytes a pixel), null before any
  int width;   // its width in pixels: the configured fbWidth rounded up to 16 (the buffer's stride)
  int height;  // its height: the configured xfbHeight; 0 x 0 before VIConfigure
};

// Called at interrupt level at every retrace, after the pre-retrace callback and before the
// post-retrace one. Listeners run in the order they were added; at most 8. Adding one that is
// already there (same function and context) changes nothing and answers true.
typedef void (*VIHostRetraceListener)(const VIHostRetrace& retrace, void* context);
bool VIHostAddRetraceListener(VIHostRetraceListener listener, void* context);
void VIHostRemoveRetraceListener(VIHostRetraceListener listener, void* context);

// The console's scan setting, which VIGetScanMode answers before a mode is configured.
void VIHostSetProgressive(bool progressive);

uint32_t VIHostGetRetraceCount();
uint32_t VIHostGetShownFrames();
// Ticks between retraces at the current rate.
OSTime VIHostGetRetracePeriod();
uint32_t VIHostGetTimeToDimming();

// Stops the retraces and forgets everything: state, callbacks, listeners, the scan setting. For
// tests.
void VIHostReset();
