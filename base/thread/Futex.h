// A recursive lock for the thread-safe shared pointers: uncontended locking only counts; a thread
// that finds the lock held by another sleeps on a semaphore until the owner's last unlock wakes it.
#pragma once

#include <cstdint>

#include "base/thread/AtomicInt.h"
#include "platform/os/os.h"

namespace Qv {
namespace Thread {

class Futex {
 public:
  Futex();
  ~Futex() = default;
  Futex(const Futex&) = delete;
  Futex& operator=(const Futex&) = delete;

  void Lock();
  // Does nothing when the calling thread does not hold the lock.
  void Unlock();

  int GetNestingCount() const { return m_nesting; }

 private:
  AtomicInt<unsigned int> m_contention;  // threads holding or waiting, each nested lock counted
  int32_t m_nesting;
  OSThread* m_owner;
  OSSemaphore m_semaphore;
};

}  // namespace Thread
}  // namespace Qv
