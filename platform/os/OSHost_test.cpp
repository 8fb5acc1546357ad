// Runs as the launcher and tests drive them: exit statuses, deadlock reports, panics, the exit
// hook, buttons, fresh state between runs, reproducible virtual runs, and the calls outside a run.
#include "platform/os/OSHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/OSTestSupport.h"

namespace {

using ostest::RunHarness;
using Trace = std::vector<std::string>;

// Each helper is more urgent than the initial thread, so it runs and blocks as soon as it is
// started. When the initial thread blocks last, nothing is left that could wake anyone.
TEST(RunTest, DeadlockIsReportedWithEveryThreadAndWhatItWaitsFor) {
  RunHarness h;
  OSSemaphore sem;
  OSMutex mutex;
  OSThreadQueue queue;
  testing::internal::CaptureStderr();
  const int status = h.Run([&] {
    OSInitSemaphore(&sem, 0);
    OSInitMutex(&mutex);
    OSInitThreadQueue(&queue);
    // The initial thread keeps this mutex, so Locker must block and the report can name the
    // holder.
    OSLockMutex(&mutex);
    h.Start("Locker", 10, [&] { OSLockMutex(&mutex); });
    h.Start("Sleeper", 11, [&] { OSSleepThread(&queue); });
    // A thread that suspends itself never finishes, which leaves Joiner waiting on it for good.
    OSThread* stopped = h.Start("Stopped", 12, [&] { OSSuspendThread(OSGetCurrentThread()); });
    h.Start("Joiner", 13, [&] { OSJoinThread(stopped, nullptr); });
    OSWaitSemaphore(&sem);  // nobody will ever signal it
    return 0;
  });
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kOSExitDeadlock);
  EXPECT_NE(report.find("deadlock"), std::string::npos) << report;
  const char* lines[] = {
      "\"Initial\" (priority 16) waits on a semaphore",
      "\"Locker\" (priority 10) waits on a mutex held by \"Initial\"",
      "\"Sleeper\" (priority 11) waits on a thread queue",
      "\"Stopped\" (priority 12) is suspended",
      "\"Joiner\" (priority 13) waits to join \"Stopped\"",
  };
  for (const char* line : lines)
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

// The first run ends in a panic with another thread still blocked, and the second must show no
// trace of it.
TEST(RunTest, PanicInsideARunEndsItWithThePanicStatusAndTheNextRunIsFresh) {
  RunHarness first;
  testing::internal::CaptureStderr();
  // The return type is spelled out because the body has no return statement; the panic ends the
  // run.
  const int status = first.Run([&]() -> int {
    first.Start("Waiting", 20, [] {
      OSSemaphore never;
      OSInitSemaphore(&never, 0);
      OSWaitSemaphore(&never);
    });
    // The sleep gives the less urgent Waiting thread its turn to block, and moves the clock so
    // that the next run has something to start over from.
    OSSleepTicks(OSSecondsToTicks(5));
    OSPanic("game.cpp", 77, "broken %s %d", "thing", 3);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kOSExitPanic);
  EXPECT_NE(err.find("game.cpp:77: broken thing 3"), std::string::npos) << err;

  RunHarness second;
  OSHostConfig config;
  config.startTime = 1000;
  const int status2 = second.Run(
      [&] {
        EXPECT_EQ(OSGetTime(), 1000);  // time starts over
        return 5;
      },
      config);
  // An entry that returns normally makes its own value the run's status.
  EXPECT_EQ(status2, 5);
}

TEST(RunTest, LeavingCallsEndTheRunWithTheirStatusAfterTheExitHook) {
  struct Case {
    const char* name;
    void (*leave)();
    int status;
  };
  const Case cases[] = {
      {"shutdown", [] { OSShutdownSystem(); }, kOSExitPowerOff},
      {"restart", [] { OSRestart(5); }, kOSExitRestart},
      {"menu", [] { OSReturnToMenu(); }, kOSExitReturnToMenu},
      {"data manager", [] { OSReturnToDataManager(); }, kOSExitDataManager},
      {"launch", [] { OSExecl("mplr.dol", nullptr); }, kOSExitLaunch},
  };
  // Static because the hook is a plain function pointer, and its lambda can capture nothing.
  static std::vector<int> hookCalls;
  // The hook is taken away again however the case ends.
  struct ExitHookGuard {
    ExitHookGuard() {
      OSHostSetExitHook([](int status) { hookCalls.push_back(status); });
    }
    ~ExitHookGuard() { OSHostSetExitHook(nullptr); }
  } exitHook;
  for (const Case& c : cases) {
    hookCalls.clear();
    RunHarness h;
    bool after = false;
    // Neither thread may go on after the leaving call: either one would set the flag, and the
    // initial thread would return 100, which is no case's status.
    const int status = h.Run([&] {
      // Left from another thread while the initial thread waits.
      h.Start("Leaver", 20, [&] {
        c.leave();
        after = true;
      });
      // Leaver has priority 20, behind the initial thread's 16, so it gets the core only once this
      // sleep begins.
      OSSleepTicks(OSSecondsToTicks(1000));
      after = true;
      return 100;
    });
    EXPECT_EQ(status, c.status) << c.name;
    // Comparing the whole vector checks that the hook ran exactly once as well as which status it
    // got.
    EXPECT_EQ(hookCalls, std::vector<int>{c.status}) << c.name;
    EXPECT_FALSE(after) << c.name;
  }
  // The restart case passed 5, which reads back with the top bit set, and still does after the
  // later cases' runs.
  EXPECT_EQ(OSGetResetCode(), 0x80000005u);
  EXPECT_STREQ(OSHostLaunchedProgram(), "mplr.dol");  // the program the launch asked for
}

TEST(RunTest, ThreadsStillAliveAtTheEndNeverRunAgainAndTheirRecordsAreNotThreadsOfTheNextRun) {
  RunHarness first;
  OSSemaphore sem;
  OSThread* blocked = nullptr;
  int runsAfterEnd = 0;
  // The three threads are left in different states: Blocked waits on the semaphore, Ready is less
  // urgent than the initial thread and has not had the core, and NeverResumed was spawned but not
  // resumed.
  first.Run([&] {
    OSInitSemaphore(&sem, 0);
    blocked = first.Start("Blocked", 10, [&] {
      OSWaitSemaphore(&sem);
      ++runsAfterEnd;
    });
    first.Start("Ready", 20, [&] { ++runsAfterEnd; });
    first.Spawn("NeverResumed", 5, [&]() -> void* {
      ++runsAfterEnd;
      return nullptr;
    });
    return 0;  // ends with all three alive
  });
  RunHarness second;
  const int status = second.Run([&] {
    // The sleep leaves the core free for a second, so a leftover thread would have its chance to
    // run and raise the counter.
    OSSleepTicks(OSSecondsToTicks(1));
    return runsAfterEnd;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(runsAfterEnd, 0);
  // A record of the earlier run is refused.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RunHarness third;
        third.Run([&] {
          // The pointer was saved in the first run. Exit code 99 shows that Run returned and the
          // process went on, while the expected message shows why the record was refused.
          OSResumeThread(blocked);
          return 0;
        });
        std::exit(third.m_trace.empty() ? 99 : 98);
      },
      testing::ExitedWithCode(99), "not a thread of this run");
}

TEST(RunTest, ResetAndPowerButtonsCallTheirCallbacksAtInterruptLevel) {
  RunHarness h;
  // The callbacks take no context argument, so what they record has to be static.
  static std::vector<std::string> calls;
  calls.clear();
  const int status = h.Run([&] {
    // OSDisableInterrupts returns the earlier state, so a plain "reset" entry proves that
    // interrupts were already off in the callback. The null result shows that a new run starts
    // with no callback registered.
    EXPECT_EQ(OSSetResetCallback(
                  [] { calls.push_back(OSDisableInterrupts() ? "reset enabled" : "reset"); }),
              nullptr);
    OSSetPowerCallback([] { calls.push_back("power"); });
    OSHostPressResetButton();
    OSHostPressPowerButton();
    // The presses only post events; this one tick of sleep lets both be delivered, reset first.
    OSSleepTicks(1);
    EXPECT_NE(OSSetPowerCallback(nullptr), nullptr);
    OSHostPressPowerButton();  // no callback: nothing happens
    OSSleepTicks(1);
    return 1;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "power"}));
  // Callbacks do not survive into the next run.
  RunHarness next;
  next.Run([&] {
    EXPECT_EQ(OSSetResetCallback(nullptr), nullptr);
    return 0;
  });
}

// A scenario with several priorities, semaphores, a mutex, alarms, host events and sleeps. Its
// trace of events and times must be the same on every run.
Trace Scenario() {
  RunHarness h;
  // The alarm handler and the event function capture nothing, so they reach the harness through
  // this pointer.
  static RunHarness* current;
  current = &h;
  OSSemaphore items;
  OSSemaphore slots;
  OSMutex lock;
  OSAlarm tick;
  int shared = 0;
  h.Run([&] {
    OSInitSemaphore(&items, 0);
    // Three slots limit how far the producers get ahead. Their 3 * 6 = 18 puts match the
    // consumer's 18 takes, so every thread finishes and the joins below return.
    OSInitSemaphore(&slots, 3);
    OSInitMutex(&lock);
    // Each entry carries the time and the thread's name, so a change in timing or in scheduling
    // order alters the trace.
    auto log = [&](const std::string& what) {
      h.Log(std::to_string(OSGetTime()) + " " + OSGetCurrentThread()->name + " " + what);
    };
    std::vector<OSThread*> threads;
    for (int p = 0; p < 3; ++p) {
      // p is captured by value because the thread body outlives this turn of the loop.
      threads.push_back(h.Start("Producer" + std::to_string(p), 18 + p, [&, p] {
        for (int i = 0; i < 6; ++i) {
          OSWaitSemaphore(&slots);
          OSLockMutex(&lock);
          ++shared;
          log("put " + std::to_string(shared));
          OSUnlockMutex(&lock);
          OSSignalSemaphore(&items);
          // The sleeps differ by producer and round to vary the interleaving: producer 1 in round
          // 2 sleeps 100 + 37 + 22 = 159 ticks.
          OSSleepTicks(100 + 37 * p + 11 * i);
        }
      }));
    }
    threads.push_back(h.Start("Consumer", 12, [&] {
      for (int i = 0; i < 18; ++i) {
        OSWaitSemaphore(&items);
        // The nested lock needs both unlocks below before a producer can get the mutex.
        OSLockMutex(&lock);
        OSLockMutex(&lock);
        log("take " + std::to_string(shared));
        if (i % 3 == 0) OSSleepTicks(60);  // holds the mutex while asleep: producers queue on it
        OSUnlockMutex(&lock);
        OSUnlockMutex(&lock);
        if (i % 4 == 0) OSYieldThread();
        OSSignalSemaphore(&slots);
      }
    }));
    OSCreateAlarm(&tick);
    // The alarm fires 50 ticks from now and then every 130, at 50, 180, 310 and so on, and each
    // firing posts an event 7 ticks later.
    OSSetPeriodicAlarm(&tick, OSGetTime() + 50, 130, [](OSAlarm*, OSContext*) {
      current->Log(std::to_string(OSGetTime()) + " alarm");
      OSHostPostEvent(
          OSGetTime() + 7, [](void*) { current->Log(std::to_string(OSGetTime()) + " event"); },
          nullptr);
    });
    // The alarm is cancelled only after all the joins, so it keeps interrupting for as long as the
    // threads work.
    for (OSThread* t : threads) OSJoinThread(t, nullptr);
    OSCancelAlarm(&tick);
    log("done");
    return 0;
  });
  return h.m_trace;
}

TEST(RunTest, AVirtualRunIsReproducibleEventForEvent) {
  const Trace reference = Scenario();
  // Puts, takes and the final entry make 18 + 18 + 1 = 37, so more than 40 means that alarms or
  // events were traced too.
  ASSERT_GT(reference.size(), 40u);
  EXPECT_NE(reference.back().find("Initial done"), std::string::npos);
  for (int run = 0; run < 20; ++run) {
    ASSERT_EQ(Scenario(), reference) << "run " << run;
  }
}

TEST(RunTest, RunsDoNotNest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RunHarness h;
        const int status = h.Run([&] {
          // The inner run panics, which ends the outer run with the panic status; the child
          // process turns that into exit code 42.
          RunHarness inner;
          inner.Run([] { return 0; });
          return 0;
        });
        std::exit(status == kOSExitPanic ? 42 : 43);
      },
      testing::ExitedWithCode(42), "runs do not nest");
}

