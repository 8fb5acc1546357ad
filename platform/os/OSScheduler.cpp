#include "platform/os/OSScheduler.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

thread_local constinit OSCallerState t_caller;
constinit OSFastPathWords g_osFastPath;

namespace {

OSContext s_interruptContext{};

constexpr int32_t kInitialPriority = 16;

// The head of a waiter queue is also read without the scheduler mutex by the thread that holds the
// core (is anybody waiting?), so it changes through atomic stores.
void SetHead(OSThreadQueue* queue, OSThread* head) {
  std::atomic_ref<OSThread*>(queue->head).store(head, std::memory_order_relaxed);
}

void QueuePush(OSThreadQueue* queue, OSThread* thread) {
  thread->link.next = nullptr;
  thread->link.prev = queue->tail;
  if (queue->tail != nullptr) {
    queue->tail->link.next = thread;
  } else {
    SetHead(queue, thread);
  }
  queue->tail = thread;
  thread->queue = queue;
}

void QueueRemove(OSThread* thread) {
  OSThreadQueue* queue = thread->queue;
  if (queue == nullptr) return;
  if (thread->link.prev != nullptr) {
    thread->link.prev->link.next = thread->link.next;
  } else {
    SetHead(queue, thread->link.next);
  }
  if (thread->link.next != nullptr) {
    thread->link.next->link.prev = thread->link.prev;
  } else {
    queue->tail = thread->link.prev;
  }
  thread->link.next = thread->link.prev = nullptr;
  thread->queue = nullptr;
}

const char* NameOf(const OSThread* thread) {
  return thread != nullptr && thread->name != nullptr ? thread->name : "(unnamed)";
}

// Host calendar time as a time base: ticks since 2000-01-01 00:00:00 UTC.
OSTime HostCalendarTicks() {
  using namespace std::chrono;
  const int64_t ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  const int64_t kEpoch2000 = 946684800;  // seconds from 1970-01-01 to 2000-01-01
  const int64_t seconds = ns / 1000000000 - kEpoch2000;
  const int64_t sub = ns % 1000000000;
  return seconds * int64_t{OS_TIMER_CLOCK} + sub * 243 / 4000;
}

}  // namespace

