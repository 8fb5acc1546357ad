/*
 * Feeds the socialization primitive (opcode 79) operand bytes and checks the tree result, the
 * temps, the error and the calls that reach the social managers. Two fake managers stand behind
 * the personSocial hook, one for the running person and one for the partner, and record calls as
 * text. The running object needs a current frame before the primitive can run, so the fixture
 * resets it onto a small main tree and then sets the stack object. One test walks through the
 * operations on a conversation; the other covers adding topics and the order of the checks.
 */
#include <array>
#include <string>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/PersonSocial.h"

namespace {

constexpr uint16_t kSocMainTree = 0x1000;
// The opcode of the main tree's single node, answered below with kTreeYield, so the tree waits
// there and the tests have a frame to work on.
constexpr uint16_t kSocHold = 80;

class SocObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kSocHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  // Switchable so that one definition serves for persons and for the lamp, and a test can turn the
  // running object into a non-person.
  bool IsPerson() const override { return m_person; }
  bool m_person = false;
};

// Answers with fixed values, chosen to differ so that a mixed-up call shows, and logs the calls
// that have arguments or effects worth checking.
class SocManager : public PersonSocial {
 public:
  int GenerateActionMenus(cXObject*) override { return menus; }
  int StartSocializingWith(cXObject*, short action, short topic, uint16_t value,
                           short opportunity) override {
    // Logged in the order action, topic, value, opportunity, which lets the test see which temp or
    // parameter ended up where.
    log.push_back("start " + std::to_string(action) + " " + std::to_string(topic) + " " +
                  std::to_string(value) + " " + std::to_string(opportunity));
    return 1;
  }
  int PreActionUpdate(cXObject*) override { return 0; }
  // Returns 2, not 1, to check that any nonzero answer becomes kTreeTrue.
  int PostActionUpdate(cXObject*) override { return 2; }
  void SocialActionDone(cXObject*, short code) override {
    log.push_back("done " + std::to_string(code));
  }
  void LeaveConversation(bool) override { log.push_back("leave"); }
  short GetSocialFeedback(cXObject*) override { return 42; }
  // Available holds for action 3 alone and accepted for action 4 alone, so swapping the two
  // operations would change a result.
  bool IsActionAvailable(short action, cXObject*) override { return action == 3; }
  bool IsActionAccepted(short action, cXObject*) override { return action == 4; }
  int SetRandomAnimLoopIndex(cXObject*) override { return 0; }
  void ResetSocialAnimRefID() override { log.push_back("reset"); }
  int IsReservingOtherTuk(cXObject*) override { return 0; }
  bool IsReservedByATuk() override { return reserved; }
  int CanStartSocialWithReservedTuk(cXObject*) override { return 1; }
  void AddTopic(uint16_t topic, cXObject* subject) override {
    log.push_back("topic " + std::to_string(topic) + " " + std::to_string(subject->GetObjectID()));
  }
  bool IsInConversationWith(cXObject*) override { return talking; }
  short GetAnimLoopCount() override { return 6; }
  bool CurrentActionRowByte77IsZero() override { return true; }
  bool HasRuleText(int pair, bool partner) override {
    log.push_back("rule " + std::to_string(pair) + (partner ? " partner" : " me"));
    return true;
  }

  std::vector<std::string> log;
  int menus = 0;
  bool reserved = false;
  bool talking = false;
};

// The hook lambda captures nothing, so it finds the current fixture's managers through these
// pointers, set again in each SetUp.
SocManager* s_socMine = nullptr;
SocManager* s_socTheirs = nullptr;

class SocialPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    s_socMine = &m_mine;
    s_socTheirs = &m_theirs;
    m_previousPrims = cXObject::sPrimitiveHooks;
    // ID 5 is the running person and 7 the partner. Any other object gets no manager, which makes
    // person 8 the one without a record.
    cXObject::sPrimitiveHooks.personSocial = [](cXObject* o) -> PersonSocial* {
      if (o->GetObjectID() == 5) return s_socMine;
      return o->GetObjectID() == 7 ? s_socTheirs : nullptr;
    };
    cXObject::sPrimitiveHooks.authorMode = [] { return s_socAuthor; };
    s_socAuthor = false;
    ObjDbTree mainTree;
    // Four parameters, because starting a conversation reads numbers 1 to 3.
    mainTree.params = 4;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kSocHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kSocMainTree})
        .AddTree(kSocMainTree, "main", mainTree);
    StartThings();
    // The four objects share one definition; the lamp, ID 6, keeps m_person false.
    m_me = Make<SocObject>(1, 5);
    m_lamp = Make<SocObject>(1, 6);
    m_person = Make<SocObject>(1, 7);
    m_recordless = Make<SocObject>(1, 8);
    m_me->m_person = true;
    m_person->m_person = true;
    m_recordless->m_person = true;
    // Reset has to come before Frame is used, since Frame returns the current stack element.
    m_me->Reset(false);
    Frame()->SetStackObject(7);
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  int Run(const std::array<uint8_t, 16>& ops) {
    return m_me->TryElement(Frame(), 79, ops.data());
  }

  static bool s_socAuthor;
  SocManager m_mine;
  SocManager m_theirs;
  SocObject* m_me = nullptr;
  SocObject* m_lamp = nullptr;
  SocObject* m_person = nullptr;
  SocObject* m_recordless = nullptr;
  PrimitiveHooks m_previousPrims;
};
bool SocialPrimTest::s_socAuthor = false;

