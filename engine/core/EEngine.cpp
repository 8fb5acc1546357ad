/*
 * Starts the engine's subsystems, paces its frames and shuts it down again. Init brings up the
 * subsystems, starts the clocks and primes the frame event. Each frame then begins in
 * PreFrameUpdate, which waits on that event, turns the elapsed time into the global time steps and
 * updates input, graphics and loading; PostFrameUpdate closes the drawing. FrameComplete hands the
 * event to the scheduler, which closes the loop with the display. Apart from graphics, which
 * start-up requires, subsystems reached through a null pointer are skipped.
 */
#include "engine/core/EEngine.h"

#include <atomic>

#include "base/EMat4.h"
#include "base/EQuat.h"
#include "base/EVec3.h"
#include "base/core/EClockMan.h"
#include "base/file/ENgcFileSystem.h"
#include "base/memory/HeapInfo.h"
#include "base/thread/ESleep.h"
#include "engine/core/Background.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EFrameAllocGroup.h"
#include "engine/effects/EffectsManager.h"
#include "engine/effects/EffectsMath.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EScheduler.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/ngc/EMemoryCard.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EAmbientScoreManager.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/EAudioStreamManager.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EMovieMan.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResPrefetch.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EScratchBuffMan.h"
#include "engine/resource/ESocialAnimationSetManager.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/EffectsSequencerManager.h"

EEngine* _pEngine = nullptr;

float _retracetime = 1.0f / 60.0f;
int32_t _d_retraces = 1;
uint32_t _retracecount = 0;
float _dt = 1.0f / 60.0f;
float _dtlim15 = 1.0f / 60.0f;
// A lower bound on _dt, despite the word limiter: it equals two retraces at 60 Hz, so a frame of
// one retrace still advances the time step by 0.0333 s.
float _frameTimeLimiter = 0.033333335f;
uint32_t _framecount = 0;
uint32_t _evenodd = 0;
float _cputime = 1.0f / 60.0f;
// These shared constants get their values in the EEngine constructor, so read them only after it
// has run.
EMat4 _mId;
EQuat _qId;
EVec3 _vZero;
EVec3 _vAxes[3];

namespace {
constexpr float kDtLimit15 = 0.06666667f;
}  // namespace

EEngine::EEngine() : EGlobalManagerClient(kManagerOrder), m_frameEvent(kFrameEventMax) {
  // Mode 1 has 50 retraces a second, the others 60. The mode is read here, so it must be set
  // before the engine is constructed.
  _retracetime = _iVideoMode == 1 ? 0.02f : 1.0f / 60.0f;
  _mId.Id();
  _qId.Id();
  _vZero.Set(0.0f, 0.0f, 0.0f);
  _vAxes[0].Set(1.0f, 0.0f, 0.0f);
  _vAxes[1].Set(0.0f, 1.0f, 0.0f);
  _vAxes[2].Set(0.0f, 0.0f, 1.0f);
}

EEngine::~EEngine() {
  if (_pEngine == this) _pEngine = nullptr;
}

// Unlike the destructor, this clears the global without checking that it points to this object.
void EEngine::ManagedShutdown() { _pEngine = nullptr; }

bool EEngine::Init() {
  // On failure the clocks stay unstarted and the frame event gets no signals, so no frame may be
  // run.
  if (!InitSubsystems()) return false;
  _sysclock.Start();
  m_frameClock.Start();
  // The first two frames do not wait for the display.
  m_frameEvent.Signal();
  m_frameEvent.Signal();
  // The effects' random numbers start from the clock.
  Effects::SetSeed2(int(GetClockCycles()));
  Effects::PreComputeRand32Table();
  m_initialised = true;
  return true;
}

// The order matters: the file system and graphics come up before the resource managers, whose
// set-up ends by loading the system font through graphics. Null graphics fails the start-up, while
// a null clock manager, controller manager, memory card or audio is passed over.
bool EEngine::InitSubsystems() {
  if (_pClockMan != nullptr) _pClockMan->Init();
  if (!InitFileSystem()) return false;
  if (_pGfx == nullptr || !_pGfx->Init()) return false;
  _scratchBuffMan.Init();
  if (!InitResourceManagers()) return false;
  Effects::InitializeEffectsSystem();
  // A controller manager or save device that exists and cannot start ends the start-up.
  if (_pCtrlMan != nullptr && !_pCtrlMan->Init()) return false;
  if (_pMemoryCard != nullptr && !_pMemoryCard->InitMemoryCard()) return false;
  if (_pActualAudio != nullptr) _pActualAudio->InitAudio();
  return true;
}

