#include "base/core/EClock.h"

#include <gtest/gtest.h>

#include "base/core/EClockMan.h"

namespace {

// A clock manager double that hands out scripted seconds.
class ScriptedClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock* clock) override { m_started = clock; }
  float GetSec(EClock* clock) override { return clock == m_started ? 2.5f : -1.0f; }
  double GetSecDouble(EClock* clock) override { return GetSec(clock); }
  EClock* m_started = nullptr;
};

// Cases put their own clock manager in place; the one before comes back after each.
class EClockTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = _pClockMan; }
  void TearDown() override { _pClockMan = m_saved; }
  EClockMan* m_saved = nullptr;
};

TEST_F(EClockTest, AsksTheClockManagerAndReadsZeroWithoutOne) {
  _pClockMan = nullptr;
  EClock clock;
  clock.Start();
  EXPECT_EQ(clock.GetSec(), 0.0);

  ScriptedClockMan manager;
  _pClockMan = &manager;
  _sysclock.Start();
  EXPECT_EQ(manager.m_started, &_sysclock);
  EXPECT_EQ(_sysclock.GetSec(), 2.5);
  EXPECT_EQ(clock.GetSec(), -1.0);
}

}  // namespace
