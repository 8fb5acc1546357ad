/*
 * Runs the relationship primitive, code 24, against a small in-memory book of likings. One object
 * is the caller, a second is its stack object and a third is not a person, and each target is
 * named through the operand bytes that Rel builds. One test covers queries, reading and adding,
 * the other the errors of naming a person. The relations hook is static, so the fixture saves it
 * and puts it back.
 */
#include <array>
#include <map>
#include <utility>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/PersonRelations.h"

namespace {

constexpr uint16_t kRelMainTree = 0x1000;
// The main tree's only node yields on this code, which keeps the frame available for direct calls.
constexpr uint16_t kRelHold = 80;

// Stand-in records: only their addresses are used.
Neighbor* RelRecord(int n) { return reinterpret_cast<Neighbor*>(static_cast<uintptr_t>(0x1000 + n * 16)); }

class RelObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kRelHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  // -1 counts as a person but gives a null record, so "not a person" and "no record" can be tested
  // apart.
  bool IsPerson() const override { return m_record != 0; }
  Neighbor* GetNeighbor() override { return m_record > 0 ? RelRecord(m_record) : nullptr; }
  int m_record = 0;  // 0 not a person, -1 a person without record
};

// Records 1 (parent) and 2 (child) know each other; record 3 is a stranger.
class RelBook : public PersonRelations {
 public:
  Neighbor* FindNeighborByID(short id) override {
    return id >= 1 && id <= 3 ? RelRecord(id) : nullptr;
  }
  bool GetRelationship(Neighbor* a, Neighbor* b, bool create) override {
    // emplace leaves an existing entry alone, so asking to create a known pair does not reset its
    // liking. The key is ordered: a to b and b to a are separate entries.
    if (create) liking.emplace(std::make_pair(a, b), 0.0f);
    return liking.count({a, b}) != 0;
  }
  // Fixed at 4 so that the operand 4 matches and 3 does not, whatever the type byte says.
  int GetCurrentLTR(Neighbor*, Neighbor*) override { return 4; }
  bool IsRelationshipOfType(Neighbor*, Neighbor*, int type) override { return type == 2; }
  bool IsCaregiverOf(Neighbor* a, Neighbor* b) override { return a == RelRecord(1) && b == RelRecord(2); }
  bool IsParentTo(Neighbor* a, Neighbor* b) override { return a == RelRecord(1) && b == RelRecord(2); }
  bool IsSiblingTo(Neighbor*, Neighbor*) override { return false; }
  // The [] of a map inserts an absent key, so a read for strangers would make them known. The
  // primitive avoids this by asking GetRelationship first.
  float GetLiking(Neighbor* a, Neighbor* b) override { return liking[{a, b}]; }
  void UpdateLiking(Neighbor* a, Neighbor* b, float change) override { liking[{a, b}] += change; }

  // The two directions hold different values, which shows in which order the primitive passes the
  // persons.
  std::map<std::pair<Neighbor*, Neighbor*>, float> liking = {
      {{RelRecord(1), RelRecord(2)}, 12.75f}, {{RelRecord(2), RelRecord(1)}, -3.5f}};
};

class RelationshipPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_previousPrims = cXObject::sPrimitiveHooks;
    // Set after the copy above; the book is a member and outlives the runs of the test.
    cXObject::sPrimitiveHooks.relations = &m_book;
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kRelHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kRelMainTree})
        .AddTree(kRelMainTree, "main", mainTree);
    StartThings();
    m_me = Make<RelObject>(1, 5);
    m_child = Make<RelObject>(1, 7);
    m_lamp = Make<RelObject>(1, 6);
    // The caller is record 1, the parent, and object 7 is record 2, the child. The lamp keeps 0
    // and so is no person.
    m_me->m_record = 1;
    m_child->m_record = 2;
    m_me->Reset(false);
    Frame()->SetStackObject(7);
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Unlike a run with ClearError before it, this keeps earlier errors, so one check at the end of
  // a test covers all its runs.
  int Run(const std::array<uint8_t, 16>& ops) { return m_me->TryElement(Frame(), 24, ops.data()); }
  // First target (kind, index), second target, LTR, type, by record, operation, local, create.
  static std::array<uint8_t, 16> Rel(uint8_t k1, uint8_t i1, uint8_t k2, uint8_t i2, uint8_t ltr,
                                     uint8_t type, uint8_t byRecord, uint8_t op, uint8_t local = 0,
                                     uint8_t create = 0) {
    // The operand bytes after the tenth stay zero.
    return {k1, i1, k2, i2, ltr, type, byRecord, op, local, create};
  }

  RelBook m_book;
  RelObject* m_me = nullptr;
  RelObject* m_child = nullptr;
  RelObject* m_lamp = nullptr;
  PrimitiveHooks m_previousPrims;
};

