/*
 * Runs generic calls by number through the fixture's Call, whose optional third argument is the
 * stack object's ID, and checks the answer, temps, tree error and what the fake services recorded.
 * The flow fake logs its calls as strings, so their order can be compared too. Object 5, made in
 * SetUp, is not a person; tests that need one make it themselves. Lambdas used as hooks capture
 * nothing, so they write to globals or statics that are emptied before use.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/GenericCallTestSupport.h"
#include "game/simulator/objects/TreeTable.h"

namespace {

// A menu item entry with a fixed name.
class UiCallEntry : public TTabScratchEntry {
 public:
  const unsigned short* GetName(bool) const override { return m_name; }
  const unsigned short m_name[6] = {'R', 'e', 'p', 'a', 'i', 'r'};
};

class UiCallHousehold : public GcHousehold {
 public:
  // Null until a test sets it, which stands for "no menu item is being built".
  const ITreeTableEntry* GetMenuItemEntry() override { return entry; }
  const ITreeTableEntry* entry = nullptr;
};

// A null text gives an empty string; units are cut to char, which is enough for ASCII.
std::string UiCallNarrow(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// Filled by the makeNewMenuItem lambda; SetUp empties both lists.
std::vector<std::string> gUiCallItems;
std::vector<short> gUiCallItemArgs;

class UiCallsTest : public GenericCallTest {
 protected:
  void SetUp() override {
    GenericCallTest::SetUp();
    // Installed after the base SetUp, so that a service set there does not replace this one.
    SetHouseholdService(&m_menuHousehold);
    gUiCallItems.clear();
    gUiCallItemArgs.clear();
    StartGc();
    m_me = MakeGc(5);
  }
  UiCallHousehold m_menuHousehold;
  GcObject* m_me = nullptr;
};

TEST_F(UiCallsTest, LoadScreenOnWaitsForTheIrisWhenTemp0IsZero) {
  m_me->SetTemp(0, 0);
  EXPECT_EQ(Call(m_me, 8), kTreeHalt);
  // The first run starts the load although the answer is a halt; the 7 is the load mode passed on.
  EXPECT_EQ(m_flow.calls, std::vector<std::string>{"load 7"});
  EXPECT_EQ(Call(m_me, 8), kTreeHalt);  // loading, the iris not in yet
  m_flow.irisComplete = true;
  EXPECT_EQ(Call(m_me, 8), kTreeTrue);
  EXPECT_EQ(m_flow.calls.size(), 1u);  // started once
  // Temp 0 not 0: start and go on.
  m_flow.loadInProgress = false;
  // The iris is set back to "not in", so the kTreeTrue below shows that a non-zero temp 0 does not
  // wait for it.
  m_flow.irisComplete = false;
  m_me->SetTemp(0, 1);
  EXPECT_EQ(Call(m_me, 8), kTreeTrue);
  EXPECT_EQ(m_flow.calls.size(), 2u);
  EXPECT_EQ(Call(m_me, 9), kTreeTrue);
  // Entries 0 and 1 are the two loads, so 2 and 3 check that the countdown is cleared before the
  // load is finished.
  EXPECT_EQ(m_flow.calls[2], "intro 0");
  EXPECT_EQ(m_flow.calls[3], "finishing");
}

TEST_F(UiCallsTest, CreationModeYieldsWhileTheHudIsInTransition) {
  EXPECT_EQ(Call(m_me, 34), kTreeTrue);  // no HUD: nothing
  EXPECT_TRUE(m_flow.uidb.empty());
  m_flow.hud = true;
  m_flow.hudTransition = 3;
  EXPECT_EQ(Call(m_me, 34), kTreeYield);
  // Nothing may be stored or requested while yielding, since the same node runs again and would do
  // it twice.
  EXPECT_TRUE(m_flow.uidb.empty());
  EXPECT_TRUE(m_flow.flowRequests.empty());
  m_flow.hudTransition = 0;
  // 44 differs from the 12 in temp 2 on purpose: the selected neighbor ends up in "initial 44",
  // temp 2 in RUQ_neighborID.
  m_flow.selectedNeighbor = 44;
  m_me->SetTemp(1, 6);
  m_me->SetTemp(2, 12);
  EXPECT_EQ(Call(m_me, 34), kTreeTrue);
  EXPECT_EQ(m_flow.uidb, (std::map<std::string, int>{{"RUQ_mode", 1},
                                                     {"RUQ_neighborID", 12},
                                                     {"RUQ_CurrentGameTime", 3600},
                                                     {"RUQ_lotnumber", 6},
                                                     {"PlayerNumber", 0}}));
  EXPECT_EQ(m_flow.flowRequests, std::vector<int>{8});
  EXPECT_EQ(m_flow.calls.back(), "initial 44");
}

TEST_F(UiCallsTest, SelectingByIdNeedsAPersonAndReportsWhetherItTook) {
  GcObject* person = MakeGc(8, true);
  GcObject* other = MakeGc(9, true);
  m_flow.selected = other;
  m_me->SetTemp(0, 5);  // an object that is no person
  EXPECT_EQ(Call(m_me, 31), kTreeFalse);
  EXPECT_EQ(m_flow.selected, other);
  // No object has ID 99, so the lookup fails before the person test is reached.
  m_me->SetTemp(0, 99);
  EXPECT_EQ(Call(m_me, 31), kTreeFalse);
  m_me->SetTemp(0, 8);
  EXPECT_EQ(Call(m_me, 31), kTreeTrue);
  EXPECT_EQ(m_flow.selected, person);
  // The fake now keeps its old selection. Reading it back gives person 8 instead of 9, so the call
  // answers false.
  m_flow.refuseSelection = true;
  m_me->SetTemp(0, 9);
  EXPECT_EQ(Call(m_me, 31), kTreeFalse);
}

TEST_F(UiCallsTest, MoneyStringNamesTheMenuItemBeingBuilt) {
  cXObject::sPrimitiveHooks.menuInProgress = [] { return true; };
  cXObject::sPrimitiveHooks.makeNewMenuItem = [](const unsigned short* text, const short* args,
                                                 StackElem*, short, unsigned int, bool) {
    gUiCallItems.push_back(UiCallNarrow(text));
    // Copies both values, because the array belongs to the caller and is gone once the call
    // returns.
    gUiCallItemArgs.assign(args, args + 2);
  };
  m_me->SetTemp(0, 250);
  EXPECT_EQ(Call(m_me, 103, 6), kTreeTrue);  // no entry being built: nothing
  EXPECT_TRUE(gUiCallItems.empty());
  UiCallEntry entry;
  m_menuHousehold.entry = &entry;
  EXPECT_EQ(Call(m_me, 103, 6), kTreeTrue);
  EXPECT_EQ(gUiCallItems, std::vector<std::string>{"Repair (250)"});
  // The stack object's ID comes first, followed by the fixed 0.
  EXPECT_EQ(gUiCallItemArgs, (std::vector<short>{6, 0}));
}

TEST_F(UiCallsTest, WardrobeChecksTheTempBeforeThePerson) {
  struct Case {
    short temp0;
    bool person;
    int answer;
    short error;
  };
  GcObject* person = MakeGc(8, true);
  // The case with -1 and no person breaks both rules and must give 20, not 76, which proves that
  // the temp is checked first.
  for (const Case& c :
       {Case{2, true, kTreeError, 20}, Case{-1, false, kTreeError, 20},
        Case{1, false, kTreeError, 76}, Case{0, true, kTreeTrue, 0}, Case{1, true, kTreeTrue, 0}}) {
    GcObject* o = c.person ? person : m_me;
    // The objects are used for several cases, so an error left from the one before would spoil the
    // expected 0.
    o->SetTreeError(0);
    o->SetTemp(0, c.temp0);
    EXPECT_EQ(Call(o, 41), c.answer) << c.temp0;
    EXPECT_EQ(o->GetTreeError(), c.error) << c.temp0;
  }
}

TEST_F(UiCallsTest, PieMenuOpensOnlyForTheSelectedPersonWithAnInteractor) {
  // Overrides just the pie menu methods; the selection and the log come from GcFlow.
  class MenuFlow : public GcFlow {
   public:
    bool HasPlayerInteractor() override { return interactor; }
    void StopObjectActionMenu() override { calls.push_back("stop"); }
    void ExecuteObjectActionMenu(cXObject* o) override {
      calls.push_back("open " + std::to_string(o->GetObjectID()));
    }
    bool interactor = false;
  } flow;
  SetGameFlowService(&flow);
  GcObject* person = MakeGc(8, true);
  // The three refused calls that follow each lack one condition, and the empty log shows that none
  // reached the menu.
  flow.selected = person;
  EXPECT_EQ(Call(person, 45, 6), kTreeTrue);  // no interactor
  flow.interactor = true;
  EXPECT_EQ(Call(m_me, 45, 6), kTreeTrue);    // not the selected person
  EXPECT_EQ(Call(person, 45, 0), kTreeTrue);  // no stack object
  EXPECT_TRUE(flow.calls.empty());
  // Object 6 is made only now; the refused calls above return before they look it up.
  MakeGc(6);
  EXPECT_EQ(Call(person, 45, 6), kTreeTrue);
  person->SetTemp(0, -1);
  EXPECT_EQ(Call(person, 45, 6), kTreeTrue);
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"open 6", "stop"}));
  // The local flow is destroyed when the test ends, so the fixture's service must be back in place
  // by then.
  SetGameFlowService(&m_flow);
}

TEST_F(UiCallsTest, SimulatorSwitchesAndFixedAnswers) {
  // Static because the hooks cannot capture it. It is cleared since its contents would outlive a
  // repeated run.
  static std::map<short, short> s_uiGlobals;
  s_uiGlobals.clear();
  // Hands out a pointer to the map's entry. Reading an index for the first time creates it as 0,
  // and std::map entries stay in place when others are added.
  cXObject::sOperandHooks.getGlobal = [](short i, short** ref, short*) {
    *ref = &s_uiGlobals[i];
    return true;
  };
  cXObject::sOperandHooks.setGlobal = [](short i, short v) { s_uiGlobals[i] = v; };
  // Call 12 must ignore this 9, since it flips global 43 by its old value; the calls for globals
  // 31, 39 and 40 copy it.
  m_me->SetTemp(0, 9);
  EXPECT_EQ(Call(m_me, 12), kTreeTrue);
  EXPECT_EQ(s_uiGlobals[43], 1);
  EXPECT_EQ(Call(m_me, 12), kTreeTrue);
  EXPECT_EQ(s_uiGlobals[43], 0);
  s_uiGlobals[43] = 5;  // anything but 0 goes to 0
  EXPECT_EQ(Call(m_me, 12), kTreeTrue);
  EXPECT_EQ(s_uiGlobals[43], 0);
  EXPECT_EQ(Call(m_me, 14), kTreeTrue);
  EXPECT_EQ(Call(m_me, 21), kTreeTrue);
  EXPECT_EQ(Call(m_me, 25), kTreeTrue);
  EXPECT_EQ(s_uiGlobals[31], 9);
  EXPECT_EQ(s_uiGlobals[39], 9);
  EXPECT_EQ(s_uiGlobals[40], 9);
  EXPECT_EQ(Call(m_me, 40), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 0);
  // Set back to 9, so the 0 after the next call must have been written by that call.
  m_me->SetTemp(0, 9);
  EXPECT_EQ(Call(m_me, 43), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 0);
  EXPECT_EQ(Call(m_me, 42), kTreeTrue);  // the director is not in control
  EXPECT_EQ(m_me->GetTemp(0), 1);
  EXPECT_EQ(Call(m_me, 54), kTreeFalse);
  EXPECT_EQ(Call(m_me, 50), kTreeTrue);
  EXPECT_EQ(Call(m_me, 18), kTreeFalse);
  EXPECT_EQ(Call(m_me, 102), kTreeFalse);
}

TEST_F(UiCallsTest, ActionMarksNeedAPerson) {
  // Object 5 is also no person, so this error shows that the stack object is checked first.
  EXPECT_EQ(Call(m_me, 2, 0), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoStackObjectOperand);
  EXPECT_EQ(Call(m_me, 2, 5), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
  for (short code : {short{69}, short{70}}) {
    // Cleared in each round, so the error from the first code cannot pass for the second one's.
    m_me->SetTreeError(0);
    EXPECT_EQ(Call(m_me, code), kTreeError);
    EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
  }
}

}  // namespace
