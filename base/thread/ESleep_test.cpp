/*
 * Checks ESleep against the OS clock under RunVirtual, where time can be compared to the exact
 * tick. One test measures single sleeps; the other lets three threads sleep at once and reads the
 * order and times of their waking from a shared log.
 */
#include "base/thread/ESleep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/thread/ThreadTestRun.h"

namespace {

using threadtest::LambdaThread;
using threadtest::RunVirtual;
using Log = std::vector<std::string>;

// This is 60750 ticks, so a sleep of 16 ms must take exactly 972000.
constexpr OSTime kTicksPerMs = 243000000 / 4000;

TEST(ESleepTest, SleepsExactlyTheMillisecondsInTicks) {
  int status = RunVirtual([] {
    ESleep sleep;
    for (unsigned int ms : {16u, 1u, 50u, 0u}) {
      OSTime before = OSGetTime();
      sleep.Sleep(ms);
      EXPECT_EQ(OSGetTime() - before, static_cast<OSTime>(ms) * kTicksPerMs) << ms;
    }
  });
  EXPECT_EQ(status, 0);
}

TEST(ESleepTest, SleepersWakeInTheOrderOfTheirDeadlines) {
  Log log;
  int status = RunVirtual([&] {
    const OSTime start = OSGetTime();
    LambdaThread shortSleeper([&] {
      ESleep sleep;
      sleep.Sleep(5);
      log.push_back("5 ms at " + std::to_string((OSGetTime() - start) / kTicksPerMs));
    });
    LambdaThread longSleeper([&] {
      ESleep sleep;
      sleep.Sleep(20);
      log.push_back("20 ms at " + std::to_string((OSGetTime() - start) / kTicksPerMs));
    });
    ASSERT_TRUE(longSleeper.Create(threadtest::kMoreUrgent, 8192, nullptr));
    ASSERT_TRUE(shortSleeper.Create(threadtest::kMoreUrgent, 8192, nullptr));
    // The longer sleeper starts first, so the expected order cannot come from the order of
    // starting.
    longSleeper.Start();
    shortSleeper.Start();
    ESleep sleep;
    sleep.Sleep(10);
    log.push_back("initial at " + std::to_string((OSGetTime() - start) / kTicksPerMs));
    // This sleep ends at 25 ms, after the last sleeper's 20, so every entry is in the log when it
    // is compared.
    sleep.Sleep(15);
    EXPECT_EQ(log, (Log{"5 ms at 5", "initial at 10", "20 ms at 20"}));
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
