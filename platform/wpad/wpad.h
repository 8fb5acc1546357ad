// The console's Wii-remote library as the game calls it: probing a channel, the remote's status
// information, the rumble motor, disconnecting a remote. Our own declarations of the calls the game
// makes; samples are read through the KPAD calls of platform/wpad/kpad.h, and the remotes' state
// comes from the host's input script (platform/wpad/WPADHost.h).
#pragma once

#include <cstdint>

#include "platform/os/os.h"

enum {
  WPAD_CHAN0 = 0,
  WPAD_CHAN1 = 1,
  WPAD_CHAN2 = 2,
  WPAD_CHAN3 = 3,
  WPAD_MAX_CONTROLLERS = 4,
};

// Results.
enum {
  WPAD_ERR_NONE = 0,
  WPAD_ERR_NO_CONTROLLER = -1,
  WPAD_ERR_BUSY = -2,
  WPAD_ERR_TRANSFER = -3,
};

// Device types: the remote and what is plugged into it.
enum {
  WPAD_DEV_CORE = 0,       // the remote alone
  WPAD_DEV_FREESTYLE = 1,  // with a nunchuk
  WPAD_DEV_CLASSIC = 2,    // with a classic controller
  WPAD_DEV_NOT_FOUND = 253,
  WPAD_DEV_UNKNOWN = 255,  // with an extension the game does not support
};

// Button bits of the held, newly pressed and released words; C and Z are the nunchuk's.
enum {
  WPAD_BUTTON_LEFT = 0x0001,
  WPAD_BUTTON_RIGHT = 0x0002,
  WPAD_BUTTON_DOWN = 0x0004,
  WPAD_BUTTON_UP = 0x0008,
  WPAD_BUTTON_PLUS = 0x0010,
  WPAD_BUTTON_2 = 0x0100,
  WPAD_BUTTON_1 = 0x0200,
  WPAD_BUTTON_B = 0x0400,
  WPAD_BUTTON_A = 0x0800,
  WPAD_BUTTON_MINUS = 0x1000,
  WPAD_BUTTON_Z = 0x2000,
  WPAD_BUTTON_C = 0x4000,
  WPAD_BUTTON_HOME = 0x8000,
};

// Motor commands.
enum {
  WPAD_MOTOR_STOP = 0,
  WPAD_MOTOR_RUMBLE = 1,
};

// Memory for the library. The stand-in needs none and only keeps the pair.
typedef void* (*WPADAlloc)(uint32_t size);
typedef int32_t (*WPADFree)(void* block);
int32_t WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);

// Status information of a remote.
struct WPADInfo {
  BOOL dpd;         // the pointing sensor is on
  BOOL speaker;     // the speaker is on (never, here)
  BOOL attach;      // an extension is plugged in
  BOOL lowBat;      // battery level 1 or less
  BOOL nearempty;   // battery level 0
  uint8_t battery;  // 0 (empty) to 4 (full)
  uint8_t led;      // lit player lights, bit n for light n + 1 (the channel's light)
};

// Completion of an asynchronous request, at interrupt level.
typedef void (*WPADCallback)(int32_t chan, int32_t result);

// Asks for the status information of the remote on chan. WPAD_ERR_NONE when the request was taken:
// one millisecond of console time later the callback runs at interrupt level with WPAD_ERR_NONE and
// *info filled, or with WPAD_ERR_NO_CONTROLLER (and *info untouched) when the remote went away in
// between. WPAD_ERR_NO_CONTROLLER without a remote, WPAD_ERR_BUSY while the remote reports busy or
// a request of the channel is still running; then the callback never runs.
int32_t WPADGetInfoAsync(int32_t chan, WPADInfo* info, WPADCallback callback);

// WPAD_ERR_NONE with the device type in *type (may be null) when a remote is on chan, or its error
// (busy, transfer); WPAD_ERR_NO_CONTROLLER with WPAD_DEV_NOT_FOUND when none.
int32_t WPADProbe(int32_t chan, uint32_t* type);

// Switches the remote's motor (WPAD_MOTOR_RUMBLE or WPAD_MOTOR_STOP). Every call is logged for the
// host.
void WPADControlMotor(int32_t chan, uint32_t command);

// Disconnects the remote on chan at once; its motor stops. It stays away until the input script
// connects it again.
void WPADDisconnect(int32_t chan);
