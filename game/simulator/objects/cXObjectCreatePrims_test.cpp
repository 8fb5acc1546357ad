#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/EBound3.h"
#include "game/simulator/objects/FamilyService.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/cXMTObject.h"

namespace {

namespace CreateF = ObjDefFields;

constexpr uint16_t kCreateInitTree = 4096;
constexpr int32_t kFire = static_cast<int32_t>(0xB6FB9EBC);

// An init tree that writes the literals into my data slots, one expression node each.
ObjDbTree CreateInitTree(std::vector<std::pair<int, int16_t>> writes) {
  ObjDbTree tree;
  tree.params = 1;  // where a creator passes its value
  for (size_t i = 0; i < writes.size(); ++i) {
    ObjDbNode node;
    node.code = 2;
    node.trueTarget = i + 1 < writes.size() ? static_cast<uint8_t>(i + 1) : 254;
    node.falseTarget = 254;
    node.operands[1] = static_cast<uint8_t>(writes[i].first);
    node.operands[2] = static_cast<uint8_t>(static_cast<uint16_t>(writes[i].second) >> 8);
    node.operands[3] = static_cast<uint8_t>(writes[i].second);
    node.operands[5] = 5;  // :=
    node.operands[6] = 3;  // my data
    node.operands[7] = 7;  // literal
    tree.nodes.push_back(node);
  }
  return tree;
}

// A person for the tests: its record is a number, and a baby is made when the definition asks.
class CreateTestPerson : public cXObject {
 public:
  explicit CreateTestPerson(ObjSelector* selector, bool baby = false)
      : cXObject(selector), m_baby(baby) {}
  bool IsPerson() const override { return true; }
  bool IsBaby() const override { return m_baby; }
  Neighbor* GetNeighbor() override { return record; }
  Neighbor* record = nullptr;

 private:
  bool m_baby;
};

Neighbor* PrimRecord(int n) { return reinterpret_cast<Neighbor*>(static_cast<uintptr_t>(n * 16)); }
int RecordNumber(Neighbor* r) { return static_cast<int>(reinterpret_cast<uintptr_t>(r) / 16); }

// Records 1 (the mother, female, partner 2), 2 (her partner, male), 3 (the biological father,
// male), 4 (a child of the mother), 5 (a child of the partner), 6 (a stranger); the baby is 7 and
// becomes child 8.
class FamilyRecorder : public FamilyService {
 public:
  void AddToFamily(Neighbor* r, Neighbor* f) override { Log("family", r, f); }
  void CopyMotherDescription(Neighbor* b, Neighbor* f) override { Log("mother", b, f); }
  void CopyFatherDescription(Neighbor* b, Neighbor* f) override { Log("father", b, f); }
  short GetPersonData(cXObject* person, int field) override {
    return field == 97 ? motherGender : person->GetTemp(7);
  }
  void SetPersonData(cXObject* person, int field, short value) override {
    if (field == 39) person->SetTemp(7, value);
  }
  void RemoveMoodlet(Neighbor* r, int32_t name) override {
    Log("remove" + std::to_string(name), r, nullptr);
  }
  void AddMoodlet(Neighbor* r, int32_t name, int32_t origin) override {
    Log("add" + std::to_string(name) + "/" + std::to_string(origin), r, nullptr);
  }
  int32_t GetBabyBiologicalFatherGuid(Neighbor*) override { return 3; }
  int32_t GetPartnerGUID(Neighbor*) override { return partner; }
  Neighbor* FindNeighborByGUID(int32_t guid) override {
    return guid >= 1 && guid <= 6 ? PrimRecord(guid) : nullptr;
  }
  bool IsMale(Neighbor* r) override { return RecordNumber(r) == 2 || RecordNumber(r) == 3; }
  Neighbor* ManageBabyToChildTransition(Neighbor* b) override {
    Log("grow", b, nullptr);
    return PrimRecord(8);
  }
  void FlagNewFamilyMember(Neighbor* r) override { Log("new", r, nullptr); }
  void SetParentTo(Neighbor* p, Neighbor* c) override { Log("parent", p, c); }
  void SetSiblingTo(Neighbor* s, Neighbor* c) override { Log("sibling", s, c); }
  bool IsParentTo(Neighbor* p, Neighbor* c) override {
    const int pn = RecordNumber(p), cn = RecordNumber(c);
    return (pn == 1 && (cn == 4 || cn == 8)) || (pn == 2 && cn == 5);
  }
  void DeleteCharacter(Neighbor* r) override { Log("delete", r, nullptr); }
  short GetNextNeighborID(short current) override { return current < 8 ? current + 1 : 0; }
  Neighbor* FindNeighborByID(short id) override { return PrimRecord(id); }
  void NotifyJustBorn(Neighbor* c) override { Log("born", c, nullptr); }
  void ShowTutorialWindow(const char* text) override { log.push_back(text); }
  void SetNeighborToBeNamed(Neighbor* c) override { Log("name", c, nullptr); }
  void CustomUiMode(int mode) override { log.push_back("ui" + std::to_string(mode)); }

