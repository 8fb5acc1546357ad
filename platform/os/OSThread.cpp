// Thread calls: creation, suspension, priorities, exit, cancel, join, sleep and thread queues.
#include "platform/os/OSScheduler.h"

namespace {

OSScheduler& S() { return OSScheduler::Get(); }

bool ValidPriority(int32_t priority) {
  return priority >= OS_PRIORITY_MIN && priority <= OS_PRIORITY_MAX;
}

}  // namespace

// The record belongs to the caller and is refused before any lock is taken when it or the start
// function is null or the priority is out of range. On success the thread exists but stays
// suspended until OSResumeThread is called.
BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stackTop,
                    uint32_t stackSize, int32_t priority, uint16_t attr) {
  if (thread == nullptr || func == nullptr || !ValidPriority(priority)) return FALSE;
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  // Has to come before the reset below, which would wipe the fields of a thread still in use.
  if (s.IsLive(thread)) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "OSCreateThread: \"%s\" is a live thread",
            thread->name != nullptr ? thread->name : "(unnamed)");
  }
  *thread = OSThread{};
  thread->state = OS_THREAD_STATE_READY;
  thread->attr = attr;
  // One OSResumeThread brings this to 0, the value at which the thread may be queued to run.
  thread->suspend = 1;
  thread->priority = thread->base = priority;
  thread->stackBase = stackTop;
  thread->stackSize = stackSize;
  OSHostThread* ctl = s.NewHostThread(thread);
  ctl->func = func;
  ctl->param = param;
  // Outside a run the record is only initialised: the thread cannot run there.
  if (s.Active() && !s.StartHostThread(ctl)) {
    s.Discard(ctl);
    // Makes OSIsThreadTerminated report TRUE for a thread whose host thread could not be started.
    thread->state = OS_THREAD_STATE_EXITED;
    return FALSE;
  }
  return TRUE;
}

// Suspensions nest and the result is the count before the call. From 2 it returns 2 and leaves 1,
// so the thread stays stopped; the next call returns 1, reaches 0 and queues it. A count of 0 is
// left alone, so it does not go negative here.
int32_t OSResumeThread(OSThread* thread) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  OSHostThread* ctl = s.Validate(lock, thread, "OSResumeThread");
  const int32_t previous = thread->suspend;
  if (ctl == nullptr || previous <= 0) return previous;
  --thread->suspend;
  // Count 0 alone is not enough: a thread still waiting for something must stay blocked, and one
  // already queued or still holding the core must not be queued again.
  if (thread->suspend == 0 && !ctl->terminated && ctl->wait == OSWaitReason::None &&
      !ctl->inReady && s.Running() != ctl) {
    if (!ctl->hasHost) {
      lock.unlock();
      OSPanic(__FILE__, __LINE__, "OSResumeThread: \"%s\" was created outside a run and cannot run",
              thread->name != nullptr ? thread->name : "(unnamed)");
    }
    s.MakeReady(ctl);
    s.CheckPreempt(lock);
  }
  return previous;
}

int32_t OSSuspendThread(OSThread* thread) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  OSHostThread* ctl = s.Validate(lock, thread, "OSSuspendThread");
  if (ctl == nullptr) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "OSSuspendThread would block outside a run");
  }
  const int32_t previous = thread->suspend;
  if (ctl->terminated) return previous;
  ++thread->suspend;
  // Only the step from 0 to 1 affects scheduling; deeper suspensions just raise the count.
  if (previous == 0) {
    if (ctl == s.Running()) {
      if (ctl == OSScheduler::Self() && !OSScheduler::InInterrupt()) {
        s.SwitchAway(lock, ctl);  // returns once resumed and given the core again
      } else {
        s.Notify();  // the running thread stops at its next OS call
      }
    } else {
      s.RemoveReady(ctl);
    }
  }
  return previous;
}

BOOL OSSetThreadPriority(OSThread* thread, int32_t priority) {
  if (!ValidPriority(priority)) return FALSE;
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  OSHostThread* ctl = s.Validate(lock, thread, "OSSetThreadPriority");
  if (ctl == nullptr || ctl->terminated) {
    thread->priority = thread->base = priority;
    return TRUE;
  }
  if (ctl->inReady) {
    // The thread leaves the ready set under its old priority and enters again under the new one,
    // so it is never filed under a stale value.
    s.RemoveReady(ctl);
    thread->priority = thread->base = priority;
    s.MakeReady(ctl);
  } else {
    thread->priority = thread->base = priority;
  }
  if (ctl == s.Running() && ctl == OSScheduler::Self() && !OSScheduler::InInterrupt()) {
    if (s.MoreUrgentReady(priority)) {
      // Queued at the front, unlike in OSYieldThread: the caller did not offer its turn to threads
      // of equal priority.
      s.MakeReadyFront(ctl);
      s.SwitchAway(lock, ctl);
    }
  } else {
    s.CheckPreempt(lock);
  }
  return TRUE;
}

int32_t OSGetThreadPriority(OSThread* thread) {
  auto lock = S().Acquire();
  return thread->priority;
}

OSThread* OSGetCurrentThread() { return S().CurrentRecord(); }

BOOL OSIsThreadSuspended(OSThread* thread) {
  auto lock = S().Acquire();
  return thread->suspend > 0 ? TRUE : FALSE;
}

// Moribund means ended with a result still to be collected; OSJoinThread and OSDetachThread turn
// it into exited.
BOOL OSIsThreadTerminated(OSThread* thread) {
  auto lock = S().Acquire();
  return thread->state == OS_THREAD_STATE_EXITED || thread->state == OS_THREAD_STATE_MORIBUND
             ? TRUE
             : FALSE;
}