bool EEngine::InitFileSystem() { return _zemFileSys.Init(EFile::kDeviceDisc); }

bool EEngine::InitResourceManagers() {
  // The loader and the background work start ahead of the managers and are stopped after them in
  // ShutdownResourceManagers.
  if (_pResLoader != nullptr) _pResLoader->Init();
  if (_pBackground != nullptr) _pBackground->Init();
  _shaderman.Init("shaders");
  _textureman.Init("textures");
  _animman.Init("animations");
  _modelman.Init("models");
  if (_pAudiosampleman != nullptr) _pAudiosampleman->Init("samples");
  _characterman.Init("characters");
  _datasetman.Init("datasets");
  _quickdataman.Init("quickdatas");
  _flashman.Init("flashes");
  g_effectsAttachmentMan.Init("effectsAttachments");
  g_effectsEmitterMan.Init("effectsEmitters");
  g_effectsSequencerMan.Init("effectsSequencers");
  _fontman.Init("fonts");
  _quelttreesetman.Init("quelttreesets");
  _audiostreamman.Init("audiostreams");
  _movieman.Init("movies");
  _binaryman.Init("binaries");
  g_socialanimationsetman.Init("socialanimationsets");
  g_ambientscoreman.Init("ambientscores");
  g_soundtrackdataman.Init("soundtrackdatas");
  g_soundeventman.Init("soundevents");
  g_notetracksman.Init("notetracks");
  _resPrefetch.Init();
  if (_pGfx != nullptr) _pGfx->LoadSystemFont();
  return true;
}

void EEngine::ShutdownResourceManagers() {
  // The font goes first, while the managers are still up. The managers do not follow the reverse
  // of their start order; only the loader and background are kept for the end.
  if (_pGfx != nullptr) _pGfx->DeleteSystemFont();
  _resPrefetch.Shutdown();
  _flashman.Shutdown();
  _datasetman.Shutdown();
  if (_pAudiosampleman != nullptr) _pAudiosampleman->Shutdown();
  _audiostreamman.Shutdown();
  _quickdataman.Shutdown();
  _binaryman.Shutdown();
  _movieman.Shutdown();
  _animman.Shutdown();
  _characterman.Shutdown();
  _modelman.Shutdown();
  _fontman.Shutdown();
  _shaderman.Shutdown();
  _textureman.Shutdown();
  g_ambientscoreman.Shutdown();
  g_socialanimationsetman.Shutdown();
  g_soundtrackdataman.Shutdown();
  g_soundeventman.Shutdown();
  g_notetracksman.Shutdown();
  g_effectsAttachmentMan.Shutdown();
  g_effectsEmitterMan.Shutdown();
  g_effectsSequencerMan.Shutdown();
  // The behaviour-tree-set manager is not shut down here.
  if (_pBackground != nullptr) _pBackground->Shutdown();
  if (_pResLoader != nullptr) _pResLoader->Shutdown();
}

void EEngine::EnterMovieMode() {
  if (_pResLoader != nullptr) _pResLoader->PauseLoads();
}

void EEngine::ExitMovieMode() {
  if (_pResLoader != nullptr) _pResLoader->UnPauseLoads();
}

void EEngine::PreFrameUpdate() {
  // The frame event is signalled each time a frame is shown; with its maximum of 2 the game is
  // never more than two frames ahead of the display.
  m_frameEvent.Wait(true);
  if (_pClockMan != nullptr) _pClockMan->Update();
  // Started after the wait, so _cputime leaves out the time spent waiting for the display.
  m_cpuClock.Start();
  _evenodd ^= 1u;
  ++_framecount;
  // Read and restarted at the same point each frame, so the elapsed time runs from one frame start
  // to the next, wait included. RetraceUpdate must come before the updates below, so that they see
  // this frame's _dt.
  const float elapsed = float(m_frameClock.GetSec());
  m_frameClock.Start();
  RetraceUpdate(elapsed);
  _frag.Update();
  if (_pCtrlMan != nullptr) _pCtrlMan->Update();
  if (_pGfx != nullptr) _pGfx->BeginFrame();
  if (_pResLoader != nullptr) _pResLoader->Update();
}

