// Holds a mutex for the lifetime of a scope: acquired with an infinite wait, released at the end.
#pragma once

#include "base/thread/EMutex.h"

class EAutoMutex {
 public:
  explicit EAutoMutex(EMutex& mutex) : m_mutex(mutex) { m_mutex.Acquire(ESyncObject::kInfinite); }
  ~EAutoMutex() { m_mutex.Release(); }
  EAutoMutex(const EAutoMutex&) = delete;
  EAutoMutex& operator=(const EAutoMutex&) = delete;

 private:
  EMutex& m_mutex;
};
