/*
 * Checks the thread object's life cycle against the OS thread, its stack and the global list.
 * Apart from the table test, each test runs its body through RunVirtual on the initial thread,
 * whose OS priority of 16 makes the order of execution predictable: a thread at OS 3 runs inside
 * Start, one at OS 30 waits until the initial thread blocks. Logs and flags captured by reference
 * record what ran. _threadList is shared by the tests, so each body destroys or detaches its
 * objects before it ends.
 */
#include "base/thread/EThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/thread/ESemaphore.h"
#include "base/thread/ThreadTestRun.h"

namespace {

using threadtest::LambdaThread;
using threadtest::RunVirtual;
using Log = std::vector<std::string>;

// Compares addresses only, so it also answers for an object that has no thread.
bool Listed(const EThread* thread) {
  for (EThread* t = _threadList.Head(); t != nullptr; t = _threadList.Next(t)) {
    if (t == thread) return true;
  }
  return false;
}

// A size of 0 gives true, so callers pass the full stack size for the check to mean something.
bool AllBytesAre(const void* p, uint32_t size, unsigned char value) {
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  for (uint32_t i = 0; i < size; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

TEST(EThreadTest, PriorityConversionTable) {
  struct Case {
    int engine;
    int os;
  };
  // The mapping is not monotonic: engine 3 and 5 both give OS 24, and engine 9 is the most urgent
  // with OS 3. The last two cases lie just outside rows 0 to 9 and give -1.
  const Case cases[] = {{0, 30}, {1, 27}, {2, 26}, {3, 24}, {4, 22},  {5, 24},
                        {6, 23}, {7, 18}, {8, 17}, {9, 3},  {10, -1}, {-1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(EThread::ThreadPrioritiesIndependentToSpecific(c.engine), c.os) << c.engine;
}

TEST(EThreadTest, CreateStartAndDestroy) {
  Log log;
  int status = RunVirtual([&] {
    LambdaThread worker([&] { log.push_back("ran"); });
    worker.SetThreadName("Worker");
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(worker.Create(threadtest::kMoreUrgent, 4096, nullptr));

    // A stack of its own from MainHeap, aligned to 64 and filled with 0xDB.
    ASSERT_NE(worker.GetStack(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(worker.GetStack()) % 64, 0u);
    EXPECT_EQ(worker.GetStackSize(), 4096u);
    EXPECT_TRUE(worker.OwnsStack());
    EXPECT_TRUE(worker.IsStackFilled());
    EXPECT_TRUE(AllBytesAre(worker.GetStack(), 4096, 0xDB));

    // Created suspended, listed, at the OS priority of the table, named for reports.
    OSThread* os = worker.GetOSThread();
    ASSERT_NE(os, nullptr);
    EXPECT_TRUE(Listed(&worker));
    // kMoreUrgent is engine priority 9, which the table turns into OS 3.
    EXPECT_EQ(OSGetThreadPriority(os), 3);
    EXPECT_STREQ(os->name, "Worker");
    EXPECT_FALSE(worker.IsCallingThread());
    // The yield offers the core to the worker; as it is still suspended, the log stays empty
    // although it is more urgent.
    OSYieldThread();
    EXPECT_TRUE(log.empty());

    // More urgent than the initial thread: it runs as soon as it is started.
    worker.Start();
    EXPECT_EQ(log, Log{"ran"});
    // Its Main returned: the thread ended by itself, the object stays listed until Destroy.
    EXPECT_TRUE(Listed(&worker));

    // Main has returned by now, but the object still has its OS thread, so a priority change must
    // be accepted and a second Create refused.
    worker.SetPriority(5);
    EXPECT_FALSE(worker.Create(5, 4096, nullptr));  // it already has a thread
    // Called from the initial thread, not the worker's own, so this takes the path that cancels
    // the thread and frees the owned stack; pointer and size are cleared with it.
    worker.Destroy();
    EXPECT_FALSE(Listed(&worker));
    EXPECT_EQ(worker.GetOSThread(), nullptr);
    EXPECT_EQ(worker.GetStack(), nullptr);
    EXPECT_EQ(worker.GetStackSize(), 0u);
  });
  EXPECT_EQ(status, 0);
}

TEST(EThreadTest, GivenStackIsFilledButNotOwned) {
  int status = RunVirtual([&] {
    alignas(64) static unsigned char stack[2048];
    // The array is static and keeps its bytes if the test is repeated in one process; clearing it
    // first makes sure that the 0xDB found later was written by this Create.
    std::memset(stack, 0, sizeof(stack));
    bool ran = false;
    {
      // The inner scope ends the worker's life before the last check reads the stack, which
      // outlives it.
      LambdaThread worker([&] { ran = true; });
      ASSERT_TRUE(worker.Create(threadtest::kLessUrgent, sizeof(stack), stack));
      EXPECT_EQ(worker.GetStack(), stack);
      EXPECT_FALSE(worker.OwnsStack());
      EXPECT_TRUE(AllBytesAre(stack, sizeof(stack), 0xDB));
      // Less urgent: it runs only when the initial thread blocks.
      worker.Start();
      EXPECT_FALSE(ran);
      // Sleeping blocks the initial thread (OS 16), which lets the worker at OS 30 have the core;
      // Start alone could not do that.
      OSSleepTicks(OSMillisecondsToTicks(1));
      EXPECT_TRUE(ran);
    }
    // The destructor destroyed the thread without freeing the caller's stack.
    EXPECT_EQ(stack[0], 0xDB);
  });
  EXPECT_EQ(status, 0);
}

TEST(EThreadTest, CreateFailsForAnInvalidPriorityAndKeepsNothing) {
  int status = RunVirtual([&] {
    LambdaThread worker([] {});
    EXPECT_FALSE(worker.Create(10, 4096, nullptr));  // converted to -1, refused by the OS
    EXPECT_EQ(worker.GetOSThread(), nullptr);
    // Create sets up the stack before it asks the OS for a thread, so a refusal must also give
    // that stack back.
    EXPECT_EQ(worker.GetStack(), nullptr);
    EXPECT_FALSE(Listed(&worker));
  });
  EXPECT_EQ(status, 0);
}

TEST(EThreadTest, DestroyCancelsABlockedThreadOrEndsTheCallingOne) {
  Log log;
  int status = RunVirtual([&] {
    ESemaphore never;
    // Nothing can be taken from the semaphore until the Release below, so the waiter blocks in
    // Acquire.
    never.Create(1, 0);
    LambdaThread waiter([&] {
      log.push_back("waiting");
      never.Acquire(ESyncObject::kInfinite);
      log.push_back("woken");
    });
    ASSERT_TRUE(waiter.Create(threadtest::kMoreUrgent, 4096, nullptr));
    // The waiter is more urgent, so it runs within this call up to its Acquire, and the log
    // already holds its first entry when Start returns.
    waiter.Start();
    EXPECT_EQ(log, Log{"waiting"});
    waiter.Destroy();
    EXPECT_FALSE(Listed(&waiter));
    // A waiter that had survived Destroy would be woken by this Release and log "woken" during the
    // sleep; the unchanged log shows that it was cancelled.
    never.Release();
    OSSleepTicks(OSMillisecondsToTicks(1));
    EXPECT_EQ(log, Log{"waiting"});

    // The body reaches its own thread object through this pointer, read only when the thread runs,
    // so it has to be set before Start.
    EThread* self = nullptr;
    LambdaThread quitter([&] {
      log.push_back("quitting");
      // On its own thread Destroy does not return, so the next log entry is never made.
      self->Destroy();
      log.push_back("after destroy");
    });
    self = &quitter;
    ASSERT_TRUE(quitter.Create(threadtest::kMoreUrgent, 4096, nullptr));
    quitter.Start();
    EXPECT_EQ(log, (Log{"waiting", "quitting"}));
    EXPECT_FALSE(Listed(&quitter));
    EXPECT_EQ(quitter.GetOSThread(), nullptr);
  });
  EXPECT_EQ(status, 0);
}

TEST(EThreadTest, AttachListsAnExistingThreadWithoutAStack) {
  int status = RunVirtual([&] {
    EThread initial;
    initial.SetThreadName("Idle");
    initial.AttachToCallingThread();
    // Attaching creates no thread: the object refers to the OS thread that is already running this
    // body.
    EXPECT_EQ(initial.GetOSThread(), OSGetCurrentThread());
    EXPECT_EQ(EThread::GetCurrentThreadId(), OSGetCurrentThread());
    EXPECT_TRUE(initial.IsCallingThread());
    EXPECT_TRUE(Listed(&initial));
    EXPECT_EQ(initial.GetStack(), nullptr);
    EXPECT_FALSE(initial.IsStackFilled());
    EXPECT_STREQ(OSGetCurrentThread()->name, "Idle");

    // Attaching again moves the entry instead of listing it twice.
    initial.AttachToCallingThread();
    // Counts matches instead of using Listed, which would stop at the first entry and miss a
    // duplicate.
    int entries = 0;
    for (EThread* t = _threadList.Head(); t != nullptr; t = _threadList.Next(t))
      entries += t == &initial;
    EXPECT_EQ(entries, 1);

    // Let go of the initial thread before the object goes (destroying it would end this thread).
    initial.Attach(nullptr);
    EXPECT_FALSE(Listed(&initial));
  });
  EXPECT_EQ(status, 0);
}

TEST(EThreadTest, StackChecksLeaveThreadsAndStacksAsTheyAre) {
  int status = RunVirtual([&] {
    alignas(64) static unsigned char given[1024];
    // Neither thread is started, so the test's own two writes are the only changes to the 0xDB
    // fills.
    LambdaThread owned([] {}), lent([] {});
    EThread initial;
    ASSERT_TRUE(owned.Create(threadtest::kLessUrgent, 4096, nullptr));
    ASSERT_TRUE(lent.Create(threadtest::kLessUrgent, sizeof(given), given));
    initial.AttachToCallingThread();
    // An overrun into the far end of the lent stack's fill.
    given[0] = 0x00;
    given[1] = 0x5A;

    // Comparing the sequence of pointers catches a change of order as well as an added or lost
    // entry.
    std::vector<EThread*> before;
    for (EThread* t = _threadList.Head(); t != nullptr; t = _threadList.Next(t))
      before.push_back(t);
    EThread::ValidateAllStacks();
    owned.ValidateStack();
    lent.ValidateStack();
    initial.ValidateStack();
    std::vector<EThread*> after;
    for (EThread* t = _threadList.Head(); t != nullptr; t = _threadList.Next(t)) after.push_back(t);

    EXPECT_EQ(before, after);
    EXPECT_EQ(given[0], 0x00);
    EXPECT_EQ(given[1], 0x5A);
    // The two bytes written above are left out, so the other 1022 must still hold the fill.
    EXPECT_TRUE(AllBytesAre(given + 2, sizeof(given) - 2, 0xDB));
    EXPECT_TRUE(AllBytesAre(owned.GetStack(), owned.GetStackSize(), 0xDB));
    struct Case {
      const EThread* thread;
      const void* stack;
      bool owns;
      bool filled;
    };
    // One row for each way to get a stack: taken from MainHeap, lent by the caller, or none for an
    // attached thread.
    const Case cases[] = {
        {&owned, owned.GetStack(), true, true},
        {&lent, given, false, true},
        {&initial, nullptr, false, false},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(c.thread->GetStack(), c.stack);
      EXPECT_EQ(c.thread->OwnsStack(), c.owns);
      EXPECT_EQ(c.thread->IsStackFilled(), c.filled);
      EXPECT_TRUE(Listed(c.thread));
    }
    initial.Attach(nullptr);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