namespace {

[[maybe_unused]] bool RegisterProcessBarrier() {
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Every thread of the process that runs now passes a full memory barrier before this returns.
void ProcessBarrier() { syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

}  // namespace

OSScheduler::OSScheduler() {
#if defined(TUKS_TSAN)
  // ThreadSanitizer cannot see the order the process-wide barrier gives, and would take every
  // section the timer thread waits out for a race: under it, real-time runs take the whole road.
  g_osFastPath.asymmetric = false;
#else
  g_osFastPath.asymmetric = RegisterProcessBarrier();
#endif
  m_outside.state = OS_THREAD_STATE_RUNNING;
  m_outside.priority = m_outside.base = kInitialPriority;
  m_outside.name = "Outside";
  m_now = m_config.startTime;
  g_osFastPath.outside = &m_outside;
  g_osFastPath.attention.store(false, std::memory_order_release);
}

OSThread* OSScheduler::InterruptRecord() {
  Lock lock(m_mutex);
  if (!m_active) return &m_outside;
  return m_running != nullptr ? m_running->thread : nullptr;
}

// ---- Interrupts
// ------------------------------------------------------------------------------------

// IrqTake when the lock word is not simply free (held, someone waits, or the timer thread waits to
// deliver: an emulated thread lets it go first), or when the caller is the timer thread (it
// announces itself first). Waits until the caller may take the lock.
void OSScheduler::IrqTakeSlow() {
  const bool timer = t_caller.isTimer;
  if (timer) {
    g_osFastPath.irqWord.fetch_or(kIrqTimerWants, std::memory_order_seq_cst);
    // The thread that holds the core either sees the announcement at its next EnterAlone or is
    // seen between EnterAlone and LeaveAlone here; the callbacks wait for it to leave.
    if (g_osFastPath.asymmetric) {
      ProcessBarrier();
      while (g_osFastPath.coreAlone.load(std::memory_order_acquire)) sched_yield();
    }
  }
  std::unique_lock<std::mutex> wait(m_irqWaitMutex);
  uint32_t word = g_osFastPath.irqWord.load(std::memory_order_relaxed);
  for (;;) {
    if ((word & kIrqHeld) == 0 && (timer || (word & kIrqTimerWants) == 0)) {
      if (g_osFastPath.irqWord.compare_exchange_weak(
              word, word | kIrqHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
        t_caller.irqOwned = true;
        return;
      }
      continue;
    }
    // The next release sees the flag and wakes every waiter. The flag is set by a compare-exchange
    // against the word that made us wait (a release in between makes it fail and we look again),
    // and under m_irqWaitMutex, which the releaser takes before it notifies.
    if ((word & kIrqWaiters) == 0 && !g_osFastPath.irqWord.compare_exchange_weak(
                                         word, word | kIrqWaiters, std::memory_order_relaxed)) {
      continue;
    }
    m_irqCv.wait(wait);
    word = g_osFastPath.irqWord.load(std::memory_order_relaxed);
  }
}

// IrqGive when the word holds more than the caller's hold: waiters to wake, or the timer thread's
// announcement, which an emulated thread leaves in place and the timer thread clears with its hold.
void OSScheduler::IrqGiveSlow() {
  const uint32_t keep = t_caller.isTimer ? 0 : kIrqTimerWants;
  uint32_t word = g_osFastPath.irqWord.load(std::memory_order_relaxed);
  while (!g_osFastPath.irqWord.compare_exchange_weak(word, word & keep, std::memory_order_release,
                                                     std::memory_order_relaxed)) {
  }
  if ((word & kIrqWaiters) != 0) {
    { std::lock_guard<std::mutex> wait(m_irqWaitMutex); }
    m_irqCv.notify_all();
  }
}

// ---- Time
// ------------------------------------------------------------------------------------------

OSTime OSScheduler::Now() const {
  if (m_realClock.load(std::memory_order_acquire)) {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - m_hostStart)
                           .count();
    // 60.75 ticks per microsecond: ns * 243 / 4000, split to stay far from overflow.
    return m_realStart + (ns / 4000) * 243 + (ns % 4000) * 243 / 4000;
  }
  return m_now.load(std::memory_order_acquire);
}

std::chrono::steady_clock::time_point OSScheduler::HostTimeOf(OSTime when) const {
  OSTime delta = when - m_realStart;
  if (delta < 0) delta = 0;
  const OSTime kLimit = OSTime{1} << 50;  // about seven months: far enough for any wait
  if (delta > kLimit) delta = kLimit;
  return m_hostStart + std::chrono::nanoseconds((delta / 243) * 4000 + (delta % 243) * 4000 / 243);
}

// ---- Delivery
// --------------------------------------------------------------------------------------

constinit std::atomic<OSScheduler*> OSScheduler::s_instance{nullptr};

OSScheduler& OSScheduler::Create() {
  // Never destroyed: host threads stopped for good keep waiting on its mutex until the process
  // ends.
  static OSScheduler* scheduler = [] {
    auto* made = ::new (HostAllocBytes(sizeof(OSScheduler), alignof(OSScheduler))) OSScheduler();
    s_instance.store(made, std::memory_order_release);
    return made;
  }();
  return *scheduler;
}

bool OSScheduler::HasDue() const {
  return !m_events.empty() && m_events.begin()->first.first <= Now();
}

void OSScheduler::CheckpointSlow() {
  if (t_caller.inInterrupt) return;
  OSHostThread* self = t_caller.self;
  Lock lock(m_mutex);
  if (self == nullptr) {
    // A host thread that is not an emulated thread leaves the note to the running thread.
    if (m_active) return;
    // Outside a run the calling thread is the only one: it takes its own due events, and nothing
    // else can be waiting for it.
    if (t_caller.irqOff) return;  // the note stays for the call that enables interrupts
    g_osFastPath.attention = false;
    if (!HasDue()) return;
    lock.unlock();
    DeliverDue();
    return;
  }
  if (self->killed) Park(lock);
  if (t_caller.irqOff) return;  // interrupts are off: the note stays for the call that enables them
  g_osFastPath.attention = false;
  if (m_running != self) return;
  if (m_config.timeMode == OSTimeMode::Virtual && HasDue()) {
    lock.unlock();
    DeliverDue();
    lock.lock();
    if (self->killed) Park(lock);
  }
  if (self->cancelPending) ExitCurrent(lock, self, nullptr, true);
  if (self->thread->suspend > 0) {
    SwitchAway(lock, self);
  } else if (MoreUrgentReady(self->thread->priority)) {
    MakeReadyFront(self);
    SwitchAway(lock, self);
  }
}

void OSScheduler::DeliverDue() {
  const bool wasOwned = t_caller.irqOwned;
  if (!wasOwned) IrqTake();
  const bool wasInInterrupt = t_caller.inInterrupt;
  t_caller.inInterrupt = true;
  Lock lock(m_mutex);
  while (!(m_active && m_ended) && HasDue()) {
    auto it = m_events.begin();
    const uint64_t id = it->first.second;
    const Event event = it->second;
    m_events.erase(it);
    m_eventWhen.erase(id);
    switch (event.kind) {
      case EventKind::Host:
        lock.unlock();
        event.function(event.context);
        lock.lock();
        break;
      case EventKind::Alarm: {
        OSAlarm* alarm = event.alarm;
        const OSAlarmHandler handler = alarm->handler;
        if (alarm->period > 0) {
          // The next point of the series; a late delivery (real time) skips the points it missed
          // instead of firing them in a burst.
          alarm->fire += alarm->period;
          const OSTime now = Now();
          if (alarm->fire < now) {
            alarm->fire += (now - alarm->fire + alarm->period - 1) / alarm->period * alarm->period;
          }
          ArmAlarm(alarm);
        }
        if (handler != nullptr) {
          lock.unlock();
          handler(alarm, &s_interruptContext);
          lock.lock();
        }
        break;
      }
      case EventKind::Wake:
        if (event.thread->wait == OSWaitReason::Sleep && event.thread->sleepEvent == id) {
          event.thread->sleepEvent = 0;
          Wake(event.thread);
        }
        break;
    }
  }
  if (!m_idleLoopActive) DispatchIfIdle();
  lock.unlock();
  t_caller.inInterrupt = wasInInterrupt;
  if (!wasOwned && t_caller.irqOwned) IrqGive();
}

// ---- Threads
// ---------------------------------------------------------------------------------------

OSHostThread* OSScheduler::Validate(Lock& lock, OSThread* thread, const char* call) {
  if (thread == &m_outside) return nullptr;
  OSHostThread* ctl = thread != nullptr ? thread->host : nullptr;
  if (thread == nullptr || ctl == nullptr || m_valid.count(ctl) == 0 || ctl->thread != thread) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "%s: %p is not a thread of this run", call,
            static_cast<void*>(thread));
  }
  return ctl;
}

