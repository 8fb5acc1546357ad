#include "game/simulator/persons/PrimitiveLinks.h"

#include <array>

#include "game/simulator/persons/SimulatorTreeTestBits.h"

namespace {

using PrimitiveLinksTest = SimulatorTreeTest;

ObjDbNode LinkNode(uint16_t code, uint8_t t, uint8_t f, std::array<uint8_t, 16> ops = {}) {
  return {.code = code, .trueTarget = t, .falseTarget = f, .operands = ops};
}

// A tree alarm set by a lamp's main tree for 0 days, 1 hour, 30 minutes and 0 seconds runs its
// tree on the lamp once, one and a half game hours later.
TEST_F(PrimitiveLinksTest, ATreeAlarmRunsItsTreeOnceAtItsTime) {
  constexpr uint16_t kMain = 0x1000;
  constexpr uint16_t kAlarmTree = 0x1001;
  std::array<uint8_t, 16> alarm{};
  alarm[1] = 0x02;  // the target in local 0
  alarm[7] = 1;
  alarm[8] = 30;
  alarm[10] = kAlarmTree >> 8;
  alarm[11] = kAlarmTree & 0xFF;
  // local 0 := 40; the alarm; then idle on parameter 0 (30000 ticks), again and again.
  ObjDbTree main =
      Tree({Expression(1, cXObject::kOwnerLocal, 0, kAssign, cXObject::kOwnerLiteral, 40),
            LinkNode(77, 2, 2, alarm),
            Expression(3, cXObject::kOwnerParam, 0, kAssign, cXObject::kOwnerLiteral, 30000),
            LinkNode(0, 2, 2)},
           1);
  main.locals = 1;
  StartLamps({{1, kMain}}, {{kMain, main},
                            {kAlarmTree, Tree({Expression(kReturnTrue, cXObject::kOwnerMyAttribute,
                                                          1, kAdd, cXObject::kOwnerLiteral, 7)},
                                              0)}});
  cXObject* lamp = MakeLamp(40);
  lamp->Reset(false);
  cSimulator& simulator = m_world->simulator;
  simulator.ReleasePause();
  // The tick runs the objects before the clock advances: the alarm is set at this time.
  const GameTime set = GameTime::Now();
  ASSERT_TRUE(simulator.SimulateOneTick());
  ASSERT_EQ(m_world->alarms.GetAlarmCount(), 1u);
  int firedAfter = -1;
  for (int tick = 0; tick < 6000 && firedAfter < 0; ++tick) {
    simulator.SimulateOneTick();
    if (lamp->GetAttr(1) != 0) firedAfter = set.GetDeltaSeconds();
  }
  EXPECT_EQ(firedAfter, 5400);
  for (int tick = 0; tick < 3000; ++tick) simulator.SimulateOneTick();
  EXPECT_EQ(lamp->GetAttr(1), 7);
  EXPECT_EQ(m_world->alarms.GetAlarmCount(), 0u);
  EXPECT_EQ(lamp->GetError(), 0);
}

}  // namespace
