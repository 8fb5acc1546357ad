/*
 * Exercises the memory primitive through the normal opcode dispatch, using one person as the
 * caller, a second person and a lamp that is no person. The fixture starts the main tree on the
 * caller so that a frame exists, then points that frame's stack object and locals at the other
 * two. The tests build operand records, run them against this frame and read back temp 3 and the
 * error code. The first test covers calls that succeed, the second a table of calls that must
 * fail.
 */
#include <array>

#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

constexpr uint16_t kMemMainTree = 0x1000;
constexpr uint16_t kMemHold = 80;

class MemObject : public cXObject {
 public:
  using cXObject::cXObject;
  // The main tree's one node uses this code. Yielding keeps that node from finishing, and the
  // tests need the frame to stay current; other codes take the base dispatch.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kMemHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  // Settable so that a case can turn the caller into a non-person.
  bool m_person = false;
};

class MemoryPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kMemHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kMemMainTree})
        .AddTree(kMemMainTree, "main", mainTree);
    StartThings();
    m_me = Make<MemObject>(1, 5);
    m_lamp = Make<MemObject>(1, 6);
    m_person = Make<MemObject>(1, 7);
    m_me->m_person = true;
    m_person->m_person = true;
    m_me->Reset(false);
    Frame()->SetStackObject(7);
    // Local 0 names the second person and local 1 the lamp, so the local byte selects a valid or
    // an invalid partner for kinds 2 and 3.
    Frame()->SetLocal(0, 7);
    Frame()->SetLocal(1, 6);
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // Operation, pair kind, memory number, flags, local; the value in temp 3 (or a literal).
  static std::array<uint8_t, 16> Memory(uint8_t op, uint8_t kind, uint8_t number, uint8_t flags = 0,
                                        uint8_t local = 0, bool literal = false) {
    // The last two bytes form the big-endian data word 3: temp 3 for a temp owner, the number 3
    // for a literal. The rest of the array is zero.
    return {op,
            kind,
            number,
            flags,
            local,
            static_cast<uint8_t>(literal ? cXObject::kOwnerLiteral : cXObject::kOwnerTemp),
            0,
            3};
  }

  MemObject* m_me = nullptr;
  MemObject* m_lamp = nullptr;
  MemObject* m_person = nullptr;
};

TEST_F(MemoryPrimTest, TheStoreKeepsNothingButTheChecksHold) {
  m_me->SetTemp(3, 7);
  EXPECT_EQ(Run(63, Memory(1, 0, 2)), kTreeTrue);  // set 7
  m_me->SetTemp(3, 5);
  EXPECT_EQ(Run(63, Memory(0, 0, 2)), kTreeTrue);  // get: still 0
  EXPECT_EQ(m_me->GetTemp(3), 0);
  m_me->SetTemp(3, 5);
  EXPECT_EQ(Run(63, Memory(4, 1, 200)), kTreeTrue);  // dominant: any number, -1
  EXPECT_EQ(m_me->GetTemp(3), -1);
  m_me->SetTemp(3, 20);
  // Temp 3 is an input for add and subtract and is not written back, so it still holds 20 after
  // both calls.
  EXPECT_EQ(Run(63, Memory(2, 2, 7)), kTreeTrue);  // add, clamped; the value stays
  EXPECT_EQ(Run(63, Memory(3, 3, 0)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(3), 20);
  // By record IDs the pair needs no live objects, only a person for kinds 0 and 1.
  Frame()->SetStackObject(99);
  EXPECT_EQ(Run(63, Memory(0, 2, 1, 2)), kTreeTrue);
  // 26 and 56 pass whatever their operands.
  EXPECT_EQ(Run(26, {0xFF, 0xFF, 0xFF}), kTreeTrue);
  EXPECT_EQ(Run(56, {0xFF, 0xFF, 0xFF}), kTreeTrue);
  EXPECT_EQ(m_me->GetError(), 0);
}

TEST_F(MemoryPrimTest, MemoryErrors) {
  // Makes the temp-addressed number 9, beyond the limit of 7, for the case that reads its number
  // from temp 1.
  m_me->SetTemp(1, 9);
  const struct {
    std::array<uint8_t, 16> ops;
    short value;
    short stackObject;
    bool mePerson;
    short error;
  } cases[] = {
      {Memory(1, 0, 2), 8, 7, true, cXObject::kErrOperandOutOfRange},
      {Memory(1, 0, 2), -1, 7, true, cXObject::kErrOperandOutOfRange},
      {Memory(0, 0, 8), 0, 7, true, cXObject::kErrOperandOutOfRange},
      {Memory(0, 0, 1, 1), 0, 7, true, cXObject::kErrOperandOutOfRange},  // temp 1 = 9
      {Memory(0, 0, 8, 1), 0, 7, true, cXObject::kErrBadTempIndex},
      {Memory(0, 0, 2, 0, 0, true), 0, 7, true, cXObject::kErrNotWritable},
      {Memory(0, 0, 2), 0, 0, true, cXObject::kErrNoStackObject},
      {Memory(0, 0, 2), 0, 6, true, cXObject::kErrNotAPerson},
      {Memory(0, 1, 2), 0, 7, false, cXObject::kErrNotAPerson},
      {Memory(0, 2, 2, 0, 1), 0, 7, true, cXObject::kErrNotAPerson},  // local 1: the lamp
      {Memory(0, 3, 2, 0, 2), 0, 7, true, cXObject::kErrBadLocalIndex},
      {Memory(0, 0, 2, 2), 0, 7, false, cXObject::kErrNotAPerson},
  };
  for (const auto& c : cases) {
    m_me->SetTemp(3, c.value);
    m_me->m_person = c.mePerson;
    Frame()->SetStackObject(c.stackObject);
    // Clears the error of the preceding case, so that the code compared below comes from this run.
    m_me->ClearError();
    EXPECT_EQ(Run(63, c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
}

}  // namespace
