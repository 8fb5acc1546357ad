/*
 * Runs a high-priority thread that polls for reset requests and disc errors, freezes the game
 * behind a message while the disc cannot be read, and shuts the game down on request. An alarm
 * resumes the thread, which makes a pass and suspends itself again, or keeps polling while an
 * error is up. Button callbacks only store a request, and the thread carries it out. A disc error
 * starts a spinning thread that starves the game; a forced read that completes lets the game run
 * again.
 */
#include "engine/ngc/EventThread.h"

#include "base/file/ENgcFileSystem.h"
#include "base/thread/ESleep.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/DvdErrorMessages.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcAudio.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/ngc/FrameBufferPixels.h"
#include "engine/ngc/XOSFont.h"
#include "platform/dvd/dvd.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

constexpr uint32_t kStackSize = 4096;
constexpr int kMessageTop = 180;

uint8_t sEventThreadStack[kStackSize];
uint8_t sEventIdleThreadStack[kStackSize];

// The renderer's retrace callbacks while the event thread's empty ones stand in for them.
VIRetraceCallback sEventOldPostRetrace = nullptr;
VIRetraceCallback sEventOldPreRetrace = nullptr;
bool s_retraceCallbacksReplaced = false;
// The freeze thread has been resumed and not yet suspended again.
bool s_frozen = false;
// Disc reads need a 32-byte aligned buffer and a length that is a multiple of 32. The contents are
// never used.
alignas(32) uint8_t s_dummyReadLocation[32];
EventThreadHooks s_hooks;

bool IsBackgroundSaveInProgress() {
  // Without a hook no save is taken to be running, so a reset is not held up by it.
  return s_hooks.isBackgroundSaveInProgress != nullptr && s_hooks.isBackgroundSaveInProgress();
}

// True when the screens drew over the message and the frame buffer must be shown again.
bool DiskEjectUpdate() {
  return s_hooks.diskEjectUpdate != nullptr && s_hooks.diskEjectUpdate() != 0;
}

// What a drive status does to the disc-error state.
enum class DriveEffect { kNoChange, kClear, kRaise };

DriveEffect EffectOf(int32_t status) {
  // The error test comes first, so a status that satisfied both tests would raise the error.
  if (IsDriveStatusInError(status)) return DriveEffect::kRaise;
  if (IsDriveStatusNeutral(status)) return DriveEffect::kNoChange;
  // Busy, cover closed, motor stopped, ignored, canceled, fatal and unknown values.
  return DriveEffect::kClear;
}

// With interrupts disabled.
void ReplaceRetraceCallbacks() {
  // Both a disc error and a shutdown come here, and one can follow the other. A second pass would
  // save the empty callbacks as the old ones and lose the renderer's.
  if (s_retraceCallbacksReplaced) return;
  sEventOldPostRetrace = VISetPostRetraceCallback(&EventPostRetraceCallback);
  sEventOldPreRetrace = VISetPreRetraceCallback(&EventPreRetraceCallback);
  s_retraceCallbacksReplaced = true;
}

// With interrupts disabled.
void RestoreRetraceCallbacks() {
  // With nothing replaced the saved pointers are null, and setting them would remove the
  // renderer's callbacks.
  if (!s_retraceCallbacksReplaced) return;
  VISetPostRetraceCallback(sEventOldPostRetrace);
  VISetPreRetraceCallback(sEventOldPreRetrace);
  sEventOldPostRetrace = nullptr;
  sEventOldPreRetrace = nullptr;
  s_retraceCallbacksReplaced = false;
}

void StopRemoteMotors() {
  if (_wiiCtrlPads == nullptr) return;
  for (int32_t channel = 0; channel < 4; ++channel) WPADControlMotor(channel, WPAD_MOTOR_STOP);
}

void SleepMilliseconds(unsigned int milliseconds) {
  ESleep sleep;
  sleep.Sleep(milliseconds);
}

