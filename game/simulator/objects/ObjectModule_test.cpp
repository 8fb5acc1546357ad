#include "game/simulator/objects/ObjectModule.h"

#include <gtest/gtest.h>

#include <string>

#include "base/EBound3.h"
#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/routing/RoomManager.h"

namespace {

class ObjectModuleTest : public ObjectDataTest {};

TEST_F(ObjectModuleTest, InitLoadsTheGlobalRoutingSlotsOnce) {
  // Slot list 100 of the global file: a routing slot that snaps to slot 2, an object slot (not
  // a routing slot), and a routing slot with its own distances.
  ObjDbSlot snapping;
  snapping.kind = 3;
  snapping.snapTarget = 2;
  ObjDbSlot held;
  held.kind = 0;
  ObjDbSlot wide;
  wide.kind = 3;
  wide.minDist = 4;
  wide.maxDist = 64;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("global").AddSlotList(100, {snapping.Bytes(), held.Bytes(), wide.Bytes()});
  db.Namespace("lamp").AddSlotList(100, {wide.Bytes()});  // only the global file's list counts
  ASSERT_TRUE(Start(db));

  ObjectModule objects;
  EXPECT_EQ(objects.GetNumGlobalRoutingSlots(), 0);
  objects.Init();
  EXPECT_TRUE(objects.IsInitialized());
  ASSERT_EQ(objects.GetNumGlobalRoutingSlots(), 2);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(0)->GetSnapTargetSlot(), 2);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(1)->GetMinDist(), 4);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(1)->GetMaxDist(), 64);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(2), nullptr);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(-1), nullptr);
  // Loading again replaces the list rather than adding to it.
  objects.LoadGlobalRoutingSlots();
  EXPECT_EQ(objects.GetNumGlobalRoutingSlots(), 2);
}

TEST_F(ObjectModuleTest, WithoutAGlobalListThereAreNoGlobalRoutingSlots) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  ASSERT_TRUE(Start(db));
  ObjectModule objects;
  objects.Init();
  EXPECT_EQ(objects.GetNumGlobalRoutingSlots(), 0);
  EXPECT_EQ(objects.GetGlobalRoutingSlot(0), nullptr);
}

}  // namespace

namespace {

namespace ModF = ObjDefFields;

constexpr uint16_t kModuleInitTree = 4096;

// An expression node that writes a literal into the object's attribute 0, then returns true.
ObjDbTree ModuleInitTree() {
  ObjDbNode node;
  node.code = 2;
  node.trueTarget = 254;
  node.falseTarget = 254;
  node.operands[1] = 0;  // attribute 0
  node.operands[3] = 7;  // literal 7
  node.operands[5] = 5;  // :=
  node.operands[6] = 0;  // my attribute
  node.operands[7] = 7;  // literal
  ObjDbTree tree;
  tree.nodes = {node};
  return tree;
}

// Definition 1: a plain object with an init tree, price 250 and reset value 12; 2: a shelf with
// two containment slots.
class ObjectModuleLiveTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot held;
    held.kind = 0;
    Things()
        .AddObject(
            1, 0x1001,
            LiveDefinition({{ModF::kObjectType, 1}, {ModF::kPrice, 250}, {ModF::kResetValue, 12}}))
        .AddObject(2, 0x1002, LiveDefinition({{ModF::kObjectType, 1}, {ModF::kSlotListID, 7}}))
        .AddObject(3, 0x1003, LiveDefinition({{ModF::kObjectType, 7}, {ModF::kGlobalObject, 1}}))
        .AddObject(4, 0x1004, LiveDefinition({{ModF::kObjectType, 7}}))
        .AddSlotList(7, {held.Bytes(), held.Bytes()})
        .AddFunctions(1, {static_cast<int16_t>(kModuleInitTree)})
        .AddTree(kModuleInitTree, "init", ModuleInitTree());
    StartThings();
  }
  short New(int16_t definition, short wanted = 0) {
    short ids[1] = {wanted};
    return m_objects->MakeNewOutOfWorldObject(Selector(definition), ids);
  }
  cXObject* Obj(short id) { return m_objects->GetObjectFromID(id); }
};