void OSScheduler::PanicIfCannotBlock(Lock& lock, const char* call) {
  if (t_caller.inInterrupt) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "%s would block at interrupt level", call);
  }
  if (t_caller.self == nullptr || !m_active) {
    const bool inRun = m_active;
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "%s would block %s", call,
            inRun ? "a host thread that is not an emulated thread" : "outside a run");
  }
}

OSHostThread* OSScheduler::NewHostThread(OSThread* thread) {
  auto* ctl = HostNew<OSHostThread>();
  m_all.push_back(ctl);
  m_valid.insert(ctl);
  ctl->thread = thread;
  ctl->runId = m_active ? m_runId : 0;
  thread->host = ctl;
  if (m_active) m_live.push_back(ctl);
  return ctl;
}

void* OSScheduler::HostThreadEntry(void* arg) {
  Get().RunThread(static_cast<OSHostThread*>(arg));
  return nullptr;
}

bool OSScheduler::StartHostThread(OSHostThread* ctl) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  size_t stack = m_config.hostStackSize;
  if (stack < static_cast<size_t>(PTHREAD_STACK_MIN)) stack = PTHREAD_STACK_MIN;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  stack = (stack + page - 1) / page * page;
  pthread_attr_setstacksize(&attr, stack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t id;
  const bool ok = pthread_create(&id, &attr, &OSScheduler::HostThreadEntry, ctl) == 0;
  pthread_attr_destroy(&attr);
  ctl->hasHost = ok;
  return ok;
}

