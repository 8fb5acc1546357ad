/*
 * Runs the control primitives on live test objects and checks their results, errors and side
 * effects. A test first builds the catalogue with StartWith, then makes objects, gives them a
 * frame with OnMain and calls a primitive through Run; the order matters, because each step needs
 * what the one before set up. Tests about waiting, self-kill and branching go through Simulate
 * instead, so that the node position counts as well. The hooks are static members filled with
 * lambdas that capture nothing, so what they record goes into static variables, which the tests
 * clear or set first.
 */
#include <array>
#include <set>
#include <vector>

#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

constexpr uint16_t kCtlMainTree = 0x1000;
constexpr uint16_t kCtlOtherTree = 0x1001;
constexpr uint16_t kCtlCheckTree = 0x1002;
// Branch targets that end the tree with true or false instead of naming a node.
constexpr uint8_t kCtlReturnTrue = 254;
constexpr uint8_t kCtlReturnFalse = 255;
constexpr uint16_t kCtlHold = 80;  // the test object's own opcode: yields for ever

// Operand bytes from big-endian words at byte offsets.
std::array<uint8_t, 16> CtlWords(std::initializer_list<std::pair<int, int16_t>> words) {
  // An entry {10, 0x1234} puts 0x12 into byte 10 and 0x34 into byte 11, the order in which
  // ControlWord reads them, and -1 gives 0xFF twice. Bytes not named stay 0. An offset may be 14
  // at most, as nothing checks it.
  std::array<uint8_t, 16> b{};
  for (const auto& [offset, value] : words) {
    b[offset] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    b[offset + 1] = static_cast<uint8_t>(value);
  }
  return b;
}

// Left out, the operands are zeros, which for opcode 0 means an idle on parameter 0.
ObjDbNode CtlNode(uint16_t code, uint8_t t, uint8_t f, std::array<uint8_t, 16> ops = {}) {
  return {.code = code, .trueTarget = t, .falseTarget = f, .operands = ops};
}

// left op right (owners and data); true and false targets.
ObjDbNode CtlExpr(uint8_t t, uint8_t f, int8_t leftOwner, int16_t leftData, int op,
                  int8_t rightOwner, int16_t rightData) {
  // The data go into words 0 and 2, the operator into byte 5 and the owners into bytes 6 and 7. In
  // the trees below operator 5 assigns and operator 2 tests for equality.
  auto ops = CtlWords({{0, leftData}, {2, rightData}});
  ops[5] = static_cast<uint8_t>(op);
  ops[6] = static_cast<uint8_t>(leftOwner);
  ops[7] = static_cast<uint8_t>(rightOwner);
  return CtlNode(2, t, f, ops);
}

// The two counts set which parameter and local indexes are valid in the tree's frame; the error
// tests go just past them.
ObjDbTree CtlTree(std::vector<ObjDbNode> nodes, uint8_t params = 0, uint8_t locals = 0) {
  ObjDbTree tree;
  tree.params = params;
  tree.locals = locals;
  tree.nodes = std::move(nodes);
  return tree;
}

// An interaction of the tree table with the entry index.
ObjDbTreeTableEntry CtlEntry(int16_t index) {
  ObjDbTreeTableEntry entry;
  entry.index = index;
  entry.actionTree = kCtlOtherTree;
  return entry;
}

// A world object whose opcode 80 holds its tree (yields every tick); a person on request.
class CtlObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    // Caught before the base class sees it. The yield keeps the node current, so a tree that
    // reaches a hold node stays there and its position can be checked.
    if (code == kCtlHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  // Null for a non-person, so that primitives reading person data see the same answer here as from
  // IsPerson.
  short* GetPersonDataArray() override { return m_person ? m_personData : nullptr; }
  bool m_person = false;
  short m_personData[kNumPersonData] = {};
};

class ControlPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // The hooks outlive a test. Without the copy put back in TearDown, the lambdas of one test
    // would still be called in the next.
    m_previousPrims = cXObject::sPrimitiveHooks;
    s_ctl = this;
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    s_ctl = nullptr;
    LiveObjectTest::TearDown();
  }
  // Definition 1 with the entry points (entry, tree) and the trees; then the catalogue.
  void StartWith(std::initializer_list<std::pair<int, uint16_t>> entries,
                 std::initializer_list<std::pair<uint16_t, ObjDbTree>> trees,
                 std::initializer_list<std::pair<int, uint16_t>> checks = {}) {
    // The position is the entry number and 0 means no tree, so entries a test does not name count
    // as missing. The highest one used is 33.
    std::vector<int16_t> actions(36, 0);
    std::vector<int16_t> checkTrees(36, 0);
    for (const auto& [e, t] : entries) actions[e] = static_cast<int16_t>(t);
    for (const auto& [e, t] : checks) checkTrees[e] = static_cast<int16_t>(t);
    // The tree table has one entry, index 3. The alarm tests rely on it: entry 3 is found and
    // entry 4 is not.
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}, {14, 5}}))
        .AddFunctions(1, actions, checkTrees)
        .AddTreeTable(5, 0, {CtlEntry(3)});
    for (const auto& [id, tree] : trees) Things().AddTree(id, "tree", tree);
    // Comes last, once the definition and trees are in. A test that needs a further definition
    // must add it before it calls StartWith.
    StartThings();
  }
  CtlObject* MakeCtl(short id, bool person = false) {
    CtlObject* o = Make<CtlObject>(1, id);
    o->m_person = person;
    return o;
  }
  // Runs the primitive on the object's top frame.
  int Run(cXObject* o, int code, const std::array<uint8_t, 16>& ops) {
    // Goes round the tree walk: the operands come from the caller and the result is returned as it
    // is, without moving to another node. That is why a single hold node is enough of a main tree
    // for such tests.
    return o->TryElement(o->GetCurElem(), code, ops.data());
  }
  // A frame on the object: the main tree's, with the stack object.
  void OnMain(cXObject* o, short stackObject = 0) {
    // Also drops the frames a called tree has left, so a test can call this again to start from a
    // stack of one.
    o->Reset(false);
    ASSERT_NE(o->GetCurElem(), nullptr);
    o->GetCurElem()->SetStackObject(stackObject);
  }

  static inline ControlPrimsTest* s_ctl = nullptr;
  PrimitiveHooks m_previousPrims;
};