TEST_F(RelationshipPrimTest, QueriesLikingAndChanges) {
  // Apart from the results, the rows pin down precedence: with byte 4 set to 4 the answer is true
  // although type 1 alone was false one row earlier.
  const struct {
    std::array<uint8_t, 16> ops;
    int result;
  } cases[] = {
      {Rel(0, 0, 1, 0, 0, 2, 0, 0), kTreeTrue},      // friends
      {Rel(0, 0, 1, 0, 0, 2, 0, 0xFF), kTreeTrue},   // 0xFF is a query
      {Rel(0, 0, 1, 0, 0, 1, 0, 0), kTreeFalse},     // not enemies
      {Rel(0, 0, 1, 0, 4, 1, 0, 0), kTreeTrue},      // the long-term state
      {Rel(0, 0, 1, 0, 3, 2, 0, 0), kTreeFalse},
      {Rel(1, 0, 0, 0, 0, 8, 0, 0), kTreeTrue},      // the child's parent is me
      {Rel(0, 0, 1, 0, 0, 8, 0, 0), kTreeFalse},     // swapped
      {Rel(0, 0, 1, 0, 0, 7, 0, 0), kTreeTrue},
      {Rel(0, 0, 1, 0, 0, 6, 0, 0), kTreeTrue},
      {Rel(0, 0, 1, 0, 0, 9, 0, 0), kTreeFalse},
      {Rel(0, 0, 1, 0, 0, 0, 0, 0), kTreeFalse},
      {Rel(0, 0, 1, 0, 0, 10, 0, 0), kTreeFalse},
      {Rel(0, 0, 3, 2, 0, 2, 1, 0), kTreeFalse},     // a stranger by record (temp 2 = 3)
      {Rel(0, 0, 1, 0, 0, 2, 0, 3), kTreeFalse},     // another operation
  };
  // Has to be set before the loop, since the row with kind 3, index 2 reads it as record 3.
  m_me->SetTemp(2, 3);
  for (const auto& c : cases) EXPECT_EQ(Run(c.ops), c.result) << int(c.ops[5]);
  // The liking, truncated; a stranger's is 0.
  EXPECT_EQ(Run(Rel(0, 0, 1, 0, 0, 0, 0, 2)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 12);
  EXPECT_EQ(Run(Rel(1, 0, 0, 0, 0, 0, 0, 2)), kTreeTrue);
  // The persons are swapped, so this reads the other entry: -3.5 is cut to -3, not rounded down to
  // -4.
  EXPECT_EQ(m_me->GetTemp(0), -3);
  EXPECT_EQ(Run(Rel(0, 0, 3, 2, 0, 0, 1, 2)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 0);
  // Adding liking by a local; strangers only with byte 9.
  Frame()->SetLocal(1, 5);
  // Local 1 holds 5, so 12.75 becomes 17.75.
  EXPECT_EQ(Run(Rel(0, 0, 1, 0, 0, 0, 0, 1, 1)), kTreeTrue);
  EXPECT_FLOAT_EQ((m_book.liking[{RelRecord(1), RelRecord(2)}]), 17.75f);
  // Taken before the refused call, because the book's size reveals an entry inserted by mistake.
  const size_t known = m_book.liking.size();
  EXPECT_EQ(Run(Rel(0, 0, 3, 2, 0, 0, 1, 1, 1)), kTreeFalse);
  EXPECT_EQ(m_book.liking.size(), known) << "nothing changed";
  // With the create byte set the pair starts at 0, and adding 5 gives 5.0.
  EXPECT_EQ(Run(Rel(0, 0, 3, 2, 0, 0, 1, 1, 1, 1)), kTreeTrue);
  EXPECT_FLOAT_EQ((m_book.liking[{RelRecord(1), RelRecord(3)}]), 5.0f);
  // The false results above, such as the refused stranger, raise no error.
  EXPECT_EQ(m_me->GetError(), 0);
}

TEST_F(RelationshipPrimTest, TargetErrors) {
  // Most rows name the valid child first, so the error must come from the second target. The last
  // row has two valid persons who know each other and fails only on local 2, as the frame has just
  // locals 0 and 1.
  const struct {
    std::array<uint8_t, 16> ops;
    int meRecord;
    short error;
  } cases[] = {
      {Rel(0, 0, 1, 0, 0, 2, 0, 0), 0, cXObject::kErrNotAPerson},
      {Rel(0, 0, 1, 0, 0, 2, 0, 0), -1, cXObject::kErrNoSuchNeighbor},
      {Rel(1, 0, 2, 2, 0, 2, 0, 0), 1, cXObject::kErrBadLocalIndex},
      {Rel(1, 0, 3, 8, 0, 2, 0, 0), 1, cXObject::kErrBadTempIndex},
      {Rel(1, 0, 2, 0, 0, 2, 0, 0), 1, cXObject::kErrNotAPerson},     // local 0 = 6, the lamp
      {Rel(1, 0, 3, 0, 0, 2, 1, 0), 1, cXObject::kErrNoSuchNeighbor}, // record 40
      {Rel(1, 0, 4, 0, 0, 2, 1, 0), 1, cXObject::kErrNoSuchNeighbor}, // other kinds: 0
      {Rel(0, 0, 1, 0, 0, 0, 0, 1, 2), 1, cXObject::kErrBadLocalIndex},
  };
  // These two feed the rows with kinds 2 and 3: 6 is the lamp's object ID, and 40 is a record the
  // book does not have.
  Frame()->SetLocal(0, 6);
  m_me->SetTemp(0, 40);
  for (const auto& c : cases) {
    m_me->m_record = c.meRecord;
    // Cleared for each row so that an error left by the row before cannot satisfy the check.
    m_me->ClearError();
    EXPECT_EQ(Run(c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
}

}  // namespace
