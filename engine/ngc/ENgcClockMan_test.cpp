#include "engine/ngc/ENgcClockMan.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "base/core/EClock.h"
#include "engine/core/EngineTestSupport.h"
#include "platform/os/OSHost.h"

namespace {

constexpr OSTime kFrequency = 243000000 / 4;

TEST(ENgcClockManTest, ConstructionPublishesTheManagerAndItsCoefficients) {
  EXPECT_EQ(_pClockMan, &_ngcClockMan);
  EXPECT_EQ(EClockMan::mnStopwatchFrequency, static_cast<uint64_t>(kFrequency));
  EXPECT_EQ(EClockMan::mnCPUFrequency, static_cast<uint64_t>(kFrequency));
  const float f = static_cast<float>(kFrequency);
  EXPECT_FLOAT_EQ(EClockMan::mfStopwatchCyclesToSecondsCoefficient * f, 1.0f);
  EXPECT_FLOAT_EQ(EClockMan::mfCPUCyclesToMillisecondsCoefficient * f, 1000.0f);
  EXPECT_FLOAT_EQ(EClockMan::mfStopwatchCyclesToMicrosecondsCoefficient * f, 1e6f);
  EXPECT_FLOAT_EQ(EClockMan::mfCPUCyclesToNanosecondsCoefficient * f, 1e9f);
  EXPECT_FLOAT_EQ(EClockMan::mfStopwatchCyclesToMinutesCoefficient * f * 60.0f, 1.0f);
}

// Runs `body` as the initial thread of a virtual-time run that starts at `start`.
void RunAt(OSTime start, std::function<void()> body) {
  EXPECT_EQ(enginetest::RunVirtual(std::move(body), start), 0);
}

TEST(ENgcClockManTest, SecondsFollowTheTimeBase) {
  RunAt(OSSecondsToTicks(1000), [] {
    EClock clock;
    _ngcClockMan.Start(&clock);
    EXPECT_EQ(_ngcClockMan.GetSec(&clock), 0.0f);

    OSSleepTicks(kFrequency);
    EXPECT_EQ(_ngcClockMan.GetSec(&clock), 1.0f);
    EXPECT_EQ(_ngcClockMan.GetSecDouble(&clock), 1.0);

    // Frame by frame the whole time accumulates.
    for (int frame = 0; frame < 60; ++frame) {
      OSSleepTicks(kFrequency / 60);
      _ngcClockMan.GetSec(&clock);
    }
    EXPECT_NEAR(_ngcClockMan.GetSec(&clock), 2.0f, 1e-5f);

    // Restarting begins again at 0.
    _ngcClockMan.Start(&clock);
    OSSleepTicks(kFrequency / 2);
    EXPECT_EQ(_ngcClockMan.GetSec(&clock), 0.5f);

    // The engine's clocks reach the manager through EClock.
    _sysclock.Start();
    OSSleepTicks(kFrequency / 4);
    EXPECT_EQ(_sysclock.GetSec(), 0.25);
  });
}

TEST(ENgcClockManTest, OnlyTheLowWordsAreCompared) {
  // The low word wraps between the two updates: the difference is still right.
  RunAt((OSTime(1) << 32) - 1000, [] {
    EClock clock;
    _ngcClockMan.Start(&clock);
    OSSleepTicks(3000);
    EXPECT_FLOAT_EQ(_ngcClockMan.GetSec(&clock), 3000.0f / kFrequency);
  });

  RunAt(OSSecondsToTicks(10), [] {
    EClock clock;
    _ngcClockMan.Start(&clock);
    // A gap of 2^31 ticks (about 35 s) or more adds nothing ...
    OSSleepTicks(OSTime(1) << 31);
    EXPECT_EQ(_ngcClockMan.GetSec(&clock), 0.0f);
    OSSleepTicks((OSTime(1) << 31) + 12345);
    EXPECT_EQ(_ngcClockMan.GetSec(&clock), 0.0f);
    // Only the low words count: a gap of 2^32 + 5 ticks reads as 5.
    OSSleepTicks((OSTime(1) << 32) + 5);
    EXPECT_FLOAT_EQ(_ngcClockMan.GetSec(&clock), 5.0f / kFrequency);
    // ... while one tick less counts in full.
    _ngcClockMan.Start(&clock);
    OSSleepTicks((OSTime(1) << 31) - 1);
    EXPECT_FLOAT_EQ(_ngcClockMan.GetSec(&clock),
                    static_cast<float>((OSTime(1) << 31) - 1) / kFrequency);
  });
}

}  // namespace