void OSScheduler::RunThread(OSHostThread* ctl) {
  t_caller.self = ctl;
  t_caller.record = ctl->thread;
  Lock lock(m_mutex);
  while (m_running != ctl && !ctl->killed) ctl->cv.wait(lock);
  if (ctl->killed) {
    // Stopped before it ever ran: no game frame is on this stack, so the host thread simply ends.
    ctl->done = true;
    m_endCv.notify_all();
    return;
  }
  ctl->started = true;
  ctl->thread->state = OS_THREAD_STATE_RUNNING;
  lock.unlock();
  if (ctl->initial) {
    const int status = ctl->initialEntry(ctl->initialArg);
    lock.lock();
    if (t_caller.irqOwned) IrqGive();
    t_caller.irqOff = false;
    EndRun(status);
    Terminate(ctl, nullptr);
    if (m_running == ctl) m_running = nullptr;
  } else {
    void* value = ctl->func(ctl->param);
    lock.lock();
    if (ctl->killed) Park(lock);
    ExitCurrent(lock, ctl, value, false);
  }
  ctl->done = true;
  m_endCv.notify_all();
}

void OSScheduler::MakeReady(OSHostThread* ctl) {
  const int32_t p = ctl->thread->priority;
  m_ready[p].push_back(ctl);
  m_readyMask |= 1u << p;
  ctl->inReady = true;
  ctl->thread->state = OS_THREAD_STATE_READY;
  if (t_caller.inInterrupt || t_caller.self != m_running) g_osFastPath.attention = true;
}

void OSScheduler::MakeReadyFront(OSHostThread* ctl) {
  const int32_t p = ctl->thread->priority;
  m_ready[p].push_front(ctl);
  m_readyMask |= 1u << p;
  ctl->inReady = true;
  ctl->thread->state = OS_THREAD_STATE_READY;
}

void OSScheduler::RemoveReady(OSHostThread* ctl) {
  if (!ctl->inReady) return;
  const int32_t p = ctl->thread->priority;
  auto& queue = m_ready[p];
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (*it == ctl) {
      queue.erase(it);
      break;
    }
  }
  if (queue.empty()) m_readyMask &= ~(1u << p);
  ctl->inReady = false;
}

bool OSScheduler::MoreUrgentReady(int32_t priority) const {
  return (m_readyMask & ((1u << priority) - 1u)) != 0;
}

OSHostThread* OSScheduler::PopMostUrgent() {
  if (m_readyMask == 0) return nullptr;
  const int p = __builtin_ctz(m_readyMask);
  OSHostThread* ctl = m_ready[p].front();
  m_ready[p].pop_front();
  if (m_ready[p].empty()) m_readyMask &= ~(1u << p);
  ctl->inReady = false;
  return ctl;
}

void OSScheduler::Dispatch(OSHostThread* ctl) {
  m_running = ctl;
  ctl->thread->state = OS_THREAD_STATE_RUNNING;
  ctl->cv.notify_one();
}

void OSScheduler::DispatchIfIdle() {
  if (!m_active || m_ended || m_running != nullptr) return;
  if (OSHostThread* next = PopMostUrgent()) Dispatch(next);
}

void OSScheduler::CheckPreempt(Lock& lock) {
  if (t_caller.inInterrupt) {
    g_osFastPath.attention = true;
    return;
  }
  OSHostThread* self = t_caller.self;
  if (self != nullptr && m_running == self) {
    if (MoreUrgentReady(self->thread->priority)) {
      MakeReadyFront(self);
      SwitchAway(lock, self);
    }
  } else if (m_active) {
    // Another host thread readied someone: the running thread looks at its next call.
    g_osFastPath.attention = true;
    DispatchIfIdle();
  }
}

void OSScheduler::Block(Lock& lock, OSWaitReason reason, const void* object, OSThreadQueue* queue) {
  OSHostThread* self = t_caller.self;
  self->wait = reason;
  self->waitObject = object;
  if (queue != nullptr) QueuePush(queue, self->thread);
  self->thread->state = OS_THREAD_STATE_WAITING;
  SwitchAway(lock, self);
}

