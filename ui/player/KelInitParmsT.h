// The player's start-up sizes: fifteen 32-bit words and four one-byte flags. The constructor writes
// the defaults; the host changes some before it starts the player, and the player keeps its own
// copy in gKelInitParms.
#pragma once

#include <cstdint>

struct KelInitParmsT {
  KelInitParmsT();

  int32_t words[15];
  uint8_t flags[4];

  // Words by their reader.
  static constexpr int kTargetReserved = 0;  // fifth target word
  static constexpr int kInputInstances = 1;  // fourth target word
  static constexpr int kListeners = 2;       // third target word
  static constexpr int kActionQueue = 3;     // sixth target word
  static constexpr int kIntervalTimers = 4;  // first target word
  static constexpr int kUnread5 = 5;
  static constexpr int kNewClipsPerFrame = 6;
  static constexpr int kQueuedInputs = 7;  // second target word
  static constexpr int kBasePointerStack = 8;
  static constexpr int kValueStacks = 9;
  static constexpr int kReleaseList = 10;
  static constexpr int kStringPool = 11;
  static constexpr int kRegisters = 12;
  static constexpr int kLookups = 13;
  static constexpr int kZombieVector = 14;

  static constexpr int kFlagMouseWheel = 0;
  static constexpr int kFlagPrintZombies = 1;
  static constexpr int kFlagUnread2 = 2;
  static constexpr int kFlagClipTickOrder = 3;
};

// The player's copy of the record, written by KelInitialize.
extern KelInitParmsT gKelInitParms;
