#include "base/thread/EMutex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/thread/EAutoMutex.h"
#include "base/thread/ESemaphore.h"
#include "base/thread/EThreadMutex.h"
#include "base/thread/ThreadTestRun.h"

namespace {

using threadtest::LambdaThread;
using threadtest::RunVirtual;
using Log = std::vector<std::string>;

// Units a synchronisation object hands out without waiting.
int FreeUnits(ESyncObject& object) {
  int n = 0;
  while (n < 100 && object.Acquire(0)) ++n;
  for (int i = 0; i < n; ++i) object.Release();
  return n;
}

TEST(ESemaphoreTest, CountsUpToItsMaximum) {
  int status = RunVirtual([] {
    struct Case {
      int max;
      int initial;
      int releases;
      int free;
    };
    const Case cases[] = {
        {3, -1, 0, 3},  // -1 starts full
        {3, 0, 2, 2},
        {3, 1, 5, 3},  // releases beyond the maximum are dropped
        {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
      ESemaphore s;
      EXPECT_TRUE(s.Create(c.max, c.initial));
      for (int i = 0; i < c.releases; ++i) EXPECT_TRUE(s.Release());
      EXPECT_EQ(FreeUnits(s), c.free) << c.max << " " << c.initial << " " << c.releases;
    }

    // Only all ones waits: any other timeout tries once, and the time base does not move.
    ESemaphore empty;
    empty.Create(1, 0);
    OSTime before = OSGetTime();
    EXPECT_FALSE(empty.Acquire(1000));
    EXPECT_EQ(OSGetTime(), before);

    empty.Destroy();
    EXPECT_FALSE(empty.Acquire(ESyncObject::kInfinite));
    EXPECT_TRUE(empty.Release());
    EXPECT_FALSE(empty.Acquire(0));
  });
  EXPECT_EQ(status, 0);
}

TEST(EMutexTest, ReleasedTwiceStaysAtOneUnit) {
  int status = RunVirtual([] {
    EMutex mutex;
    EXPECT_EQ(FreeUnits(mutex), 1);
    mutex.Release();
    mutex.Release();
    EXPECT_EQ(FreeUnits(mutex), 1);

    // Not recursive: a second acquire by the holder cannot succeed.
    EXPECT_TRUE(mutex.Acquire(ESyncObject::kInfinite));
    EXPECT_FALSE(mutex.Acquire(0));
    mutex--;
    mutex++;
    EXPECT_FALSE(mutex.Acquire(__FILE__, __LINE__, 0));
    EXPECT_TRUE(mutex.Release(__FILE__, __LINE__));
    EXPECT_EQ(FreeUnits(mutex), 1);

    {
      EAutoMutex hold(mutex);
      EXPECT_EQ(FreeUnits(mutex), 0);
    }
    EXPECT_EQ(FreeUnits(mutex), 1);
  });
  EXPECT_EQ(status, 0);
}

TEST(EMutexTest, AnotherThreadWaitsForTheHolder) {
  Log log;
  int status = RunVirtual([&] {
    EMutex mutex;
    mutex.Acquire(ESyncObject::kInfinite);
    LambdaThread other([&] {
      EAutoMutex hold(mutex);
      log.push_back("other holds");
    });
    ASSERT_TRUE(other.Create(threadtest::kMoreUrgent, 8192, nullptr));
    other.Start();
    EXPECT_TRUE(log.empty());
    mutex.Release();
    EXPECT_EQ(log, Log{"other holds"});
    EXPECT_EQ(FreeUnits(mutex), 1);
  });
  EXPECT_EQ(status, 0);
}

// The holder's release looks at the count and then signals; a stray release by another thread that
// runs in between (here: readied by an interrupt delivered at the signal) must not leave two units.
TEST(EMutexTest, AStrayReleaseDuringTheHoldersReleaseLeavesOneUnit) {
  Log log;
  int status = RunVirtual([&] {
    EMutex mutex;
    ESemaphore wake;
    wake.Create(1, 0);
    mutex.Acquire(ESyncObject::kInfinite);
    LambdaThread stray([&] {
      wake.Acquire(ESyncObject::kInfinite);
      mutex.Release();
      log.push_back("stray release");
    });
    ASSERT_TRUE(stray.Create(threadtest::kMoreUrgent, 8192, nullptr));
    stray.Start();
    OSHostPostEvent(
        OSGetTime(), [](void* context) { static_cast<ESemaphore*>(context)->iRelease(); }, &wake);
    mutex.Release();
    log.push_back("holder released");
    EXPECT_EQ(log, (Log{"stray release", "holder released"}));
    EXPECT_EQ(FreeUnits(mutex), 1);
  });
  EXPECT_EQ(status, 0);
}

TEST(EThreadMutexTest, RecursiveForItsOwnerAndExclusiveAcrossThreads) {
  Log log;
  int status = RunVirtual([&] {
    EThreadMutex mutex;
    EXPECT_TRUE(mutex.Acquire(0));  // the timeout is not used
    EXPECT_TRUE(mutex.Acquire(ESyncObject::kInfinite));
    log.push_back("initial holds twice");

    LambdaThread other([&] {
      // Releasing what it does not hold changes nothing.
      EXPECT_FALSE(mutex.Release());
      mutex.Acquire(ESyncObject::kInfinite);
      log.push_back("other acquired");
      mutex.Acquire(ESyncObject::kInfinite);
      mutex.Release();
      mutex.Release();
      log.push_back("other released");
    });
    ASSERT_TRUE(other.Create(threadtest::kMoreUrgent, 8192, nullptr));
    other.Start();
    EXPECT_EQ(log, Log{"initial holds twice"});

    EXPECT_TRUE(mutex.Release());
    log.push_back("initial released once");
    EXPECT_TRUE(mutex.Release());
    log.push_back("initial released twice");
    EXPECT_EQ(log, (Log{"initial holds twice", "initial released once", "other acquired",
                        "other released", "initial released twice"}));

    // Free again: a third acquire by the initial thread and its release balance out.
    EXPECT_FALSE(mutex.Release());
    EXPECT_TRUE(mutex.Acquire(0));
    { EAutoMutex nested(mutex); }
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release());
  });
  EXPECT_EQ(status, 0);
}

// A section under the mutex runs in place only while the mutex is free; one that finds it held
// runs nothing, and its thread takes the blocking road and is woken by the holder's release.
TEST(EMutexTest, ALockedSectionRunsOnlyWhileTheMutexIsFree) {
  Log log;
  int status = RunVirtual([&] {
    EMutex mutex;
    bool nested = true;
    EXPECT_TRUE(mutex.TryRunLocked([&] {
      log.push_back("section");
      nested = mutex.TryRunLocked([&] { log.push_back("nested section"); });
    }));
    EXPECT_FALSE(nested);
    EXPECT_EQ(FreeUnits(mutex), 1);

    mutex.Acquire(ESyncObject::kInfinite);
    EXPECT_FALSE(mutex.TryRunLocked([&] { log.push_back("section while held"); }));
    LambdaThread other([&] {
      if (mutex.TryRunLocked([&] { log.push_back("other's section while held"); })) return;
      log.push_back("other waits");
      EAutoMutex hold(mutex);
      log.push_back("other holds");
    });
    ASSERT_TRUE(other.Create(threadtest::kMoreUrgent, 8192, nullptr));
    other.Start();
    log.push_back("holder releases");
    mutex.Release();
    EXPECT_EQ(FreeUnits(mutex), 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log, (Log{"section", "other waits", "holder releases", "other holds"}));
}

}  // namespace
