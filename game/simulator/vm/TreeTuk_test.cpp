/*
 * Tests the behaviour tree interpreter by running small trees built in memory and checking the
 * frame stack, the latched error and the step count they leave. A test first adds trees to the
 * "lamp" namespace, then starts the catalogue with StartLamp, puts a tree on the stack with Reset
 * or Gosub, and runs ticks with Simulate. Most tests drive TestTuk, whose primitives return chosen
 * results and whose overridden hooks record what the interpreter reports. Others load stacks from
 * save-stream bytes of several versions, and the last runs a world object with its own primitives.
 * Frame and chunk pools, the assert flag and the main-interpreter flag are shared between
 * interpreters, so the fixture resets the flags and empties its stack around a test.
 */
#include "game/simulator/vm/TreeTuk.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Primitives of the test interpreter.
enum TreeTukTestOp : uint16_t {
  kOpTrue = 0,       // true
  kOpFalse = 1,      // false
  kOpYield = 2,      // yields
  kOpHalt = 3,       // halts
  kOpFail = 4,       // kTreeError without an error
  kOpCount = 5,      // counts its runs, true
  kOpRaise = 6,      // latches the error in operand byte 0, kTreeError
  kOpRecord = 7,     // records the frame's parameters, true
  kOpOddResult = 8,  // returns 7, which no result code names
  kOpWait = 10,      // yields on its first run (primitive state 1), true on the next
  kOpSubtree = 9,    // the first run calls the tree in operand word 0 with primitive state 1 and
                     // continues; the run after the return records the result: true
};

// Used as a node's true or false target, these leave the tree with that result instead of naming a
// next node. The neighbouring values 251 to 253 are no valid target and raise kErrBadTransition.
constexpr uint8_t kTreeTukTestRetTrue = 254;
constexpr uint8_t kTreeTukTestRetFalse = 255;

// The code selects what the node runs: a small one such as kOpTrue is a primitive, one such as
// 4097 calls the tree with that ID. The targets are node indexes within the same tree or one of
// the two return values above.
ObjDbNode TreeTukTestNode(uint16_t code, uint8_t t, uint8_t f, std::array<uint8_t, 16> ops = {}) {
  return {.code = code, .trueTarget = t, .falseTarget = f, .operands = ops};
}

// The parameter and locals counts set the size of a frame made for this tree. Type 0 starts at
// node 0 whatever the arguments are.
ObjDbTree TreeTukTestTree(std::vector<ObjDbNode> nodes, uint8_t params = 0, uint8_t locals = 0,
                          uint8_t type = 0) {
  ObjDbTree tree;
  tree.params = params;
  tree.locals = locals;
  tree.type = type;
  tree.nodes = std::move(nodes);
  return tree;
}

// Operand block of a tree call with literal words.
std::array<uint8_t, 16> TreeTukTestWords(std::vector<int16_t> words) {
  // Words are stored high byte first, so 300 becomes 0x01 0x2C and -6 becomes 0xFF 0xFA. Words not
  // given stay 0, and at most eight fit the 16 bytes.
  std::array<uint8_t, 16> ops{};
  for (size_t i = 0; i < words.size(); ++i) {
    ops[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(words[i]) >> 8);
    ops[2 * i + 1] = static_cast<uint8_t>(words[i]);
  }
  return ops;
}

class TestTuk : public TreeTuk {
 public:
  // The returned code decides how the tick goes on: true and false follow the node's targets,
  // yield ends the tick as good, halt and error end it as bad, and continue goes on with whatever
  // frame is now on top.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    switch (code) {
      case kOpTrue:
        return kTreeTrue;
      case kOpFalse:
        return kTreeFalse;
      case kOpYield:
        return kTreeYield;
      case kOpHalt:
        return kTreeHalt;
      case kOpFail:
        return kTreeError;
      case kOpCount:
        ++m_count;
        return kTreeTrue;
      case kOpRaise:
        RaiseError(operands[0]);
        return kTreeError;
      case kOpRecord:
        // Copies the values, because the frame and its parameters are gone once the tree returns.
        m_recorded.assign(frame->GetParams(), frame->GetParams() + frame->GetNumParams());
        return kTreeTrue;
      case kOpOddResult:
        return 7;
      case kOpWait:
        // The state outlives the tick, which is how the rerun knows it has already waited. It is
        // back at 0 when the node is entered anew, so a loop through this node waits again on each
        // pass.
        if (frame->GetPrimState() != 0) return kTreeTrue;
        frame->SetPrimState(1);
        return kTreeYield;
      case kOpSubtree:
        if (frame->GetPrimState() == 0) {
          // Set before the call, so that when the subtree returns and this node runs again it
          // takes the other path instead of calling the tree a second time.
          frame->SetPrimState(1);
          // Operand words are high byte first: 0x10 0x01 gives tree 4097.
          const short tree = static_cast<short>((operands[0] << 8) | operands[1]);
          return Gosub(nullptr, nullptr, tree, false) ? kTreeContinue : kTreeError;
        }
        // Read on the first run after the return, while the last result is still the subtree's.
        m_subtreeResults.push_back(GetLastResult());
        return kTreeTrue;
      default:
        return kTreeError;
    }
  }
  void Error(short code) override { m_errors.push_back(code); }
  // Owner 7: the literal; owner 9: raises error 42.
  int InterpValue(short owner, short data, const short** ref, float** floatRef, short* value,
                  short** spare) override {
    // A result of 1 means the value was written; -1 means it failed and left the output untouched.
    // Owners other than 7 take the failing path.
    if (owner == 7) {
      *value = data;
      return 1;
    }
    RaiseError(42);
    return -1;
  }
  // Counted apart from StackJustPopped so that a test can check that both hooks run once for a
  // popped frame.
  void PrePop(StackElem* frame) override { ++m_prePops; }
  void StackJustPopped() override { ++m_pops; }

  int m_count = 0;
  int m_prePops = 0;
  int m_pops = 0;
  std::vector<short> m_recorded;
  std::vector<bool> m_subtreeResults;
  std::vector<short> m_errors;
};

