// What tests and the launcher may ask of the HOME-button menu stand-in: its state, the data it was
// given and the calls made.
#pragma once

#include <cstdint>

#include "platform/home/hbm.h"

// The layout archive: "HBLY", then a big-endian 16-bit version (1) and button count, then per
// button its number and rectangle (left, top, right, bottom) as big-endian signed 16-bit values in
// the menu's 608 x 456 space centred on the screen (y down).
constexpr uint32_t kHBMLayoutMagic = 0x48424C59;  // "HBLY"
constexpr int kHBMLayoutHeaderSize = 8;
constexpr int kHBMLayoutButtonSize = 10;
constexpr int kHBMMaxButtons = 8;

struct HBMHostState {
  bool created = false;
  bool soundCreated = false;
  bool open = false;  // HBMInit ran and the menu has not closed
  int adjustFlag = 0;
  int buttonCount = 0;
  int hoveredButton = HBM_SELECT_NULL;
  int selected = HBM_SELECT_NULL;
  int calcCalls = 0;
  int drawCalls = 0;
  int soundUpdates = 0;
  HBMDataInfo info{};
  uint32_t soundBufferSize = 0;
};

const HBMHostState& HBMHostGetState();
// Forgets everything (tests).
void HBMHostReset();
