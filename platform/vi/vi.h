// The console's video interface as the game calls it: the video mode, the frame buffer shown on the
// screen, blanking, the retrace interrupt and its callbacks. Our own declarations of the calls the
// game makes; the host side (shown frames, retrace listeners, the scan setting) is in
// platform/vi/VIHost.h.
//
// Retraces: after VIInit the video interrupt fires once per field, every 1/60 s of console time, or
// every 1/50 s when the configured mode is of the 50 Hz standard (PAL). Before the first
// VIConfigure the rate is that of the console's own setting: 60 Hz when its 60 Hz mode is on
// (SCGetEuRgb60Mode), else 50 Hz. A new mode takes effect at the retrace after the VIFlush that
// follows VIConfigure; the interval from that retrace to the next is already of the new rate.
//
// At each retrace, at interrupt level and in this order: the retrace count grows by one; the
// pre-retrace callback runs with the new count; what was flushed since the last retrace takes
// effect (the next frame buffer is shown from now on, the black setting applies), so that a
// callback that sets the next frame buffer and flushes shows it at this very retrace; the
// post-retrace callback runs; threads waiting in VIWaitForRetrace are woken.
//
// VISetNextFrameBuffer, VISetBlack and VIConfigure only stage their change; VIFlush commits what is
// staged so that it takes effect at the next retrace, as on the console.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

struct GXRenderModeObj;

typedef void (*VIRetraceCallback)(uint32_t retraceCount);

// Scan modes (VIGetScanMode).
enum {
  VI_INTERLACE = 0,
  VI_NON_INTERLACE = 1,
  VI_PROGRESSIVE = 2,
};

// Screen dimming (VISetTimeToDimming): 0 switches the console's dimming of an idle screen off; any
// other value is one of the console's delays, VI_DM_DEFAULT at start.
enum {
  VI_DM_OFF = 0,
  VI_DM_DEFAULT = 1,
};

// Starts the video interface: the screen is black, no frame buffer is shown, no callbacks are set
// and retraces start one period from now. A second call while retraces run changes nothing.
void VIInit();
// Stages the video mode (the frame buffer's width fbWidth and height xfbHeight, and the TV mode
// whose standard sets the retrace rate).
void VIConfigure(const GXRenderModeObj* mode);
void VIFlush();
void VISetNextFrameBuffer(void* frameBuffer);
void VISetBlack(BOOL black);
// Blocks the calling thread until the next retrace.
void VIWaitForRetrace();
uint32_t VIGetRetraceCount();
// Each returns the previous callback; null removes the callback.
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
// The scan mode of the configured video mode; before VIConfigure, the console's scan setting
// (progressive when the host says so, else interlaced).
uint32_t VIGetScanMode();
// Returns the previous setting.
uint32_t VISetTimeToDimming(uint32_t time);