// Holds the database, one behaviour and one interpreter for a test. Trees must be in m_db before
// StartLamp, since that is where the catalogue is started from it.
class TreeTukTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    // A raised error sets this global to 1, so a value left by an earlier test would spoil the
    // checks on it.
    g_bTreeAssert = 0;
  }
  // Starts the catalogue with the trees added to m_db's "lamp" namespace so far.
  void StartLamp() {
    ASSERT_TRUE(Start(m_db));
    // The selector ties the behaviour to the lamp's namespace and resource file, with no
    // semi-global namespace, so tree IDs such as 4096 are found among the trees the test added.
    m_selector.SetNamespaceID(Namespace("lamp"));
    m_selector.SetSemiNamespaceID(ObjectFolder::kNoNamespace);
    m_selector.SetResFileData(m_folder->FindResFileByString("lamp"));
    ASSERT_TRUE(GetSmartDataFactory()->CreateObject(kIID_Behavior, Namespace("lamp"),
                                                    m_behavior.AsPPVoidParam()));
    m_behavior->Init(nullptr, &m_selector);
    // m_temps is what a call falls back on when it gives no arguments, which is why tests expect
    // 11 to 18 as default parameters.
    m_tuk.Initialize(4, m_temps);
  }
  ObjDbNamespace& Lamp() { return m_db.Namespace("lamp"); }
  void TearDown() override {
    // Frames point at the behaviour and come from a pool shared by all stacks, so they are dropped
    // before the behaviour is released, and the behaviour before the base class takes the
    // catalogue down.
    m_tuk.GetStack().Reset();
    m_behavior = nullptr;
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  ObjectDatabaseWriter m_db;
  ObjSelector m_selector;
  ConsoleAutoRefCount<Behavior> m_behavior;
  // Eight distinct values, so that a parameter filled from the wrong slot shows up in the recorded
  // list.
  short m_temps[TreeTuk::kDefaultArgs] = {11, 12, 13, 14, 15, 16, 17, 18};
  TestTuk m_tuk;
};

TEST_F(TreeTukTest, PrimitiveResultsEndTheTickAsTheySay) {
  // The tick column is what Simulate returns. Only the yield is a good tick; a halt, a bare error
  // and an unknown result code all end it as bad without latching an error.
  const struct {
    uint16_t op;
    bool tick;
    short error;
    short nodeAfter;
  } cases[] = {
      {kOpYield, true, 0, 1},  {kOpHalt, false, 0, 1},      {kOpFail, false, 0, 1},
      {kOpRaise, false, 9, 1}, {kOpOddResult, false, 0, 1},
  };
  // Node 0 counts and goes to node 1, which runs the primitive under test.
  for (const auto& c : cases) {
    // Byte 0 is the error that kOpRaise latches, hence the 9 in its case. The other primitives
    // here ignore their operands.
    std::array<uint8_t, 16> ops{};
    ops[0] = 9;
    Lamp().AddTree(
        static_cast<uint16_t>(4096 + c.op), "case",
        TreeTukTestTree({TreeTukTestNode(kOpCount, 1, 1), TreeTukTestNode(c.op, 0, 0, ops)}));
  }
  StartLamp();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    m_tuk.m_count = 0;
    // Tree IDs are 4096 plus the primitive's number, so the halt case runs tree 4099.
    m_tuk.Reset(m_behavior.get(), static_cast<short>(4096 + c.op));
    g_bTreeAssert = 0;
    EXPECT_EQ(m_tuk.Simulate(0), c.tick);
    EXPECT_EQ(m_tuk.GetError(), c.error);
    // The flag follows the latched error, not the failed tick: kOpFail ends the tick as bad yet
    // leaves it at 0.
    EXPECT_EQ(g_bTreeAssert, c.error != 0 ? 1 : 0);
    ASSERT_EQ(m_tuk.GetStackSize(), 1);
    EXPECT_EQ(m_tuk.GetCurElem()->GetCurNode(), c.nodeAfter);
    EXPECT_EQ(m_tuk.GetCurrentPrimitive(), c.op);
    // One step for the counting node and one for the primitive under test.
    EXPECT_EQ(m_tuk.GetIterations(), 2);
    // The node that yielded or halted runs again on the next tick, without the first node.
    m_tuk.ClearError();
    m_tuk.Simulate(1);
    // Still 1 after the second tick: the frame stayed on node 1, so the counter in node 0 was not
    // reached again.
    EXPECT_EQ(m_tuk.m_count, 1);
  }
  EXPECT_EQ(m_tuk.m_errors, (std::vector<short>{9, 9}));  // raised again on the rerun
}

