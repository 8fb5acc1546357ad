/*
 * Drives the queue through its public calls and checks two results: the order and content of its
 * records, and the text log a fake HUD keeps of the calls that reach the action screen. The
 * fixture installs that HUD and selects the person, so by default an added visible action is
 * logged at once; tests switch off selection, screens or visibility to see the log stay empty. A
 * last test without the fixture streams both record vectors through byte buffers, then feeds in
 * damaged counts.
 */
#include "game/simulator/persons/ActionQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

// Records what reaches the upper-left action screen.
class RecordingHUD : public ActionQueueHUD {
 public:
  bool HUDScreenExists() override { return screenExists; }
  bool HasActionScreen() override { return actionScreen; }
  uint32_t GetShaderForActionQueue(const Interaction& action) override {
    // The fallback 0x100 is 256 in decimal, which is why the tests expect "start 256".
    return action.ShouldUseCustomQueueIcon() ? action.GetCustomQueueIcon() : 0x100;
  }
  void ActionStart(uint32_t icon, bool bar, bool progress) override {
    calls.push_back("start " + std::to_string(icon));
  }
  void ActionEnd() override { calls.push_back("end"); }
  void ShowRelation(bool show, cXObject* other, bool now) override {
    calls.push_back(show ? "relation" : "no relation");
  }
  bool screenExists = true;
  bool actionScreen = true;
  std::vector<std::string> calls;
};

// The HUD pointer is global, so the destructor clears it before the hud member dies and the next
// test starts with none.
class ActionQueueTest : public ::testing::Test {
 protected:
  ActionQueueTest() : tuk(1) {
    SetActionQueueHUD(&hud);
    tuk.Select(true);
  }
  ~ActionQueueTest() override { SetActionQueueHUD(nullptr); }
  // A visible action of the person with the priority as its mark.
  Interaction Action(int mark, cXObject* icon = nullptr) {
    // The priority carries the mark, and Marks reads it back to show the queue's order.
    Interaction action(&tuk, &lamp, -1, mark);
    action.SetIconObject(icon != nullptr ? icon : &lamp);
    return action;
  }
  std::vector<int> Marks() const {
    std::vector<int> marks;
    for (unsigned i = 0; i < queue.Count(); ++i) marks.push_back(queue.Peek(i).GetPriority());
    return marks;
  }
  RecordingHUD hud;
  TestPersonObject tuk;
  cXObject lamp;
  ActionQueue queue;
};

TEST_F(ActionQueueTest, TwelveFitAndAHeadRemovalFreesTheFirstSlot) {
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(queue.Enqueue(Action(i))) << i;
  // The slot's address is kept to show that removing the head moves no records: the thirteenth
  // action lands in the slot the head left, now at position 11.
  const Interaction* firstSlot = &queue.Peek(0);
  EXPECT_FALSE(queue.Enqueue(Action(12)));
  EXPECT_EQ(queue.Count(), 12u);
  ASSERT_TRUE(queue.Remove(0));
  ASSERT_TRUE(queue.Enqueue(Action(12)));
  EXPECT_EQ(&queue.Peek(11), firstSlot);
  EXPECT_EQ(queue.Peek(0).GetPriority(), 1);
  EXPECT_EQ(queue.Peek(11).GetPriority(), 12);
}

TEST_F(ActionQueueTest, InsertingAtTheHeadKeepsEveryRecordWhole) {
  // Each record gets its own locals, icon and name, so a record copied only in part while shifting
  // would show up below.
  for (int i = 1; i <= 3; ++i) {
    Interaction action = Action(i);
    const short locals[] = {short(i), short(10 * i), short(100 * i)};
    action.SetLocalVars(locals, 3);
    action.SetCustomQueueIcon(0x500 + i);
    action.SetName(BString2().assignDebug(("act" + std::to_string(i)).c_str()));
    ASSERT_TRUE(queue.Enqueue(action));
  }
  const int headID = queue.Peek(0).GetID();
  ASSERT_TRUE(queue.Insert(Action(0), 0));
  EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(queue.Peek(1).GetID(), headID);
  for (unsigned i = 1; i <= 3; ++i) {
    const Interaction& action = queue.Peek(i);
    ASSERT_EQ(action.GetLocalVarCount(), 3);
    EXPECT_EQ(action.GetLocalVars()[2], short(100 * i));
    EXPECT_EQ(action.GetCustomQueueIcon(), 0x500 + i);
    EXPECT_EQ(queue.PeekNC(i).GetName(false),
              BString2().assignDebug(("act" + std::to_string(i)).c_str()));
  }
  // IDs are given to records entering without one, all different; a record keeps its own.
  EXPECT_TRUE(queue.Peek(0).HasID());
  EXPECT_NE(queue.Peek(0).GetID(), queue.Peek(1).GetID());
  Interaction withID = Action(9);
  // Insert gives an ID only to a record without one, so this one must survive the queueing.
  withID.SetUniqueID();
  const int own = withID.GetID();
  ASSERT_TRUE(queue.Enqueue(withID));
  EXPECT_EQ(queue.Peek(4).GetID(), own);
}

