// The console event thread: the program's watchdog for what the console can do to it from outside.
// Every 10 ms it updates the audio device, performs a pending reset, power-off, return to the
// console menu or to the data manager once the program may stop safely (the engine allows it and no
// save and no internal-memory operation runs), and checks the disc drive. While the drive reports
// an error (cover open, no disc, wrong disc, unreadable disc) it freezes the game with a busy
// thread above every game thread, replaces the renderer's retrace callbacks so that no game frame
// is shown, blanks the screen, draws a localised message straight into the frame buffer with the
// console's font, and polls until a probe read of the disc succeeds.
//
// Platform note: the freeze thread spins and the event thread polls without waiting while an error
// is up; each pass is an OSSpinWait of the OS stand-in, which keeps the core, so no game thread
// runs during the freeze, while time runs on to the next interrupt (retrace, disc, alarm).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/os/os.h"

struct DVDFileInfo;

// Requests of RequestReset and the console's buttons.
enum ResetType : int32_t {
  kResetNone = 0,
  kResetPowerOff = 1,
  kResetRestart = 2,  // the reset button
  kResetReturnToMenu = 3,
  kResetReturnToDataManager = 4,
};

// What the event thread asks of the screens above the engine. They install their answers at
// start-up (InstallEngineHooks of the screens); a member left null answers "no save runs" and
// "nothing drawn".
struct EventThreadHooks {
  // True while the save screen's write runs on the background thread: no reset or power-off then.
  bool (*isBackgroundSaveInProgress)() = nullptr;
  // Called on every pass of the disc-error loop: 1 when it drew into the external frame buffer (the
  // HOME menu's not-available icon), which is then shown again; 0 otherwise.
  int (*diskEjectUpdate)() = nullptr;
};

// Installed before the event thread starts; read by the event thread without a lock.
void SetEventThreadHooks(const EventThreadHooks& hooks);

// The game's sound player as a disc error pauses it and the recovery resumes it; installed by the
// sound player (null while there is none). The pause answers false when the player was paused
// already, so that the recovery leaves it paused.
extern bool (*gPauseSoundPlayer)();
extern void (*gResumeSoundPlayer)();
const EventThreadHooks& GetEventThreadHooks();

// Creates the event thread (OS priority 0, detached, its own 4 KiB stack record) and starts it.
void StartEventThread();

void* EventThread(void* arg);
// Alarm handler: resumes the event thread.
void EventAlarmHandler(OSAlarm* alarm, OSContext* context);
// The freeze thread: busy for as long as it is resumed.
void* EventIdleThread(void* arg);
// The console's buttons, at interrupt level: power requests a power-off, reset a restart.
void PowerButtonCallback();
void ResetCallback();
// A request from the game's screens; it stays pending until it can be performed.
void RequestReset(ResetType type);
void ResetCheck();
// False for no request or when the program may not stop now; otherwise prepares the shut-down and
// leaves the program (the calls that leave do not return).
bool PerformReset(ResetType type);
// Refuses while the engine may not reset, a background save runs or an internal-memory operation
// runs; otherwise silences the video, the remotes' motors and the audio and marks the program as
// shutting down.
bool TryPrepareForShutdown();
// Launches the program at path on the disc with one argument (null for none) once the program may
// stop; nothing happens, and nothing retries, when it may not.
void ChangeExecutable(const char* path, const char* arg, ...);
// Raises, keeps or clears the disc-error state from the drive status; true when no error is up.
bool DvdCheck();
// Completion of the probe read, at interrupt level.
void ForceReadCallback(long result, DVDFileInfo* fileInfo);
// Empty retrace callbacks, in place of the renderer's while the game is frozen or shutting down.
void EventPreRetraceCallback(uint32_t retraceCount);
void EventPostRetraceCallback(uint32_t retraceCount);

// 10 ms in time-base ticks.
extern uint32_t sEventAlarmTicks;
extern const int32_t sEventThreadPriority;
extern const int32_t sEventIdleThreadPriority;
extern OSThread sEventThread;
extern OSThread sEventIdleThread;
extern OSAlarm sEventAlarm;
// The pending request, 0 when none. Stored by the button callbacks at interrupt level and by the
// game's threads, read by the event thread.
extern std::atomic<int32_t> s_RequestedReset;
// A disc-error message is up.
extern bool s_DiskError;
// The last drive status that raised or kept an error.
extern int32_t s_nPreviousErrorState;
// Disc errors raised since start.
extern uint32_t gNumDiskErrors;
// The probe read has completed: set by its completion at interrupt level, taken by the event
// thread.
extern std::atomic<bool> s_doneRead;
