/*
 * Checks the atomic integers, the sleep helper and the recursive lock. The sleep and lock tests
 * run on the initial thread under virtual time, so elapsed ticks can be compared exactly and
 * thread priorities decide who runs next. A shared log, captured by reference, shows when the
 * second thread got the core.
 */
#include "base/thread/QvThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/thread/AtomicInt.h"
#include "base/thread/Futex.h"
#include "base/thread/ThreadTestRun.h"

namespace {

using threadtest::LambdaThread;
using threadtest::RunVirtual;
using Log = std::vector<std::string>;

TEST(AtomicIntTest, OperationsReturnTheDocumentedValues) {
  Qv::Thread::AtomicInt<int> i(5);
  EXPECT_EQ(i.SetValue(7), 5);
  EXPECT_EQ(i.Increment(), 8);
  EXPECT_EQ(++i, 9);
  EXPECT_EQ(i.Decrement(), 8);
  EXPECT_EQ(--i, 7);
  i = -3;
  EXPECT_EQ(static_cast<int>(i), -3);

  Qv::Thread::AtomicInt<unsigned int> u(0);
  // Unsigned arithmetic wraps: 0 - 1 gives 0xFFFFFFFF, and adding 1 returns to 0.
  EXPECT_EQ(u.Decrement(), 0xFFFFFFFFu);
  EXPECT_EQ(u.Increment(), 0u);

  Qv::Thread::AtomicInt<uint64_t> wide(0xFFFFFFFFull);
  // The carry goes into the upper 32 bits, which an operation on 32 bits would lose.
  EXPECT_EQ(wide.Increment(), 0x100000000ull);
  EXPECT_EQ(wide.GetValue(), 0x100000000ull);
  EXPECT_EQ(Qv::Thread::Thread::sDefaultProcessor, -2);
  EXPECT_EQ(Qv::Thread::Thread::sDefaultProcessorMask, ~uint64_t(0));
}

TEST(ThreadSleepTest, ZeroOnlyYieldsAndOtherTimeoutsSleep) {
  Log log;
  int status = RunVirtual([&] {
    EXPECT_EQ(Qv::Thread::GetThreadId(), OSGetCurrentThread());
    // A thread of the same OS priority (24) is ready but cannot take the core until the initial
    // thread gives it up.
    OSSetThreadPriority(OSGetCurrentThread(), 24);
    LambdaThread peer([&] { log.push_back("peer ran"); });
    // Engine priority 3 converts to OS 24, equal to the priority just set for the initial thread.
    ASSERT_TRUE(peer.Create(3, 8192, nullptr));
    peer.Start();
    EXPECT_TRUE(log.empty());

    const OSTime before = OSGetTime();
    Qv::Thread::ThreadSleep(Qv::Thread::kTimeoutImmediate);
    EXPECT_EQ(log, Log{"peer ran"});
    // Virtual time has not moved, so the peer ran because of a yield and not a sleep.
    EXPECT_EQ(OSGetTime(), before);

    Qv::Thread::ThreadSleep(3);
    EXPECT_EQ(OSGetTime() - before, 3 * (243000000 / 4000));
  });
  EXPECT_EQ(status, 0);
}

TEST(FutexTest, NestsForItsOwnerAndWakesAWaiterOnTheLastUnlock) {
  Log log;
  int status = RunVirtual([&] {
    Qv::Thread::Futex futex;
    futex.Lock();
    futex.Lock();
    EXPECT_EQ(futex.GetNestingCount(), 2);

    LambdaThread other([&] {
      futex.Unlock();  // not the owner: ignored
      futex.Lock();
      log.push_back("other locked " + std::to_string(futex.GetNestingCount()));
      futex.Lock();
      futex.Unlock();
      futex.Unlock();
      log.push_back("other unlocked");
    });
    ASSERT_TRUE(other.Create(threadtest::kMoreUrgent, 8192, nullptr));
    // The other thread runs at once: its Unlock is ignored, its Lock raises the contention count
    // from 2 to 3, and it sleeps on the semaphore.
    other.Start();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(futex.GetNestingCount(), 2);

    futex.Unlock();
    EXPECT_TRUE(log.empty());
    // The two unlocks take the contention count from 3 to 2 to 1. Nesting reaches 0 here with one
    // waiter still counted, so the semaphore is signalled and the more urgent thread finishes
    // before this call returns.
    futex.Unlock();
    EXPECT_EQ(log, (Log{"other locked 1", "other unlocked"}));

    // Uncontended again: locking only counts.
    futex.Lock();
    EXPECT_EQ(futex.GetNestingCount(), 1);
    futex.Unlock();
    // One unlock too many: the nesting count is already 0, so it returns without touching the
    // counts.
    futex.Unlock();
    EXPECT_EQ(futex.GetNestingCount(), 0);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
