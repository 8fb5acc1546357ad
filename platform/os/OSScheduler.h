// The one-core scheduler behind the OS calls: emulated threads on host threads, the interrupt lock,
// the time base in its two modes, the queue of pending interrupt events and the life of a run.
// Internal to platform/os; the game sees only os.h and the host side OSHost.h.
//
// Locks: the interrupt lock (irq) is taken before the scheduler mutex (mutex), never the other way
// round. Only the emulated thread that holds the core runs game code; every other emulated thread
// waits on its own condition variable for the core.
//
// Fast paths: the calls that neither block nor ready another thread (a free mutex or semaphore
// unit, a signal nobody waits for, interrupts off and on, the current thread, the per-call
// checkpoint when nothing is pending) take no host mutex and make no system call. They are sound
// because only the thread that holds the core adds waiters (it is the only one that can block), so
// a queue it finds empty stays empty while it works; the counts and owners that interrupt-level
// callbacks may touch at the same time (real time) change through atomic operations. Everything
// else takes the scheduler mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include <pthread.h>

#include "platform/os/HostAlloc.h"
#include "platform/os/OSFastPath.h"
#include "platform/os/OSHost.h"

// What a blocked thread waits for (suspension is counted apart, in OSThread::suspend).
enum class OSWaitReason : uint8_t { None, Semaphore, Mutex, Queue, Join, Sleep };

// The host side of one emulated thread. Control blocks are never freed: a thread stopped for good
// keeps waiting on its condition variable for the rest of the process.
struct OSHostThread {
  OSThread* thread = nullptr;
  OSThreadStartFunction func = nullptr;
  void* param = nullptr;
  std::condition_variable cv;  // signalled when the thread gets the core or is stopped
  OSWaitReason wait = OSWaitReason::None;
  const void* waitObject = nullptr;
  uint64_t sleepEvent = 0;  // id of the wake-up event while sleeping
  uint64_t runId = 0;       // the run it belongs to (0: created outside a run)
  bool hasHost = false;     // a host thread exists
  bool started = false;     // has run game code
  bool inReady = false;     // listed in a ready queue
  bool terminated = false;  // exited or cancelled
  bool cancelPending = false;
  bool killed = false;  // stopped for good: never runs game code again
  bool parked = false;  // its host thread waits forever
  bool done = false;    // its host thread has ended cleanly
  bool initial = false;
  int (*initialEntry)(void*) = nullptr;
  void* initialArg = nullptr;
};

class OSScheduler {
 public:
  using Lock = std::unique_lock<std::mutex>;

  // Every OS call starts here: one load of a constant-initialised pointer once the scheduler
  // exists.
  static OSScheduler& Get() {
    OSScheduler* scheduler = s_instance.load(std::memory_order_acquire);
    if (scheduler != nullptr) [[likely]]
      return *scheduler;
    return Create();
  }

  // The scheduler when an OS call may take its fast path at once: the scheduler exists, nothing
  // waits for the caller's next OS call (Checkpoint would do nothing) and the caller holds the core
  // (OwnsCore, so CoreHolderRecord is its record); null when the call takes its whole path. Only
  // loads and compares: a fast path built on it calls nothing and needs no stack frame.
  static OSScheduler* ForFastPath() {
    OSScheduler* scheduler = s_instance.load(std::memory_order_acquire);
    if (scheduler == nullptr || !OSFastPath::MayGoFast()) return nullptr;
    return scheduler;
  }
  // CurrentRecord for a caller that OwnsCore (not at interrupt level).
  OSThread* CoreHolderRecord() { return OSFastPath::CoreHolderRecord(); }

  // ---- Context of the calling host thread
  // --------------------------------------------------------
  static OSHostThread* Self() { return t_caller.self; }       // the emulated thread, or null
  static bool InInterrupt() { return t_caller.inInterrupt; }  // inside an interrupt-level callback
  // This host thread's interrupt state is "disabled".
  static bool InterruptsOff() { return t_caller.irqOff || t_caller.inInterrupt; }
  // Owner identity for mutexes: the emulated thread's record, or the outside record (at interrupt
  // level: the record of the thread that holds the core).
  OSThread* CurrentRecord() {
    if (t_caller.inInterrupt) return InterruptRecord();
    return t_caller.self != nullptr ? t_caller.self->thread : &m_outside;
  }
  OSThread* OutsideRecord() { return &m_outside; }
  // True when the caller may take the fast paths that rely on no other thread adding waiters: it is
  // the emulated thread that holds the core (not at interrupt level), or the only caller outside a
  // run. CurrentRecord() is then its own record.
  bool OwnsCore() const { return OSFastPath::OwnsCore(); }

