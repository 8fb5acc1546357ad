#include <array>
#include <string>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

constexpr uint16_t kActMainTree = 0x1000;
constexpr uint16_t kActHelperTree = 0x1001;
constexpr uint16_t kActHold = 80;
constexpr short kActPrivateStrings = 300;
constexpr short kActSemiStrings = 301;

class ActObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kActHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  short* GetPersonDataArray() override { return m_person ? m_personData : nullptr; }
  bool m_person = false;
  short m_personData[kNumPersonData] = {};
};

std::vector<PrimitiveHooks::PushedAction> s_actPushed;
bool s_actBusy = false;
std::vector<std::pair<std::string, std::array<short, 4>>> s_actItems;

class ActionPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_previousPrims = cXObject::sPrimitiveHooks;
    s_actPushed.clear();
    s_actItems.clear();
    s_actBusy = false;
    PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
    hooks.addAction = [](const PrimitiveHooks::PushedAction& a) {
      s_actPushed.push_back(a);
      return true;
    };
    hooks.hasCurrentInteraction = [](cXObject*) { return s_actBusy; };
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  // Definition 1 (objects, tree table 5 with entry 3) and 2 (persons); the helper tree returns
  // true when temp 0 is 0. `semiStrings` adds the semi-global set 301.
  void StartAct(bool semiStrings = true, std::vector<ObjDbNode> main = {}) {
    if (main.empty()) main = {ObjDbNode{.code = kActHold}};
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = main;
    ObjDbTree helper;
    std::array<uint8_t, 16> test{};
    test[5] = 2;  // temp 0 == literal 0
    test[6] = cXObject::kOwnerTemp;
    test[7] = cXObject::kOwnerLiteral;
    helper.nodes = {ObjDbNode{.code = 2, .trueTarget = 254, .falseTarget = 255, .operands = test}};
    ObjDbTreeTableEntry entry;
    entry.index = 3;
    entry.actionTree = kActHelperTree;
    Things()
        .SemiGlobal("shared")
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}, {14, 5}}))
        .AddObject(2, 0x3002, LiveDefinition({{18, 2}}))
        .AddFunctions(1, {0, kActMainTree})
        .AddFunctions(2, {0, kActMainTree})
        .AddTreeTable(5, 0, {entry})
        .AddStrings(kActPrivateStrings, {"helper", "", "nothing"})
        .AddLocStrings(kActPrivateStrings, {1})
        .AddTree(kActMainTree, "main", mainTree)
        .AddTree(kActHelperTree, "helper", helper);
    if (semiStrings)
      m_db.Namespace("shared").AddStrings(kActSemiStrings, {"helper", "x"});
    else
      m_db.Namespace("shared").AddStrings(999, {"unused"});
    StartThings();
    m_me = Make<ActObject>(1, 5);
    m_lamp = Make<ActObject>(1, 6);
    m_person = Make<ActObject>(2, 7);
    m_person->m_person = true;
    m_me->Reset(false);
    ASSERT_NE(m_me->GetCurElem(), nullptr);
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // CallNamedTreeParam: table, scope, index, kind.
  static std::array<uint8_t, 16> Named(short table, uint8_t scope, uint8_t index, uint8_t kind) {
    std::array<uint8_t, 16> b{};
    b[0] = static_cast<uint8_t>(static_cast<uint16_t>(table) >> 8);
    b[1] = static_cast<uint8_t>(table);
    b[2] = scope;
    b[4] = index;
    b[5] = kind;
    return b;
  }

  ActObject* m_me = nullptr;
  ActObject* m_lamp = nullptr;
  ActObject* m_person = nullptr;
  PrimitiveHooks m_previousPrims;
};

// ---- Named tree call -------------------------------------------------------------------------

