#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Opcodes the test objects add to the world object's dispatch.
enum LifeTestOp : uint16_t {
  kLifeWait = 0,        // yields on its first run, true on the next
  kLifeSetAttr = 1,     // attribute (operand byte 0) := temp (operand byte 1)
  kLifeExpression = 2,  // the world object's expression
  kLifeSetData = 3,     // data slot (operand byte 0) := temp (operand byte 1)
};
constexpr uint8_t kLifeReturnTrue = 254;

// Tree IDs of the lamp's namespace.
constexpr uint16_t kLifeInitTree = 4096;
constexpr uint16_t kLifeMainTree = 4097;
constexpr uint16_t kLifeLoadTree = 4098;
constexpr uint16_t kLifeCleanupTree = 4099;
constexpr uint16_t kLifePostInitTree = 4100;

// The attribute and data slot operands of the behaviour machine belong to its operand code; these
// tests store through two primitives of their own and read back with GetAttr and GetData.
class LifeTestObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    switch (code) {
      case kLifeWait:
        if (frame->GetPrimState() != 0) return kTreeTrue;
        frame->SetPrimState(1);
        return kTreeYield;
      case kLifeSetAttr:
        SetAttr(operands[0], GetTemp(operands[1]));
        return kTreeTrue;
      case kLifeSetData:
        SetData(operands[0], GetTemp(operands[1]));
        return kTreeTrue;
      default:
        return cXObject::TryElement(frame, code, operands);
    }
  }
  void ProcessDialogValue() override { ++m_dialogChecks; }
  int m_dialogChecks = 0;
};

ObjDbNode LifeNode(uint16_t code, uint8_t t, uint8_t f, std::array<uint8_t, 16> ops = {}) {
  return {.code = code, .trueTarget = t, .falseTarget = f, .operands = ops};
}

// An expression node: left owner/data, operator, right owner/data.
ObjDbNode LifeExpr(uint8_t t, uint8_t f, int8_t leftOwner, int16_t leftData, int op,
                   int8_t rightOwner, int16_t rightData) {
  std::array<uint8_t, 16> ops{};
  ops[0] = static_cast<uint8_t>(static_cast<uint16_t>(leftData) >> 8);
  ops[1] = static_cast<uint8_t>(leftData);
  ops[2] = static_cast<uint8_t>(static_cast<uint16_t>(rightData) >> 8);
  ops[3] = static_cast<uint8_t>(rightData);
  ops[5] = static_cast<uint8_t>(op);
  ops[6] = static_cast<uint8_t>(leftOwner);
  ops[7] = static_cast<uint8_t>(rightOwner);
  return LifeNode(kLifeExpression, t, f, ops);
}

ObjDbNode LifeStore(uint16_t code, uint8_t t, uint8_t index, uint8_t temp) {
  std::array<uint8_t, 16> ops{};
  ops[0] = index;
  ops[1] = temp;
  return LifeNode(code, t, t, ops);
}

ObjDbTree LifeTree(std::vector<ObjDbNode> nodes, uint8_t params = 0) {
  ObjDbTree tree;
  tree.params = params;
  tree.nodes = std::move(nodes);
  return tree;
}

// A 196-byte definition record with big-endian 16-bit words at the offsets.
std::vector<uint8_t> LifeDefinition(std::initializer_list<std::pair<int, int16_t>> words) {
  std::vector<uint8_t> record(196);
  for (const auto& [offset, value] : words) {
    record[offset] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    record[offset + 1] = static_cast<uint8_t>(value);
  }
  return record;
}

// Simulator globals the test sets (reached through the operand hooks while the fixture runs);
// every call recorded.
class LifeTestSim : public ObjectSimLink {
 public:
  bool HasSimulator() override { return true; }
  static inline LifeTestSim* s_active = nullptr;
  static bool GetGlobalHook(short index, short** ref, short* value) {
    *ref = &s_active->m_globals[index];
    return true;
  }
  static void SetGlobalHook(short index, short value) { s_active->m_globals[index] = value; }
  void RemoveAlarms(short listenerID) override { m_alarmsRemoved.push_back(listenerID); }
  bool IsAuthorMode() override { return m_author; }
  ObjectModule* GetObjectModule() override { return m_objects; }
  ObjectModule* m_objects = nullptr;
  // The live objects of the test's manager.
  static cXObject* FindHook(short id) {
    return s_active->m_objects != nullptr ? s_active->m_objects->GetObjectFromID(id) : nullptr;
  }
  short m_globals[64] = {};
  std::vector<short> m_alarmsRemoved;
  bool m_author = false;
};

// A person that records every object whose use it was asked to give up.
class LifeTestPerson : public cXObject {
 public:
  explicit LifeTestPerson(short id) { SetObjectID(id); }
  bool IsPerson() const override { return true; }
  void Cleanup(cXObject* object) override { m_cleanedUp.push_back(object); }
  std::vector<cXObject*> m_cleanedUp;
};

class cXObjectLifeTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_previousSim = SetObjectSimLink(&m_sim);
    m_previousHooks = cXObject::sOperandHooks;
    LifeTestSim::s_active = &m_sim;
    cXObject::sOperandHooks.getGlobal = &LifeTestSim::GetGlobalHook;
    cXObject::sOperandHooks.setGlobal = &LifeTestSim::SetGlobalHook;
  }
  void TearDown() override {
    ObjectDataTest::TearDown();
    SetObjectSimLink(m_previousSim);
    cXObject::sOperandHooks = m_previousHooks;
    LifeTestSim::s_active = nullptr;
    TreeTuk::sInMainTuk = true;
  }

  ObjDbNamespace& Lamp() { return m_db.Namespace("lamp"); }

  // Starts the catalogue over the lamps' namespace.
  void StartLamps() { ASSERT_TRUE(Start(m_db)); }
  // The catalogue's selector of the lamp definition.
  ObjSelector* Selector(int16_t definition) {
    const uint32_t lamps = Namespace("lamp");
    for (ObjSelector* s = m_folder->GetNextSelector(nullptr); s != nullptr;
         s = m_folder->GetNextSelector(s)) {
      if (s->GetNamespaceID() == lamps && s->GetDefID() == definition) return s;
    }
    ADD_FAILURE() << "no lamp " << definition;
    return nullptr;
  }
  // A lamp of the definition, given its ID and initialised, as the live-object manager does.
  LifeTestObject* MakeLamp(int16_t definition, short id) {
    auto* lamp = new LifeTestObject(Selector(definition));
    lamp->SetObjectID(id);
    lamp->Initialize();
    return lamp;
  }

  ObjectDatabaseWriter m_db;
  LifeTestSim m_sim;
  ObjectOperandHooks m_previousHooks;
  ObjectSimLink* m_previousSim = nullptr;
};

TEST_F(cXObjectLifeTest, ConstructionSizesTheArraysFromTheDefinition) {
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}, {116, 12}, {118, 3}, {130, 5}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}}));
  Lamp().SemiGlobal("wiring");
  m_db.Namespace("wiring").AddStrings(256, {"volts", "amps"});
  StartLamps();
  LifeTestObject plain(Selector(2));
  EXPECT_EQ(plain.GetNumAttr(), 8);  // a count of 0 gives 8
  EXPECT_EQ(plain.GetNumStaticAttr(), 0);
  EXPECT_EQ(plain.GetNumSemiAttr(), 2);  // one per string of set 256 of the semi-global file
  for (int i = 0; i < 8; ++i) EXPECT_EQ(plain.GetAttr(i), 0);
  EXPECT_TRUE(plain.GetMiscFlag(cXObject::kMiscConstructed));
  EXPECT_EQ(plain.GetElevation(), -100.0f);
  EXPECT_EQ(plain.GetType(), 1);
  EXPECT_FALSE(plain.IsInitDone());
  // Before Initialize its slots answer with the defaults of its category, and take writes.
  EXPECT_EQ(plain.GetData(23), 2);
  plain.SetData(41, 9);
  plain.SetData(12, -4);
  EXPECT_EQ(plain.GetData(41), 9);
  EXPECT_EQ(plain.GetData(12), -4);

  LifeTestObject* lamp = MakeLamp(1, 9);
  EXPECT_EQ(lamp->GetNumAttr(), 12);
  EXPECT_EQ(lamp->GetNumStaticAttr(), 3);
  EXPECT_EQ(lamp->GetObjectArray().size(), 5u);
  EXPECT_TRUE(lamp->IsInitDone());
  // Initialised: nowhere at level 1, its ID in slot 11, no containment slots, no dialog.
  EXPECT_EQ(lamp->GetLocation().x, FTilePt(-1, -1).x);
  EXPECT_EQ(lamp->GetLevel(), 1);
  EXPECT_EQ(lamp->GetData(11), 9);
  EXPECT_EQ(lamp->GetData(67), 0);
  EXPECT_EQ(lamp->GetDialogValue(0), -1);
  // Indexes outside the arrays read 0 and take nothing.
  lamp->SetAttr(12, 5);
  lamp->SetStaticAttr(-1, 5);
  EXPECT_EQ(lamp->GetAttr(12), 0);
  EXPECT_EQ(lamp->GetStaticAttr(-1), 0);
  lamp->DestroyObject();
}

