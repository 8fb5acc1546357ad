// Scheduling under virtual time: priorities, first come first served, preemption, suspension,
// cancel, join, mutexes, semaphores and thread queues.
#include "platform/os/OSScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/OSTestSupport.h"

namespace {

using ostest::RunHarness;
using Trace = std::vector<std::string>;

TEST(SchedulerTest, InitialThreadIsNamedAndHasPriority16) {
  RunHarness h;
  const int status = h.Run([&] {
    OSThread* self = OSGetCurrentThread();
    EXPECT_NE(self, nullptr);
    EXPECT_STREQ(self->name, "Initial");
    EXPECT_EQ(OSGetThreadPriority(self), 16);
    EXPECT_TRUE(OSHostIsRunning());
    return 42;
  });
  EXPECT_EQ(status, 42);
  EXPECT_FALSE(OSHostIsRunning());
}

TEST(SchedulerTest, SemaphoreSignalHandsTheCoreToAMoreUrgentWaiterAtOnce) {
  struct Case {
    int32_t waiterPriority;
    Trace expected;
  };
  const Case cases[] = {
      {10, {"waiter waits", "signal", "waiter runs", "signaller continues"}},
      {16, {"waiter waits", "signal", "signaller continues", "waiter runs"}},
      {25, {"signal", "signaller continues", "waiter waits", "waiter runs"}},
  };
  for (const Case& c : cases) {
    RunHarness h;
    OSSemaphore sem;
    h.Run([&] {
      OSInitSemaphore(&sem, 0);
      OSThread* waiter = h.Start("Waiter", c.waiterPriority, [&] {
        h.Log("waiter waits");
        OSWaitSemaphore(&sem);
        h.Log("waiter runs");
      });
      OSYieldThread();  // lets an equally urgent waiter reach its wait
      h.Log("signal");
      OSSignalSemaphore(&sem);
      h.Log("signaller continues");
      OSJoinThread(waiter, nullptr);
      return 0;
    });
    EXPECT_EQ(h.m_trace, c.expected) << "waiter priority " << c.waiterPriority;
  }
}

TEST(SchedulerTest, EqualPrioritiesRunInArrivalOrderAndInterleaveOnlyAtYieldOrBlock) {
  struct Case {
    const char* how;
    Trace expected;
  };
  const Case cases[] = {
      {"none", {"A1", "A2", "B1", "B2", "C1", "C2"}},
      {"yield", {"A1", "B1", "C1", "A2", "B2", "C2"}},
      {"sleep", {"A1", "B1", "C1", "A2", "B2", "C2"}},
  };
  for (const Case& c : cases) {
    RunHarness h;
    const std::string how = c.how;
    h.Run([&] {
      std::vector<OSThread*> threads;
      for (const char* name : {"A", "B", "C"}) {
        const std::string n = name;
        threads.push_back(h.Start(n, 20, [&h, n, how] {
          h.Log(n + "1");
          if (how == "yield") OSYieldThread();
          if (how == "sleep") OSSleepTicks(100);
          // Busy work with OS calls that neither block nor ready anyone: no time slicing.
          for (int i = 0; i < 50; ++i) OSGetTime();
          h.Log(n + "2");
        }));
      }
      for (OSThread* t : threads) OSJoinThread(t, nullptr);
      return 0;
    });
    EXPECT_EQ(h.m_trace, c.expected) << c.how;
  }
}

TEST(SchedulerTest, YieldGivesWayOnlyToReadyThreadsOfTheSamePriority) {
  RunHarness h;
  h.Run([&] {
    OSThread* lower = h.Start("Lower", 20, [&] { h.Log("lower"); });
    h.Log("yield 1");
    OSYieldThread();  // nothing else at 16: the initial thread goes on
    h.Log("after yield 1");
    OSThread* peer = h.Start("Peer", 16, [&] { h.Log("peer"); });
    h.Log("yield 2");
    OSYieldThread();
    h.Log("after yield 2");
    OSJoinThread(peer, nullptr);
    OSJoinThread(lower, nullptr);
    return 0;
  });
  EXPECT_EQ(h.m_trace,
            (Trace{"yield 1", "after yield 1", "yield 2", "peer", "after yield 2", "lower"}));
}

TEST(SchedulerTest, ReadiedThreadsJoinTheTailButAPreemptedThreadKeepsItsTurn) {
  RunHarness h;
  OSSemaphore wake;
  OSSemaphore urgent;
  h.Run([&] {
    OSInitSemaphore(&wake, 0);
    OSInitSemaphore(&urgent, 0);
    OSThread* hi = h.Start("High", 5, [&] {
      OSWaitSemaphore(&urgent);
      h.Log("high");
    });
    // Sleeper at 20 waits on a semaphore; First and Second are ready at 20 before it is woken.
    OSThread* sleeper = h.Start("Sleeper", 20, [&] {
      OSWaitSemaphore(&wake);
      h.Log("sleeper");
    });
    OSSleepTicks(1);  // Sleeper reaches its wait
    OSThread* first = h.Start("First", 20, [&] {
      h.Log("first starts");
      OSSignalSemaphore(&wake);    // Sleeper goes behind Second
      OSSignalSemaphore(&urgent);  // High preempts; First then resumes before Second
      h.Log("first ends");
    });
    OSThread* second = h.Start("Second", 20, [&] { h.Log("second"); });
    for (OSThread* t : {hi, sleeper, first, second}) OSJoinThread(t, nullptr);
    return 0;
  });
  EXPECT_EQ(h.m_trace, (Trace{"first starts", "high", "first ends", "second", "sleeper"}));
}

TEST(SchedulerTest, SuspendCountsNestAndASuspendedThreadDoesNotRun) {
  RunHarness h;
  OSSemaphore sem;
  int wakeups = 0;
  h.Run([&] {
    OSInitSemaphore(&sem, 0);
    OSThread* worker = h.Start("Worker", 10, [&] {
      for (;;) {
        OSWaitSemaphore(&sem);
        ++wakeups;
      }
    });
    EXPECT_FALSE(OSIsThreadSuspended(worker));
    // Each step: the call, its expected result (previous count), and wake-ups seen afterwards.
    struct Step {
      const char* call;
      int32_t expectedPrevious;
      bool signalAfter;
      int expectedWakeups;
    };
    const Step steps[] = {
        {"suspend", 0, true, 0},  // woken by the signal but suspended: does not run
        {"suspend", 1, false, 0}, {"resume", 2, false, 0},  // count 1: still suspended
        {"resume", 1, false, 1},  // count 0: runs at once (more urgent) and takes the unit
        {"resume", 0, true, 2},   // resuming a running thread changes nothing
    };
    for (const Step& step : steps) {
      const std::string call = step.call;
      const int32_t previous = call == "suspend" ? OSSuspendThread(worker) : OSResumeThread(worker);
      EXPECT_EQ(previous, step.expectedPrevious) << call;
      if (step.signalAfter) OSSignalSemaphore(&sem);
      EXPECT_EQ(wakeups, step.expectedWakeups) << call;
    }
    EXPECT_FALSE(OSIsThreadSuspended(worker));
    return 0;
  });
}

TEST(SchedulerTest, AThreadThatSuspendsItselfWaitsUntilResumed) {
  RunHarness h;
  h.Run([&] {
    OSThread* t = h.Start("Self", 10, [&] {
      h.Log("before suspend");
      EXPECT_EQ(OSSuspendThread(OSGetCurrentThread()), 0);
      h.Log("resumed");
    });
    h.Log("initial");
    EXPECT_TRUE(OSIsThreadSuspended(t));
    EXPECT_EQ(OSResumeThread(t), 1);
    h.Log("initial again");
    return 0;
  });
  EXPECT_EQ(h.m_trace, (Trace{"before suspend", "initial", "resumed", "initial again"}));
}

TEST(SchedulerTest, PriorityChangesTakeEffectAtOnce) {
  RunHarness h;
  h.Run([&] {
    OSThread* low = h.Start("Low", 20, [&] { h.Log("low"); });
    EXPECT_FALSE(OSSetThreadPriority(low, 32));
    EXPECT_FALSE(OSSetThreadPriority(low, -1));
    EXPECT_EQ(OSGetThreadPriority(low), 20);
    h.Log("raise");
    EXPECT_TRUE(OSSetThreadPriority(low, 12));  // now more urgent than the caller: runs at once
    h.Log("after raise");
    OSThread* other = h.Start("Other", 18, [&] { h.Log("other"); });
    h.Log("lower self");
    EXPECT_TRUE(OSSetThreadPriority(OSGetCurrentThread(), 19));  // Other (18) is now more urgent
    h.Log("after lower");
    EXPECT_EQ(OSGetThreadPriority(OSGetCurrentThread()), 19);
    OSJoinThread(other, nullptr);
    return 0;
  });
  EXPECT_EQ(h.m_trace,
            (Trace{"raise", "low", "after raise", "lower self", "other", "after lower"}));
}

TEST(SchedulerTest, JoinReturnsTheExitValueOnceAndRefusesDetachedThreads) {
  RunHarness h;
  h.Run([&] {
    OSThread* returns = h.Spawn("Returns", 20, [] { return reinterpret_cast<void*>(11); });
    OSThread* exits =
        h.Spawn("Exits", 20, []() -> void* { OSExitThread(reinterpret_cast<void*>(22)); });
    OSThread* detached = h.Spawn(
        "Detached", 20, [] { return nullptr; }, OS_THREAD_ATTR_DETACH);
    for (OSThread* t : {returns, exits, detached}) OSResumeThread(t);
    EXPECT_FALSE(OSIsThreadTerminated(returns));  // less urgent: has not run yet

    void* value = nullptr;
    EXPECT_TRUE(OSJoinThread(returns, &value));  // waits for it
    EXPECT_EQ(value, reinterpret_cast<void*>(11));
    EXPECT_FALSE(OSJoinThread(returns, &value));  // joined already
    EXPECT_TRUE(OSJoinThread(exits, &value));
    EXPECT_EQ(value, reinterpret_cast<void*>(22));
    EXPECT_FALSE(OSJoinThread(detached, &value));
    EXPECT_FALSE(OSJoinThread(OSGetCurrentThread(), &value));  // never itself
    OSSleepTicks(1);  // the detached thread, refused at once, runs now
    for (OSThread* t : {returns, exits, detached}) EXPECT_TRUE(OSIsThreadTerminated(t));
    EXPECT_EQ(detached->state, OS_THREAD_STATE_EXITED);
    return 0;
  });
}

TEST(SchedulerTest, DetachingWakesAJoinerWithFalse) {
  RunHarness h;
  h.Run([&] {
    OSSemaphore never;
    OSInitSemaphore(&never, 0);
    OSThread* target = h.Start("Target", 20, [&] { OSWaitSemaphore(&never); });
    BOOL joined = TRUE;
    h.Start("Joiner", 10, [&] { joined = OSJoinThread(target, nullptr); });
    OSDetachThread(target);
    EXPECT_FALSE(joined);
    return 0;
  });
}

// What the victim of OSCancelThread is doing when it is cancelled.
enum class Victim { WaitsOnSemaphore, Sleeps, Suspended, NeverStarted, WaitsOnMutex, Ready };

TEST(SchedulerTest, CancelEndsAThreadWhateverItWaitsFor) {
  for (Victim kind : {Victim::WaitsOnSemaphore, Victim::Sleeps, Victim::Suspended,
                      Victim::NeverStarted, Victim::WaitsOnMutex, Victim::Ready}) {
    RunHarness h;
    OSSemaphore sem;
    OSMutex mutex;
    bool ranOn = false;
    const int status = h.Run([&] {
      OSInitSemaphore(&sem, 0);
      OSInitMutex(&mutex);
      OSLockMutex(&mutex);
      int32_t priority = kind == Victim::Ready ? 20 : 10;
      OSThread* victim = h.Spawn("Victim", priority, [&]() -> void* {
        switch (kind) {
          case Victim::WaitsOnSemaphore:
            OSWaitSemaphore(&sem);
            break;
          case Victim::Sleeps:
            OSSleepTicks(1000);
            break;
          case Victim::Suspended:
            OSSuspendThread(OSGetCurrentThread());
            break;
          case Victim::WaitsOnMutex:
            OSLockMutex(&mutex);
            break;
          default:
            break;
        }
        ranOn = true;
        return nullptr;
      });
      if (kind != Victim::NeverStarted) OSResumeThread(victim);
      BOOL joined = FALSE;
      void* value = reinterpret_cast<void*>(1);
      OSThread* joiner = h.Start("Joiner", 12, [&] { joined = OSJoinThread(victim, &value); });
      OSCancelThread(victim);
      EXPECT_TRUE(OSIsThreadTerminated(victim));
      EXPECT_TRUE(joined);  // the more urgent joiner ran as soon as the victim ended
      EXPECT_EQ(value, nullptr);
      // Whatever the victim waited for happens now; it must not run any more.
      OSSignalSemaphore(&sem);
      OSUnlockMutex(&mutex);
      OSResumeThread(victim);
      OSSleepTicks(5000);
      EXPECT_EQ(OSGetSemaphoreCount(&sem), 1);  // nobody took the unit
      EXPECT_EQ(mutex.thread, nullptr);
      OSCancelThread(victim);  // a second cancel does nothing
      OSJoinThread(joiner, nullptr);
      return 7;
    });
    EXPECT_EQ(status, 7) << static_cast<int>(kind);
    EXPECT_FALSE(ranOn) << static_cast<int>(kind);
  }
}

TEST(SchedulerTest, ExitingThreadEndsAndTheRunGoesOn) {
  RunHarness h;
  int after = 0;
  const int status = h.Run([&] {
    OSThread* t = h.Start("Exits", 10, [&] {
      h.Log("in");
      OSExitThread(nullptr);
    });
    h.Log("back");
    ++after;
    EXPECT_TRUE(OSIsThreadTerminated(t));
    return 3;
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(h.m_trace, (Trace{"in", "back"}));
}

TEST(SchedulerTest, MutexIsRecursiveForItsOwnerAndCountsNesting) {
  RunHarness h;
  h.Run([&] {
    OSMutex m;
    OSInitMutex(&m);
    const int depth = 4;
    for (int i = 1; i <= depth; ++i) {
      OSLockMutex(&m);
      EXPECT_EQ(m.count, i);
      EXPECT_EQ(m.thread, OSGetCurrentThread());
    }
    EXPECT_TRUE(OSTryLockMutex(&m));
    EXPECT_EQ(m.count, depth + 1);
    OSUnlockMutex(&m);

    // Another thread cannot take it until every level is released.
    BOOL tried = TRUE;
    OSThread* other = h.Start("Other", 10, [&] {
      tried = OSTryLockMutex(&m);
      h.Log("other waits");
      OSLockMutex(&m);
      h.Log("other owns");
      EXPECT_EQ(m.count, 1);
      OSUnlockMutex(&m);
    });
    EXPECT_FALSE(tried);
    for (int level = depth; level >= 1; --level) {
      EXPECT_EQ(m.count, level);
      h.Log("unlock to " + std::to_string(level - 1));
      OSUnlockMutex(&m);  // the last one hands the mutex to the more urgent waiter at once
    }
    EXPECT_TRUE(OSIsThreadTerminated(other));
    EXPECT_EQ(m.thread, nullptr);
    EXPECT_EQ(m.count, 0);
    OSUnlockMutex(&m);  // not the owner: ignored
    EXPECT_EQ(m.count, 0);
    return 0;
  });
  EXPECT_EQ(h.m_trace, (Trace{"other waits", "unlock to 3", "unlock to 2", "unlock to 1",
                              "unlock to 0", "other owns"}));
}

TEST(SchedulerTest, UnlockByAThreadThatIsNotTheOwnerChangesNothing) {
  RunHarness h;
  h.Run([&] {
    OSMutex m;
    OSInitMutex(&m);
    OSLockMutex(&m);
    OSThread* t = h.Start("Intruder", 10, [&] { OSUnlockMutex(&m); });
    OSJoinThread(t, nullptr);
    EXPECT_EQ(m.thread, OSGetCurrentThread());
    EXPECT_EQ(m.count, 1);
    OSUnlockMutex(&m);
    return 0;
  });
}

TEST(SchedulerTest, SemaphoreCountsAndTryWait) {
  RunHarness h;
  h.Run([&] {
    OSSemaphore s;
    OSInitSemaphore(&s, 2);
    EXPECT_EQ(OSGetSemaphoreCount(&s), 2);
    EXPECT_EQ(OSTryWaitSemaphore(&s), 2);
    EXPECT_EQ(OSWaitSemaphore(&s), 1);
    EXPECT_EQ(OSTryWaitSemaphore(&s), 0);  // nothing taken
    EXPECT_EQ(OSGetSemaphoreCount(&s), 0);
    EXPECT_EQ(OSSignalSemaphore(&s), 0);
    EXPECT_EQ(OSSignalSemaphore(&s), 1);
    EXPECT_EQ(OSGetSemaphoreCount(&s), 2);
    return 0;
  });
}

TEST(SchedulerTest, SemaphoreUnitsGoToTheMostUrgentWaitersFirst) {
  RunHarness h;
  h.Run([&] {
    OSSemaphore s;
    OSInitSemaphore(&s, 0);
    std::vector<OSThread*> threads;
    // Arrival order differs from priority order.
    for (auto [name, prio] : std::vector<std::pair<std::string, int>>{
             {"p12a", 12}, {"p8", 8}, {"p12b", 12}, {"p4", 4}}) {
      threads.push_back(h.Start(name, prio, [&h, &s, name = name] {
        OSWaitSemaphore(&s);
        h.Log(name);
      }));
    }
    for (int i = 0; i < 4; ++i) {
      OSSignalSemaphore(&s);
      h.Log("signal");
    }
    return 0;
  });
  EXPECT_EQ(h.m_trace, (Trace{"p4", "signal", "p8", "signal", "p12a", "signal", "p12b", "signal"}));
}

TEST(SchedulerTest, WakeupReadiesEveryThreadOnTheQueueInPriorityThenArrivalOrder) {
  RunHarness h;
  h.Run([&] {
    OSThreadQueue q;
    OSInitThreadQueue(&q);
    for (auto [name, prio] : std::vector<std::pair<std::string, int>>{
             {"b20", 20}, {"a10", 10}, {"c20", 20}, {"d15", 15}}) {
      h.Start(name, prio, [&h, &q, name = name] {
        OSSleepThread(&q);
        h.Log(name);
      });
    }
    OSSleepTicks(1);  // let the less urgent ones reach the queue
    h.Log("wakeup");
    OSWakeupThread(&q);  // a10 and then d15 are more urgent than the caller (16)
    h.Log("after wakeup");
    OSSleepTicks(1);
    EXPECT_EQ(q.head, nullptr);
    return 0;
  });
  EXPECT_EQ(h.m_trace, (Trace{"wakeup", "a10", "d15", "after wakeup", "b20", "c20"}));
}

TEST(SchedulerTest, CreateRejectsBadPrioritiesAndMissingFunctions) {
  RunHarness h;
  h.Run([&] {
    OSThread t;
    EXPECT_FALSE(OSCreateThread(&t, &ostest::TaskEntry, nullptr, nullptr, 0, 32, 0));
    EXPECT_FALSE(OSCreateThread(&t, &ostest::TaskEntry, nullptr, nullptr, 0, -1, 0));
    EXPECT_FALSE(OSCreateThread(&t, nullptr, nullptr, nullptr, 0, 5, 0));
    char stack[128];
    EXPECT_TRUE(OSCreateThread(&t, &ostest::TaskEntry, nullptr, stack + 128, 128, 31, 0));
    EXPECT_EQ(t.suspend, 1);
    EXPECT_EQ(t.priority, 31);
    EXPECT_EQ(t.base, 31);
    EXPECT_EQ(t.stackBase, stack + 128);
    EXPECT_EQ(t.stackSize, 128u);
    EXPECT_TRUE(OSIsThreadSuspended(&t));
    EXPECT_FALSE(OSIsThreadTerminated(&t));
    return 0;
  });
}

// ---- Calls that neither block nor ready anyone take no host mutex
// --------------------------------------------

// Holds the scheduler mutex on a helper host thread while `calls` runs on the calling thread. True
// when the calls finished while the mutex was still held, that is, without ever needing it (a call
// that takes it waits until the helper gives up after five seconds).
template <typename Calls>
bool FinishesWhileTheSchedulerIsLocked(Calls calls) {
  std::atomic<bool> held{false};
  std::atomic<bool> done{false};
  std::atomic<bool> gaveUp{false};
  std::thread holder([&] {
    auto lock = OSScheduler::Get().Acquire();
    held = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    gaveUp = !done;
  });
  while (!held) std::this_thread::yield();
  calls();
  done = true;
  holder.join();
  return !gaveUp;
}

struct Objects {
  OSMutex mutex;
  OSSemaphore sem;
  OSThread* self = nullptr;
};

// Uncontended calls and what each returns: no waiters, units available or not, interrupts off and
// on. Semaphore initialised with 2 units.
struct Step {
  const char* name;
  int32_t (*call)(Objects&);
  int32_t expected;
};
const Step kUncontendedSteps[] = {
    {"lock", [](Objects& o) { return OSLockMutex(&o.mutex), o.mutex.count; }, 1},
    {"lock again", [](Objects& o) { return OSLockMutex(&o.mutex), o.mutex.count; }, 2},
    {"try-lock own", [](Objects& o) { return OSTryLockMutex(&o.mutex) ? o.mutex.count : -1; }, 3},
    {"owner", [](Objects& o) { return int32_t{o.mutex.thread == o.self}; }, 1},
    {"unlock", [](Objects& o) { return OSUnlockMutex(&o.mutex), o.mutex.count; }, 2},
    {"unlock", [](Objects& o) { return OSUnlockMutex(&o.mutex), o.mutex.count; }, 1},
    {"unlock last", [](Objects& o) { return OSUnlockMutex(&o.mutex), o.mutex.count; }, 0},
    {"freed", [](Objects& o) { return int32_t{o.mutex.thread == nullptr}; }, 1},
    {"unlock unowned", [](Objects& o) { return OSUnlockMutex(&o.mutex), o.mutex.count; }, 0},
    {"try-lock free", [](Objects& o) { return OSTryLockMutex(&o.mutex); }, TRUE},
    {"unlock", [](Objects& o) { return OSUnlockMutex(&o.mutex), o.mutex.count; }, 0},
    {"try-wait", [](Objects& o) { return OSTryWaitSemaphore(&o.sem); }, 2},
    {"wait", [](Objects& o) { return OSWaitSemaphore(&o.sem); }, 1},
    {"try-wait empty", [](Objects& o) { return OSTryWaitSemaphore(&o.sem); }, 0},
    {"signal", [](Objects& o) { return OSSignalSemaphore(&o.sem); }, 0},
    {"signal", [](Objects& o) { return OSSignalSemaphore(&o.sem); }, 1},
    {"count", [](Objects& o) { return OSGetSemaphoreCount(&o.sem); }, 2},
    {"disable", [](Objects&) { return OSDisableInterrupts(); }, TRUE},
    {"disable nested", [](Objects&) { return OSDisableInterrupts(); }, FALSE},
    {"signal with interrupts off", [](Objects& o) { return OSSignalSemaphore(&o.sem); }, 2},
    {"wait with interrupts off", [](Objects& o) { return OSWaitSemaphore(&o.sem); }, 3},
    {"restore on", [](Objects&) { return OSRestoreInterrupts(TRUE); }, FALSE},
    {"restore off", [](Objects&) { return OSRestoreInterrupts(FALSE); }, TRUE},
    {"enable", [](Objects&) { return OSEnableInterrupts(); }, FALSE},
    {"enable again", [](Objects&) { return OSEnableInterrupts(); }, TRUE},
    {"current thread", [](Objects& o) { return int32_t{OSGetCurrentThread() == o.self}; }, 1},
    {"time", [](Objects&) { return int32_t{OSGetTime() >= 0}; }, 1},
};

// Runs the steps with the scheduler mutex held by another host thread; all of them must finish.
void ExpectUncontendedCallsNeedNoSchedulerMutex(const char* where) {
  Objects o;
  OSInitMutex(&o.mutex);
  OSInitSemaphore(&o.sem, 2);
  o.self = OSGetCurrentThread();
  // Calls that go through the scheduler first (an event delivered, a wake-up of an empty queue):
  // none may leave a note behind that sends every later call to the mutex.
  static std::atomic<int> delivered;
  delivered = 0;
  OSHostPostEvent(
      OSGetTime(), [](void*) { ++delivered; }, nullptr);
  OSYieldThread();  // delivers the event, except in real time where the timer thread does
  if (OSHostIsRunning() && OSHostGetConfig().timeMode == OSTimeMode::Real) {
    while (delivered == 0) OSSleepTicks(OSMicrosecondsToTicks(50));
    OSGetTime();  // takes the note that the timer's wake-up left for the next call
  }
  EXPECT_EQ(delivered, 1) << where;
  OSThreadQueue empty;
  OSInitThreadQueue(&empty);
  OSWakeupThread(&empty);

  std::vector<int32_t> results;
  const bool finished = FinishesWhileTheSchedulerIsLocked([&] {
    for (const Step& step : kUncontendedSteps) results.push_back(step.call(o));
  });
  EXPECT_TRUE(finished) << where << ": a call waited for the scheduler mutex";
  ASSERT_EQ(results.size(), std::size(kUncontendedSteps));
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], kUncontendedSteps[i].expected)
        << where << ": " << kUncontendedSteps[i].name;
  }
}

