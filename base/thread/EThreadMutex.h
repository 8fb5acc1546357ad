// A recursive mutex: the owning thread may acquire it again; another thread waits until the owner's
// nesting count returns to 0. The base mutex guards the owner and the nesting count; a second mutex
// is the lock proper.
#pragma once

#include "base/thread/EMutex.h"

class EThreadMutex : public EMutex {
 public:
  EThreadMutex();
  ~EThreadMutex() override;

  // Always waits, whatever the timeout; true.
  bool Acquire(unsigned int timeout) override;
  using EMutex::Acquire;
  // False, and nothing changes, when the calling thread does not hold the mutex.
  bool Release() override;
  using EMutex::Release;

 private:
  EMutex m_lock;
  OSThread* m_owner;
  int32_t m_nesting;
};