TEST_F(cXObjectLifeTest, TheSelectorCountsItsLampsAndGivesThemSlotsAndTrees) {
  // Slot list 7: two containment slots, a routing slot and a sprite slot; list 8 only in the
  // semi-global file. main: wait, and again.
  ObjDbSlot container;
  container.kind = 0;
  ObjDbSlot routing;
  routing.kind = 3;
  ObjDbSlot sprite;
  sprite.kind = 1;
  Lamp()
      .SemiGlobal("wiring")
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}, {40, 7}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}, {40, 8}}))
      .AddObject(3, 0x1003, LifeDefinition({{18, 1}}))
      .AddSlotList(7, {container.Bytes(), routing.Bytes(), sprite.Bytes(), container.Bytes()})
      .AddFunctions(1, {0, kLifeMainTree})
      .AddTree(kLifeMainTree, "main", LifeTree({LifeNode(kLifeWait, 0, 0)}));
  m_db.Namespace("wiring").AddSlotList(8, {sprite.Bytes(), container.Bytes()});
  StartLamps();
  ObjSelector* selector = Selector(1);
  EXPECT_EQ(selector->GetInstanceCount(), 0);
  LifeTestObject* lamp = MakeLamp(1, 5);
  LifeTestObject* other = MakeLamp(1, 6);
  EXPECT_EQ(selector->GetInstanceCount(), 2);
  EXPECT_EQ(lamp->GetDef(), selector->GetDefinition());
  EXPECT_EQ(lamp->GetDefinitionGUID(), 0x1001u);
  EXPECT_EQ(lamp->GetBehavior(), selector->GetBehavior());
  EXPECT_EQ(lamp->GetFnTable(), selector->GetFnTable());
  EXPECT_EQ(lamp->GetMainTreeID(), kLifeMainTree);
  EXPECT_EQ(lamp->GetTreeID(kEntryInit), 0);  // the record names no init tree
  // The stack link and two containment slots; one sprite slot.
  EXPECT_EQ(lamp->GetNumObjectSlots(), 3);
  EXPECT_EQ(lamp->CountObjectSlots(), 2);
  EXPECT_NE(lamp->GetObjectSlot(1), nullptr);
  EXPECT_EQ(lamp->GetObjectSlot(2), nullptr);
  EXPECT_EQ(lamp->GetObjectSlot(-1), nullptr);
  ASSERT_NE(lamp->GetSpriteSlot(), nullptr);
  EXPECT_EQ(lamp->GetSpriteSlot(1u), nullptr);
  EXPECT_EQ(lamp->GetSpriteSlot()->GetOwner(), lamp);

  // A good tick lowers the countdown of data slot 25 and advances the sprite slots; a tick that
  // fails leaves both.
  lamp->Reset(false);
  lamp->SetData(25, 2);
  lamp->GetSpriteSlot()->ActivateForTicks(2);
  ASSERT_TRUE(lamp->Simulate(1));
  EXPECT_EQ(lamp->GetData(25), 1);
  EXPECT_TRUE(lamp->GetSpriteSlot()->IsActive());
  ASSERT_TRUE(lamp->Simulate(2));
  ASSERT_TRUE(lamp->Simulate(3));
  EXPECT_EQ(lamp->GetData(25), 0);
  EXPECT_FALSE(lamp->GetSpriteSlot()->IsActive());
  lamp->SetData(25, 3);
  lamp->GetSpriteSlot()->ActivateForTicks(1);
  lamp->GetStack().Reset();  // the lamp has a main tree, so an empty stack fails its tick
  EXPECT_FALSE(lamp->Simulate(4));
  EXPECT_EQ(lamp->GetData(25), 3);
  EXPECT_TRUE(lamp->GetSpriteSlot()->IsActive());
  EXPECT_EQ(lamp->m_dialogChecks, 4);  // an answered dialog is looked at before every tick

  // The catalogue counts the lamps down as they go.
  lamp->DestroyObject();
  EXPECT_EQ(selector->GetInstanceCount(), 1);
  other->DestroyObject();
  EXPECT_EQ(selector->GetInstanceCount(), 0);

  // A list missing from the own file comes from the semi-global one; no list, no slots but the
  // stack link.
  LifeTestObject* wired = MakeLamp(2, 7);
  EXPECT_EQ(wired->CountObjectSlots(), 1);
  EXPECT_NE(wired->GetSpriteSlot(), nullptr);
  LifeTestObject* bare = MakeLamp(3, 8);
  EXPECT_EQ(bare->GetNumObjectSlots(), 1);
  EXPECT_EQ(bare->GetSpriteSlot(), nullptr);
  wired->DestroyObject();
  bare->DestroyObject();
}

TEST_F(cXObjectLifeTest, LampsOfOneSlotListShareTheirRoutingSlots) {
  // Slot list 7 of the lamps' file: two routing slots around a containment slot; list 7 of the
  // desks' file has one routing slot of its own. Lamps 1 and 2 both name list 7; lamp 3 none.
  ObjDbSlot near;
  near.kind = 3;
  near.minDist = 4;
  ObjDbSlot far;
  far.kind = 3;
  far.maxDist = 64;
  ObjDbSlot held;
  held.kind = 0;
  ObjDbSlot deskSide;
  deskSide.kind = 3;
  deskSide.snapTarget = 1;
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}, {40, 7}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}, {40, 7}}))
      .AddObject(3, 0x1003, LifeDefinition({{18, 1}}))
      .AddSlotList(7, {near.Bytes(), held.Bytes(), far.Bytes()});
  m_db.Namespace("desk")
      .AddObject(1, 0x2001, LifeDefinition({{18, 1}, {40, 7}}))
      .AddSlotList(7, {deskSide.Bytes()});
  StartLamps();
  LifeTestObject* lamp = MakeLamp(1, 5);
  LifeTestObject* twin = MakeLamp(1, 6);
  LifeTestObject* cousin = MakeLamp(2, 7);
  LifeTestObject* bare = MakeLamp(3, 8);
  ObjSelector* deskSelector = nullptr;
  for (ObjSelector* s = m_folder->GetNextSelector(nullptr); s != nullptr;
       s = m_folder->GetNextSelector(s))
    if (s->GetNamespaceID() == Namespace("desk")) deskSelector = s;
  ASSERT_NE(deskSelector, nullptr);
  auto* desk = new LifeTestObject(deskSelector);
  desk->SetObjectID(9);
  desk->Initialize();

  // One list for every lamp naming list 7: the routing slots in file order, none held per lamp.
  ASSERT_EQ(lamp->GetNumRoutingSlots(), 2);
  EXPECT_EQ(lamp->GetRoutingSlot(0)->GetMinDist(), 4);
  EXPECT_EQ(lamp->GetRoutingSlot(1)->GetMaxDist(), 64);
  EXPECT_EQ(lamp->GetRoutingSlot(2), nullptr);
  EXPECT_EQ(lamp->GetRoutingSlot(-1), nullptr);
  EXPECT_EQ(twin->GetRoutingSlot(0), lamp->GetRoutingSlot(0));
  EXPECT_EQ(cousin->GetRoutingSlot(1), lamp->GetRoutingSlot(1));
  // The same list number in another file is another entry.
  ASSERT_EQ(desk->GetNumRoutingSlots(), 1);
  EXPECT_EQ(desk->GetRoutingSlot(0)->GetSnapTargetSlot(), 1);
  EXPECT_EQ(bare->GetNumRoutingSlots(), 0);
  EXPECT_EQ(bare->GetRoutingSlot(0), nullptr);

  // A lamp given a slot of its own answers only its own; the first given is appended whatever
  // its number, later ones replace their number and nothing outside.
  RoutingSlot own = RoutingSlot::GetSlotAnyDirection();
  twin->SetRoutingSlot(5, own);
  ASSERT_EQ(twin->GetNumRoutingSlots(), 1);
  EXPECT_EQ(twin->GetRoutingSlot(0)->GetMaxDist(), own.GetMaxDist());
  own.SetDistances(1, 2, 3);
  twin->SetRoutingSlot(0, own);
  twin->SetRoutingSlot(1, own);
  ASSERT_EQ(twin->GetNumRoutingSlots(), 1);
  EXPECT_EQ(twin->GetRoutingSlot(0)->GetOptimalDist(), 3);
  EXPECT_EQ(lamp->GetNumRoutingSlots(), 2);  // the shared list is untouched

  // A lamp made later reads the same list without loading its own.
  lamp->DestroyObject();
  LifeTestObject* late = MakeLamp(1, 10);
  EXPECT_EQ(late->GetNumRoutingSlots(), 2);
  EXPECT_EQ(late->GetRoutingSlot(0), cousin->GetRoutingSlot(0));
  for (LifeTestObject* o : {twin, cousin, bare, desk, late}) o->DestroyObject();
}