// ---- Idle -------------------------------------------------------------------------------

TEST_F(ControlPrimsTest, IdleHandsItsWaitToTheManagerAndEndsOnTheCountthTick) {
  // Node 0 idles on parameter 0 and node 1 holds, so reaching node 1 shows that the idle has
  // ended.
  StartWith({{1, kCtlMainTree}},
            {{kCtlMainTree, CtlTree({CtlNode(0, 1, 1), CtlNode(kCtlHold, 1, 1)}, 2)}});
  CtlObject* lamp = MakeCtl(5);
  OnMain(lamp);
  lamp->GetCurElem()->SetParam(0, 3);
  // The simulator's tick: an object with a positive status is skipped and counted down.
  auto tick = [&] {
    const short idle = m_objects->GetIdleStatus(5);
    if (idle > 0) {
      m_objects->SetIdleStatus(5, idle - 1);
      return;
    }
    // Reached with a status of 0 as well as -1. This is how the finished wait gets back to
    // TryIdle.
    ASSERT_TRUE(lamp->Simulate(0));
  };
  tick();
  // 3 - 1: the tick that handed the wait over is already counted.
  EXPECT_EQ(m_objects->GetIdleStatus(5), 2);
  EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 0);
  tick();
  tick();
  EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 0);
  tick();  // the fourth tick finds the status at 0: the idle ends
  EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 1);
  EXPECT_EQ(m_objects->GetIdleStatus(5), -1);
}

TEST_F(ControlPrimsTest, IdleCountsDownItselfOnAPersonAndWhileSpritesOrTheCountdownRun) {
  // The same tree and wait as above, on two objects whose idle must not be handed over.
  StartWith({{1, kCtlMainTree}},
            {{kCtlMainTree, CtlTree({CtlNode(0, 1, 1), CtlNode(kCtlHold, 1, 1)}, 2)}});
  CtlObject* person = MakeCtl(5, true);
  CtlObject* busy = MakeCtl(6);
  busy->SetData(25, 9);  // the object's countdown runs
  for (CtlObject* o : {person, busy}) {
    OnMain(o);
    o->GetCurElem()->SetParam(0, 3);
    std::vector<short> counts;
    for (int t = 0; t < 3; ++t) {
      ASSERT_TRUE(o->Simulate(0));
      counts.push_back(o->GetCurElem()->GetParam(0));
    }
    // The parameter goes down by one on each run, and the run that brings it to 0 still yields.
    // The fourth run ends the idle, on the same tick as a handed-over wait.
    EXPECT_EQ(counts, (std::vector<short>{2, 1, 0}));
    EXPECT_EQ(o->GetCurElem()->GetCurNode(), 0);
    EXPECT_EQ(m_objects->GetIdleStatus(o->GetObjectID()), -1);  // never handed over
    ASSERT_TRUE(o->Simulate(0));
    EXPECT_EQ(o->GetCurElem()->GetCurNode(), 1);
  }
  EXPECT_FALSE(person->AllowIdleOptimization());
  EXPECT_FALSE(busy->AllowIdleOptimization());
  // With the countdown cleared the object qualifies, which shows that the field alone had held it
  // back.
  busy->SetData(25, 0);
  EXPECT_TRUE(busy->AllowIdleOptimization());
}

TEST_F(ControlPrimsTest, ReadingDataField25WakesAnIdlerThatStillEndsOnTime) {
  // The lamp's status goes to 2 on tick 1 and to 1 on tick 2, where the read wakes it. Tick 3
  // finds a wait of 1, hands over 0 and yields, and tick 4 ends the idle.
  StartWith({{1, kCtlMainTree}},
            {{kCtlMainTree, CtlTree({CtlNode(0, 1, 1), CtlNode(kCtlHold, 1, 1)}, 2)}});
  CtlObject* lamp = MakeCtl(5);
  CtlObject* reader = MakeCtl(6);
  OnMain(lamp);
  // The reader's stack object is the lamp, so the read below goes from one object into the data of
  // another.
  OnMain(reader, 5);
  lamp->GetCurElem()->SetParam(0, 3);
  std::vector<int> ran;
  for (int t = 1; t <= 4; ++t) {
    const short idle = m_objects->GetIdleStatus(5);
    if (idle > 0) {
      m_objects->SetIdleStatus(5, idle - 1);
    } else {
      ran.push_back(t);
      ASSERT_TRUE(lamp->Simulate(0));
    }
    // After the second tick another tree reads the lamp's data field 25.
    if (t == 2) {
      short value = 0;
      ASSERT_EQ(
          reader->InterpValue(cXObject::kOwnerStackObjData, 25, nullptr, nullptr, &value, nullptr),
          1);
      // Neither positive nor 0: the simulator runs the lamp again, and TryIdle does not take the
      // wait for finished.
      EXPECT_EQ(m_objects->GetIdleStatus(5), -2);
      EXPECT_EQ(lamp->GetCurElem()->GetParam(0), 1);  // the wait still pending
    }
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));  // woken at 3, done at 4 as before
  EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 1);
}