TEST_F(TreeTukTest, TreeCallsReturnTheirResultToTheCallNodesBranch) {
  // 4096 calls 4097 (true: count, false: yield); 4097 returns what its primitive in the first
  // literal argument (its parameter 0 is recorded) says... through a primitive chosen per tree.
  Lamp()
      .AddTree(4096, "callsTrue",
               TreeTukTestTree({TreeTukTestNode(4098, 1, 2), TreeTukTestNode(kOpCount, 2, 2),
                                TreeTukTestNode(kOpYield, 0, 0)}))
      .AddTree(4097, "callsFalse",
               TreeTukTestTree({TreeTukTestNode(4099, 1, 2), TreeTukTestNode(kOpCount, 2, 2),
                                TreeTukTestNode(kOpYield, 0, 0)}))
      .AddTree(4098, "yes", TreeTukTestTree({TreeTukTestNode(kOpTrue, kTreeTukTestRetTrue, 0)}))
      .AddTree(4099, "no", TreeTukTestTree({TreeTukTestNode(kOpFalse, 0, kTreeTukTestRetFalse)}));
  StartLamp();
  // In 4096 the callee returns through 254, the call node takes its true target 1, the counter
  // runs and node 2 yields. In 4097 the callee returns through 255, so the false target 2 is taken
  // at once and nothing is counted.
  const struct {
    short tree;
    int counted;
    bool lastResult;
  } cases[] = {{4096, 1, true}, {4097, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    m_tuk.m_count = 0;
    m_tuk.m_pops = m_tuk.m_prePops = 0;
    m_tuk.Reset(m_behavior.get(), c.tree);
    EXPECT_TRUE(m_tuk.Simulate(0));
    EXPECT_EQ(m_tuk.m_count, c.counted);
    EXPECT_EQ(m_tuk.GetStackSize(), 1);
    EXPECT_EQ(m_tuk.GetCurElem()->GetCurNode(), 2);
    // The yield leaves the last result alone: in the second case it is still the false that tree
    // 4099 returned.
    EXPECT_EQ(m_tuk.GetLastResult(), c.counted == 1);
    // Only the called tree's frame was popped, and both hooks saw it once. The caller's frame
    // stays because it yielded.
    EXPECT_EQ(m_tuk.m_pops, 1);
    EXPECT_EQ(m_tuk.m_prePops, 1);
    EXPECT_EQ(m_tuk.GetError(), 0);
  }
}

TEST_F(TreeTukTest, BadTargetsMissingTreesAndLoneReturnsRaiseTheirErrors) {
  Lamp()
      .AddTree(4096, "toError", TreeTukTestTree({TreeTukTestNode(kOpTrue, 253, 0)}))
      .AddTree(4097, "to251", TreeTukTestTree({TreeTukTestNode(kOpTrue, 251, 0)}))
      .AddTree(4098, "to252", TreeTukTestTree({TreeTukTestNode(kOpFalse, 0, 252)}))
      .AddTree(4099, "lone", TreeTukTestTree({TreeTukTestNode(kOpTrue, kTreeTukTestRetTrue, 0)}))
      .AddTree(4100, "callsMissing", TreeTukTestTree({TreeTukTestNode(4200, 0, 0)}))
      .AddTree(4101, "callsEmpty", TreeTukTestTree({TreeTukTestNode(4102, 0, 0)}))
      .AddTree(4102, "empty", TreeTukTestTree({}))
      .AddTree(4103, "pastEnd", TreeTukTestTree({TreeTukTestNode(kOpTrue, 5, 0)}))
      .AddTree(4104, "callerPastEnd",
               TreeTukTestTree({TreeTukTestNode(kOpTrue, 1, 1), TreeTukTestNode(4099, 9, 0)}));
  StartLamp();
  // Targets 251 to 253 are bad transitions on the true and the false side alike. A return from the
  // only frame underflows the stack. A call to tree 4200, which does not exist, and a jump to node
  // 5 of a one-node tree both give kErrNodeNotFound, while a call to a tree that exists but has no
  // nodes gives kErrTreeCallFailed.
  const struct {
    short tree;
    short error;
  } cases[] = {{4096, kErrBadTransition},  {4097, kErrBadTransition}, {4098, kErrBadTransition},
               {4099, kErrStackUnderflow}, {4100, kErrNodeNotFound},  {4101, kErrTreeCallFailed},
               {4103, kErrNodeNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    m_tuk.Reset(m_behavior.get(), c.tree);
    ASSERT_EQ(m_tuk.GetStackSize(), 1);
    EXPECT_FALSE(m_tuk.Simulate(0));
    EXPECT_EQ(m_tuk.GetError(), c.error);
    // The list grows over the cases, so its last entry is the one this case reported through the
    // Error hook.
    EXPECT_EQ(m_tuk.m_errors.back(), c.error);
  }
  // An empty stack: an error when the object has a main tree, a quiet tick without one.
  m_tuk.Reset(m_behavior.get(), 0);
  // Reset with tree 0 pushed no frame, so there is no node to run.
  EXPECT_FALSE(m_tuk.Simulate(0));
  EXPECT_EQ(m_tuk.GetError(), kErrNodeNotFound);
  m_tuk.Reset(m_behavior.get(), 0);
  m_tuk.SetNoMainTreeTuk(true);
  EXPECT_TRUE(m_tuk.Simulate(0));
  EXPECT_EQ(m_tuk.GetError(), 0);
}

TEST_F(TreeTukTest, StepLimitStopsALoopAndTheNextTickStartsClean) {
  Lamp()
      .AddTree(4096, "loop", TreeTukTestTree({TreeTukTestNode(kOpCount, 0, 0)}))
      .AddTree(4097, "paced",
               TreeTukTestTree({TreeTukTestNode(kOpCount, 1, 1), TreeTukTestNode(kOpWait, 0, 0)}));
  StartLamp();
  m_tuk.Reset(m_behavior.get(), 4096);
  EXPECT_FALSE(m_tuk.Simulate(0));
  EXPECT_EQ(m_tuk.GetError(), kErrTooManyIterations);
  // Both targets of the looping node lead back to it, so each executed step adds one. The limit is
  // checked before the primitive runs, which makes 24,999 counts for 25,000 iterations.
  EXPECT_EQ(m_tuk.m_count, TreeTuk::sMaxIterations - 1);  // the 25,000th step runs nothing
  EXPECT_EQ(m_tuk.GetIterations(), 25000);
  // The object's cleanup resets the stack onto its main tree: the next tick starts from node 0.
  m_tuk.Reset(m_behavior.get(), 4097);
  EXPECT_EQ(m_tuk.GetError(), 0);
  m_tuk.m_count = 0;
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_TRUE(m_tuk.Simulate(tick));
    // Tick 0 counts and then waits: 2 steps. Later ticks first rerun the waiting node, which now
    // returns true, then count and wait again: 3 steps. The iteration count therefore starts
    // afresh with each tick.
    EXPECT_EQ(m_tuk.GetIterations(), tick == 0 ? 2 : 3);
  }
  // One count per tick, since the wait at node 1 ends a tick after a single pass through node 0.
  EXPECT_EQ(m_tuk.m_count, 3);
  EXPECT_EQ(m_tuk.GetStackSize(), 1);
}

TEST_F(TreeTukTest, CallArgumentsComeFromLiteralsOperandsOrTheDefaults) {
  // In this form only the first four words are data. Bytes 8 to 11 hold the owner of each and 0x04
  // in byte 12 marks the words as operands to be looked up by InterpValue.
  std::array<uint8_t, 16> operands = TreeTukTestWords({5, -6, 300, 8});
  operands[8] = 7;  // literal
  operands[9] = 9;  // fails
  operands[10] = 7;
  operands[11] = 7;
  operands[12] = 0x04;
  std::array<uint8_t, 16> allFF;
  // A block of nothing but 0xFF passes no arguments at all, so the callee receives the
  // interpreter's default values.
  allFF.fill(0xFF);
  std::array<uint8_t, 16> flagsFF = TreeTukTestWords({1, 2, 3, 4, 5, 6});
  // 0xFF also has the 0x04 bit set, yet it must not switch to operands. Bytes 12 and 13 are then
  // the seventh word, 0xFF00, which reaches the callee as -256.
  flagsFF[12] = 0xFF;  // not operands: eight literal words
  Lamp()
      .AddTree(4096, "literal",
               TreeTukTestTree(
                   {TreeTukTestNode(4100, 0, 0, TreeTukTestWords({1, -2, 3, 4, 5, 6, 7, 8}))}))
      .AddTree(4097, "operands", TreeTukTestTree({TreeTukTestNode(4100, 0, 0, operands)}))
      .AddTree(4098, "defaults", TreeTukTestTree({TreeTukTestNode(4100, 0, 0, allFF)}))
      .AddTree(4099, "flagsFF", TreeTukTestTree({TreeTukTestNode(4100, 0, 0, flagsFF)}))
      // Ten parameters: more than any call supplies.
      .AddTree(4100, "record",
               TreeTukTestTree({TreeTukTestNode(kOpRecord, 1, 1), TreeTukTestNode(kOpYield, 0, 0)},
                               10, 2));
  StartLamp();
  using Values = std::vector<short>;
  // Parameters beyond what the call supplies are 0: the last two with eight literal words, the
  // last six with four operands. In tree 4097 the second operand has owner 9, so -6 is never
  // delivered and that parameter stays 0 while the later ones still arrive.
  const struct {
    short tree;
    Values params;
    short error;
  } cases[] = {
      {4096, Values{1, -2, 3, 4, 5, 6, 7, 8, 0, 0}, 0},
      {4097, Values{5, 0, 300, 8, 0, 0, 0, 0, 0, 0}, 42},  // the failed operand latched, went on
      {4098, Values{11, 12, 13, 14, 15, 16, 17, 18, 0, 0}, 0},
      {4099, Values{1, 2, 3, 4, 5, 6, -256, 0, 0, 0}, 0},  // the flags byte is data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    m_tuk.Reset(m_behavior.get(), c.tree);
    m_tuk.m_recorded.clear();
    // True even for the failed operand: its error is latched, but the callee still runs up to its
    // yield.
    EXPECT_TRUE(m_tuk.Simulate(0));
    EXPECT_EQ(m_tuk.m_recorded, c.params);
    EXPECT_EQ(m_tuk.GetError(), c.error);
    // The caller and the recording tree, which yields so that its frame is still there to be
    // inspected.
    ASSERT_EQ(m_tuk.GetStackSize(), 2);
    EXPECT_EQ(m_tuk.GetCurElem()->GetNumLocals(), 2);
  }
}

TEST_F(TreeTukTest, TreeOfTypeFourStartsAtItsFirstArgument) {
  std::vector<ObjDbNode> nodes;
  // These nodes are not run here; ten of them give the start index a range of 0 to 9.
  for (int i = 0; i < 10; ++i) nodes.push_back(TreeTukTestNode(kOpYield, 0, 0));
  Lamp()
      .AddTree(4096, "jump", TreeTukTestTree(nodes, 1, 0, TreeTuk::kTreeTypeStartAtArg))
      .AddTree(4097, "plain", TreeTukTestTree(nodes, 1));
  StartLamp();
  m_tuk.Reset(m_behavior.get(), 0);
  // For the jump tree argument 3 starts at node 3, 99 is held to the last node, 9, and -1 is
  // refused without pushing a frame. The plain tree starts at node 0 with the same 99, since there
  // the argument is ordinary data.
  const struct {
    short tree;
    short arg;
    bool entered;
    short start;
  } cases[] = {{4096, 3, true, 3}, {4096, 99, true, 9}, {4096, -1, false, 0}, {4097, 99, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    m_tuk.GetStack().Reset();
    short args[TreeTuk::kDefaultArgs] = {c.arg};
    // The last argument marks the new frame as an entry point, which is checked below.
    EXPECT_EQ(m_tuk.Gosub(m_behavior.get(), args, c.tree, true), c.entered);
    ASSERT_EQ(m_tuk.GetStackSize(), c.entered ? 1 : 0);
    if (!c.entered) continue;
    EXPECT_EQ(m_tuk.GetCurElem()->GetCurNode(), c.start);
    EXPECT_TRUE(m_tuk.GetCurElem()->IsEntryPoint());
    EXPECT_EQ(m_tuk.GetCurElem()->GetParam(0), c.arg);
  }
}

TEST_F(TreeTukTest, PrimitiveWithStateSeesItsSubtreesResult) {
  Lamp()
      .AddTree(4096, "asks",
               TreeTukTestTree({TreeTukTestNode(kOpSubtree, 1, 1, TreeTukTestWords({4097})),
                                TreeTukTestNode(kOpSubtree, 2, 2, TreeTukTestWords({4098})),
                                TreeTukTestNode(kOpYield, 0, 0)}))
      .AddTree(4097, "no", TreeTukTestTree({TreeTukTestNode(kOpFalse, 0, kTreeTukTestRetFalse)}))
      .AddTree(4098, "yes", TreeTukTestTree({TreeTukTestNode(kOpTrue, kTreeTukTestRetTrue, 0)}));
  StartLamp();
  m_tuk.Reset(m_behavior.get(), 4096);
  EXPECT_TRUE(m_tuk.Simulate(0));
  // When a subtree returns to a primitive that holds state, the calling node runs again instead of
  // taking a branch. Node 0 records the false of tree 4097 and moves on to node 1, which starts
  // with state 0, calls 4098 and records true.
  EXPECT_EQ(m_tuk.m_subtreeResults, (std::vector<bool>{false, true}));
  EXPECT_EQ(m_tuk.GetCurElem()->GetCurNode(), 2);
  EXPECT_EQ(m_tuk.GetCurElem()->GetPrimState(), 0);
}

// Starts a test with the object's own tree 4096 stopped at its waiting node, so that a check tree
// run on top of it can be shown to leave it undisturbed.
class TreeTukCheckTest : public TreeTukTest {
 protected:
  void SetUp() override {
    TreeTukTest::SetUp();
    std::array<uint8_t, 16> badOperand{};
    // Owner 9 makes InterpValue raise error 42 for the first argument. The tree that is called
    // then fails without an error of its own, so 42 is the one left to see.
    badOperand[8] = 9;
    badOperand[12] = 0x04;
    Lamp()
        .AddTree(4096, "main",
                 TreeTukTestTree({TreeTukTestNode(kOpCount, 1, 1), TreeTukTestNode(kOpWait, 0, 0)}))
        .AddTree(4097, "checkYes",
                 TreeTukTestTree({TreeTukTestNode(kOpCount, 1, 1),
                                  TreeTukTestNode(kOpTrue, kTreeTukTestRetTrue, 0)}))
        .AddTree(4098, "checkNo",
                 TreeTukTestTree({TreeTukTestNode(kOpFalse, 0, kTreeTukTestRetFalse)}))
        .AddTree(4099, "checkYields", TreeTukTestTree({TreeTukTestNode(kOpYield, 0, 0)}))
        .AddTree(4100, "checkHalts",
                 TreeTukTestTree({TreeTukTestNode(kOpHalt, kTreeTukTestRetTrue, 0)}))
        .AddTree(4101, "checkBadOperand",
                 TreeTukTestTree({TreeTukTestNode(4102, 0, 0, badOperand)}))
        .AddTree(4102, "fails", TreeTukTestTree({TreeTukTestNode(kOpFail, 0, 0)}))
        .AddTree(4103, "checkArgs",
                 TreeTukTestTree({TreeTukTestNode(kOpRecord, kTreeTukTestRetTrue, 0)}, 6));
    StartLamp();
    m_tuk.Reset(m_behavior.get(), 4096);
    ASSERT_TRUE(m_tuk.Simulate(0));
    // Two steps, count and wait. Tests compare with this number to see that a check tree's steps
    // do not enter the object's own count.
    ASSERT_EQ(m_tuk.GetIterations(), 2);
  }
};

TEST_F(TreeTukCheckTest, ReturnsItsLastBranchAndLeavesTheObjectAsItWas) {
  const struct {
    short tree;
    bool result;
  } cases[] = {{4097, true}, {4098, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    // 33 is the stack object given to the check tree's frame. The result is that of its last
    // return: 254 gives true, 255 false.
    EXPECT_EQ(m_tuk.RunCheckTree(m_behavior.get(), 33, c.tree, nullptr), c.result);
    EXPECT_EQ(m_tuk.GetError(), 0);
    // The check tree's frames are gone again and the object's waiting frame is left alone on the
    // stack.
    EXPECT_EQ(m_tuk.GetStackSize(), 1);
    EXPECT_EQ(m_tuk.GetIterations(), 2);
    EXPECT_TRUE(TreeTuk::IsExecutingInMainTuk());
  }
  // Arguments reach the check tree's parameters; those the caller does not give are 0.
  short args[4] = {1, 2, 3, 4};
  EXPECT_TRUE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4103, args, 4));
  EXPECT_EQ(m_tuk.m_recorded, (std::vector<short>{1, 2, 3, 4, 0, 0}));
  // With null arguments the six parameters come from the first six default values.
  EXPECT_TRUE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4103, nullptr));
  EXPECT_EQ(m_tuk.m_recorded, (std::vector<short>{11, 12, 13, 14, 15, 16}));
  // The object's own tree goes on where it was.
  m_tuk.m_count = 0;
  EXPECT_TRUE(m_tuk.Simulate(1));
  // The waiting node went on from its kept state, so node 0 ran once more before the next wait.
  EXPECT_EQ(m_tuk.m_count, 1);
}