TEST_F(cXObjectLifeTest, ResetKeepsWhatTheObjectNeedsAndRunsItsInitTree) {
  // init: temp 0 := 3; attribute 1 := temp 0. post-init: temp 1 := 4; data 12 := temp 1.
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}, {118, 2}, {98, 77}}))
      .AddFunctions(1, {kLifeInitTree,
                        kLifeMainTree,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        kLifePostInitTree})
      .AddTree(
          kLifeInitTree, "init",
          LifeTree({LifeExpr(1, 1, 8, 0, 5, 7, 3), LifeStore(kLifeSetAttr, kLifeReturnTrue, 1, 0)}))
      .AddTree(kLifeMainTree, "main", LifeTree({LifeNode(kLifeWait, 0, 0)}))
      .AddTree(kLifePostInitTree, "post-init",
               LifeTree({LifeExpr(1, 1, 8, 1, 5, 7, 4),
                         LifeStore(kLifeSetData, kLifeReturnTrue, 12, 1)}));
  StartLamps();
  m_sim.m_globals[8] = 2012;  // year
  m_sim.m_globals[7] = 3;     // month
  m_sim.m_globals[1] = 14;    // day
  m_sim.m_globals[0] = 17;    // hour
  m_sim.m_globals[5] = 45;    // minute
  LifeTestObject* lamp = MakeLamp(1, 9);
  lamp->JustBorn();
  // Values of its own, kept and not kept.
  const struct {
    int slot;
    short value;
    short afterReset;
  } slots[] = {{1, 6, 6},  {29, 3, 3},   {41, 250, 250}, {67, 2, 2},   {45, 2012, 2012},
               {46, 3, 3}, {47, 14, 14}, {24, 17, 17},   {21, 45, 45}, {4, 7, 0},
               {23, 5, 0}, {2, 8, 0},    {3, 1, -1},     {58, 1, 77},  {11, 9, 9}};
  for (const auto& s : slots) lamp->SetData(s.slot, s.value);
  lamp->SetWasPlacedByPlayer(true);
  lamp->SetAttr(0, 11);
  lamp->SetStaticAttr(1, 12);
  lamp->SetTemp(5, 13);
  lamp->Reset(true);
  for (const auto& s : slots) EXPECT_EQ(lamp->GetData(s.slot), s.afterReset) << s.slot;
  EXPECT_TRUE(lamp->GetWasPlacedByPlayer());
  EXPECT_EQ(lamp->GetAttr(0), 0);
  EXPECT_EQ(lamp->GetStaticAttr(1), 12);  // static attributes survive
  EXPECT_EQ(lamp->GetTemp(5), 0);
  // The init and post-init trees ran; the main tree took its first tick and waits.
  EXPECT_EQ(lamp->GetAttr(1), 3);
  EXPECT_EQ(lamp->GetData(12), 4);
  ASSERT_EQ(lamp->GetStackSize(), 1);
  EXPECT_EQ(lamp->GetCurElem()->GetTreeID(), kLifeMainTree);
  EXPECT_EQ(lamp->GetCurElem()->GetPrimState(), 1);
  EXPECT_EQ(m_sim.m_alarmsRemoved, std::vector<short>{9});

  // In author mode neither the post-init tree nor the first tick runs.
  m_sim.m_author = true;
  lamp->SetData(12, 0);
  lamp->Reset(true);
  EXPECT_EQ(lamp->GetData(12), 0);
  EXPECT_EQ(lamp->GetCurElem()->GetPrimState(), 0);
  lamp->DestroyObject();
}

TEST_F(cXObjectLifeTest, EntryPointsFallBackToTheGlobalTrees) {
  Lamp().AddObject(2, 0x1002, LifeDefinition({{18, 1}}));
  StartLamps();
  LifeTestObject lamp(Selector(2));
  const std::pair<int, short> cases[] = {{0, 271}, {1, 391}, {2, 0}, {35, 0}, {36, 0}, {-1, 0}};
  for (const auto& [entry, tree] : cases) EXPECT_EQ(lamp.GetTreeID(entry), tree) << entry;
  // The global trees are not in this catalogue: nothing runs.
  EXPECT_FALSE(lamp.RunTree(kEntryInit, 0, nullptr));
  EXPECT_FALSE(lamp.RunTree(kEntryLoad, 0, nullptr));
}

