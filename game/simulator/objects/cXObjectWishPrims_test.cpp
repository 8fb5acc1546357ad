#include <array>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/PersonWishes.h"

namespace {

constexpr uint16_t kWishMainTree = 0x1000;
constexpr uint16_t kWishHold = 80;

class WishObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Yields on the one node of the main tree, so the tree never finishes and its frame stays on the
  // stack. Other codes go to the real primitives.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kWishHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
};

// Events 10 (target and number) and 11 (neither); record 40 exists.
class WishBook : public PersonWishes {
 public:
  bool GetEvent(uint16_t event, bool* hasTarget, bool* hasNumber) override {
    *hasTarget = *hasNumber = event == 10;
    return event == 10 || event == 11;
  }
  // Returns 3 where NotifyRecord gives 9, so temp 7 tells which way a notification went.
  short NotifyAll(int which, const Notification& n) override {
    sent.push_back({which, n});
    return 3;
  }
  bool NotifyRecord(short id, const Notification& n, short* result) override {
    if (id != 40) return false;
    sent.push_back({id, n});
    *result = 9;
    return true;
  }
  bool ForceNewTree(short id, short tree, int* result) override {
    if (id != 40) return false;
    // Logged even for tree 5, which then gets result 0. The call still returns true because the
    // record exists, which separates a refusal from an error.
    trees.push_back(tree);
    *result = tree == 5 ? 0 : 1;
    return true;
  }
  std::vector<std::pair<int, Notification>> sent;
  std::vector<short> trees;
};

class WishPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // Saved before the recorder goes in, so that TearDown can put back exactly what was there.
    m_previousPrims = cXObject::sPrimitiveHooks;
    cXObject::sPrimitiveHooks.wishes = &m_book;
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kWishHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kWishMainTree})
        .AddTree(kWishMainTree, "main", mainTree);
    StartThings();
    m_me = Make<WishObject>(1, 5);
    // Starts the main tree. Frame() relies on the stack element this leaves behind.
    m_me->Reset(false);
  }
  void TearDown() override {
    // The hooks point at a member of this fixture and must not outlive it.
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Operand bytes that a test does not list are zero.
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    return m_me->TryElement(Frame(), code, ops.data());
  }

  WishBook m_book;
  WishObject* m_me = nullptr;
  PrimitiveHooks m_previousPrims;
};

TEST_F(WishPrimsTest, NotificationsReachTheirReceivers) {
  m_me->SetTemp(0, 21);
  m_me->SetTemp(1, -2);
  // Event 10 with target temp 0 and number temp 1 (packed bytes 2 and 3).
  Frame()->SetStackObject(40);
  EXPECT_EQ(Run(66, {0, 10, 2, 3}), kTreeTrue);
  ASSERT_EQ(m_book.sent.size(), 1u);
  EXPECT_EQ(m_book.sent[0].first, 40);
  EXPECT_EQ(m_book.sent[0].second.event, 10);
  EXPECT_EQ(m_book.sent[0].second.target, 21);
  EXPECT_EQ(m_book.sent[0].second.number, -2);
  EXPECT_EQ(m_me->GetTemp(7), 9);
  // Event 11 takes no operands: target and number stay 0; groups by -3 to -1.
  for (short group : {-3, -2, -1}) {
    Frame()->SetStackObject(group);
    EXPECT_EQ(Run(66, {0, 11, 2, 3}), kTreeTrue);
    EXPECT_EQ(m_book.sent.back().first, group);
    EXPECT_EQ(m_book.sent.back().second.target, 0);
    EXPECT_EQ(m_me->GetTemp(7), 3);
  }
  // Errors: no such event, receiver 0 or a missing record, a failed operand.
  const struct {
    std::array<uint8_t, 16> ops;
    short receiver;
    short error;
  } cases[] = {
      {{0, 12}, 40, cXObject::kErrNoSuchWishEvent},
      {{0, 10, 2, 3}, 0, cXObject::kErrNoSuchNeighbor},
      {{0, 10, 2, 3}, 41, cXObject::kErrNoSuchNeighbor},
      {{0, 11}, -4, cXObject::kErrNoSuchNeighbor},
  };
  for (const auto& c : cases) {
    Frame()->SetStackObject(c.receiver);
    // Without this an error from the case before could pass for the expected one.
    m_me->ClearError();
    EXPECT_EQ(Run(66, c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
}

TEST_F(WishPrimsTest, AWishTreeChangeAsksTheRecordsWishes) {
  m_me->SetTemp(2, 40);
  m_me->SetTemp(0, 5);
  // Tree 0x0107, the record in temp 2.
  EXPECT_EQ(Run(67, {0x01, 0x07, 0, 2, static_cast<uint8_t>(cXObject::kOwnerTemp), 0}), kTreeTrue);
  // The tree in the packed byte 1 (temp 0 = 5): refused by the record's wishes.
  EXPECT_EQ(Run(67, {0, 2, 0, 2, static_cast<uint8_t>(cXObject::kOwnerTemp), 1}), kTreeFalse);
  // Both requests reached the record, the refused one included, and the second shows the value of
  // temp 0 instead of the literal word 2.
  EXPECT_EQ(m_book.trees, (std::vector<short>{0x0107, 5}));
  m_me->SetTemp(2, 41);
  // Byte 5 is 0, so the tree is the plain word 2. The error comes from record 41, which does not
  // exist.
  EXPECT_EQ(Run(67, {0, 2, 0, 2, static_cast<uint8_t>(cXObject::kOwnerTemp), 0}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoSuchNeighbor);
}

}  // namespace