void OSScheduler::SwitchAway(Lock& lock, OSHostThread* self) {
  // A thread that gives up the core with interrupts disabled releases the interrupt lock while it
  // waits and takes it back before it goes on, as the console restores a thread's context.
  if (t_caller.irqOwned) IrqGive();
  if (m_running == self) ScheduleNext(lock);
  while (m_running != self && !self->killed) self->cv.wait(lock);
  if (self->killed) Park(lock);
  self->thread->state = OS_THREAD_STATE_RUNNING;
  if (t_caller.irqOff) {
    lock.unlock();
    IrqTake();
    lock.lock();
    if (self->killed) Park(lock);
  }
}

void OSScheduler::ScheduleNext(Lock& lock) {
  m_running = nullptr;
  if (!m_active || m_ended) return;
  if (OSHostThread* next = PopMostUrgent()) {
    Dispatch(next);
    return;
  }
  if (m_config.timeMode == OSTimeMode::Virtual) IdleLoop(lock);
}

// Every emulated thread is blocked: advance the virtual time base straight to the next event and
// deliver everything due, until some thread is ready. Nothing scheduled at all is a deadlock.
void OSScheduler::IdleLoop(Lock& lock) {
  m_idleLoopActive = true;
  while (m_active && !m_ended && m_running == nullptr) {
    if (OSHostThread* next = PopMostUrgent()) {
      Dispatch(next);
      break;
    }
    if (m_events.empty()) {
      ReportDeadlock();
      EndRun(kOSExitDeadlock);
      break;
    }
    const OSTime when = m_events.begin()->first.first;
    if (when > m_now.load()) m_now.store(when);
    lock.unlock();
    DeliverDue();
    lock.lock();
  }
  m_idleLoopActive = false;
}

// A busy wait keeps the core, so in virtual time nothing but the events can change what the
// spinning thread polls: the pass moves the time base straight to the next one and delivers it
// (an event already due is delivered where it stands). A more urgent thread that it readies takes
// the core at once, as an interrupt would hand it over on the console; no less urgent one runs.
void OSScheduler::SpinPass() {
  if (t_caller.inInterrupt) {
    OSPanic(__FILE__, __LINE__, "OSSpinWait: a busy wait at interrupt level never ends");
  }
  Checkpoint();
  OSHostThread* self = t_caller.self;
  Lock lock(m_mutex);
  if (t_caller.irqOff) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "OSSpinWait: a busy wait with interrupts disabled never ends");
  }
  const bool virtualRun = m_active && m_config.timeMode == OSTimeMode::Virtual;
  if ((self == nullptr && m_active) || (m_active && !virtualRun)) {
    // Real time, or a host thread that is no emulated thread: time passes on its own. A short
    // pause spares the host's core; the timer thread delivers meanwhile.
    lock.unlock();
    struct timespec pause = {0, 50 * 1000};
    nanosleep(&pause, nullptr);
    Checkpoint();
    return;
  }
  if (m_events.empty()) {
    if (!m_active) {
      lock.unlock();
      OSPanic(__FILE__, __LINE__, "OSSpinWait: nothing is scheduled, the busy wait never ends");
    }
    std::fflush(stdout);
    std::fprintf(stderr, "OS: \"%s\" spins and nothing is scheduled\n", NameOf(self->thread));
    ReportDeadlock();
    EndRun(kOSExitDeadlock);
    Park(lock);
  }
  const OSTime when = m_events.begin()->first.first;
  if (!m_active) {
    const OSTime now = m_now.load();
    lock.unlock();
    AdvanceOutside(when > now ? when - now : 0);
    return;
  }
  if (when > m_now.load()) m_now.store(when);
  lock.unlock();
  DeliverDue();
  // What the events did to the spinning thread (stopped, cancelled, suspended, overtaken) is
  // taken up as at any other OS call.
  g_osFastPath.attention = true;
  Checkpoint();
}

void OSScheduler::Wake(OSHostThread* ctl) {
  OSThread* thread = ctl->thread;
  QueueRemove(thread);
  ctl->wait = OSWaitReason::None;
  ctl->waitObject = nullptr;
  if (ctl->sleepEvent != 0) {
    RemoveEvent(ctl->sleepEvent);
    ctl->sleepEvent = 0;
  }
  if (ctl->terminated) return;
  thread->state = OS_THREAD_STATE_READY;
  if (thread->suspend == 0 && !ctl->inReady && m_running != ctl) MakeReady(ctl);
}

