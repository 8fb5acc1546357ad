/*
 * Passes frame and display-list calls straight to the renderer, while Init sets up a thread whose
 * Main blocks on the message queue.
 */
#include "engine/ngc/ENgcScheduler.h"

#include "engine/ngc/ENgcRenderer.h"

ENgcScheduler::ENgcScheduler() { _pSched = this; }

ENgcScheduler::~ENgcScheduler() {
  // Another scheduler may have registered since; its pointer must survive this one's end.
  if (_pSched == this) _pSched = nullptr;
}

bool ENgcScheduler::Init() {
  if (GetOSThread() != nullptr) return true;
  // Clears a queue left from an earlier thread. The new one must exist before Start, because Main
  // receives from it at once.
  m_queue.Destroy();
  if (!m_queue.Create(kQueueSlots)) return false;
  SetThreadName("Scheduler");
  if (!Create(kThreadPriority, kStackSize, nullptr)) {
    m_queue.Destroy();
    return false;
  }
  Start();
  return true;
}

int ENgcScheduler::Main() {
  for (;;) {
    uintptr_t message = 0;
    // A failed receive is the one way out of the loop and ends the thread.
    if (!m_queue.Receive(&message, true)) return 0;
    // Commands would go back to their pool here; nothing sends any on this console.
    m_poolLock.Acquire(ESyncObject::kInfinite);
    m_poolLock.Release();
  }
}

void ENgcScheduler::QueueDisplayList(EDL* list, bool destroyAfter) {
  _ngcRenderer.QueueDisplayList(list, destroyAfter);
}

void ENgcScheduler::QueueSetupFrameBuffer(int parity) { _ngcRenderer.QueueBeginFrame(parity); }

void ENgcScheduler::QueueSwapBuffer(int parity, int minRetraces) {
  _ngcRenderer.QueueSwap(parity, minRetraces);
}

void ENgcScheduler::QueueCompletionEvent(EEvent& event) { _ngcRenderer.QueueEndFrame(&event); }

void ENgcScheduler::Flush() { _ngcRenderer.Flush(); }

void ENgcScheduler::TextureLoadsComplete(ESchedCommand*) {}

void ENgcScheduler::RenderingComplete(ESchedCommand*) {}

void ENgcScheduler::RendFrameComplete(ESchedCommand*) {}