  void Log(const std::string& what, Neighbor* a, Neighbor* b) {
    std::string line = what + " " + std::to_string(RecordNumber(a));
    if (b != nullptr) line += " " + std::to_string(RecordNumber(b));
    log.push_back(line);
  }
  std::vector<std::string> log;
  short motherGender = 1;
  int32_t partner = 2;
};

// Definitions: 1 a plain object that can stand anywhere, 2 (in another file) one whose data is
// still loading,
// 3 a baby, 4 the fire, 5 a shelf whose slot 0 faces away, 6 and 7 a burnable sofa of two parts,
// 8 a person.
class CreatePrimsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot away;
    away.kind = 0;
    away.stdHeight = 1;
    away.x = 16.0f;
    away.facing = -1;
    ObjDbSlot odd = away;  // a facing code the table does not name
    odd.x = 0.0f;
    odd.facing = -5;
    const std::vector<std::pair<int, int16_t>> standing = {{42, 0x2003}, {4, 3}};
    std::vector<std::pair<int, int16_t>> burning = standing;
    burning.push_back({40, 0x20});
    std::vector<std::pair<int, int16_t>> fire = standing;
    fire.push_back({8, 4});  // zero extent: it burns where things stand
    Things()
        .AddObject(1, 0x1001, LiveDefinition({{CreateF::kObjectType, 1}}))
        .AddObject(3, 0x1003, LiveDefinition({{CreateF::kObjectType, 2}}))
        .AddObject(4, kFire, LiveDefinition({{CreateF::kObjectType, 1}}))
        .AddObject(5, 0x1005, LiveDefinition({{CreateF::kObjectType, 1}, {CreateF::kSlotListID, 9}}))
        .AddObject(6, 0x1006, LiveDefinition({{CreateF::kMultiTileGroup, 3}}))
        .AddObject(7, 0x1007,
                   LiveDefinition({{CreateF::kMultiTileGroup, 3}, {CreateF::kSubIndex, 0x0100}}))
        .AddObject(8, 0x1008, LiveDefinition({{CreateF::kObjectType, 2}}))
        .AddSlotList(9, {away.Bytes(), odd.Bytes()})
        .AddObject(10, 0x1010, LiveDefinition({{CreateF::kMultiTileGroup, 3}, {CreateF::kSubIndex, -1}}))
        .AddFunctions(1, {static_cast<int16_t>(kCreateInitTree), static_cast<int16_t>(kCreateInitTree)})
        .AddFunctions(4, {static_cast<int16_t>(kCreateInitTree + 1)})
        .AddFunctions(6, {static_cast<int16_t>(kCreateInitTree + 2)})
        .AddFunctions(7, {static_cast<int16_t>(kCreateInitTree + 2)})
        .AddTree(kCreateInitTree, "stand", CreateInitTree(standing))
        .AddTree(kCreateInitTree + 1, "fire", CreateInitTree(fire))
        .AddTree(kCreateInitTree + 2, "burnable", CreateInitTree(burning));
    // A definition whose data is still loading, in a file of its own.
    m_db.Namespace("loading")
        .AddObject(2, 0x1002, LiveDefinition({{CreateF::kObjectType, 1}}))
        .SetDataSet(2, std::vector<uint8_t>(32));
    StartThings();
    cXObject::sWorldHooks.makePerson = [](ObjSelector* s) -> cXObject* {
      return new CreateTestPerson(s, true);
    };
    m_previousPrims = cXObject::sPrimitiveHooks;
    gPlacementError = 0;
    me = Make(1, 1);
    me->Reset(false);
    me->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);
    frame = me->GetCurElem();
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  static void Stand(cXObject* o) {
    o->SetData(42, 0x2003);
    o->SetData(4, 3);
    o->SetData(8, 0);
  }
  // Create-object operands: GUID, mode, flags, local.
  static std::array<uint8_t, 16> CreateOps(int32_t guid, int mode, uint8_t flags = 0,
                                           int local = 0) {
    std::array<uint8_t, 16> ops{};
    ops[0] = static_cast<uint8_t>(guid >> 24);
    ops[1] = static_cast<uint8_t>(guid >> 16);
    ops[2] = static_cast<uint8_t>(guid >> 8);
    ops[3] = static_cast<uint8_t>(guid);
    ops[4] = static_cast<uint8_t>(mode);
    ops[5] = flags;
    ops[6] = static_cast<uint8_t>(local);
    return ops;
  }
  int Run(int opcode, const std::array<uint8_t, 16>& ops) {
    return me->TryElement(frame, opcode, ops.data());
  }
  int LiveCount() const {
    int n = 0;
    for (cXObject* o = m_objects->GetFirst(); o != nullptr; o = o->GetNext()) ++n;
    return n;
  }
  // A fire object of the catalogue, placed on the tile.
  void FireAt(int x, int y) {
    const short id = m_objects->MakeNewOutOfWorldObject(m_folder->GetSelectorByGUID(kFire), nullptr);
    ASSERT_NE(id, 0);
    m_objects->Lookup(id)->Place(FTilePt(x, y), 1, nullptr, -1);
  }

  cXObject* me = nullptr;
  StackElem* frame = nullptr;
  PrimitiveHooks m_previousPrims;
};

