/*
 * Runs four primitives of the live object (codes 11, 12, 52 and 53) by handing TryElement a
 * hand-built block of 16 operand bytes. SetUp starts three objects from one definition, leaves the
 * first one's main tree standing on a yielding code, and installs rooms and relations through
 * static hooks. Each test then calls Run and reads the tree result, the error code and the
 * temporaries. Since the hooks are static and shared with other tests, TearDown has to put them
 * back.
 */
#include <array>
#include <cstring>
#include <string>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/PersonRelations.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/weather/service/WeatherService.h"

namespace {

constexpr uint16_t kQueryMainTree = 0x1000;
// A code of the test's own: the main tree's single node uses it, and TryElement answers it with a
// yield, so the frame stays in place for the direct calls.
constexpr uint16_t kQueryHold = 80;

class QueryObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Only the hold code is caught here. The codes under test must fall through to cXObject,
  // otherwise the tests would check this class instead.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kQueryHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  Neighbor* GetNeighbor() override { return m_record; }
  bool m_person = false;
  // Stays null unless a test sets it, so being a person and having a record can be varied
  // separately.
  Neighbor* m_record = nullptr;
};

// A weather whose states have sequences: "hurricane" has three.
class SequencedWeather : public WeatherService {
 public:
  // The valid sequences of "hurricane" are therefore 0 to 2, which is why effect 6 accepts 2 and
  // rejects 3 for that state.
  int GetNumWeatherSequences(const char* name) const override {
    return std::strcmp(name, "hurricane") == 0 ? 3 : 1;
  }
  void SetWeatherState(const char* name, int sequence, bool immediate) override {
    lastName = name;
    // State and sequence go into the inherited fields so that effect 5 can read them back as 1 and
    // 2.
    m_state = std::strcmp(name, "hurricane") == 0 ? 1 : 0;
    m_sequence = sequence;
    lastImmediate = immediate;
  }
  std::string lastName;
  // Starts true so that finding false afterwards proves the primitive passed false.
  bool lastImmediate = true;
};

// Records live in the map; the count of every type is the type times 2.
class CountingRelations : public PersonRelations {
 public:
  Neighbor* FindNeighborByID(short id) override {
    // The address only serves as a non-null record. Nothing in this class reads through a Neighbor
    // pointer.
    return id == 40 ? reinterpret_cast<Neighbor*>(this) : nullptr;
  }
  bool GetRelationship(Neighbor*, Neighbor*, bool) override { return false; }
  int GetCurrentLTR(Neighbor*, Neighbor*) override { return 0; }
  bool IsRelationshipOfType(Neighbor*, Neighbor*, int) override { return false; }
  bool IsCaregiverOf(Neighbor*, Neighbor*) override { return false; }
  bool IsParentTo(Neighbor*, Neighbor*) override { return false; }
  bool IsSiblingTo(Neighbor*, Neighbor*) override { return false; }
  float GetLiking(Neighbor*, Neighbor*) override { return 0.0f; }
  void UpdateLiking(Neighbor*, Neighbor*, float) override {}
  int CountRelationshipsOfType(Neighbor*, int type) override { return type * 2; }
};

class QueryPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // Both hook tables are copied before anything is changed, since TearDown writes these copies
    // back.
    m_previousPrims = cXObject::sPrimitiveHooks;
    m_previousPresentation = cXObject::sPresentationHooks;
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kQueryHold}};
    // Objects 5, 6 and 7 are all made from this one definition, which has to be registered before
    // StartThings and Make.
    Things()
        .AddObject(1, 0x3101, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kQueryMainTree})
        .AddTree(kQueryMainTree, "main", mainTree);
    StartThings();
    m_me = Make<QueryObject>(1, 5);
    m_lamp = Make<QueryObject>(1, 6);
    m_person = Make<QueryObject>(1, 7);
    m_person->m_person = true;
    // Reset comes before the first use of Frame(), which takes the current element from this
    // object's stack.
    m_me->Reset(false);
    Frame()->SetStackObject(7);
    // Only rooms 3 and 4 are made. Data field 29 puts m_me in room 3 and the person in room 4, so
    // a test can tell "own room" from "stack object's room", and 9 serves as a room that does not
    // exist.
    m_rooms.GetNewRoom(3);
    m_rooms.GetNewRoom(4);
    s_rooms = &m_rooms;
    // The lambda captures nothing and finds the rooms through the static s_rooms, which must be
    // set for as long as the hook may be called.
    cXObject::sWorldHooks.roomManagerAt = [](const EVec3&) { return s_rooms; };
    m_me->SetData(29, 3);
    m_person->SetData(29, 4);
    cXObject::sPrimitiveHooks.relations = &m_relations;
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    cXObject::sPresentationHooks = m_previousPresentation;
    // m_rooms dies with the fixture, so the pointer is cleared and the lambda cannot hand out a
    // dangling address.
    s_rooms = nullptr;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // The old error is cleared first, so GetError afterwards speaks of this call only. Temporaries
  // are not cleared and carry over from one run to the next.
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    m_me->ClearError();
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // A room effect with literal parameters.
  static std::array<uint8_t, 16> Effect(uint8_t effect, short p0 = 0, short p1 = 0,
                                        uint8_t flags = 0) {
    // Byte 0 is the effect, byte 1 the flags, bytes 2 and 3 the owners of the two parameters, then
    // each parameter with its high byte first: 256 becomes 1, 0 and -1 becomes 0xFF, 0xFF. The
    // other eight bytes are zero.
    return {effect,
            flags,
            static_cast<uint8_t>(cXObject::kOwnerLiteral),
            static_cast<uint8_t>(cXObject::kOwnerLiteral),
            static_cast<uint8_t>(static_cast<uint16_t>(p0) >> 8),
            static_cast<uint8_t>(p0),
            static_cast<uint8_t>(static_cast<uint16_t>(p1) >> 8),
            static_cast<uint8_t>(p1)};
  }
  // The object check of the literal ID.
  static std::array<uint8_t, 16> Check(short id, short kind) {
    // The ID fills bytes 0 and 1 and the kind bytes 4 and 5, high byte first, so object 7 is
    // written 0, 7. Byte 3 marks the ID as a literal.
    return {static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8),
            static_cast<uint8_t>(id),
            0,
            static_cast<uint8_t>(cXObject::kOwnerLiteral),
            static_cast<uint8_t>(static_cast<uint16_t>(kind) >> 8),
            static_cast<uint8_t>(kind)};
  }

  static inline RoomManager* s_rooms = nullptr;
  RoomManager m_rooms;
  CountingRelations m_relations;
  PrimitiveHooks m_previousPrims;
  PresentationHooks m_previousPresentation;
  QueryObject* m_me = nullptr;
  QueryObject* m_lamp = nullptr;
  QueryObject* m_person = nullptr;
};

TEST_F(QueryPrimTest, RoomLightingScalesTheRoomOrEveryOtherRoom) {
  // A parameter of 512 stands for a scale of 1, so 256 gives 256 / 512 = 0.5. Room 4 must keep its
  // 1.0.
  EXPECT_EQ(Run(52, Effect(0, 256)), kTreeTrue);
  EXPECT_FLOAT_EQ(m_rooms.GetRoom(static_cast<unsigned char>(3))->GetRoomIntensityScale().y, 0.5f);
  EXPECT_FLOAT_EQ(m_rooms.GetRoom(static_cast<unsigned char>(4))->GetRoomIntensityScale().y, 1.0f);
  // Channel 2 of every room but this one.
  EXPECT_EQ(Run(52, Effect(1, 2, 1024, 0x1)), kTreeTrue);
  // Parameter 0 picks the channel and parameter 1 the scale: 1024 / 512 = 2.0 lands in z, while x
  // stays at 1.0.
  const EVec3& other = m_rooms.GetRoom(static_cast<unsigned char>(4))->GetRoomIntensityScale();
  EXPECT_FLOAT_EQ(other.x, 1.0f);
  EXPECT_FLOAT_EQ(other.z, 2.0f);
  EXPECT_TRUE(m_rooms.GetRoom(static_cast<unsigned char>(4))->IsRoomIntensityScaleDirty());
  // The stack object's room with the target-room flag.
  EXPECT_EQ(Run(52, Effect(0, 128, 0, 0x2)), kTreeTrue);
  // The stack object is the person in room 4, so 128 / 512 = 0.25 shows up there and not in room
  // 3.
  EXPECT_FLOAT_EQ(m_rooms.GetRoom(static_cast<unsigned char>(4))->GetRoomIntensityScale().x, 0.25f);
}