TEST_F(ObjectModuleLiveTest, ANewObjectIsInitialisedResetAndAnnounced) {
  const short id = New(1);
  ASSERT_EQ(id, 1);
  cXObject* o = Obj(id);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetID(), 1);
  EXPECT_EQ(o->GetAttr(0), 7);  // its init tree ran
  EXPECT_EQ(o->GetData(41), 250);
  EXPECT_EQ(o->GetData(58), 12);
  EXPECT_TRUE(o->GetMiscFlag(cXObject::kMiscOutOfWorld));
  EXPECT_TRUE(m_objects->GetTukFlag(id, ObjectModule::kTukSimulated));
  EXPECT_EQ(m_objects->GetIdleStatus(id), -1);
  EXPECT_EQ(Commands(138), (std::vector<int>{1}));
  EXPECT_EQ(m_objects->GetFirst(), o);
  EXPECT_TRUE(m_objects->IsValidObject(o));
  EXPECT_EQ(m_objects->GetObjectByGUID(0x1001), o);
  // A wanted ID that is taken fails, and the object made for it goes.
  EXPECT_EQ(New(1, 1), 0);
  EXPECT_EQ(Commands(138).size(), 1u);
}

// Each interactor kind clears its own highlight bits on every live object; kind 3 clears none.
TEST_F(ObjectModuleLiveTest, TurningOffHighlightsClearsTheKindsBits) {
  cXObject* a = Obj(New(1));
  cXObject* b = Obj(New(1));
  const struct {
    unsigned int kind;
    uint16_t left;
  } kCases[] = {{0, 0x3F & ~0x05}, {1, 0x3F & ~0x28}, {2, 0x3F & ~0x2D}, {3, 0x3F}};
  for (const auto& c : kCases) {
    a->SetCurFlags(0x3F);
    b->SetCurFlags(0x3F);
    m_objects->TurnOffAllHighlights(c.kind);
    EXPECT_EQ(a->GetCurFlags(), c.left) << c.kind;
    EXPECT_EQ(b->GetCurFlags(), c.left) << c.kind;
  }
}

TEST_F(ObjectModuleLiveTest, EveryLiveObjectsAnimationControllerAdvancesEachFrame) {
  cXObject* a = Obj(New(1));
  cXObject* b = Obj(New(2));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetAnimController().GetLastUpdateFrame(), -1);
  for (uint32_t frame : {77u, 78u}) {
    _framecount = frame;
    m_objects->UpdateAnimControllers();
    EXPECT_EQ(a->GetAnimController().GetLastUpdateFrame(), int(frame));
    EXPECT_EQ(b->GetAnimController().GetLastUpdateFrame(), int(frame));
  }
}

TEST_F(ObjectModuleLiveTest, NewIDsFillGapsAndStartAt1025InGameState2) {
  std::vector<std::unique_ptr<cXObject>> bare;
  auto add = [&](short id) {
    bare.push_back(std::make_unique<cXObject>());
    return m_objects->AddObject(bare.back().get(), id, true);
  };
  for (short id : {1, 2, 3}) ASSERT_EQ(add(id), id);
  EXPECT_EQ(m_objects->GetNewId(), 4);
  m_objects->RemoveObject(bare[1].get());
  EXPECT_EQ(m_objects->GetNewId(), 2);
  EXPECT_EQ(m_objects->GetObjectFromID(2), nullptr);
  {
    EApp app;
    app.SetGameState(OVERALL_GAME_STATE(2));
    EXPECT_EQ(m_objects->GetNewId(), 1025);
  }
  // 0x3FFF asks for the first free special slot.
  EXPECT_EQ(add(0x3FFF), 0x4000);
  EXPECT_EQ(add(0x3FFF), 0x4001);
  EXPECT_EQ(m_objects->GetObject(0x4001), bare.back().get());
  EXPECT_EQ(m_objects->GetObjectFromID(0x4001), nullptr);  // special IDs are not found there
  EXPECT_EQ(m_objects->GetNumObjects(), 3 + 2);
  for (auto& o : bare) m_objects->RemoveObject(o.get());
}

