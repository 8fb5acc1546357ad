#include <array>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/cXMTObject.h"

namespace {

constexpr uint16_t kStnMainTree = 0x1000;
constexpr uint16_t kStnHold = 80;

// A world object whose opcode 80 holds its tree.
class StnObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kStnHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
};

// The set-to-next record: kind and flags (byte 4); the target variable is the stack object unless
// an owner is given; the lot choice (byte 8).
struct StnSearch {
  int kind = 0;
  uint8_t flags = 0;
  int owner = -1;
  uint8_t data = 0;
  uint8_t lot = 0;
  int32_t guid = 0;
  uint8_t originLocal = 0;
  int lotOwner = -1;  // the lot operand (lot choice 3), when given
  uint8_t lotData = 0;
  std::array<uint8_t, 16> Bytes() const {
    std::array<uint8_t, 16> b{};
    for (int i = 0; i < 4; ++i)
      b[i] = static_cast<uint8_t>(static_cast<uint32_t>(guid) >> (24 - 8 * i));
    b[4] = static_cast<uint8_t>(kind | flags | (owner >= 0 ? 0x80 : 0));
    b[5] = static_cast<uint8_t>(owner >= 0 ? owner : 0);
    b[6] = originLocal;
    b[7] = data;
    b[8] = lot;
    if (lotOwner >= 0) {
      b[9] = 0x80;
      b[10] = static_cast<uint8_t>(lotOwner);
      b[11] = lotData;
    }
    return b;
  }
};

std::vector<cXObject*> s_stnLot;
LogicalLot* const kStnLot = reinterpret_cast<LogicalLot*>(&s_stnLot);
std::vector<short> s_stnHouses;
std::vector<short> s_stnCareers;

class SetToNextTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_previousPrims = cXObject::sPrimitiveHooks;
    s_stnLot.clear();
    s_stnHouses.clear();
    s_stnCareers.clear();
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    LiveObjectTest::TearDown();
  }
  // Definitions 1 (type 1) and 2 (type 2, persons); objects 5 to 8 of definition 1, made in order.
  void StartObjects() {
    ObjDbTree main;
    main.params = 1;
    main.locals = 2;
    main.nodes = {ObjDbNode{.code = kStnHold, .trueTarget = 0, .falseTarget = 0}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddObject(2, 0x3002, LiveDefinition({{18, 2}}))
        .AddFunctions(1, {0, kStnMainTree})
        .AddTree(kStnMainTree, "main", main);
    StartThings();
    for (short id = 5; id <= 8; ++id) m_stn.push_back(Make<StnObject>(1, id));
    m_me = m_stn[0];
    m_me->Reset(false);
    ASSERT_NE(m_me->GetCurElem(), nullptr);
  }
  // Runs the search with the stack object (or the given target) at `current`; the result, with
  // the target's value after it in *after.
  int Next(const StnSearch& search, short current, short* after) {
    StackElem* frame = m_me->GetCurElem();
    if (search.owner < 0)
      frame->SetStackObject(current);
    else
      m_me->SetTemp(search.data, current);
    const auto bytes = search.Bytes();
    const int result = m_me->TryElement(frame, 31, bytes.data());
    *after = search.owner < 0 ? frame->GetStackObject() : m_me->GetTemp(search.data);
    return result;
  }
  // The whole sequence of results from `from` until the search ends (at most `limit`).
  std::vector<short> Walk(const StnSearch& search, short from, int limit = 10) {
    std::vector<short> seen;
    short value = from;
    for (int i = 0; i < limit; ++i) {
      short after = 0;
      if (Next(search, value, &after) != kTreeTrue) break;
      seen.push_back(after);
      value = after;
    }
    return seen;
  }

  std::vector<StnObject*> m_stn;
  StnObject* m_me = nullptr;
  PrimitiveHooks m_previousPrims;
};