TEST_F(ActionPrimsTest, NamedTreeCallRunsTheNamedTreeAsACheckTree) {
  StartAct();
  Frame()->SetStackObject(6);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 0)), kTreeTrue);  // "helper" on me
  m_me->SetTemp(0, 1);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 0)), kTreeFalse);
  m_lamp->SetTemp(0, 0);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 1)), kTreeTrue);   // on the stack object
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 3, 0)), kTreeFalse);  // "nothing" names no tree
  // Kind 2 calls the tree as a subtree of this object and answers when it has returned.
  m_me->SetTemp(0, 0);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 2)), kTreeContinue);
  EXPECT_EQ(m_me->GetStackSize(), 2);
  EXPECT_EQ(m_me->GetCurElem()->GetStackObject(), 6);
  m_me->PopStackElement();
  EXPECT_EQ(Frame()->GetPrimState(), 1);
  // Kind 3: the tree of the definition whose GUID is in temps 6 and 7, run at once on me.
  m_me->SetTemp(6, 0);
  m_me->SetTemp(7, 0x3002);
  Frame()->SetPrimState(0);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 3)), kTreeContinue);
  EXPECT_EQ(Frame()->GetPrimState(), 1);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 3)), kTreeTrue);  // the last result
  EXPECT_EQ(m_me->GetError(), 0);
}

TEST_F(ActionPrimsTest, NamedTreeCallErrors) {
  StartAct();
  Frame()->SetStackObject(6);
  // Scope 0 from a global tree has no namespace.
  Frame()->SetTreeID(0x0100);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 0, 1, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTreeNamespace);
  Frame()->SetTreeID(kActMainTree);
  m_me->ClearError();
  // A private tree with index 0 or past the set falls back to the semi-global set 301...
  EXPECT_EQ(Run(28, Named(kActSemiStrings, 0, 2, 0)), kTreeFalse);     // "x" names no tree
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 0, 4, 0)), kTreeError);  // no set 300 there
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNamedTreeStringMissing);
  m_me->ClearError();
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 0, 1, 0)), kTreeTrue);  // found in the first
  // An empty string counts as missing; the semi-global set 300 does not exist.
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 0, 2, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNamedTreeStringMissing);
  m_me->ClearError();
  // Kinds outside 0-3: error 21 without stack object, 45 with one.
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 4)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTreeNamespace);
  m_me->ClearError();
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 4)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
  m_me->ClearError();
  // Kind 3 with a GUID that names no definition, even with a stack object.
  Frame()->SetStackObject(6);
  m_me->SetTemp(6, 0x7F);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 3, 1, 3)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTreeNamespace);
}

