/*
 * Runs the person-related primitives of cXObject through TryElement and checks the tree result
 * together with what reaches the primitive hooks. The fixture swaps the static hooks for recorders
 * that write into the s_pp globals, then makes an acting object, a lamp and a person whose shared
 * main tree only yields, so the acting object keeps a live frame. The tests fill an operand block,
 * set temps or the frame's stack object, run a numbered code and read the recorders. Hooks and
 * recorders outlive a test, so SetUp resets them and TearDown puts the earlier hooks back.
 */
#include <array>
#include <limits>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

constexpr uint16_t kPpMainTree = 0x1000;
constexpr uint16_t kPpHold = 80;

class PpObject : public cXObject {
 public:
  using cXObject::cXObject;
  // The hold code yields on every attempt, so the main tree stays on its one node; other codes go
  // on to the implementation under test.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kPpHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  // A plain flag, so a test can turn the acting object into a person halfway, as
  // SpawnMoodletErrors does.
  bool IsPerson() const override { return m_person; }
  bool m_person = false;
};

std::vector<std::pair<cXObject*, PrimitiveHooks::MoodletRequest>> s_ppMoodlets;
bool s_ppMoodletAnswer = true;
std::vector<PrimitiveHooks::InfluenceRecord> s_ppInfluences;
std::vector<cXObject*> s_ppRemoved;
PrimitiveHooks::FundsAnswer s_ppFundsAnswer = PrimitiveHooks::kFundsFound;
// Acts as the family's balance: the read hook hands it out and the write hook updates it.
int32_t s_ppFunds = 0;
std::vector<std::pair<short, int32_t>> s_ppFundsSet;

class PersonPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // Copied before the recorders go in, since this static is shared with whatever runs next.
    m_previousPrims = cXObject::sPrimitiveHooks;
    s_ppMoodlets.clear();
    s_ppMoodletAnswer = true;
    s_ppInfluences.clear();
    s_ppRemoved.clear();
    s_ppFundsAnswer = PrimitiveHooks::kFundsFound;
    s_ppFunds = 0;
    s_ppFundsSet.clear();
    PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
    hooks.moodlet = [](cXObject* person, const PrimitiveHooks::MoodletRequest& r) {
      s_ppMoodlets.push_back({person, r});
      return s_ppMoodletAnswer;
    };
    hooks.addInfluence = [](const PrimitiveHooks::InfluenceRecord& r) {
      s_ppInfluences.push_back(r);
    };
    hooks.removeInfluence = [](cXObject* o) { s_ppRemoved.push_back(o); };
    // The amount is filled in whatever the answer, so the error cases depend on the answer alone.
    hooks.familyFunds = [](cXObject*, short, int32_t* funds) {
      *funds = s_ppFunds;
      return s_ppFundsAnswer;
    };
    hooks.setFamilyFunds = [](cXObject*, short id, int32_t funds) {
      s_ppFundsSet.push_back({id, funds});
      s_ppFunds = funds;
    };
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kPpHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddObject(2, 0x3002, LiveDefinition({{18, 2}}))
        .AddFunctions(1, {0, kPpMainTree})
        .AddFunctions(2, {0, kPpMainTree})
        .AddTree(kPpMainTree, "main", mainTree);
    StartThings();
    // The second argument is the object ID that the tests use in operands and stack objects: 5
    // acts, 6 is the lamp, 7 is the person.
    m_me = Make<PpObject>(1, 5);
    m_lamp = Make<PpObject>(1, 6);
    m_person = Make<PpObject>(2, 7);
    m_person->m_person = true;
    // Reset starts the main tree; without a current element afterwards Frame() would be null and
    // no primitive could run.
    m_me->Reset(false);
    ASSERT_NE(m_me->GetCurElem(), nullptr);
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Calls the primitive directly, past the tree runner, so the value returned is the primitive's
  // own result.
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // Bytes 4 and 5 name temps counted from one, with zero for none. Byte 6 makes the stack object
  // the target; with zero the acting object is the target.
  static std::array<uint8_t, 16> Moodlet(uint8_t op, uint8_t first = 0, uint8_t second = 0,
                                         uint8_t ofStackObject = 1) {
    return {op, 93, 65, 2, first, second, ofStackObject};
  }
  // Budget of a literal amount; flags as the low byte of bytes 4-5.
  static std::array<uint8_t, 16> Budget(short amount, uint8_t flags) {
    std::array<uint8_t, 16> b{};
    // The amount is stored high byte first: -7 is 0xFFF9, so byte 2 is 0xFF and byte 3 is 0xF9.
    b[0] = static_cast<uint8_t>(cXObject::kOwnerLiteral);
    b[2] = static_cast<uint8_t>(static_cast<uint16_t>(amount) >> 8);
    b[3] = static_cast<uint8_t>(amount);
    b[5] = flags;
    return b;
  }

  PpObject* m_me = nullptr;
  PpObject* m_lamp = nullptr;
  PpObject* m_person = nullptr;
  PrimitiveHooks m_previousPrims;
};

