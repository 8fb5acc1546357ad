/*
 * Runs a thread that alternates between serving messages and reading one step of a resource into
 * the scratch buffer. Init must come first: it takes the sizes and creates the queue before the
 * thread starts to use it. A begin message sets up the read state, Main then polls the queue
 * between steps, and Finish ends the prefetch but leaves the buffer held until ResetState.
 * Shutdown flushes, queues a quit and, from another thread, waits for Main to signal its end
 * before the queue is destroyed.
 */
#include "engine/resource/EResPrefetch.h"

#include "engine/core/EApp.h"
#include "engine/core/EEvent.h"
#include "engine/resource/EResourceManager.h"

EResPrefetch::EResPrefetch() {
  m_finished.Create(1, 0);
  ResetState();
}

EResPrefetch::~EResPrefetch() {
  if (m_queueReady.load(std::memory_order_acquire)) m_queue.Destroy();
}

void EResPrefetch::InitSizes() {
  m_bufferSize = _scratchBuffMan.GetBuffSize();
  m_blockSize = _pApp != nullptr ? _pApp->GetPrefetchBlockSize() : 0;
  // Rounded down: a 100-byte buffer with 32-byte blocks holds 3, and a block size of 0 gives 0.
  m_blocksPerBuffer = m_blockSize != 0 ? m_bufferSize / m_blockSize : 0;
}

bool EResPrefetch::Init() {
  if (m_initialised.load(std::memory_order_acquire)) return true;
  InitSizes();
  if (!m_queue.Create(kQueueSize)) return false;
  m_queueReady.store(true, std::memory_order_release);
  m_finished.Create(1, 0);
  SetThreadName("Resource Prefetcher");
  if (!Create(kPriority, kStackSize, nullptr)) {
    m_queue.Destroy();
    m_queueReady.store(false, std::memory_order_release);
    return false;
  }
  Start();
  m_initialised.store(true, std::memory_order_release);
  return true;
}

void EResPrefetch::Shutdown() {
  if (!m_initialised.load(std::memory_order_acquire)) return;
  Flush();
  TerminateThread();
  if (!EThread::IsCallingThread()) {
    m_finished.Acquire(ESyncObject::kInfinite);
    Destroy();
  }
  m_queue.Destroy();
  m_queueReady.store(false, std::memory_order_release);
  m_initialised.store(false, std::memory_order_release);
}

// Takes ownership in every case: the thread frees a queued message, and one that cannot be queued
// is freed here, so the caller must not touch it afterwards.
bool EResPrefetch::Send(EPrefetchMsg* message) {
  if (m_queueReady.load(std::memory_order_acquire) &&
      m_queue.Send(reinterpret_cast<uintptr_t>(message), true)) {
    return true;
  }
  delete message;
  return false;
}

void EResPrefetch::TerminateThread() {
  auto* message = new EPrefetchMsg;
  message->code = EPrefetchMsg::kQuit;
  Send(message);
}

void EResPrefetch::Flush() {
  // A begin still waiting in the queue counts as under way: otherwise a shutdown right after it
  // would end the thread in the middle of that prefetch, holding the scratch buffer for good.
  if ((!IsActive() && m_queue.IsEmpty()) || EThread::IsCallingThread() ||
      !m_queueReady.load(std::memory_order_acquire)) {
    return;
  }
  EEvent done(1);
  auto* message = new EPrefetchMsg;
  message->code = EPrefetchMsg::kFlush;
  message->event = &done;
  // The event lives on this stack, so the wait must last until the thread has signalled it; if the
  // message was not queued, nobody would signal.
  if (Send(message)) done.Wait(true);
}

bool EResPrefetch::AcquireBuffer(void* buffer, unsigned int code) {
  m_bufferStart = static_cast<uint8_t*>(buffer);
  m_writePtr = m_bufferStart;
  m_blocksRead = 0;
  return true;
}

void EResPrefetch::ResetState() {
  m_manager = nullptr;
  m_id = 0;
  m_readPos = m_size = m_startPos = 0;
  m_wholeBlocks = m_remainder = m_blocksRead = 0;
  m_writePtr = m_bufferStart = nullptr;
  SetProgress(0.0f);
  m_active.store(false, std::memory_order_release);
  if (_scratchBuffMan.GetCurrentUser() == this) _scratchBuffMan.ReleaseBuffer(this);
}

