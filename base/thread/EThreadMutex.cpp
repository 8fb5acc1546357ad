#include "base/thread/EThreadMutex.h"

EThreadMutex::EThreadMutex() : mOwner(nullptr), mNesting(0) {}

EThreadMutex::~EThreadMutex() = default;

bool EThreadMutex::Acquire(unsigned int timeout) {
  OSThread* self = OSGetCurrentThread();
  for (;;) {
    EMutex::Acquire(kInfinite);
    if (mNesting != 0 && mOwner != self) {
      // Held by another thread: wait for the lock proper to come free, then look again.
      EMutex::Release();
      mLock.Acquire(kInfinite);
      mLock.Release();
      continue;
    }
    if (mNesting == 0) {
      mLock.Acquire(kInfinite);
      mOwner = self;
    }
    ++mNesting;
    EMutex::Release();
    return true;
  }
}

bool EThreadMutex::Release() {
  EMutex::Acquire(kInfinite);
  if (mNesting == 0 || mOwner != OSGetCurrentThread()) {
    EMutex::Release();
    return false;
  }
  if (mNesting == 1) {
    mLock.Release();
    mOwner = nullptr;
  }
  --mNesting;
  EMutex::Release();
  return true;
}