TEST_F(PersonPrimsTest, SpawnMoodletAddsRemovesTestsAndRetimesOnThePerson) {
  Frame()->SetStackObject(7);
  // Add without temps: both values forever.
  EXPECT_EQ(Run(74, Moodlet(0)), kTreeTrue);
  ASSERT_EQ(s_ppMoodlets.size(), 1u);
  // These refer into the vector, which the next recorded call may reallocate, so they are read
  // only before the next Run.
  const auto& [person, added] = s_ppMoodlets[0];
  EXPECT_EQ(person, m_person);
  EXPECT_EQ(added.operation, PrimitiveHooks::MoodletRequest::kAdd);
  EXPECT_EQ(added.first, 0x7FFFFFFF);
  EXPECT_EQ(added.second, 0x7FFFFFFF);
  EXPECT_EQ(added.name, 93);
  EXPECT_EQ(added.origin, 65);
  EXPECT_EQ(added.axis, 2);
  // Temps 0 and 7 (bytes 1 and 8): the second value is in minutes.
  m_me->SetTemp(0, 12);
  m_me->SetTemp(7, 3);
  EXPECT_EQ(Run(74, Moodlet(0, 1, 8)), kTreeTrue);
  EXPECT_EQ(s_ppMoodlets.back().second.first, 12);
  // Temp 7 holds 3, and 3 * 60 = 180; the first value passes unscaled.
  EXPECT_EQ(s_ppMoodlets.back().second.second, 180);
  // Adjust: temp 0 = 250 is a factor of 2.5; the manager's answer decides.
  m_me->SetTemp(0, 250);
  EXPECT_EQ(Run(74, Moodlet(3)), kTreeTrue);
  EXPECT_FLOAT_EQ(s_ppMoodlets.back().second.factor, 2.5f);
  s_ppMoodletAnswer = false;
  EXPECT_EQ(Run(74, Moodlet(3)), kTreeFalse);
  EXPECT_EQ(Run(74, Moodlet(2)), kTreeFalse);
  EXPECT_EQ(Run(74, Moodlet(1)), kTreeTrue);  // removing always passes
  s_ppMoodletAnswer = true;
  EXPECT_EQ(Run(74, Moodlet(2)), kTreeTrue);
  // The count is taken first to show that operation 9 returns true without reaching the hook.
  const size_t before = s_ppMoodlets.size();
  EXPECT_EQ(Run(74, Moodlet(9)), kTreeTrue);  // other operations do nothing
  EXPECT_EQ(s_ppMoodlets.size(), before);
  EXPECT_EQ(m_me->GetError(), 0);
}