TEST_F(TreeTukCheckTest, YieldingOrFailingCheckTreesReturnFalse) {
  // A yield latches 1103; the check tree's frames remain for the object's error handling.
  EXPECT_FALSE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4099, nullptr));
  EXPECT_EQ(m_tuk.GetError(), kErrCheckTreeYielded);
  EXPECT_TRUE(TreeTuk::IsExecutingInMainTuk());
  // From the bottom: the object's own frame, a marker, and the check tree's frame.
  EXPECT_EQ(m_tuk.GetStackSize(), 3);
  EXPECT_EQ(m_tuk.GetCurElem()->GetStackObject(), 33);
  // While an error is latched no check tree runs.
  m_tuk.m_count = 0;
  EXPECT_FALSE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4097, nullptr));
  // The refusal comes before anything is pushed or run: tree 4097 would have counted once.
  EXPECT_EQ(m_tuk.m_count, 0);
  EXPECT_EQ(m_tuk.GetStackSize(), 3);

  // A failing operand keeps its own error.
  m_tuk.Reset(m_behavior.get(), 4096);
  EXPECT_FALSE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4101, nullptr));
  EXPECT_EQ(m_tuk.GetError(), 42);
  EXPECT_TRUE(TreeTuk::IsExecutingInMainTuk());

  // A halt: no error, the frames stay, and the object's next tick goes on with them: the halting
  // node runs again, then the marker is popped and the object's own tree goes on.
  m_tuk.Reset(m_behavior.get(), 4096);
  // Brings the object back to its waiting node with 2 iterations, the number checked after the
  // halt.
  ASSERT_TRUE(m_tuk.Simulate(0));
  EXPECT_FALSE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4100, nullptr));
  EXPECT_EQ(m_tuk.GetError(), 0);
  EXPECT_EQ(m_tuk.GetStackSize(), 3);
  EXPECT_EQ(m_tuk.GetIterations(), 2);
  // kOpHalt keeps no state, so the rerun halts once more: the tick is bad again and all three
  // frames are still in place.
  EXPECT_FALSE(m_tuk.Simulate(1));
  EXPECT_EQ(m_tuk.GetStackSize(), 3);
}