// Freezes the game and shows the message of the drive status.
void RaiseDiskError(int32_t status) {
  s_nPreviousErrorState = status;
  // Interrupts stay off until the freeze thread is ready, so no game thread runs between pausing
  // the sound and the freeze.
  BOOL level = OSDisableInterrupts();
  if (gPauseSoundPlayer != nullptr && gPauseSoundPlayer())
    ENgcEngine::SetHasPausedSoundPlayer(true);
  if (_pActualAudio != nullptr) {
    // The flag is set only if music was playing, so music that was already silent is not marked as
    // paused by the error.
    if (_pActualAudio->IsPlayingMusic()) {
      ENgcEngine::SetHasPausedActualAudio(true);
      _pActualAudio->PauseMusic();
    }
    _pActualAudio->PauseFX();
    _pActualAudio->Flush(true);
    _pActualAudio->Update();
    _pActualAudio->Update();
  }
  ENgcMovie::PauseSound(true);
  ENgcEngine::SetIsDisplayingErrorMessage(true);
  gAudioEnabled = 0;
  // No game frame is shown from now on.
  ReplaceRetraceCallbacks();
  // From now on no game thread runs.
  if (!s_frozen) {
    OSResumeThread(&sEventIdleThread);
    s_frozen = true;
  }
  OSRestoreInterrupts(level);

  // Video settings take effect at a retrace after VIFlush, so the waits make sure the old picture
  // is gone before drawing starts.
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  VIWaitForRetrace();
  VISetBlack(FALSE);
  StopRemoteMotors();

  // The message is drawn even before the game has started the video.
  const GXRenderModeObj* mode = _ngcRenderer.GetRenderMode();
  if (mode == nullptr) {
    int width = 0;
    int height = 0;
    _ngcRenderer.InitVideo(width, height);
    mode = _ngcRenderer.GetRenderMode();
  }
  SleepMilliseconds(33);

  void* xfb = _ngcRenderer.GetExternalFrameBuffer();
  const int width = mode->fbWidth;
  // The width is rounded up to 16 pixels, at two bytes each: a width of 630 counts as 640, and
  // with 480 lines that gives 614400 bytes.
  const int size = ((width + 15) & ~15) * mode->xfbHeight * 2;
  XOSFontStartup();
  XOSFontSetXFB(xfb, width, size);
  XFONTInit(width, uint32_t(size));
  XFONTSetFrameBuffer(xfb);
  XOSFontClearScreen();

  const uint16_t* text = ENgcGetDVDErrorString(status);
  int textWidth = 0;
  int lineUnits = 0;
  XOSFontGetStringLineSize(text, textWidth, lineUnits);
  XOSFontDrawString((width - textWidth) / 2, kMessageTop, text);

  // The text was drawn by the processor and may still be in its cache; the video hardware reads
  // main memory.
  DCFlushRange(xfb, uint32_t(size));
  VISetNextFrameBuffer(xfb);
  VIFlush();
  s_DiskError = true;
  ++gNumDiskErrors;
}

}  // namespace

// The timer runs at a quarter of the bus clock, so this is 10 milliseconds: 607500 ticks at 243
// MHz.
uint32_t sEventAlarmTicks = (OS_BUS_CLOCK / 4 / 1000) * 10;
const int32_t sEventThreadPriority = 0;
// A lower number is a higher priority, so the event thread still runs while this one spins.
const int32_t sEventIdleThreadPriority = 1;
OSThread sEventThread;
OSThread sEventIdleThread;
OSAlarm sEventAlarm;
std::atomic<int32_t> s_RequestedReset = kResetNone;
bool s_DiskError = false;
int32_t s_nPreviousErrorState = 0;
uint32_t gNumDiskErrors = 0;
std::atomic<bool> s_doneRead = false;

void SetEventThreadHooks(const EventThreadHooks& hooks) { s_hooks = hooks; }

bool (*gPauseSoundPlayer)() = nullptr;
void (*gResumeSoundPlayer)() = nullptr;

const EventThreadHooks& GetEventThreadHooks() { return s_hooks; }

void StartEventThread() {
  // The stack is passed as the address just past the array, because it grows downwards.
  OSCreateThread(&sEventThread, &EventThread, &sEventThread, sEventThreadStack + kStackSize,
                 kStackSize, sEventThreadPriority, OS_THREAD_ATTR_DETACH);
  OSSetThreadName(&sEventThread, "Console events");
  OSResumeThread(&sEventThread);
}

void* EventThread(void*) {
  // A new thread starts suspended, so this one takes no time until RaiseDiskError resumes it.
  OSCreateThread(&sEventIdleThread, &EventIdleThread, nullptr, sEventIdleThreadStack + kStackSize,
                 kStackSize, sEventIdleThreadPriority, OS_THREAD_ATTR_DETACH);
  OSSetThreadName(&sEventIdleThread, "Disc-error freeze");
  s_frozen = false;
  s_retraceCallbacksReplaced = false;
  sEventOldPostRetrace = nullptr;
  sEventOldPreRetrace = nullptr;
  OSSetPowerCallback(&PowerButtonCallback);
  OSSetResetCallback(&ResetCallback);
  OSCreateAlarm(&sEventAlarm);
  for (;;) {
    // The alarm fires once and must be set before the thread suspends itself, or nothing would
    // wake it.
    OSSetAlarm(&sEventAlarm, OSTime(sEventAlarmTicks), &EventAlarmHandler);
    OSSuspendThread(&sEventThread);
    for (;;) {
      if (_pActualAudio != nullptr) _pActualAudio->Update();
      ResetCheck();
      if (DvdCheck()) break;
      // While an error is up the console polls without waiting, above every other thread.
      OSSpinWait();
    }
  }
}