void OSScheduler::WakeAll(OSThreadQueue* queue) {
  while (queue->head != nullptr) {
    OSThread* thread = queue->head;
    OSHostThread* ctl = thread->host;
    if (ctl == nullptr || m_valid.count(ctl) == 0) {
      QueueRemove(thread);  // a record that is no longer a thread of this run
      continue;
    }
    Wake(ctl);
  }
}

void OSScheduler::Terminate(OSHostThread* ctl, void* value) {
  if (ctl->terminated) return;
  ctl->terminated = true;
  RemoveReady(ctl);
  OSThread* thread = ctl->thread;
  QueueRemove(thread);
  if (ctl->sleepEvent != 0) {
    RemoveEvent(ctl->sleepEvent);
    ctl->sleepEvent = 0;
  }
  ctl->wait = OSWaitReason::None;
  thread->val = value;
  thread->state = (thread->attr & OS_THREAD_ATTR_DETACH) != 0 ? OS_THREAD_STATE_EXITED
                                                              : OS_THREAD_STATE_MORIBUND;
  WakeAll(&thread->queueJoin);
  for (auto it = m_live.begin(); it != m_live.end(); ++it) {
    if (*it == ctl) {
      m_live.erase(it);
      break;
    }
  }
}

void OSScheduler::ExitCurrent(Lock& lock, OSHostThread* self, void* value, bool park) {
  Terminate(self, value);
  if (t_caller.irqOwned) IrqGive();
  t_caller.irqOff = false;
  if (m_running == self) ScheduleNext(lock);
  if (park) Park(lock);
}

void OSScheduler::ExitAndPark(Lock& lock, OSHostThread* self, void* value) {
  ExitCurrent(lock, self, value, true);
  __builtin_unreachable();
}

bool OSScheduler::IsLive(const OSThread* thread) const {
  OSHostThread* ctl = thread->host;
  return ctl != nullptr && m_valid.count(ctl) != 0 && ctl->thread == thread && !ctl->terminated;
}

void OSScheduler::Discard(OSHostThread* ctl) {
  ctl->terminated = true;
  ctl->killed = true;
  m_valid.erase(ctl);
  for (auto it = m_live.begin(); it != m_live.end(); ++it) {
    if (*it == ctl) {
      m_live.erase(it);
      break;
    }
  }
}

void OSScheduler::Park(Lock& lock) {
  // A thread stopped for good holds neither lock and never runs game code again. Its game frames
  // stay on its host stack: unwinding them could run into frames that cannot be unwound.
  if (t_caller.irqOwned) IrqGive();
  t_caller.irqOff = false;
  t_caller.inInterrupt = false;
  if (t_caller.self != nullptr) {
    t_caller.self->parked = true;
    if (m_running == t_caller.self) m_running = nullptr;
  }
  if (t_caller.isTimer) m_timerParked = true;
  m_endCv.notify_all();
  for (;;) m_parkCv.wait(lock);
}

// ---- Events
// ----------------------------------------------------------------------------------------

uint64_t OSScheduler::Insert(OSTime when, const Event& event) {
  const uint64_t id = NextSequence();
  m_events.emplace(EventKey{when, id}, event);
  m_eventWhen.emplace(id, when);
  if (when <= Now()) g_osFastPath.attention = true;
  m_timerCv.notify_all();
  return id;
}

uint64_t OSScheduler::PostHostEvent(OSTime when, OSHostEventFunction function, void* context) {
  return Insert(when, Event{EventKind::Host, function, context, nullptr, nullptr});
}

uint64_t OSScheduler::PostWake(OSTime when, OSHostThread* ctl) {
  return Insert(when, Event{EventKind::Wake, nullptr, nullptr, nullptr, ctl});
}

void OSScheduler::ArmAlarm(OSAlarm* alarm) {
  alarm->sequence = Insert(alarm->fire, Event{EventKind::Alarm, nullptr, nullptr, alarm, nullptr});
}

bool OSScheduler::DisarmAlarm(OSAlarm* alarm) {
  auto when = m_eventWhen.find(alarm->sequence);
  if (when == m_eventWhen.end()) return false;
  auto it = m_events.find(EventKey{when->second, alarm->sequence});
  if (it == m_events.end() || it->second.kind != EventKind::Alarm || it->second.alarm != alarm) {
    return false;
  }
  m_events.erase(it);
  m_eventWhen.erase(when);
  return true;
}

