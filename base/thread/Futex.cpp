#include "base/thread/Futex.h"

#include "base/thread/QvThread.h"

namespace Qv {
namespace Thread {

Futex::Futex() : mContention(0), mNesting(0), mOwner(nullptr), mSemaphore{} { OSInitSemaphore(&mSemaphore, 0); }

void Futex::Lock() {
  OSThread* self = GetThreadId();
  if (mContention.Increment() == 1) {
    mOwner = self;
  } else if (mOwner != self) {
    OSWaitSemaphore(&mSemaphore);
    mOwner = self;
  }
  ++mNesting;
}

void Futex::Unlock() {
  // Only the owner may unlock; anything else would corrupt the counts.
  if (mNesting == 0 || mOwner != GetThreadId()) return;
  if (--mNesting == 0) {
    mOwner = nullptr;
    if (mContention.Decrement() != 0) OSSignalSemaphore(&mSemaphore);
  } else {
    mContention.Decrement();
  }
}

}  // namespace Thread
}  // namespace Qv
