// Counting semaphores. A signal readies every waiter; the most urgent runs first and takes the
// unit, the others find the count at 0 and wait again.
#include "platform/os/OSScheduler.h"

void OSInitSemaphore(OSSemaphore* sem, int32_t count) {
  auto lock = OSScheduler::Get().Acquire();
  sem->count = count;
  OSInitThreadQueue(&sem->queue);
}

int32_t OSWaitSemaphore(OSSemaphore* sem) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  auto lock = s.Acquire();
  while (sem->count <= 0) {
    s.PanicIfCannotBlock(lock, "OSWaitSemaphore");
    s.Block(lock, OSWaitReason::Semaphore, sem, &sem->queue);
  }
  return sem->count--;
}

int32_t OSTryWaitSemaphore(OSSemaphore* sem) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  auto lock = s.Acquire();
  const int32_t previous = sem->count;
  if (previous > 0) --sem->count;
  return previous;
}

int32_t OSSignalSemaphore(OSSemaphore* sem) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  auto lock = s.Acquire();
  const int32_t previous = sem->count++;
  s.WakeAll(&sem->queue);
  s.CheckPreempt(lock);
  return previous;
}

int32_t OSGetSemaphoreCount(OSSemaphore* sem) {
  auto lock = OSScheduler::Get().Acquire();
  return sem->count;
}
