// The background thread itself: a queue of 32 command pointers served by the "Background" thread
// (engine priority 3, 32 KiB stack). The one object is a static of the engine core and publishes
// itself in _pBackground.
#pragma once

#include "base/thread/EMsgQueue.h"
#include "base/thread/ESemaphore.h"
#include "base/thread/EThread.h"
#include "engine/core/Background.h"

class BackgroundImpl : public Background, public EThread {
 public:
  static constexpr int kQueueSize = 32;
  static constexpr int kPriority = 3;
  static constexpr unsigned int kStackSize = 0x8000;

  BackgroundImpl();
  ~BackgroundImpl() override;

  bool Init() override;
  // Flushes, ends the thread and waits until it has left its loop, then destroys the queue.
  void Shutdown() override;
  void TerminateThread() override;
  bool IsCallingThread() override { return EThread::IsCallingThread(); }
  void Flush() override;
  bool SendCommand(BackgroundCmd* command) override;
  bool HasCommand() override { return !m_queue.IsEmpty(); }
  void SetPriority(int priority) override { EThread::SetPriority(priority); }

  int Main() override;

  bool IsInitialized() const { return m_initialised; }

 private:
  bool m_initialised;
  EMsgQueue m_queue;
  bool m_run;
  bool m_queueReady;
  // Released by the thread once it has left its loop, so that Shutdown can take the queue away.
  ESemaphore m_finished;
};

// The engine's one background thread object.
extern BackgroundImpl _background;