TEST_F(SetToNextTest, TheSharedWalkOfKinds0And13And2And6) {
  StartObjects();
  short after = 0;
  EXPECT_EQ(Walk({.kind = 0}, 0), (std::vector<short>{5, 6, 7, 8}));
  EXPECT_EQ(Next({.kind = 0}, 8, &after), kTreeFalse);  // exhausted: unchanged
  EXPECT_EQ(after, 8);
  EXPECT_EQ(Next({.kind = 0}, 99, &after), kTreeFalse);  // a deleted object: unchanged
  EXPECT_EQ(after, 99);
  // Kind 13: the objects in the world.
  m_stn[1]->SetLocation(FTilePt(10, 10), 1);
  m_stn[3]->SetLocation(FTilePt(12, 10), 1);
  EXPECT_EQ(Walk({.kind = 13, .flags = 0x40}, 0), (std::vector<short>{6, 8}));
  // Kind 2 passes objects of type 2.
  Make<StnObject>(2, 9);
  EXPECT_EQ(Walk({.kind = 2}, 0), (std::vector<short>{5, 6, 7, 8}));
  EXPECT_EQ(Walk({.kind = 0}, 7), (std::vector<short>{8, 9}));
  // Kind 6: data field 59 equal to parameter 0 of the frame.
  m_stn[2]->SetData(59, 4);
  m_me->GetCurElem()->SetParam(0, 4);
  EXPECT_EQ(Walk({.kind = 6}, 0), (std::vector<short>{7}));
  // Into a temp instead of the stack object.
  EXPECT_EQ(Walk({.kind = 0, .owner = cXObject::kOwnerTemp, .data = 3}, 6),
            (std::vector<short>{7, 8, 9}));
}

TEST_F(SetToNextTest, Kind6OnAFrameWithoutParametersMatchesNothing) {
  StartObjects();
  // A frame without parameters; every object's data field 59 is 0.
  StackElem* frame = m_me->GetCurElem();
  ASSERT_TRUE(frame->AllocArrays(frame->GetNumLocals(), 0));
  EXPECT_EQ(frame->GetNumParams(), 0);
  short after = 0;
  EXPECT_EQ(Next({.kind = 6}, 0, &after), kTreeFalse);
}

TEST_F(SetToNextTest, UnknownKindsRaiseError30OnlyWithAStartingObject) {
  StartObjects();
  short after = 0;
  EXPECT_EQ(Next({.kind = 20}, 0, &after), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadSearchKind);
  m_me->ClearError();
  EXPECT_EQ(Next({.kind = 20}, 99, &after), kTreeFalse);  // names no object
  EXPECT_EQ(Next({.kind = 20}, 8, &after), kTreeFalse);   // nothing after the last
  EXPECT_EQ(m_me->GetError(), 0);
  // A target without storage.
  EXPECT_EQ(Next({.kind = 0, .owner = cXObject::kOwnerLiteral, .data = 3}, 0, &after), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotWritable);
}

TEST_F(SetToNextTest, Kind3GivesASingleTileObjectItself) {
  StartObjects();
  short after = 0;
  EXPECT_EQ(Next({.kind = 3}, 6, &after), kTreeTrue);
  EXPECT_EQ(after, 6);
  EXPECT_EQ(Next({.kind = 3}, 99, &after), kTreeFalse);
  EXPECT_EQ(after, 0);
}

// A part that carries interactions only when told.
class StnPart : public cXMTObject {
 public:
  using cXMTObject::cXMTObject;
  bool IsInteractionTile(bool) override { return interactions; }
  bool interactions = false;
};

TEST_F(SetToNextTest, Kind3GoesRoundTheGroupsPartsAndEndsBackAtTheStart) {
  StartObjects();
  std::vector<StnPart*> parts;
  for (short id = 20; id <= 22; ++id) {
    auto* part = new StnPart(Selector(1), parts.empty() ? nullptr : parts[0]);
    part->SetObjectID(id);
    part->Initialize();
    m_made.push_back(part);
    m_objects->AddObject(part);
    parts.push_back(part);
  }
  EXPECT_EQ(Walk({.kind = 3}, 21, 4), (std::vector<short>{22, 20, 21, 22}));
  // Passing over parts without interactions; from the only part with them the walk comes back
  // to its start and ends.
  parts[2]->interactions = true;
  EXPECT_EQ(Walk({.kind = 3, .flags = 0x40}, 20, 3), (std::vector<short>{22}));
  // Back at the start the variable stays as it was.
  short after = 0;
  parts[2]->interactions = false;
  EXPECT_EQ(Next({.kind = 3, .flags = 0x40}, 21, &after), kTreeFalse);
  EXPECT_EQ(after, 21);
}