TEST_F(ControlPrimsTest, IdleErrorsAndZeroOrNegativeCounts) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)}, 2)}});
  CtlObject* lamp = MakeCtl(5);
  OnMain(lamp);
  EXPECT_EQ(Run(lamp, 0, CtlWords({{0, 2}})), kTreeError);  // two parameters
  EXPECT_EQ(lamp->GetError(), cXObject::kErrBadParamIndex);
  lamp->ClearError();
  EXPECT_EQ(Run(lamp, 0, CtlWords({{0, -1}})), kTreeError);
  lamp->ClearError();
  // Stored as -5, cut to 0 by the primitive and written back, as the check of the parameter shows.
  lamp->GetCurElem()->SetParam(1, -5);
  EXPECT_EQ(Run(lamp, 0, CtlWords({{0, 1}})), kTreeTrue);
  EXPECT_EQ(lamp->GetCurElem()->GetParam(1), 0);
}

// ---- Grab ------------------------------------------------------------------------------------

TEST_F(ControlPrimsTest, GrabPlacesTheStackObjectIntoSlot0AndMarksItCarried) {
  ObjDbSlot slot;
  slot.kind = 0;
  slot.stdHeight = 1;
  // Added before StartWith, which starts the catalogue. The holder needs its own definition, as it
  // is the object with a slot to place things into.
  Things()
      .AddObject(2, 0x3002, LiveDefinition({{18, 1}, {40, 7}}))
      .AddFunctions(2, {0, kCtlMainTree})
      .AddSlotList(7, {slot.Bytes()});
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)})}});
  CtlObject* holder = Make<CtlObject>(2, 5);
  CtlObject* cup = MakeCtl(6);
  CtlObject* spoon = MakeCtl(7);
  holder->Place(FTilePt(10, 10), 1, nullptr, -1);
  holder->SetData(28, 10);
  for (CtlObject* o : {cup, spoon}) {
    o->SetData(42, 3);
    o->SetData(4, static_cast<short>(0xFFFF));
  }
  OnMain(holder, 0);
  EXPECT_EQ(Run(holder, 4, {}), kTreeFalse);  // no stack object
  holder->GetCurElem()->SetStackObject(6);
  // Checked on its own so that a mistake in the set-up stops the test with the placement error,
  // not with an unclear false from the grab.
  ASSERT_TRUE(cup->CanPlace(holder->GetLocation(), 1, holder, 0)) << gPlacementError;
  int personInstance = 0;
  // The grab only tests this pointer for null, so the address of any variable will do. It points
  // to a local and is therefore cleared at the end of the test.
  holder->SetETukPerson(&personInstance);
  std::array<uint8_t, 16> propBone{};
  propBone[0] = 1;
  EXPECT_EQ(Run(holder, 4, propBone), kTreeTrue);
  EXPECT_EQ(holder->GetContainedObject(0), cup);
  // 0x1C0 is 0x40 and 0x80 for a carried object plus 0x100 for the prop bone.
  EXPECT_EQ(cup->GetCurFlags() & 0x1C0, 0x1C0);
  // Another object cannot be placed into the taken slot.
  holder->GetCurElem()->SetStackObject(7);
  // The cup still fills slot 0, so CanPlace refuses and the spoon's flags stay clear, although the
  // person instance is still set.
  EXPECT_EQ(Run(holder, 4, {}), kTreeFalse);
  EXPECT_EQ(spoon->GetCurFlags() & 0x1C0, 0);
  holder->SetETukPerson(nullptr);
}

// ---- Random, tree break, update, user event -------------------------------------------------

TEST_F(ControlPrimsTest, RandomDrawsBelowTheRange) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)})}});
  CtlObject* lamp = MakeCtl(5);
  OnMain(lamp);
  // A fixed seed makes the draws, and so the outcome, the same on each run.
  SetSRandSeed(7);
  // temp 0 := random below literal 6.
  const auto six = CtlWords({{0, 0}, {2, cXObject::kOwnerTemp}, {4, 6}, {6, 7}});
  std::set<short> seen;
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(Run(lamp, 8, six), kTreeTrue);
    seen.insert(lamp->GetTemp(0));
  }
  // Compares the whole set: 6 or more must not occur, and each value from 0 to 5 must occur at
  // least once in the 200 draws.
  EXPECT_EQ(seen, (std::set<short>{0, 1, 2, 3, 4, 5}));
  struct Case {
    std::array<uint8_t, 16> ops;
    short error;
  };
  // Owner 7 is a literal and 8 a temp. The cases are a range of 0, a target that is a literal, and
  // temp 9 first as the target and then as the range.
  const Case cases[] = {
      {CtlWords({{0, 0}, {2, 8}, {4, 0}, {6, 7}}), cXObject::kErrZeroRange},
      {CtlWords({{0, 3}, {2, 7}, {4, 6}, {6, 7}}), cXObject::kErrNotWritable},  // a literal
      {CtlWords({{0, 9}, {2, 8}, {4, 6}, {6, 7}}), cXObject::kErrBadTempIndex},
      {CtlWords({{0, 0}, {2, 8}, {4, 9}, {6, 8}}), cXObject::kErrBadTempIndex},  // the range
  };
  for (const Case& c : cases) {
    lamp->ClearError();
    EXPECT_EQ(Run(lamp, 8, c.ops), kTreeError);
    EXPECT_EQ(lamp->GetError(), c.error);
  }
}