TEST(FastPathTest, UncontendedCallsNeedNoSchedulerMutexOutsideARun) {
  ASSERT_FALSE(OSHostIsRunning());
  ExpectUncontendedCallsNeedNoSchedulerMutex("outside a run");
}

TEST(FastPathTest, UncontendedCallsNeedNoSchedulerMutexInARun) {
  for (OSTimeMode mode : {OSTimeMode::Virtual, OSTimeMode::Real}) {
    RunHarness h;
    OSHostConfig config;
    config.timeMode = mode;
    h.Run(
        [&] {
          ExpectUncontendedCallsNeedNoSchedulerMutex(mode == OSTimeMode::Real ? "real time"
                                                                              : "virtual time");
          return 0;
        },
        config);
  }
}

// In real time the timer thread's callbacks signal a semaphore while the thread that holds the
// core signals and takes units of it by its fast paths: no unit is lost or made up on either side.
TEST(FastPathTest, RealTimeCallbacksAndTheCoreHolderShareASemaphoreWithoutLosingUnits) {
  static OSSemaphore s_sem;
  static std::atomic<int> s_fired;
  s_fired = 0;
  int32_t finalCount = -1;
  int fired = -1;
  RunHarness h;
  OSHostConfig config;
  config.timeMode = OSTimeMode::Real;
  h.Run(
      [&] {
        OSInitSemaphore(&s_sem, 0);
        OSAlarm alarm;
        OSCreateAlarm(&alarm);
        OSSetPeriodicAlarm(&alarm, OSGetTime(), OSMicrosecondsToTicks(50),
                           [](OSAlarm*, OSContext*) {
                             OSSignalSemaphore(&s_sem);
                             ++s_fired;
                           });
        // Until the timer has fired often enough to have raced the core holder (a loaded host
        // may give its timer thread few turns), within a generous bound.
        const OSTime end = OSGetTime() + OSSecondsToTicks(20);
        while (s_fired < 200 && OSGetTime() < end) {
          for (int i = 0; i < 100; ++i) {
            OSSignalSemaphore(&s_sem);
            OSWaitSemaphore(&s_sem);
          }
        }
        BOOL level = OSDisableInterrupts();
        OSCancelAlarm(&alarm);
        finalCount = OSGetSemaphoreCount(&s_sem);
        fired = s_fired;
        OSRestoreInterrupts(level);
        return 0;
      },
      config);
  EXPECT_GT(fired, 10);
  EXPECT_EQ(finalCount, fired);
}

