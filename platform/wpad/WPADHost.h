// The host side of the remotes and controller ports: the input script that plays the controllers,
// and the log of rumble commands. Nothing of the game calls this.
//
// Without a script the remote on channel 0 is connected with a nunchuk and idle (no button held,
// pointer off the screen, stick centred, battery full); channels 1 to 3 have no remote and no
// controller port has a controller.
//
// Input script: a text file, one event per line; "#" starts a comment, blank lines are ignored.
//
//   FRAME DEVICE ACTION [VALUES...]
//
// FRAME counts the frames shown by the video interface since VIInit (VIHostRetrace::shownFrames):
// the event applies at the retrace that shows that frame, before the remotes take that retrace's
// sample, so a game that reads its input after the frame it waited for sees it at once. Frame 0
// events apply when the script is loaded. Frames never go back from one line to the next; events of
// one frame apply in the order of their lines (a button pressed and released in the same frame is
// never seen).
//
// DEVICE: remote0 to remote3 (Wii remotes), pad0 to pad3 (controller ports).
//
// Remote actions:
//   connect | disconnect
//   down BUTTON... | up BUTTON...   A B 1 2 PLUS MINUS HOME UP DOWN LEFT RIGHT C Z (C and Z are
//                                   the nunchuk's and count only while a nunchuk is attached)
//   pointer X Y | pointer off       the pointer on the screen, X and Y from -1 to 1 (left, top -1)
//   stick X Y                       nunchuk stick, -1 to 1 (right, up positive)
//   accel X Y Z                     nunchuk acceleration in g, -8 to 8
//   attach none|nunchuk|classic|unknown
//   battery LEVEL                   0 to 4
//   error none|busy|transfer        what the remote's samples and probes report
// Pad actions:
//   connect | disconnect
//   down BUTTON... | up BUTTON...   A B X Y Z L R START UP DOWN LEFT RIGHT
//   stick X Y | cstick X Y          -128 to 127 (right, up positive)
//   triggers L R                    analogue triggers, 0 to 255
// Button and word names are not case-sensitive.
//
// Example:
//   0   remote0 pointer 0 0
//   30  remote0 down A
//   31  remote0 up A
//   60  remote0 stick 0.6 0.2
//   90  remote0 attach none
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/HostAlloc.h"
#include "platform/os/os.h"

// Replaces the script and puts every controller back to the state without a script, then applies
// the events of frame 0 (and of frames already shown). False, with nothing changed and "line N:
// ..." in *error when given, when the text does not parse. The script's text and events are kept
// in host memory, never in the game's heaps.
bool WPADHostLoadScript(std::string_view text, std::string* error);
// The same from a file. A missing or unreadable file, a directory or other file that is not a
// regular one, and a file larger than kWPADHostScriptSizeLimit are errors too; every error message
// names the file.
constexpr uint64_t kWPADHostScriptSizeLimit = 16u << 20;
bool WPADHostLoadScriptFile(const char* path, std::string* error);
// The frame of the loaded script's last event (0 without a script or events): a run played by a
// script ends after it. A UTF-8 byte-order mark that begins the text is skipped.
uint32_t WPADHostScriptLastFrame();

// Applies the script's events due at shownFrames and takes one sample of every remote channel. The
// video interface calls this at every retrace once KPADInit or PADInit has run; tests may call it
// directly.
void WPADHostAdvance(uint32_t shownFrames);

// Controls from the host's own devices (a window's keyboard, mouse and game controllers). Each call
// sets what the remote or controller port on chan gives from its next sample on, replacing what
// the script set for the same fields; call it at interrupt level (a retrace listener) or with
// interrupts disabled.
struct WPADHostRemoteInput {
  uint32_t held = 0;  // WPAD_BUTTON_ bits (C and Z count only while a nunchuk is attached)
  bool pointerOn = false;
  float pointerX = 0, pointerY = 0;          // -1 to 1, left and top -1
  float stickX = 0, stickY = 0;              // nunchuk stick, -1 to 1, right and up positive
  float accelX = 0, accelY = 0, accelZ = 0;  // nunchuk acceleration in g
};
void WPADHostSetRemoteInput(int32_t chan, const WPADHostRemoteInput& input);
struct WPADHostPadInput {
  bool connected = false;
  uint16_t buttons = 0;  // PAD_ bits
  int8_t stickX = 0, stickY = 0, cstickX = 0, cstickY = 0;
  uint8_t triggerL = 0, triggerR = 0;
};
void WPADHostSetPadInput(int32_t chan, const WPADHostPadInput& input);

// One motor command, as given to WPADControlMotor or PADControlMotor.
struct WPADHostRumble {
  OSTime time;     // console time of the call
  uint32_t frame;  // shown frames at that time (the last value given to WPADHostAdvance)
  bool pad;        // a controller port, else a remote
  int32_t channel;
  uint32_t command;
};
// The log holds the first 65,536 commands; later ones are counted only.
const HostVector<WPADHostRumble>& WPADHostRumbleLog();
uint64_t WPADHostRumbleCount();
void WPADHostClearRumbleLog();
// Whether the motor of the remote or the controller on chan runs now.
bool WPADHostMotorOn(int32_t chan);
bool PADHostMotorOn(int32_t chan);

// No script, the controllers as without one, empty log, sampling state cleared. For tests.
void WPADHostReset();