TEST_F(ActionQueueTest, RemovalBehindTheHeadClosesTheGap) {
  for (int i = 0; i < 3; ++i) queue.Enqueue(Action(i));
  ASSERT_TRUE(queue.Remove(1));
  EXPECT_EQ(Marks(), (std::vector<int>{0, 2}));
  EXPECT_FALSE(queue.Remove(2));
  EXPECT_EQ(queue.Count(), 2u);
}

// Counts and positions outside the queue are refused and change nothing.
TEST_F(ActionQueueTest, OutOfRangeRemovalsAndInsertsAreRefused) {
  for (int i = 0; i < 3; ++i) queue.Enqueue(Action(i));
  struct Case {
    unsigned at, n;
    bool ok;
  };
  // With three records, 0 + 4 and 2 + 2 run past the end. 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so
  // a check on the plain sum would accept it. Removing none at position 3 is allowed.
  for (const Case& c : {Case{0, 5, false}, Case{0, 4, false}, Case{2, 2, false},
                        Case{1, 0xFFFFFFFFu, false}, Case{3, 0, true}, Case{1, 2, true}}) {
    // A fresh copy gives each case three records; the Queue:: prefix reaches the base call with a
    // count, which ActionQueue::Remove hides.
    ActionQueue copy = queue;
    EXPECT_EQ(copy.Queue::Remove(c.at, c.n), c.ok) << c.at << "+" << c.n;
    if (!c.ok) {
      EXPECT_EQ(copy.Count(), 3u);
    }
  }
  ActionQueue full = queue;
  EXPECT_TRUE(full.Queue::Remove(0, 3));
  EXPECT_EQ(full.Count(), 0u);
  EXPECT_FALSE(queue.Insert(Action(9), 4));
  EXPECT_EQ(queue.Count(), 3u);
  EXPECT_TRUE(queue.Insert(Action(9), 3));
  EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 2, 9}));
}

TEST_F(ActionQueueTest, AHiddenContinuationIsShownWhenAVisibleHeadLeaves) {
  Interaction continuation = Action(1);
  continuation.SetContinuation(true);
  continuation.SetHidden(true);
  queue.Enqueue(Action(0));
  queue.Enqueue(continuation);
  // Drops the start logged by the first Enqueue, leaving just the calls Remove makes.
  hud.calls.clear();
  ASSERT_TRUE(queue.Remove(0));
  EXPECT_FALSE(queue.Peek(0).GetHidden());
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"no relation", "end", "start 256"}));

  ActionQueue other;
  // Without an icon object this head is invisible, so its removal must leave the continuation
  // hidden. The local continuation is still hidden, as Remove changed only the queue's copy.
  Interaction invisible(&tuk, &lamp, -1, 0);
  invisible.SetIconObject(nullptr);
  other.Enqueue(invisible);
  other.Enqueue(continuation);
  ASSERT_TRUE(other.Remove(0));
  EXPECT_TRUE(other.Peek(0).GetHidden());
}

TEST_F(ActionQueueTest, VisibleCountTakesARunOfOneIDOnce) {
  // Set beforehand, the ID is kept by Insert, so all three copies share it.
  Interaction shared = Action(0);
  shared.SetUniqueID();
  for (int i = 0; i < 3; ++i) queue.Enqueue(shared);
  EXPECT_EQ(queue.CountVisible(), 1);
  ActionQueue distinct;
  for (int i = 0; i < 3; ++i) distinct.Enqueue(Action(i));
  EXPECT_EQ(distinct.CountVisible(), 3);
  // A continuation behind the head and a hidden record are not visible.
  Interaction continuation = Action(5);
  continuation.SetContinuation(true);
  distinct.Enqueue(continuation);
  Interaction hidden = Action(6);
  hidden.SetHidden(true);
  distinct.Enqueue(hidden);
  EXPECT_EQ(distinct.CountVisible(), 3);
  EXPECT_TRUE(distinct.IsVisibleAction(distinct.Peek(0)));
  EXPECT_FALSE(distinct.IsVisibleAction(distinct.Peek(3)));
}

TEST_F(ActionQueueTest, OnlyTheSelectedPersonsActionsReachTheHUD) {
  tuk.Select(false);
  queue.Enqueue(Action(0));
  // Selection is tested both when adding and when removing, so none of these three calls is
  // logged.
  queue.SendAllActionsToTukSwitcher();
  queue.Remove(0);
  EXPECT_TRUE(hud.calls.empty());

  tuk.Select(true);
  queue.Enqueue(Action(1));
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"start 256"}));
  // No action screen: nothing either way.
  hud.actionScreen = false;
  hud.calls.clear();
  queue.Remove(0);
  EXPECT_TRUE(hud.calls.empty());
}

