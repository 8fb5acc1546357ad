/*
 * Runs opcodes 57 to 60 and 68 on a live object and compares the result code, the error, the temps
 * and the requests that reach the game screens. The fixture puts logging doubles in the place of
 * the global flow and household services, builds a person (object 7) and a lamp (object 6), and
 * puts the services back afterwards. A test sets temps and the doubles' answers, packs an operand
 * record and hands it to Run. Opcode 68 needs several runs: one opens a screen and halts, an
 * answer is posted in static dialog state, and a later run of the asking object reads it.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/JobHUDControls.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"

namespace {

constexpr uint16_t kHudMainTree = 0x1000;
// An opcode that HudObject answers itself; the main tree is built from nodes of this code alone.
constexpr uint16_t kHudHold = 80;
constexpr short kOwnerTemp = cXObject::kOwnerTemp;
constexpr short kOwnerLiteral = cXObject::kOwnerLiteral;

class HudObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Yields on the hold code, so the main tree never runs a real primitive by itself. Other codes
  // go on to cXObject, which is where the primitives under test are reached.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kHudHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  // The pointer is made from a plain number and refers to no Neighbor, so it may be compared with
  // null but must not be dereferenced.
  Neighbor* GetNeighbor() override {
    return m_hasRecord ? reinterpret_cast<Neighbor*>(static_cast<uintptr_t>(0x4400)) : nullptr;
  }
  // Both flags start false, which is how the lamp stays; SetUp raises them for m_me, and the table
  // tests lower them row by row.
  bool m_person = false;
  bool m_hasRecord = false;
};

// The screens as the primitives see them: each request is logged, the answers are set by the test.
class HudScreens : public GameFlowService {
 public:
  bool HasHudTarget() override { return hud; }
  // Matches by object ID and for player 0 only, so a test makes the person non-primary by changing
  // primaryObject instead of building another object.
  bool IsPrimaryTuk(cXObject* person, int player) override {
    return player == 0 && person != nullptr && person->GetObjectID() == primaryObject;
  }
  bool RequestHUD(int type, int jobLevel, int flags) override {
    // The request is logged before the answer is given, so a refused request still shows in calls.
    // HasHudTarget and IsPrimaryTuk log nothing, which means an empty list proves that the
    // primitive stopped before asking for a HUD.
    Log("request " + std::to_string(type) + " " + std::to_string(jobLevel) + " " +
        std::to_string(flags));
    return accept;
  }
  bool AddHUDControl(int controlType, int instance, short* control) override {
    // The new control is written even when the request is refused. That lets the refused row show
    // that the primitive keeps the number out of the operand: temp 3 stays 5 and does not become
    // 12.
    Log("add " + std::to_string(controlType) + " " + std::to_string(instance));
    *control = newControl;
    return accept;
  }
  bool RemoveHUDControl(int instance, int control) override {
    Log("remove " + std::to_string(instance) + " " + std::to_string(control));
    return accept;
  }
  bool ApplyMotiveCurveArray(uint32_t space, short curve) override {
    Log("curves " + std::to_string(space) + " " + std::to_string(curve));
    return accept;
  }
  int ManageHUD(int instance, int operation, int player) override {
    // Gives a number, not a bool: the manage test expects kTreeTrue for 3 and kTreeFalse for 0.
    Log("manage " + std::to_string(instance) + " " + std::to_string(operation) + " " +
        std::to_string(player));
    return accept ? 3 : 0;
  }
  bool CreateTukPickerTarget(int filter, int skill, int flags, bool checkBoxA) override {
    // The suffix A appears only when the check box is set, so "picker 15 3 0 A" and "picker 15 3
    // 0" are different requests to the comparison.
    Log("picker " + std::to_string(filter) + " " + std::to_string(skill) + " " +
        std::to_string(flags) + (checkBoxA ? " A" : ""));
    return inGame;
  }
  bool LaunchRuqInGame(int mode, cXObject* person) override {
    // Reads the person's ID without a null check, so the primitive has to have found its person
    // before it calls this.
    Log("ruq " + std::to_string(mode) + " " + std::to_string(person->GetObjectID()));
    return inGame;
  }
  bool CreateTownView(int mode, int first, int second) override {
    Log("town " + std::to_string(mode) + " " + std::to_string(first) + " " +
        std::to_string(second));
    return inGame;
  }
  bool StartShopping(int shop, short stackObject) override {
    Log("shop " + std::to_string(shop) + " " + std::to_string(stackObject));
    return inGame;
  }
  bool CreateInGameTarget(int target) override {
    Log("target " + std::to_string(target));
    return inGame;
  }
  InGameResult GetInGameResult() override { return result; }
  // Has no answer to give, but is logged so that the naming row can check the order: the ID is set
  // first, then the mode is opened.
  void SetNeighborToBeNamed(short id) override { Log("name " + std::to_string(id)); }
  bool GotoXamMode(int mode, int lot, int extra) override {
    Log("xam " + std::to_string(mode) + " " + std::to_string(lot) + " " + std::to_string(extra));
    return accept;
  }
  bool CustomUiMode(int kind) override {
    Log("mode " + std::to_string(kind));
    return accept;
  }

  void Log(const std::string& call) { calls.push_back(call); }
  // Requests in the order they arrived; the tests clear it before the step they want to look at.
  std::vector<std::string> calls;
  bool hud = true;
  // Answers the picker, creation, town, shopping and target requests, while accept answers the HUD
  // requests, the motive curves and the two mode requests.
  bool inGame = true;
  bool accept = true;
  short primaryObject = 7;
  // Differs from the 5 that the add test puts in temp 3, so a stored control can be told from an
  // untouched one.
  short newControl = 12;
  InGameResult result;
};

class HudHousehold : public HouseholdService {
 public:
  // Gives the same answer whichever object is asked about.
  bool IsCurrentActionCancelled(cXObject*) override { return cancelled; }
  bool cancelled = false;
};

using Ops = std::array<uint8_t, 16>;

// An operand record: the first operand (data 0-1, owner 2), byte 3, the second operand (data 4-5,
// owner 6) and byte 7.
Ops HudOps(short firstOwner, short firstData, int byte3, short secondOwner, short secondData,
           int byte7 = 0) {
  // Data is stored high byte first. For example, owner temp with data 2, byte 3 of 4, owner temp
  // with data 3 and byte 7 of 1 gives 0, 2, owner, 4, 0, 3, owner, 1; bytes 8 to 15 stay zero.
  Ops b{};
  b[0] = static_cast<uint8_t>(static_cast<uint16_t>(firstData) >> 8);
  b[1] = static_cast<uint8_t>(firstData);
  b[2] = static_cast<uint8_t>(firstOwner);
  b[3] = static_cast<uint8_t>(byte3);
  b[4] = static_cast<uint8_t>(static_cast<uint16_t>(secondData) >> 8);
  b[5] = static_cast<uint8_t>(secondData);
  b[6] = static_cast<uint8_t>(secondOwner);
  b[7] = static_cast<uint8_t>(byte7);
  return b;
}

Ops CustomOps(int kind, bool checkBoxA = false) {
  // The kind takes bytes 0 and 1, high byte first, so 0xFFFF fills both with 0xFF; the check box
  // is byte 3.
  Ops b{};
  b[0] = static_cast<uint8_t>(kind >> 8);
  b[1] = static_cast<uint8_t>(kind);
  b[3] = checkBoxA ? 1 : 0;
  return b;
}

class HudPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // The setter hands back the service it replaces, which has to be kept for TearDown.
    m_previousFlow = SetGameFlowService(&m_screens);
    m_previousHousehold = SetHouseholdService(&m_household);
    // The dialog state is static and outlives a test, so it is cleared before the first run as
    // well as at the end.
    ResetModal();
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kHudHold}, ObjDbNode{.code = kHudHold}};
    // The function list is indexed by function number: entry 0 is empty and entry 1 names the main
    // tree.
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kHudMainTree})
        .AddTree(kHudMainTree, "main", mainTree);
    StartThings();
    // The second argument is the object ID. Expected logs and askers rely on these numbers: 6 is
    // the lamp and 7 the person.
    m_lamp = Make<HudObject>(1, 6);
    m_me = Make<HudObject>(1, 7);
    m_me->m_person = true;
    m_me->m_hasRecord = true;
    m_me->Reset(false);
    m_lamp->Reset(false);
    // The lamp is the person's stack object, which is why the shopping row expects "shop 4 6" and
    // the curves row expects the namespace of the lamp's behavior.
    Frame()->SetStackObject(6);
  }
  // The doubles are members of the fixture, so the global service pointers must be put back before
  // the fixture is destroyed.
  void TearDown() override {
    ResetModal();
    SetGameFlowService(m_previousFlow);
    SetHouseholdService(m_previousHousehold);
    LiveObjectTest::TearDown();
  }
  // Brings the three pieces of dialog state back to idle together: no asker, no screen up, and
  // kTreeHalt as the return code, which here means that no answer is waiting. Clearing just one
  // would let an earlier row's screen or answer affect the next run.
  static void ResetModal() {
    QueltDialogPrimitive::ForgetAsker();
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Runs one opcode directly on the object's current frame, without stepping its tree. The error
  // and the assert flag are cleared first, so what is found afterwards comes from this run. With
  // no object given, the person runs it.
  int Run(int code, const Ops& ops, HudObject* who = nullptr) {
    HudObject* o = who != nullptr ? who : m_me;
    o->ClearError();
    g_bTreeAssert = 0;
    return o->TryElement(o->GetCurElem(), code, ops.data());
  }
  // Fills from temp 0 upwards and leaves temps past the end of the list as they were; {0, 0, 0, 9,
  // 21} puts 9 in temp 3 and 21 in temp 4.
  void SetTemps(std::initializer_list<short> temps) {
    int i = 0;
    for (short t : temps) m_me->SetTemp(i++, t);
  }

  HudScreens m_screens;
  HudHousehold m_household;
  GameFlowService* m_previousFlow = nullptr;
  HouseholdService* m_previousHousehold = nullptr;
  HudObject* m_me = nullptr;
  HudObject* m_lamp = nullptr;
};

using Calls = std::vector<std::string>;

// IDs 0 to 5 have names; the cases sit on both edges of that range and add the lowest short.
TEST_F(HudPrimsTest, JobHudControlNames) {
  const struct {
    short id;
    const char* name;
  } cases[] = {{-1, nullptr}, {-32768, nullptr}, {0, "bar0"}, {4, "bar4"},
               {5, "mood/job score"}, {6, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const char* name = GetJobHUDControlName(c.id);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr);
    } else {
      // Ends the test at a missing name, while the string comparison below lets the remaining rows
      // run.
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST_F(HudPrimsTest, HudCreateRequestsTheHudForThePrimaryPersonOnly) {
  // Instance in temp 3, job level in temp 4.
  const Ops good = HudOps(kOwnerTemp, 3, 2, kOwnerTemp, 4);
  // Rows after the first start from the good record and change one condition, so each failure has
  // a single cause. A missing screen, a non-primary person and a refusal are false without an
  // error; wrong operands or a caller who is no person are errors. In "request 2 21 0" the type
  // comes from byte 3 and the level from temp 4.
  const struct {
    const char* what;
    Ops ops;
    bool hud, person, primary, accept;
    int result;
    short error;
    // Temp 3 after the run: an accepted request sets the instance to 0, and in the other rows it
    // keeps its 9.
    short instanceAfter;
    Calls calls;
  } cases[] = {
      // Type 0 fails before the job-level operand (a bad owner) is looked at.
      {"type 0", HudOps(kOwnerTemp, 3, 0, 99, 0), true, true, true, true, kTreeError,
       cXObject::kErrBadHUDRequest, 9, {}},
      {"no HUD screen", good, false, true, true, true, kTreeFalse, 0, 9, {}},
      {"instance without storage", HudOps(kOwnerLiteral, 3, 2, kOwnerTemp, 4), true, true, true,
       true, kTreeError, cXObject::kErrNotWritable, 9, {}},
      {"not a person", good, true, false, true, true, kTreeError, cXObject::kErrNotAPerson, 9, {}},
      {"not the primary person", good, true, true, false, true, kTreeFalse, 0, 9, {}},
      {"refused", good, true, true, true, false, kTreeFalse, 0, 9, {"request 2 21 0"}},
      {"requested", good, true, true, true, true, kTreeTrue, 0, 0, {"request 2 21 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled again for each row, because an accepted request overwrites temp 3.
    SetTemps({0, 0, 0, 9, 21});
    m_screens.calls.clear();
    m_screens.hud = c.hud;
    m_screens.accept = c.accept;
    // Object 8 is not the person, who is object 7, so IsPrimaryTuk then answers false.
    m_screens.primaryObject = c.primary ? 7 : 8;
    m_me->m_person = c.person;
    EXPECT_EQ(Run(57, c.ops), c.result);
    EXPECT_EQ(m_me->GetError(), c.error);
    EXPECT_EQ(m_me->GetTemp(3), c.instanceAfter);
    EXPECT_EQ(m_screens.calls, c.calls);
  }
}

TEST_F(HudPrimsTest, HudAddItemByAction) {
  // HUD instance in temp 2, control in temp 3; the motive curves read temp 0.
  const struct {
    const char* what;
    Ops ops;
    bool accept;
    short stackObject;
    int result;
    short error;
    // Temp 3 after the run; just the accepted add changes it, from 5 to 12.
    short controlAfter;
    Calls calls;
  } cases[] = {
      {"add", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 0), true, 6, kTreeTrue, 0, 12,
       {"add 4 30"}},
      {"add refused", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 0), false, 6, kTreeFalse, 0, 5,
       {"add 4 30"}},
      {"add into a literal", HudOps(kOwnerTemp, 2, 4, kOwnerLiteral, 3, 0), true, 6, kTreeError,
       cXObject::kErrNotWritable, 5, {}},
      {"remove", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 1), true, 6, kTreeTrue, 0, 5,
       {"remove 30 5"}},
      {"remove refused", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 1), false, 6, kTreeFalse, 0, 5,
       {"remove 30 5"}},
      {"curves", HudOps(kOwnerTemp, 2, 0, kOwnerTemp, 3, 3), true, 6, kTreeTrue, 0, 5,
       {"curves " + std::to_string(m_lamp->GetBehavior()->GetNamespaceID()) + " 44"}},
      {"curves on another control", HudOps(kOwnerTemp, 2, 0, kOwnerLiteral, 4, 3), true, 6,
       kTreeError, cXObject::kErrBadHUDRequest, 5, {}},
      {"curves without stack object", HudOps(kOwnerTemp, 2, 0, kOwnerTemp, 3, 3), true, 0,
       kTreeError, cXObject::kErrNoStackObject, 5, {}},
      {"nothing 2", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 2), true, 6, kTreeTrue, 0, 5, {}},
      {"nothing 5", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 5), true, 6, kTreeTrue, 0, 5, {}},
      {"nothing 7", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 7), true, 6, kTreeTrue, 0, 5, {}},
      {"action 8", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 8), true, 6, kTreeError,
       cXObject::kErrOperandOutOfRange, 5, {}},
      {"action 9", HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 9), true, 6, kTreeError,
       cXObject::kErrOperandOutOfRange, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetTemps({44, 0, 30, 5});
    // Set for each row, because the row without a stack object leaves 0 in the frame.
    Frame()->SetStackObject(c.stackObject);
    m_screens.calls.clear();
    m_screens.accept = c.accept;
    EXPECT_EQ(Run(58, c.ops), c.result);
    EXPECT_EQ(m_me->GetError(), c.error);
    EXPECT_EQ(m_me->GetTemp(3), c.controlAfter);
    EXPECT_EQ(m_screens.calls, c.calls);
  }
}

TEST_F(HudPrimsTest, HudManageAndDataAndNoHudScreen) {
  // Temp 2 is the HUD instance and temp 3 the player. Byte 3 is the operation, so the first run
  // logs "manage 30 2 1"; the second takes player 0 from a literal.
  SetTemps({0, 0, 30, 1});
  EXPECT_EQ(Run(59, HudOps(kOwnerTemp, 2, 2, kOwnerTemp, 3)), kTreeTrue);
  m_screens.accept = false;
  EXPECT_EQ(Run(59, HudOps(kOwnerTemp, 2, 1, kOwnerLiteral, 0)), kTreeFalse);
  EXPECT_EQ(m_screens.calls, (Calls{"manage 30 2 1", "manage 30 1 0"}));
  EXPECT_EQ(Run(60, Ops{}), kTreeTrue);

  // Without a HUD screen nothing is asked and every HUD primitive but the data one is false.
  m_screens.calls.clear();
  m_screens.hud = false;
  EXPECT_EQ(Run(58, HudOps(kOwnerTemp, 2, 4, kOwnerTemp, 3, 0)), kTreeFalse);
  EXPECT_EQ(Run(59, HudOps(kOwnerTemp, 2, 2, kOwnerTemp, 3)), kTreeFalse);
  EXPECT_EQ(Run(60, Ops{}), kTreeTrue);
  // The screens still refuse from the step above, so false results alone would not tell a missing
  // HUD from a refusal; the empty log does.
  EXPECT_TRUE(m_screens.calls.empty());
  EXPECT_EQ(m_me->GetTemp(3), 1);
}

TEST_F(HudPrimsTest, CustomUiOpensItsScreenByKind) {
  // Kind 0 takes its mode from temp 1, where 13 passes and 14 and -1 are errors. A picker filter
  // of 16 or -1 is replaced by 0 instead. When a screen does not open, kind 0 is false, but kinds
  // 5, 6 and 9 are true, so the tree goes on. Creation needs a person with a record, shopping
  // needs a person, and a cancelled action skips the shop.
  const struct {
    const char* what;
    int kind;
    // Rows that list fewer than four values get zeros for the rest, and the loop writes all four
    // temps.
    std::array<short, 4> temps;
    bool inGame, accept, person, record, cancelled, checkBoxA;
    int result;
    short error;
    Calls calls;
  } cases[] = {
      {"mode change", 0, {0, 13, 4, 5}, true, true, true, true, false, false, kTreeHalt, 0,
       {"xam 13 4 5"}},
      {"mode change refused", 0, {0, 2, 4, 5}, true, false, true, true, false, false, kTreeFalse,
       0, {"xam 2 4 5"}},
      {"mode 14", 0, {0, 14, 4, 5}, true, true, true, true, false, false, kTreeError,
       cXObject::kErrOperandOutOfRange, {}},
      {"mode -1", 0, {0, -1, 4, 5}, true, true, true, true, false, false, kTreeError,
       cXObject::kErrOperandOutOfRange, {}},
      {"custom mode", 2, {}, true, true, true, true, false, false, kTreeHalt, 0, {"mode 2"}},
      {"custom mode refused", 5, {}, true, false, true, true, false, false, kTreeTrue, 0,
       {"mode 5"}},
      {"naming", 3, {31}, true, true, true, true, false, false, kTreeHalt, 0,
       {"name 31", "mode 3"}},
      {"nothing", 4, {}, true, true, true, true, false, false, kTreeTrue, 0, {}},
      {"picker", 6, {15, 3}, true, true, true, true, false, true, kTreeHalt, 0,
       {"picker 15 3 0 A"}},
      {"picker filter 16", 6, {16, 3}, true, true, true, true, false, false, kTreeHalt, 0,
       {"picker 0 3 0"}},
      {"picker filter -1", 6, {-1, 3}, true, true, true, true, false, false, kTreeHalt, 0,
       {"picker 0 3 0"}},
      {"picker without in-game screen", 6, {2, 3}, false, true, true, true, false, false,
       kTreeTrue, 0, {"picker 2 3 0"}},
      {"creation 1", 7, {}, true, true, true, true, false, false, kTreeHalt, 0, {"ruq 1 7"}},
      {"creation 2", 8, {}, true, true, true, true, false, false, kTreeHalt, 0, {"ruq 2 7"}},
      {"creation of an object", 7, {}, true, true, false, true, false, false, kTreeError,
       cXObject::kErrNotAPerson, {}},
      {"creation without record", 8, {}, true, true, true, false, false, false, kTreeError,
       cXObject::kErrNoSuchNeighbor, {}},
      {"town view", 9, {2, 8}, true, true, true, true, false, false, kTreeHalt, 0,
       {"town 1 2 8"}},
      {"town view without in-game screen", 9, {2, 8}, false, true, true, true, false, false,
       kTreeTrue, 0, {"town 1 2 8"}},
      {"shopping", 10, {4}, true, true, true, true, false, false, kTreeHalt, 0, {"shop 4 6"}},
      {"shopping cancelled", 10, {4}, true, true, true, true, true, false, kTreeTrue, 0, {}},
      {"shopping by an object", 10, {4}, true, true, false, true, false, false, kTreeError,
       cXObject::kErrNotAPerson, {}},
      {"kind 11", 11, {}, true, true, true, true, false, false, kTreeHalt, 0, {}},
      {"screen 12", 12, {}, true, true, true, true, false, false, kTreeHalt, 0, {"target 12"}},
      {"kind 13", 13, {}, true, true, true, true, false, false, kTreeTrue, 0, {}},
      {"kind 0xFFFF", 0xFFFF, {}, true, true, true, true, false, false, kTreeTrue, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A row that opened a screen leaves it up with its asker set, which would make the next row
    // wait instead of opening its own.
    ResetModal();
    for (int i = 0; i < 4; ++i) m_me->SetTemp(i, c.temps[i]);
    m_screens.calls.clear();
    m_screens.inGame = c.inGame;
    m_screens.accept = c.accept;
    m_me->m_person = c.person;
    m_me->m_hasRecord = c.record;
    m_household.cancelled = c.cancelled;
    EXPECT_EQ(Run(68, CustomOps(c.kind, c.checkBoxA)), c.result);
    EXPECT_EQ(m_me->GetError(), c.error);
    EXPECT_EQ(m_screens.calls, c.calls);
    // A screen that was opened is up and its answer belongs to this node.
    const bool opened = c.result == kTreeHalt && c.kind != 11;
    // Kind 11 halts without a request, so it must leave no screen marked as up and no asker; an
    // asker ID of 0 means nobody asked.
    EXPECT_EQ(cXObject::sbModalDialogDisplayed, opened);
    EXPECT_EQ(QueltDialogPrimitive::sAsker.objectID, opened ? 7 : 0);
    // Opening a screen must not look like an answer, so the code is still the idle one.
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  }
}

TEST_F(HudPrimsTest, CustomUiReadsTheAnswerByKind) {
  using Result = GameFlowService::InGameResult;
  // Kinds 0, 1 and 4 pass the posted code on, and kinds 2, 3, 5, 7, 8, 10, 12 and 13 are true even
  // when false was posted. Kind 6 ignores the posted code and goes by the first field: -1 is false
  // and leaves temp 0 at 50, while 0 counts as a pick. Kinds 9 and 11 are false when the bool is
  // set; otherwise 11 also puts the second field, 17, in temp 0.
  const struct {
    int kind;
    int posted;
    Result answer;
    int result;
    short temp0After;
  } cases[] = {
      {0, kTreeTrue, {}, kTreeTrue, 50},    {0, kTreeFalse, {}, kTreeFalse, 50},
      {1, kTreeFalse, {}, kTreeFalse, 50},  {4, kTreeTrue, {}, kTreeTrue, 50},
      {2, kTreeFalse, {}, kTreeTrue, 50},   {3, kTreeFalse, {}, kTreeTrue, 50},
      {5, kTreeFalse, {}, kTreeTrue, 50},   {7, kTreeFalse, {}, kTreeTrue, 50},
      {8, kTreeFalse, {}, kTreeTrue, 50},   {10, kTreeFalse, {}, kTreeTrue, 50},
      {12, kTreeFalse, {}, kTreeTrue, 50},  {13, kTreeFalse, {}, kTreeTrue, 50},
      {6, kTreeTrue, {23, 0, false}, kTreeTrue, 23},
      {6, kTreeTrue, {-1, 0, false}, kTreeFalse, 50},
      {6, kTreeFalse, {0, 0, false}, kTreeTrue, 0},
      {9, kTreeTrue, {-1, 0, true}, kTreeFalse, 50},
      {9, kTreeFalse, {-1, 0, false}, kTreeTrue, 50},
      {11, kTreeTrue, {-1, 17, true}, kTreeFalse, 50},
      {11, kTreeFalse, {-1, 17, false}, kTreeTrue, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " posted " + std::to_string(c.posted));
    ResetModal();
    m_me->SetTemp(0, 50);
    m_screens.result = c.answer;
    m_screens.calls.clear();
    // Builds by hand the state of a screen this frame opened and that has answered. The code is
    // assigned directly, which leaves the screen marked as up, so the later check shows that
    // reading the answer takes the mark down.
    cXObject::sbModalDialogDisplayed = true;
    QueltDialogPrimitive::SetAsker(*m_me, Frame());
    cXObject::overrideDialogReturnCode = c.posted;
    EXPECT_EQ(Run(68, CustomOps(c.kind)), c.result);
    EXPECT_EQ(m_me->GetTemp(0), c.temp0After);
    EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
    EXPECT_EQ(QueltDialogPrimitive::sAsker.objectID, 0);
    EXPECT_TRUE(m_screens.calls.empty());  // nothing is opened again
  }
}

TEST_F(HudPrimsTest, PersonPickerExchangeWithAndWithoutAPick) {
  // Temp 0 is both the filter sent out and the place where the pick comes back. With 29 picked it
  // changes from 3 to 29; with -1 it keeps the filter.
  for (const short picked : {short{29}, short{-1}}) {
    SCOPED_TRACE(picked);
    ResetModal();
    m_me->SetTemp(0, 3);
    m_screens.calls.clear();
    EXPECT_EQ(Run(68, CustomOps(6)), kTreeHalt);
    EXPECT_EQ(m_screens.calls, (Calls{"picker 3 0 0"}));
    // The tree runs the node again while the screen is up: it keeps waiting, nothing reopens.
    EXPECT_EQ(Run(68, CustomOps(6)), kTreeHalt);
    EXPECT_EQ(m_screens.calls.size(), 1u);
    // The screen answers and goes.
    m_screens.result.first = picked;
    cXObject::SetOverrideDialogReturnCode(kTreeTrue);
    // Posting the answer takes the screen down at once; the answer itself waits until the asking
    // node reads it.
    EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
    EXPECT_EQ(Run(68, CustomOps(6)), picked == -1 ? kTreeFalse : kTreeTrue);
    EXPECT_EQ(m_me->GetTemp(0), picked == -1 ? 3 : picked);
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  }
}

TEST_F(HudPrimsTest, AnotherScreenUpOrAnotherNodesAnswerHalts) {
  // Another screen is up: the node waits without opening anything.
  cXObject::sbModalDialogDisplayed = true;
  EXPECT_EQ(Run(68, CustomOps(12)), kTreeHalt);
  EXPECT_TRUE(m_screens.calls.empty());

  // The lamp asked: its answer is not read by the person's node, which waits; the lamp's
  // node then reads it.
  ResetModal();
  m_lamp->SetTemp(0, 1);
  // The lamp is not a person, and the picker opens for it all the same; the person check belongs
  // to other kinds.
  EXPECT_EQ(Run(68, CustomOps(6), m_lamp), kTreeHalt);
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
  m_screens.result.first = 40;
  m_me->SetTemp(0, 2);
  // The person's node finds an answer whose asker is object 6, not 7. It must neither store the 40
  // nor use up the posted code, or the lamp could never read it.
  EXPECT_EQ(Run(68, CustomOps(6)), kTreeHalt);
  EXPECT_EQ(m_me->GetTemp(0), 2);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  EXPECT_EQ(Run(68, CustomOps(6), m_lamp), kTreeTrue);
  EXPECT_EQ(m_lamp->GetTemp(0), 40);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
}

}  // namespace
