#include "game/simulator/persons/AlarmManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/SimulatorTreeTestBits.h"

namespace {

// Records each alarm it receives by event id, and may act from inside the delivery.
struct AlarmRecorder : AlarmListener {
  void OnAlarmReceive(Alarm* alarm) override {
    received.push_back(alarm->GetEventId());
    if (onReceive) onReceive(alarm);
  }
  std::vector<unsigned int> received;
  std::function<void(Alarm*)> onReceive;
};

TEST(AlarmManagerTest, IdsCarryTheKindAndNeverRepeat) {
  AlarmManager alarms;
  AlarmRecorder listener;
  const unsigned int first = alarms.AddCodeAlarm(false, 100, 0, &listener, 1);
  const unsigned int tree = alarms.AddTreeAlarm(false, 100, 0, 3, 4);
  const unsigned int interaction = alarms.AddInteractionAlarm(false, 100, 0, {});
  EXPECT_EQ(first & 3u, 0u);
  EXPECT_EQ(tree, first + 4 + 1);  // the next running number, kind 1
  EXPECT_EQ(interaction, first + 8 + 2);
  EXPECT_EQ(alarms.FindAlarm(tree)->GetEventId(), 0xFFFFFFFFu);
  EXPECT_TRUE(alarms.RemoveAlarm(tree));
  EXPECT_FALSE(alarms.RemoveAlarm(tree));
  EXPECT_GT(alarms.AddCodeAlarm(false, 100, 0, &listener, 2), interaction);
  alarms.RemoveAlarm(&listener);
}

TEST(AlarmManagerTest, FiringOrderRepeatsAndChangesDuringDelivery) {
  SimulatorTestWorld world;
  AlarmManager& alarms = world.alarms;
  AlarmRecorder listener;
  const GameTime now = GameTime::Now();
  // Equal times fire newest first; an earlier time before them.
  alarms.AddCodeAlarm(false, now, 0, &listener, 'A');
  alarms.AddCodeAlarm(false, now, 0, &listener, 'B');
  alarms.AddCodeAlarm(false, now, 0, &listener, 'C');
  alarms.AddCodeAlarm(false, now + -10, 0, &listener, 'E');
  alarms.AddCodeAlarm(false, now + 10, 0, &listener, 'L');  // not due
  alarms.UpdateAlarmManager();
  EXPECT_EQ(listener.received, (std::vector<unsigned int>{'E', 'C', 'B', 'A'}));
  EXPECT_EQ(alarms.GetAlarmCount(), 1u);

  // A repeating alarm exactly three hours late fires four times and stays an hour ahead; one a
  // little less late fires three times.
  AlarmRecorder hourly;
  const unsigned int exact = alarms.AddCodeAlarm(true, now + -3 * 3600, 3600, &hourly, 1);
  alarms.AddCodeAlarm(true, now + (-3 * 3600 + 1), 3600, &hourly, 2);
  alarms.UpdateAlarmManager();
  EXPECT_EQ(std::count(hourly.received.begin(), hourly.received.end(), 1u), 4);
  EXPECT_EQ(std::count(hourly.received.begin(), hourly.received.end(), 2u), 3);
  EXPECT_EQ(int(alarms.FindAlarm(exact)->GetAlarmTime()), int(now) + 3600);

  // An alarm for now added during a delivery fires in the same update; an alarm removing itself
  // is not touched again.
  AlarmRecorder chain;
  unsigned int selfRemoving = 0;
  chain.onReceive = [&](Alarm* alarm) {
    if (alarm->GetEventId() == 10) alarms.AddCodeAlarm(false, now, 0, &chain, 11);
    if (alarm->GetEventId() == 12) {
      EXPECT_TRUE(alarms.RemoveAlarm(alarm->GetId()));
    }
  };
  alarms.AddCodeAlarm(false, now, 0, &chain, 10);
  selfRemoving = alarms.AddCodeAlarm(true, now, 60, &chain, 12);
  alarms.UpdateAlarmManager();
  EXPECT_EQ(chain.received, (std::vector<unsigned int>{12, 10, 11}));
  EXPECT_EQ(alarms.FindAlarm(selfRemoving), nullptr);
}

TEST(AlarmManagerTest, ListenersTakeTheirCodeAlarmsAlongAndBadRepeatsAreRefused) {
  SimulatorTestWorld world;
  AlarmManager& alarms = world.alarms;
  AlarmRecorder keeper;
  alarms.AddCodeAlarm(false, 50, 0, &keeper, 1);
  alarms.AddTreeAlarm(false, 50, 0, 1, 2);
  {
    AlarmRecorder leaving;
    alarms.AddCodeAlarm(false, 50, 0, &leaving, 3);
    alarms.AddCodeAlarm(true, 60, 10, &leaving, 4);
    EXPECT_EQ(alarms.GetAlarmCount(), 4u);
  }
  EXPECT_EQ(alarms.GetAlarmCount(), 2u);
  // A repeating alarm without a positive interval would be re-armed at or before now for ever.
  EXPECT_EQ(alarms.AddCodeAlarm(true, 50, 0, &keeper, 5), AlarmManager::kNoAlarm);
  EXPECT_EQ(alarms.AddCodeAlarm(true, 50, -60, &keeper, 6), AlarmManager::kNoAlarm);
  EXPECT_EQ(alarms.GetAlarmCount(), 2u);
  alarms.RemoveAlarm(&keeper);
}

TEST(AlarmManagerTest, NothingFiresWhileTheSimulatorIsPaused) {
  SimulatorTestWorld world;  // Init leaves the simulator paused
  AlarmRecorder listener;
  world.alarms.AddCodeAlarm(false, GameTime::Now() + -100000, 0, &listener, 1);
  _dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 30; ++frame) world.simulator.Simulate();
  EXPECT_TRUE(listener.received.empty());
  world.simulator.ReleasePause();
  for (int frame = 0; frame < 30; ++frame) world.simulator.Simulate();
  EXPECT_EQ(listener.received.size(), 1u);
}