TEST_F(ControlPrimsTest, TreeBreakStopsOnlyWithBreakAllAndNotLogOnly) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)})}});
  CtlObject* lamp = MakeCtl(5);
  OnMain(lamp);
  // Flag 2 asks for the break and flag 1 takes it back, so of the nonzero values only those with
  // flags 2 give an error. The -4 shows that a negative value counts as nonzero.
  const struct {
    short value;
    short flags;
    int result;
  } cases[] = {{1, 2, kTreeError},
               {1, 3, kTreeTrue},
               {0, 2, kTreeTrue},
               {1, 0, kTreeTrue},
               {-4, 2, kTreeError}};
  for (const auto& c : cases) {
    lamp->ClearError();
    // Owner 7 makes the value a literal, so the case's own number is what the primitive tests.
    EXPECT_EQ(Run(lamp, 15, CtlWords({{0, c.value}, {2, 7}, {4, c.flags}})), c.result);
    EXPECT_EQ(lamp->GetError(), c.result == kTreeError ? cXObject::kErrTreeBreak : 0);
  }
}

TEST_F(ControlPrimsTest, UpdateSendsItsRequests) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)})}});
  CtlObject* lamp = MakeCtl(5);
  CtlObject* other = MakeCtl(6);
  OnMain(lamp, 6);
  // Static because the hook lambda captures nothing; cleared because a static would keep its
  // contents if the test ran again in the same process.
  static std::vector<int> rooms;
  rooms.clear();
  cXObject::sWorldHooks.roomScoreChanged = [](int room) { rooms.push_back(room); };
  static int lotData = 0;
  lotData = 0;
  cXObject::sPrimitiveHooks.computeLotData = [] { ++lotData; };
  EXPECT_EQ(Run(lamp, 7, CtlWords({{0, 1}, {2, 1}})), kTreeTrue);
  EXPECT_EQ(Commands(141), (std::vector<int>{6}));
  // Field 29 is what GetRoom reports. Room 12 reaches the hook, but 251 is held back, so the list
  // below has one room after two calls.
  other->SetData(29, 12);
  EXPECT_EQ(Run(lamp, 7, CtlWords({{0, 1}, {2, 2}})), kTreeTrue);
  other->SetData(29, 251);  // outside
  EXPECT_EQ(Run(lamp, 7, CtlWords({{0, 1}, {2, 2}})), kTreeTrue);
  EXPECT_EQ(rooms, (std::vector<int>{12}));
  EXPECT_EQ(Run(lamp, 7, CtlWords({{0, 0}, {2, 4}})), kTreeTrue);
  EXPECT_EQ(lotData, 1);
  EXPECT_EQ(Run(lamp, 7, CtlWords({{0, 0}, {2, 0}})), kTreeTrue);
  // First an unknown object choice, then an unknown request. Both give the same error.
  for (const auto& ops : {CtlWords({{0, 2}, {2, 0}}), CtlWords({{0, 0}, {2, 5}})}) {
    lamp->ClearError();
    EXPECT_EQ(Run(lamp, 7, ops), kTreeError);
    EXPECT_EQ(lamp->GetError(), cXObject::kErrBadUpdateRequest);
  }
  lamp->ClearError();
  lamp->GetCurElem()->SetStackObject(0);
  // Request 0 does nothing, yet the missing stack object is still an error, because the object is
  // looked up first.
  EXPECT_EQ(Run(lamp, 7, CtlWords({{0, 1}, {2, 0}})), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoStackObject);
}

TEST_F(ControlPrimsTest, UserEventIsTrueOnItsThirdRun) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)}, 0, 2)}});
  CtlObject* lamp = MakeCtl(5);
  MakeCtl(6);
  OnMain(lamp, 6);
  const auto literal = CtlWords({{0, 30}});
  // The state goes from 0 to 1 and then to 2, with a yield each time. From then on it stays at 2,
  // so the fourth run is true like the third.
  EXPECT_EQ(Run(lamp, 35, literal), kTreeYield);
  EXPECT_EQ(Run(lamp, 35, literal), kTreeYield);
  EXPECT_EQ(Run(lamp, 35, literal), kTreeTrue);
  EXPECT_EQ(Run(lamp, 35, literal), kTreeTrue);
  // The second run checks the stack object and the timeout operand.
  auto local = CtlWords({{0, 2}});
  local[4] = 0x10;  // local 2 of two
  // Puts the frame straight back to the second run, the one with the checks. It has to be done
  // again for the next case, because the primitive moves to state 2 before it checks.
  lamp->GetCurElem()->SetPrimState(1);
  EXPECT_EQ(Run(lamp, 35, local), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrBadParamIndex);
  lamp->ClearError();
  lamp->GetCurElem()->SetPrimState(1);
  lamp->GetCurElem()->SetStackObject(9);
  EXPECT_EQ(Run(lamp, 35, literal), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoTargetObject);
}