TEST_F(ActionPrimsTest, NamedTreeCallWithoutTheSemiGlobalSetRaises44) {
  StartAct(false);
  Frame()->SetStackObject(6);
  EXPECT_EQ(Run(28, Named(kActPrivateStrings, 0, 9, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNamedTreeStringMissing);
}

// ---- Push action -----------------------------------------------------------------------------

// PushActionParam: entry, number of the target's parameter or local, priority kind, flags, icon
// local; three stack-variable operands.
std::array<uint8_t, 16> ActPush(uint8_t entry, uint8_t number, uint8_t priority, uint8_t flags,
                                uint8_t icon = 0) {
  std::array<uint8_t, 16> b{};
  b[0] = entry;
  b[1] = number;
  b[2] = priority;
  b[3] = flags;
  b[4] = icon;
  return b;
}

TEST_F(ActionPrimsTest, PushActionQueuesTheTargetsInteractionOnThePerson) {
  StartAct();
  Frame()->SetStackObject(7);
  Frame()->SetParam(1, 6);
  Frame()->SetLocal(0, 6);
  Frame()->SetLocal(1, 7);
  // From an object, priority kind 0 gives 1.
  EXPECT_EQ(Run(13, ActPush(3, 1, 0, 0)), kTreeTrue);
  ASSERT_EQ(s_actPushed.size(), 1u);
  EXPECT_EQ(s_actPushed[0].person, m_person);
  EXPECT_EQ(s_actPushed[0].target, m_lamp);
  EXPECT_EQ(s_actPushed[0].entryIndex, 3);
  EXPECT_EQ(s_actPushed[0].priority, 1);
  EXPECT_FALSE(s_actPushed[0].useStackVars);
  // From a person it is its person-data field 14; kinds 1 to 3 are fixed.
  m_me->m_person = true;
  m_me->m_personData[14] = 61;
  const short priorities[] = {61, 100, 2, 50};
  for (uint8_t kind = 0; kind <= 3; ++kind) {
    EXPECT_EQ(Run(13, ActPush(3, 1, kind, 0)), kTreeTrue);
    EXPECT_EQ(s_actPushed.back().priority, priorities[kind]);
  }
  // Entry from temp 2, target in local 0, stack variables, icon in local 1, flags.
  m_me->SetTemp(2, 3);
  m_me->SetTemp(4, 44);
  auto ops = ActPush(2, 0, 1, 0x40 | 0x02 | 0x80 | 0x01 | 0x08 | 0x10 | 0x20, 1);
  ops[5] = cXObject::kOwnerTemp;
  ops[9] = 4;  // temp 4
  ops[6] = cXObject::kOwnerLiteral;
  ops[11] = 9;
  ops[7] = cXObject::kOwnerTemp;
  ops[13] = 12;  // temp 12 does not exist: its error is latched, the push goes on with 0
  cXObject::sPrimitiveHooks.isAutonomous = [](cXObject*) { return true; };
  EXPECT_EQ(Run(13, ops), kTreeTrue);
  const PrimitiveHooks::PushedAction& a = s_actPushed.back();
  EXPECT_TRUE(a.useStackVars);
  EXPECT_EQ((std::array<short, 4>{a.stackVars[0], a.stackVars[1], a.stackVars[2], a.stackVars[3]}),
            (std::array<short, 4>{1, 44, 9, 0}));
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTempIndex);
  EXPECT_EQ(a.iconObject, m_person);
  EXPECT_TRUE(a.carryNameOver);
  EXPECT_TRUE(a.pushToHead);
  EXPECT_TRUE(a.runAsSub);
  EXPECT_FALSE(a.continuation);
  // A refused push is false.
  cXObject::sPrimitiveHooks.addAction = [](const PrimitiveHooks::PushedAction&) { return false; };
  EXPECT_EQ(Run(13, ActPush(3, 1, 1, 0)), kTreeFalse);
}

TEST_F(ActionPrimsTest, PushActionErrors) {
  StartAct();
  Frame()->SetStackObject(7);
  Frame()->SetParam(0, 6);
  Frame()->SetParam(1, 99);
  Frame()->SetLocal(0, 6);
  const struct {
    std::array<uint8_t, 16> ops;
    short error;
    short stackObject;
  } cases[] = {
      {ActPush(3, 2, 1, 0), cXObject::kErrBadParamIndex, 7},
      {ActPush(3, 2, 1, 0x02), cXObject::kErrBadLocalIndex, 7},
      {ActPush(3, 1, 1, 0), cXObject::kErrNoTargetObject, 7},
      {ActPush(8, 0, 1, 0x40), cXObject::kErrBadTempIndex, 7},
      {ActPush(4, 0, 1, 0), cXObject::kErrNoSuchInteraction, 7},
      {ActPush(3, 0, 1, 0), cXObject::kErrNoStackObject, 0},
      {ActPush(3, 0, 1, 0), cXObject::kErrNotAPerson, 6},
      {ActPush(3, 0, 4, 0), cXObject::kErrBadPriority, 7},
      {ActPush(3, 0, 1, 0x01, 2), cXObject::kErrBadLocalIndex, 7},
      // A continuation onto a person without a current interaction.
      {ActPush(3, 0, 1, 0x04), cXObject::kErrContinuationOnIdlePerson, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    m_me->ClearError();
    Frame()->SetStackObject(c.stackObject);
    EXPECT_EQ(Run(13, c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
  EXPECT_TRUE(s_actPushed.empty());
  // The target must have a tree table: persons have none.
  m_me->ClearError();
  Frame()->SetStackObject(7);
  Frame()->SetParam(0, 7);
  EXPECT_EQ(Run(13, ActPush(3, 0, 1, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoTreeTable);
  // With a current interaction the continuation is queued.
  m_me->ClearError();
  Frame()->SetParam(0, 6);
  s_actBusy = true;
  EXPECT_EQ(Run(13, ActPush(3, 0, 1, 0x04)), kTreeTrue);
  ASSERT_EQ(s_actPushed.size(), 1u);
  EXPECT_TRUE(s_actPushed[0].continuation);
}

// ---- Make action string ----------------------------------------------------------------------

// A menu item made while a menu is collected keeps its icon's shader and whether the icon is
// hidden (a social menu's candidates give theirs).
TEST_F(ActionPrimsTest, AMenuItemKeepsItsIconAndWhetherTheIconIsHidden) {
  StartAct();
  static unsigned int s_icon = 0;
  static bool s_hidden = false;
  cXObject::sPrimitiveHooks.menuInProgress = [] { return true; };
  cXObject::sPrimitiveHooks.makeNewMenuItem = [](const unsigned short*, const short*, StackElem*,
                                                 short, unsigned int icon, bool hidden) {
    s_icon = icon;
    s_hidden = hidden;
  };
  const unsigned short chat[] = {'C', 'h', 'a', 't', 0};
  const short ids[4] = {0, 0, 0, 0};
  m_me->MakeNewActionString(BString2(chat), ids, nullptr, 1, 0xC4A7u, false);
  EXPECT_EQ(s_icon, 0xC4A7u);
  EXPECT_FALSE(s_hidden);
  m_me->MakeNewActionString(BString2(chat), ids, nullptr, 1, 0, true);
  EXPECT_EQ(s_icon, 0u);
  EXPECT_TRUE(s_hidden);
}

TEST_F(ActionPrimsTest, MakeActionStringOnlyWhileAMenuIsCollectedOrInAMainTree) {
  StartAct();
  Frame()->SetStackObject(6);
  m_me->SetTemp(0, 10);
  m_me->SetTemp(1, 11);
  m_me->SetTemp(2, 12);
  static bool s_menu = false;
  s_menu = false;
  cXObject::sPrimitiveHooks.menuInProgress = [] { return s_menu; };
  cXObject::sPrimitiveHooks.makeNewMenuItem = [](const unsigned short* text, const short* args,
                                                 StackElem*, short, unsigned int, bool) {
    std::string narrow;
    for (const unsigned short* c = text; *c != 0; ++c) narrow += static_cast<char>(*c);
    s_actItems.push_back({narrow, {args[0], args[1], args[2], args[3]}});
  };
  // Outside both, nothing is read: even a bad index operand passes.
  TreeTuk::sInMainTuk = false;
  std::array<uint8_t, 16> badOperand{};
  badOperand[2] = 1;
  badOperand[5] = cXObject::kOwnerTemp;
  badOperand[7] = 12;
  EXPECT_EQ(Run(50, badOperand), kTreeTrue);
  EXPECT_EQ(m_me->GetError(), 0);
  // In a menu: index 0 passes the range check and gives the missing-string text.
  s_menu = true;
  m_me->SetData(50, 4);
  std::array<uint8_t, 16> ops{};
  ops[0] = kActPrivateStrings >> 8;
  ops[1] = kActPrivateStrings & 0xFF;
  EXPECT_EQ(Run(50, ops), kTreeTrue);
  ASSERT_EQ(s_actItems.size(), 1u);
  EXPECT_EQ(s_actItems[0].first, "MissingStrSetImpl.h");
  EXPECT_EQ(s_actItems[0].second, (std::array<short, 4>{6, 10, 11, 12}));
  // Past the set's one string: error 99; the operand's failure is kTreeError.
  ops[4] = 2;
  EXPECT_EQ(Run(50, ops), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadStringIndex);
  m_me->ClearError();
  EXPECT_EQ(Run(50, badOperand), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTempIndex);
  TreeTuk::sInMainTuk = true;
}

// ---- Notify stack object ---------------------------------------------------------------------

TEST_F(ActionPrimsTest, NotifyStackObjectWakesAnIdler) {
  // The main tree idles on parameter 1 (a node whose first word names the parameter).
  std::array<uint8_t, 16> idle{};
  idle[1] = 1;
  StartAct(true, {ObjDbNode{.code = 0, .trueTarget = 0, .falseTarget = 0, .operands = idle}});
  m_lamp->Reset(false);
  Frame()->SetStackObject(6);
  m_lamp->GetCurElem()->SetParam(1, 30);
  m_objects->SetIdleStatus(6, 29);
  EXPECT_EQ(Run(49, {}), kTreeTrue);
  EXPECT_EQ(m_lamp->GetCurElem()->GetParam(1), 0);
  EXPECT_EQ(m_objects->GetIdleStatus(6), 0);
  // An idle node naming the parameter past the frame's two.
  m_lamp->GetCurElem()->SetParam(1, 30);
  ASSERT_TRUE(m_lamp->GetCurElem()->AllocArrays(2, 1));
  EXPECT_EQ(Run(49, {}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadParamIndex);
  m_me->ClearError();
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(49, {}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
  // A stack object that is on no idle node is left alone.
  m_me->ClearError();
  Frame()->SetStackObject(7);
  EXPECT_EQ(Run(49, {}), kTreeTrue);
}

}  // namespace