TEST_F(PersonPrimsTest, SpawnMoodletErrors) {
  const struct {
    std::array<uint8_t, 16> ops;
    short stackObject;
    short error;
  } cases[] = {
      {Moodlet(0), 0, cXObject::kErrNoStackObject},
      {Moodlet(0), 6, cXObject::kErrNotAPerson},
      // An object that is not a person, without byte 6.
      {Moodlet(2, 0, 0, 0), 7, cXObject::kErrNotAPerson},
      // Temp numbers above 7 (bytes 9).
      {Moodlet(0, 9, 0), 7, cXObject::kErrBadTempIndex},
      {Moodlet(0, 0, 9), 7, cXObject::kErrBadTempIndex},
  };
  for (const auto& c : cases) {
    Frame()->SetStackObject(c.stackObject);
    // Cleared for each row, so an error left by the row before cannot satisfy the check.
    m_me->ClearError();
    EXPECT_EQ(Run(74, c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
  // The bad rows stop before the hook is called.
  EXPECT_TRUE(s_ppMoodlets.empty());
  // A person's own moodlet, without byte 6.
  m_me->m_person = true;
  // The stack object is still 7 from the last row, yet the record must name m_me because byte 6 is
  // zero.
  EXPECT_EQ(Run(74, Moodlet(1, 0, 0, 0)), kTreeTrue);
  ASSERT_EQ(s_ppMoodlets.size(), 1u);
  EXPECT_EQ(s_ppMoodlets[0].first, m_me);
}

TEST_F(PersonPrimsTest, PassiveInfluenceRegistersAndRemoves) {
  m_me->SetTemp(0, 11);
  m_me->SetTemp(1, 22);
  m_me->SetTemp(2, 40);
  std::array<uint8_t, 16> ops{};
  ops[1] = 6;  // the lamp, by a literal
  ops[2] = static_cast<uint8_t>(cXObject::kOwnerLiteral);
  // The byte is read as signed: 0xFE is 254 - 256 = -2.
  ops[3] = 0xFE;  // -2
  ops[4] = 3;
  ops[5] = 4;  // temp 2 (packed)
  ops[6] = 0x60;  // trigger and lockout, custom filter
  ops[7] = 93;
  ops[8] = 65;
  // Bytes 10 and 11 are filled although this filter does not use them, so a template index of 0
  // shows that they were ignored.
  ops[10] = 0x01;
  ops[11] = 0x02;
  ops[12] = 2;
  short owner = 0, data = 0;
  // Decoding the packed byte here makes a change of packing fail at this point and not as a
  // puzzling reach further down.
  cXObject::GetShortComboValue(ops[5], &owner, &data);
  ASSERT_EQ(owner, cXObject::kOwnerTemp) << "the packed byte names temp 2";
  ASSERT_EQ(data, 2);
  EXPECT_EQ(Run(65, ops), kTreeTrue);
  ASSERT_EQ(s_ppInfluences.size(), 1u);
  PrimitiveHooks::InfluenceRecord r = s_ppInfluences[0];
  EXPECT_EQ(r.object, m_lamp);
  EXPECT_EQ(r.firstCode, -2);
  EXPECT_EQ(r.secondCode, 3);
  EXPECT_EQ(r.reach, 32) << "a reach of 40 is lowered to 32";
  EXPECT_EQ(r.trigger, 11);
  EXPECT_EQ(r.lockout, 22);
  EXPECT_EQ(r.moodletName, 93);
  EXPECT_EQ(r.moodletOrigin, 65);
  EXPECT_EQ(r.templateIndex, 0);
  EXPECT_EQ(r.limitation, 2);
  // Reach 32 stays; the template filter (bit 7 only) takes bytes 10-11 and no moodlet; room wins.
  m_me->SetTemp(2, 32);
  ops[6] = 0x80;
  // 3 has both low bits set, and the lower one decides: the limitation comes out as 1, where 2
  // alone gave 2.
  ops[12] = 3;
  EXPECT_EQ(Run(65, ops), kTreeTrue);
  r = s_ppInfluences.back();
  EXPECT_EQ(r.reach, 32);
  EXPECT_EQ(r.trigger, 0);
  EXPECT_EQ(r.templateIndex, 0x0102);
  EXPECT_EQ(r.moodletName, 208);
  EXPECT_EQ(r.limitation, 1);
  // Code 5 removes.
  ops[4] = 5;
  EXPECT_EQ(Run(65, ops), kTreeTrue);
  ASSERT_EQ(s_ppRemoved.size(), 1u);
  EXPECT_EQ(s_ppRemoved[0], m_lamp);
  // Still two records: the removal did not register anything as well.
  EXPECT_EQ(s_ppInfluences.size(), 2u);
  // A failed object operand clears the stack object.
  Frame()->SetStackObject(7);
  ops[2] = static_cast<uint8_t>(cXObject::kOwnerTemp);
  ops[1] = 9;
  EXPECT_EQ(Run(65, ops), kTreeError);
  EXPECT_EQ(Frame()->GetStackObject(), 0);
}

TEST_F(PersonPrimsTest, BudgetTestsAndChangesTheFamilysFunds) {
  Frame()->SetStackObject(7);
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Taking 101 from 100 is refused and the funds stay at 100. Adding still works in debt, as -20 +
  // 5 gives -15, but adding 0 there is refused.
  const struct {
    int32_t funds;
    short amount;
    uint8_t flags;  // bit 0 just test, bit 1 add
    int result;
    int32_t after;
  } cases[] = {
      {100, 100, 0, kTreeTrue, 0},
      {100, 101, 0, kTreeFalse, 100},
      {-20, 5, 2, kTreeTrue, -15},
      {-20, 0, 2, kTreeFalse, -20},
      {100, 50, 1, kTreeTrue, 100},
      {100, 101, 1, kTreeFalse, 100},
      {kMax - 2, 5, 2, kTreeTrue, kMax},  // saturates, never wraps
      {0, -7, 0, kTreeTrue, 7},           // subtracting a negative amount adds
  };
  for (const auto& c : cases) {
    s_ppFunds = c.funds;
    s_ppFundsSet.clear();
    EXPECT_EQ(Run(25, Budget(c.amount, c.flags)), c.result) << c.funds << " " << c.amount;
    EXPECT_EQ(s_ppFunds, c.after) << c.funds << " " << c.amount;
    // Comparing the funds alone would miss a write of the same value, so refusals and bare tests
    // must show no call to the write hook.
    if (c.result == kTreeFalse || (c.flags & 1) != 0) {
      EXPECT_TRUE(s_ppFundsSet.empty());
    }
  }
  EXPECT_EQ(m_me->GetError(), 0);
}

TEST_F(PersonPrimsTest, BudgetErrors) {
  // Bit 2 of the flags takes the stack object number as a record ID, so 40, for which no object is
  // made, gets past the checks that stop 0 and 6.
  const struct {
    short stackObject;
    uint8_t flags;
    PrimitiveHooks::FundsAnswer answer;
    short error;
  } cases[] = {
      {0, 0, PrimitiveHooks::kFundsFound, cXObject::kErrNoStackObject},
      {6, 0, PrimitiveHooks::kFundsFound, cXObject::kErrNotAPerson},
      {7, 0, PrimitiveHooks::kFundsNoRecord, cXObject::kErrNoSuchNeighbor},
      {7, 0, PrimitiveHooks::kFundsNoFamily, cXObject::kErrNoFamily},
      {40, 4, PrimitiveHooks::kFundsNoRecord, cXObject::kErrNoSuchNeighbor},
      {40, 4, PrimitiveHooks::kFundsNoFamily, cXObject::kErrNoFamily},
  };
  for (const auto& c : cases) {
    Frame()->SetStackObject(c.stackObject);
    s_ppFundsAnswer = c.answer;
    m_me->ClearError();
    // Adding is forced on, so a lack of funds cannot be what fails the row.
    EXPECT_EQ(Run(25, Budget(1, c.flags | 2)), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
  EXPECT_TRUE(s_ppFundsSet.empty());
  // A record by ID needs no live person.
  s_ppFundsAnswer = PrimitiveHooks::kFundsFound;
  s_ppFunds = 10;
  // The stack object is still 40 from the last row; 10 + 1 = 11 is written under that ID.
  EXPECT_EQ(Run(25, Budget(1, 4 | 2)), kTreeTrue);
  ASSERT_EQ(s_ppFundsSet.size(), 1u);
  EXPECT_EQ(s_ppFundsSet[0], (std::pair<short, int32_t>{40, 11}));
}

TEST_F(PersonPrimsTest, CommodityDeltaOnAnObjectAndTheTutorial) {
  EXPECT_EQ(Run(29, {}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotForObjects);
  m_me->ClearError();
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  ASSERT_NE(objects, nullptr);
  // Byte 0 is the request: 0 takes the tutorial role, 1 releases it, and 2 is an error.
  EXPECT_EQ(Run(10, {1}), kTreeFalse) << "nothing to release";
  EXPECT_EQ(Run(10, {0}), kTreeTrue);
  EXPECT_EQ(objects->GetTutorialObject(), m_me);
  // Another object neither takes nor releases it.
  const std::array<uint8_t, 16> take{0}, release{1};
  // The lamp runs the code on m_me's frame, so the differing answer depends on the object running
  // it and not on the frame.
  EXPECT_EQ(m_lamp->TryElement(Frame(), 10, take.data()), kTreeFalse);
  EXPECT_EQ(m_lamp->TryElement(Frame(), 10, release.data()), kTreeFalse);
  EXPECT_EQ(objects->GetTutorialObject(), m_me);
  EXPECT_EQ(Run(10, {1}), kTreeTrue);
  EXPECT_EQ(objects->GetTutorialObject(), nullptr);
  EXPECT_EQ(Run(10, {2}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTutorialRequest);
}

}  // namespace
