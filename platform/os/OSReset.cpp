// Start-up, reset and power callbacks, and the calls that leave the program.
#include <cstdio>
#include <utility>

#include "platform/os/OSScheduler.h"

void OSInit() {
  OSGetMEM1ArenaLo();  // the arenas exist from start-up on
}

// Returns the callback it replaces. A run clears both callbacks when it starts and again when it
// ends, so one set before the run is gone.
OSResetCallback OSSetResetCallback(OSResetCallback callback) {
  auto lock = OSScheduler::Get().Acquire();
  return std::exchange(OSScheduler::Get().m_resetCallback, callback);
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
  auto lock = OSScheduler::Get().Acquire();
  return std::exchange(OSScheduler::Get().m_powerCallback, callback);
}

// Starting a run leaves this code alone, so a restart's code can be read in the next run.
uint32_t OSGetResetCode() {
  auto lock = OSScheduler::Get().Acquire();
  return OSScheduler::Get().m_resetCode;
}

// The true lets the exit hook run first, at most once per run.
void OSShutdownSystem() { OSScheduler::Get().EndRunFromCall(kOSExitPowerOff, true); }

void OSRestart(uint32_t resetCode) {
  {
    // The scope drops the lock first, since EndRunFromCall takes the scheduler mutex itself.
    auto lock = OSScheduler::Get().Acquire();
    // The top bit is always set: OSRestart(5) reads back as 0x80000005.
    OSScheduler::Get().m_resetCode = 0x80000000u | resetCode;
  }
  OSScheduler::Get().EndRunFromCall(kOSExitRestart, true);
}

void OSReturnToMenu() { OSScheduler::Get().EndRunFromCall(kOSExitReturnToMenu, true); }

void OSReturnToDataManager() { OSScheduler::Get().EndRunFromCall(kOSExitDataManager, true); }

namespace {
// The program the last OSExecl asked for.
char s_launchedProgram[256] = "";
}  // namespace

void OSExecl(const char* path, const char* arg0, ...) {
  // Copied before the call below, which does not return; paths over 255 characters are cut.
  std::snprintf(s_launchedProgram, sizeof s_launchedProgram, "%s", path != nullptr ? path : "");
  OSScheduler::Get().EndRunFromCall(kOSExitLaunch, true);
}

const char* OSHostLaunchedProgram() { return s_launchedProgram; }