TEST_F(ObjectModuleLiveTest, OrdinaryIDsStayBelow0x3FFFAndCreationFailsWhenTheyRunOut) {
  std::vector<std::unique_ptr<cXObject>> bare;
  for (int id = 1; id <= 0x3FFD; ++id) {
    bare.push_back(std::make_unique<cXObject>());
    ASSERT_EQ(m_objects->AddObject(bare.back().get(), 0, true), id);
  }
  EXPECT_EQ(m_objects->GetNewId(), 0x3FFE);  // the last ordinary ID
  EXPECT_EQ(New(1), 0x3FFE);
  EXPECT_EQ(m_objects->GetNewId(), 0);
  EXPECT_EQ(New(1), 0);  // the object made is destroyed (no leak)
  EXPECT_EQ(m_objects->GetObject(0x4000), nullptr);
  m_objects->KillObject(0x3FFE);
  for (auto& o : bare) m_objects->RemoveObject(o.get());
}

TEST_F(ObjectModuleLiveTest, KillingRemovesTheObjectAndItsContents) {
  const short shelf = New(2);
  const short cup = New(1);
  Obj(shelf)->Place(FTilePt(5, 5), 1, nullptr, -1);
  Obj(cup)->Place(FTilePt(5, 5), 1, Obj(shelf), 1);
  m_commands.clear();
  m_objects->KillObject(shelf);
  EXPECT_EQ(Obj(shelf), nullptr);
  EXPECT_EQ(Obj(cup), nullptr);
  EXPECT_EQ(m_objects->GetFirst(), nullptr);
  EXPECT_EQ(m_objects->GetTileObjectID(CTilePt(5, 5, 1)), 0);
  EXPECT_EQ(Commands(131), (std::vector<int>{shelf, cup}));
  EXPECT_EQ(Commands(132), (std::vector<int>{cup, shelf}));
  m_objects->KillObject(shelf);  // unknown now: nothing
  EXPECT_EQ(Commands(131).size(), 2u);
}

// A person that records the killed objects it is told of.
class AwareTestPerson : public cXObject {
 public:
  explicit AwareTestPerson(ObjSelector* selector) : cXObject(selector) {}
  bool IsPerson() const override { return true; }
  void SetAwareOfObjectKilled(cXObject* object) override { m_killed.push_back(object); }
  std::vector<cXObject*> m_killed;
};

// A killed object is no longer looked at: every person whose initialisation is done is told of
// it; a person not yet initialised is not.
TEST_F(ObjectModuleLiveTest, KillingAnObjectTellsTheInitialisedPersonsOfIt) {
  // Made on the heap: an initialised object goes only through DestroyObject.
  auto* ready = new AwareTestPerson(Selector(1));
  auto* fresh = new AwareTestPerson(Selector(1));
  m_objects->AddObject(ready, 0, true);
  m_objects->AddObject(fresh, 0, true);
  ready->Initialize();
  ASSERT_TRUE(ready->IsInitDone());
  ASSERT_FALSE(fresh->IsInitDone());
  const short lamp = New(1);
  cXObject* killed = Obj(lamp);
  m_objects->KillObject(lamp);
  EXPECT_EQ(ready->m_killed, std::vector<cXObject*>{killed});
  EXPECT_TRUE(fresh->m_killed.empty());
  for (cXObject* person : {static_cast<cXObject*>(ready), static_cast<cXObject*>(fresh)}) {
    m_objects->RemoveObject(person);
    person->DestroyObject();
  }
}

// A killed object's ID leaves every remaining object's relationship matrix; other keys stay.
TEST_F(ObjectModuleLiveTest, KillingAnObjectRemovesItsKeyFromTheOthersMatrices) {
  const short keeper = New(1);
  const short gone = New(1);
  const short other = New(1);
  RelMatrix* matrix = Obj(keeper)->GetRelMatrix();
  ASSERT_NE(matrix, nullptr);
  matrix->SetValue(gone, 0, 30);
  matrix->SetValue(other, 1, 5);
  Obj(other)->GetRelMatrix()->SetValue(gone, 0, 10);
  m_objects->KillObject(gone);
  ASSERT_EQ(matrix->CountKeys(), 1);
  EXPECT_EQ(matrix->GetNthKey(0), other);
  EXPECT_EQ(matrix->GetValue(other, 1), 5);
  EXPECT_EQ(Obj(other)->GetRelMatrix()->GetArraySize(gone), 0);
}