int EResPrefetch::Main() {
  for (;;) {
    uintptr_t word = 0;
    // While active the queue is only polled, so a message is picked up between two steps; when
    // idle the thread blocks in the Receive below.
    if (IsActive() && !m_queue.Receive(&word, false)) {
      LoadAnotherBlock();
      continue;
    }
    if (!IsActive() && !m_queue.Receive(&word, true)) break;
    if (!ProcessMessage(reinterpret_cast<EPrefetchMsg*>(word))) break;
  }
  m_finished.Release();
  return 0;
}

bool EResPrefetch::ProcessMessage(EPrefetchMsg* message) {
  if (message == nullptr) return true;
  switch (message->code) {
    case EPrefetchMsg::kQuit:
      delete message;
      return false;
    case EPrefetchMsg::kCancel:
      ResetState();
      if (message->event != nullptr) message->event->Signal();
      break;
    case EPrefetchMsg::kBegin:
      if (m_bufferSize != 0) BeginPrefetch(message->manager, message->id);
      break;
    // Runs the prefetch to its end here, leaving later messages queued until then.
    case EPrefetchMsg::kFlush:
      while (IsActive()) LoadAnotherBlock();
      if (message->event != nullptr) message->event->Signal();
      break;
    default:
      break;
  }
  delete message;
  return true;
}

void EResPrefetch::BeginPrefetch(EResourceManager* manager, uint32_t id) {
  _scratchBuffMan.TryAcquireBuffer(this, "e_resprefetch", 248);
  m_manager = manager;
  m_id = id;
  m_startPos = m_readPos = manager != nullptr ? manager->GetPos(id) : 0;
  m_size = manager != nullptr ? manager->GetSize(id) : 0;
  m_wholeBlocks = m_blockSize != 0 ? m_size / m_blockSize : 0;
  // With 32-byte blocks, 100 bytes make 3 blocks and 4 bytes over. With a block size of 0 the
  // whole size becomes the remainder.
  m_remainder = m_blockSize != 0 ? m_size % m_blockSize : m_size;
  SetProgress(0.0f);
  m_active.store(true, std::memory_order_release);
}

// Without a manager or a buffer nothing is read, yet the caller still counts the step, so the
// prefetch comes to its end.
void EResPrefetch::ReadStep(uint32_t bytes) {
  if (m_manager != nullptr && m_writePtr != nullptr)
    m_manager->ReadData(m_writePtr, m_readPos, bytes);
  if (m_writePtr != nullptr) m_writePtr += bytes;
  m_readPos += bytes;
}

void EResPrefetch::Finish() {
  SetProgress(1.0f);
  m_active.store(false, std::memory_order_release);
}

void EResPrefetch::LoadAnotherBlock() {
  if (!IsActive()) return;
  if (m_size > m_bufferSize) {
    // Only the first buffer-full of a large resource is read ahead.
    if (m_blocksRead < m_blocksPerBuffer) {
      ReadStep(m_blockSize);
      ++m_blocksRead;
      SetProgress(static_cast<float>(m_blocksRead) / static_cast<float>(m_blocksPerBuffer));
    }
    // Also ends at once when no block fits in the buffer, as the limit is then 0.
    if (m_blocksRead >= m_blocksPerBuffer) Finish();
  } else if (m_blocksRead < m_wholeBlocks) {
    ReadStep(m_blockSize);
    ++m_blocksRead;
    SetProgress(static_cast<float>(m_blocksRead) / static_cast<float>(m_wholeBlocks));
    // With a remainder, progress already shows 1 here while one more step is due, so IsActive
    // tells the end, not the progress.
    if (m_remainder == 0 && m_blocksRead == m_wholeBlocks) Finish();
  } else {
    // The bytes after the whole blocks; a resource with nothing left to read ends here too rather
    // than keeping the thread busy for ever.
    if (m_remainder != 0) ReadStep(m_remainder);
    Finish();
  }
}

// The engine's one prefetcher.
EResPrefetch _resPrefetch;
