// The resource prefetcher, thread "Resource Prefetcher" (engine priority 6, 8 KiB stack): while it
// has nothing else to do it reads the first bytes of one resource, block by block, into the
// engine's scratch buffer, so that a later read of that resource can be served from memory. The
// block size comes from the application and the buffer from the scratch-buffer manager; with either
// at 0 the thread runs and serves its messages but reads nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/thread/EMsgQueue.h"
#include "base/thread/ESemaphore.h"
#include "base/thread/EThread.h"
#include "engine/resource/EResPrefetchFile.h"
#include "engine/resource/EScratchBuffMan.h"

class EEvent;
class EResourceManager;

// One message to the prefetcher, made with new by its sender and freed by the thread.
struct EPrefetchMsg {
  enum Code : uint32_t { kCancel = 0, kBegin = 1, kFlush = 2, kQuit = 3 };
  uint32_t code = kCancel;
  uint32_t id = 0;
  uint32_t unused = 0;
  EResourceManager* manager = nullptr;
  EEvent* event = nullptr;  // signalled when a cancel or a flush has been served
};

class EResPrefetch : public EScratchBuffUser, public EThread {
 public:
  static constexpr int kQueueSize = 2048;
  static constexpr int kPriority = 6;
  static constexpr unsigned int kStackSize = 0x2000;

  EResPrefetch();
  ~EResPrefetch() override;

  // Takes the sizes, creates the queue and starts the thread. False when the queue or the thread
  // cannot be made.
  bool Init();
  // The sizes alone: the buffer's from the scratch-buffer manager, the block size from the
  // application, and how many blocks fit in the buffer.
  void InitSizes();
  // Finishes a prefetch under way, ends the thread (waiting until it has gone) and destroys the
  // queue.
  void Shutdown();
  void TerminateThread();
  // When a prefetch is under way (or messages wait), waits until it has finished; otherwise returns
  // at once.
  void Flush();
  // Queues a message, waiting for room. False when there is no queue (the message is freed).
  bool Send(EPrefetchMsg* message);

  bool AcquireBuffer(void* buffer, unsigned int code) override;
  void ReleasedBuffer(EScratchBuffUser* user) override { ResetState(); }
  bool CanReleaseBuffer() const { return !IsActive() && m_queue.IsEmpty(); }

  int Main() override;
  // What a begin message does: takes the scratch buffer and starts reading the resource ahead.
  void BeginPrefetch(EResourceManager* manager, uint32_t id);
  // Reads one step of the current prefetch.
  void LoadAnotherBlock();
  void ResetState();

  bool IsInitialized() const { return m_initialised.load(std::memory_order_acquire); }
  bool IsActive() const { return m_active.load(std::memory_order_acquire); }
  float GetProgress() const { return m_progress.load(std::memory_order_relaxed); }
  uint32_t GetBlockSize() const { return m_blockSize; }
  uint32_t GetBufferSize() const { return m_bufferSize; }
  uint32_t GetBlocksPerBuffer() const { return m_blocksPerBuffer; }
  uint32_t GetBlocksRead() const { return m_blocksRead; }
  EResPrefetchFile& GetPrefetchFile() { return m_file; }

 private:
  // Serves one message; false for a quit.
  bool ProcessMessage(EPrefetchMsg* message);
  void ReadStep(uint32_t bytes);
  void SetProgress(float progress) { m_progress.store(progress, std::memory_order_relaxed); }
  // Ends the prefetch under way: progress 1, no longer active.
  void Finish();

  EResPrefetchFile m_file;
  EMsgQueue m_queue;
  // Set by the thread that starts and stops the prefetcher, read by any sender.
  std::atomic<bool> m_initialised{false};
  EResourceManager* m_manager = nullptr;
  uint32_t m_id = 0;
  uint32_t m_readPos = 0;
  uint32_t m_size = 0;
  uint32_t m_startPos = 0;
  uint32_t m_wholeBlocks = 0;
  uint32_t m_remainder = 0;
  uint32_t m_blockSize = 0;
  uint32_t m_bufferSize = 0;
  uint32_t m_blocksPerBuffer = 0;
  uint32_t m_blocksRead = 0;
  uint8_t* m_writePtr = nullptr;
  uint8_t* m_bufferStart = nullptr;
  // Written by the prefetcher's thread, read by others: a reader that sees the prefetch ended also
  // sees the bytes it read.
  std::atomic<float> m_progress{0.0f};
  std::atomic<bool> m_active{false};
  std::atomic<bool> m_queueReady{false};
  ESemaphore m_finished;
};

extern EResPrefetch _resPrefetch;
