// The fast sections of the thread that holds the core: a semaphore unit held around a section and
// the in-place mutex scope, against the blocking roads they stand in for.
#include "platform/os/OSFastPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/os/OSTestSupport.h"

namespace {

using ostest::RunHarness;
using Trace = std::vector<std::string>;

// What RunHoldingUnit did: whether it ran the section, the count the section saw, the count after.
struct Held {
  bool taken = false;
  int ran = 0;
  int32_t countInside = -1;
  int32_t countAfter = -1;
};

Held HoldUnit(OSSemaphore* sem) {
  Held held;
  held.taken = OSFastPath::RunHoldingUnit(sem, [&] {
    ++held.ran;
    held.countInside = sem->count;
  });
  held.countAfter = sem->count;
  return held;
}

// The section runs only with a unit free and nothing else to do first; otherwise it answers "not
// taken" with nothing changed, and the caller's blocking road does the rest.
TEST(FastSectionTest, RunsOnlyWithAFreeUnitAndNothingPending) {
  struct Case {
    const char* name;
    int32_t count;
    bool postEventFirst;  // an event due now waits for the next OS call
    bool taken;
  };
  const Case cases[] = {
      {"one unit", 1, false, true},
      {"three units", 3, false, true},
      {"no unit", 0, false, false},
      {"an event pending", 1, true, false},
  };
  RunHarness h;
  h.Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      OSSemaphore sem;
      OSInitSemaphore(&sem, c.count);
      static std::atomic<int> delivered;
      delivered = 0;
      if (c.postEventFirst)
        OSHostPostEvent(
            OSGetTime(), [](void*) { ++delivered; }, nullptr);
      const Held held = HoldUnit(&sem);
      EXPECT_EQ(held.taken, c.taken);
      EXPECT_EQ(held.ran, c.taken ? 1 : 0);
      if (c.taken) {
        EXPECT_EQ(held.countInside, c.count - 1);
      }
      EXPECT_EQ(held.countAfter, c.count);
      EXPECT_EQ(delivered, 0) << "the section makes no OS call";
      OSGetTime();  // the next OS call delivers what was pending
      EXPECT_EQ(delivered, c.postEventFirst ? 1 : 0);
    }

    // A section inside a section finds the unit out.
    OSSemaphore sem;
    OSInitSemaphore(&sem, 1);
    Held inner;
    EXPECT_TRUE(OSFastPath::RunHoldingUnit(&sem, [&] { inner = HoldUnit(&sem); }));
    EXPECT_FALSE(inner.taken);
    EXPECT_EQ(inner.countAfter, 0);
    EXPECT_EQ(sem.count, 1);

    // At interrupt level the section is never taken: the callback acts for another thread.
    static OSSemaphore s_callbackSem;
    static Held s_inCallback;
    OSInitSemaphore(&s_callbackSem, 1);
    OSHostPostEvent(
        OSGetTime(), [](void*) { s_inCallback = HoldUnit(&s_callbackSem); }, nullptr);
    OSGetTime();
    EXPECT_FALSE(s_inCallback.taken);
    EXPECT_EQ(s_inCallback.countAfter, 1);
    return 0;
  });

  // Outside a run the only caller holds the core.
  OSSemaphore sem;
  OSInitSemaphore(&sem, 1);
  const Held outside = HoldUnit(&sem);
  EXPECT_TRUE(outside.taken);
  EXPECT_EQ(outside.countInside, 0);
  EXPECT_EQ(outside.countAfter, 1);
}

// A thread that finds the unit out of the holder's hands takes the blocking road and is woken by
// the holder's signal; the section runs later, once the unit is free.
TEST(FastSectionTest, AWaiterForAUnitHeldByAnotherThreadIsWoken) {
  RunHarness h;
  static OSSemaphore s_sem;
  h.Run([&] {
    OSInitSemaphore(&s_sem, 1);
    OSWaitSemaphore(&s_sem);  // the initial thread holds the unit
    h.Start("Urgent", 3, [&] {
      if (OSFastPath::RunHoldingUnit(&s_sem, [&] { h.Log("section while held"); })) return;
      h.Log("urgent waits");
      OSWaitSemaphore(&s_sem);
      h.Log("urgent holds");
      OSSignalSemaphore(&s_sem);
    });
    h.Log("initial signals");
    OSSignalSemaphore(&s_sem);
    h.Log("initial goes on");
    EXPECT_TRUE(OSFastPath::RunHoldingUnit(&s_sem, [&] { h.Log("section"); }));
    EXPECT_EQ(s_sem.count, 1);
    return 0;
  });
  EXPECT_EQ(h.m_trace, (Trace{"urgent waits", "initial signals", "urgent holds", "initial goes on",
                              "section"}));
}