TEST_F(TreeTukCheckTest, MainFrameAndHighLevelActionLookPastTheMarker) {
  EXPECT_FALSE(m_tuk.RunCheckTree(m_behavior.get(), 33, 4099, nullptr));
  ASSERT_EQ(m_tuk.GetStackSize(), 3);
  // The yielding check tree leaves a stack to look at: index 0 is the object's frame, 1 the marker
  // and 2 the check tree. Indexes outside 0 to 2 give null.
  StackElem* bottom = m_tuk.GetNthElem(0);
  EXPECT_TRUE(m_tuk.GetNthElem(1)->IsMarker());
  EXPECT_EQ(m_tuk.GetNthElem(1)->GetTreeID(), -1);
  EXPECT_EQ(m_tuk.GetNthElem(3), nullptr);
  EXPECT_EQ(m_tuk.GetNthElem(-1), nullptr);
  // The object's frame at the bottom, although the check tree's frame is the current one.
  EXPECT_EQ(m_tuk.GetMainTukElem(), bottom);
  EXPECT_EQ(m_tuk.GetHighLevelAction(), m_tuk.GetCurElem());  // the marker has no source
  EXPECT_EQ(m_tuk.GetCurrentPrimitive(), kOpYield);
  m_tuk.GetStack().Reset();
  EXPECT_EQ(m_tuk.GetMainTukElem(), nullptr);
  EXPECT_EQ(m_tuk.GetHighLevelAction(), nullptr);
  EXPECT_EQ(m_tuk.GetCurrentPrimitive(), -1);
}