TEST_F(cXObjectLifeTest, ErrorsAreLatchedAndHandledOnALaterTick) {
  // main: temp 0 += 1; temp 0 / 0 (error 38). cleanup (second definition): attribute 2 := temp 7.
  auto functions = [](bool cleanup) {
    return std::vector<int16_t>{kLifeInitTree, kLifeMainTree, 0,
                                static_cast<int16_t>(cleanup ? kLifeCleanupTree : 0)};
  };
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}}))
      .AddFunctions(1, functions(false))
      .AddFunctions(2, functions(true))
      .AddTree(kLifeInitTree, "init", LifeTree({LifeExpr(kLifeReturnTrue, 0, 8, 7, 5, 7, 6)}))
      .AddTree(kLifeMainTree, "main",
               LifeTree({LifeExpr(1, 1, 8, 0, 3, 7, 1), LifeExpr(0, 0, 8, 0, 7, 7, 0)}))
      .AddTree(kLifeCleanupTree, "cleanup",
               LifeTree({LifeStore(kLifeSetAttr, kLifeReturnTrue, 2, 7)}));
  StartLamps();
  for (int16_t definition : {1, 2}) {
    SCOPED_TRACE(definition);
    LifeTestObject* lamp = MakeLamp(definition, 9);
    lamp->Reset(false);
    EXPECT_FALSE(lamp->Simulate(1));
    EXPECT_EQ(lamp->GetTreeError(), cXObject::kErrDivideByZero);
    EXPECT_TRUE(lamp->GetMiscFlag(cXObject::kMiscErrorLatched));
    EXPECT_TRUE(lamp->TestFlag(cXObject::kFlagError));
    // A person's cleanup changes nothing.
    lamp->Cleanup(lamp);
    EXPECT_EQ(lamp->GetTreeError(), cXObject::kErrDivideByZero);
    lamp->SetData(62, 2);
    lamp->SetData(8, 0x21);
    lamp->SetTemp(0, 0);
    lamp->HandleError();
    EXPECT_EQ(lamp->GetData(62), 0);
    EXPECT_EQ(lamp->GetData(8), 0x1);  // only the occupied bit goes
    ASSERT_GE(lamp->GetStackSize(), 1);
    EXPECT_EQ(lamp->GetNthElem(0)->GetTreeID(), kLifeMainTree);
    if (definition == 1) {
      // No cleanup tree: a reset, which ran the init tree and the main tree's first tick, which
      // failed again.
      EXPECT_EQ(lamp->GetTemp(7), 6);
      EXPECT_EQ(lamp->GetTemp(0), 1);
      EXPECT_EQ(lamp->GetTreeError(), cXObject::kErrDivideByZero);
      EXPECT_TRUE(lamp->GetMiscFlag(cXObject::kMiscErrorLatched));
    } else {
      // The cleanup tree ran on the object's temporaries as they were, and the stack starts over.
      EXPECT_EQ(lamp->GetAttr(2), 6);
      EXPECT_EQ(lamp->GetTreeError(), 0);
      EXPECT_FALSE(lamp->GetMiscFlag(cXObject::kMiscErrorLatched));
      ASSERT_EQ(lamp->GetStackSize(), 1);
      EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 0);
      // Without a latched error, handling does nothing.
      lamp->HandleError();
      EXPECT_EQ(lamp->GetCurElem()->GetCurNode(), 0);
      EXPECT_TRUE(lamp->Simulate(2) == false && lamp->GetTemp(0) == 1);
    }
    lamp->DestroyObject();
  }
}

std::vector<int> s_quieted;

TEST_F(cXObjectLifeTest, PersonsGiveUpAnObjectBeforeItIsCleanedUp) {
  // main: temp 0 / 0 (error 38). The second lamp's selector needs a reset after loading.
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}}))
      .AddFunctions(1, {0, kLifeMainTree})
      .AddTree(kLifeMainTree, "main", LifeTree({LifeExpr(0, 0, 8, 0, 7, 7, 0)}));
  StartLamps();
  Selector(2)->SetNeedsReset(true);
  ObjectModule objects;
  m_sim.m_objects = &objects;
  LifeTestPerson tuk(20);
  LifeTestPerson guest(21);
  LifeTestObject* lamp = MakeLamp(1, 9);
  LifeTestObject* loaded = MakeLamp(2, 10);
  for (cXObject* o : {static_cast<cXObject*>(&tuk), static_cast<cXObject*>(&guest),
                      static_cast<cXObject*>(lamp), static_cast<cXObject*>(loaded)})
    objects.AddObject(o);

  const PresentationHooks savedHooks = cXObject::sPresentationHooks;
  cXObject::sPresentationHooks.quietBySourceID = [](int source) { s_quieted.push_back(source); };
  s_quieted.clear();
  ASSERT_TRUE(objects.SetTutorialObject(lamp));

  // A latched error: every person lets go of the lamp, then the lamp is cleaned up: its sounds
  // are silenced and it is no longer the tutorial's object.
  lamp->Reset(false);
  EXPECT_FALSE(lamp->Simulate(1));
  lamp->HandleError();
  EXPECT_EQ(tuk.m_cleanedUp, std::vector<cXObject*>{lamp});
  EXPECT_EQ(guest.m_cleanedUp, std::vector<cXObject*>{lamp});
  EXPECT_EQ(s_quieted, std::vector<int>{9});
  EXPECT_EQ(objects.GetTutorialObject(), nullptr);
  // A loaded object whose selector needs a reset is let go of too; a plain one is not.
  lamp->PostLoad(0, 0);
  EXPECT_EQ(tuk.m_cleanedUp.size(), 1u);
  loaded->PostLoad(0, 0);
  EXPECT_EQ(guest.m_cleanedUp, (std::vector<cXObject*>{lamp, loaded}));
  // A person is not asked to let go of itself.
  objects.CleanupPeople(&tuk);
  EXPECT_EQ(tuk.m_cleanedUp.size(), 2u);
  EXPECT_EQ(guest.m_cleanedUp.back(), &tuk);
  s_quieted.clear();
  for (cXObject* o : {lamp, loaded}) {
    objects.RemoveObject(o);
    o->DestroyObject();
  }
  EXPECT_EQ(s_quieted, (std::vector<int>{9, 10}));  // a destroyed object's sounds end too
  cXObject::sPresentationHooks = savedHooks;
}

