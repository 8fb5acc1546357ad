/*
 * Checks the queue's order, limits and blocking with threads run under RunVirtual. The first two
 * tests use a single thread and mostly non-blocking calls; the last starts more urgent threads
 * that run until they block, so the log shows exactly when each call lets the other side continue.
 */
#include "base/thread/EMsgQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/thread/ThreadTestRun.h"

namespace {

using threadtest::LambdaThread;
using threadtest::RunVirtual;
using Log = std::vector<std::string>;

TEST(EMsgQueueTest, FourSlotsTakeFourMessagesFirstInFirstOut) {
  int status = RunVirtual([] {
    EMsgQueue queue;
    ASSERT_TRUE(queue.Create(4));
    EXPECT_TRUE(queue.IsEmpty());
    uintptr_t out = 0;
    EXPECT_FALSE(queue.Receive(&out, false));

    for (uintptr_t m = 1; m <= 4; ++m) EXPECT_TRUE(queue.Send(m, false)) << m;
    EXPECT_FALSE(queue.Send(5, false));
    EXPECT_EQ(queue.GetCount(), 4u);

    // One receive lets one more send through; the count never passes 4.
    EXPECT_TRUE(queue.Receive(&out, false));
    EXPECT_EQ(out, 1u);
    EXPECT_TRUE(queue.Send(5, false));
    // Refused sends leave no trace: the total below counts only the five accepted messages.
    EXPECT_FALSE(queue.Send(6, false));
    EXPECT_EQ(queue.GetCount(), 4u);

    // A null pointer consumes a message.
    EXPECT_TRUE(queue.Receive(nullptr, false));
    // The ring has 5 places, so the fifth message went into place 4 and the write index wrapped to
    // 0. With the read index at 2, the count is (0 + 5 - 2) % 5 = 3.
    EXPECT_EQ(queue.GetCount(), 3u);
    std::vector<uintptr_t> rest;
    while (queue.Receive(&out, false)) rest.push_back(out);
    EXPECT_EQ(rest, (std::vector<uintptr_t>{3, 4, 5}));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetTotalSent(), 5u);
    EXPECT_EQ(queue.GetPeakCount(), 4u);

    // Pointers travel whole.
    int object = 0;
    EXPECT_TRUE(queue.Send(reinterpret_cast<uintptr_t>(&object), false));
    EXPECT_TRUE(queue.Receive(&out, false));
    EXPECT_EQ(reinterpret_cast<int*>(out), &object);
  });
  EXPECT_EQ(status, 0);
}

TEST(EMsgQueueTest, QueueWithoutRingRefusesEverything) {
  int status = RunVirtual([] {
    EMsgQueue queue;
    uintptr_t out = 0;
    // Blocking calls are used on purpose: without a ring they must return false, not wait for
    // ever.
    EXPECT_FALSE(queue.Send(1, true));
    EXPECT_FALSE(queue.Receive(&out, true));
    ASSERT_TRUE(queue.Create(2));
    queue.Send(7, false);
    // Message 7 is still queued here; Destroy drops it, and the count below is 0.
    queue.Destroy();
    EXPECT_FALSE(queue.Send(1, false));
    EXPECT_FALSE(queue.Receive(&out, false));
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_FALSE(queue.Create(-1));
  });
  EXPECT_EQ(status, 0);
}

TEST(EMsgQueueTest, BlockingSendAndReceiveWaitForEachOther) {
  Log log;
  int status = RunVirtual([&] {
    EMsgQueue queue;
    ASSERT_TRUE(queue.Create(2));

    // A more urgent receiver waits on the empty queue and takes each message as it is sent.
    LambdaThread receiver([&] {
      // Three receives match the three sends, so this thread ends before the sender's half and
      // takes none of its messages.
      for (int i = 0; i < 3; ++i) {
        uintptr_t m = 0;
        queue.Receive(&m, true);
        log.push_back("got " + std::to_string(m));
      }
    });
    ASSERT_TRUE(receiver.Create(threadtest::kMoreUrgent, 8192, nullptr));
    receiver.Start();
    EXPECT_TRUE(log.empty());
    for (uintptr_t m = 1; m <= 3; ++m) {
      queue.Send(m, true);
      // The receiver outranks this thread, so it has logged the message before Send returns.
      EXPECT_EQ(log.size(), m);
    }
    EXPECT_EQ(log, (Log{"got 1", "got 2", "got 3"}));

    // A more urgent sender fills the queue and waits for room for its third message.
    log.clear();
    LambdaThread sender([&] {
      for (uintptr_t m = 10; m < 13; ++m) {
        queue.Send(m, true);
        log.push_back("sent " + std::to_string(m));
      }
    });
    ASSERT_TRUE(sender.Create(threadtest::kMoreUrgent, 8192, nullptr));
    sender.Start();
    // Both slots are taken, so the third send is still waiting and has logged nothing.
    EXPECT_EQ(log, (Log{"sent 10", "sent 11"}));
    uintptr_t m = 0;
    EXPECT_TRUE(queue.Receive(&m, true));
    EXPECT_EQ(m, 10u);
    // Receive gives back a slot after taking 10; that wakes the sender, which stores 12 and logs
    // it before Receive returns. Messages 11 and 12 remain.
    EXPECT_EQ(log, (Log{"sent 10", "sent 11", "sent 12"}));
    EXPECT_EQ(queue.GetCount(), 2u);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