bool OSScheduler::CancelHostEvent(uint64_t id) {
  auto when = m_eventWhen.find(id);
  if (when == m_eventWhen.end()) return false;
  auto it = m_events.find(EventKey{when->second, id});
  if (it == m_events.end() || it->second.kind != EventKind::Host) return false;
  m_events.erase(it);
  m_eventWhen.erase(when);
  return true;
}

void OSScheduler::RemoveEvent(uint64_t id) {
  auto when = m_eventWhen.find(id);
  if (when == m_eventWhen.end()) return;
  m_events.erase(EventKey{when->second, id});
  m_eventWhen.erase(when);
}

void OSScheduler::AdvanceOutside(OSTime ticks) {
  const OSTime target = m_now.load() + ticks;
  for (;;) {
    Lock lock(m_mutex);
    if (!m_events.empty() && m_events.begin()->first.first <= target) {
      const OSTime when = m_events.begin()->first.first;
      if (when > m_now.load()) m_now.store(when);
      lock.unlock();
      DeliverDue();
      continue;
    }
    m_now.store(target);
    return;
  }
}

// ---- Runs
// ------------------------------------------------------------------------------------------

void OSScheduler::ReportDeadlock() {
  std::fflush(stdout);
  std::fprintf(stderr,
               "OS: deadlock at time base %lld: every thread is blocked and nothing is scheduled\n",
               static_cast<long long>(m_now.load()));
  for (OSHostThread* ctl : m_live) {
    const OSThread* thread = ctl->thread;
    std::fprintf(stderr, "OS:   \"%s\" (priority %d) ", NameOf(thread),
                 static_cast<int>(thread->priority));
    switch (ctl->wait) {
      case OSWaitReason::Semaphore:
        std::fprintf(stderr, "waits on a semaphore (count %d)",
                     static_cast<int>(static_cast<const OSSemaphore*>(ctl->waitObject)->count));
        break;
      case OSWaitReason::Mutex: {
        const auto* mutex = static_cast<const OSMutex*>(ctl->waitObject);
        std::fprintf(stderr, "waits on a mutex held by \"%s\"", NameOf(mutex->thread));
        break;
      }
      case OSWaitReason::Queue:
        std::fprintf(stderr, "waits on a thread queue");
        break;
      case OSWaitReason::Join:
        std::fprintf(stderr, "waits to join \"%s\"",
                     NameOf(static_cast<const OSThread*>(ctl->waitObject)));
        break;
      case OSWaitReason::Sleep:
        std::fprintf(stderr, "sleeps");
        break;
      case OSWaitReason::None:
        if (thread->suspend > 0) {
          std::fprintf(stderr, "is suspended (count %d)", static_cast<int>(thread->suspend));
        } else {
          std::fprintf(stderr, "is ready");
        }
        break;
    }
    if (ctl->wait != OSWaitReason::None && thread->suspend > 0) {
      std::fprintf(stderr, " and is suspended (count %d)", static_cast<int>(thread->suspend));
    }
    std::fprintf(stderr, "\n");
  }
  std::fflush(stderr);
}

bool OSScheduler::EndRun(int status) {
  if (!m_active || m_ended) return false;
  m_ended = true;
  m_status = status;
  // Every thread of the run stops for good: waiting ones when they wake, the one that holds the
  // core (when a callback ends the run in real time) at its next OS call.
  for (OSHostThread* ctl : m_live) {
    ctl->killed = true;
    ctl->cv.notify_all();
  }
  g_osFastPath.attention = true;
  m_endCv.notify_all();
  m_timerCv.notify_all();
  return true;
}