using AlarmTreeTest = SimulatorTreeTest;

// A tree alarm runs its object's tree as a check tree, the object as its stack object; one whose
// object is gone does nothing and is discarded.
TEST_F(AlarmTreeTest, TreeAlarmsRunTheirObjectsTree) {
  constexpr uint16_t kAlarmTree = 0x1003;
  // attribute 0 := the stack object; attribute 1 += 7.
  StartLamps({}, {{kAlarmTree, Tree({Expression(1, cXObject::kOwnerMyAttribute, 0, kAssign,
                                                cXObject::kOwnerStackObjID, 0),
                                     Expression(kReturnTrue, cXObject::kOwnerMyAttribute, 1, kAdd,
                                                cXObject::kOwnerLiteral, 7)},
                                    0)}});
  AlarmManager& alarms = m_world->alarms;
  cXObject* lamp = MakeLamp(40);
  const GameTime now = GameTime::Now();
  alarms.AddTreeAlarm(false, now, 0, 40, kAlarmTree);
  alarms.AddTreeAlarm(false, now, 0, 99, kAlarmTree);       // no such object
  alarms.AddTreeAlarm(false, now + 60, 0, 40, kAlarmTree);  // not due
  alarms.UpdateAlarmManager();
  EXPECT_EQ(lamp->GetAttr(0), 40);
  EXPECT_EQ(lamp->GetAttr(1), 7);
  EXPECT_EQ(lamp->GetError(), 0);
  EXPECT_EQ(alarms.GetAlarmCount(), 1u);
  // A repeating alarm runs the tree again each time it comes round.
  alarms.AddTreeAlarm(true, now + -120, 60, 40, kAlarmTree);
  alarms.UpdateAlarmManager();
  EXPECT_EQ(lamp->GetAttr(1), 7 + 3 * 7);
}

}  // namespace