TEST_F(TreeTukTest, ResetClearsTheErrorEvenWithoutAMainTree) {
  Lamp().AddTree(4096, "check",
                 TreeTukTestTree({TreeTukTestNode(kOpTrue, kTreeTukTestRetTrue, 0)}));
  StartLamp();
  m_tuk.SetNoMainTreeTuk(true);
  m_tuk.SetError(kErrTooManyIterations);
  // Refused because of the latched error. The same call succeeds below, once Reset has cleared it.
  EXPECT_FALSE(m_tuk.RunCheckTree(m_behavior.get(), 0, 4096, nullptr));
  m_tuk.Reset(m_behavior.get(), 0);
  EXPECT_EQ(m_tuk.GetError(), 0);
  EXPECT_TRUE(m_tuk.RunCheckTree(m_behavior.get(), 0, 4096, nullptr));
  // The object had no frame of its own, so once the check tree returns nothing is left.
  EXPECT_EQ(m_tuk.GetStackSize(), 0);
}

TEST_F(TreeTukTest, ExhaustedPoolsRaiseAnErrorAndEmptyTheStack) {
  // Endless recursion: without parameters the frame pool runs out, with one parameter each frame
  // also takes a chunk and the chunk pool runs out first.
  Lamp()
      .AddTree(4096, "deeper", TreeTukTestTree({TreeTukTestNode(4096, 0, 0)}))
      .AddTree(4097, "deeperWithParam", TreeTukTestTree({TreeTukTestNode(4097, 0, 0)}, 1));
  StartLamp();
  // The pools are shared, so the checks compare with the use before the recursion instead of with
  // 0.
  const int framesBefore = TreeStack::FramesInUse();
  const int chunksBefore = TreeStack::ChunksInUse();
  for (short tree : {4096, 4097}) {
    SCOPED_TRACE(tree);
    m_tuk.Reset(m_behavior.get(), tree);
    EXPECT_FALSE(m_tuk.Simulate(0));
    EXPECT_EQ(m_tuk.GetError(), kErrTreeCallFailed);
    // Running out of frames or chunks drops the whole stack, not just the failed call, and the
    // counts below show that everything went back to the pools.
    EXPECT_EQ(m_tuk.GetStackSize(), 0);
    EXPECT_EQ(TreeStack::FramesInUse(), framesBefore);
    EXPECT_EQ(TreeStack::ChunksInUse(), chunksBefore);
    // Shows that the pools ended the recursion before the step limit could.
    EXPECT_LT(m_tuk.GetIterations(), TreeTuk::sMaxIterations);
  }
}

// Writes a behaviour as its index in a list.
class TreeTukTestFinder : public BehaviorFinder {
 public:
  // Serves both directions. When writing, the index is searched from the pointer, and a behaviour
  // not in the list is written as 0. When reading, Recon16 replaces that index with the stored
  // one, which is turned back into a pointer, or into null if it lies outside the list.
  void ReconBehavior(ReconBuffer* buffer, Behavior** behavior) override {
    short index = 0;
    for (size_t i = 0; i < m_list.size(); ++i)
      if (m_list[i] == *behavior) index = static_cast<short>(i);
    buffer->Recon16(&index);
    if (buffer->IsReading())
      *behavior = index >= 0 && index < static_cast<short>(m_list.size()) ? m_list[index] : nullptr;
  }
  // The tests put null in slot 0, so index 1 is the fixture's behaviour.
  std::vector<Behavior*> m_list;
};