void EventAlarmHandler(OSAlarm*, OSContext*) {
  BOOL level = OSDisableInterrupts();
  OSResumeThread(&sEventThread);
  OSRestoreInterrupts(level);
}

void* EventIdleThread(void*) {
  volatile uint32_t counter = 0;
  for (;;) {
    counter = counter + 1;
    // Holds the core above every game thread while time runs on.
    OSSpinWait();
  }
}

void PowerButtonCallback() { s_RequestedReset.store(kResetPowerOff, std::memory_order_release); }

void ResetCallback() { s_RequestedReset.store(kResetRestart, std::memory_order_release); }

void RequestReset(ResetType type) { s_RequestedReset.store(type, std::memory_order_release); }

void ResetCheck() {
  const int32_t request = s_RequestedReset.load(std::memory_order_acquire);
  // The request is not cleared, so a refused reset is tried again on each pass until it is
  // allowed.
  if (request != kResetNone) PerformReset(ResetType(request));
}

bool PerformReset(ResetType type) {
  if (type == kResetNone || !TryPrepareForShutdown()) return false;
  // The OS calls below leave the program and do not return, so the cases need no break.
  switch (type) {
    case kResetPowerOff:
      OSShutdownSystem();
    case kResetRestart:
      if (ENgcEngine::IsDisplayingErrorMessage()) OSReturnToMenu();
      OSRestart(0);
    case kResetReturnToMenu:
      OSReturnToMenu();
    case kResetReturnToDataManager:
      OSReturnToDataManager();
    default:
      break;
  }
  return true;
}

bool TryPrepareForShutdown() {
  BOOL level = OSDisableInterrupts();
  // Checked with interrupts off, so no other thread can start a save between the test and the
  // replaced callbacks. A refusal changes nothing.
  const bool allowed = _pEngine != nullptr && _pEngine->CanReset() &&
                       !IsBackgroundSaveInProgress() && !_wiiMemCard.IsNandOperationInProgress();
  if (!allowed) {
    OSRestoreInterrupts(level);
    return false;
  }
  ReplaceRetraceCallbacks();
  OSRestoreInterrupts(level);

  s_bShuttingDown = true;
  _zemFileSys.ShutdownResetList();
  SleepMilliseconds(50);
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  VIWaitForRetrace();
  StopRemoteMotors();
  _ngcAudio.Shutdown();
  return true;
}

void ChangeExecutable(const char* path, const char* arg, ...) {
  if (!TryPrepareForShutdown()) return;
  // The list of arguments ends at a null pointer, cast so that it is passed as one.
  OSExecl(path, arg, static_cast<const char*>(nullptr));
}

bool DvdCheck() {
  const int32_t status = ENgcEngine::NgcDvdGetDriveStatus();
  switch (EffectOf(status)) {
    case DriveEffect::kClear:
      s_DiskError = false;
      break;
    case DriveEffect::kRaise:
      if (!s_DiskError) {
        RaiseDiskError(status);
      } else {
        // The message is not drawn again for a new error status; only the record follows the
        // drive.
        s_nPreviousErrorState = status;
      }
      break;
    case DriveEffect::kNoChange:
      break;
  }

  if (s_DiskError) {
    // A new read starts only when the last one has ended, so at most one is under way.
    if (DVDGetCommandBlockStatus(&s_forceRead.cb) == DVD_STATE_END) {
      s_doneRead.store(false, std::memory_order_relaxed);
      DVDReadAsyncPrio(&s_forceRead, s_dummyReadLocation, sizeof s_dummyReadLocation, 0,
                       &ForceReadCallback, 2);
    }
    if (DiskEjectUpdate()) {
      DCFlushRange(m_xfb, m_fbSize);
      VISetNextFrameBuffer(m_xfb);
      VIFlush();
    }
  }

  // A cleared status alone does not unfreeze the game; that waits for the forced read. The
  // exchange uses up the flag, so each completion is handled once.
  if (s_doneRead.exchange(false, std::memory_order_acquire)) {
    XOSFontShutdown();
    BOOL level = OSDisableInterrupts();
    // With interrupts off, the renderer's callbacks are back before any game thread can run.
    RestoreRetraceCallbacks();
    // Suspensions are counted, so an unmatched one would keep the next error's resume from
    // starting the freeze.
    if (s_frozen) {
      OSSuspendThread(&sEventIdleThread);
      s_frozen = false;
    }
    OSRestoreInterrupts(level);
  }
  return !s_DiskError;
}

void ForceReadCallback(long, DVDFileInfo*) { s_doneRead.store(true, std::memory_order_release); }

// Does nothing, so the renderer cannot swap in a game frame over the message or during shutdown.
void EventPreRetraceCallback(uint32_t) {}

void EventPostRetraceCallback(uint32_t) {}
