/*
 * Holds the console engine's start-up steps, its movie-mode and audio-resume behaviour, the
 * sorting of disc drive statuses and the console's global objects. InitMemoryManager and
 * InitConsole run once, each behind its own flag; the first fills the arena bounds, the pool and
 * the buffers that the static getters hand out. The free functions sort a drive status into error,
 * neutral or working, and NgcDvdGetDriveStatus alters the raw status first when the engine may not
 * reset. ResumeMusic uses up the two pause flags that are set through the class's setters.
 */
#include "engine/ngc/ENgcEngine.h"

#include <cstring>

#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EMutex.h"
#include "engine/core/EngineHeapFreeMemory.h"
#include "engine/ngc/ENgcAudio.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/ngc/ENgcControllerManager.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcKeyboard.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcScheduler.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/ngc/EventThread.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"

void* ENgcEngine::s_pArenaLo = nullptr;
void* ENgcEngine::s_pArenaHi = nullptr;
void* ENgcEngine::s_pArena2Lo = nullptr;
void* ENgcEngine::s_pArena2Hi = nullptr;
ProtectedAllocPool* ENgcEngine::mpDLProtectedPool = nullptr;
void* ENgcEngine::mpSwizzledTextureWorkBuffer = nullptr;
void* ENgcEngine::mpTextureWorkBuffer = nullptr;
std::atomic<bool> ENgcEngine::m_displayingErrorMessage = false;
bool ENgcEngine::m_PausedSoundPlayer = false;
bool ENgcEngine::m_PausedActualAudio = false;
bool s_bShuttingDown = false;
DVDFileInfo s_forceRead;

// The console's singletons, constructed in this order (the clock manager is in its own unit).
EWiiControllerManager _wiiCtrlman;
EWiiMemoryCard _wiiMemCard;
ENgcAudio _ngcAudio;
ENgcAudioSampleManager _ngcAudioSampleMan;
ENgcControllerManager _ngcctrlman;
ENgcEngine _ngcEngine;
ENgcGraphics _ngcGfx;
ENgcKeyboard _ngcKeyboard;
ENgcRenderer _ngcRenderer;
EMutex ENgcRenderer::s_copyMutex;
EMutex _ngcCreateGXMutex;
ENgcScheduler _ngcSched;

namespace {
bool s_memoryManagerDone = false;
bool s_consoleDone = false;
}  // namespace

ENgcEngine::ENgcEngine() {
  _pEngine = this;
  // Video mode 1 with the 60 Hz setting off gets 1/50 s a retrace; every other combination gets
  // 1/60 s.
  _retracetime = (_iVideoMode == 1 && SCGetEuRgb60Mode() == 0) ? 0.02f : 0.016666668f;
  DVDSetAutoFatalMessaging(TRUE);
}

ENgcEngine::~ENgcEngine() = default;

bool ENgcEngine::Init() {
  m_secondFlag = false;
  OSInitFastCast();
  return EEngine::Init();
}

void ENgcEngine::EnterMovieMode() {
  EEngine::EnterMovieMode();
  _ngcRenderer.ForceDisableFullSceneAA(true);
  _ngcRenderer.ForceDisableFog(true);
}

void ENgcEngine::ExitMovieMode() {
  EEngine::ExitMovieMode();
  _ngcRenderer.ForceDisableFullSceneAA(false);
  _ngcRenderer.ForceDisableFog(false);
}

void ENgcEngine::PreFrameUpdate() { EEngine::PreFrameUpdate(); }

uint32_t ENgcEngine::GetClockCycles() { return OSGetTick(); }

