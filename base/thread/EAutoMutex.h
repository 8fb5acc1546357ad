// Holds a mutex for the lifetime of a scope: acquired with an infinite wait, released at the end.
#pragma once

#include "base/thread/EMutex.h"

class EAutoMutex {
 public:
  explicit EAutoMutex(EMutex& mutex) : mMutex(mutex) { mMutex.Acquire(ESyncObject::kInfinite); }
  ~EAutoMutex() { mMutex.Release(); }
  EAutoMutex(const EAutoMutex&) = delete;
  EAutoMutex& operator=(const EAutoMutex&) = delete;

 private:
  EMutex& mMutex;
};
