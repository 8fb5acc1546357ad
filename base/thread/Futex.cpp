#include "base/thread/Futex.h"

#include "base/thread/QvThread.h"

namespace Qv {
namespace Thread {

Futex::Futex() : m_contention(0), m_nesting(0), m_owner(nullptr), m_semaphore{} {
  OSInitSemaphore(&m_semaphore, 0);
}

void Futex::Lock() {
  OSThread* self = GetThreadId();
  if (m_contention.Increment() == 1) {
    m_owner = self;
  } else if (m_owner != self) {
    OSWaitSemaphore(&m_semaphore);
    m_owner = self;
  }
  ++m_nesting;
}

void Futex::Unlock() {
  // Only the owner may unlock; anything else would corrupt the counts.
  if (m_nesting == 0 || m_owner != GetThreadId()) return;
  if (--m_nesting == 0) {
    m_owner = nullptr;
    if (m_contention.Decrement() != 0) OSSignalSemaphore(&m_semaphore);
  } else {
    m_contention.Decrement();
  }
}

}  // namespace Thread
}  // namespace Qv