// In real time the timer thread's alarm handlers take and give back units of the same semaphore at
// any moment: none of them runs while a section holds its unit, and no unit is lost or made up.
TEST(FastSectionTest, AUnitHeldAroundASectionKeepsAlarmHandlersOutAndLosesNoUnit) {
  static OSSemaphore s_sem;
  static std::atomic<bool> s_inSection;
  static std::atomic<int> s_fired;
  static std::atomic<int> s_firedInSection;
  static std::atomic<int> s_handlerTook;
  s_inSection = false;
  s_fired = s_firedInSection = s_handlerTook = 0;
  int sections = 0;
  int32_t finalCount = -1;
  RunHarness h;
  OSHostConfig config;
  config.timeMode = OSTimeMode::Real;
  h.Run(
      [&] {
        OSInitSemaphore(&s_sem, 1);
        OSAlarm alarm;
        OSCreateAlarm(&alarm);
        OSSetPeriodicAlarm(&alarm, OSGetTime(), OSMicrosecondsToTicks(50),
                           [](OSAlarm*, OSContext*) {
                             if (s_inSection.load()) ++s_firedInSection;
                             if (OSTryWaitSemaphore(&s_sem) > 0) {
                               ++s_handlerTook;
                               OSSignalSemaphore(&s_sem);
                             }
                             ++s_fired;
                           });
        // Sections long enough that an alarm falls due during many of them, until the timer has
        // fired often (a loaded host may give its timer thread few turns), within a generous bound.
        const OSTime end = OSGetTime() + OSSecondsToTicks(20);
        while (s_fired < 200 && OSGetTime() < end) {
          for (int i = 0; i < 20; ++i) {
            const bool taken = OSFastPath::RunHoldingUnit(&s_sem, [&] {
              s_inSection = true;
              const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
              while (std::chrono::steady_clock::now() < until) {
              }
              s_inSection = false;
            });
            if (taken) ++sections;
          }
        }
        BOOL level = OSDisableInterrupts();
        OSCancelAlarm(&alarm);
        finalCount = OSGetSemaphoreCount(&s_sem);
        OSRestoreInterrupts(level);
        return 0;
      },
      config);
  EXPECT_GT(s_fired.load(), 10);
  EXPECT_GT(s_handlerTook.load(), 0);
  EXPECT_EQ(s_firedInSection.load(), 0);
  EXPECT_EQ(finalCount, 1);
  // Where the host offers no process-wide barrier, every section steps back to the blocking road.
  if (g_osFastPath.asymmetric) {
    EXPECT_GT(sections, 0);
  }
}

// The in-place mutex scope: a free or own mutex is taken in place and nests; one another thread
// holds is waited for; the scope that frees a mutex someone waits for wakes the waiter.
TEST(FastSectionTest, MutexScopeWaitsForAnotherHolderAndWakesItsWaiter) {
  RunHarness h;
  static OSMutex s_mutex;
  h.Run([&] {
    OSInitMutex(&s_mutex);
    OSThread* const self = OSGetCurrentThread();
    {
      OSFastPath::MutexScope outer(&s_mutex);
      {
        OSFastPath::MutexScope inner(&s_mutex);
        EXPECT_EQ(s_mutex.thread, self);
        EXPECT_EQ(s_mutex.count, 2);
      }
      EXPECT_EQ(s_mutex.count, 1);
      h.Start("Urgent", 3, [&] {
        h.Log("urgent locks");
        OSFastPath::MutexScope scope(&s_mutex);
        h.Log("urgent holds");
        EXPECT_EQ(s_mutex.thread, OSGetCurrentThread());
      });
      h.Log("initial unlocks");
    }
    h.Log("initial goes on");
    EXPECT_EQ(s_mutex.thread, nullptr);
    EXPECT_EQ(s_mutex.count, 0);
    OSFastPath::MutexScope none(nullptr);
    return 0;
  });
  EXPECT_EQ(h.m_trace,
            (Trace{"urgent locks", "initial unlocks", "urgent holds", "initial goes on"}));
}

}  // namespace
