// The host side of the OS stand-in: how the launcher and tests start a run, choose the time mode,
// press the console's buttons, and how the other device stand-ins (video, disc, internal memory,
// audio) deliver their interrupts. Nothing of the game calls this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/os.h"

enum class OSTimeMode {
  Real,     // the time base follows the host's monotonic clock; alarms fire from a timer thread
  Virtual,  // time advances only when every emulated thread is blocked, straight to the next event
};

// Exit statuses of a run. A run ends when the initial thread's entry returns (its value), or
// through one of the calls below.
enum : int {
  kOSExitPowerOff = 0,      // OSShutdownSystem
  kOSExitPanic = 1,         // OSPanic
  kOSExitDeadlock = 2,      // every thread blocked and nothing scheduled (virtual time)
  kOSExitRestart = 3,       // OSRestart
  kOSExitReturnToMenu = 4,  // OSReturnToMenu
  kOSExitDataManager = 5,   // OSReturnToDataManager
  kOSExitLaunch = 6,        // OSExecl
};

struct OSHostConfig {
  OSTimeMode timeMode = OSTimeMode::Virtual;
  // Console arena sizes are multiplied by this factor: host objects with 64-bit pointers are
  // larger.
  uint32_t memoryFactor = 2;
  // Time base at the start of the run (ticks since 2000-01-01); a fixed date keeps virtual runs
  // identical. Real time starts from the host's calendar unless startTimeFromHost is false.
  OSTime startTime = 0;
  bool startTimeFromHost = false;
  // Host stack of each emulated thread, in bytes.
  uint32_t hostStackSize = 1024 * 1024;
};

// Console arena sizes before the memory factor.
constexpr uint32_t kOSMem1ArenaSize = 24u * 1024 * 1024;
constexpr uint32_t kOSMem2ArenaSize = 64u * 1024 * 1024;

// Runs entry(arg) as the program's initial thread (OS priority 16, named "Initial") and returns the
// run's exit status when it ends: the entry's return value, or one of the kOSExit statuses. Threads
// still alive at the end are stopped for good. Runs do not nest; a later run starts from a fresh
// state (threads, alarms, events, callbacks, time). The arenas are allocated once per process, on
// the first query, and keep their contents and bounds across runs (the named heaps live in them).
//
// Outside a run (a plain unit test on the host's main thread) the OS calls still work for the
// calling thread alone: interrupts, time (the fixed start time, advanced only by OSSleepTicks),
// arenas, semaphores and mutexes that need not block. A call that would block outside a run panics.
int OSHostRun(const OSHostConfig& config, int (*entry)(void* arg), void* arg);

// A host event delivered at interrupt level (under the interrupt lock) at console time `when`, or
// as soon as possible when `when` has passed. Events due at the same time run in posting order.
// Used by the device stand-ins; returns an id for OSHostCancelEvent.
typedef void (*OSHostEventFunction)(void* context);
uint64_t OSHostPostEvent(OSTime when, OSHostEventFunction function, void* context);
bool OSHostCancelEvent(uint64_t id);

// Console buttons: the registered reset or power callback runs at interrupt level.
void OSHostPressResetButton();
void OSHostPressPowerButton();

// The program that the run's OSExecl handed the console to (a run that ended with kOSExitLaunch);
// empty before any.
const char* OSHostLaunchedProgram();

// Hook run once when the run ends through OSShutdownSystem, OSRestart and the like, before the run
// returns its status (the launcher prints its summary there).
void OSHostSetExitHook(void (*hook)(int status));

// The current run's configuration and whether a run is active.
const OSHostConfig& OSHostGetConfig();
bool OSHostIsRunning();
