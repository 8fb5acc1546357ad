#include "base/core/EClock.h"

#include <gtest/gtest.h>

#include "base/core/EClockMan.h"

namespace {

// A clock manager double that hands out scripted seconds.
class ScriptedClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock* clock) override { started = clock; }
  float GetSec(EClock* clock) override { return clock == started ? 2.5f : -1.0f; }
  double GetSecDouble(EClock* clock) override { return GetSec(clock); }
  EClock* started = nullptr;
};

TEST(EClockTest, AsksTheClockManagerAndReadsZeroWithoutOne) {
  EClockMan* saved = _pClockMan;
  _pClockMan = nullptr;
  EClock clock;
  clock.Start();
  EXPECT_EQ(clock.GetSec(), 0.0);

  ScriptedClockMan manager;
  _pClockMan = &manager;
  _sysclock.Start();
  EXPECT_EQ(manager.started, &_sysclock);
  EXPECT_EQ(_sysclock.GetSec(), 2.5);
  EXPECT_EQ(clock.GetSec(), -1.0);
  _pClockMan = saved;
}

}  // namespace