// ---- Outside a run
// ---------------------------------------------------------------------------------

TEST(OutsideRunTest, CallsWorkForTheCallingThreadAlone) {
  ASSERT_FALSE(OSHostIsRunning());
  OSThread* self = OSGetCurrentThread();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(OSGetCurrentThread(), self);

  const OSTime start = OSGetTime();
  EXPECT_EQ(OSGetTime(), start);  // fixed
  OSSleepTicks(500);
  EXPECT_EQ(OSGetTime() - start, 500);

  OSSemaphore s;
  OSInitSemaphore(&s, 1);
  // Wait and signal return the count from before the call: 1 for the wait that takes the unit, 0
  // for the signal that gives it back. The try between them finds no unit and changes nothing.
  EXPECT_EQ(OSWaitSemaphore(&s), 1);
  EXPECT_EQ(OSTryWaitSemaphore(&s), 0);
  EXPECT_EQ(OSSignalSemaphore(&s), 0);

  OSMutex m;
  OSInitMutex(&m);
  OSLockMutex(&m);
  OSLockMutex(&m);
  // Trying a mutex the thread already holds succeeds and nests, so three unlocks are needed to
  // free it.
  EXPECT_TRUE(OSTryLockMutex(&m));
  EXPECT_EQ(m.count, 3);
  EXPECT_EQ(m.thread, self);
  for (int i = 0; i < 3; ++i) OSUnlockMutex(&m);
  EXPECT_EQ(m.thread, nullptr);

  // Each call returns the earlier state: enabled, then disabled, then still disabled for the
  // restore, which leaves interrupts enabled for what follows.
  EXPECT_TRUE(OSDisableInterrupts());
  EXPECT_FALSE(OSDisableInterrupts());
  EXPECT_FALSE(OSRestoreInterrupts(TRUE));

  // Alarms fire as the outside thread's sleep passes their time.
  static std::vector<OSTime> fired;
  fired.clear();
  OSAlarm alarm;
  OSCreateAlarm(&alarm);
  const OSTime t0 = OSGetTime();
  OSSetPeriodicAlarm(&alarm, t0 + 100, 100,
                     [](OSAlarm*, OSContext*) { fired.push_back(OSGetTime()); });
  // The sleep of 350 passes the alarm times 100, 200 and 300 but not 400. Each handler sees the
  // time its alarm was due, not the end of the sleep.
  OSSleepTicks(350);
  OSCancelAlarm(&alarm);
  EXPECT_EQ(fired, (std::vector<OSTime>{t0 + 100, t0 + 200, t0 + 300}));
  EXPECT_EQ(OSGetTime(), t0 + 350);

  OSThread t;
  // A new thread starts with a suspend count of 1. Suspending returns 1 and makes it 2, and
  // resuming returns 2 and leaves 1, so the thread never becomes ready to run.
  EXPECT_TRUE(OSCreateThread(&t, &ostest::TaskEntry, nullptr, nullptr, 0, 10, 0));
  EXPECT_EQ(OSSuspendThread(&t), 1);
  EXPECT_EQ(OSResumeThread(&t), 2);
}