void EEngine::RetraceUpdate(float elapsedSeconds) {
  // Rounds to the nearest whole retrace. At 60 Hz, 0.040 s is 2.4 retraces and becomes 2, while
  // 0.045 s is 2.7 and becomes 3.
  int retraces = int(elapsedSeconds / _retracetime + 0.5f);
  // Less than half a retrace rounds to 0; raising it to 1 keeps _retracecount advancing every
  // frame.
  if (retraces < 1) retraces = 1;
  if (retraces > kMaxFrameRetraces) retraces = kMaxFrameRetraces;
  // The retrace callback also stores the count (when it shows a frame): both store it whole.
  std::atomic_ref<int32_t>(_d_retraces).store(retraces, std::memory_order_relaxed);
  // Adds the clamped number, so after a long stall the count grows by at most kMaxFrameRetraces.
  _retracecount += uint32_t(retraces);
  _dt = float(retraces) * _retracetime;
  // The floor applies to _dt alone: one retrace at 60 Hz gives 0.0167 s, raised to 0.0333 s, while
  // _d_retraces stays 1.
  if (_dt < _frameTimeLimiter) _dt = _frameTimeLimiter;
  // Caps the step at a fifteenth of a second for code that cannot take longer ones: a _dt of 0.1 s
  // gives 0.0667 s here.
  _dtlim15 = _dt < kDtLimit15 ? _dt : kDtLimit15;
}

void EEngine::PostFrameUpdate() {
  if (_pGfx != nullptr) {
    _pGfx->DrawTiming();
    _pGfx->EndFrame();
  }
  // Read after EndFrame, so the figure covers the whole frame from the end of the wait, drawing
  // included.
  _cputime = float(m_cpuClock.GetSec());
}

void EEngine::FrameComplete() {
  // Nothing is signalled here; the event is queued with the scheduler, and its later signal
  // releases a wait in PreFrameUpdate.
  if (_pSched != nullptr) _pSched->QueueCompletionEvent(m_frameEvent);
}

// Never returns. The sleep in each turn gives other threads time between checks.
void EEngine::Idle() {
  ESleep sleep;
  for (;;) {
    _ngcRenderer.CheckRenderFIFOError();
    sleep.Sleep(1);
  }
}

// Audio and effects stop before the resource managers. The shutdown signal comes last, so whoever
// waits for it finds this work finished.
void EEngine::ShutdownThreads(bool signal) {
  if (_pCtrlMan != nullptr) _pCtrlMan->Shutdown();
  if (_pActualAudio != nullptr) _pActualAudio->Shutdown();
  Effects::ShutdownEffectsSystem();
  ShutdownResourceManagers();
  if (signal) SignalShutdown();
}

namespace {
// Serves both HeapUseInfo and HeapInfo, which share Clear, name and heapNumber. Clearing comes
// first so that the name and number are set on an emptied record; a null record is ignored.
template <typename Info>
void ClearHeapInfo(Info* info, const char* name, uint32_t number) {
  if (info == nullptr) return;
  info->Clear();
  info->name = name;
  info->heapNumber = number;
}
}  // namespace

// This and the getters below measure no heap: they return a cleared record with a label and a
// fixed number.
void EEngine::GetMemoryUseSystemInfo(HeapUseInfo* info) { ClearHeapInfo(info, "System Heap", 31); }
void EEngine::GetSystemHeapInfo(HeapInfo* info) { ClearHeapInfo(info, "System Heap", 31); }
void EEngine::GetDMARingMemoryUseInfo(HeapUseInfo* info) { ClearHeapInfo(info, "DMA Ring", 28); }
void EEngine::GetDMARingHeapInfo(HeapInfo* info) { ClearHeapInfo(info, "DMA Ring", 28); }
void EEngine::GetTextureRingMemoryUseInfo(HeapUseInfo* info) {
  ClearHeapInfo(info, "Texture Ring", 29);
}
void EEngine::GetTextureRingHeapInfo(HeapInfo* info) { ClearHeapInfo(info, "Texture Ring", 29); }

void EEngine::ClearCurrentLevel(ERLevel* level) {
  // Acts only on the current level, so dropping an old level after its successor was set leaves
  // the successor in place.
  if (m_currentLevel == level) m_currentLevel = nullptr;
}