// ---- Kill object -----------------------------------------------------------------------------

TEST_F(ControlPrimsTest, ASelfKillFromTheMainTreeYieldsOnce) {
  StartWith({{1, kCtlMainTree}},
            {{kCtlMainTree, CtlTree({CtlNode(18, 1, 1), CtlNode(kCtlHold, 1, 1)})}});
  CtlObject* lamp = MakeCtl(5);
  OnMain(lamp);
  ASSERT_TRUE(lamp->Simulate(0));
  // Queued, but still at the kill node: the first run yielded in state 0 and left state 1 behind.
  EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 0);
  EXPECT_EQ(m_objects->GetKillQueue(), (std::vector<short>{5}));
  ASSERT_TRUE(lamp->Simulate(0));  // still alive: the node goes on
  EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 1);
  // Still one entry: the second run returns true before it gets to the queue.
  EXPECT_EQ(m_objects->GetKillQueue(), (std::vector<short>{5}));
}

TEST_F(ControlPrimsTest, KillObjectQueuesWhomItNames) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)})}});
  CtlObject* lamp = MakeCtl(5);
  CtlObject* person = MakeCtl(6, true);
  static std::vector<short> saved;
  saved.clear();
  cXObject::sPrimitiveHooks.savePersistentData = [](cXObject* p) {
    saved.push_back(p->GetObjectID());
  };
  OnMain(lamp, 6);
  // Choice 2 looks up ID 0, where there is no object, so the result is false and nothing is
  // queued.
  EXPECT_EQ(Run(lamp, 18, CtlWords({{0, 2}})), kTreeFalse);  // nobody
  EXPECT_TRUE(m_objects->GetKillQueue().empty());
  auto stackObject = CtlWords({{0, 1}});
  stackObject[2] = 2;  // no full clean-up
  EXPECT_EQ(Run(lamp, 18, stackObject), kTreeTrue);
  EXPECT_EQ(m_objects->GetKillQueue(), (std::vector<short>{6}));
  EXPECT_TRUE(person->GetMiscFlag(0x1000));
  // The hook was called because object 6 is a person; the lamp's own kills below do not reach it.
  EXPECT_EQ(saved, (std::vector<short>{6}));
  // Itself, returning at once; and from a check tree.
  auto now = CtlWords({{0, 0}});
  // Bit 0 asks for no yield, so the object goes on with true at once and its frame stays in state
  // 0, ready for the next case.
  now[2] = 1;
  EXPECT_EQ(Run(lamp, 18, now), kTreeTrue);
  m_objects->ClearKillQueue();
  // Outside the main tree a self-kill does not yield even without bit 0. The flag is static and
  // has to be set back afterwards.
  TreeTuk::sInMainTuk = false;
  EXPECT_EQ(Run(lamp, 18, CtlWords({{0, 0}})), kTreeTrue);
  TreeTuk::sInMainTuk = true;
  EXPECT_EQ(Run(lamp, 18, CtlWords({{0, 3}})), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrBadOwner);
  lamp->ClearError();
  lamp->GetCurElem()->SetStackObject(9);
  // No object has ID 9. A missing victim gives false, while an unknown choice gives an error.
  EXPECT_EQ(Run(lamp, 18, CtlWords({{0, 1}})), kTreeFalse);
}

// ---- Call functional tree ---------------------------------------------------------------------

