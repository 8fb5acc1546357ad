// Alarms, host events and the time base under virtual and real time, and their delivery points.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/OSHost.h"
#include "platform/os/OSTestSupport.h"

namespace {

using ostest::RunHarness;
using Trace = std::vector<std::string>;

OSHostConfig RealTime() {
  OSHostConfig config;
  // Only the time mode changes; every other setting keeps its default.
  config.timeMode = OSTimeMode::Real;
  return config;
}

TEST(VirtualTimeTest, SleepAdvancesTheTimeBaseByExactlyTheTicksAsked) {
  // The odd counts would show any rounding to a coarser unit, and the hour would make the test
  // hang if a virtual sleep waited on the host clock.
  const OSTime cases[] = {1, 7, OSMillisecondsToTicks(1), OSMillisecondsToTicks(16) + 3,
                          OSSecondsToTicks(3600)};
  for (OSTime ticks : cases) {
    // Each case gets a fresh harness, so each run begins at config.startTime again.
    RunHarness h;
    OSHostConfig config;
    config.startTime = OSSecondsToTicks(123456);
    h.Run(
        [&] {
          const OSTime before = OSGetTime();
          EXPECT_EQ(before, config.startTime);
          OSSleepTicks(ticks);
          EXPECT_EQ(OSGetTime() - before, ticks) << ticks;
          // OSGetTick is narrower than the time base, so the expected sum is cut down to OSTick
          // before the comparison.
          EXPECT_EQ(OSGetTick(), static_cast<OSTick>(before + ticks));
          return 0;
        },
        config);
  }
}

TEST(VirtualTimeTest, TimeStandsStillWhileAThreadRuns) {
  RunHarness h;
  h.Run([&] {
    const OSTime start = OSGetTime();
    // A thousand OS calls give the scheduler every chance to move the clock, but with no timed
    // wait pending none of them may.
    for (int i = 0; i < 1000; ++i) OSYieldThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // host time does not count
    EXPECT_EQ(OSGetTime(), start);
    return 0;
  });
}

TEST(VirtualTimeTest, AlarmsFireAtTheirTimesInOrderWithTiesInArmingOrder) {
  RunHarness h;
  struct Fired {
    int index;
    OSTime at;
  };
  // Lives outside the run because the handlers fill it and the checks read it after the run has
  // ended.
  std::vector<Fired> fired;
  // Delay 100 belongs to indices 1 and 3, and 300 to 2 and 4, so these ties show the arming order.
  // Index 5 is armed last but is due first, at once.
  const OSTime delays[] = {500, 100, 300, 100, 300, 0};
  OSAlarm alarms[6];
  OSTime start = 0;
  h.Run([&] {
    start = OSGetTime();
    for (int i = 0; i < 6; ++i) {
      OSCreateAlarm(&alarms[i]);
      // The handler captures nothing, so the vector travels as user data and the index as the tag.
      // Both must be set after OSCreateAlarm, which resets the whole record; OSSetAlarm leaves
      // them as they are.
      OSSetAlarmUserData(&alarms[i], &fired);
      OSSetAlarmTag(&alarms[i], static_cast<uintptr_t>(i));
      OSSetAlarm(&alarms[i], delays[i], [](OSAlarm* alarm, OSContext*) {
        auto* out = static_cast<std::vector<Fired>*>(OSGetAlarmUserData(alarm));
        out->push_back({static_cast<int>(alarm->tag), OSGetTime()});
      });
    }
    // Virtual time has stood still up to here, so all six alarms were armed against the same now.
    // The sleep outlasts the longest delay, 500.
    OSSleepTicks(1000);
    return 0;
  });
  const int expectedOrder[] = {5, 1, 3, 2, 4, 0};
  ASSERT_EQ(fired.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(fired[i].index, expectedOrder[i]) << i;
    // The handler must read exactly its due time, which means the clock stops at each alarm on the
    // way instead of jumping to the end of the sleep.
    EXPECT_EQ(fired[i].at - start, delays[fired[i].index]) << i;
  }
}

TEST(VirtualTimeTest, PeriodicAlarmFiresEveryPeriodUntilCancelled) {
  struct Case {
    OSTime startOffset;  // relative to now; negative starts in the past
    OSTime period;
    std::vector<OSTime> expected;  // firing times relative to now
  };
  // The last two cases trace the catch-up in OSSetPeriodicAlarm. For -250 with period 100, (250 +
  // 99) / 100 is 3 periods, so the first firing is at -250 + 300 = 50. For -200, (200 + 99) / 100
  // is 2, which gives 0: a point that falls on now still fires.
  const Case cases[] = {
      {50, 100, {50, 150, 250, 350}},
      {0, 1000, {0, 1000, 2000, 3000}},
      {-250, 100, {50, 150, 250, 350}},  // first point of the series not before now
      {-200, 100, {0, 100, 200, 300}},
  };
  for (const Case& c : cases) {
    RunHarness h;
    std::vector<OSTime> times;
    OSAlarm alarm;
    h.Run([&] {
      const OSTime now = OSGetTime();
      OSCreateAlarm(&alarm);
      OSSetAlarmUserData(&alarm, &times);
      // The tag carries the starting time, from which the handler works out relative times.
      OSSetAlarmTag(&alarm, static_cast<uintptr_t>(now));
      OSSetPeriodicAlarm(&alarm, now + c.startOffset, c.period, [](OSAlarm* a, OSContext*) {
        auto* out = static_cast<std::vector<OSTime>*>(OSGetAlarmUserData(a));
        out->push_back(OSGetTime() - static_cast<OSTime>(a->tag));
        if (out->size() == 4) OSCancelAlarm(a);  // from its own handler
      });
      // Twenty periods leave room for far more than four firings, so a cancel that did not hold
      // would show as extra entries.
      OSSleepTicks(c.period * 20);
      return 0;
    });
    EXPECT_EQ(times, c.expected) << c.startOffset << "/" << c.period;
  }
}

TEST(VirtualTimeTest, CancelledAndReplacedAlarmsDoNotFire) {
  RunHarness h;
  int firstCount = 0;
  int secondCount = 0;
  OSAlarm cancelled;
  OSAlarm replaced;
  h.Run([&] {
    OSCreateAlarm(&cancelled);
    OSSetAlarmUserData(&cancelled, &firstCount);
    OSSetAlarm(&cancelled, 100,
               [](OSAlarm* a, OSContext*) { ++*static_cast<int*>(OSGetAlarmUserData(a)); });
    // The clock has not moved since arming, so the alarm is still pending here and its handler
    // must never run.
    OSCancelAlarm(&cancelled);
    OSCancelAlarm(&cancelled);  // twice is harmless

    OSCreateAlarm(&replaced);
    OSSetAlarmUserData(&replaced, &secondCount);
    OSSetAlarm(&replaced, 100,
               [](OSAlarm* a, OSContext*) { *static_cast<int*>(OSGetAlarmUserData(a)) += 100; });
    // Arming again disarms the first setting and replaces both handler and time. The different
    // steps tell the outcomes apart: 1 means only the second handler ran, 100 only the first, 101
    // both.
    OSSetAlarm(&replaced, 200,
               [](OSAlarm* a, OSContext*) { *static_cast<int*>(OSGetAlarmUserData(a)) += 1; });
    OSSleepTicks(1000);
    return 0;
  });
  EXPECT_EQ(firstCount, 0);
  EXPECT_EQ(secondCount, 1);
}

// The console's alarm pattern of a thread sleep: the handler signals a semaphore that the thread
// waits on.
TEST(VirtualTimeTest, AlarmHandlerWakesAWaitingThread) {
  RunHarness h;
  struct Sleep {
    OSSemaphore sem;
    OSAlarm alarm;
  } sleep;
  h.Run([&] {
    OSInitSemaphore(&sleep.sem, 0);
    OSCreateAlarm(&sleep.alarm);
    // The tag holds the address of the whole structure, which lets the handler reach the semaphore
    // beside the alarm.
    OSSetAlarmTag(&sleep.alarm, reinterpret_cast<uintptr_t>(&sleep));
    const OSTime before = OSGetTime();
    OSSetAlarm(&sleep.alarm, OSMillisecondsToTicks(10), [](OSAlarm* a, OSContext*) {
      OSSignalSemaphore(&reinterpret_cast<Sleep*>(a->tag)->sem);
    });
    // The count is 0, so the thread blocks. Nothing else is ready to run, so virtual time moves
    // straight to the alarm and the wait lasts exactly 10 ms.
    OSWaitSemaphore(&sleep.sem);
    EXPECT_EQ(OSGetTime() - before, OSMillisecondsToTicks(10));
    return 0;
  });
}

TEST(VirtualTimeTest, EventsDueNowRunAtTheNextCallWithInterruptsEnabledNeverInsideASection) {
  RunHarness h;
  h.Run([&] {
    static std::atomic<int> delivered;
    static std::atomic<bool> inSection;
    static std::atomic<int> violations;
    // Statics keep their values when the test is repeated in one process, so they are reset at the
    // start of each run.
    delivered = 0;
    inSection = false;
    violations = 0;
    auto handler = [](void*) {
      if (inSection) ++violations;
      // The call reports the state before it, so false means interrupts were already off when the
      // callback began.
      EXPECT_FALSE(OSDisableInterrupts());  // callbacks run with interrupts off
      ++delivered;
    };
    OSHostPostEvent(OSGetTime(), handler, nullptr);
    EXPECT_EQ(delivered, 0);  // posted, not yet delivered
    OSGetTime();
    EXPECT_EQ(delivered, 1);  // delivered at the next OS call

    const BOOL enabled = OSDisableInterrupts();
    EXPECT_TRUE(enabled);
    inSection = true;
    OSHostPostEvent(OSGetTime(), handler, nullptr);
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarm(&alarm, 0, [](OSAlarm*, OSContext*) {
      if (inSection) ++violations;
      ++delivered;
    });
    // Calls that deliver when interrupts are enabled do not deliver here.
    OSGetTime();
    OSYieldThread();
    OSSemaphore s;
    OSInitSemaphore(&s, 0);
    // Signalling first lets the wait below find a unit and return without blocking. A wait that
    // blocked would let other work run in the middle of the section.
    OSSignalSemaphore(&s);
    OSWaitSemaphore(&s);
    EXPECT_EQ(delivered, 1);
    inSection = false;
    OSRestoreInterrupts(enabled);  // re-enabling delivers both
    // One delivery from before the section plus the held event and the held alarm make 3.
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(violations, 0);
    return 0;
  });
}

TEST(VirtualTimeTest, ACallbackThatReadiesAMoreUrgentThreadHandsItTheCoreAtTheNextCall) {
  RunHarness h;
  OSSemaphore sem;
  h.Run([&] {
    OSInitSemaphore(&sem, 0);
    // A lower number is more urgent, so Urgent runs at once and is already blocked on the empty
    // semaphore when the event is posted.
    h.Start("Urgent", 4, [&] {
      OSWaitSemaphore(&sem);
      h.Log("urgent");
    });
    OSHostPostEvent(
        OSGetTime(), [](void* s) { OSSignalSemaphore(static_cast<OSSemaphore*>(s)); }, &sem);
    h.Log("posted");
    OSGetTime();  // delivers; Urgent takes the core here
    h.Log("after");
    return 0;
  });
  // "urgent" between the other two lines shows that the switch happened inside the OSGetTime call,
  // not at the end of the initial thread.
  EXPECT_EQ(h.m_trace, (Trace{"posted", "urgent", "after"}));
}

TEST(VirtualTimeTest, ACallbackCanSuspendOrCancelTheRunningThreadWhichStopsAtItsNextCall) {
  for (bool cancel : {false, true}) {
    RunHarness h;
    h.Run([&] {
      OSThread* worker = h.Start("Worker", 10,
                                 [&] {
                                   h.Log("worker posts");
                                   // The worker passes itself as the argument, so the callback
                                   // acts on the very thread it interrupts.
                                   OSHostPostEvent(
            OSGetTime(),
            cancel ? [](void* t) { OSCancelThread(static_cast<OSThread*>(t)); }
                   : [](void* t) { OSSuspendThread(static_cast<OSThread*>(t)); },
            OSGetCurrentThread());
                                   h.Log("worker goes on");  // the event waits for an OS call
                                   // The event is delivered in this call. A cancelled worker never
                                   // comes back from it; a suspended one comes back only after the
                                   // initial thread resumes it, and then logs its last line.
                                   OSGetTime();
                                   h.Log("worker resumed");
                                 });
      h.Log("initial");
      EXPECT_EQ(OSIsThreadTerminated(worker), cancel);
      EXPECT_EQ(OSIsThreadSuspended(worker), !cancel);
      // A suspended worker cannot finish on its own, so without this the join below would wait for
      // ever.
      if (!cancel) OSResumeThread(worker);
      // Starts as non-null so that the check after the join proves the join wrote the value. Null
      // is expected both from a worker that ran to its end and from a cancelled one.
      void* value = reinterpret_cast<void*>(1);
      EXPECT_TRUE(OSJoinThread(worker, &value));
      EXPECT_EQ(value, nullptr);
      return 0;
    });
    // The worker is more urgent than the initial thread, so both its first lines come before
    // "initial", which is logged once the worker has stopped.
    Trace expected = {"worker posts", "worker goes on", "initial"};
    if (!cancel) expected.push_back("worker resumed");
    EXPECT_EQ(h.m_trace, expected) << (cancel ? "cancel" : "suspend");
  }
}

TEST(VirtualTimeTest, AnAlarmHandlerCanEndTheRun) {
  RunHarness h;
  bool after = false;
  OSAlarm alarm;
  const int status = h.Run([&] {
    OSCreateAlarm(&alarm);
    // Fires at 500, halfway through the sleep. The sleeping thread therefore never continues, and
    // Run gives the power-off status instead of the 0 the body would return.
    OSSetAlarm(&alarm, 500, [](OSAlarm*, OSContext*) { OSShutdownSystem(); });
    OSSleepTicks(1000);
    after = true;
    return 0;
  });
  EXPECT_EQ(status, kOSExitPowerOff);
  EXPECT_FALSE(after);
}

TEST(VirtualTimeTest, HostEventsRunInTimeThenPostingOrderAndCanBeCancelled) {
  RunHarness h;
  std::vector<int> order;
  struct Post {
    std::vector<int>* out;
    int value;
  };
  Post posts[5];
  h.Run([&] {
    const OSTime now = OSGetTime();
    // Posts 1 and 3 share now + 10, posts 0 and 2 share now + 30, and post 4 falls between them.
    // Without the cancelled post 4, time order with ties in posting order gives 1, 3, 0, 2.
    const OSTime when[] = {now + 30, now + 10, now + 30, now + 10, now + 20};
    uint64_t ids[5];
    for (int i = 0; i < 5; ++i) {
      // Each event points at its own element, which has to stay in place until delivery.
      posts[i] = {&order, i};
      ids[i] = OSHostPostEvent(
          when[i],
          [](void* p) { static_cast<Post*>(p)->out->push_back(static_cast<Post*>(p)->value); },
          &posts[i]);
    }
    EXPECT_TRUE(OSHostCancelEvent(ids[4]));
    // The first cancel removed the event, so its id no longer names anything pending.
    EXPECT_FALSE(OSHostCancelEvent(ids[4]));
    EXPECT_FALSE(OSHostCancelEvent(0));
    OSSleepTicks(100);
    EXPECT_FALSE(OSHostCancelEvent(ids[0]));  // delivered already
    return 0;
  });
  EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
}

TEST(InterruptTest, DisableRestoreAndEnableReportThePreviousState) {
  RunHarness h;
  h.Run([&] {
    EXPECT_TRUE(OSDisableInterrupts());
    EXPECT_FALSE(OSDisableInterrupts());  // nested
    // Restoring sets the state to the argument and keeps no nesting count: FALSE leaves interrupts
    // off, and the single TRUE on the next line ends both disables above.
    EXPECT_FALSE(OSRestoreInterrupts(FALSE));
    EXPECT_FALSE(OSRestoreInterrupts(TRUE));  // were disabled; now enabled
    EXPECT_TRUE(OSRestoreInterrupts(TRUE));
    EXPECT_TRUE(OSRestoreInterrupts(FALSE));  // disables
    EXPECT_FALSE(OSEnableInterrupts());
    EXPECT_TRUE(OSEnableInterrupts());
    return 0;
  });
}

TEST(InterruptTest, AThreadThatBlocksWithInterruptsOffGetsThemBackOffWhenItContinues) {
  RunHarness h;
  h.Run([&] {
    OSSemaphore sem;
    OSInitSemaphore(&sem, 0);
    BOOL otherSawEnabled = FALSE;
    // Priority 20 keeps Other behind the initial thread, so it first runs when the wait below
    // blocks.
    h.Start("Other", 20, [&] {
      otherSawEnabled = OSDisableInterrupts();  // its own state: enabled
      OSRestoreInterrupts(otherSawEnabled);
      OSSignalSemaphore(&sem);
    });
    const BOOL enabled = OSDisableInterrupts();
    OSWaitSemaphore(&sem);  // blocks with interrupts off: Other runs meanwhile
    EXPECT_TRUE(otherSawEnabled);
    // Other had interrupts enabled when it signalled, so false here shows that the state belongs
    // to each thread and is put back when it continues.
    EXPECT_FALSE(OSDisableInterrupts());  // still off for this thread
    OSRestoreInterrupts(enabled);
    return 0;
  });
}

// Real time: a host timer thread delivers alarms while the thread runs, but never while it has
// interrupts disabled.
TEST(RealTimeTest, AlarmHandlersNeverRunInsideAnInterruptsOffSection) {
  RunHarness h;
  // The handler runs on the host's timer thread at the same time as this one, so what they share
  // has to be atomic as well as static.
  static std::atomic<bool> inSection;
  static std::atomic<int> fired;
  static std::atomic<int> violations;
  inSection = false;
  fired = 0;
  violations = 0;
  OSAlarm alarm;
  h.Run(
      [&] {
        OSCreateAlarm(&alarm);
        // A section below lasts 500 microseconds, longer than two periods of 200, so firings do
        // fall due inside it and have to be held back.
        OSSetPeriodicAlarm(&alarm, OSGetTime(), OSMicrosecondsToTicks(200),
                           [](OSAlarm*, OSContext*) {
                             if (inSection) ++violations;
                             ++fired;
                           });
        // The deadline ends the loop even when no alarm fires; the check on fired after the run
        // then reports it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int sections = 0;
        while ((fired < 20 || sections < 20) && std::chrono::steady_clock::now() < deadline) {
          const BOOL enabled = OSDisableInterrupts();
          // The flag is raised after interrupts go off and lowered before they come back. In any
          // other order, an alarm delivered while interrupts were still on, or by the restore
          // itself, would count as a violation.
          inSection = true;
          std::this_thread::sleep_for(std::chrono::microseconds(500));
          inSection = false;
          OSRestoreInterrupts(enabled);
          ++sections;
          // This pause with interrupts on is longer than one period, which gives the timer thread
          // time to deliver.
          std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        OSCancelAlarm(&alarm);
        return 0;
      },
      RealTime());
  EXPECT_GE(fired, 20);
  EXPECT_EQ(violations, 0);
}

TEST(RealTimeTest, SleepsAndAlarmsWakeThreadsInTimeOrder) {
  RunHarness h;
  OSSemaphore sem;
  OSAlarm alarm;
  const int status = h.Run(
      [&] {
        OSInitSemaphore(&sem, 0);
        // Long starts first and has the more urgent priority, so only the lengths of the sleeps
        // can put "short" ahead of it.
        OSThread* a = h.Start("Long", 10, [&] {
          OSSleepMilliseconds(200);  // far apart: the order survives a late timer
          h.Log("long");
        });
        OSThread* b = h.Start("Short", 12, [&] {
          OSSleepMilliseconds(3);
          h.Log("short");
        });
        OSCreateAlarm(&alarm);
        OSSetAlarmUserData(&alarm, &sem);
        const OSTime before = OSGetTime();
        OSSetAlarm(&alarm, OSMillisecondsToTicks(10), [](OSAlarm* al, OSContext*) {
          OSSignalSemaphore(static_cast<OSSemaphore*>(OSGetAlarmUserData(al)));
        });
        OSWaitSemaphore(&sem);
        h.Log("alarm");
        // The host may wake the thread late, so only the lower bound can be checked.
        EXPECT_GE(OSGetTime() - before, OSMillisecondsToTicks(10));
        // Long is still asleep when the alarm has fired, so both threads are joined before the
        // body returns; the trace then holds all three lines.
        OSJoinThread(a, nullptr);
        OSJoinThread(b, nullptr);
        return 9;
      },
      RealTime());
  EXPECT_EQ(status, 9);
  EXPECT_EQ(h.m_trace, (Trace{"short", "alarm", "long"}));
}

TEST(RealTimeTest, APeriodicAlarmHeldOffSkipsTheFiringsItMissedInsteadOfBursting) {
  RunHarness h;
  static std::atomic<int> fired;
  fired = 0;
  OSAlarm alarm;
  int afterRelease = 0;
  int64_t windowMs = 0;
  h.Run(
      [&] {
        OSCreateAlarm(&alarm);
        OSSetPeriodicAlarm(&alarm, OSGetTime(), OSMillisecondsToTicks(1),
                           [](OSAlarm*, OSContext*) { ++fired; });
        const BOOL enabled = OSDisableInterrupts();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // 30 periods held off
        // Read while interrupts are still off, so that a late firing delivered by the restore
        // counts as one after the release.
        const int before = fired;
        const auto released = std::chrono::steady_clock::now();
        OSRestoreInterrupts(enabled);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        afterRelease = fired - before;
        // A loaded host may stretch the short wait over whole periods, which then fire as well.
        const auto window = std::chrono::steady_clock::now() - released;
        // Rounding up counts a part of a millisecond as a whole one. A window of 0.25 ms gives 1,
        // so up to 2 + 1 = 3 firings pass, still far from the thirty of a burst.
        windowMs = std::chrono::ceil<std::chrono::milliseconds>(window).count();
        OSCancelAlarm(&alarm);
        return 0;
      },
      RealTime());
  // The missed firings give at most one late one, not a burst of thirty.
  EXPECT_LE(afterRelease, 2 + windowMs) << "over " << windowMs << " ms";
}

TEST(RealTimeTest, ACallbackCanEndTheRunWhileAThreadRuns) {
  RunHarness h;
  static std::atomic<bool> pastTheEnd;
  pastTheEnd = false;
  OSAlarm alarm;
  const int status = h.Run(
      [&] {
        OSCreateAlarm(&alarm);
        OSSetAlarm(&alarm, OSMillisecondsToTicks(2),
                   [](OSAlarm*, OSContext*) { OSReturnToMenu(); });
        // Runs (never blocks) until the timer thread ends the run; it stops at an OS call.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) OSGetTime();
        // Reached only when the 20 seconds run out before the alarm has ended the run.
        pastTheEnd = true;
        return 0;
      },
      RealTime());
  EXPECT_EQ(status, kOSExitReturnToMenu);
  EXPECT_FALSE(pastTheEnd);
}

// The running thread's mutex, semaphore and interrupt calls that need no scheduler mutex race with
// alarm handlers on the timer thread: every unit signalled on either side is taken exactly once or
// still counted, a mutex stays with its owner, a handler never runs inside an interrupts-off
// section, and tight sections do not keep the timer thread out.
TEST(RealTimeTest, UncontendedCallsStayExactWhileHandlersRunAlongside) {
  RunHarness h;
  // Each semaphore carries units one way: handlers signal toThread and take from toHandler, and
  // the thread does the opposite.
  static OSSemaphore toThread;
  static OSSemaphore toHandler;
  static std::atomic<int> signalled;
  static std::atomic<int> taken;
  static std::atomic<int> violations;
  static std::atomic<bool> inSection;
  signalled = taken = violations = 0;
  inSection = false;
  OSAlarm alarm;
  int received = 0;
  int sent = 0;
  int brokenMutex = 0;
  h.Run(
      [&] {
        // Both semaphores must be set up before the alarm is armed, since its first firing is due
        // at once and uses them.
        OSInitSemaphore(&toThread, 0);
        OSInitSemaphore(&toHandler, 0);
        OSMutex mutex;
        OSInitMutex(&mutex);
        OSCreateAlarm(&alarm);
        OSSetPeriodicAlarm(&alarm, OSGetTime(), OSMicrosecondsToTicks(20),
                           [](OSAlarm*, OSContext*) {
                             if (inSection) ++violations;
                             OSSignalSemaphore(&toThread);
                             ++signalled;
                             // The limit of 64 bounds how long one firing stays at interrupt
                             // level, however fast the thread signals. Units left over wait for a
                             // later firing or for the final count.
                             for (int k = 0; k < 64 && OSTryWaitSemaphore(&toHandler) > 0; ++k) {
                               ++taken;
                             }
                           });
        OSThread* self = OSGetCurrentThread();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0;
             (signalled < 2000 || received < 200) && std::chrono::steady_clock::now() < deadline;
             ++i) {
          // Now and then a wait that blocks until the next handler signals.
          if (i % 1024 == 0 ? OSWaitSemaphore(&toThread) > 0 : OSTryWaitSemaphore(&toThread) > 0) {
            // Counted only when a unit was really taken. The pass with i = 0 already uses the
            // blocking wait, so the loop starts by waiting for a handler.
            ++received;
          }
          OSSignalSemaphore(&toHandler);
          ++sent;
          // The owner may lock again without blocking; the count must then be 2, and two unlocks
          // are needed to give the mutex up.
          OSLockMutex(&mutex);
          OSLockMutex(&mutex);
          if (mutex.thread != self || mutex.count != 2) ++brokenMutex;
          OSUnlockMutex(&mutex);
          OSUnlockMutex(&mutex);
          const BOOL enabled = OSDisableInterrupts();
          inSection = true;
          // Being volatile, the variable keeps the compiler from removing the loop that gives the
          // section its length.
          volatile int work = 0;
          for (int k = 0; k < 20; ++k) work = work + 1;
          inSection = false;
          OSRestoreInterrupts(enabled);
        }
        OSCancelAlarm(&alarm);  // no handler runs after this returns
        EXPECT_GE(signalled, 2000);
        EXPECT_GE(received, 200);
        // No unit may be lost or doubled: with 2000 signalled and 1990 received, 10 must still be
        // counted. The sums hold only because the alarm is cancelled first; a handler running
        // between the reads would change them.
        EXPECT_EQ(received + OSGetSemaphoreCount(&toThread), signalled);
        EXPECT_EQ(taken + OSGetSemaphoreCount(&toHandler), sent);
        EXPECT_EQ(mutex.thread, nullptr);
        return 0;
      },
      RealTime());
  EXPECT_EQ(violations, 0);
  EXPECT_EQ(brokenMutex, 0);
}

TEST(RealTimeTest, TimeBaseFollowsTheHostClockAndCanStartFromTheCalendar) {
  RunHarness h;
  OSHostConfig config = RealTime();
  // Starts the time base from the host's date, which gives the year check below a real date to
  // look at.
  config.startTimeFromHost = true;
  h.Run(
      [&] {
        OSCalendarTime td;
        OSTicksToCalendarTime(OSGetTime(), &td);
        EXPECT_GE(td.year, 2024);
        const OSTime a = OSGetTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Host time counts here, unlike under virtual time, where the same sleep leaves the clock
        // unchanged.
        EXPECT_GE(OSGetTime() - a, OSMillisecondsToTicks(2));
        return 0;
      },
      config);
}

}  // namespace
