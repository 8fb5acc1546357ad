// The console's engine object, the one engine (_ngcEngine, published through _pEngine). Before the
// game runs it lays the heaps out over the two memory arenas, makes the display-list pool and the
// two texture work buffers, starts the disc and opens the resource index once for the disc-error
// probe; it picks the retrace length for the video standard, switches full-scene anti-aliasing and
// fog off for full-screen movies, and answers the disc and reset state that the application's frame
// reads.
//
// This unit also constructs the console's singletons, in this order: the Wii-remote controller
// manager, the save device, the audio device, the controller-port manager, the engine, the graphics
// device, the keyboard, the renderer, the renderer's locks and the scheduler. InitConsole starts
// the console event thread (EventThread.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/EEngine.h"
#include "engine/graphics/EDL.h"

class ProtectedAllocPool;
struct DVDFileInfo;

class ENgcEngine : public EEngine {
 public:
  // Display-list objects served by the display-list pool.
  static constexpr uint32_t kDLPoolEntries = 4000;
  // Block size of the display-list pool: one display-list object.
  static constexpr uint32_t kDLObjectSize = sizeof(EDL);
  static constexpr uint32_t kTextureWorkBufferSize = 262144;
  // The file opened at start-up for the disc-error probe.
  static constexpr const char* kProbeFileName = "data/index.ind";

  // Publishes the engine in _pEngine, sets _retracetime for the video standard and lets the console
  // show fatal disc errors itself.
  ENgcEngine();
  ~ENgcEngine() override;

  // Sets up the fast float conversions, then the engine's Init.
  bool Init() override;
  // The base step, then full-scene anti-aliasing and fog forced off (on again when leaving).
  void EnterMovieMode() override;
  void ExitMovieMode() override;
  void PreFrameUpdate() override;
  // The console's time base.
  uint32_t GetClockCycles() override;

  // Builds the heap layout once (when the first allocation has not already done so), then the
  // display-list pool in ResourceHeap and the two zero-filled texture work buffers in TextureHeap.
  // Later calls return true at once.
  static bool InitMemoryManager();
  // Once: starts the disc and opens the probe file, which stays open for the whole run. Later calls
  // return true at once. A disc without the probe file halts the program with a message.
  static bool InitConsole();
  static void InitializeProfiler() {}

  static ProtectedAllocPool* GetDLProtectedPool() { return mpDLProtectedPool; }
  static void* GetSwizzledTextureWorkBuffer() { return mpSwizzledTextureWorkBuffer; }
  static void* GetTextureWorkBuffer() { return mpTextureWorkBuffer; }

  // The program is being shut down (the frame is skipped from then on).
  static bool IsResetting();
  // The drive's status, with no disc (4), wrong disc (6) and retry (11) reported as pausing (8)
  // while the engine may not reset.
  static int32_t NgcDvdGetDriveStatus();
  // A disc-error message has been shown and no game frame has been shown since. Set by the event
  // thread, cleared by the retrace callback at interrupt level, read by the game's threads.
  static bool IsDisplayingErrorMessage() {
    return m_displayingErrorMessage.load(std::memory_order_acquire);
  }
  static void SetIsDisplayingErrorMessage(bool on) {
    m_displayingErrorMessage.store(on, std::memory_order_release);
  }
  static void SetHasPausedActualAudio(bool on) { m_PausedActualAudio = on; }
  static void SetHasPausedSoundPlayer(bool on) { m_PausedSoundPlayer = on; }
  // Turns the audio back on after a disc error and resumes what the error paused.
  static void ResumeMusic();

  // The bounds of the two arenas as the console reported them at start.
  static void* s_pArenaLo;
  static void* s_pArenaHi;
  static void* s_pArena2Lo;
  static void* s_pArena2Hi;
  static ProtectedAllocPool* mpDLProtectedPool;
  static void* mpSwizzledTextureWorkBuffer;
  static void* mpTextureWorkBuffer;
  static std::atomic<bool> m_displayingErrorMessage;
  static bool m_PausedSoundPlayer;
  static bool m_PausedActualAudio;
};

// How the console layer reads the drive status (the disc library's values): a disc error is up
// after no disc, cover open, wrong disc and retry; idle, waiting and pausing leave the error state
// as it was; every other status shows the drive working.
bool IsDriveStatusInError(int32_t status);
bool IsDriveStatusNeutral(int32_t status);
// A remembered disc error after the status: set by an error status, kept by a neutral one, cleared
// by any other.
bool DriveErrorAfter(bool wasInError, int32_t status);

// Set once the program has been prepared for shut-down; never cleared.
extern bool s_bShuttingDown;
// The probe file, open from InitConsole on.
extern DVDFileInfo s_forceRead;

extern ENgcEngine _ngcEngine;
