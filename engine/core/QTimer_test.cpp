// The engine's timer against the system clock, whose time outside a run advances only by
// OSSleepTicks.
#include "engine/core/QTimer.h"

#include <gtest/gtest.h>

#include "base/core/EClock.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/ENgcClockMan.h"
#include "platform/os/os.h"

namespace {

void SleepMs(int ms) { OSSleepTicks(OSMillisecondsToTicks(ms)); }

TEST(QTimerTest, StampsReadTheSystemClock) {
  ASSERT_EQ(_pClockMan, &_ngcClockMan);
  enginetest::ScopedPatch<EClock> clock(_sysclock);
  _sysclock.Start();
  SleepMs(100);
  QTimer timer;  // both stamps at 0.1 s
  EXPECT_NEAR(timer.GetStart(), 0.1f, 1e-4f);
  EXPECT_EQ(timer.GetLast(), timer.GetStart());

  SleepMs(500);
  EXPECT_NEAR(timer.Time(), 0.5f, 1e-4f);
  EXPECT_NEAR(timer.LastTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(timer.SetLastTime(), 0.5f, 1e-4f);  // start to the new last stamp

  SleepMs(250);
  EXPECT_NEAR(timer.LastTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(timer.Time(), 0.75f, 1e-4f);

  timer.Reset();
  EXPECT_NEAR(timer.Time(), 0.0f, 1e-4f);
  EXPECT_NEAR(timer.LastTime(), 0.0f, 1e-4f);
  EXPECT_NEAR(QTimer::RealTime(), 0.85f, 1e-4f);
}

}  // namespace