TEST_F(ControlPrimsTest, CallFunctionalTreeMapsTheIndexAndBranchesOnTheCalledTree) {
  // Main: call function (index in temp-free literal) then attribute 0 := 1 (true) or 2 (false).
  auto call = [](int16_t index, uint8_t flags = 0) {
    // The word fills bytes 0 and 1 and the flags go into byte 2. True leads to node 1 and false to
    // node 2, so attribute 0 shows which branch was taken.
    auto ops = CtlWords({{0, index}});
    ops[2] = flags;
    return CtlNode(20, 1, 2, ops);
  };
  const ObjDbNode hold = CtlNode(kCtlHold, 3, 3);
  // Entry 14's tree: attribute 1 := its parameter 0, then true when temp 5 is 0.
  StartWith({{1, kCtlMainTree}, {14, kCtlOtherTree}, {18, kCtlOtherTree}, {33, kCtlOtherTree}},
            {{kCtlMainTree, CtlTree({call(10), CtlExpr(3, 3, 0, 0, 5, 7, 1),
                                     CtlExpr(3, 3, 0, 0, 5, 7, 2), hold})},
             {kCtlOtherTree, CtlTree({CtlExpr(1, 1, 0, 1, 5, 9, 0),
                                      CtlExpr(kCtlReturnTrue, kCtlReturnFalse, 8, 5, 2, 7, 0)},
                                     1)},
             {kCtlCheckTree, CtlTree({CtlExpr(kCtlReturnTrue, kCtlReturnFalse, 8, 6, 2, 7, 0)})}},
            {{18, kCtlCheckTree}});
  CtlObject* lamp = MakeCtl(5);
  CtlObject* stove = MakeCtl(6);
  OnMain(lamp, 6);
  // One tick does it all: index 10 maps to entry 14, its tree returns true as temp 5 is 0, node 1
  // writes 1 and node 3 holds.
  ASSERT_TRUE(lamp->Simulate(0));
  EXPECT_EQ(lamp->GetAttr(0), 1);  // the called tree returned true
  // The called tree had a frame and stack object of its own; this is the caller's, unchanged.
  EXPECT_EQ(lamp->GetCurElem()->GetStackObject(), 6);
  OnMain(lamp, 6);
  lamp->SetTemp(5, 1);
  ASSERT_TRUE(lamp->Simulate(0));
  EXPECT_EQ(lamp->GetAttr(0), 2);  // false
  (void)stove;

  // Direct runs: function 13, an index past 16, a negative index, a function without tree.
  lamp->SetTemp(5, 0);
  // 13 has no entry, 17 and the negative ones lie outside the table, and 4 maps to entry 22, for
  // which the definition has no tree. A stack size of 1 shows that no frame was pushed.
  for (int16_t index : {13, 17, -1, -32768, 4}) {
    OnMain(lamp, 6);
    EXPECT_EQ(Run(lamp, 20, call(index).operands), kTreeFalse) << index;
    EXPECT_EQ(lamp->GetStackSize(), 1);
  }
  // Function 4 (entry 22) has no tree; function 10 enters entry 14's tree with four zeros, or
  // temps 0-3 with the pass-in flag.
  OnMain(lamp, 6);
  // Any nonzero number would do: it tells a passed temp from the zeros sent without the flag.
  lamp->SetTemp(0, 77);
  EXPECT_EQ(Run(lamp, 20, call(10, 0x04).operands), kTreeContinue);
  EXPECT_EQ(lamp->GetStackSize(), 2);
  EXPECT_EQ(lamp->GetCurElem()->GetParam(0), 77);
  EXPECT_EQ(lamp->GetCurElem()->GetStackObject(), 6);
  // With the check-tree flag function 0 (entry 18) runs its check tree first: temp 6 decides.
  OnMain(lamp, 6);
  // The check tree tests the temp of the lamp, the calling object, because it runs on the caller.
  // A 1 makes it return false, and the call is refused before a frame is pushed.
  lamp->SetTemp(6, 1);
  EXPECT_EQ(Run(lamp, 20, call(0, 0x02).operands), kTreeFalse);
  EXPECT_EQ(lamp->GetStackSize(), 1);
  lamp->SetTemp(6, 0);
  EXPECT_EQ(Run(lamp, 20, call(0, 0x02).operands), kTreeContinue);
  // The last function, 16, calls entry 33's tree (17, one past it, is refused above).
  OnMain(lamp, 6);
  EXPECT_EQ(Run(lamp, 20, call(16).operands), kTreeContinue);
  EXPECT_EQ(lamp->GetStackSize(), 2);
  // No stack object.
  OnMain(lamp, 9);
  EXPECT_EQ(Run(lamp, 20, call(10).operands), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoStackObject);
}

// ---- Find functional object ------------------------------------------------------------------

std::vector<cXObject*> s_ctlLot;
// Only an address to compare with: the hooks below hand it on and test it but do not read a lot
// through it.
LogicalLot* const kCtlLot = reinterpret_cast<LogicalLot*>(&s_ctlLot);

TEST_F(ControlPrimsTest, FindFunctionalObjectTakesTheBestScoreOfTheLot) {
  StartWith({{1, kCtlMainTree}, {18, kCtlOtherTree}},
            {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)})},
             {kCtlOtherTree, CtlTree({CtlNode(kCtlHold, 0, 0)})}});
  CtlObject* lamp = MakeCtl(5);
  CtlObject* near = MakeCtl(6);
  CtlObject* far = MakeCtl(7);
  lamp->SetLocation(FTilePt(10, 10), 1);
  // 2 tiles from the lamp, against 10 for the other. The farther object wins below only because
  // its raw score is so much higher.
  near->SetLocation(FTilePt(12, 10), 1);
  far->SetLocation(FTilePt(20, 10), 1);
  near->SetData(31, 20);  // function 0 scores data field 31: 20 - 2 x 3, about 14
  far->SetData(31, 100);  // 100 - 10 x 3, about 70
  s_ctlLot = {lamp, near, far};
  cXObject::sPrimitiveHooks.lotAt = [](const cXObject*) { return kCtlLot; };
  cXObject::sPrimitiveHooks.lotObjects = [](LogicalLot* lot, std::vector<cXObject*>* out) {
    if (lot == kCtlLot) *out = s_ctlLot;
  };
  OnMain(lamp);
  auto find = [](int16_t index, uint8_t lotChoice) {
    auto ops = CtlWords({{0, index}});
    ops[2] = lotChoice;
    return ops;
  };
  EXPECT_EQ(Run(lamp, 14, find(0, 1)), kTreeTrue);
  EXPECT_EQ(lamp->GetCurElem()->GetStackObject(), 7);
  // The distance is the objects' short distance (an approximate square root).
  EXPECT_FLOAT_EQ(lamp->GetObjectScore(far, 31, 18), 100.0f - 3.0f * lamp->CalcShortDistance(far));
  // The field keeps the raw score of the candidate scored last; the distance is taken off only in
  // the returned value.
  EXPECT_EQ(lamp->GetData(66), 100);
  far->SetData(25, 1);  // waiting out its countdown
  EXPECT_EQ(Run(lamp, 14, find(0, 1)), kTreeTrue);
  // With the far object out, the nearer one wins although its score has not changed.
  EXPECT_EQ(lamp->GetCurElem()->GetStackObject(), 6);
  far->SetData(25, 0);
  far->SetIsBurning(true);
  EXPECT_FLOAT_EQ(lamp->GetObjectScore(far, 31, 18), 0.0f);
  near->SetData(31, 2);  // 2 - 6 is below 1: scores 1
  EXPECT_FLOAT_EQ(lamp->GetObjectScore(near, 31, 18), 1.0f);
  EXPECT_FLOAT_EQ(lamp->GetObjectScore(near, -1, 18),
                  50.0f - 3.0f * lamp->CalcShortDistance(near));  // the fixed 50
  EXPECT_FLOAT_EQ(lamp->GetObjectScore(near, 31, 19), 0.0f);      // no tree for entry 19
  near->SetData(31, 0);
  lamp->GetCurElem()->SetStackObject(0);
  // The far object burns and the near one now has a raw score of 0, so nothing is found and the
  // stack object keeps its 0.
  EXPECT_EQ(Run(lamp, 14, find(0, 1)), kTreeFalse);
  EXPECT_EQ(lamp->GetCurElem()->GetStackObject(), 0);
  near->SetData(31, 20);
  // No lot, a function without entry and indexes outside the table find nothing.
  for (const auto& ops : {find(0, 0), find(0, 2), find(4, 1), find(13, 1), find(16, 1), find(-1, 1),
                          find(-32768, 1)}) {
    EXPECT_EQ(Run(lamp, 14, ops), kTreeFalse);
    EXPECT_EQ(lamp->GetCurElem()->GetStackObject(), 0);
  }
}