bool ENgcEngine::InitMemoryManager() {
  if (s_memoryManagerDone) return true;
  // The flag goes up before the work, so a call made during the set-up returns at once instead of
  // starting it again.
  s_memoryManagerDone = true;

  // The layout has to exist before its bounds are copied and before ResourceHeap and TextureHeap
  // are asked for memory below.
  InitHeapLayout();
  InstallEngineHeapFreeMemory();
  const HeapLayout& layout = GetHeapLayout();
  s_pArenaLo = layout.mem1Lo;
  s_pArenaHi = layout.mem1Hi;
  s_pArena2Lo = layout.mem2Lo;
  s_pArena2Hi = layout.mem2Hi;

  void* dlMemory =
      ResourceHeap()->MallocAlignedWrapper(kDLPoolEntries * kDLObjectSize + 64, 64, 0, 0);
  // The pool object lives on MainHeap; the blocks it serves lie in the ResourceHeap memory taken
  // above.
  mpDLProtectedPool =
      new (MainHeap()) ProtectedAllocPool("EDL", dlMemory, kDLObjectSize, kDLPoolEntries);

  mpSwizzledTextureWorkBuffer =
      TextureHeap()->MallocAlignedWrapper(kTextureWorkBufferSize, 32, 0, 0);
  std::memset(mpSwizzledTextureWorkBuffer, 0, kTextureWorkBufferSize);
  mpTextureWorkBuffer = TextureHeap()->MallocAlignedWrapper(kTextureWorkBufferSize, 32, 0, 0);
  std::memset(mpTextureWorkBuffer, 0, kTextureWorkBufferSize);
  return true;
}

bool ENgcEngine::InitConsole() {
  if (s_consoleDone) return true;
  s_consoleDone = true;
  InitializeProfiler();
  DVDInit();
  StartEventThread();

  // On the console the open is repeated until the disc can be read. The disc stand-in's files do
  // not come and go, so a disc without the file would repeat for ever: that is a data folder
  // without the engine's index, reported as such.
  if (!DVDOpen(kProbeFileName, &s_forceRead)) {
    OSPanic(__FILE__, __LINE__, "the disc has no %s: the data folder lacks the resource index",
            kProbeFileName);
  }
  return true;
}

bool IsDriveStatusInError(int32_t status) {
  return status == DVD_STATE_NO_DISK || status == DVD_STATE_COVER_OPEN ||
         status == DVD_STATE_WRONG_DISK || status == DVD_STATE_RETRY;
}

bool IsDriveStatusNeutral(int32_t status) {
  return status == DVD_STATE_END || status == DVD_STATE_WAITING || status == DVD_STATE_PAUSING;
}

// Cover open followed by waiting stays an error, while waiting after a working drive stays no
// error. A status in neither group ends the error.
bool DriveErrorAfter(bool wasInError, int32_t status) {
  if (IsDriveStatusInError(status)) return true;
  return IsDriveStatusNeutral(status) && wasInError;
}

bool ENgcEngine::IsResetting() { return s_bShuttingDown; }

int32_t ENgcEngine::NgcDvdGetDriveStatus() {
  const int32_t status = DVDGetDriveStatus();
  // Cover open is not in this list, so it is reported as it is even when no reset is allowed.
  // Pausing counts as neutral in DriveErrorAfter, so a status changed here neither raises nor
  // clears a remembered error.
  if ((status == DVD_STATE_NO_DISK || status == DVD_STATE_WRONG_DISK ||
       status == DVD_STATE_RETRY) &&
      _pEngine != nullptr && !_pEngine->CanReset()) {
    return DVD_STATE_PAUSING;
  }
  return status;
}

void ENgcEngine::ResumeMusic() {
  gAudioEnabled = 1;
  // A player is resumed only if its flag says it was paused, and the flag is dropped even when
  // there is no player to resume. Effects and movie sound have no flag and are resumed on every
  // call.
  if (m_PausedSoundPlayer && gResumeSoundPlayer != nullptr) gResumeSoundPlayer();
  m_PausedSoundPlayer = false;
  if (_pActualAudio != nullptr && m_PausedActualAudio) _pActualAudio->ResumeMusic();
  m_PausedActualAudio = false;
  if (_pActualAudio != nullptr) _pActualAudio->ResumeFX();
  ENgcMovie::PauseSound(false);
}
