// Counting semaphores. A signal readies every waiter; the most urgent runs first and takes the
// unit, the others find the count at 0 and wait again.
//
// A unit that is there is taken without the scheduler mutex by an atomic decrement, from any
// context; a signal nobody waits for is an atomic increment when the thread that holds the core
// makes it (only that thread can add a waiter, so none appears meanwhile). Interrupt-level
// callbacks may signal or take units at the same time in real time, hence the atomic count. For the
// thread that holds the core those steps are a plain read and write of the count whenever no
// callback can run meanwhile (OSScheduler::EnterAlone): always in virtual time and outside a run,
// and in real time while the timer thread does not deliver.
#include <atomic>

#include "platform/os/OSScheduler.h"

namespace {

std::atomic_ref<int32_t> Count(OSSemaphore* sem) { return std::atomic_ref<int32_t>(sem->count); }

bool HasWaiters(OSSemaphore* sem) {
  return std::atomic_ref<OSThread*>(sem->queue.head).load(std::memory_order_relaxed) != nullptr;
}

// Takes a unit when the count is above 0; returns the count before.
int32_t TakeUnit(OSSemaphore* sem) {
  auto count = Count(sem);
  int32_t previous = count.load(std::memory_order_relaxed);
  while (previous > 0 &&
         !count.compare_exchange_weak(previous, previous - 1, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
  }
  return previous;
}

// TakeUnit for a caller that no other host thread can meet (OSScheduler::SingleHost).
int32_t TakeUnitAlone(OSSemaphore* sem) {
  auto count = Count(sem);
  const int32_t previous = count.load(std::memory_order_relaxed);
  if (previous > 0) count.store(previous - 1, std::memory_order_relaxed);
  return previous;
}

[[gnu::always_inline]] inline int32_t TakeUnitFast(OSScheduler& s, OSSemaphore* sem) {
  if (!s.OwnsCore() || !s.EnterAlone()) return TakeUnit(sem);
  const int32_t previous = TakeUnitAlone(sem);
  s.LeaveAlone();
  return previous;
}

// TakeUnitFast for a caller known to hold the core (OSScheduler::ForFastPath). Where only one host
// thread is ever active (virtual time, outside a run) nothing announces the plain steps: EnterAlone
// would answer yes without announcing, and the announcement LeaveAlone withdraws was never made.
[[gnu::always_inline]] inline int32_t TakeUnitCoreHolder(OSScheduler& s, OSSemaphore* sem) {
  if (s.SingleHost()) return TakeUnitAlone(sem);
  if (!s.EnterAloneShared()) return TakeUnit(sem);
  const int32_t previous = TakeUnitAlone(sem);
  s.LeaveAlone();
  return previous;
}

}  // namespace

void OSInitSemaphore(OSSemaphore* sem, int32_t count) {
  auto lock = OSScheduler::Get().Acquire();
  sem->count = count;
  OSInitThreadQueue(&sem->queue);
}

namespace {

[[gnu::noinline]] int32_t WaitSemaphoreWhole(OSSemaphore* sem) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  int32_t previous = TakeUnitFast(s, sem);
  if (previous > 0) return previous;
  auto lock = s.Acquire();
  for (;;) {
    previous = TakeUnit(sem);
    if (previous > 0) return previous;
    s.PanicIfCannotBlock(lock, "OSWaitSemaphore");
    s.Block(lock, OSWaitReason::Semaphore, sem, &sem->queue);
  }
}

[[gnu::noinline]] int32_t SignalSemaphoreWhole(OSSemaphore* sem) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  if (s.OwnsCore() && !HasWaiters(sem)) {
    auto count = Count(sem);
    if (!s.EnterAlone()) return count.fetch_add(1, std::memory_order_release);
    const int32_t previous = count.load(std::memory_order_relaxed);
    count.store(previous + 1, std::memory_order_relaxed);
    s.LeaveAlone();
    return previous;
  }
  auto lock = s.Acquire();
  const int32_t previous = Count(sem).fetch_add(1, std::memory_order_release);
  s.WakeAll(&sem->queue);
  s.CheckPreempt(lock);
  return previous;
}

}  // namespace

// The thread that holds the core takes a unit that is there, and signals a semaphore nobody waits
// for, without a call or a stack frame (a mutex built on a semaphore does both on every use); the
// whole paths do the rest. (A take that finds no unit changes nothing, so the whole path may start
// over.)
int32_t OSWaitSemaphore(OSSemaphore* sem) {
  if (OSScheduler* s = OSScheduler::ForFastPath()) {
    const int32_t previous = TakeUnitCoreHolder(*s, sem);
    if (previous > 0) return previous;
  }
  return WaitSemaphoreWhole(sem);
}

int32_t OSTryWaitSemaphore(OSSemaphore* sem) {
  OSScheduler& s = OSScheduler::Get();
  s.Checkpoint();
  return TakeUnitFast(s, sem);
}

int32_t OSSignalSemaphore(OSSemaphore* sem) {
  if (OSScheduler* s = OSScheduler::ForFastPath(); s != nullptr && !HasWaiters(sem)) {
    auto count = Count(sem);
    if (s->SingleHost()) {  // as in TakeUnitCoreHolder
      const int32_t previous = count.load(std::memory_order_relaxed);
      count.store(previous + 1, std::memory_order_relaxed);
      return previous;
    }
    if (!s->EnterAloneShared()) return count.fetch_add(1, std::memory_order_release);
    const int32_t previous = count.load(std::memory_order_relaxed);
    count.store(previous + 1, std::memory_order_relaxed);
    s->LeaveAlone();
    return previous;
  }
  return SignalSemaphoreWhole(sem);
}

int32_t OSGetSemaphoreCount(OSSemaphore* sem) { return Count(sem).load(std::memory_order_acquire); }