TEST_F(CreatePrimsTest, ModeSixCreatesOutOfTheWorldAndNamesTheNewObject) {
  EXPECT_EQ(Run(42, CreateOps(0x1001, 6)), kTreeTrue);
  cXObject* made = m_objects->Lookup(frame->GetStackObject());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, me);
  EXPECT_FALSE(made->IsInWorld());
  EXPECT_EQ(Commands(138), std::vector<int>{made->GetID()});
  // Mode 0 puts it in front (direction 0 is one tile up).
  EXPECT_EQ(Run(42, CreateOps(0x1001, 0)), kTreeTrue);
  EXPECT_EQ(m_objects->Lookup(frame->GetStackObject())->GetCTilePt(), CTilePt(5, 4, 1));
}

TEST_F(CreatePrimsTest, ModesOutsideTheTableAndBothPassFlagsCreateNothing) {
  const int before = LiveCount();
  frame->SetStackObject(0);
  for (int mode : {10, 127, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Run(42, CreateOps(0x1001, mode)), kTreeFalse);
  }
  EXPECT_EQ(Run(42, CreateOps(0x1001, 0, 0x02 | 0x10)), kTreeError);
  EXPECT_EQ(me->GetError(), 55);
  EXPECT_EQ(LiveCount(), before);
  EXPECT_TRUE(Commands(138).empty());
  EXPECT_EQ(frame->GetStackObject(), 0);
  // Either flag alone passes its value to the new object's first frame.
  me->ClearError();
  me->SetTemp(0, 77);
  EXPECT_EQ(Run(42, CreateOps(0x1001, 6, 0x10)), kTreeTrue);
  cXObject* made = m_objects->Lookup(frame->GetStackObject());
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->GetNthElem(0), nullptr);
  EXPECT_EQ(made->GetNthElem(0)->GetParam(0), 77);
  // A GUID of 0 is a bad reference.
  EXPECT_EQ(Run(42, CreateOps(0, 6)), kTreeError);
  EXPECT_EQ(me->GetError(), 12);
}