TEST_F(QueryPrimTest, EveryEffectNeedsTheRoomAndUnknownEffectsAreFalse) {
  // With a valid room an unknown effect is merely false and raises no error.
  EXPECT_EQ(Run(52, Effect(25)), kTreeFalse);
  EXPECT_EQ(m_me->GetError(), 0);
  EXPECT_EQ(Run(52, Effect(3)), kTreeTrue);
  m_me->SetData(29, 9);  // no such room
  // Even the unknown effect 25 now fails, which shows that the room is looked up before the effect
  // is examined.
  for (uint8_t effect : {0, 3, 9, 21, 25}) {
    EXPECT_EQ(Run(52, Effect(effect)), kTreeError) << int(effect);
    EXPECT_EQ(m_me->GetError(), cXObject::kErrNoSuchRoom);
  }
  // Without a room manager hook the error is the same, although room 3 is a valid number again.
  cXObject::sWorldHooks.roomManagerAt = nullptr;
  m_me->SetData(29, 3);
  EXPECT_EQ(Run(52, Effect(21)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoSuchRoom);
}

TEST_F(QueryPrimTest, ParametersOutOfRangeBothWays) {
  SequencedWeather weather;
  // Each effect is tried with its highest valid value, the next one up, and -1. For effect 6 the
  // second parameter is also limited, by the sequence count of the chosen state: state 1 has
  // three, so 2 passes and 3 fails.
  const struct {
    uint8_t effect;
    short p0;
    short p1;
    int result;
  } cases[] = {
      {1, 2, 0, kTreeTrue},   {1, 3, 0, kTreeError},    {1, -1, 0, kTreeError},
      {6, 3, 0, kTreeTrue},   {6, 4, 0, kTreeError},    {6, -1, 0, kTreeError},
      {6, 1, 2, kTreeTrue},   {6, 1, 3, kTreeError},    {6, 1, -1, kTreeError},
      {8, 4, 0, kTreeTrue},   {8, 5, 0, kTreeError},    {8, -1, 0, kTreeError},
      {10, 4, 0, kTreeTrue},  {10, 5, 0, kTreeError},   {10, -1, 0, kTreeError},
      {12, 99, 0, kTreeTrue}, {12, 100, 0, kTreeError}, {12, -1, 0, kTreeError},
      {14, 7, 0, kTreeTrue},  {14, 8, 0, kTreeError},   {14, -1, 0, kTreeError},
      {20, 2, 0, kTreeTrue},  {20, 3, 0, kTreeError},   {20, -1, 0, kTreeError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(52, Effect(c.effect, c.p0, c.p1)), c.result)
        << int(c.effect) << " " << c.p0 << " " << c.p1;
    // Success must leave the error at 0, and all the range failures share one error code.
    EXPECT_EQ(m_me->GetError(), c.result == kTreeError ? cXObject::kErrBadBitNumber : 0);
  }
}

TEST_F(QueryPrimTest, WeatherStateByNameAndSequence) {
  // The object is never passed to the primitive, yet the checks on lastName show that the calls
  // reach it, so it has to stay alive during the runs.
  SequencedWeather weather;
  EXPECT_EQ(Run(52, Effect(6, 1, 2)), kTreeTrue);
  EXPECT_EQ(weather.lastName, "hurricane");
  EXPECT_FALSE(weather.lastImmediate);
  EXPECT_EQ(Run(52, Effect(5)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 1);
  EXPECT_EQ(m_me->GetTemp(1), 2);
  // Cleared so that a name still empty after the failed call proves the state was not set before
  // the sequence was checked.
  weather.lastName.clear();
  EXPECT_EQ(Run(52, Effect(6, 1, 3)), kTreeError);  // the count itself
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadBitNumber);
  EXPECT_TRUE(weather.lastName.empty());
}

TEST_F(QueryPrimTest, WeatherSettingsReadBack) {
  WeatherService weather;
  // Each row writes through one effect and reads back through another. The switch of effect 24 is
  // normalised, so 7 reads back as 1, and after effect 3 the getter 21 reports 1000.
  const struct {
    uint8_t set;
    short p0;
    uint8_t get;
    short expected;
  } cases[] = {
      {8, 3, 7, 3},     {10, 2, 9, 2},  {12, 42, 11, 42}, {14, 5, 13, 5}, {16, 250, 15, 250},
      {18, 75, 17, 75}, {20, 2, 19, 2}, {24, 0, 23, 0},   {24, 7, 23, 1}, {3, 0, 21, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(52, Effect(c.set, c.p0)), kTreeTrue) << int(c.set);
    // No row expects -5, so a getter that wrote nothing cannot pass on a leftover value.
    m_me->SetTemp(0, -5);
    EXPECT_EQ(Run(52, Effect(c.get)), kTreeTrue);
    EXPECT_EQ(m_me->GetTemp(0), c.expected) << int(c.get);
  }
  EXPECT_EQ(Run(52, Effect(2)), kTreeTrue);
  EXPECT_EQ(weather.GetLightningStrikes(), 1);
  // Rain and wind read 0 while the weather is suspended.
  weather.Suspend();
  EXPECT_EQ(Run(52, Effect(7)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 0);
  EXPECT_EQ(Run(52, Effect(9)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 0);
}

TEST_F(QueryPrimTest, ObjectChecks) {
  // Static because the hook lambdas capture nothing. The loop changes both values before each run
  // and the lambdas read them when called.
  static bool s_selected = true;
  static PresentationHooks::DirectControl s_control = PresentationHooks::kDirectManual;
  cXObject::sPresentationHooks.isSelectedPerson = [](const cXObject* o) {
    return s_selected && o->GetID() == 7;
  };
  cXObject::sPresentationHooks.directInteractor = [](int) { return s_control; };
  m_lamp->SetLocation(FTilePt(10, 10), 1);
  // Kind 0 needs both the selected person and manual control, so the first four rows break one
  // condition at a time. Kind 3 takes a person record's ID, not an object's: 40 is known to the
  // relations and 41 is not.
  const struct {
    short id;
    short kind;
    bool selected;
    PresentationHooks::DirectControl control;
    int result;
  } cases[] = {
      {7, 0, true, PresentationHooks::kDirectManual, kTreeTrue},
      {7, 0, true, PresentationHooks::kDirectAutonomous, kTreeFalse},
      {7, 0, false, PresentationHooks::kDirectManual, kTreeFalse},
      {6, 0, true, PresentationHooks::kDirectManual, kTreeFalse},
      {7, 5, true, PresentationHooks::kNoDirectInteractor, kTreeTrue},
      {7, 5, true, PresentationHooks::kDirectManual, kTreeFalse},
      {6, 1, true, PresentationHooks::kDirectManual, kTreeTrue},
      {99, 1, true, PresentationHooks::kDirectManual, kTreeFalse},
      {7, 2, true, PresentationHooks::kDirectManual, kTreeTrue},
      {6, 2, true, PresentationHooks::kDirectManual, kTreeFalse},
      {40, 3, true, PresentationHooks::kDirectManual, kTreeTrue},
      {41, 3, true, PresentationHooks::kDirectManual, kTreeFalse},
      {6, 6, true, PresentationHooks::kDirectManual, kTreeTrue},
      {7, 6, true, PresentationHooks::kDirectManual, kTreeFalse},
      {6, 7, true, PresentationHooks::kDirectManual, kTreeFalse},
  };
  for (const auto& c : cases) {
    s_selected = c.selected;
    s_control = c.control;
    EXPECT_EQ(Run(53, Check(c.id, c.kind)), c.result) << c.id << " kind " << c.kind;
  }
}

TEST_F(QueryPrimTest, RelationshipCountNeedsATypeFromOneToNine) {
  // Any non-null pointer will do as the record, because CountRelationshipsOfType ignores it.
  m_person->m_record = reinterpret_cast<Neighbor*>(&m_relations);
  for (short type : {0, 10, -1}) {
    // Temp 0 carries the type in and the count out, so it has to be set again before each run.
    m_me->SetTemp(0, type);
    EXPECT_EQ(Run(53, Check(7, 4)), kTreeError) << type;
    EXPECT_EQ(m_me->GetError(), cXObject::kErrOperandOutOfRange);
  }
  m_me->SetTemp(0, 9);
  EXPECT_EQ(Run(53, Check(7, 4)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 18);
  m_me->SetTemp(0, 1);
  // For the lamp the answer is a count of 0 and true, not an error. The 1 placed in temp 0 shows
  // that the 0 was really written.
  EXPECT_EQ(Run(53, Check(6, 4)), kTreeTrue);  // not a person
  EXPECT_EQ(m_me->GetTemp(0), 0);
}

TEST_F(QueryPrimTest, DistanceToTheStackObject) {
  m_lamp->SetLocation(FTilePt(10, 10), 1);
  m_person->SetLocation(FTilePt(13, 14), 1);
  m_me->SetData(11, 6);
  // Temp 3, from data field 11 (the lamp).
  EXPECT_EQ(Run(11, {0, 3, 0}), kTreeTrue);
  // The expected value comes from the object's own distance method, so this checks which objects
  // are compared and where the result goes, not the distance formula.
  EXPECT_EQ(m_me->GetTemp(3), static_cast<short>(m_lamp->CalcShortDistance(m_person)));
  EXPECT_GT(m_me->GetTemp(3), 0);
  EXPECT_EQ(Run(11, {0, 3, 0x2}), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(3),
            static_cast<short>(m_lamp->CalcShortDistanceIn16thsOfTiles(m_person)));
  // A given "from" operand: literal 7, the person itself.
  EXPECT_EQ(Run(11, {0, 2, 0x1, static_cast<uint8_t>(cXObject::kOwnerLiteral), 0, 7}), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(2), 0);
  // No stack object, or no "from" object: -1 and true.
  Frame()->SetStackObject(0);
  // A lacking object is an ordinary result here, while the direction primitive raises an error for
  // it.
  EXPECT_EQ(Run(11, {0, 3, 0}), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(3), -1);
  Frame()->SetStackObject(7);
  m_me->SetData(11, 99);
  EXPECT_EQ(Run(11, {0, 4, 0}), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(4), -1);
  // Temp 7 is the last valid index and 8 the first invalid one.
  EXPECT_EQ(Run(11, {0, 7, 0}), kTreeTrue);
  EXPECT_EQ(Run(11, {0, 8, 0}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTempIndex);
}

TEST_F(QueryPrimTest, DirectionToTheStackObject) {
  m_me->SetData(11, 6);
  // Directions are eight sectors of 45 degrees, with 0 towards negative y and 2 towards positive
  // x. The edge lies at 22.5 degrees, a slope of about 0.414: 4 / 10 is below it and stays 2, 5 /
  // 10 is above it and gives 3. Two objects on the same spot give 3.
  const struct {
    int dx, dy;
    short direction;
  } cases[] = {{10, 4, 2}, {10, 5, 3}, {-10, -30, 0}, {0, 0, 3}, {-16, 0, 6}};
  for (const auto& c : cases) {
    m_lamp->SetLocation(FTilePt(FInt(640), FInt(640)), 1);
    m_person->SetLocation(FTilePt(FInt(640 + c.dx), FInt(640 + c.dy)), 1);
    // Into temp 5.
    EXPECT_EQ(Run(12, {0, 5, 0, static_cast<uint8_t>(cXObject::kOwnerTemp)}), kTreeTrue);
    EXPECT_EQ(m_me->GetTemp(5), c.direction) << c.dx << "," << c.dy;
  }
  m_me->SetData(11, 99);
  // The two ends raise different errors: an unknown "from" object counts as no target, an empty
  // stack object as no stack object.
  EXPECT_EQ(Run(12, {0, 5, 0, static_cast<uint8_t>(cXObject::kOwnerTemp)}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoTargetObject);
  m_me->SetData(11, 6);
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(12, {0, 5, 0, static_cast<uint8_t>(cXObject::kOwnerTemp)}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
}

}  // namespace
