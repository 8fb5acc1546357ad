// Mutexes, recursive for their owner. Outside a run the owner is the outside thread record.
#include "platform/os/OSScheduler.h"

void OSInitMutex(OSMutex* mutex) {
  auto lock = OSScheduler::Get().Acquire();
  OSInitThreadQueue(&mutex->queue);
  mutex->thread = nullptr;
  mutex->count = 0;
}

void OSLockMutex(OSMutex* mutex) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  OSThread* me = s.CurrentRecord();
  auto lock = s.Acquire();
  while (mutex->thread != nullptr && mutex->thread != me) {
    s.PanicIfCannotBlock(lock, "OSLockMutex");
    s.Block(lock, OSWaitReason::Mutex, mutex, &mutex->queue);
  }
  mutex->thread = me;
  ++mutex->count;
}

// Only the owner unlocks; a call by another thread changes nothing.
void OSUnlockMutex(OSMutex* mutex) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  OSThread* me = s.CurrentRecord();
  auto lock = s.Acquire();
  if (mutex->thread != me || mutex->count <= 0) return;
  if (--mutex->count == 0) {
    mutex->thread = nullptr;
    s.WakeAll(&mutex->queue);
    s.CheckPreempt(lock);
  }
}

BOOL OSTryLockMutex(OSMutex* mutex) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  OSThread* me = s.CurrentRecord();
  auto lock = s.Acquire();
  if (mutex->thread != nullptr && mutex->thread != me) return FALSE;
  mutex->thread = me;
  ++mutex->count;
  return TRUE;
}
