// A lock of one unit (a semaphore of maximum 1, created free). Not recursive: a thread that
// acquires it twice blocks itself. Releasing a free mutex leaves it free.
#pragma once

#include "base/thread/ESemaphore.h"

class EMutex : public ESyncObject {
 public:
  EMutex();
  ~EMutex() override;
  EMutex(const EMutex&) = delete;
  EMutex& operator=(const EMutex&) = delete;

  bool Acquire(unsigned int timeout) override { return m_semaphore.Acquire(timeout); }
  // Only the holder releases a mutex, so the semaphore's release for holders applies; a second
  // release of a free mutex is still dropped.
  bool Release() override { return m_semaphore.ReleaseHeld(); }
  using ESyncObject::Release;
  // The same; the source file and line are not used.
  virtual bool Acquire(const char* file, int line, unsigned int timeout);
  virtual bool Release(const char* file, int line);

  // Runs fn() holding the mutex when it is free and the caller may take it without the blocking
  // road (ESemaphore::TryRunHoldingUnit); false, with fn not run, when it is held or the caller
  // must take the usual road (Acquire, then Release).
  template <class Fn>
  bool TryRunLocked(Fn&& fn) {
    return m_semaphore.TryRunHoldingUnit(fn);
  }

  // mutex++ acquires with an infinite wait, mutex-- releases.
  void operator++(int) { Acquire(kInfinite); }
  void operator--(int) { Release(); }

 private:
  ESemaphore m_semaphore;
};