TEST_F(CreatePrimsTest, ALoadingDefinitionYieldsInMainTreesAndCompletesLater) {
  ObjSelector* loading = m_folder->GetSelectorByGUID(0x1002);
  TreeTuk::sInMainTuk = true;
  EXPECT_EQ(Run(42, CreateOps(0x1002, 6)), kTreeYield);
  EXPECT_TRUE(Commands(138).empty());
  EXPECT_EQ(Run(51, CreateOps(0x1002, 0)), kTreeYield);
  loading->SetPreloaded(true);
  EXPECT_EQ(Run(51, CreateOps(0x1002, 0)), kTreeTrue);
  EXPECT_EQ(Run(42, CreateOps(0x1002, 6)), kTreeTrue);
  EXPECT_EQ(Commands(138).size(), 1u);
  EXPECT_EQ(Run(51, CreateOps(0x7777, 0)), kTreeFalse);
}

// The data a create asked for is at hand once its file is open: the next completion (the
// simulator's tick) marks the definition preloaded and the waiting create goes on. A definition
// never asked for is left as it is.
TEST_F(CreatePrimsTest, ARequestedDefinitionIsPreloadedAtTheNextCompletionAndTheCreateGoesOn) {
  ObjSelector* loading = m_folder->GetSelectorByGUID(0x1002);
  ObjSelector* plain = m_folder->GetSelectorByGUID(0x1005);
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(plain, nullptr);
  TreeTuk::sInMainTuk = true;
  EXPECT_EQ(Run(42, CreateOps(0x1002, 6)), kTreeYield);
  EXPECT_TRUE(loading->GetDataRequested());
  EXPECT_FALSE(loading->GetPreloadedFlag());
  m_folder->CompleteDataRequests();
  EXPECT_TRUE(loading->GetPreloadedFlag());
  EXPECT_FALSE(plain->GetDataRequested());
  EXPECT_FALSE(plain->GetPreloadedFlag()) << "never asked for";
  EXPECT_EQ(Run(42, CreateOps(0x1002, 6)), kTreeTrue);
  EXPECT_EQ(Commands(138).size(), 1u);
}

TEST_F(CreatePrimsTest, ABirthJoinsTheFamilyAndCelebratesWithParentsAndSiblings) {
  auto* mother = Make<CreateTestPerson>(8, 20);
  mother->record = PrimRecord(1);
  struct Case {
    short gender;
    int32_t partner;
    const char* moodlet;
    const char* father;
    const char* tutorial;
  } cases[] = {
      {1, 2, "add103/106", "add103/106 2", "Tutorial_CongratsItsAGirl"},
      {0, 0, "add102/106", "add102/106 3", "Tutorial_CongratsItsABoy"},  // no partner
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gender);
    FamilyRecorder families;
    families.motherGender = k.gender;
    families.partner = k.partner;
    cXObject::sPrimitiveHooks.families = &families;
    // The baby's record is set by the test person factory: it is record 7.
    cXObject::sWorldHooks.makePerson = [](ObjSelector* s) -> cXObject* {
      auto* baby = new CreateTestPerson(s, true);
      baby->record = PrimRecord(7);
      return baby;
    };
    EXPECT_EQ(mother->TryElement(frame, 42, CreateOps(0x1003, 6).data()), kTreeTrue);
    const std::string m = k.moodlet;
    const std::string p = k.partner == 2 ? "2" : "3";
    std::vector<std::string> expected = {
        "family 7 1", "mother 7 1", "remove9 1", m + " 1", "father 7 3", "grow 7", "new 8",
        "parent 1 8", "delete 7", "parent " + p + " 8", k.father, "sibling 4 8", m + " 4"};
    if (k.partner == 2) {
      expected.push_back("sibling 5 8");
      expected.push_back(m + " 5");
    }
    expected.insert(expected.end(), {"born 8", k.tutorial, "name 8", "ui3"});
    EXPECT_EQ(families.log, expected);
  }
}

