#include "engine/core/EEvent.h"

#include <gtest/gtest.h>

namespace {

// Signals beyond the maximum are dropped; a poll takes a unit only when one is there.
TEST(EEventTest, HoldsAtMostItsMaximumOfSignals) {
  for (int max : {1, 2}) {
    EEvent event(max);
    EXPECT_FALSE(event.Wait(false)) << "starts empty";
    for (int i = 0; i < 3; ++i) event.Signal();
    int taken = 0;
    while (event.Wait(false)) ++taken;
    EXPECT_EQ(taken, max);
  }
}

}  // namespace
