// The console's remote-sampling library as the game calls it: one status record per sample of each
// remote, with buttons, the pointer and the nunchuk. Our own declarations of the calls the game
// makes.
//
// Sampling: every video retrace each of the four channels produces one sample (the stand-in's
// remotes report once per field), kept in a buffer of 16 per channel. A sample's newly pressed and
// released words compare its held buttons with those of the channel's previous sample. A channel
// without a remote produces samples too, with the error WPAD_ERR_NO_CONTROLLER, so that a reader
// notices a remote that went away.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wpad/wpad.h"

struct KPADVec2 {
  float x, y;
};
struct KPADVec3 {
  float x, y, z;
};

// What a nunchuk reports.
struct KPADNunchukStatus {
  KPADVec2 stick;   // -1 to 1 on each axis, right and up positive
  KPADVec3 acc;     // acceleration in g
  float acc_value;  // length of acc
};

// The extension's data: 36 bytes, of which a nunchuk fills the first.
union KPADExStatus {
  KPADNunchukStatus fs;
  uint8_t bytes[36];
};

// One sample. The byte offsets of the device type (92), the error (93) and the extension's data
// (96) are fixed: readers clear parts of a record by offset.
struct KPADStatus {
  uint32_t hold;     // buttons held (WPAD_BUTTON_ bits; C and Z only with a nunchuk)
  uint32_t trig;     // buttons newly pressed since the previous sample; in the newest sample a
                     // read gives, also those pressed since the previous read and still held
  uint32_t release;  // buttons newly released since the previous sample
  KPADVec2 pos;  // the pointer on the screen, -1 to 1 on each axis (left and top -1); valid only
                 // when dpd_valid_fg is above 0, else the last position seen
  uint8_t reserved[72];
  uint8_t dev_type;     // WPAD_DEV_ type of the remote and its extension
  int8_t wpad_err;      // WPAD_ERR_ result of the sample
  int8_t dpd_valid_fg;  // 2 when the pointer is on the screen and sensed, else 0
  uint8_t reserved2;
  KPADExStatus ex_status;
};
static_assert(offsetof(KPADStatus, dev_type) == 92, "device type at byte 92");
static_assert(offsetof(KPADStatus, wpad_err) == 93, "error at byte 93");
static_assert(offsetof(KPADStatus, ex_status) == 96, "extension data at byte 96");
static_assert(sizeof(KPADStatus) == 132, "one sample is 132 bytes");

// Starts sampling: forgets buffered samples and running information requests, switches the pointing
// sensor of every channel on. The remotes themselves (connected, held buttons) are the input
// script's.
void KPADInit();
// Copies the samples produced since the last read of chan, newest first, at most length of them
// (older ones are dropped), and returns their count: 0 when none arrived. The newest sample's
// newly-pressed buttons include every button pressed since the last read that is still held.
int32_t KPADRead(int32_t chan, KPADStatus* samples, uint32_t length);
// The pointer's and the acceleration's play radius and sensitivity. The script gives positions and
// accelerations directly, so these change nothing.
void KPADSetPosParam(int32_t chan, float playRadius, float sensitivity);
void KPADSetAccParam(int32_t chan, float playRadius, float sensitivity);
// The pointing sensor: while it is off, samples report the pointer as not valid.
void KPADEnableDPD(int32_t chan);
void KPADDisableDPD(int32_t chan);
