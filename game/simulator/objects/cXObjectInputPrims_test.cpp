/*
 * Runs opcodes 39, 47 and 69 on a live object and checks what they tell the simulator link, the
 * flow service and the neighbourhood records. A logging link and a settable flow service replace
 * the real ones, and hooks lead the primitives to static tables of records, variables and globals.
 * Tests fill temps and tables, pack the operand bytes and call Run, then compare the result with
 * the logs and tables. SetUp saves what it replaces and TearDown puts it back, since these
 * services and hooks are global.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/PrimitiveHooks.h"

namespace {

constexpr uint16_t kInMainTree = 0x1000;
constexpr uint16_t kInEventTree = 0x1001;
constexpr uint16_t kInHold = 80;

class InObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Yields on the hold code, the only code in the trees built here; the tested opcodes go on to
  // cXObject.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kInHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  bool m_person = false;
};

// The simulator's listeners as the primitive reaches them: every call logged.
class ListenLink : public LiveObjectTest::Link {
 public:
  // Logged before the answer, so a refused registration is still seen; accept decides whether the
  // primitive ends true or false.
  bool AddListener(uint16_t listener, uint16_t person, uint32_t command,
                   uint16_t index) override {
    log.push_back("add " + Key(listener, person, command, index));
    return accept;
  }
  void RemoveListener(uint16_t listener, uint16_t person, uint32_t command,
                      uint16_t index) override {
    log.push_back("remove " + Key(listener, person, command, index));
  }
  void RemoveAllForListener(uint16_t listener) override {
    log.push_back("remove all " + std::to_string(listener));
  }
  // Joins the numbers as listener, person, command, index: "6 7 1 3" is listener 6, person 7,
  // command 1 and index 3.
  static std::string Key(int listener, int person, int command, int index) {
    return std::to_string(listener) + " " + std::to_string(person) + " " +
           std::to_string(command) + " " + std::to_string(index);
  }
  std::vector<std::string> log;
  bool accept = true;
};

// The game-wide selection and transition state.
class LotFlow : public GameFlowService {
 public:
  // A selected ID of 0 means no selection, so a test switches both the person and the ID through
  // one field.
  cXObject* GetSelectedPerson() override { return selected != 0 ? selectedPerson : nullptr; }
  short GetSelectedNeighborID() override { return selected; }
  short GetPrimaryNeighborID() override { return primary; }
  // Keeps each call instead of the last value, so an empty list proves that the selection was
  // never set.
  void SetInitialTukSelection(int32_t id) override { initialSelection.push_back(id); }
  int GetTransitionType() override { return transitionType; }
  short GetTransitioningNeighborID() override { return transitioning; }
  // Writes the field that GetTransitionType reads, so a test can preset the type and also see the
  // change.
  void SetTransitionType(int type) override { transitionType = type; }
  void SetPreviousLot(int lot) override { previousLot = lot; }

  cXObject* selectedPerson = nullptr;
  short selected = 0;
  short primary = 0;
  std::vector<int32_t> initialSelection;
  int transitionType = 0;
  short transitioning = 0;
  // Starts at -1, which differs from the lot number 12 that the hook gives, so an untouched value
  // can be recognised.
  int previousLot = -1;
};

// Person records 1 to 9 with their 109 person-data fields; neighbourhood variables 1 to 35;
// simulator globals 0 to 47.
struct LotTown {
  // Static because the hooks are lambdas without captures and cannot reach the fixture. IDs index
  // the array directly, so entry 0 is unused.
  static inline std::array<std::array<short, 109>, 10> records{};
  static inline int recordCount = 9;
  static inline std::array<short, 36> variables{};
  static inline std::array<short, 48> globals{};
  static inline std::vector<PresentationHooks::TransitionRequest> requests;
};

using Ops = std::array<uint8_t, 16>;

class InputPrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // The replacement link gets the fixture's objects before it is installed, so it works on the
    // same set as the link it stands in for.
    m_listenLink.objects = m_objects.get();
    SetObjectSimLink(&m_listenLink);
    m_previousFlow = SetGameFlowService(&m_flow);
    // Both hook tables are copied whole, so TearDown can restore them without knowing which
    // entries were changed.
    m_previousPrims = cXObject::sPrimitiveHooks;
    m_previousPresentation = cXObject::sPresentationHooks;
    LotTown::records = {};
    LotTown::recordCount = 9;
    LotTown::variables = {};
    LotTown::globals = {};
    LotTown::requests.clear();
    // Starting from 0 the walk gives 1, 2 and so on to 9, and then 0, which ends it.
    cXObject::sPrimitiveHooks.nextNeighborID = [](short id) -> short {
      return id < LotTown::recordCount ? static_cast<short>(id + 1) : 0;
    };
    // IDs outside 1 to 9 have no record; the tests use 40 and 44 for a leader that cannot be
    // found.
    cXObject::sOperandHooks.neighborPersonData = [](short id) -> short* {
      return id >= 1 && id <= LotTown::recordCount ? LotTown::records[id].data() : nullptr;
    };
    cXObject::sOperandHooks.neighborhoodVariable = [](short i) -> short* {
      return i >= 1 && i <= 35 ? &LotTown::variables[i] : nullptr;
    };
    // Answers through the reference and leaves the value alone. The index is not checked, so it
    // must lie between 0 and 47; the lot move asks for 0, 1, 5, 7 and 8.
    cXObject::sOperandHooks.getGlobal = [](short i, short** ref, short*) {
      *ref = &LotTown::globals[i];
      return true;
    };
    cXObject::sPresentationHooks.currentLotNumber = []() -> short { return 12; };
    cXObject::sPresentationHooks.requestTransition =
        [](const PresentationHooks::TransitionRequest& r) { LotTown::requests.push_back(r); };

    ObjDbTree tree;
    tree.params = 2;
    tree.locals = 2;
    tree.nodes = {ObjDbNode{.code = kInHold}};
    // Needs 34 entries so that index 33, the simulation-event function, exists. Definition 2 lists
    // just two functions, so its objects have no event tree.
    std::vector<int16_t> withEvent(34, 0);
    withEvent[1] = kInMainTree;
    withEvent[33] = kInEventTree;
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddObject(2, 0x3002, LiveDefinition({{18, 1}}))
        .AddFunctions(1, withEvent)
        .AddFunctions(2, {0, kInMainTree})
        .AddTree(kInMainTree, "main", tree)
        .AddTree(kInEventTree, "event", tree);
    StartThings();
    m_me = Make<InObject>(2, 5);
    m_radio = Make<InObject>(1, 6);  // has a simulation-event tree
    m_lamp = Make<InObject>(2, 8);   // has none
    m_tuk = Make<InObject>(2, 7);
    m_tuk->m_person = true;
    // Only this object runs primitives, so only it needs a current frame.
    m_me->Reset(false);
    m_flow.selectedPerson = m_tuk;
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    cXObject::sPresentationHooks = m_previousPresentation;
    // The flow and link doubles are members of the fixture, so the globals must stop pointing at
    // them before it is destroyed.
    SetGameFlowService(m_previousFlow);
    SetObjectSimLink(&m_link);
    LiveObjectTest::TearDown();
  }
  // Clears the error and the assert flag first, so that both describe this run alone.
  int Run(int code, const Ops& ops) {
    m_me->ClearError();
    g_bTreeAssert = 0;
    return m_me->TryElement(m_me->GetCurElem(), code, ops.data());
  }
  // Covers the six temps that hold gathered travellers; temp 6 is checked apart from them.
  std::array<short, 6> Temps() const {
    std::array<short, 6> t{};
    for (int i = 0; i < 6; ++i) t[i] = m_me->GetTemp(i);
    return t;
  }

  ListenLink m_listenLink;
  LotFlow m_flow;
  GameFlowService* m_previousFlow = nullptr;
  PrimitiveHooks m_previousPrims;
  PresentationHooks m_previousPresentation;
  InObject* m_me = nullptr;
  InObject* m_radio = nullptr;
  InObject* m_lamp = nullptr;
  InObject* m_tuk = nullptr;
};

// The listen record with the listener in temp 0 and the person in temp 1 (owner 8).
Ops ListenOps(int flags, int index, short listenerOwner = 8, short personOwner = 8) {
  // The data come listener first, but the owners come person first: byte 4 is the person's and
  // byte 5 the listener's. In the flags, bit 0 turns off this event and bit 1 turns off all
  // events.
  Ops b{};
  b[1] = 0;  // temp 0
  b[3] = 1;  // temp 1
  b[4] = static_cast<uint8_t>(personOwner);
  b[5] = static_cast<uint8_t>(listenerOwner);
  b[6] = static_cast<uint8_t>(flags);
  b[7] = static_cast<uint8_t>(index);
  return b;
}

TEST_F(InputPrimsTest, ListeningMapsTheInputIndexToItsCommand) {
  // Indexes 1 to 6 have commands of their own; others, such as 0, 7 and 255, get command 0 and are
  // still registered. The index is passed on unchanged beside the command, so index 3 is logged as
  // "add 6 7 1 3".
  const struct {
    int index;
    int command;
  } cases[] = {{0, 0}, {1, 5}, {2, 6}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 0}, {255, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    m_listenLink.log.clear();
    m_me->SetTemp(0, 6);
    m_me->SetTemp(1, 7);
    EXPECT_EQ(Run(39, ListenOps(0, c.index)), kTreeTrue);
    EXPECT_EQ(m_listenLink.log,
              std::vector<std::string>{"add " + ListenLink::Key(6, 7, c.command, c.index)});
  }
}

TEST_F(InputPrimsTest, ListeningTurnsEventsOffAndAnswersTheRegistration) {
  // With both flags set, bit 1 skips reading the person, which stays 0, and bit 0 is tested first
  // when acting. The outcome is the removal of one event, "remove 6 0 1 3", not of all.
  const struct {
    const char* what;
    int flags;
    short person;  // temp 1
    bool accept;
    int result;
    std::string call;
  } cases[] = {
      {"refused", 0, 7, false, kTreeFalse, "add 6 7 1 3"},
      {"turn off this event", 1, 7, true, kTreeTrue, "remove 6 7 1 3"},
      // Turning off all events never reads the person, which may name nothing.
      {"turn off all", 2, 99, true, kTreeTrue, "remove all 6"},
      {"both flags: this event, with no person", 3, 99, true, kTreeTrue, "remove 6 0 1 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_listenLink.log.clear();
    m_listenLink.accept = c.accept;
    m_me->SetTemp(0, 6);
    m_me->SetTemp(1, c.person);
    EXPECT_EQ(Run(39, ListenOps(c.flags, 3)), c.result);
    // A refused registration is a plain false, without an error.
    EXPECT_EQ(m_me->GetError(), 0);
    EXPECT_EQ(m_listenLink.log, std::vector<std::string>{c.call});
  }
}

TEST_F(InputPrimsTest, ListeningErrors) {
  // A literal is an error because the primitive needs a reference to the value, and a literal has
  // none. Objects 40 and 41 do not exist, and the lamp, 8, serves both as a listener without an
  // event tree and as an object that is no person. The row with flag 1 shows that turning off one
  // event still requires a person.
  const struct {
    const char* what;
    Ops ops;
    short listener, person;
    short error;
  } cases[] = {
      {"listener a literal", ListenOps(0, 3, 7), 6, 7, cXObject::kErrNoTargetObject},
      // A bad owner's own error is replaced by the primitive's.
      {"listener a bad owner", ListenOps(0, 3, 99), 6, 7, cXObject::kErrNoTargetObject},
      {"no such listener", ListenOps(0, 3), 40, 7, cXObject::kErrNoTargetObject},
      {"listener without event tree", ListenOps(0, 3), 8, 7,
       cXObject::kErrNoSimulationEventTree},
      {"person a literal", ListenOps(0, 3, 8, 7), 6, 7, cXObject::kErrNotAPerson},
      {"person a bad owner", ListenOps(0, 3, 8, 99), 6, 7, cXObject::kErrNotAPerson},
      {"no such person", ListenOps(1, 3), 6, 41, cXObject::kErrNotAPerson},
      {"not a person", ListenOps(0, 3), 6, 8, cXObject::kErrNotAPerson},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_listenLink.log.clear();
    m_me->SetTemp(0, c.listener);
    m_me->SetTemp(1, c.person);
    EXPECT_EQ(Run(39, c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
    // Raising an error also sets the assert flag, which Run had cleared.
    EXPECT_EQ(g_bTreeAssert, 1);
    // The operands are checked before the link is used, so a failed run changes no listener.
    EXPECT_TRUE(m_listenLink.log.empty());
  }
}

TEST_F(InputPrimsTest, NotifyPlansIsTrue) { EXPECT_EQ(Run(47, Ops{}), kTreeTrue); }

TEST_F(InputPrimsTest, GatheringTravellers) {
  // With seven marked records the walk stops after six, and 9 is left out. Transition type 4
  // ignores the marks and takes the one transitioning person, 6. An initial selection is passed on
  // only when somebody is selected.
  const struct {
    const char* what;
    std::vector<short> marked;  // records with field 43 set
    int transitionType;
    short selected;
    std::array<short, 6> temps;
    std::vector<int32_t> initialSelection;
  } cases[] = {
      {"seven travellers", {1, 2, 4, 5, 6, 8, 9}, 0, 0, {1, 2, 4, 5, 6, 8}, {}},
      {"two travellers, a selection", {3, 9}, 3, 4, {3, 9, 0, 0, 0, 0}, {4}},
      {"nobody", {}, 0, 0, {0, 0, 0, 0, 0, 0}, {}},
      {"transition type 4", {1, 2, 3}, 4, 0, {6, 0, 0, 0, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LotTown::records = {};
    for (short id : c.marked) LotTown::records[id][43] = 12;
    // Old values in temps 0 to 7 show that the six traveller slots are cleared first and that temp
    // 6 is not touched.
    for (int t = 0; t < 8; ++t) m_me->SetTemp(t, 77);
    m_flow.transitionType = c.transitionType;
    m_flow.transitioning = 6;
    m_flow.selected = c.selected;
    m_flow.initialSelection.clear();
    // A non-zero byte 2 chooses gathering; in that mode the house and kind operands are not read.
    EXPECT_EQ(Run(69, Ops{0, 0, 1}), kTreeTrue);
    EXPECT_EQ(Temps(), c.temps);
    EXPECT_EQ(m_me->GetTemp(6), 77);
    EXPECT_EQ(m_flow.initialSelection, c.initialSelection);
  }
}

TEST_F(InputPrimsTest, MovingToALotChoosesItsLeader) {
  // House from temp 6 (packed 8), kind from temp 7 (packed 9): kind 5 moves the persons.
  const Ops move{8, 9, 0};
  // The leader is temp 0 if it names a record, else the selected person, else the primary one. The
  // primary person is tried only when nobody is selected: a selected 44 without a record ends
  // false although 5 has one. The initial selection is set just when the selected person takes the
  // lead.
  const struct {
    const char* what;
    short temp0;
    short selected;
    short primary;
    int result;
    short leader;
    std::vector<int32_t> initialSelection;
  } cases[] = {
      {"temp 0 leads", 3, 4, 5, kTreeTrue, 3, {}},
      {"temp 0 names no record: the selected person", 40, 4, 5, kTreeTrue, 4, {4}},
      {"temp 0 is 0, no selection: the primary person", 0, 0, 5, kTreeTrue, 5, {}},
      {"nobody leads", 0, 0, 0, kTreeFalse, 0, {}},
      {"the selected person has no record", 0, 44, 5, kTreeFalse, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LotTown::records = {};
    LotTown::variables = {};
    LotTown::requests.clear();
    for (short id = 1; id <= 9; ++id) {
      // Each record starts marked as travelling, so the marks left afterwards show which ones were
      // cleared.
      LotTown::records[id][43] = 1;
      LotTown::records[id][46] = static_cast<short>(100 + id);
    }
    // Global g holds g + 60, so each of the five kept variables has a value that names its source;
    // variable 23, for example, must get 65 from global 5.
    for (short g : {0, 1, 5, 7, 8}) LotTown::globals[g] = static_cast<short>(g + 60);
    m_flow.selected = c.selected;
    m_flow.primary = c.primary;
    m_flow.initialSelection.clear();
    m_flow.transitionType = 0;
    m_flow.previousLot = -1;
    m_me->SetTemp(0, c.temp0);
    for (int t = 1; t < 6; ++t) m_me->SetTemp(t, 0);
    m_me->SetTemp(6, 31);  // the house
    m_me->SetTemp(7, 2);   // a kind that moves nobody: field 43 shows who travels
    EXPECT_EQ(Run(69, move), c.result);
    EXPECT_EQ(m_flow.initialSelection, c.initialSelection);
    if (c.result == kTreeFalse) {
      // Nothing changed.
      for (short id = 1; id <= 9; ++id) EXPECT_EQ(LotTown::records[id][43], 1);
      EXPECT_EQ(LotTown::variables[21], 0);
      EXPECT_EQ(m_flow.transitionType, 0);
      EXPECT_EQ(m_flow.previousLot, -1);
      // The checks below apply only to a move that had a leader.
      continue;
    }
    // The leader's own mark is left as it was, not set, and the others are cleared.
    for (short id = 1; id <= 9; ++id) EXPECT_EQ(LotTown::records[id][43], id == c.leader ? 1 : 0);
    EXPECT_EQ(LotTown::variables[21], 60);
    EXPECT_EQ(LotTown::variables[22], 61);
    EXPECT_EQ(LotTown::variables[23], 65);
    EXPECT_EQ(LotTown::variables[24], 67);
    EXPECT_EQ(LotTown::variables[25], 68);
    EXPECT_EQ(m_flow.transitionType, 3);
    EXPECT_EQ(m_flow.previousLot, 12);
    EXPECT_TRUE(LotTown::requests.empty());
  }
}

TEST_F(InputPrimsTest, MovingRequestsTheLotWithTheLeadersTransition) {
  for (short id = 1; id <= 9; ++id) LotTown::records[id][46] = static_cast<short>(100 + id);
  // Temp 0 names nobody, so person 4 leads, and field 46 of that record, 104, must arrive as the
  // transition ID.
  m_flow.selected = 4;
  m_me->SetTemp(0, 0);
  m_me->SetTemp(6, 31);
  m_me->SetTemp(7, 5);
  EXPECT_EQ(Run(69, Ops{8, 9, 0}), kTreeTrue);
  // Stops the test when the count is wrong, because the lines below index the first request.
  ASSERT_EQ(LotTown::requests.size(), 1u);
  EXPECT_EQ(LotTown::requests[0].targetHouse, 31);
  EXPECT_EQ(LotTown::requests[0].transitionID, 104);
}

TEST_F(InputPrimsTest, AFailedKindReadLeavesTheTravellersAlone) {
  for (short id = 1; id <= 9; ++id) LotTown::records[id][43] = 1;
  m_me->SetTemp(0, 3);
  // Packed operand 17 is local 7 of a frame with two locals: the read fails.
  EXPECT_EQ(Run(69, Ops{8, 17, 0}), kTreeError);
  // The primitive raises no error of its own here; the failed operand read has set it.
  EXPECT_NE(m_me->GetError(), 0);
  for (short id = 1; id <= 9; ++id) EXPECT_EQ(LotTown::records[id][43], 1);
  EXPECT_EQ(m_flow.transitionType, 0);
}

}  // namespace