TEST_F(SocialPrimTest, OperationsOnTheConversation) {
  // Temps 2 and 5 hold the actions 3 and 4. The operand bytes below name the temps, not the
  // actions.
  m_me->SetTemp(2, 3);
  m_me->SetTemp(5, 4);
  Frame()->SetParam(1, 11);
  Frame()->SetParam(2, -1);
  Frame()->SetParam(3, 13);
  // {10, 2} reads action 3 from temp 2 and is available, while {10, 5} reads action 4 and is not.
  // {3} turns the manager's 2 into kTreeTrue, and {23} and {200} succeed without reaching a
  // manager's operation.
  const struct {
    std::array<uint8_t, 16> ops;
    int result;
  } cases[] = {
      {{0}, kTreeFalse},        {{1, 2}, kTreeTrue},      {{2}, kTreeFalse},
      {{3}, kTreeTrue},         {{4, 0, 5}, kTreeTrue},   {{5}, kTreeTrue},
      {{6, 0, 0, 6}, kTreeTrue}, {{7, 0, 0, 7}, kTreeFalse}, {{9, 2}, kTreeTrue},
      {{10, 2}, kTreeTrue},     {{10, 5}, kTreeFalse},    {{11, 5}, kTreeTrue},
      {{12}, kTreeFalse},       {{14}, kTreeFalse},       {{15}, kTreeTrue},
      {{16}, kTreeFalse},       {{19}, kTreeFalse},       {{20}, kTreeFalse},
      {{21}, kTreeFalse},       {{22}, kTreeTrue},        {{23}, kTreeTrue},
      {{200}, kTreeTrue},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(c.ops), c.result) << "operation " << int(c.ops[0]);
  EXPECT_EQ(m_me->GetTemp(6), 42);
  EXPECT_EQ(m_me->GetTemp(7), 0) << "no conversation: the temp stays";
  // The first start shows temp 2, then parameters 1 to 3, with -1 arriving as 65535. The second
  // comes from operation 9 and has zeros for topic and value.
  EXPECT_EQ(m_mine.log, (std::vector<std::string>{"start 3 11 65535 13", "done 4", "leave",
                                                  "start 3 0 0 13", "reset"}));
  // In a conversation with the partner.
  m_mine.log.clear();
  m_mine.talking = true;
  // The same operands failed above; with the conversation on, temp 7 receives the loop count 6.
  EXPECT_EQ(Run({7, 0, 0, 7}), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(7), 6);
  EXPECT_EQ(Run({16}), kTreeTrue);
  EXPECT_EQ(Run({19}), kTreeTrue);
  for (uint8_t op : {12, 13, 17, 18}) EXPECT_EQ(Run({op}), kTreeTrue);
  EXPECT_EQ(m_mine.log, (std::vector<std::string>{"rule 0 me", "rule 1 me", "rule 0 partner",
                                                  "rule 1 partner"}));
  // Only the partner's manager reserved.
  m_theirs.reserved = true;
  // This person's manager is not reserved, so the true answer has to come from the partner's.
  EXPECT_EQ(Run({21}), kTreeTrue);
  // None of the operations above, the refused ones included, may have raised an error.
  EXPECT_EQ(m_me->GetError(), 0);
}

TEST_F(SocialPrimTest, TopicsAndChecks) {
  // Add topic on an object that is not a person: the receiver is the object of temp (bytes 8-9).
  m_me->m_person = false;
  // Bytes 8 and 9 name temp 3, which holds ID 7; bytes 4 and 5 give topic 1 * 256 + 2 = 258.
  m_me->SetTemp(3, 7);
  EXPECT_EQ(Run({8, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 3}), kTreeTrue);
  EXPECT_EQ(m_theirs.log, (std::vector<std::string>{"topic 258 7"}));
  s_socAuthor = true;
  EXPECT_EQ(Run({8, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 3}), kTreeTrue);
  // The count stays at the one topic from the first run, although the result was again kTreeTrue.
  EXPECT_EQ(m_theirs.log.size(), 1u) << "author mode adds nothing";
  s_socAuthor = false;
  // Operation 23 does nothing when the checks pass, so the errors in the first four rows come
  // purely from the person, partner and manager checks.
  const struct {
    std::array<uint8_t, 16> ops;
    bool person;
    short stackObject;
    short error;
  } cases[] = {
      {{23}, false, 7, cXObject::kErrNotAPerson},
      {{23}, true, 0, cXObject::kErrNoStackObject},
      {{23}, true, 6, cXObject::kErrNotAPerson},
      {{23}, true, 8, cXObject::kErrNoSuchNeighbor},
      {{8, 0, 0, 0, 0, 0, 0, 0, 0, 4}, true, 7, cXObject::kErrNoSuchNeighbor},  // temp 4 = 0
      {{8, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true, 7, cXObject::kErrNotAPerson},      // the lamp
      // Temp numbers above 7.
      {{8, 0, 0, 0, 0, 0, 0, 0, 0, 8}, true, 7, cXObject::kErrBadTempIndex},
      {{8, 0, 0, 0, 0, 0, 0, 0, 1, 0}, true, 7, cXObject::kErrBadTempIndex},
      {{1, 8}, true, 7, cXObject::kErrBadTempIndex},
      {{4, 0, 8}, true, 7, cXObject::kErrBadTempIndex},
      {{7, 0, 0, 8}, true, 7, cXObject::kErrBadTempIndex},
  };
  // Temp 1 names the lamp, which exists but is not a person; temp 4 names no object at all.
  m_me->SetTemp(1, 6);
  m_me->SetTemp(4, 0);
  for (const auto& c : cases) {
    m_me->m_person = c.person;
    Frame()->SetStackObject(c.stackObject);
    m_me->ClearError();
    EXPECT_EQ(Run(c.ops), kTreeError) << int(c.ops[0]);
    EXPECT_EQ(m_me->GetError(), c.error) << int(c.ops[0]);
  }
}

}  // namespace