TEST_F(ActionQueueTest, TheHUDBlockLiftsOnlyOnceTheScreenExists) {
  hud.screenExists = false;
  queue.Enqueue(Action(0));
  EXPECT_TRUE(queue.IsHUDBlocked());
  EXPECT_TRUE(hud.calls.empty());
  hud.screenExists = true;
  // UpdateAction reaches AddActionToHUD, which lifts the block and then shows the action in the
  // same call.
  queue.UpdateAction(0);
  EXPECT_FALSE(queue.IsHUDBlocked());
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"start 256"}));
  queue.DisableHUDAccess();
  hud.screenExists = false;
  hud.calls.clear();
  queue.Remove(0);
  EXPECT_TRUE(hud.calls.empty());

  SetActionQueueHUD(nullptr);
  ActionQueue alone;
  EXPECT_TRUE(alone.Enqueue(Action(1)));
  EXPECT_TRUE(alone.Remove(0));
}

TEST_F(ActionQueueTest, IconObjectAndTextChangesFollowVisibility) {
  queue.Enqueue(Action(0));
  hud.calls.clear();
  // Setting the same object returns early; clearing it makes the action invisible, so the next
  // change logs an end.
  EXPECT_TRUE(queue.SetIconObject(&lamp, 0));
  EXPECT_TRUE(hud.calls.empty());
  EXPECT_TRUE(queue.SetIconObject(nullptr, 0));
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"no relation", "end"}));
  EXPECT_FALSE(queue.SetIconObject(&lamp, 1));
  EXPECT_FALSE(queue.UpdateAction(1));
  const BString2 text = BString2().assignDebug("Fix");
  EXPECT_FALSE(queue.SetActionText(text, 1));
  EXPECT_TRUE(queue.SetActionText(text, 0));
  queue.PeekNC(0).RefreshName(false, false);
  EXPECT_EQ(queue.PeekNC(0).GetName(false), text);
}

TEST(ActionQueueStreamTest, ContainersRoundTripAndBadCountsFail) {
  SimulatorTestWorld world;
  cXObject stove;
  stove.SetObjectID(7);
  // Registered so that the saved reference can be turned back into this pointer on reading.
  world.objects.AddObject(&stove);
  std::vector<MotiveInc> incs = {{0x01000002, 0.5f, 80.0f}, {0x01000001, -1.0f, 0.0f}};
  std::vector<ObjectRecord> records = {{&stove, 3, true}, {nullptr, 0, false}};
  uint8_t bytes[256] = {};
  ReconBuffer writer(bytes, sizeof bytes, ReconBuffer::kWrite);
  DoContainerStream(incs, &writer, 226);
  DoContainerStream(records, &writer, 226);
  ASSERT_FALSE(writer.Failed());
  // Each vector has a 4-byte count; an increment takes 12 bytes and an object record 7, giving 28
  // + 18 = 46.
  EXPECT_EQ(writer.GetPosition(), 4 + 2 * 12 + 4 + 2 * 7);

  // Starts with five elements to show that reading shrinks the vector to the stored two.
  std::vector<MotiveInc> incsBack(5);
  std::vector<ObjectRecord> recordsBack;
  ReconBuffer reader(bytes, writer.GetPosition(), ReconBuffer::kRead);
  DoContainerStream(incsBack, &reader, 226);
  DoContainerStream(recordsBack, &reader, 226);
  ASSERT_FALSE(reader.Failed());
  ASSERT_EQ(incsBack.size(), 2u);
  EXPECT_EQ(incsBack[0].kind, 0x01000002u);
  EXPECT_EQ(incsBack[1].rate, -1.0f);
  ASSERT_EQ(recordsBack.size(), 2u);
  EXPECT_EQ(recordsBack[0].object, &stove);
  EXPECT_EQ(recordsBack[0].stackLevel, 3);
  EXPECT_TRUE(recordsBack[0].setIcon);
  EXPECT_EQ(recordsBack[1].object, nullptr);
  // stove is destroyed before world, being declared later, so it is taken out of the world first.
  world.objects.RemoveObject(&stove);

  // 16 increments is the limit; a negative count or one the data cannot hold fails the load.
  struct Case {
    int count;
    bool fails;
  };
  for (const Case& c : {Case{16, false}, Case{17, true}, Case{-1, true}}) {
    // Room for 17 increments, so 17 is refused by the limit of 16 and not for lack of data.
    std::vector<uint8_t> data(4 + 12 * 17, 0);
    std::memcpy(data.data(), &c.count, 4);
    std::vector<MotiveInc> out;
    ReconBuffer in(data.data(), int(data.size()), ReconBuffer::kRead);
    DoContainerStream(out, &in, 226);
    EXPECT_EQ(in.Failed(), c.fails) << c.count;
  }
  // Read as little-endian this is 268435455, positive and under the record limit, so only the
  // check against the four remaining bytes can refuse it, before the vector is resized.
  uint8_t big[8] = {0xFF, 0xFF, 0xFF, 0x0F};
  std::vector<ObjectRecord> none;
  ReconBuffer in(big, sizeof big, ReconBuffer::kRead);
  DoContainerStream(none, &in, 226);
  EXPECT_TRUE(in.Failed());
  EXPECT_TRUE(none.empty());
}

}  // namespace
