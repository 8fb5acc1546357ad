// The console's controller-port library as the game calls it: reading the four ports, resetting and
// recalibrating them, their rumble motors. Our own declarations of the calls the game makes. The
// ports' state comes from the host's input script (platform/wpad/WPADHost.h): without one, no
// controller is plugged in.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

enum {
  PAD_CHAN0 = 0,
  PAD_CHAN1 = 1,
  PAD_CHAN2 = 2,
  PAD_CHAN3 = 3,
  PAD_MAX_CONTROLLERS = 4,
};

// Channel masks for PADReset and PADRecalibrate.
enum : uint32_t {
  PAD_CHAN0_BIT = 0x80000000u,
  PAD_CHAN1_BIT = 0x40000000u,
  PAD_CHAN2_BIT = 0x20000000u,
  PAD_CHAN3_BIT = 0x10000000u,
};

enum {
  PAD_ERR_NONE = 0,
  PAD_ERR_NO_CONTROLLER = -1,
  PAD_ERR_NOT_READY = -2,
  PAD_ERR_TRANSFER = -3,
};

enum {
  PAD_BUTTON_LEFT = 0x0001,
  PAD_BUTTON_RIGHT = 0x0002,
  PAD_BUTTON_DOWN = 0x0004,
  PAD_BUTTON_UP = 0x0008,
  PAD_TRIGGER_Z = 0x0010,
  PAD_TRIGGER_R = 0x0020,
  PAD_TRIGGER_L = 0x0040,
  PAD_BUTTON_A = 0x0100,
  PAD_BUTTON_B = 0x0200,
  PAD_BUTTON_X = 0x0400,
  PAD_BUTTON_Y = 0x0800,
  PAD_BUTTON_START = 0x1000,
};

enum {
  PAD_MOTOR_STOP = 0,
  PAD_MOTOR_RUMBLE = 1,
  PAD_MOTOR_STOP_HARD = 2,
};

struct PADStatus {
  uint16_t button;   // PAD_ bits
  int8_t stickX;     // main stick, right positive
  int8_t stickY;     // up positive
  int8_t substickX;  // C stick
  int8_t substickY;
  uint8_t triggerL;  // analogue triggers, 0 to 255
  uint8_t triggerR;
  uint8_t analogA;
  uint8_t analogB;
  int8_t err;  // PAD_ERR_
};

BOOL PADInit();
// Fills the four records (PAD_ERR_NO_CONTROLLER and zeros for an empty port) and returns the mask
// (PAD_CHANn_BIT) of the ports that have a controller.
uint32_t PADRead(PADStatus* status);
// A controller plugged in is always ready here: both only answer TRUE.
BOOL PADReset(uint32_t mask);
BOOL PADRecalibrate(uint32_t mask);
// PAD_MOTOR_RUMBLE, PAD_MOTOR_STOP or PAD_MOTOR_STOP_HARD. Every call is logged for the host.
void PADControlMotor(int32_t chan, uint32_t command);
// Limits each stick of the four records (those without error) to a circle keeping its direction:
// radius 56 for the main stick, 44 for the C stick, each coordinate rounded toward zero.
void PADClampCircle(PADStatus* status);