TEST_F(SetToNextTest, Kind4WalksTheIdTableOnlyForItsDefinition) {
  StartObjects();
  Make<StnObject>(2, 9);
  Make<StnObject>(2, 11);
  // A special-slot object counts in the object count but lies outside the ID table.
  StnObject* special = new StnObject(Selector(2));
  special->SetObjectID(ObjectModule::kFirstSpecialID);
  special->Initialize();
  m_made.push_back(special);
  m_objects->AddObject(special);
  const int count = m_objects->GetNumObjects();
  EXPECT_EQ(Walk({.kind = 4, .guid = 0x3002}, 0), (std::vector<short>{9, 11}));
  EXPECT_EQ(Walk({.kind = 4, .guid = 0x3001}, 6), (std::vector<short>{7, 8}));
  short after = 0;
  EXPECT_EQ(Next({.kind = 4, .guid = 0x3002}, static_cast<short>(count), &after), kTreeFalse);
  EXPECT_EQ(after, 0);
  // The GUID from temps 1 (high) and 2 (low).
  m_me->SetTemp(1, 0);
  m_me->SetTemp(2, 0x3002);
  EXPECT_EQ(Walk({.kind = 4, .flags = 0x20}, 0), (std::vector<short>{9, 11}));
  EXPECT_EQ(Next({.kind = 4, .guid = 0x7777}, 0, &after), kTreeFalse);  // no such definition
}

TEST_F(SetToNextTest, Kind11GoesRoundTheHousesForEver) {
  StartObjects();
  s_stnHouses = {3, 8, 12};
  cXObject::sPrimitiveHooks.neighborHouseByIndex = [](int index, short* house) {
    if (index < 0 || index >= static_cast<int>(s_stnHouses.size())) return false;
    *house = s_stnHouses[index];
    return true;
  };
  EXPECT_EQ(Walk({.kind = 11}, 0, 7), (std::vector<short>{3, 8, 12, 3, 8, 12, 3}));
  short after = 0;
  EXPECT_EQ(Next({.kind = 11}, 5, &after), kTreeFalse);  // no house 5: unchanged
  EXPECT_EQ(after, 5);
  s_stnHouses.clear();
  EXPECT_EQ(Next({.kind = 11}, 0, &after), kTreeFalse);
}

