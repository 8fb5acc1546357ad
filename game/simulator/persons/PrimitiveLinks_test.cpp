#include "game/simulator/persons/PrimitiveLinks.h"

#include <array>

#include "game/simulator/persons/SimulatorTreeTestBits.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"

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

namespace {

// The person side of the action primitives reaches a live person through the installed links.
class PrimitiveLinksPersonTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
    PersonTreeWorld::Write(m_db);
    ASSERT_TRUE(Start(m_db));
    m_lot = std::make_unique<PersonTreeWorld>(m_folder.get(), m_world.get());
    tuk = m_lot->MakeTuk(1, &record);
    lamp = m_lot->MakeLamp(2);
    ASSERT_TRUE(frame.AllocArrays(1, 1));
    frame.SetStackObject(tuk->GetObjectID());
    frame.SetParam(0, lamp->GetObjectID());
  }
  void TearDown() override {
    frame.ReleaseArrays();
    m_lot.reset();
    m_world.reset();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }
  // Push action of the lamp's entry 0 with the target in parameter 0, priority kind 0.
  int Push(uint8_t flags) {
    std::array<uint8_t, 16> ops{};
    ops[3] = flags;
    return lamp->TryPushAction(&frame, ops.data());
  }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<SimulatorTestWorld> m_world;
  std::unique_ptr<PersonTreeWorld> m_lot;
  Neighbor record;
  cXPerson* tuk = nullptr;
  cXObject* lamp = nullptr;
  StackElem frame;
  PrimitiveLinks links;
};

TEST_F(PrimitiveLinksPersonTest, APushFromAnObjectQueuesTheActionOnThePerson) {
  ASSERT_EQ(Push(0), kTreeTrue) << lamp->GetError();
  ASSERT_EQ(tuk->GetActionQueue().Count(), 1u);
  const Interaction& queued = tuk->GetActionQueue().Peek(0);
  EXPECT_EQ(queued.GetPriority(), 1);
  EXPECT_EQ(queued.GetStackObject(), lamp);
  EXPECT_EQ(queued.GetPerson(), tuk);
  EXPECT_EQ(queued.GetTreeTabEntryIndex(), 0);
  // The same action again right behind it is refused by the person: the primitive goes false.
  EXPECT_EQ(Push(0), kTreeFalse);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 1u);
  // The queued action runs on the person's next looks at the queue.
  for (int t = 1; t < 10; ++t) ASSERT_TRUE(tuk->Simulate(t)) << tuk->GetTreeError();
  EXPECT_EQ(lamp->GetAttr(0), 1);
}

TEST_F(PrimitiveLinksPersonTest, TheOtherPersonHooksReachThePerson) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  // Not selected: autonomous. Selected: not.
  EXPECT_TRUE(hooks.isAutonomous(tuk));
  tuk->SetHilite(2);
  EXPECT_FALSE(hooks.isAutonomous(tuk));
  EXPECT_FALSE(hooks.isAutonomous(lamp));
  // An idle person has no current interaction: a continuation onto it raises 75.
  EXPECT_FALSE(hooks.hasCurrentInteraction(tuk));
  EXPECT_EQ(Push(0x04), kTreeError);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrContinuationOnIdlePerson);
  tuk->SetIdleLoopCount(9);
  hooks.resetIdleLoopCount(tuk);
  EXPECT_EQ(tuk->GetIdleLoopCount(), 0);
  hooks.resetIdleLoopCount(lamp);  // not a person: nothing
  // With a running action the person has a current interaction and takes its text.
  Interaction a(tuk, lamp, 0, 20);
  tuk->SetCurrentAction(a);
  EXPECT_TRUE(hooks.hasCurrentInteraction(tuk));
  const unsigned short shine[] = {'s', 'h', 'i', 'n', 'e', 0};
  hooks.setCurrentActionText(tuk, BString2(shine));
  Interaction current = tuk->GetCurrentAction();
  EXPECT_TRUE(current.GetName(false) == BString2(shine));
}

// Without the moodlet table no moodlet can be added: the record never has one, and the test and
// the timeout change answer from the record's manager.
TEST_F(PrimitiveLinksPersonTest, AMoodletFromAnObjectReachesThePersonsRecord) {
  auto moodlet = [&](uint8_t op) {
    std::array<uint8_t, 16> ops{op, 93, 0, 1, 0, 0, 1};
    return lamp->TrySpawnMoodlet(&frame, ops.data());
  };
  ASSERT_NE(record.GetMoodletManager(), nullptr);
  EXPECT_EQ(moodlet(0), kTreeTrue);
  EXPECT_FALSE(record.HasMoodlet(93));
  EXPECT_EQ(moodlet(2), kTreeFalse);
  EXPECT_EQ(moodlet(3), kTreeFalse);
  EXPECT_EQ(moodlet(1), kTreeTrue);
  EXPECT_EQ(lamp->GetError(), 0);
  // A person without record has no moods to test.
  tuk->SetNeighbor(nullptr);
  EXPECT_EQ(moodlet(2), kTreeFalse);
  tuk->SetNeighbor(&record);
}

}  // namespace
