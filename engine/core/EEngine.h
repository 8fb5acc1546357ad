// The engine object: initialises the engine's subsystems in a fixed order, runs the engine's half
// of every frame (waits for the display, measures the frame time, opens and closes the graphics
// frame), shuts the engine's threads down for a console reset, and runs the GPU watchdog on the
// initial thread. The console's engine (ENgcEngine) derives from it and publishes itself through
// _pEngine. A global manager client with start order 5.
//
// Per frame, on the application thread:
//   _pEngine->PreFrameUpdate();   // waits until at most one other frame is ahead of the display
//   ... the game's update and drawing ...
//   _pEngine->PostFrameUpdate();  // ends the graphics frame
#pragma once

#include <cstdint>

#include "base/core/EClock.h"
#include "base/core/EGlobalManagerClient.h"
#include "engine/core/EEvent.h"

class EMat4;
class EQuat;
class EVec3;
class ERLevel;
struct HeapInfo;
struct HeapUseInfo;

// The video standard the program is built for: 1 is the 50 Hz standard, whose consoles also offer a
// 60 Hz mode.
inline constexpr int _iVideoMode = 1;

class EEngine : public EGlobalManagerClient {
 public:
  static constexpr int kManagerOrder = 5;
  // The frame event counts at most this many shown frames: the game runs at most two frames ahead.
  static constexpr int kFrameEventMax = 2;
  static constexpr int kMaxFrameRetraces = 15;

  // Sets _retracetime for the build's video standard and the identity and axis constants.
  EEngine();
  ~EEngine() override;
  EEngine(const EEngine&) = delete;
  EEngine& operator=(const EEngine&) = delete;

  bool ManagedStartup() override { return true; }
  // Clears _pEngine.
  void ManagedShutdown() override;

  // Initialises the subsystems, starts the system and frame clocks and signals the frame event
  // twice so that the first two frames do not wait. False when a subsystem fails; nothing is shown.
  virtual bool Init();
  // Pause and resume the resource loader's loads.
  virtual void EnterMovieMode();
  virtual void ExitMovieMode();
  // Waits on the frame event, advances the clocks and the frame counters, sets _dt from the
  // retraces the frame lasted, begins the graphics frame.
  virtual void PreFrameUpdate();
  // Draws the timing display, ends the graphics frame and records the CPU time of the frame.
  virtual void PostFrameUpdate();
  // The initial thread's loop: the GPU watchdog every millisecond. Never returns.
  [[noreturn]] virtual void Idle();
  // Stops the engine's threads for a console reset.
  virtual void ShutdownThreads(bool signal);
  virtual void Reboot() {}
  virtual uint32_t GetClockCycles() { return 0; }
  // Clear the record and fill in its name and heap number: "System Heap" 31, "DMA Ring" 28,
  // "Texture Ring" 29.
  virtual void GetMemoryUseSystemInfo(HeapUseInfo* info);
  virtual void GetSystemHeapInfo(HeapInfo* info);
  virtual void GetDMARingMemoryUseInfo(HeapUseInfo* info);
  virtual void GetDMARingHeapInfo(HeapInfo* info);
  virtual void GetTextureRingMemoryUseInfo(HeapUseInfo* info);
  virtual void GetTextureRingHeapInfo(HeapInfo* info);
  virtual void ResetRingPeakUsage() {}
  virtual bool InitSubsystems();
  virtual bool InitFileSystem();
  virtual bool InitResourceManagers();
  virtual void ShutdownResourceManagers();
  virtual void SignalShutdown() {}

  // Converts the measured frame time into whole retraces (1 to 15) and sets _dt from them, never
  // below 1/30 s.
  void RetraceUpdate(float elapsedSeconds);
  // Has the scheduler signal the frame event once the frame being ended is shown.
  void FrameComplete();
  // The least number of retraces a frame stays on the screen.
  int GetMinRetraces() const { return 1; }

  bool CanReset() const { return m_resetAllowed; }
  void SetResetAllowed(bool allowed) { m_resetAllowed = allowed; }
  bool IsTryingToSave() const { return m_tryingToSave; }
  void SetTryingToSave(bool trying) { m_tryingToSave = trying; }
  ERLevel* GetCurrentLevel() const { return m_currentLevel; }
  void SetCurrentLevel(ERLevel* level) { m_currentLevel = level; }
  // Clears the current level only when it is `level`.
  void ClearCurrentLevel(ERLevel* level);
  bool IsInitialised() const { return m_initialised; }
  EEvent& GetFrameEvent() { return m_frameEvent; }

 protected:
  bool m_initialised = false;
  // Cleared by the console engine's Init; nothing sets it.
  bool m_secondFlag = false;
  bool m_resetAllowed = true;
  bool m_tryingToSave = false;
  EClock m_frameClock;
  EClock m_cpuClock;
  ERLevel* m_currentLevel = nullptr;
  EEvent m_frameEvent;
};

// The engine; null before the console's engine is constructed.
extern EEngine* _pEngine;

// Frame timing, written by the application thread (and _d_retraces also by the video retrace).
extern float _retracetime;       // seconds of one video retrace
extern int32_t _d_retraces;      // retraces the last frame lasted, 1 to 15
extern uint32_t _retracecount;   // running sum of _d_retraces
extern float _dt;                // the frame time every update uses, never below 1/30 s
extern float _dtlim15;           // _dt capped at 1/15 s
extern float _frameTimeLimiter;  // the lower bound of _dt
extern uint32_t _framecount;     // frames since start
extern uint32_t _evenodd;        // 0 or 1, flipped every frame
extern float _cputime;           // seconds of the last frame's work
extern EMat4 _mId;
extern EQuat _qId;
extern EVec3 _vZero;
extern EVec3 _vAxes[3];