TEST_F(SetToNextTest, Kind10WalksTheCareersInTableOrderOnce) {
  StartObjects();
  short after = 0;
  EXPECT_EQ(Next({.kind = 10}, 0, &after), kTreeFalse);  // no career table
  EXPECT_EQ(after, 0);
  s_stnCareers = {2, 7, 4};
  cXObject::sPrimitiveHooks.careerIDByIndex = [](int index, short* id) {
    if (index < 0 || index >= static_cast<int>(s_stnCareers.size())) return false;
    *id = s_stnCareers[index];
    return true;
  };
  // From a value that names no career (0 included) to the first, then each one after the current.
  EXPECT_EQ(Walk({.kind = 10}, 0), (std::vector<short>{2, 7, 4}));
  const struct {
    short current;
    int result;
    short after;
  } cases[] = {{9, kTreeTrue, 2}, {2, kTreeTrue, 7}, {7, kTreeTrue, 4}, {4, kTreeFalse, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(Next({.kind = 10}, c.current, &after), c.result) << c.current;
    EXPECT_EQ(after, c.after) << c.current;
  }
  s_stnCareers.clear();
  EXPECT_EQ(Next({.kind = 10}, 0, &after), kTreeFalse);
}

TEST_F(SetToNextTest, Kind9TriesTheFourNeighbouringTilesInOrder) {
  StartObjects();
  // The origin (object 5, in local 0) at (10, 10); objects east (11, 10), south (10, 11) and
  // two tiles east (12, 10).
  m_me->Place(FTilePt(10, 10), 1, nullptr, -1);
  m_stn[1]->Place(FTilePt(11, 10), 1, nullptr, -1);
  m_stn[2]->Place(FTilePt(10, 11), 1, nullptr, -1);
  m_stn[3]->Place(FTilePt(12, 10), 1, nullptr, -1);
  m_me->GetCurElem()->SetLocal(0, 5);
  EXPECT_EQ(Walk({.kind = 9}, 0), (std::vector<short>{6, 7}));
  // From the object two tiles east the next step is (0, 1).
  short after = 0;
  EXPECT_EQ(Next({.kind = 9}, 8, &after), kTreeTrue);
  EXPECT_EQ(after, 7);
  // The origin's local must exist and name an object.
  EXPECT_EQ(Next({.kind = 9, .originLocal = 2}, 0, &after), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadParamIndex);
  m_me->ClearError();
  m_me->GetCurElem()->SetLocal(1, 99);
  EXPECT_EQ(Next({.kind = 9, .originLocal = 1}, 0, &after), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObjectOperand);
}

TEST_F(SetToNextTest, Kind14WalksTheFoodKeys) {
  auto row = [](int16_t key) {
    std::vector<uint8_t> bytes(120);
    bytes[0] = static_cast<uint8_t>(static_cast<uint16_t>(key) >> 8);
    bytes[1] = static_cast<uint8_t>(key);
    return bytes;
  };
  m_db.AddObjectsTable("FoodResult", 120, {{"a", row(21)}, {"b", row(4)}, {"c", row(9)}});
  StartObjects();
  const StnSearch food{.kind = 14, .owner = cXObject::kOwnerTemp, .data = 0};
  EXPECT_EQ(Walk(food, -1), (std::vector<short>{21, 4, 9}));
  short after = 0;
  EXPECT_EQ(Next(food, 9, &after), kTreeFalse);  // the last key
  EXPECT_EQ(after, 9);
  EXPECT_EQ(Next(food, 5, &after), kTreeFalse);  // no such key
}

TEST_F(SetToNextTest, LotSearchesVisitTheLotsObjects) {
  StartObjects();
  s_stnLot = {m_stn[0], m_stn[1], m_stn[2]};  // object 8 stands on another lot
  cXObject::sPrimitiveHooks.lotAt = [](const cXObject*) { return kStnLot; };
  cXObject::sPrimitiveHooks.lotObjects = [](LogicalLot* lot, std::vector<cXObject*>* out) {
    if (lot == kStnLot) *out = s_stnLot;
  };
  EXPECT_EQ(Walk({.kind = 0, .lot = 1}, 0), (std::vector<short>{5, 6, 7}));
  short after = 0;
  EXPECT_EQ(Next({.kind = 0, .lot = 1}, 7, &after), kTreeFalse);
  EXPECT_EQ(after, 0);
  // An object of another lot never starts the search.
  EXPECT_EQ(Next({.kind = 0, .lot = 1}, 8, &after), kTreeFalse);
  EXPECT_EQ(after, 0);
  // Kind 13 on a lot: the objects that are not in the world.
  m_stn[1]->SetLocation(FTilePt(10, 10), 1);
  EXPECT_EQ(Walk({.kind = 13, .lot = 1}, 0), (std::vector<short>{5, 7}));
  // Kind 1 on a lot: persons; none here.
  EXPECT_EQ(Next({.kind = 1, .lot = 1}, 0, &after), kTreeFalse);
  // Lot choice 3 with an operand without storage: no lot, nothing written.
  EXPECT_EQ(
      Next({.kind = 0, .lot = 3, .lotOwner = cXObject::kOwnerLiteral, .lotData = 2}, 6, &after),
      kTreeFalse);
  EXPECT_EQ(after, 6);
  // Lot choice 2 needs a person.
  EXPECT_EQ(Next({.kind = 0, .lot = 2}, 0, &after), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson);
}

}  // namespace
