// The OS calls' fast paths in one place, for the thread that holds the core: the words they read
// (what waits for the next OS call, whether a run is on, the real-time interrupt lock), the
// caller's own state, and sections that hold one unit of a semaphore or an OS mutex without a call
// into the scheduler. Lean on purpose: the heaps include it for every small request and free.
//
// Why a fast section is sound. On this machine one emulated thread at a time runs thread-level
// code (the one that holds the core), and it loses the core only inside an OS call: a thread that
// an interrupt-level callback readies takes the core at the running thread's next OS call, never in
// the middle of its plain code. So between two OS calls nothing at thread level can touch a
// semaphore's count or a mutex's owner but the core holder itself, and only the core holder can add
// a waiter (it is the only thread that can block). What is left are the interrupt-level callbacks:
// - in virtual time and outside a run they run only inside OS calls, on the core holder's own host
//   thread, so a section that makes no OS call meets none of them;
// - in real time they run on the timer's host thread at any moment. A section then announces
//   itself first (EnterAlone): the timer thread, before it delivers, makes every thread pass a full
//   barrier and waits for the announcement to go, and the section looks for the timer thread's own
//   announcement after making its own; so either the section sees the timer waiting and steps back
//   to the whole road, or no callback runs until the section has ended. Alarm handlers therefore
//   never meet a section half done.
// A section must make no OS call (it would let another thread run while the unit is out and, in
// real time, keep the timer thread waiting on the announcement), and gives its unit back before it
// ends. Every case the fast section does not cover (no unit free, a waiter to wake, interrupt
// level, a host thread that is no emulated thread, something pending for the next OS call, the
// timer thread delivering) answers "not taken" before anything changed, and the caller takes the
// whole road: the blocking wait, which queues the caller and is woken by the holder's release.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/os/os.h"

struct OSHostThread;

// Per host thread: its emulated thread (and that thread's record), whether it runs an
// interrupt-level callback, its interrupt state, whether it holds the shared interrupt lock right
// now (real time only), and whether it is the real-time timer thread. An emulated thread is one
// host thread, so these are also the emulated thread's own state.
struct OSCallerState {
  OSHostThread* self = nullptr;
  OSThread* record = nullptr;  // self's record; null when self is null
  bool inInterrupt = false;
  bool irqOff = false;
  bool irqOwned = false;
  bool isTimer = false;
};
extern thread_local constinit OSCallerState t_caller;

// The words every OS call's fast path reads, on a cache line of their own. attention: something
// waits for the running thread's next OS call (an event due in virtual time, a more urgent thread
// that a callback readied, a stop, suspension or cancel), and, until the scheduler exists, every
// call takes its whole road (which makes the scheduler); inRun: a run is active; irqShared: the run
// is in real time and irqWord is the interrupt lock: kIrqHeld while a host thread holds it,
// kIrqWaiters while one waits for it, kIrqTimerWants while the timer thread waits to deliver or
// delivers (an emulated thread then lets it go first before it disables interrupts again, as a
// pending interrupt is taken first on the console); coreAlone: the thread that holds the core is
// between EnterAlone and LeaveAlone; asymmetric: the host's process-wide barrier (membarrier) is
// registered, so EnterAlone may answer true in real time; outside: the record of the caller outside
// a run.
struct alignas(64) OSFastPathWords {
  static constexpr uint32_t kIrqHeld = 1;
  static constexpr uint32_t kIrqWaiters = 2;
  static constexpr uint32_t kIrqTimerWants = 4;

  std::atomic<bool> attention{true};
  std::atomic<bool> inRun{false};
  std::atomic<bool> irqShared{false};
  std::atomic<uint32_t> irqWord{0};
  std::atomic<bool> coreAlone{false};
  bool asymmetric = false;
  OSThread* outside = nullptr;
};
extern constinit OSFastPathWords g_osFastPath;