TEST_F(cXObjectLifeTest, TheManagerKeepsTheIdleStatusAndClearingItResumesTheIdleNode) {
  // main (one parameter): node 0 idles (opcode 0), node 1 adds 1 to temp 1.
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}}))
      .AddFunctions(1, {0, kLifeMainTree})
      .AddTree(kLifeMainTree, "main",
               LifeTree({LifeNode(kLifeWait, 1, 1), LifeExpr(0, 0, 8, 1, 3, 7, 1)}, 1));
  StartLamps();
  ObjectModule objects;
  m_sim.m_objects = &objects;
  LifeTestObject* lamp = MakeLamp(1, 9);
  // Without a status word there is nothing to keep: -1, writes dropped.
  lamp->SetIdleStatus(4);
  EXPECT_EQ(objects.GetIdleStatus(9), -1);
  objects.AddObject(lamp);
  EXPECT_EQ(objects.GetIdleStatus(9), -1);  // a new object runs normally
  lamp->SetIdleStatus(6);
  EXPECT_EQ(objects.GetIdleStatus(9), 6);
  lamp->Reset(false);  // a reset ends any wait
  EXPECT_EQ(objects.GetIdleStatus(9), -1);
  for (int id : {0, -3, 10, 0x4000}) {
    objects.SetIdleStatus(id, 3);
    EXPECT_EQ(objects.GetIdleStatus(id), -1) << id;
  }

  // On the idle node, a pending wait goes back into the main frame's first parameter.
  StackElem* main = lamp->GetMainTukElem();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->GetCurNode(), 0);
  main->SetParam(0, 40);
  objects.SetIdleStatus(9, 7);
  lamp->ClearIdleStatus();
  EXPECT_EQ(main->GetParam(0), 7);
  EXPECT_EQ(objects.GetIdleStatus(9), -2);
  // No wait pending (-1, or the -2 of a cleared one): the parameter keeps its count.
  for (short status : {-1, -2}) {
    objects.SetIdleStatus(9, status);
    lamp->ClearIdleStatus();
    EXPECT_EQ(main->GetParam(0), 7);
    EXPECT_EQ(objects.GetIdleStatus(9), -2);
  }
  // Away from the idle node the frame is left alone.
  main->SetCurNode(1);
  objects.SetIdleStatus(9, 5);
  lamp->ClearIdleStatus();
  EXPECT_EQ(main->GetParam(0), 7);
  EXPECT_EQ(objects.GetIdleStatus(9), -2);
  objects.RemoveObject(lamp);
  lamp->DestroyObject();
}