TEST_F(CreatePrimsTest, BurnsStopAtThirtyFiresAndOnATileWithAFire) {
  cXObject* log = Make(1, 30);
  Stand(log);
  log->SetCanBurn(true);
  log->Place(FTilePt(20, 20), 1, nullptr, -1);
  frame->SetStackObject(log->GetID());
  std::array<uint8_t, 16> burn{};
  // 29 fires elsewhere: one more may start.
  for (int i = 0; i < 29; ++i) FireAt(1 + i, 40);
  EXPECT_EQ(Run(9, burn), kTreeTrue);
  EXPECT_EQ(cXObject::CountWorldFires(EBound3(EVec3(0, 0, -10), EVec3(64, 64, 10))), 30);
  // Now the tile burns: a second fire there is refused, and so is any at 30 fires.
  EXPECT_EQ(Run(9, burn), kTreeFalse);
  cXObject* other = Make(1, 31);
  Stand(other);
  other->SetCanBurn(true);
  other->Place(FTilePt(25, 20), 1, nullptr, -1);
  frame->SetStackObject(other->GetID());
  EXPECT_EQ(Run(9, burn), kTreeFalse);
  // No stack object.
  frame->SetStackObject(0);
  EXPECT_EQ(Run(9, burn), kTreeError);
  EXPECT_EQ(me->GetError(), cXObject::kErrNoStackObject);
}

TEST_F(CreatePrimsTest, ATwoPartObjectBurnsOnlyWhileBothFiresFitUnderThirtyOne) {
  const short id = m_objects->MakeNewOutOfWorldObject(m_folder->GetSelectorByGUID(0x1010), nullptr);
  auto* sofa = dynamic_cast<cXMTObject*>(m_objects->Lookup(id));
  ASSERT_NE(sofa, nullptr);
  ASSERT_NE(sofa->GetNextMultiTileObject(), nullptr);
  ASSERT_TRUE(sofa->CanPlace(FTilePt(20, 30), 1, nullptr, -1)) << gPlacementError;
  sofa->Place(FTilePt(20, 30), 1, nullptr, -1);
  frame->SetStackObject(id);
  std::array<uint8_t, 16> burn{};
  for (int i = 0; i < 28; ++i) FireAt(1 + i, 40);
  FireAt(1, 41);  // 29
  EXPECT_EQ(Run(9, burn), kTreeFalse);  // 29 + 2 is not below 31
  // One fire fewer: both parts catch fire.
  for (cXObject* o = m_objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    if (o->GetCTilePt() == CTilePt(1, 41, 1) && static_cast<int32_t>(o->GetDefinitionGUID()) == kFire) {
      m_objects->KillObject(o->GetID());
      break;
    }
  }
  EXPECT_EQ(Run(9, burn), kTreeTrue);
  EXPECT_EQ(cXObject::CountWorldFires(EBound3(EVec3(0, 0, -10), EVec3(64, 64, 10))), 30);
}

TEST_F(CreatePrimsTest, ASnappedObjectFacingMinusOneTurnsAwayFromItsContainer) {
  cXObject* shelf = Make(5, 40);
  Stand(shelf);
  shelf->Place(FTilePt(10, 10), 1, nullptr, -1);
  cXObject* cup = Make(1, 41);
  Stand(cup);
  cup->SetData(4, 1);
  std::array<uint8_t, 16> ops{};
  ops[1] = 41;  // literal object
  ops[2] = 7;
  ops[5] = 40;  // literal container
  ops[6] = 7;
  ops[7] = 126;  // literal slot 0
  EXPECT_EQ(Run(72, ops), kTreeTrue);
  // The slot lies one tile east of the shelf; the cup looks further east.
  EXPECT_EQ(cup->GetContainer(), shelf);
  EXPECT_EQ(cup->GetDirection(), 2);
  // Any other facing code still gives a direction of 0 to 7: (-5 + 0) mod 8 is 3.
  ops[7] = 127;
  EXPECT_EQ(Run(72, ops), kTreeTrue);
  EXPECT_EQ(cup->GetDirection(), 3);
  ops[7] = 128;  // slot 2: none
  EXPECT_EQ(Run(72, ops), kTreeError);
  EXPECT_EQ(me->GetError(), cXObject::kErrNoSuchSlot);
  ops[1] = 99;
  EXPECT_EQ(Run(72, ops), kTreeError);
  EXPECT_EQ(me->GetError(), cXObject::kErrNoSuchObject);
}

}  // namespace
