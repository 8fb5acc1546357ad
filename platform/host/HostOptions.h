// The host launcher's options, parsed from the command line before the game's own arguments and
// read by the stand-ins that use them (disc root, internal memory folder, time mode, input script,
// frame dumps, frame limit).
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/OSHost.h"

struct HostOptions {
  std::string dataRoot = "data";  // --data DIR: the disc's folder
  std::string nandRoot = "nand";  // --nand DIR: the internal memory's folder
  // --time virtual|real. When not given: virtual for headless runs, real otherwise.
  bool timeModeGiven = false;
  OSTimeMode timeMode = OSTimeMode::Real;
  // --frames N: stop after N frames by pressing power; 0 runs until the window closes or the game
  // switches off (refused for a headless run without an input script).
  uint64_t frames = 0;
  bool headless = false;      // --headless: no window
  std::string dumpFramesDir;  // --dump-frames DIR: write shown frames there; empty writes none
  std::string dumpAudioFile;  // --dump-audio FILE: write the sound output there as WAV
  std::string inputScript;    // --input FILE: controller timeline; empty for none
  std::string logFile;        // --log FILE: the lines the game logs (LauncherLog); empty for none
  // --draw-threads N: host threads the GPU stand-in draws with (1 to kHostMaxDrawThreads); 0 takes
  // HostDefaultDrawThreads. The pixels are the same for any number.
  int drawThreads = 0;
  std::string controlsFile;  // --controls FILE: the window's bindings over the default ones
  bool aspectGiven = false;  // --aspect 4:3|16:9: the console's aspect setting
  uint8_t aspectRatio = 0;   // SC_ASPECT_RATIO_ value
  bool languageGiven = false;  // --language WORD: the console's language setting
  uint8_t language = 0;        // SC_LANG_ value

  OSTimeMode EffectiveTimeMode() const {
    if (timeModeGiven) return timeMode;
    return headless ? OSTimeMode::Virtual : OSTimeMode::Real;
  }
};

constexpr int kHostMaxDrawThreads = 8;
// The drawing threads a run starts unless told: one a core the process may use (the game's own
// thread is one of them: it draws along whenever the frame's pixels are needed), at least 1 and at
// most 4. cores is HostAllowedCores(), 0 when the host does not know.
int HostDefaultDrawThreads(unsigned cores);
// The processor cores this process may run on (its affinity set, which taskset and containers
// narrow), else the host's count; 0 when neither is known.
unsigned HostAllowedCores();

// The process's options record, filled by LauncherMain.
HostOptions& GetHostOptions();
