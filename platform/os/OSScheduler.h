// The one-core scheduler behind the OS calls: emulated threads on host threads, the interrupt lock,
// the time base in its two modes, the queue of pending interrupt events and the life of a run.
// Internal to platform/os; the game sees only os.h and the host side OSHost.h.
//
// Locks: the interrupt lock (irq) is taken before the scheduler mutex (mutex), never the other way
// round. Only the emulated thread that holds the core runs game code; every other emulated thread
// waits on its own condition variable for the core.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

  static OSScheduler& Get();

  // ---- Context of the calling host thread
  // --------------------------------------------------------
  static OSHostThread* Self();  // the emulated thread of this host thread, or null
  static bool InInterrupt();    // inside an interrupt-level callback
  static bool InterruptsOff();  // this host thread's interrupt state is "disabled"
  // Owner identity for mutexes: the emulated thread's record, or the outside record.
  OSThread* CurrentRecord();
  OSThread* OutsideRecord() { return &outside_; }

  Lock Acquire() { return Lock(mutex_); }

  // ---- Interrupts
  // --------------------------------------------------------------------------------
  BOOL Disable();
  BOOL Restore(BOOL level);

  // ---- Time
  // --------------------------------------------------------------------------------------
  OSTime Now() const;

  // ---- Delivery points
  // --------------------------------------------------------------------------- Called at the start
  // of OS calls: delivers due events (virtual time, interrupts enabled), stops a thread that a
  // callback cancelled, suspended or stopped, and gives the core to a more urgent thread that a
  // callback made ready.
  void Checkpoint();
  // Delivers every event due now at interrupt level on the calling host thread. Takes the interrupt
  // lock; the caller holds neither lock.
  void DeliverDue();

  // ---- Threads (scheduler mutex held)
  // ------------------------------------------------------------ Panics (releasing the lock) on a
  // record that is not a thread of this run; null for the outside record.
  OSHostThread* Validate(Lock& lock, OSThread* thread, const char* call);
  bool Active() const { return active_; }
  bool Ended() const { return ended_; }
  OSHostThread* Running() const { return running_; }
  uint64_t RunId() const { return runId_; }
  OSTimeMode Mode() const { return config_.timeMode; }
  const OSHostConfig& Config() const { return config_; }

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
  void Notify() { attention_ = true; }
  void PanicIfCannotBlock(Lock& lock, const char* call);  // releases the lock to panic

  // ---- Events (scheduler mutex held)
  // -------------------------------------------------------------
  uint64_t NextSequence() { return ++sequence_; }
  uint64_t PostHostEvent(OSTime when, OSHostEventFunction function, void* context);
  bool CancelHostEvent(uint64_t id);
  uint64_t PostWake(OSTime when, OSHostThread* ctl);
  void ArmAlarm(OSAlarm* alarm);  // inserts at alarm->fire with a fresh sequence
  bool DisarmAlarm(OSAlarm* alarm);
  void RemoveEvent(uint64_t id);
  // Outside a run: advances the time base by ticks, delivering events on the way.
  void AdvanceOutside(OSTime ticks);

  // ---- Runs
  // --------------------------------------------------------------------------------------
  int Run(const OSHostConfig& config, int (*entry)(void*), void* arg);
  // Ends the run (or, outside a run, the process) with a status, from any context. The exit hook
  // runs first when runHook is true.
  [[noreturn]] void EndRunFromCall(int status, bool runHook);
  void SetExitHook(void (*hook)(int)) { exitHook_ = hook; }

  OSResetCallback resetCallback = nullptr;
  OSPowerCallback powerCallback = nullptr;
  uint32_t resetCode = 0;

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
  static void* HostThreadEntry(void* arg);
  void RunThread(OSHostThread* ctl);
  std::chrono::steady_clock::time_point HostTimeOf(OSTime when) const;

  std::mutex mutex_;  // the scheduler mutex
  std::mutex irq_;    // the interrupt lock
  std::condition_variable endCv_;
  std::condition_variable timerCv_;
  std::condition_variable parkCv_;  // never signalled on purpose

  OSHostConfig config_;
  bool active_ = false;
  bool ended_ = false;
  int status_ = 0;
  bool hookRan_ = false;
  uint64_t runId_ = 0;
  void (*exitHook_)(int) = nullptr;

  OSHostThread* running_ = nullptr;
  std::deque<OSHostThread*> ready_[OS_PRIORITY_MAX + 1];  // front is next
  uint32_t readyMask_ = 0;
  std::vector<OSHostThread*> live_;  // threads of this run that have not ended, in creation order
  std::vector<OSHostThread*> all_;   // every control block ever made
  std::unordered_set<OSHostThread*> valid_;
  bool idleLoopActive_ = false;
  std::atomic<bool> attention_{false};

  std::atomic<OSTime> now_{0};  // virtual time and outside-a-run time
  std::atomic<bool> realClock_{false};
  OSTime realStart_ = 0;
  std::chrono::steady_clock::time_point hostStart_;

  std::map<EventKey, Event> events_;
  std::unordered_map<uint64_t, OSTime> eventWhen_;
  uint64_t sequence_ = 0;

  std::thread timer_;
  bool timerStop_ = false;
  bool timerParked_ = false;
  bool timerExited_ = true;

  OSThread outside_{};
  OSThread initialRecord_{};
};