TEST_F(ObjectModuleLiveTest, TheKillQueueDedupesSkipsQueuedContainersAndFlushesAfterTheTick) {
  const short shelf = New(2);
  const short cup = New(1);
  const short lamp = New(1);
  Obj(shelf)->Place(FTilePt(5, 5), 1, nullptr, -1);
  Obj(cup)->Place(FTilePt(5, 5), 1, Obj(shelf), 0);
  m_objects->AddToKillQueue(lamp, true);
  m_objects->AddToKillQueue(lamp, false);
  EXPECT_EQ(m_objects->GetKillQueue(), (std::vector<short>{lamp}));
  EXPECT_FALSE(Obj(lamp)->GetMiscFlag(0x1000));
  m_objects->AddToKillQueue(shelf, false);
  EXPECT_TRUE(Obj(shelf)->GetMiscFlag(0x1000));
  // Queuing picks the object up; its contents stay in it.
  EXPECT_EQ(Obj(shelf)->GetLocation(), FTilePt(-1, -1));
  EXPECT_EQ(Obj(shelf)->GetContainedObject(0), Obj(cup));
  m_objects->AddToKillQueue(cup, true);  // its container is queued
  EXPECT_EQ(m_objects->GetKillQueue(), (std::vector<short>{lamp, shelf}));
  m_objects->AddToKillQueue(99, true);
  m_objects->PostTuk(true);  // paused: nothing
  EXPECT_EQ(m_objects->GetKillQueue().size(), 2u);
  m_objects->PostTuk(false);
  EXPECT_TRUE(m_objects->GetKillQueue().empty());
  EXPECT_EQ(m_objects->GetFirst(), nullptr);
}

TEST_F(ObjectModuleLiveTest, TheNeighbourhoodsPostTickRunsOnceAfterEachLoad) {
  static int s_runs = 0;
  s_runs = 0;
  cXObject::sWorldHooks.neighborhoodPostTuk = [] { ++s_runs; };
  m_link.ticks = 40;
  m_objects->PostTuk(false);
  EXPECT_EQ(s_runs, 0);  // not loaded
  m_objects->NoteLoaded();
  m_link.ticks = 39;
  m_objects->PostTuk(false);
  m_link.ticks = 40;
  m_objects->PostTuk(true);
  EXPECT_EQ(s_runs, 0);
  m_objects->PostTuk(false);
  EXPECT_EQ(s_runs, 1);
  m_link.ticks = 80;
  m_objects->PostTuk(false);
  EXPECT_EQ(s_runs, 1);
  m_objects->NoteLoaded();
  m_link.ticks = 120;
  m_objects->PostTuk(false);
  EXPECT_EQ(s_runs, 2);
}

// The game's selection as the game-flow service keeps it: advancing hands it to the object set as
// next (nothing without a selection), as the game-wide state passes it to the next household
// member; the previous service comes back afterwards.
class SelectionFlow : public GameFlowService {
 public:
  SelectionFlow() : m_previous(SetGameFlowService(this)) {}
  ~SelectionFlow() override { SetGameFlowService(m_previous); }
  cXObject* GetSelectedPerson() override { return selected; }
  void SetSelectedPerson(cXObject* person) override {
    selected = person;
    log += person != nullptr ? "select " + std::to_string(person->GetID()) + "; " : "clear; ";
  }
  void AdvanceSelectedPerson() override {
    log += "advance; ";
    if (selected != nullptr && next != nullptr) SetSelectedPerson(next);
  }
  cXObject* selected = nullptr;
  cXObject* next = nullptr;
  std::string log;

 private:
  GameFlowService* m_previous;
};

