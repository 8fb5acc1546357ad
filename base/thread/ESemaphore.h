// A counting semaphore with a maximum count, over the OS semaphore. A release beyond the maximum is
// dropped.
#pragma once

#include "base/thread/ESyncObject.h"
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
  bool Acquire(unsigned int timeout) override;
  // Adds a unit unless the count is at the maximum, with interrupts disabled.
  bool Release() override;
  using ESyncObject::Release;
  // The same for callers already at interrupt level (alarm and device callbacks).
  bool iRelease();

 private:
  OSSemaphore* mSemaphore;
  int32_t mMaxCount;
  OSSemaphore mOSSemaphore;
};