void OSScheduler::EndRunFromCall(int status, bool runHook) {
  std::fflush(stdout);
  Lock lock(m_mutex);
  if (!m_active) {
    lock.unlock();
    if (runHook && m_exitHook != nullptr) m_exitHook(status);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  if (runHook && m_exitHook != nullptr && !m_hookRan && !m_ended) {
    m_hookRan = true;
    lock.unlock();
    m_exitHook(status);
    std::fflush(stdout);
    lock.lock();
  }
  EndRun(status);
  Park(lock);
}

void OSScheduler::ResetState(const OSHostConfig& config) {
  m_config = config;
  m_ended = false;
  m_status = 0;
  m_hookRan = false;
  m_running = nullptr;
  for (auto& queue : m_ready) queue.clear();
  m_readyMask = 0;
  m_live.clear();
  m_valid.clear();
  m_idleLoopActive = false;
  g_osFastPath.attention = false;
  // Every holder of the interrupt lock of the last run has released it or is parked for good.
  g_osFastPath.irqWord = 0;
  m_events.clear();
  m_eventWhen.clear();
  m_resetCallback = nullptr;
  m_powerCallback = nullptr;
  m_realClock = false;
  OSTime start = config.startTime;
  if (config.timeMode == OSTimeMode::Real && config.startTimeFromHost) start = HostCalendarTicks();
  m_now = start;
  m_realStart = start;
  m_hostStart = std::chrono::steady_clock::now();
}

void* OSScheduler::TimerEntry(void* scheduler) {
  auto* self = static_cast<OSScheduler*>(scheduler);
  self->TimerMain(self->m_timerRun);
  return nullptr;
}

void OSScheduler::TimerMain(uint64_t run) {
  t_caller.isTimer = true;
  Lock lock(m_mutex);
  while (!m_timerStop && m_runId == run && !m_ended) {
    if (m_events.empty()) {
      m_timerCv.wait(lock);
      continue;
    }
    const OSTime when = m_events.begin()->first.first;
    if (when > Now()) {
      m_timerCv.wait_until(lock, HostTimeOf(when));
      continue;
    }
    lock.unlock();
    DeliverDue();
    lock.lock();
  }
  m_timerExited = true;
  m_endCv.notify_all();
}

int OSScheduler::Run(const OSHostConfig& config, int (*entry)(void*), void* arg) {
  Lock lock(m_mutex);
  if (m_active) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "OSHostRun: a run is already active (runs do not nest)");
  }
  ResetState(config);
  m_active = true;
  g_osFastPath.inRun = true;
  g_osFastPath.irqShared = config.timeMode == OSTimeMode::Real;
  ++m_runId;

  OSThread* initial = &m_initialRecord;
  *initial = OSThread{};
  initial->state = OS_THREAD_STATE_READY;
  initial->priority = initial->base = kInitialPriority;
  initial->name = "Initial";
  OSHostThread* ctl = NewHostThread(initial);
  ctl->initial = true;
  ctl->initialEntry = entry;
  ctl->initialArg = arg;
  if (!StartHostThread(ctl)) {
    m_active = false;
    g_osFastPath.inRun = false;
    g_osFastPath.irqShared = false;
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "OSHostRun: cannot start the initial host thread");
  }
  MakeReady(ctl);
  DispatchIfIdle();
  m_timerStop = false;
  m_timerParked = false;
  m_timerExited = true;
  if (config.timeMode == OSTimeMode::Real) {
    m_realClock = true;
    m_timerExited = false;
    m_timerRun = m_runId;
    m_timerStarted = pthread_create(&m_timer, nullptr, &OSScheduler::TimerEntry, this) == 0;
    if (!m_timerStarted) {
      lock.unlock();
      OSPanic(__FILE__, __LINE__, "OSHostRun: cannot start the timer thread");
    }
  }

  // The run is over once it has ended and the thread that held the core has stopped running game
  // code (in real time a callback may end the run while a thread runs; it stops at its next call).
  m_endCv.wait(lock, [&] {
    return m_ended && (m_running == nullptr || m_running->parked || m_running->done);
  });
  const int status = m_status;
  for (OSHostThread* thread : m_all) {
    if (thread->runId == m_runId && !thread->killed) {
      thread->killed = true;
      thread->cv.notify_all();
    }
  }
  m_timerStop = true;
  m_timerCv.notify_all();
  m_endCv.wait(lock, [&] { return m_timerExited || m_timerParked; });
  if (m_timerStarted) pthread_detach(m_timer);
  m_timerStarted = false;
  ResetState(config);
  m_active = false;
  g_osFastPath.inRun = false;
  g_osFastPath.irqShared = false;
  return status;
}
