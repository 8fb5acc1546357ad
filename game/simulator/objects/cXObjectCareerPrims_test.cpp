#include <array>
#include <string>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/PersonGoals.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"

namespace {

constexpr uint16_t kCarMainTree = 0x1000;
constexpr uint16_t kCarHold = 80;

// The hold element yields, so the main tree stays on its one node and the object keeps a current
// frame to run primitives on. Other codes go to the real TryElement. The person flag can be
// switched in the middle of a test.
class CarObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kCarHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  bool m_person = false;
};

// A record's managers that log what they are asked.
class CarGoals : public PersonGoals {
 public:
  // With cancelAtOnce the answer arrives while the node is still inside its offer, which is the
  // case that depends on the order of the node's steps.
  void SelectCareer() override {
    log.push_back("select");
    // A choice with nothing to offer is cancelled before the offer returns.
    if (cancelAtOnce) cXObject::SetOverrideDialogReturnCode(kTreeFalse);
  }
  void SelectCareer(short career) override { log.push_back("select " + std::to_string(career)); }
  // The three selected values differ, so a mix-up of temps 0 to 2 would show.
  short GetCareerIDSelected() override { return 12; }
  short GetJobLevelSelected() override { return 3; }
  short GetPartTimeSelected() override { return 1; }
  void LeaveCareer(int type, bool flag) override {
    log.push_back("leave " + std::to_string(type) + (flag ? " F" : ""));
    // Leaving really ends the job here, so a later GetCareerID reports no career.
    career = 0;
  }
  // Yield is a result that no other career command returns here, so seeing it proves that the
  // value is passed through.
  int AtWorkUpdate() override { return kTreeYield; }
  void UpdateJobLevel(short level, bool) override { log.push_back("level " + std::to_string(level)); }
  void AddSchoolGrade(uint8_t grade) override { log.push_back("grade " + std::to_string(grade)); }
  short GetCareerID(bool) override { return career; }
  void JoinCareer(short c, short level, bool flag) override {
    log.push_back("join " + std::to_string(c) + " " + std::to_string(level) + (flag ? " F" : ""));
    career = c;
  }
  short HasOpportunityRequest(cXObject*) override { return request; }
  short HasOpportunityTargetInteraction(int type, uint8_t value, cXObject*) override {
    log.push_back("has " + std::to_string(type) + " " + std::to_string(value));
    return 9;
  }
  short GetOpportunityTargetInteraction(int, uint8_t, cXObject*, uint8_t extra) override {
    // Echoes the third value, so the test decides through a temp whether the answer is 0.
    return extra;
  }
  // The cast wraps as a byte does: 296 becomes 40.
  uint8_t GetTargetInteractionTime(int n) override { return static_cast<uint8_t>(n); }
  void SetTargetInteractionTime(int n, uint8_t t) override {
    log.push_back("time " + std::to_string(n) + " " + std::to_string(t));
  }
  bool IsTargetInteractionDone(int n) override { return n == 4; }
  void SetTargetInteractionDone(int n, bool done) override {
    log.push_back("done " + std::to_string(n) + (done ? " yes" : " no"));
  }
  bool HasLifetimeReward(int reward) override { return reward == 0x0102; }

  std::vector<std::string> log;
  short career = 0;
  short request = 0;
  bool cancelAtOnce = false;
};

// The hook lambdas below capture nothing and so cannot reach the fixture; they find its goals
// through this pointer.
CarGoals* s_carGoals = nullptr;

class CareerPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    s_carGoals = &m_goals;
    m_previousPrims = cXObject::sPrimitiveHooks;
    // Objects 5 and 7 have a record by object, while ID 6 has one only by ID. That makes object 6
    // usable both for the lookup by ID and as a person without a record.
    cXObject::sPrimitiveHooks.personGoals = [](cXObject* o) -> PersonGoals* {
      return o->GetObjectID() == 7 || o->GetObjectID() == 5 ? s_carGoals : nullptr;
    };
    cXObject::sPrimitiveHooks.neighborGoals = [](short id) -> PersonGoals* {
      return id == 6 ? s_carGoals : nullptr;
    };
    QueltDialogPrimitive::sAsker = {};
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kCarHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kCarMainTree})
        .AddTree(kCarMainTree, "main", mainTree);
    StartThings();
    m_me = Make<CarObject>(1, 5);
    m_lamp = Make<CarObject>(1, 6);
    m_person = Make<CarObject>(1, 7);
    m_person->m_person = true;
    // The two objects that run primitives are reset so that they have a current frame. Object 7
    // only serves as the stack object and needs none.
    m_me->Reset(false);
    m_lamp->Reset(false);
    Frame()->SetStackObject(7);
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    QueltDialogPrimitive::sAsker = {};
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Bytes left out of the list are zero, so {5} is command 5 with its flag and all other operands
  // off.
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    return m_me->TryElement(Frame(), code, ops.data());
  }

  CarGoals m_goals;
  CarObject* m_me = nullptr;
  CarObject* m_lamp = nullptr;
  CarObject* m_person = nullptr;
  PrimitiveHooks m_previousPrims;
};