// ---- Tree alarm ------------------------------------------------------------------------------

struct CtlAlarm {
  // Holds what either hook receives; the interaction flag tells which one was called, and the
  // fields of the other kind keep their defaults.
  PrimitiveHooks::TimeOffset offset;
  short object = 0;
  short tree = 0;
  PrimitiveHooks::QueuedInteraction record;
  bool interaction = false;
};
std::vector<CtlAlarm> s_ctlAlarms;

TEST_F(ControlPrimsTest, TreeAlarmsAndInteractionAlarmsGoToTheAlarmManager) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)}, 2, 3)}});
  s_ctlAlarms.clear();
  cXObject::sPrimitiveHooks.addTreeAlarm = [](const PrimitiveHooks::TimeOffset& offset, short id,
                                              short tree) {
    s_ctlAlarms.push_back({offset, id, tree, {}, false});
  };
  cXObject::sPrimitiveHooks.addInteractionAlarm = [](const PrimitiveHooks::TimeOffset& offset,
                                                     const PrimitiveHooks::QueuedInteraction& r) {
    s_ctlAlarms.push_back({offset, 0, 0, r, true});
  };
  // The lamp is a person because priority kind 0 reads its person data. Object 6 is the target and
  // object 7 the person who gets the interaction.
  CtlObject* lamp = MakeCtl(5, true);
  MakeCtl(6);
  MakeCtl(7, true);
  lamp->m_personData[14] = 33;
  OnMain(lamp);
  StackElem* frame = lamp->GetCurElem();
  frame->SetParam(1, 6);
  frame->SetLocal(0, 6);
  frame->SetLocal(1, 7);
  frame->SetLocal(2, 42);
  // Target in parameter 1; 0 months, 0 days, 1 hour, 30 minutes, 0 seconds; tree 0x1234.
  auto alarm = CtlWords({{10, 0x1234}});
  alarm[0] = 1;
  alarm[5] = 9;  // months are read only for interactions
  alarm[7] = 1;
  alarm[8] = 30;
  EXPECT_EQ(Run(lamp, 77, alarm), kTreeTrue);
  ASSERT_EQ(s_ctlAlarms.size(), 1u);
  EXPECT_EQ(s_ctlAlarms[0].object, 6);
  EXPECT_EQ(s_ctlAlarms[0].tree, 0x1234);
  EXPECT_EQ(s_ctlAlarms[0].offset.months, 0);
  EXPECT_EQ(s_ctlAlarms[0].offset.hours, 1);
  EXPECT_EQ(s_ctlAlarms[0].offset.minutes, 30);
  // The tree from temp 3.
  lamp->SetTemp(3, 0x999);
  alarm[1] = 0x01;
  // Byte 11 is the low half of the tree word, so the word is now 3, and with the temp flag that
  // means the value of temp 3.
  alarm[11] = 3;
  alarm[10] = 0;
  EXPECT_EQ(Run(lamp, 77, alarm), kTreeTrue);
  EXPECT_EQ(s_ctlAlarms.back().tree, 0x999);

  // An interaction alarm: target in local 0, person in local 1, entry 3, icon in local 2.
  auto interaction = CtlWords({{10, 3}});
  interaction[0] = 0;
  // Indexes name locals, the alarm is an interaction, the icon comes from a local, and the
  // continue and run-as-sub flags are set. The two left out must come back false in the record
  // below.
  interaction[1] = 0x02 | 0x04 | 0x08 | 0x10 | 0x80;
  interaction[2] = 2;
  interaction[3] = 0;
  interaction[4] = 1;
  interaction[5] = 2;
  interaction[9] = 5;
  EXPECT_EQ(Run(lamp, 77, interaction), kTreeTrue);
  ASSERT_EQ(s_ctlAlarms.size(), 3u);
  const CtlAlarm& a = s_ctlAlarms.back();
  ASSERT_TRUE(a.interaction);
  EXPECT_EQ(a.record.personId, 7);
  EXPECT_EQ(a.record.objectId, 6);
  EXPECT_EQ(a.record.entryIndex, 3);
  // The 33 set on the lamp above, not a value of person 7: kind 0 uses the priority of the object
  // running the tree.
  EXPECT_EQ(a.record.priority, 33);
  EXPECT_EQ(a.record.iconObjectId, 42);
  EXPECT_TRUE(a.record.continuation);
  EXPECT_TRUE(a.record.runAsSub);
  EXPECT_FALSE(a.record.pushToHead);
  EXPECT_FALSE(a.record.carryNameOver);
  EXPECT_EQ(a.offset.months, 2);
  EXPECT_EQ(a.offset.seconds, 5);
  // Priorities 1-3.
  const short priorities[] = {100, 2, 50};
  for (int kind = 1; kind <= 3; ++kind) {
    interaction[3] = static_cast<uint8_t>(kind);
    EXPECT_EQ(Run(lamp, 77, interaction), kTreeTrue);
    EXPECT_EQ(s_ctlAlarms.back().record.priority, priorities[kind - 1]);
  }
  // A person that does not exist: true, no alarm.
  frame->SetLocal(1, 99);
  const size_t before = s_ctlAlarms.size();
  EXPECT_EQ(Run(lamp, 77, interaction), kTreeTrue);
  // The last call returned true but left the list as it was, so the missing person was passed over
  // without an error.
  EXPECT_EQ(s_ctlAlarms.size(), before);
}