void OSYieldThread() {
  OSScheduler& s = S();
  s.Checkpoint();
  OSHostThread* self = OSScheduler::Self();
  if (self == nullptr || OSScheduler::InInterrupt()) return;
  auto lock = s.Acquire();
  // Only the thread that holds the core has it to give up.
  if (s.Running() != self) return;
  s.MakeReady(self);  // behind the ready threads of its own priority
  s.SwitchAway(lock, self);
}

void OSExitThread(void* val) {
  OSScheduler& s = S();
  OSHostThread* self = OSScheduler::Self();
  if (self == nullptr || OSScheduler::InInterrupt()) {
    OSPanic(__FILE__, __LINE__, "OSExitThread called outside an emulated thread");
  }
  auto lock = s.Acquire();
  s.ExitAndPark(lock, self, val);
}

// A caller cancelling itself exits at once, a thread running elsewhere is only flagged, and one
// that is not running is terminated here.
void OSCancelThread(OSThread* thread) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  OSHostThread* ctl = s.Validate(lock, thread, "OSCancelThread");
  if (ctl == nullptr) {
    lock.unlock();
    OSPanic(__FILE__, __LINE__, "OSCancelThread: the outside thread cannot be cancelled");
  }
  if (ctl->terminated) return;
  if (ctl == OSScheduler::Self() && !OSScheduler::InInterrupt()) s.ExitAndPark(lock, ctl, nullptr);
  if (ctl == s.Running()) {
    // Cancelled from interrupt level or another host thread while it runs: it ends at its next
    // call.
    ctl->cancelPending = true;
    s.Notify();
    return;
  }
  s.Terminate(ctl, nullptr);
  // Set under the mutex before the notify, so the host thread sees it on waking.
  ctl->killed = true;
  ctl->cv.notify_all();
  s.CheckPreempt(lock);
}

// The state is tested again after each wake. With two joiners, the first finds the thread
// moribund, takes the value and marks it exited; the second then gets FALSE. A detach also ends
// the wait with FALSE.
BOOL OSJoinThread(OSThread* thread, void** val) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  OSHostThread* ctl = s.Validate(lock, thread, "OSJoinThread");
  if (ctl == nullptr || ctl == OSScheduler::Self()) return FALSE;
  for (;;) {
    if ((thread->attr & OS_THREAD_ATTR_DETACH) != 0) return FALSE;
    if (thread->state == OS_THREAD_STATE_MORIBUND) {
      if (val != nullptr) *val = thread->val;
      thread->state = OS_THREAD_STATE_EXITED;
      return TRUE;
    }
    if (thread->state == OS_THREAD_STATE_EXITED) return FALSE;  // joined already
    s.PanicIfCannotBlock(lock, "OSJoinThread");
    s.Block(lock, OSWaitReason::Join, thread, &thread->queueJoin);
  }
}

void OSDetachThread(OSThread* thread) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  OSHostThread* ctl = s.Validate(lock, thread, "OSDetachThread");
  if (ctl == nullptr) return;
  thread->attr |= OS_THREAD_ATTR_DETACH;
  if (thread->state == OS_THREAD_STATE_MORIBUND) thread->state = OS_THREAD_STATE_EXITED;
  // Waiting joiners wake, find the detach attribute set and return FALSE.
  s.WakeAll(&thread->queueJoin);
  s.CheckPreempt(lock);
}

void OSSleepTicks(OSTime ticks) {
  OSScheduler& s = S();
  s.Checkpoint();
  if (ticks <= 0) return;
  auto lock = s.Acquire();
  OSHostThread* self = OSScheduler::Self();
  // With no run active there is no thread to block, so the clock is moved forward instead.
  if (self == nullptr && !OSScheduler::InInterrupt() && !s.Active()) {
    lock.unlock();
    s.AdvanceOutside(ticks);
    return;
  }
  s.PanicIfCannotBlock(lock, "OSSleepTicks");
  // The wake time is absolute: at 1000, a sleep of 50 ticks is due at 1050. It is posted under the
  // same lock that Block receives.
  self->sleepEvent = s.PostWake(s.Now() + ticks, self);
  s.Block(lock, OSWaitReason::Sleep, nullptr, nullptr);
}

// Reads no field of the record, only asks the scheduler about it; once the run has ended the
// answer is FALSE.
BOOL OSIsThreadAlive(const OSThread* thread) {
  if (thread == nullptr) return FALSE;
  OSScheduler& s = S();
  auto lock = s.Acquire();
  return s.Active() && !s.Ended() && s.IsLive(thread) ? TRUE : FALSE;
}

void OSSpinWait() { S().SpinPass(); }

// Keeps the pointer, not a copy, so the string must outlive its use by the record, including in
// panic messages.
void OSSetThreadName(OSThread* thread, const char* name) {
  auto lock = S().Acquire();
  thread->name = name;
}

// Takes no lock itself; OSInitSemaphore calls it with the scheduler mutex held. Threads still
// linked in the queue would be lost from it.
void OSInitThreadQueue(OSThreadQueue* queue) { queue->head = queue->tail = nullptr; }

// Blocks once without testing a condition. As a wakeup readies all sleepers, callers must check
// their own condition again afterwards.
void OSSleepThread(OSThreadQueue* queue) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  s.PanicIfCannotBlock(lock, "OSSleepThread");
  s.Block(lock, OSWaitReason::Queue, queue, queue);
}

// Nothing records the wakeup, so a thread that goes to sleep later does not see it.
void OSWakeupThread(OSThreadQueue* queue) {
  OSScheduler& s = S();
  s.Checkpoint();
  auto lock = s.Acquire();
  s.WakeAll(queue);
  s.CheckPreempt(lock);
}