// ---- Busy waits and liveness --------------------------------------------------------------------

// A thread that spins on a flag set by an alarm keeps the core: the less urgent thread that is
// ready all along does not run, and the spin ends at the alarm's time exactly.
TEST(SpinWaitTest, ASpinningThreadKeepsTheCoreWhileTimeMovesToTheNextEvent) {
  RunHarness h;
  OSAlarm alarm;
  static std::atomic<bool> s_flag;
  s_flag = false;
  OSTime spinEnded = 0;
  OSTime start = 0;
  int passes = 0;
  const int status = h.Run([&] {
    start = OSGetTime();
    OSCreateAlarm(&alarm);
    OSSetAlarm(&alarm, OSMillisecondsToTicks(7), [](OSAlarm*, OSContext*) { s_flag = true; });
    h.Start("Game", 20, [&] { h.Log("game runs"); });
    h.Start("Spinner", 5, [&] {
      while (!s_flag.load()) {
        OSSpinWait();
        ++passes;
      }
      spinEnded = OSGetTime();
      h.Log("spin ends");
    });
    h.Log("initial sleeps");
    OSSleepMilliseconds(20);
    h.Log("initial wakes");
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.m_trace, (Trace{"spin ends", "initial sleeps", "game runs", "initial wakes"}));
  EXPECT_EQ(spinEnded - start, OSMillisecondsToTicks(7));
  EXPECT_EQ(passes, 1) << "one pass reaches the only event";
}

// An event that readies a more urgent thread hands it the core in the middle of the spin; the
// spinner goes on afterwards, before any less urgent thread.
TEST(SpinWaitTest, AMoreUrgentThreadReadiedByAnEventRunsDuringTheSpin) {
  RunHarness h;
  static std::atomic<bool> s_flag;
  s_flag = false;
  const int status = h.Run([&] {
    h.Start("Game", 20, [&] { h.Log("game runs"); });
    h.Start("Urgent", 2, [&] {
      OSSleepMilliseconds(3);
      h.Log("urgent wakes");
      s_flag = true;
    });
    h.Start("Spinner", 5, [&] {
      while (!s_flag.load()) OSSpinWait();
      h.Log("spin ends");
    });
    OSSleepMilliseconds(10);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.m_trace, (Trace{"urgent wakes", "spin ends", "game runs"}));
}

TEST(SpinWaitTest, SpinningWithNothingScheduledEndsTheRunAsADeadlock) {
  RunHarness h;
  testing::internal::CaptureStderr();
  const int status = h.Run([&] {
    for (;;) OSSpinWait();
    return 0;
  });
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kOSExitDeadlock);
  EXPECT_NE(report.find("\"Initial\" spins and nothing is scheduled"), std::string::npos) << report;
}

TEST(SpinWaitTest, OutsideARunTheSpinAdvancesToTheNextAlarm) {
  ASSERT_FALSE(OSHostIsRunning());
  OSAlarm alarm;
  static std::atomic<bool> s_flag;
  s_flag = false;
  const OSTime start = OSGetTime();
  OSCreateAlarm(&alarm);
  OSSetAlarm(&alarm, OSMillisecondsToTicks(4), [](OSAlarm*, OSContext*) { s_flag = true; });
  while (!s_flag.load()) OSSpinWait();
  EXPECT_EQ(OSGetTime() - start, OSMillisecondsToTicks(4));
}

TEST(ThreadAliveTest, AThreadIsAliveOnlyInItsOwnRunAndUntilItEnds) {
  OSThread* worker = nullptr;
  RunHarness first;
  first.Run([&] {
    EXPECT_TRUE(OSIsThreadAlive(OSGetCurrentThread()));
    OSThread* finished = first.Start("Finished", 10, [] {});
    EXPECT_FALSE(OSIsThreadAlive(finished)) << "it ran to its end at once";
    worker = first.Start("Worker", 20, [] {
      OSSemaphore never;
      OSInitSemaphore(&never, 0);
      OSWaitSemaphore(&never);
    });
    OSYieldThread();
    OSSleepMilliseconds(1);
    EXPECT_TRUE(OSIsThreadAlive(worker)) << "blocked but alive";
    return 0;
  });
  EXPECT_FALSE(OSIsThreadAlive(worker)) << "outside a run";
  EXPECT_FALSE(OSIsThreadAlive(nullptr));
  RunHarness second;
  second.Run([&] {
    EXPECT_FALSE(OSIsThreadAlive(worker)) << "it went with the earlier run";
    return 0;
  });
}

}  // namespace