TEST_F(ControlPrimsTest, TreeAlarmErrors) {
  StartWith({{1, kCtlMainTree}}, {{kCtlMainTree, CtlTree({CtlNode(kCtlHold, 0, 0)}, 2, 3)}});
  CtlObject* lamp = MakeCtl(5);
  MakeCtl(6);
  MakeCtl(7);
  OnMain(lamp);
  StackElem* frame = lamp->GetCurElem();
  frame->SetLocal(0, 6);
  frame->SetLocal(1, 7);
  frame->SetLocal(2, 9);  // no object
  // byte 0, flags, byte 2, priority, byte 4, entry (bytes 10-11).
  auto ops = [](uint8_t target, uint8_t flags, uint8_t icon, uint8_t priority, uint8_t person,
                int16_t tree) {
    auto b = CtlWords({{10, tree}});
    b[0] = target;
    b[1] = flags;
    b[2] = icon;
    b[3] = priority;
    b[4] = person;
    return b;
  };
  // The cases follow the order of the checks, so each gets past the earlier ones: a good target
  // for the temp cases, an existing entry 3 for the last. That last case uses flags 0x06, locals
  // plus interaction.
  const struct {
    std::array<uint8_t, 16> ops;
    short error;
  } cases[] = {
      {ops(3, 0x02, 0, 0, 0, 1), cXObject::kErrBadLocalIndex},      // three locals
      {ops(2, 0x00, 0, 0, 0, 1), cXObject::kErrBadParamIndex},      // two parameters
      {ops(0, 0x03, 0, 0, 0, 8), cXObject::kErrBadTempIndex},       // temp 8
      {ops(0, 0x03, 0, 0, 0, -1), cXObject::kErrBadTempIndex},      // temp -1
      {ops(2, 0x02, 0, 0, 0, 1), cXObject::kErrNoTargetObject},     // local 2 names nothing
      {ops(0, 0x06, 0, 1, 1, 4), cXObject::kErrNoSuchInteraction},  // entry 4 is not there
      {ops(0, 0x06, 0, 1, 1, 3), cXObject::kErrNotAPerson},         // object 7 is no person
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    lamp->ClearError();
    EXPECT_EQ(Run(lamp, 77, c.ops), kTreeError);
    EXPECT_EQ(lamp->GetError(), c.error);
  }
  // With a real person in local 1 the remaining cases get past the person check and reach the
  // priority and the icon.
  CtlObject* person = MakeCtl(8, true);
  frame->SetLocal(1, 8);
  // The lamp is not a person, so kind 0 has no priority to take, and kind 4 does not exist. Flags
  // 0x0E add the icon from a local, and index 5 lies past the three locals both for the icon and
  // for the person.
  const struct {
    std::array<uint8_t, 16> ops;
    short error;
  } personCases[] = {
      {ops(0, 0x06, 0, 0, 1, 3), cXObject::kErrNotAPerson},  // priority 0 from a non-person
      {ops(0, 0x06, 0, 4, 1, 3), cXObject::kErrBadPriority},
      {ops(0, 0x0E, 5, 1, 1, 3), cXObject::kErrBadLocalIndex},  // the icon's local
      {ops(0, 0x06, 0, 1, 5, 3), cXObject::kErrBadLocalIndex},  // the person's local
  };
  for (const auto& c : personCases) {
    SCOPED_TRACE(c.error);
    lamp->ClearError();
    EXPECT_EQ(Run(lamp, 77, c.ops), kTreeError);
    EXPECT_EQ(lamp->GetError(), c.error);
  }
  (void)person;
}

}  // namespace