  Lock Acquire() { return Lock(m_mutex); }
  // No other host thread can touch the OS objects while the caller works: virtual time and outside
  // a run, where only one host thread is ever active (no timer thread delivers concurrently). Its
  // fast paths then read and write counts and owners without atomic read-modify-write steps.
  bool SingleHost() const { return OSFastPath::SingleHost(); }
  // For the thread that holds the core: true when it may read and write a count with plain steps
  // until LeaveAlone, because no interrupt-level callback can run meanwhile. In real time the
  // thread announces itself and looks whether the timer thread wants to deliver; the timer thread
  // makes every thread pass a full barrier (membarrier) after its own announcement and then waits
  // for the announcement to go, so one of the two always sees the other. False (use atomic steps)
  // while the timer thread delivers, or where the host offers no such barrier.
  bool EnterAlone() { return SingleHost() || EnterAloneShared(); }
  // EnterAlone for a caller that has found SingleHost false.
  bool EnterAloneShared() { return OSFastPath::EnterAloneShared(); }
  void LeaveAlone() { OSFastPath::LeaveAlone(); }

  // ---- Interrupts
  // --------------------------------------------------------------------------------
  BOOL Disable() {
    if (t_caller.inInterrupt || t_caller.irqOff) return FALSE;
    Checkpoint();
    IrqTake();
    t_caller.irqOff = true;
    return TRUE;
  }
  BOOL Restore(BOOL level) {
    if (t_caller.inInterrupt) return FALSE;
    const BOOL previous = t_caller.irqOff ? FALSE : TRUE;
    if (level && t_caller.irqOff) {
      t_caller.irqOff = false;
      if (t_caller.irqOwned) IrqGive();
      Checkpoint();
    } else if (!level && !t_caller.irqOff) {
      Checkpoint();
      IrqTake();
      t_caller.irqOff = true;
    }
    return previous;
  }

  // ---- Time
  // --------------------------------------------------------------------------------------
  OSTime Now() const;

  // ---- Delivery points
  // --------------------------------------------------------------------------- Called at the start
  // of OS calls: delivers due events (virtual time, interrupts enabled), stops a thread that a
  // callback cancelled, suspended or stopped, and gives the core to a more urgent thread that a
  // callback made ready.
  void Checkpoint() {
    if (g_osFastPath.attention.load(std::memory_order_relaxed)) CheckpointSlow();
  }
  // Delivers every event due now at interrupt level on the calling host thread. Takes the interrupt
  // lock; the caller holds neither lock.
  void DeliverDue();

  // ---- Threads (scheduler mutex held)
  // ------------------------------------------------------------ Panics (releasing the lock) on a
  // record that is not a thread of this run; null for the outside record.
  OSHostThread* Validate(Lock& lock, OSThread* thread, const char* call);
  bool Active() const { return m_active; }
  bool Ended() const { return m_ended; }
  OSHostThread* Running() const { return m_running; }
  uint64_t RunId() const { return m_runId; }
  OSTimeMode Mode() const { return m_config.timeMode; }
  const OSHostConfig& Config() const { return m_config; }

  OSHostThread* NewHostThread(OSThread* thread);  // a control block, listed for this run
  bool StartHostThread(OSHostThread* ctl);
  void MakeReady(OSHostThread* ctl);  // tail of its priority's ready queue
  void RemoveReady(OSHostThread* ctl);
  void MakeReadyFront(OSHostThread* ctl);
  bool MoreUrgentReady(int32_t priority) const;
  // After the caller readied threads or raised priorities: the running thread gives the core to a
  // more urgent one at once; other contexts leave a note for the running thread's next OS call.
  void CheckPreempt(Lock& lock);
  // Blocks the running thread (the caller) on a queue for a reason until it is woken.
  void Block(Lock& lock, OSWaitReason reason, const void* object, OSThreadQueue* queue);
  // Gives up the core: picks the next thread and returns when the caller holds the core again.
  void SwitchAway(Lock& lock, OSHostThread* self);
  void Wake(OSHostThread* ctl);  // ends a wait; readies the thread when not suspended
  void WakeAll(OSThreadQueue* queue);
  // Ends the thread: exit value, joiners woken, taken off every queue.
  void Terminate(OSHostThread* ctl, void* value);
  // Ends the calling emulated thread and gives up the core; parks it unless park is false.
  void ExitCurrent(Lock& lock, OSHostThread* self, void* value, bool park);
  [[noreturn]] void ExitAndPark(Lock& lock, OSHostThread* self, void* value);
  [[noreturn]] void Park(Lock& lock);
  // True when the record is a thread of this run that has not ended.
  bool IsLive(const OSThread* thread) const;
  void Discard(OSHostThread* ctl);  // a control block whose host thread could not start
  void Notify() { g_osFastPath.attention = true; }
  void PanicIfCannotBlock(Lock& lock, const char* call);  // releases the lock to panic

  // ---- Events (scheduler mutex held)
  // -------------------------------------------------------------
  uint64_t NextSequence() { return ++m_sequence; }
  uint64_t PostHostEvent(OSTime when, OSHostEventFunction function, void* context);
  bool CancelHostEvent(uint64_t id);
  uint64_t PostWake(OSTime when, OSHostThread* ctl);
  void ArmAlarm(OSAlarm* alarm);  // inserts at alarm->fire with a fresh sequence
  bool DisarmAlarm(OSAlarm* alarm);
  void RemoveEvent(uint64_t id);
  // Outside a run: advances the time base by ticks, delivering events on the way.
  void AdvanceOutside(OSTime ticks);
  // One pass of a busy wait by the caller, which keeps the core (OSSpinWait).
  void SpinPass();

