// The engine's GPU scheduler: the graphics device hands it each frame's commands in order (set up
// the frame buffer, the frame's completion event, the buffer swap, flushes). The console's
// scheduler runs every command at once on the calling thread. It counts the video retraces and the
// frames shown. The one scheduler is reached through _pSched.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/thread/EThread.h"

class EDL;
class EEvent;

class EScheduler : public EThread {
 public:
  EScheduler() = default;
  ~EScheduler() override = default;

  // Starts the scheduler; false when it cannot.
  virtual bool Init() = 0;
  // Prepares the frame buffer of the field `parity` (0 or 1) for a new frame.
  virtual void QueueSetupFrameBuffer(int parity) = 0;
  // Shows the frame of field `parity` for at least `minRetraces` retraces.
  virtual void QueueSwapBuffer(int parity, int minRetraces) = 0;
  // `event` is signalled once the frame ended now has been shown.
  virtual void QueueCompletionEvent(EEvent& event) = 0;
  // Executes the list after everything queued before it; with `destroyAfter` the list is destroyed
  // through the graphics device once executed. This base executes nothing and only destroys; the
  // console's scheduler (ENgcScheduler) has its renderer execute the list.
  virtual void QueueDisplayList(EDL* list, bool destroyAfter);
  // Returns once the GPU has finished everything sent before.
  virtual void Flush() = 0;
  virtual int GetLastRetraceCount() = 0;

  // Counted at interrupt level by the video retrace and read by any thread; the counts order
  // nothing else.
  void IncVBlankCount() { m_vblankCount.fetch_add(1, std::memory_order_relaxed); }
  void IncFrameCount() { m_frameCount.fetch_add(1, std::memory_order_relaxed); }
  uint32_t GetVBlankCount() const { return m_vblankCount.load(std::memory_order_relaxed); }
  uint32_t GetFrameCount() const { return m_frameCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> m_vblankCount{0};
  std::atomic<uint32_t> m_frameCount{0};
};

// The scheduler; null before the console's scheduler is constructed.
extern EScheduler* _pSched;
