// A counting semaphore with a maximum count, over the OS semaphore. A release beyond the maximum is
// dropped.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/thread/ESyncObject.h"
#include "platform/os/OSFastPath.h"
#include "platform/os/os.h"

class ESemaphore : public ESyncObject {
 public:
  ESemaphore();
  ~ESemaphore() override;
  ESemaphore(const ESemaphore&) = delete;
  ESemaphore& operator=(const ESemaphore&) = delete;

  // Starts with `initialCount` units, or with `maxCount` when it is -1. Always true.
  bool Create(int maxCount, int initialCount);
  // Forgets the OS semaphore; later acquires fail and releases do nothing.
  void Destroy();

  // kInfinite waits for a unit; any other timeout tries once.
  bool Acquire(unsigned int timeout) override {
    if (m_semaphore == nullptr) return false;
    if (timeout == kInfinite) {
      OSWaitSemaphore(m_semaphore);
      return true;
    }
    return OSTryWaitSemaphore(m_semaphore) > 0;
  }
  // Runs fn() holding one unit, taken and given back without the blocking road, when a unit is
  // free, nobody waits and the caller holds the core with nothing pending for its next OS call;
  // false, with fn not run and nothing changed, otherwise (the caller then acquires and releases
  // the usual way). fn must make no OS call. No callback runs while fn does, and the count is as
  // before afterwards: the unit fn held is back, and nobody can have queued for it meanwhile.
  template <class Fn>
  bool TryRunHoldingUnit(Fn&& fn) {
    return m_semaphore != nullptr && OSFastPath::RunHoldingUnit(m_semaphore, fn);
  }
  // Adds a unit unless the count is at the maximum, with interrupts disabled.
  bool Release() override;
  using ESyncObject::Release;
  // The same for callers already at interrupt level (alarm and device callbacks).
  bool iRelease();
  // The same for a caller that gives back a unit it took (a mutex's holder), without an
  // interrupts-off section. While the caller holds a unit the count stays below the maximum unless
  // someone gives back a unit they did not take; so looking at the count and then signalling need
  // not be one atomic step. A count found at the maximum drops the release; the signal returns the
  // count before it atomically and so tells whether such a release slipped in between, and only
  // then is the surplus taken back. (The count is read in place, as OSGetSemaphoreCount reads it:
  // every pool call of the heaps releases a mutex this way.)
  bool ReleaseHeld() {
    if (m_semaphore == nullptr ||
        std::atomic_ref<int32_t>(m_semaphore->count).load(std::memory_order_acquire) >= m_maxCount)
      return true;
    if (OSSignalSemaphore(m_semaphore) >= m_maxCount) TakeBackSurplus();
    return true;
  }

 private:
  // Brings a count above the maximum back to it, with interrupts disabled.
  void TakeBackSurplus();

  OSSemaphore* m_semaphore;
  int32_t m_maxCount;
  OSSemaphore m_osSemaphore;
};