TEST_F(CareerPrimsTest, CareerCommands) {
  m_me->SetTemp(0, 21);
  m_me->SetTemp(1, 4);
  // Join while employed: leave with type 0 first.
  m_goals.career = 3;
  EXPECT_EQ(Run(75, {5, 0, 0, 0, 0, 1}), kTreeTrue);
  EXPECT_EQ(m_goals.log, (std::vector<std::string>{"leave 0 F", "join 21 4 F"}));
  m_goals.log.clear();
  m_goals.career = 0;
  EXPECT_EQ(Run(75, {5}), kTreeTrue);
  EXPECT_EQ(m_goals.log, (std::vector<std::string>{"join 21 4"}));
  m_goals.log.clear();
  EXPECT_EQ(Run(75, {1, 2, 0, 0, 0, 2}), kTreeTrue);  // flag F only for a byte of 1
  EXPECT_EQ(Run(75, {3}), kTreeTrue);
  EXPECT_EQ(Run(75, {4, 0, 0, 0, 9}), kTreeTrue);
  EXPECT_EQ(Run(75, {2}), kTreeYield);
  EXPECT_EQ(m_goals.log, (std::vector<std::string>{"leave 2", "level 21", "grade 9"}));
  // The record by ID: the stack object's ID names it.
  Frame()->SetStackObject(6);
  // Object 6 is no person, yet byte 2 finds its record by ID. The next run, without that byte,
  // fails the person test on the same object.
  EXPECT_EQ(Run(75, {4, 0, 1, 0, 1}), kTreeTrue);
  EXPECT_EQ(Run(75, {4, 0, 0, 0, 1}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson);
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(75, {4}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
  Frame()->SetStackObject(7);
  // 6 is the first value after the last career command.
  EXPECT_EQ(Run(75, {6}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadControlCommand);
}

// Follows one question through its states: offered, still open, answered but left alone by others,
// taken by the asker, then asked again and refused. Each step depends on the static state left by
// the one before.
TEST_F(CareerPrimsTest, TheCareerChoiceIsAModalQuestion) {
  m_me->SetTemp(0, 8);
  // Byte 3 makes the offer name the career in temp 0, here 8.
  EXPECT_EQ(Run(75, {0, 0, 0, 1}), kTreeHalt);
  EXPECT_EQ(m_goals.log, (std::vector<std::string>{"select 8"}));
  EXPECT_TRUE(cXObject::sbModalDialogDisplayed);
  EXPECT_EQ(Run(75, {0}), kTreeHalt);
  EXPECT_EQ(m_goals.log.size(), 1u) << "offered once";
  // Another command leaves a pending answer pending.
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
  EXPECT_EQ(Run(75, {1}), kTreeTrue);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  // Another object's choice node neither offers nor takes it.
  m_lamp->GetCurElem()->SetStackObject(7);
  // An operand block of zeros is command 0, the career choice, run this time by the lamp's own
  // node.
  EXPECT_EQ(m_lamp->TryElement(m_lamp->GetCurElem(), 75, std::array<uint8_t, 16>{}.data()),
            kTreeHalt);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  EXPECT_EQ(m_lamp->GetTemp(0), 0);
  // The asker takes it: the choice into temps 0 to 2.
  EXPECT_EQ(Run(75, {0}), kTreeTrue);
  EXPECT_EQ((std::array<short, 3>{m_me->GetTemp(0), m_me->GetTemp(1), m_me->GetTemp(2)}),
            (std::array<short, 3>{12, 3, 1}));
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  // Code 0 pending: false, temps untouched, cleared.
  EXPECT_EQ(Run(75, {0}), kTreeHalt);
  cXObject::SetOverrideDialogReturnCode(kTreeFalse);
  // A marker that would be overwritten by 12 if a false answer copied the selection.
  m_me->SetTemp(0, 44);
  EXPECT_EQ(Run(75, {0}), kTreeFalse);
  EXPECT_EQ(m_me->GetTemp(0), 44);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
}

// A choice answered while it is being offered (nothing to offer) is taken on the node's next run:
// the node goes false instead of waiting for an answer that already came.
TEST_F(CareerPrimsTest, ACareerChoiceAnsweredAtOnceIsTakenOnTheNextRun) {
  m_goals.cancelAtOnce = true;
  // The first run halts even though the answer is already there, because a pending answer is read
  // only at the start of a run.
  EXPECT_EQ(Run(75, {0}), kTreeHalt);
  // The node set this flag just before the offer, so giving the answer is what cleared it.
  EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
  EXPECT_EQ(Run(75, {0}), kTreeFalse);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  // One entry for two runs: the second took the answer and did not offer again.
  EXPECT_EQ(m_goals.log, (std::vector<std::string>{"select"}));
}

TEST_F(CareerPrimsTest, OpportunityCommands) {
  // Names the operand bytes in order. Byte 6 stays 0, and the last argument is byte 7, which makes
  // command 7 read its value from a temp.
  auto ops = [](uint8_t command, uint8_t a, uint8_t b, uint8_t c, uint8_t result, uint8_t temps,
                uint8_t cTemp = 0) {
    return std::array<uint8_t, 16>{command, a, b, c, result, temps, 0, cTemp};
  };
  m_me->m_person = true;
  // 297 is the first number past the range. It has to come from a temp because a byte operand
  // cannot hold it.
  m_me->SetTemp(1, 297);
  EXPECT_EQ(Run(78, ops(4, 1, 0, 0, 2, 1)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadOpportunity);
  m_me->ClearError();
  m_me->SetTemp(1, 296);
  EXPECT_EQ(Run(78, ops(4, 1, 0, 0, 2, 1)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(2), static_cast<short>(uint8_t(296)));
  EXPECT_EQ(Run(78, ops(4, 255, 0, 0, 2, 0)), kTreeTrue) << "a byte value is always in range";
  // Byte 3 is 5 and byte 7 is 0, so the 5 itself means done. Two lines on, with byte 7 set, the
  // same 5 names a temp that holds 0, and the mark is taken off.
  EXPECT_EQ(Run(78, ops(7, 9, 0, 5, 0, 0)), kTreeTrue);
  m_me->SetTemp(5, 0);
  EXPECT_EQ(Run(78, ops(7, 9, 0, 5, 0, 0, 1)), kTreeTrue);
  // Only the low byte is passed on, so 0x1FF is logged as time 255.
  m_me->SetTemp(3, 0x1FF);
  EXPECT_EQ(Run(78, ops(5, 9, 0, 3, 0, 0)), kTreeTrue);
  EXPECT_EQ(Run(78, ops(6, 4, 0, 0, 0, 0)), kTreeTrue);
  EXPECT_EQ(Run(78, ops(6, 5, 0, 0, 0, 0)), kTreeFalse);
  // The value comes from temp 6 and is cut to its low byte, 5. Temp 1 still holds 296 from above,
  // which gives the logged "has 296 5".
  m_me->SetTemp(6, 0x305);
  EXPECT_EQ(Run(78, ops(2, 1, 6, 0, 0, 1)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 9);
  m_me->SetTemp(3, 0);
  EXPECT_EQ(Run(78, ops(3, 1, 2, 3, 0, 0)), kTreeFalse);
  EXPECT_EQ(m_goals.log, (std::vector<std::string>{"done 9 yes", "done 9 no", "time 9 255",
                                                   "has 296 5"}));
  EXPECT_EQ(Run(78, ops(1, 0, 0, 0, 0, 0)), kTreeTrue);
  // Command 0 asks the stack-object person's opportunities.
  EXPECT_EQ(Run(78, ops(0, 0, 0, 0, 4, 0)), kTreeFalse);
  m_goals.request = 17;
  EXPECT_EQ(Run(78, ops(0, 0, 0, 0, 4, 0)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(4), 17);
  // Temp numbers above 7 and commands above 7.
  EXPECT_EQ(Run(78, ops(0, 0, 0, 0, 8, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTempIndex);
  EXPECT_EQ(Run(78, ops(4, 8, 0, 0, 0, 1)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTempIndex);
  EXPECT_EQ(Run(78, ops(8, 0, 0, 0, 0, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadControlCommand);
}

TEST_F(CareerPrimsTest, NonPersonsAndLifetimeRewards) {
  // The loop includes 8, which is no valid command: the person test comes first, so it too reports
  // that the object is not a person.
  for (uint8_t command = 0; command <= 8; ++command) {
    m_me->ClearError();
    EXPECT_EQ(Run(78, {command}), kTreeError);
    EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson) << int(command);
  }
  EXPECT_EQ(Run(81, {0x01, 0x02}), kTreeTrue);
  EXPECT_EQ(Run(81, {0x01, 0x03}), kTreeFalse);
  Frame()->SetStackObject(6);
  EXPECT_EQ(Run(81, {0x01, 0x02}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson);
  m_lamp->m_person = true;  // a person without record
  EXPECT_EQ(Run(81, {0x01, 0x02}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoSuchNeighbor);
}

}  // namespace