TEST_F(cXObjectLifeTest, AResetObjectGoesBackToItsPlaceInTheHierarchy) {
  // A counter (definition 1) with two containment slots; plates and cups (definition 2) with
  // none.
  ObjDbSlot held;
  held.kind = 0;
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}, {40, 7}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}}))
      .AddSlotList(7, {held.Bytes(), held.Bytes()});
  StartLamps();
  ObjectModule objects;
  m_sim.m_objects = &objects;
  cXObject::sOperandHooks.findObject = &LifeTestSim::FindHook;
  LifeTestObject* counter = MakeLamp(1, 5);
  LifeTestObject* plate = MakeLamp(2, 6);
  LifeTestObject* cup = MakeLamp(2, 7);
  LifeTestObject* loose = MakeLamp(2, 8);
  for (cXObject* o : {counter, plate, cup, loose}) objects.AddObject(o);
  EXPECT_EQ(counter->HierCountSlots(), 3);  // the stack link and two containment slots

  // The plate in the counter's containment slot 1 (hierarchy slot 2), the cup stacked on it.
  const HierarchySite inSlot1(counter, counter->GetLocation(), 2);
  plate->HierSetSite(&inSlot1);
  const HierarchySite onPlate(plate, plate->GetLocation(), 0);
  cup->HierSetSite(&onPlate);
  EXPECT_EQ(counter->HierGetChild(2), plate);
  EXPECT_EQ(plate->GetNextObjectSibling(), cup);
  EXPECT_EQ(cup->GetPrevObjectSibling(), plate);
  EXPECT_EQ(plate->GetPrevObjectSibling(), nullptr);  // contained, not stacked
  EXPECT_EQ(cup->GetContainer(), counter);            // the container of its stack's bottom
  EXPECT_EQ(cup->GetContainedSlotNum(), 1);

  // Reset wipes the data slots of the hierarchy and puts both back; slots 2 and 3 name the
  // container and its slot.
  for (LifeTestObject* o : {plate, cup}) {
    SCOPED_TRACE(o->GetID());
    o->SetData(2, 99);
    o->Reset(false);
    EXPECT_EQ(o->GetData(2), 5);
    EXPECT_EQ(o->GetData(3), 1);
    EXPECT_EQ(counter->HierGetChild(2), plate);
    EXPECT_EQ(plate->HierGetChild(0), cup);
    EXPECT_EQ(plate->GetData(26), 5);
    EXPECT_EQ(plate->GetData(14), 2);
    EXPECT_EQ(cup->GetData(26), 6);
    EXPECT_EQ(cup->GetData(14), 0);
  }
  // An object in no container: slot 2 is 0, slot 3 is -1.
  loose->SetData(2, 4);
  loose->SetData(3, 4);
  loose->Reset(false);
  EXPECT_EQ(loose->GetData(2), 0);
  EXPECT_EQ(loose->GetData(3), -1);
  EXPECT_EQ(loose->GetContainer(), nullptr);

  // Severing forgets the object at its parent only while the parent's slot still names it.
  const HierarchySite inSlot0(counter, counter->GetLocation(), 1);
  loose->HierSetSite(&inSlot0);
  counter->GetObjectSlot(0)->SetObjectID(plate->GetID());
  loose->HierSever();
  EXPECT_EQ(counter->HierGetChild(1), plate);
  EXPECT_EQ(loose->GetData(26), 0);
  EXPECT_EQ(loose->GetData(14), -1);
  // A slot the parent does not have takes nothing, and leaves the object where it was.
  const HierarchySite pastTheSlots(counter, counter->GetLocation(), 3);
  loose->HierSetSite(&pastTheSlots);
  EXPECT_EQ(loose->GetData(26), 0);
  EXPECT_EQ(counter->HierGetChild(3), nullptr);
  // A bottom that claims to be stacked on nothing is repaired: slot 14 -1, not contained.
  loose->SetData(14, 0);
  EXPECT_EQ(loose->GetContainedSlotNum(), -1);
  EXPECT_EQ(loose->GetData(14), -1);

  for (cXObject* o : {counter, plate, cup, loose}) {
    objects.RemoveObject(o);
    o->DestroyObject();
  }
}

TEST_F(cXObjectLifeTest, ALoadedObjectWithoutAMainTreeKeepsItsAttributesOnItsFirstTick) {
  // Definition 1 has a main tree (temp 0 := 7, then yields on the idle node); definition 2 has
  // none. Both are loaded: made and initialised, their saved values restored, never reset.
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 2}}))
      .AddFunctions(1, {0, kLifeMainTree})
      .AddFunctions(2, {0, 0})
      .AddTree(kLifeMainTree, "main", LifeTree({LifeExpr(0, 0, 8, 0, 7, 7, 0)}));
  StartLamps();
  const struct {
    int16_t definition;
    bool simulates;  // an object with a main tree but an empty restored stack is still an error
  } cases[] = {{1, false}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    LifeTestObject* lamp = MakeLamp(c.definition, 4);
    lamp->SetAttr(0, 25);
    lamp->PostLoad(0, 0);
    EXPECT_EQ(lamp->HasMainTreeTuk(), c.definition == 1);
    EXPECT_EQ(lamp->Simulate(1), c.simulates);
    EXPECT_EQ(lamp->GetError(), c.simulates ? 0 : 1102);
    lamp->HandleError();
    EXPECT_EQ(lamp->GetAttr(0), c.simulates ? 25 : 0);
    lamp->DestroyObject();
  }
}

TEST_F(cXObjectLifeTest, PostLoadPlacesLevelZeroOnOneAndRunsTheLoadTree) {
  // load: temp 3 := param 0. init: temp 6 += 1.
  const std::vector<int16_t> functions = {kLifeInitTree, 0, kLifeLoadTree};
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{18, 1}}))
      .AddObject(2, 0x1002, LifeDefinition({{18, 1}}))
      .AddObject(3, ObjectFolder::kPlaceholderGUID, LifeDefinition({{18, 1}}))
      .AddFunctions(1, functions)
      .AddFunctions(2, functions)
      .AddFunctions(3, functions)
      .AddTree(kLifeInitTree, "init", LifeTree({LifeExpr(kLifeReturnTrue, 0, 8, 6, 3, 7, 1)}))
      .AddTree(kLifeLoadTree, "load", LifeTree({LifeExpr(kLifeReturnTrue, 0, 8, 3, 5, 9, 0)}, 4));
  StartLamps();
  Selector(2)->SetNeedsReset(true);
  // Loaded lamps: a plain one, one whose selector needs a reset, one left on the placeholder.
  const struct {
    int16_t definition;
    short initRuns;  // a reset in place runs the init tree once; a selector's reset once more
  } cases[] = {{1, 0}, {2, 2}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    LifeTestObject* lamp = MakeLamp(c.definition, 4);
    lamp->SetLevel(0);
    lamp->PostLoad(0, 3);
    EXPECT_EQ(lamp->GetLevel(), 1);
    EXPECT_EQ(lamp->GetTemp(6), c.initRuns);
    EXPECT_EQ(lamp->GetTemp(3), 3);
    // In author mode the load tree does not run.
    m_sim.m_author = true;
    lamp->SetTemp(6, 0);
    lamp->PostLoad(0, 5);
    EXPECT_EQ(lamp->GetTemp(3), c.initRuns == 0 ? 3 : 0);
    EXPECT_EQ(lamp->GetTemp(6), c.initRuns);
    m_sim.m_author = false;
    lamp->DestroyObject();
  }
}

