// The console's GPU scheduler: every command runs at once on the calling thread through the
// renderer (_ngcRenderer). Its own "Scheduler" thread only waits on a message queue that nothing
// sends to, so it keeps no pool of queued commands.
#pragma once

#include "base/thread/EMsgQueue.h"
#include "base/thread/EMutex.h"
#include "engine/graphics/EScheduler.h"

struct ESchedCommand;

class ENgcScheduler : public EScheduler {
 public:
  static constexpr int kQueueSlots = 10;
  static constexpr int kThreadPriority = 9;
  static constexpr uint32_t kStackSize = 16384;

  // Publishes the scheduler in _pSched.
  ENgcScheduler();
  ~ENgcScheduler() override;

  // Creates the message queue and starts the "Scheduler" thread; false when either cannot be made.
  // While the thread exists a second call changes nothing and answers true.
  bool Init() override;
  // Receives and drops messages for ever.
  int Main() override;
  // Executes the list at once on the renderer; with `destroyAfter` the device then deallocates it.
  void QueueDisplayList(EDL* list, bool destroyAfter) override;
  void QueueSetupFrameBuffer(int parity) override;
  void QueueSwapBuffer(int parity, int minRetraces) override;
  void QueueCompletionEvent(EEvent& event) override;
  void Flush() override;
  int GetLastRetraceCount() override { return 1; }
  // Completion notices of queued commands: nothing is queued on this console, so they do nothing.
  void TextureLoadsComplete(ESchedCommand* command);
  void RenderingComplete(ESchedCommand* command);
  void RendFrameComplete(ESchedCommand* command);

 private:
  EMsgQueue m_queue;
  EMutex m_poolLock;
};

extern ENgcScheduler _ngcSched;