TEST(OutsideRunTest, ACallThatWouldBlockPanics) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*call)();
  };
  // The name serves twice, as the label of a failure and as the pattern that the panic message
  // must contain.
  const Case cases[] = {
      {"OSWaitSemaphore",
       [] {
         OSSemaphore s;
         OSInitSemaphore(&s, 0);
         OSWaitSemaphore(&s);
       }},
      {"OSSleepThread",
       [] {
         OSThreadQueue q;
         OSInitThreadQueue(&q);
         OSSleepThread(&q);
       }},
      {"OSSuspendThread", [] { OSSuspendThread(OSGetCurrentThread()); }},
      {"OSResumeThread",
       [] {
         static OSThread t;
         OSCreateThread(&t, &ostest::TaskEntry, nullptr, nullptr, 0, 10, 0);
         // This single resume takes the count from 1 to 0 and would make the thread ready, which
         // outside a run panics.
         OSResumeThread(&t);
       }},
      {"OSExitThread", [] { OSExitThread(nullptr); }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(c.call(), testing::ExitedWithCode(1), c.name) << c.name;
  }
}

// With no run to end, these calls end the process itself, and the run status becomes its exit
// code. Each therefore needs a child process.
TEST(OutsideRunTest, PanicAndShutdownEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OSPanic("file.cpp", 12, "value %d", 5), testing::ExitedWithCode(1),
              "file.cpp:12: value 5");
  EXPECT_EXIT(OSShutdownSystem(), testing::ExitedWithCode(kOSExitPowerOff), "");
  EXPECT_EXIT(OSReturnToMenu(), testing::ExitedWithCode(kOSExitReturnToMenu), "");
}

}  // namespace