  // ---- Runs
  // --------------------------------------------------------------------------------------
  int Run(const OSHostConfig& config, int (*entry)(void*), void* arg);
  // Ends the run (or, outside a run, the process) with a status, from any context. The exit hook
  // runs first when runHook is true.
  [[noreturn]] void EndRunFromCall(int status, bool runHook);
  void SetExitHook(void (*hook)(int)) { m_exitHook = hook; }

  OSResetCallback m_resetCallback = nullptr;
  OSPowerCallback m_powerCallback = nullptr;
  uint32_t m_resetCode = 0;

 private:
  enum class EventKind : uint8_t { Host, Alarm, Wake };
  struct Event {
    EventKind kind;
    OSHostEventFunction function;
    void* context;
    OSAlarm* alarm;
    OSHostThread* thread;
  };
  using EventKey = std::pair<OSTime, uint64_t>;

  OSScheduler();
  static OSScheduler& Create();
  OSThread* InterruptRecord();
  void CheckpointSlow();
  // The interrupt lock of a real-time run; in virtual time and outside a run only one host thread
  // is ever active and the lock is just the caller's own state (t_caller.irqOff), so these do
  // nothing. IrqTake sets t_caller.irqOwned when it took the lock; IrqGive releases it.
  void IrqTake() {
    if (!g_osFastPath.irqShared.load(std::memory_order_relaxed)) return;
    uint32_t expected = 0;
    if (!t_caller.isTimer &&
        g_osFastPath.irqWord.compare_exchange_strong(expected, kIrqHeld, std::memory_order_acquire,
                                                     std::memory_order_relaxed)) {
      t_caller.irqOwned = true;
      return;
    }
    IrqTakeSlow();
  }
  void IrqGive() {
    t_caller.irqOwned = false;
    uint32_t expected = kIrqHeld;
    if (!t_caller.isTimer &&
        g_osFastPath.irqWord.compare_exchange_strong(expected, 0, std::memory_order_release,
                                                     std::memory_order_relaxed)) {
      return;
    }
    IrqGiveSlow();
  }
  void IrqTakeSlow();
  void IrqGiveSlow();
  uint64_t Insert(OSTime when, const Event& event);
  bool HasDue() const;
  OSHostThread* PopMostUrgent();
  void Dispatch(OSHostThread* ctl);
  void DispatchIfIdle();
  void ScheduleNext(Lock& lock);
  void IdleLoop(Lock& lock);
  void ReportDeadlock();
  bool EndRun(int status);
  void ResetState(const OSHostConfig& config);
  void TimerMain(uint64_t run);
  static void* TimerEntry(void* scheduler);
  static void* HostThreadEntry(void* arg);
  void RunThread(OSHostThread* ctl);
  std::chrono::steady_clock::time_point HostTimeOf(OSTime when) const;

  // The words every call reads are g_osFastPath (OSFastPath.h), beside the scheduler.
  static constinit std::atomic<OSScheduler*> s_instance;
  static constexpr uint32_t kIrqHeld = OSFastPathWords::kIrqHeld;
  static constexpr uint32_t kIrqWaiters = OSFastPathWords::kIrqWaiters;
  static constexpr uint32_t kIrqTimerWants = OSFastPathWords::kIrqTimerWants;

  alignas(64) std::mutex m_mutex;  // the scheduler mutex
  std::mutex m_irqWaitMutex;       // guards the waits for the interrupt lock (m_irqCv)
  std::condition_variable m_irqCv;
  std::condition_variable m_endCv;
  std::condition_variable m_timerCv;
  std::condition_variable m_parkCv;  // never signalled on purpose

  OSHostConfig m_config;
  bool m_active = false;
  bool m_ended = false;
  int m_status = 0;
  bool m_hookRan = false;
  uint64_t m_runId = 0;
  void (*m_exitHook)(int) = nullptr;

  OSHostThread* m_running = nullptr;
  HostDeque<OSHostThread*> m_ready[OS_PRIORITY_MAX + 1];  // front is next
  uint32_t m_readyMask = 0;
  HostVector<OSHostThread*> m_live;  // threads of this run that have not ended, in creation order
  HostVector<OSHostThread*> m_all;   // every control block ever made
  HostUnorderedSet<OSHostThread*> m_valid;
  bool m_idleLoopActive = false;

  std::atomic<OSTime> m_now{0};  // virtual time and outside-a-run time
  std::atomic<bool> m_realClock{false};
  OSTime m_realStart = 0;
  std::chrono::steady_clock::time_point m_hostStart;

  HostMap<EventKey, Event> m_events;
  HostUnorderedMap<uint64_t, OSTime> m_eventWhen;
  uint64_t m_sequence = 0;

  // A plain host thread: std::thread would allocate its state with global new.
  pthread_t m_timer{};
  bool m_timerStarted = false;
  uint64_t m_timerRun = 0;  // the run the timer thread serves, set before it starts
  bool m_timerStop = false;
  bool m_timerParked = false;
  bool m_timerExited = true;

  OSThread m_outside{};
  OSThread m_initialRecord{};
};