TEST_F(cXObjectLifeTest, FlagsDialogsAndFreeWill) {
  Lamp().AddObject(1, 0x1001, LifeDefinition({{18, 1}}));
  StartLamps();
  LifeTestObject* lamp = MakeLamp(1, 4);
  lamp->SetData(8, 0x0A00);
  lamp->SetIsBurning(false);
  lamp->SetWasPlacedByPlayer(true);
  EXPECT_EQ(lamp->GetFlags(), 0x4800);
  lamp->SetColorIndex(0x34);
  lamp->SetData(55, static_cast<short>(lamp->GetData(55) | 0x1200));
  lamp->SetColorIndex(0x56);
  EXPECT_EQ(lamp->GetData(55), 0x1256);
  lamp->SetHilite(33);
  EXPECT_EQ(lamp->GetHilite(), 1);
  lamp->SetDialogType(3);
  lamp->SetDialogValue(2);
  EXPECT_EQ(lamp->GetDialogValue(3), 2);
  EXPECT_EQ(lamp->GetDialogValue(4), -1);
  // A dialog's override code is taken only while a modal dialog shows; true or false end it.
  cXObject::SetOverrideDialogReturnCode(kTreeYield);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  cXObject::sbModalDialogDisplayed = true;
  cXObject::SetOverrideDialogReturnCode(kTreeYield);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeYield);
  EXPECT_TRUE(cXObject::sbModalDialogDisplayed);
  cXObject::SetOverrideDialogReturnCode(kTreeFalse);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
  EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
  cXObject::SetFreeWill(false);
  EXPECT_EQ(m_sim.m_globals[30], 0);
  cXObject::SetFreeWill(true);
  EXPECT_EQ(m_sim.m_globals[30], 1);
  EXPECT_TRUE(cXObject::GetFreeWill());
  lamp->DestroyObject();
}

TEST_F(cXObjectLifeTest, AnObjectInTheWorldGoesOnlyThroughDestroyObject) {
  Lamp().AddObject(1, 0x1001, LifeDefinition({{18, 1}}));
  StartLamps();
  EXPECT_DEATH(
      {
        LifeTestObject* lamp = MakeLamp(1, 4);
        delete lamp;
      },
      "object.*235.*QV_DEBUG_BREAK");
  // Never initialised, it may go directly (a creation that failed half way).
  delete new LifeTestObject(Selector(1));
}

// An object made from the catalogue, its init tree run by its reset, its attributes counting as
// its main tree says for 100 ticks.
TEST_F(cXObjectLifeTest, ObjectMadeFromTheCatalogueCountsThroughItsTrees) {
  // Through the attribute and data operands (owners 0 and 3):
  // init: temp 1 := 5; data 12 := temp 1; attribute 1 := temp 1.
  // main: temp 0 += 1; attribute 0 := temp 0; temp 1 += temp 0; data 12 := temp 1;
  //       while temp 0 < 100 wait and start over; then wait for ever.
  Lamp()
      .AddObject(1, 0x1001, LifeDefinition({{4, 4}, {18, 1}, {116, 2}}))
      .AddFunctions(1, {kLifeInitTree, kLifeMainTree})
      .AddTree(kLifeInitTree, "init",
               LifeTree({LifeExpr(1, 1, 8, 1, 5, 7, 5), LifeExpr(2, 2, 3, 12, 5, 8, 1),
                         LifeExpr(kLifeReturnTrue, 0, 0, 1, 5, 8, 1)}))
      .AddTree(kLifeMainTree, "main",
               LifeTree({LifeExpr(1, 1, 8, 0, 3, 7, 1), LifeExpr(2, 2, 0, 0, 5, 8, 0),
                         LifeExpr(3, 3, 8, 1, 3, 8, 0), LifeExpr(4, 4, 3, 12, 5, 8, 1),
                         LifeExpr(5, 6, 8, 0, 1, 7, 100), LifeNode(kLifeWait, 0, 0),
                         LifeNode(kLifeWait, 6, 6)}));
  StartLamps();
  LifeTestObject* lamp = MakeLamp(1, 21);
  EXPECT_EQ(lamp->GetData(12), 0);
  lamp->Reset(false);
  EXPECT_EQ(lamp->GetAttr(1), 5);
  EXPECT_EQ(lamp->GetData(12), 5);
  EXPECT_EQ(lamp->GetAttr(0), 0);
  int sum = 5;
  for (int tick = 1; tick <= 100; ++tick) {
    ASSERT_TRUE(lamp->Simulate(tick)) << tick;
    sum += tick;
    ASSERT_EQ(lamp->GetAttr(0), tick);
    ASSERT_EQ(lamp->GetData(12), static_cast<short>(sum)) << tick;
  }
  // The count stops at 100.
  for (int tick = 101; tick <= 103; ++tick) ASSERT_TRUE(lamp->Simulate(tick));
  EXPECT_EQ(lamp->GetAttr(0), 100);
  EXPECT_EQ(lamp->GetData(12), static_cast<short>(sum));
  EXPECT_EQ(lamp->GetTreeError(), 0);
  // The init tree's attribute and the object's identity are untouched.
  EXPECT_EQ(lamp->GetAttr(1), 5);
  EXPECT_EQ(lamp->GetData(11), 21);
  lamp->DestroyObject();
}

}  // namespace