TEST_F(TreeTukTest, StackSurvivesTheSaveStream) {
  Lamp()
      .AddTree(4096, "a", TreeTukTestTree({TreeTukTestNode(4097, 0, 0)}, 2, 3))
      .AddTree(4097, "b", TreeTukTestTree({TreeTukTestNode(4098, 0, 0)}, 0, 9))
      .AddTree(4098, "c", TreeTukTestTree({TreeTukTestNode(kOpYield, 0, 0)}, 12, 0));
  StartLamp();
  TreeTukTestFinder finder;
  finder.m_list = {nullptr, m_behavior.get()};
  m_tuk.Reset(m_behavior.get(), 4096);
  // Set on the bottom frame before the tick. The two called frames take it over, which is why 21
  // is expected in all three later.
  m_tuk.GetCurElem()->SetStackObject(21);
  ASSERT_TRUE(m_tuk.Simulate(0));
  ASSERT_EQ(m_tuk.GetStackSize(), 3);
  // Gives each slot its own value, such as parameter 2 of frame 2 being 202 and local 2 of frame 1
  // being -102, so that swapped or shifted data cannot compare equal.
  for (int f = 0; f < 3; ++f) {
    StackElem* frame = m_tuk.GetNthElem(static_cast<short>(f));
    for (int i = 0; i < frame->GetNumParams(); ++i)
      frame->SetParam(i, static_cast<short>(f * 100 + i));
    for (int i = 0; i < frame->GetNumLocals(); ++i)
      frame->SetLocal(i, static_cast<short>(-f * 100 - i));
    // More than 16 bits, so a state cut to a word on the way would show.
    frame->SetPrimState(0x12345 * (f + 1));
    frame->SetCurNode(static_cast<short>(f + 4));
  }
  m_tuk.GetNthElem(2)->SetEntryPoint(true);

  const int version = 207;
  ReconBuffer counter;
  // The first pass writes no bytes and just advances the position, which gives the exact size for
  // the buffer of the second pass.
  m_tuk.GetStack().ReconStream(&counter, version, &finder);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  ASSERT_TRUE(m_tuk.GetStack().ReconStream(&writer, version, &finder));
  // Count, zero word, then the first frame: stack object, tree ID and node, little-endian.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
            (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 21, 0, 0x00, 0x10, 4, 0}));

  TestTuk copy;
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  ASSERT_TRUE(copy.GetStack().ReconStream(&reader, version, &finder));
  ASSERT_EQ(copy.GetStackSize(), 3);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    StackElem* a = m_tuk.GetNthElem(static_cast<short>(f));
    StackElem* b = copy.GetNthElem(static_cast<short>(f));
    EXPECT_EQ(b->GetTreeID(), a->GetTreeID());
    EXPECT_EQ(b->GetCurNode(), a->GetCurNode());
    EXPECT_EQ(b->GetStackObject(), 21);
    EXPECT_EQ(b->GetPrimState(), a->GetPrimState());
    EXPECT_EQ(b->GetBehavior(), m_behavior.get());
    EXPECT_EQ(b->IsEntryPoint(), f == 2);
    EXPECT_EQ(std::vector<short>(b->GetParams(), b->GetParams() + b->GetNumParams()),
              std::vector<short>(a->GetParams(), a->GetParams() + a->GetNumParams()));
    EXPECT_EQ(std::vector<short>(b->GetLocals(), b->GetLocals() + b->GetNumLocals()),
              std::vector<short>(a->GetLocals(), a->GetLocals() + a->GetNumLocals()));
  }

  // Every shortened stream fails cleanly and leaves no frames.
  const int framesBefore = TreeStack::FramesInUse();
  // Takes each prefix from empty to one byte short, so the data ends inside each kind of field in
  // turn.
  for (size_t size = 0; size < bytes.size(); ++size) {
    ReconBuffer cut(bytes.data(), static_cast<int>(size), ReconBuffer::kRead);
    EXPECT_FALSE(copy.GetStack().ReconStream(&cut, version, &finder)) << size;
    EXPECT_EQ(copy.GetStackSize(), 0);
  }
  // The starting number included the three frames loaded into the copy. They are gone since the
  // first failed read, and the difference of exactly 3 shows that no partly read stack kept any.
  EXPECT_EQ(TreeStack::FramesInUse(), framesBefore - 3);
  // A frame count far beyond the data is refused before any frame is made.
  std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
  ReconBuffer hugeReader(huge.data(), static_cast<int>(huge.size()), ReconBuffer::kRead);
  // The count reads as 0x7FFFFFFF, with no bytes left for even one frame.
  EXPECT_FALSE(copy.GetStack().ReconStream(&hugeReader, version, &finder));
}

TEST_F(TreeTukTest, OldStackRecordGivesFourParametersAndNoLocals) {
  StartLamp();
  TreeTukTestFinder finder;
  finder.m_list = {nullptr, m_behavior.get()};
  // One frame: tree 4096, node 2, object 7, state 5, a dropped word, parameters 1-4, source 1.
  std::vector<uint8_t> bytes = {1,    0,    0x00, 0x10, 2, 0, 7, 0, 5, 0, 0, 0,
                                0xAA, 0xBB, 1,    0,    2, 0, 3, 0, 4, 0, 1, 0};
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  // In version 24 the count is a 16-bit word with no zero word after it, and the stack object
  // comes after the node instead of before the tree.
  ASSERT_TRUE(m_tuk.GetStack().ReconStream(&reader, 24, &finder));
  ASSERT_EQ(m_tuk.GetStackSize(), 1);
  StackElem* frame = m_tuk.GetCurElem();
  EXPECT_EQ(frame->GetTreeID(), 4096);
  EXPECT_EQ(frame->GetCurNode(), 2);
  EXPECT_EQ(frame->GetStackObject(), 7);
  EXPECT_EQ(frame->GetPrimState(), 5);
  // The record's last word is index 1, which the finder turns into the behaviour.
  EXPECT_EQ(frame->GetBehavior(), m_behavior.get());
  EXPECT_EQ(frame->GetNumLocals(), 0);
  EXPECT_EQ(std::vector<short>(frame->GetParams(), frame->GetParams() + 4),
            (std::vector<short>{1, 2, 3, 4}));
  // Versions up to 10 hold no stack.
  ReconBuffer none(bytes.data(), 0, ReconBuffer::kRead);
  // Succeeds on a buffer of no bytes and leaves the frame from the version-24 record on the stack.
  EXPECT_TRUE(m_tuk.GetStack().ReconStream(&none, 10, &finder));
  EXPECT_EQ(m_tuk.GetStackSize(), 1);
}