TEST_F(ObjectModuleLiveTest, KillingTheSelectedObjectHandsTheSelectionOnOrClearsIt) {
  SelectionFlow flow;
  const short first = New(1), second = New(1), other = New(1);
  // Another object goes: the selection is not touched.
  flow.selected = Obj(first);
  m_objects->KillObject(other);
  EXPECT_EQ(flow.log, "");
  // The selected one goes and the next takes the selection.
  flow.next = Obj(second);
  m_objects->KillObject(first);
  EXPECT_EQ(flow.log, "advance; select " + std::to_string(second) + "; ");
  EXPECT_EQ(flow.selected, Obj(second));
  // The last one goes with nobody to take it: the selection is cleared.
  flow.log.clear();
  flow.next = nullptr;
  m_objects->KillObject(second);
  EXPECT_EQ(flow.log, "advance; clear; ");
  EXPECT_EQ(flow.selected, nullptr);
  // After each tick, with no selection, the next selectable person is asked for; with one, not.
  flow.log.clear();
  m_objects->PostTuk(true);
  EXPECT_EQ(flow.log, "advance; ");
  flow.log.clear();
  flow.selected = Obj(New(1));
  m_objects->PostTuk(false);
  EXPECT_EQ(flow.log, "");
}

TEST_F(ObjectModuleLiveTest, KillAllObjectsEndsWithASpecialSlotObject) {
  New(1);
  const short special = New(1, 0x4003);
  ASSERT_EQ(special, 0x4003);
  cXObject* o = m_objects->GetObject(0x4003);
  ASSERT_NE(o, nullptr);
  // A special ID given directly grows the ID table to it (as a loaded save does).
  EXPECT_EQ(m_objects->GetNumObjects(), 0x4003 + 1);
  m_objects->RemoveObject(o);
  EXPECT_EQ(m_objects->GetObject(0x4003), nullptr);
  EXPECT_FALSE(m_objects->IsValidObject(o));
  New(1, 0x4005);
  // A camera animation the scripted camera still waited for is let go with the objects.
  static uint32_t s_released = 0;
  const PresentationHooks saved = cXObject::sPresentationHooks;
  cXObject::sPresentationHooks.releaseCameraAnim = [](uint32_t animation) { s_released = animation; };
  // The sprite renderers the killed objects gave back are removed once, after the last object.
  static ObjectModule* s_module = nullptr;
  static int s_removals = 0;
  static bool s_removedAfterTheObjects = false;
  s_module = m_objects.get();
  s_removals = 0;
  cXObject::sPresentationHooks.removeMarkedSprites = [] {
    ++s_removals;
    s_removedAfterTheObjects = s_module->GetFirst() == nullptr;
  };
  cXObject::sCameraAnimPending = 0xCA07;
  m_objects->KillAllObjects();
  cXObject::sPresentationHooks = saved;
  EXPECT_EQ(s_removals, 1);
  EXPECT_TRUE(s_removedAfterTheObjects);
  EXPECT_EQ(s_released, 0xCA07u);
  EXPECT_EQ(cXObject::sCameraAnimPending, 0u);
  EXPECT_EQ(m_objects->GetFirst(), nullptr);
  EXPECT_EQ(m_objects->GetNumObjects(), 0);
  EXPECT_FALSE(m_objects->IsKillingAllObjects());
}

TEST_F(ObjectModuleLiveTest, KillBoundedObjectsKillsEachObjectOnceEvenWhenAKillTakesTheNext) {
  // List order (new objects go to the head): shelf, cup, lamp; the cup is in the shelf.
  const short lamp = New(1);
  const short cup = New(1);
  const short shelf = New(2);
  Obj(shelf)->Place(FTilePt(5, 5), 1, nullptr, -1);
  Obj(cup)->Place(FTilePt(5, 5), 1, Obj(shelf), 0);
  Obj(lamp)->Place(FTilePt(9, 9), 1, nullptr, -1);
  const short away = New(1);  // out of the world: not selected
  m_objects->KillBoundedObjects(EBound3(EVec3(-2.0f), EVec3(-1.0f)), false, false, false);
  EXPECT_EQ(Obj(shelf), nullptr);
  EXPECT_EQ(Obj(cup), nullptr);
  EXPECT_EQ(Obj(lamp), nullptr);
  EXPECT_NE(Obj(away), nullptr);
}

