// Mutexes, recursive for their owner. Outside a run the owner is the outside thread record.
//
// The thread that holds the core locks a free mutex, nests and unlocks without the scheduler mutex
// and without atomic read-modify-write steps: no other thread-level call runs meanwhile (one core),
// and the nesting count is only changed by the owner. Other callers (a host thread that is no
// emulated thread) change the owner word by compare-and-swap; such a thread must not share a mutex
// with the emulated threads while they run.
// Only that thread can add a waiter, so an unlock that finds nobody waiting needs to ready nobody.
// Mutex calls are thread-level: at interrupt level they act for the thread that holds the core and,
// in real time, are not atomic with that thread's own mutex calls.
#include <atomic>

#include "platform/os/OSScheduler.h"

namespace {

std::atomic_ref<OSThread*> Owner(OSMutex* mutex) {
  return std::atomic_ref<OSThread*>(mutex->thread);
}

std::atomic_ref<int32_t> Nesting(OSMutex* mutex) { return std::atomic_ref<int32_t>(mutex->count); }

bool HasWaiters(OSMutex* mutex) {
  return std::atomic_ref<OSThread*>(mutex->queue.head).load(std::memory_order_relaxed) != nullptr;
}

// Takes the mutex for `me` when it is free or already its own; false when another thread owns it.
bool TakeFor(OSMutex* mutex, OSThread* me) {
  OSThread* owner = Owner(mutex).load(std::memory_order_relaxed);
  if (owner == nullptr) {
    if (!Owner(mutex).compare_exchange_strong(owner, me, std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
      if (owner != me) return false;
    }
  } else if (owner != me) {
    return false;
  }
  auto nesting = Nesting(mutex);
  nesting.store(nesting.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}

// TakeFor for the thread that holds the core: no other thread-level call can change the owner
// meanwhile (one core), and interrupt-level mutex calls are not atomic with the core holder's own
// anyway, so the owner is read and written without a read-modify-write step.
bool TakeForCoreHolder(OSMutex* mutex, OSThread* me) {
  auto owner = Owner(mutex);
  OSThread* current = owner.load(std::memory_order_relaxed);
  if (current == nullptr) {
    owner.store(me, std::memory_order_relaxed);
  } else if (current != me) {
    return false;
  }
  auto nesting = Nesting(mutex);
  nesting.store(nesting.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}

}  // namespace

void OSInitMutex(OSMutex* mutex) {
  auto lock = OSScheduler::Get().Acquire();
  OSInitThreadQueue(&mutex->queue);
  mutex->thread = nullptr;
  mutex->count = 0;
}

// The whole paths of a lock and an unlock, for what the fast paths below leave: a mutex another
// thread holds, waiters to ready, interrupt level, another host thread, an event due.
namespace {

[[gnu::noinline]] void LockMutexWhole(OSMutex* mutex) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  OSThread* me = s.CurrentRecord();
  if (s.OwnsCore() ? TakeForCoreHolder(mutex, me) : TakeFor(mutex, me)) return;
  auto lock = s.Acquire();
  while (!TakeFor(mutex, me)) {
    s.PanicIfCannotBlock(lock, "OSLockMutex");
    s.Block(lock, OSWaitReason::Mutex, mutex, &mutex->queue);
  }
}

[[gnu::noinline]] void UnlockMutexWhole(OSMutex* mutex) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  OSThread* me = s.CurrentRecord();
  auto nesting = Nesting(mutex);
  if (Owner(mutex).load(std::memory_order_relaxed) != me) return;
  const int32_t count = nesting.load(std::memory_order_relaxed);
  if (count <= 0) return;
  if (count > 1) {
    nesting.store(count - 1, std::memory_order_relaxed);
    return;
  }
  if (s.OwnsCore() && !HasWaiters(mutex)) {
    nesting.store(0, std::memory_order_relaxed);
    Owner(mutex).store(nullptr, std::memory_order_release);
    return;
  }
  auto lock = s.Acquire();
  nesting.store(0, std::memory_order_relaxed);
  Owner(mutex).store(nullptr, std::memory_order_release);
  s.WakeAll(&mutex->queue);
  s.CheckPreempt(lock);
}

}  // namespace

// Every heap call locks and unlocks: the thread that holds the core takes a free or own mutex, and
// gives back one nobody waits for, in a few loads and stores (OSFastPath.h). (A failed take changes
// nothing, so the whole path may start over.)
void OSLockMutex(OSMutex* mutex) {
  if (OSFastPath::TryLockMutex(mutex)) return;
  LockMutexWhole(mutex);
}

// Only the owner unlocks; a call by another thread changes nothing.
void OSUnlockMutex(OSMutex* mutex) {
  if (OSFastPath::TryUnlockMutex(mutex)) return;
  UnlockMutexWhole(mutex);
}

BOOL OSTryLockMutex(OSMutex* mutex) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  OSThread* me = s.CurrentRecord();
  return (s.OwnsCore() ? TakeForCoreHolder(mutex, me) : TakeFor(mutex, me)) ? TRUE : FALSE;
}