// The frame record holds its stack object from version 26 on; a version-25 record starts with the
// tree.
TEST_F(TreeTukTest, FrameRecordsHoldTheStackObjectAboveVersion25) {
  StartLamp();
  struct Case {
    int version;
    std::vector<uint8_t> bytes;
    short stackObject;
  } cases[] = {
      // Count 1, zero word; tree 4096, node 3, no locals, one parameter (9), state 5.
      {25, {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 3, 0, 0, 1, 9, 0, 5, 0, 0, 0}, 0},
      // The same frame after its stack object 7.
      {26, {1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0x00, 0x10, 3, 0, 0, 1, 9, 0, 5, 0, 0, 0}, 7},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.version);
    ReconBuffer reader(c.bytes.data(), static_cast<int>(c.bytes.size()), ReconBuffer::kRead);
    // Null will do for the finder, because these records end with the state and name no behaviour.
    // The position check below confirms that the whole record, and nothing after it, was read.
    ASSERT_TRUE(m_tuk.GetStack().ReconStream(&reader, c.version, nullptr));
    EXPECT_EQ(reader.GetPosition(), static_cast<int>(c.bytes.size()));
    ASSERT_EQ(m_tuk.GetStackSize(), 1);
    StackElem* frame = m_tuk.GetCurElem();
    // A version-25 record has no such field, so the frame gets 0.
    EXPECT_EQ(frame->GetStackObject(), c.stackObject);
    EXPECT_EQ(frame->GetTreeID(), 4096);
    EXPECT_EQ(frame->GetCurNode(), 3);
    ASSERT_EQ(frame->GetNumParams(), 1);
    EXPECT_EQ(frame->GetParams()[0], 9);
    EXPECT_EQ(frame->GetPrimState(), 5);
  }
}

// An expression node: left owner/data, operator, right owner/data.
ObjDbNode TreeTukTestExpr(uint8_t t, uint8_t f, int8_t leftOwner, int16_t leftData, int op,
                          int8_t rightOwner, int16_t rightData) {
  // Code 2 is the expression primitive of the world object run below; as kOpYield it has a
  // different meaning, in TestTuk alone.
  return TreeTukTestNode(2, t, f,
                         ExpressionOperands(leftOwner, leftData, op, rightOwner, rightData));
}

TEST_F(TreeTukTest, WorldObjectCountsThroughItsTreesTickByTick) {
  // main: temp 0 += 1; call "step" with temp 0 as an operand (it doubles its parameter through
  // a local into temp 1); while temp 0 < 100 wait for the next tick and start over, else run
  // opcode 3.
  std::array<uint8_t, 16> callArgs = TreeTukTestWords({0});
  // Word 0 is the index and this byte its owner, so the call passes the current value of temp 0.
  // With 0x04 left out, the callee would get the literal 0.
  callArgs[8] = 8;  // temp 0
  callArgs[12] = 0x04;
  // When temp 0 is 3, "step" copies its parameter 3 to the local, doubles that to 6 and stores 6
  // in temp 1. Owner 7 is a literal, 8 a temp, 9 a parameter and 25 a local. The second entry of
  // the function list names the object's main tree.
  Lamp()
      .AddObject(1, 0x1001)
      .AddFunctions(1, {0, 4096})
      .AddTree(4096, "main",
               TreeTukTestTree(
                   {TreeTukTestExpr(1, 1, 8, 0, 3, 7, 1), TreeTukTestNode(4097, 2, 2, callArgs),
                    TreeTukTestExpr(3, 4, 8, 0, 1, 7, 100), TreeTukTestNode(0, 0, 0),
                    TreeTukTestNode(3, 0, 0)},
                   0, 1))
      .AddTree(4097, "step",
               TreeTukTestTree(
                   {TreeTukTestExpr(1, 1, 25, 0, 5, 9, 0), TreeTukTestExpr(2, 2, 25, 0, 6, 7, 2),
                    TreeTukTestExpr(kTreeTukTestRetTrue, 0, 8, 1, 5, 25, 0)},
                   1, 1));
  StartLamp();
  WaitingTestObject lamp(m_folder->GetSelectorByGUID(0x1001));
  ASSERT_EQ(lamp.GetMainTreeID(), 4096);
  lamp.Reset(lamp.GetBehavior(), lamp.GetMainTreeID());  // the stack starts on the main tree
  for (int tick = 1; tick < 100; ++tick) {
    // Raised to 2 before each tick, so that the drop to 1 can be seen each time.
    lamp.SetData(25, 2);
    ASSERT_TRUE(lamp.Simulate(tick)) << tick;
    EXPECT_EQ(lamp.GetTemp(0), tick);
    EXPECT_EQ(lamp.GetTemp(1), 2 * tick);
    EXPECT_EQ(lamp.GetData(25), 1);  // a good tick lowers the countdown
    // The first tick takes the addition, the call, three nodes of "step", the comparison and the
    // wait: 7 steps. Later ticks first finish the wait they stopped in, which makes 8.
    EXPECT_EQ(lamp.GetIterations(), tick == 1 ? 7 : 8);
  }
  // The 100th tick runs opcode 3, which the plain object has no handler for.
  lamp.SetData(25, 2);
  // Temp 0 is now 100, so the comparison fails and its false target leads to node 4.
  EXPECT_FALSE(lamp.Simulate(100));
  EXPECT_EQ(lamp.GetTreeError(), cXObject::kErrUnknownPrimitive);
  // A failed tick leaves the countdown as it was.
  EXPECT_EQ(lamp.GetData(25), 2);
  // Handling the error resets the object: its stack starts over on the main tree, whose first
  // tick the reset runs.
  lamp.HandleError();
  EXPECT_EQ(lamp.GetTreeError(), 0);
  ASSERT_EQ(lamp.GetStackSize(), 1);
  // 1 and not 101: the temps were cleared before the main tree ran its first tick again, which is
  // also why the step count is back at 7.
  EXPECT_EQ(lamp.GetTemp(0), 1);
  EXPECT_EQ(lamp.GetIterations(), 7);
  EXPECT_TRUE(lamp.Simulate(101));
  EXPECT_EQ(lamp.GetTemp(0), 2);
  EXPECT_EQ(lamp.GetIterations(), 8);
  // Gives the frames back while the object and its behaviour still exist.
  lamp.GetStack().Reset();
}

}  // namespace