TEST_F(ObjectModuleLiveTest, CommandsStatusWordsAndTheTutorialObject) {
  static std::vector<int> s_lit;
  s_lit.clear();
  cXObject::sWorldHooks.roomLightingChanged = [](cXObject*, int room) { s_lit.push_back(room); };
  cXObject::sWorldHooks.resolveRoomID = [](const FTilePt&, int) { return 4; };
  const short id = New(1);
  Obj(id)->Place(FTilePt(5, 5), 1, nullptr, -1);
  // Only a room of the room manager at the object's position is relit.
  EXPECT_TRUE(m_objects->DoCommand(141, id));
  EXPECT_TRUE(s_lit.empty()) << "no room manager there";
  static RoomManager s_rooms;
  cXObject::sWorldHooks.roomManagerAt = [](const EVec3&) { return &s_rooms; };
  EXPECT_TRUE(m_objects->DoCommand(141, id));
  EXPECT_EQ(s_lit, (std::vector<int>{4}));
  EXPECT_TRUE(m_objects->DoCommand(141, 77));
  EXPECT_TRUE(m_objects->DoCommand(148, 0));
  EXPECT_TRUE(m_objects->DoCommand(153, 0));
  EXPECT_FALSE(m_objects->DoCommand(142, 0));

  m_objects->SetTukFlag(id, ObjectModule::kTukError, true);
  m_objects->SetIdleStatus(id, 5);
  EXPECT_TRUE(m_objects->GetTukFlag(id, ObjectModule::kTukError));
  EXPECT_TRUE(m_objects->GetTukFlag(id, ObjectModule::kTukSimulated));
  EXPECT_EQ(m_objects->GetIdleStatus(id), 5);
  m_objects->SetTukFlag(id, ObjectModule::kTukSimulated, false);
  EXPECT_FALSE(m_objects->GetTukFlag(id, ObjectModule::kTukSimulated));
  EXPECT_EQ(m_objects->GetIdleStatus(id), 5);

  EXPECT_TRUE(m_objects->SetTutorialObject(Obj(id)));
  EXPECT_FALSE(m_objects->SetTutorialObject(Obj(id)));
  EXPECT_TRUE(m_objects->SetTutorialObject(nullptr));
}

TEST_F(ObjectModuleLiveTest, EachGlobalObjectHasExactlyOneLiveObjectAfterALoad) {
  const short extra = New(3);
  const short first = New(3);  // new objects go to the head: this one comes first in the list
  New(4);                      // no global-object word: left alone
  m_objects->UpdateTukObjects();
  EXPECT_NE(Obj(first), nullptr);
  EXPECT_EQ(Obj(extra), nullptr);
  m_objects->KillObject(first);
  m_objects->UpdateTukObjects();
  ASSERT_NE(m_objects->GetObjectByGUID(0x1003), nullptr);
  int count = 0;
  for (cXObject* o = m_objects->GetFirst(); o != nullptr; o = o->GetNext())
    count += o->GetDefinitionGUID() == 0x1003 ? 1 : 0;
  EXPECT_EQ(count, 1);
}

TEST_F(ObjectModuleLiveTest, WalksOverLoopedSavedLinksEnd) {
  // Two shelves that each hold the other (links as a broken save could leave them).
  const short a = New(2);
  const short b = New(2);
  const short lamp = New(1);
  Obj(a)->GetObjectSlot(0)->SetObjectID(b);
  Obj(a)->SetData(26, b);
  Obj(a)->SetData(14, 1);
  Obj(b)->GetObjectSlot(0)->SetObjectID(a);
  Obj(b)->SetData(26, a);
  Obj(b)->SetData(14, 1);
  Obj(a)->SetData(43, 0x2);
  Obj(b)->SetData(43, 0x2);
  Obj(a)->UserCanPickup();  // ends
  m_objects->AddToKillQueue(a, true);
  EXPECT_EQ(m_objects->GetKillQueue(), (std::vector<short>{a}));
  m_objects->KillQueueFlush();
  EXPECT_EQ(Obj(a), nullptr);
  EXPECT_EQ(Obj(b), nullptr);
  EXPECT_NE(Obj(lamp), nullptr);
}

}  // namespace
