#include "game/app/BG.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/thread/ESleep.h"
#include "engine/core/BackgroundImpl.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "platform/os/os.h"

namespace {

// Runs `body` as the initial thread of a virtual-time run with the background thread started.
void BgRunWithBackground(const std::function<void()>& body) {
  const int status = enginetest::RunVirtual([&] {
    ASSERT_TRUE(_background.Init());
    body();
    _background.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

bool s_bgBodyRanOnBackground = false;

// A job body that takes 40 ms.
void BgSlowBody() {
  s_bgBodyRanOnBackground = _pBackground->IsCallingThread();
  ESleep sleep;
  sleep.Sleep(40);
  _bg.End();
}

TEST(BGTest, PollsSleepAndSeeTheJobCompleteOnlyAfterItsLastStep) {
  BgRunWithBackground([] {
    const OSTime start = OSGetTime();
    EXPECT_TRUE(BGCall_IsComplete());  // complete from program start
    EXPECT_EQ(OSTicksToMilliseconds(OSGetTime() - start), 16);

    _bg.Start();
    _pBackground->ExecuteRoutine(&BgSlowBody);
    int polls = 1;
    while (!BGCall_IsComplete()) ++polls;
    EXPECT_EQ(polls, 3);  // 16 and 32 ms: still running; 48 ms: done
    EXPECT_TRUE(s_bgBodyRanOnBackground);
  });
}

TEST(BGTest, SetCurHouseReplacesTransitionTypesOutsideOneToSix) {
  const int32_t savedType = _globals.GetTransitionType();
  const int32_t savedHouse = _globals.GetHouseNumberToEnter();
  BgRunWithBackground([] {
    const struct {
      int32_t type, expected;
    } cases[] = {{0, 3}, {1, 1}, {4, 4}, {6, 6}, {7, 3}, {-1, 3}};
    for (const auto& c : cases) {
      _globals.SetTransitionType(c.type);
      _globals.SetHouseNumberToEnter(10 + c.type);
      EXPECT_TRUE(BGCall_SetCurHouse());
      while (!BGCall_IsComplete()) {
      }
      EXPECT_EQ(_globals.GetTransitionType(), c.expected) << c.type;
      EXPECT_EQ(_globals.GetCurHouseNumber(), 10 + c.type);
    }
    // The jobs whose work waits on other parts still complete.
    for (bool (*start)() :
         {&BGCall_InitSystemLoad, &BGCall_SetDefaults, &BGCall_LoadDefaultNeighborhood,
          &BGCall_LoadHouse, &BGCall_CurHouseInit, &BGCall_FlushResQueue}) {
      EXPECT_TRUE(start());
      int polls = 0;
      while (!BGCall_IsComplete()) ++polls;
      EXPECT_EQ(polls, 0);
    }
  });
  _globals.SetTransitionType(savedType);
  _globals.SetHouseNumberToEnter(savedHouse);
}

// A job that cannot be queued fails to start and leaves the flag complete, so that a state polling
// for it goes on instead of waiting for a body that never runs.
TEST(BGTest, AStartWithoutWorkerOrQueueFailsAndLeavesTheFlagComplete) {
  const int status = enginetest::RunVirtual([] {
    // The worker exists but has no queue yet. A test before this one in the same process may have
    // shut it down, which leaves the object in that state but forgets it: name it again.
    if (_pBackground == nullptr) _pBackground = &_background;
    ASSERT_NE(_pBackground, nullptr);
    EXPECT_FALSE(BGCall_SetDefaults());
    EXPECT_TRUE(BGCall_IsComplete());
    EXPECT_FALSE(BGCall_RUQTargetInit(false));
    EXPECT_TRUE(BGCall_IsComplete());
    // After the worker's shut-down there is none.
    ASSERT_TRUE(_background.Init());
    _background.Shutdown();
    ASSERT_EQ(_pBackground, nullptr);
    EXPECT_FALSE(BGCall_FlushResQueue());
    EXPECT_TRUE(BGCall_IsComplete());
  });
  EXPECT_EQ(status, 0);
}

TEST(BGTest, CreationTargetForEachRuqMode) {
  const int32_t expected[] = {0, 2, 1, 3, 4, kRUQFamilyTarget, kRUQNoTarget};
  for (int32_t mode = 0; mode < 7; ++mode) EXPECT_EQ(RUQTargetForMode(mode), expected[mode]);
  EXPECT_EQ(RUQTargetForMode(-1), kRUQNoTarget);
}

}  // namespace
