#include "game/simulator/vm/TreeTuk.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

// Primitives of the test interpreter.
enum TreeTukTestOp : uint16_t {
  kOpTrue = 0,      // true
  kOpFalse = 1,     // false
  kOpYield = 2,     // yields
  kOpHalt = 3,      // halts
  kOpFail = 4,      // kTreeError without an error
  kOpCount = 5,     // counts its runs, true
  kOpRaise = 6,     // latches the error in operand byte 0, kTreeError
  kOpRecord = 7,    // records the frame's parameters, true
  kOpOddResult = 8, // returns 7, which no result code names
  kOpSubtree = 9,   // the first run calls the tree in operand word 0 with primitive state 1 and
                    // continues; the run after the return records the result: true
};

constexpr uint8_t kTreeTukTestRetTrue = 254;
constexpr uint8_t kTreeTukTestRetFalse = 255;

ObjDbNode TreeTukTestNode(uint16_t code, uint8_t t, uint8_t f, std::array<uint8_t, 16> ops = {}) {
  return {.code = code, .trueTarget = t, .falseTarget = f, .operands = ops};
}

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
  std::array<uint8_t, 16> ops{};
  for (size_t i = 0; i < words.size(); ++i) {
    ops[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(words[i]) >> 8);
    ops[2 * i + 1] = static_cast<uint8_t>(words[i]);
  }
  return ops;
}

class TestTuk : public TreeTuk {
 public:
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
        m_recorded.assign(frame->GetParams(), frame->GetParams() + frame->GetNumParams());
        return kTreeTrue;
      case kOpOddResult:
        return 7;
      case kOpSubtree:
        if (frame->GetPrimState() == 0) {
          frame->SetPrimState(1);
          const short tree = static_cast<short>((operands[0] << 8) | operands[1]);
          return Gosub(nullptr, nullptr, tree, false) ? kTreeContinue : kTreeError;
        }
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
    if (owner == 7) {
      *value = data;
      return 1;
    }
    RaiseError(42);
    return -1;
  }
  void PrePop(StackElem* frame) override { ++m_prePops; }
  void StackJustPopped() override { ++m_pops; }

  int m_count = 0;
  int m_prePops = 0;
  int m_pops = 0;
  std::vector<short> m_recorded;
  std::vector<bool> m_subtreeResults;
  std::vector<short> m_errors;
};

class TreeTukTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
  }
  // Starts the catalogue with the trees added to m_db's "lamp" namespace so far.
  void StartLamp() {
    ASSERT_TRUE(Start(m_db));
    m_selector.SetNamespaceID(Namespace("lamp"));
    m_selector.SetSemiNamespaceID(ObjectFolder::kNoNamespace);
    m_selector.SetResFileData(m_folder->FindResFileByString("lamp"));
    ASSERT_TRUE(GetSmartDataFactory()->CreateObject(kIID_Behavior, Namespace("lamp"),
                                                    m_behavior.AsPPVoidParam()));
    m_behavior->Init(nullptr, &m_selector);
    m_tuk.Initialize(4, m_temps);
  }
  ObjDbNamespace& Lamp() { return m_db.Namespace("lamp"); }
  void TearDown() override {
    m_tuk.GetStack().Reset();
    m_behavior = nullptr;
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  ObjectDatabaseWriter m_db;
  ObjSelector m_selector;
  ConsoleAutoRefCount<Behavior> m_behavior;
  short m_temps[TreeTuk::kDefaultArgs] = {11, 12, 13, 14, 15, 16, 17, 18};
  TestTuk m_tuk;
};

TEST_F(TreeTukTest, PrimitiveResultsEndTheTickAsTheySay) {
  const struct {
    uint16_t op;
    bool tick;
    short error;
    short nodeAfter;
  } cases[] = {
      {kOpYield, true, 0, 1},  {kOpHalt, false, 0, 1},     {kOpFail, false, 0, 1},
      {kOpRaise, false, 9, 1}, {kOpOddResult, false, 0, 1},
  };
  // Node 0 counts and goes to node 1, which runs the primitive under test.
  for (const auto& c : cases) {
    std::array<uint8_t, 16> ops{};
    ops[0] = 9;
    Lamp().AddTree(static_cast<uint16_t>(4096 + c.op),
                   "case", TreeTukTestTree({TreeTukTestNode(kOpCount, 1, 1), TreeTukTestNode(c.op, 0, 0, ops)}));
  }
  StartLamp();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    m_tuk.m_count = 0;
    m_tuk.Reset(m_behavior.get(), static_cast<short>(4096 + c.op));
    g_bTreeAssert = 0;
    EXPECT_EQ(m_tuk.Simulate(0), c.tick);
    EXPECT_EQ(m_tuk.GetError(), c.error);
    EXPECT_EQ(g_bTreeAssert, c.error != 0 ? 1 : 0);
    ASSERT_EQ(m_tuk.GetStackSize(), 1);
    EXPECT_EQ(m_tuk.GetCurElem()->GetCurNode(), c.nodeAfter);
    EXPECT_EQ(m_tuk.GetCurrentPrimitive(), c.op);
    EXPECT_EQ(m_tuk.GetIterations(), 2);
    // The node that yielded or halted runs again on the next tick, without the first node.
    m_tuk.ClearError();
    m_tuk.Simulate(1);
    EXPECT_EQ(m_tuk.m_count, 1);
  }
  EXPECT_EQ(m_tuk.m_errors, (std::vector<short>{9, 9}));  // raised again on the rerun
}
}  // namespace