namespace OSFastPath {

// True when the caller may take the fast paths that rely on no other thread adding waiters: it is
// the emulated thread that holds the core (not at interrupt level), or the only caller outside a
// run.
inline bool OwnsCore() {
  return !t_caller.inInterrupt &&
         (t_caller.self != nullptr || !g_osFastPath.inRun.load(std::memory_order_relaxed));
}

// OwnsCore, and nothing waits for the caller's next OS call: a fast path may go on at once.
inline bool MayGoFast() {
  return !g_osFastPath.attention.load(std::memory_order_relaxed) && OwnsCore();
}

// The caller's record, for a caller that OwnsCore.
inline OSThread* CoreHolderRecord() {
  return t_caller.self != nullptr ? t_caller.record : g_osFastPath.outside;
}

// No other host thread can touch the OS objects while the caller works: virtual time and outside a
// run, where only one host thread is ever active.
inline bool SingleHost() { return !g_osFastPath.irqShared.load(std::memory_order_relaxed); }

// EnterAlone for a caller that has found SingleHost false: announces the core holder and answers
// whether the timer thread does not want to deliver (true: no callback runs until LeaveAlone).
inline bool EnterAloneShared() {
  if (!g_osFastPath.asymmetric) return false;
  g_osFastPath.coreAlone.store(true, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if ((g_osFastPath.irqWord.load(std::memory_order_acquire) & OSFastPathWords::kIrqTimerWants) == 0)
    return true;
  g_osFastPath.coreAlone.store(false, std::memory_order_relaxed);
  return false;
}
inline void LeaveAlone() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_osFastPath.coreAlone.store(false, std::memory_order_release);
}

inline bool HasWaiters(OSThreadQueue* queue) {
  return std::atomic_ref<OSThread*>(queue->head).load(std::memory_order_relaxed) != nullptr;
}

// Runs fn() holding one unit of the semaphore, taken and given back by plain steps, when the
// caller holds the core, a unit is free, nobody waits and no callback can run meanwhile; answers
// false, with nothing changed and fn not run, otherwise (the caller then takes the blocking road).
// fn must make no OS call. While fn runs the count is one lower, as if the unit were taken by
// OSWaitSemaphore; afterwards it is what it was before.
template <class Fn>
[[gnu::always_inline]] inline bool RunHoldingUnit(OSSemaphore* sem, Fn&& fn) {
  if (!MayGoFast()) return false;
  const bool shared = !SingleHost();
  if (shared && !EnterAloneShared()) return false;
  std::atomic_ref<int32_t> count(sem->count);
  const int32_t before = count.load(std::memory_order_relaxed);
  // A semaphore with a unit free has nobody queued (a waiter queues only on a count of 0, and every
  // signal that finds one readies and unqueues them all); the check keeps that from being assumed.
  if (before <= 0 || HasWaiters(&sem->queue)) {
    if (shared) LeaveAlone();
    return false;
  }
  count.store(before - 1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the unit is out before fn's first step
  fn();
  std::atomic_signal_fence(std::memory_order_seq_cst);  // and back only after fn's last one
  // Nothing could queue meanwhile (fn made no OS call and no other thread ran), so the unit goes
  // back without waking anybody.
  count.store(before, std::memory_order_release);
  if (shared) LeaveAlone();
  return true;
}

// The lock of an OS mutex for the thread that holds the core, by plain steps: takes a free mutex
// or nests one the caller holds. False, with nothing changed, when the caller may not go fast or
// another thread holds the mutex (OSLockMutex's whole road then waits). Only the thread that holds
// the core changes an owner at thread level, so the owner read and written here cannot change in
// between; the nesting count is only changed by the owner.
[[gnu::always_inline]] inline bool TryLockMutex(OSMutex* mutex) {
  if (!MayGoFast()) return false;
  OSThread* const me = CoreHolderRecord();
  std::atomic_ref<OSThread*> owner(mutex->thread);
  OSThread* const current = owner.load(std::memory_order_relaxed);
  if (current == nullptr) {
    owner.store(me, std::memory_order_relaxed);
  } else if (current != me) {
    return false;
  }
  std::atomic_ref<int32_t> nesting(mutex->count);
  nesting.store(nesting.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}

// The unlock of an OS mutex for the thread that holds the core: true when it is done (a call by a
// thread that does not own the mutex changes nothing; a nested hold drops one level; the last
// release with nobody waiting frees the mutex). False when waiters must be readied or the caller
// may not go fast: OSUnlockMutex's whole road does it.
[[gnu::always_inline]] inline bool TryUnlockMutex(OSMutex* mutex) {
  if (!MayGoFast()) return false;
  std::atomic_ref<OSThread*> owner(mutex->thread);
  if (owner.load(std::memory_order_relaxed) != CoreHolderRecord()) return true;
  std::atomic_ref<int32_t> nesting(mutex->count);
  const int32_t count = nesting.load(std::memory_order_relaxed);
  if (count <= 0) return true;
  if (count > 1) {
    nesting.store(count - 1, std::memory_order_relaxed);
    return true;
  }
  if (HasWaiters(&mutex->queue)) return false;
  nesting.store(0, std::memory_order_relaxed);
  owner.store(nullptr, std::memory_order_release);
  return true;
}

// Holds an OS mutex for a scope, through the fast lock and unlock above where they apply and
// OSLockMutex and OSUnlockMutex otherwise. A null mutex is not locked.
class MutexScope {
 public:
  explicit MutexScope(OSMutex* mutex) : m_mutex(mutex) {
    if (m_mutex != nullptr && !TryLockMutex(m_mutex)) OSLockMutex(m_mutex);
  }
  ~MutexScope() {
    if (m_mutex != nullptr && !TryUnlockMutex(m_mutex)) OSUnlockMutex(m_mutex);
  }
  MutexScope(const MutexScope&) = delete;
  MutexScope& operator=(const MutexScope&) = delete;

 private:
  OSMutex* m_mutex;
};

}  // namespace OSFastPath
