/*
 * Checks how an expression block picks its operands: an owner number and a data number together
 * name a value, which can be read, may be writable, or raises a numbered error. The simulation
 * around the objects is replaced by a table of static functions over static data, installed by a
 * guard before a test's objects exist and taken out after they are gone. Most tests set the stack
 * object and a few temps, run one assignment or comparison on my object, then look at the storage,
 * the result in a temp or the latched error. The last tests write a small object database instead
 * and run real trees, so constants, definitions and slots come from catalogue data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/XObjLang.h"

namespace {

// A person: its own person-data fields, its own commodities and its record's.
class OperandTestPerson : public cXObject {
 public:
  bool IsPerson() const override { return true; }
  // Hands out the object's own storage rather than a copy, so a write through owner 50 or 51 lands
  // in m_personData, where the tests look for it.
  short* GetPersonDataArray() override { return m_personData; }
  short m_personData[kNumPersonData] = {};
  short m_recordData[109] = {};
  // Both maps are keyed by the 32-bit kind that the Kind hook produces. A kind missing from the
  // map is a commodity the person lacks, which is what error 125 is tested with.
  std::map<uint32_t, float> m_own;
  std::map<uint32_t, float> m_record;
};

// Object IDs of the tests.
constexpr short kMe = 1, kChair = 2, kTuk = 3, kNobody = 99;

// The simulation above the objects as the operands see it: live objects by ID, 48 globals of
// which 11, 32 and 46 are computed, and the switches of the player's person.
struct OperandTestWorld {
  // The state is static because the hooks are plain function pointers and carry no instance. It
  // therefore outlives a single test, and OperandHooksGuard has to clear whatever a test may have
  // changed here.
  static inline std::map<short, cXObject*> objects;
  static inline short globals[48] = {};
  static inline std::vector<short> switchedTo;

  static cXObject* Find(short id) {
    const auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
  }
  // True means the global has storage and ref points at it; false means only a computed value is
  // given, such as 1046 for global 46. The index is used unchecked, so the caller must reject
  // numbers outside 0 to 47 first, as the cases 48 and -1 with error 63 require.
  static bool Global(short i, short** ref, short* value) {
    if (i == 11 || i == 32 || i == 46) {
      *value = static_cast<short>(1000 + i);
      return false;
    }
    *ref = &globals[i];
    return true;
  }
  static void SetGlobal(short i, short value) { globals[i] = value; }
  static void Switch(cXObject* person) { switchedTo.push_back(person->GetObjectID()); }
  // Old numbers 1 to 7 are motives 1 to 7; motives 0-23, traits 0-52 and skills 0-12.
  static bool Kind(ObjectOperandHooks::CommodityNumbering numbering, short n, uint32_t* kind) {
    // Indexed directly by the numbering, so the rows must stay in the order of the enumeration.
    // For the row starting at 0x11000000, number 2 gives kind 0x11000002, and 53 is the first
    // number refused.
    const struct {
      uint32_t first;
      short count;
    } ranges[] = {
        {0x01000000, 8}, {0x01000000, 8}, {0x01000000, 24}, {0x11000000, 53}, {0x10000000, 13}};
    // Number 0 of the old numberings is valid but stands for the null kind. It has to be answered
    // before the table is used, which would turn it into 0x01000000.
    if (numbering <= ObjectOperandHooks::kOldCommodity && n == 0) {
      *kind = 0;
      return true;
    }
    if (n < 0 || n >= ranges[numbering].count) return false;
    *kind = ranges[numbering].first + static_cast<uint32_t>(n);
    return true;
  }
  static float* Commodity(cXObject* person, uint32_t kind, bool ofRecord) {
    // An unchecked cast: the caller must have established that the object is a person. The chair,
    // a plain cXObject, has to be stopped with error 28 before it gets here.
    auto* tuk = static_cast<OperandTestPerson*>(person);
    auto& held = ofRecord ? tuk->m_record : tuk->m_own;
    const auto it = held.find(kind);
    return it == held.end() ? nullptr : &it->second;
  }

  // Person records: every test person has one; record 50 is a record without a live person.
  static constexpr short kRecord = 50, kRecordWithoutFamily = 51;
  static inline short neighborFields[109] = {};
  static inline std::vector<std::array<short, 2>> recordWrites;
  static short* RecordFields(cXObject* person) {
    // Unlike Commodity, this may be asked about a plain object, and the checked cast then yields
    // null for an object without a record.
    auto* tuk = dynamic_cast<OperandTestPerson*>(person);
    return tuk == nullptr ? nullptr : tuk->m_recordData;
  }
  static short* NeighborFields(short id) { return id == kRecord ? neighborFields : nullptr; }
  // Record 50's selector (set by a test); record 51 has none.
  static inline ObjSelector* recordSelector = nullptr;
  // There are two ways to have no selector: false for an unknown record, and true with a null
  // selector for record 51. Owner 38 is expected to raise error 56 for both.
  static bool NeighborSelector(short id, ObjSelector** selector) {
    if (id != kRecord && id != kRecordWithoutFamily) return false;
    *selector = id == kRecord ? recordSelector : nullptr;
    return true;
  }
  // Keeps a log besides storing the value, so a test can tell a write made through this hook from
  // one made straight through the pointer that RecordFields returns.
  static void SetRecordField(cXObject* person, short field, short value) {
    recordWrites.push_back({field, value});
    RecordFields(person)[field] = value;
  }
  // Old indexes 0-9 but 3 map to own fields 10-19, old 10-79 to record fields 30-99.
  static short OldField(short old, bool own) {
    // An index answers on one side at most, and -1 means it is not on the side asked for. Old 5 is
    // own field 15 and has no record field, so owner 32 fails on it with error 33; old 3 is on
    // neither side, so it fails even for a live person.
    if (own) return old < 10 && old != 3 ? static_cast<short>(old + 10) : -1;
    return old >= 10 ? static_cast<short>(old + 20) : -1;
  }
  static bool SkillData(cXObject*, short skill, short field, short* out) {
    if (skill != 2 || field != 1) return false;
    *out = 77;
    return true;
  }
  // One queued action: stack object 2, tree-table entry 5.
  static bool QueuedAction(cXObject*, int entry, short* stackObject, short* tableIndex) {
    // Only entry 0 exists. Owner 47 reads its two values at data 0 and 1, while data 2 and 3 find
    // no action and read -1 instead of failing.
    if (entry != 0) return false;
    *stackObject = kChair;
    *tableIndex = 5;
    return true;
  }
  static inline short neighborhood[36] = {};
  // Does no range check. The caller has to refuse 36, and it refuses 0 as well, both with error
  // 60; 35 is the last variable the tests write.
  static short* NeighborhoodVariable(short i) { return &neighborhood[i]; }
  static inline short neighborData0 = 0;
  // Returns the value in each case but sets ref only for field 0, the one field here with storage.
  // Other fields are made up from the arguments: record 50, field 3 gives 50 * 100 + 3 = 5003.
  static short NeighborData(short id, short field, short** ref) {
    if (field == 0) *ref = &neighborData0;
    return field == 0 ? neighborData0 : static_cast<short>(id * 100 + field);
  }
  // Leaves ref untouched, so a family value has no storage to write to. Record 51 is known but
  // reads 0, which differs from an unknown record, where false leads to error 56.
  static bool FamilyData(short id, short field, short** ref, short* value) {
    if (id != kRecord && id != kRecordWithoutFamily) return false;
    *value = id == kRecord ? static_cast<short>(7 + field) : 0;
    return true;
  }
  // The fractions show how owner 23 converts: 0.456 is read as 45 (hundredths, cut off) and 3.9 as
  // 3. Rounding would have given 46 and 4.
  static bool Room(cXObject*, int room, ObjectOperandHooks::RoomQuery* out) {
    if (room != 5) return false;
    *out = {0.456f, 12, 3.9f};
    return true;
  }
  // Three outcomes, because an unknown career and an unknown field raise different errors, 57 and
  // 58. Career 1 at level 4, field 2 gives 4 * 10 + 2 = 42.
  static ObjectOperandHooks::CareerData Career(short career, short level, short field, short* out) {
    if (career != 1) return ObjectOperandHooks::kNoSuchCareer;
    if (field < 0 || field >= 3) return ObjectOperandHooks::kNoCareerField;
    *out = static_cast<short>(level * 10 + field);
    return ObjectOperandHooks::kCareerField;
  }
  // Fills the value even when it answers false. Owner 71 reading 0 rather than 444 at index 5 thus
  // shows that the caller ignores the value of a failed lookup.
  static bool CareerConstant(short index, short* out) {
    *out = 444;
    return index == 4;
  }
  // Token 9 has a full row; token 8's row is too short for its fields.
  static inline std::array<uint8_t, 28> ingredientRow = {
      0x00, 0x09, 0x12, 0x34, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0,    0,    0xAA, 0xBB, 0x80, 0x01, 0x00, 0x01, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFE};
  // The values are big-endian shorts, and owner 66 takes them in its own order: data 1 is the last
  // pair, 0x0102, while data 2 to 5 walk backwards from bytes 6-7 (0x7788) to bytes 0-1 (0x1122).
  static inline std::array<uint8_t, 16> inventoryRow = {
      0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0, 0, 0, 0, 0, 0, 0x01, 0x02};
  static bool IngredientRow(short id, const uint8_t** row, int* size) {
    // Both tokens share one buffer and differ only in the size reported. Owner 42's field 3 ends
    // at byte 27, so 27 bytes are one too few. Even field 0, at bytes 2-3, is expected to fail for
    // token 8 with error 94, so the size counts for the row as a whole.
    if (id != 8 && id != 9) return false;
    *row = ingredientRow.data();
    *size = id == 9 ? 28 : 27;
    return true;
  }
  static bool InventoryRow(short id, const uint8_t** row, int* size) {
    if (id != 9) return false;
    *row = inventoryRow.data();
    *size = 16;
    return true;
  }
  // The fifth byte is above 127 on purpose of the check in owner 78: it must come back as 200, not
  // as the -56 a signed byte would give.
  static inline std::array<uint8_t, 20> bookRow = {0, 0, 0, 0, 200};
  static bool BookRow(short row, const uint8_t** bytes, int* size) {
    if (row != 1) return false;
    *bytes = bookRow.data();
    *size = 20;
    return true;
  }
};

// Installs the test world's hooks and puts the previous ones back.
class OperandHooksGuard {
 public:
  // Copies the current table before the body replaces it, so the destructor can put it back even
  // after a test has emptied the hooks itself.
  OperandHooksGuard() : m_saved(cXObject::sOperandHooks) {
    using W = OperandTestWorld;
    // The table is filled by position, so this list must follow the member order of
    // ObjectOperandHooks. A hook added there in the middle needs its entry at the same place here.
    cXObject::sOperandHooks = {&W::Find,
                               &W::Global,
                               &W::SetGlobal,
                               &W::Switch,
                               &W::Kind,
                               &W::Commodity,
                               &W::RecordFields,
                               &W::NeighborFields,
                               &W::NeighborSelector,
                               &W::SetRecordField,
                               &W::OldField,
                               &W::SkillData,
                               &W::QueuedAction,
                               &W::NeighborhoodVariable,
                               &W::NeighborData,
                               &W::FamilyData,
                               &W::Room,
                               &W::Career,
                               &W::CareerConstant,
                               &W::IngredientRow,
                               &W::InventoryRow,
                               &W::BookRow};
  }
  ~OperandHooksGuard() {
    cXObject::sOperandHooks = m_saved;
    // The map points at objects owned by the fixture or by a test body, so its entries must not
    // survive into the next test.
    OperandTestWorld::objects.clear();
    OperandTestWorld::switchedTo.clear();
    OperandTestWorld::recordWrites.clear();
    for (short& g : OperandTestWorld::globals) g = 0;
    for (short& f : OperandTestWorld::neighborFields) f = 0;
    for (short& v : OperandTestWorld::neighborhood) v = 0;
    OperandTestWorld::neighborData0 = 0;
    OperandTestWorld::recordSelector = nullptr;
  }

 private:
  ObjectOperandHooks m_saved;
};

// Gives the world objects a live-object manager while it lives.
class OperandTestModuleLink : public ObjectSimLink {
 public:
  // Installing the link returns the one it replaces, which the destructor puts back. Links that
  // overlap must therefore be destroyed in the reverse order of their creation.
  explicit OperandTestModuleLink(ObjectModule* objects)
      : m_objects(objects), m_previous(SetObjectSimLink(this)) {}
  ~OperandTestModuleLink() override { SetObjectSimLink(m_previous); }
  ObjectModule* GetObjectModule() override { return m_objects; }

 private:
  ObjectModule* m_objects;
  ObjectSimLink* m_previous;
};

// Operator codes of an expression. Elsewhere the tests pass other codes as plain numbers: 3 adds
// the right operand to the left, 4 subtracts it, and 11 adds one to the left and then tests it for
// being less than the right.
constexpr int kAssign = 5;
constexpr int kEqual = 2;

// Gives each test three live objects, known to the world by ID, and a stack element on my object
// to run expressions in. Operands about "me" refer to m_me, which is not a person, so person
// operands on my own object fail here unless a test calls m_tuk directly.
class cXObjectOperandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Raising an error sets this global flag, so it is cleared to keep an earlier test's error
    // from showing here.
    g_bTreeAssert = 0;
    m_me.SetObjectID(kMe);
    m_chair.SetObjectID(kChair);
    m_tuk.SetObjectID(kTuk);
    OperandTestWorld::objects = {{kMe, &m_me}, {kChair, &m_chair}, {kTuk, &m_tuk}};
    StackElem templ;
    templ.SetTreeWord(4096);
    // Expressions need a current element, since it holds the stack object, the parameters and the
    // locals. The tests use parameter 1 and local 1, so it must have at least two of each;
    // parameter 2 is expected to be out of range.
    ASSERT_NE(m_me.GetStack().Push(templ, 2, 2, nullptr, 0), nullptr);
  }
  void TearDown() override { m_me.GetStack().Reset(); }

 public:
  // Public because the lambdas in the first test reach the objects through a reference to this
  // base class, which protected members would not allow from the derived test class. The guard
  // comes first so that it is destroyed last, with the hooks still installed while the objects go.
  OperandHooksGuard m_hooks;
  cXObject m_me;
  cXObject m_chair;
  OperandTestPerson m_tuk;

 protected:
  void SetStackObject(short id) { m_me.GetCurElem()->SetStackObject(id); }
  // Runs the expression on my object; its result, with the error it latched (0 for none).
  int Run(const std::array<uint8_t, 16>& block) {
    // The error stays latched until cleared, so without this a passing expression could report the
    // error of the one before.
    m_me.ClearError();
    return m_me.TryExpression(block.data());
  }
};

// Writes 123 through each operand and looks for it where the value is kept, using a getter that
// does not go through the operand code. Adding -23 and comparing with 100 then shows that reading,
// arithmetic and writing agree on the same storage.
TEST_F(cXObjectOperandsTest, OwnersTakeWritesWhereTheirValuesLive) {
  SetStackObject(kChair);
  // Owner 22 takes the attribute number from a parameter, so its data 1 ends up at the chair's
  // attribute 5.
  m_me.GetCurElem()->SetParam(1, 5);
  const struct {
    short owner, data, stackObject;
    short (*stored)(cXObjectOperandsTest&);
  } cases[] = {
      {0, 7, kChair, [](cXObjectOperandsTest& t) { return t.m_me.GetAttr(7); }},
      {1, 2, kChair, [](cXObjectOperandsTest& t) { return t.m_chair.GetAttr(2); }},
      {22, 1, kChair, [](cXObjectOperandsTest& t) { return t.m_chair.GetAttr(5); }},
      {3, 11, kChair, [](cXObjectOperandsTest& t) { return t.m_me.GetData(11); }},
      {4, 40, kChair, [](cXObjectOperandsTest& t) { return t.m_chair.GetData(40); }},
      {6, 5, kChair, [](cXObjectOperandsTest&) { return OperandTestWorld::globals[5]; }},
      {13, 6, kChair, [](cXObjectOperandsTest& t) { return t.m_chair.GetTemp(6); }},
      {50, 35, kTuk, [](cXObjectOperandsTest& t) { return t.m_tuk.m_personData[35]; }},
      {25, 1, kChair, [](cXObjectOperandsTest& t) { return t.m_me.GetCurElem()->GetLocal(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner);
    SetStackObject(c.stackObject);
    EXPECT_EQ(Run(ExpressionOperands(c.owner, c.data, kAssign, 7, 123)), kTreeTrue);
    EXPECT_EQ(m_me.GetError(), 0);
    EXPECT_EQ(c.stored(*this), 123);
    // The value reads back through the same operand, and arithmetic goes through it too.
    EXPECT_EQ(Run(ExpressionOperands(c.owner, c.data, 3, 7, -23)), kTreeTrue);
    EXPECT_EQ(Run(ExpressionOperands(c.owner, c.data, kEqual, 7, 100)), kTreeTrue);
    EXPECT_EQ(c.stored(*this), 100);
  }
  // Person data by a temp's index: temp 2 holds 4.
  m_me.SetTemp(2, 4);
  SetStackObject(kTuk);
  EXPECT_EQ(Run(ExpressionOperands(51, 2, kAssign, 7, -9)), kTreeTrue);
  EXPECT_EQ(m_tuk.m_personData[4], -9);
  // Reads that have no storage.
  m_me.SetTemp(0, 0x0300);  // room 0 (the outside) in the low byte
  const struct {
    short owner, data, stackObject, value;
  } reads[] = {{43, 0, kTuk, 9},   {44, 0, kTuk, 0},      {23, 1, kChair, 1},
               {23, 3, kChair, 0}, {6, 11, kChair, 1011}, {6, 46, kChair, 1046}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.owner);
    SetStackObject(r.stackObject);
    // Results go to temp 7 because operands take their inputs from low temps. Writing to temp 0
    // would change the room number between cases.
    EXPECT_EQ(Run(ExpressionOperands(8, 7, kAssign, r.owner, r.data)), kTreeTrue);
    EXPECT_EQ(m_me.GetTemp(7), r.value);
  }
}

TEST_F(cXObjectOperandsTest, BadOperandsRaiseTheirErrorsInOrder) {
  m_me.GetCurElem()->SetParam(0, 99);  // an attribute index past the eight attributes
  // Several rows break more than one rule to pin down which check comes first. For owner 50, index
  // 36 without a stack object gives 33, a good index without one gives 21, and the chair, an
  // object but no person, gives 28. For owner 1 the stack object comes first: without one, it
  // gives 10.
  const struct {
    short owner, data, stackObject, temp0, error;
  } cases[] = {
      {1, 0, 0, 0, 10},         {1, 8, kChair, 0, 6},    {1, -1, kChair, 0, 6},
      {2, 0, 0, 0, 6},          {5, 0, 0, 0, 10},        {5, 0, kChair, 0, 6},
      {64, 0, 0, 0, 6},         {65, 0, kNobody, 0, 10}, {80, 2, kChair, 0, 8},
      {80, 0, 0, 0, 10},        {22, 2, kChair, 0, 8},   {22, 0, kChair, 0, 6},
      {22, 0, 0, 0, 10},        {0, 8, 0, 0, 6},         {0, -32768, 0, 0, 6},
      {3, 74, 0, 0, 7},         {3, -1, 0, 0, 7},        {4, 0, 0, 0, 21},
      {4, 80, kChair, 0, 7},    {6, 48, 0, 0, 63},       {6, -1, 0, 0, 63},
      {13, 0, 0, 0, 10},        {13, 8, kChair, 0, 2},   {16, 0, 0, 0, 21},
      {16, 0, kChair, 0, 27},   {20, 0, 0, 0, 27},       {21, 98, kChair, 0, 35},
      {21, -1, 0, 0, 35},       {21, 0, 0, 0, 10},       {23, 5, 0, 0x0100, 41},
      {23, 0, 0, 7, 40},        {26, 0x6000, 0, 0, 47},  {27, 8, 0, 0, 2},
      {27, 0, 0, 0, 10},        {27, 0, kChair, 0, 50},  {34, 0, 0, 0, 60},
      {34, 36, 0, 0, 60},       {36, 0, 0, 0, 64},       {37, 0, 0, 0, 10},
      {43, 0, 0, 0, 21},        {44, 0, kChair, 0, 28},  {47, 0, kChair, 0, 28},
      {47, 4, kTuk, 0, 7},      {48, 0, 0, 0, 28},       {49, 8, 0, 0, 28},
      {50, 36, 0, 0, 33},       {50, 0, 0, 0, 21},       {50, 0, kChair, 0, 28},
      {51, 8, kTuk, 0, 2},      {51, 0, 0, 36, 33},      {18, 0, 0, 0, 28},
      {19, 80, 0, 0, 33},       {19, 0, 0, 0, 21},       {30, 0, 0, 0, 28},
      {31, 0, kChair, 0, 28},

      {52, 0, 0, 0, 28},        {53, 8, 0, 0, 2},        {54, 109, 0, 0, 33},
      {54, 0, 0, 0, 21},        {55, 0, kTuk, 200, 33},  {56, -1, 0, 0, 33},
      {58, 0, 0, 0, 28},        {60, 0, kChair, 0, 28},  {63, 8, 0, 0, 2},
      {69, 0, 0, 14, 115},      {69, 0, 0, 13, 28},      {70, 0, 0, 0, 21},
      {19, 3, kTuk, 0, 33},     {31, 8, kTuk, 0, 2},     {31, 0, kTuk, 3, 33},
      {32, 10, kNobody, 0, 56}, {32, 5, 50, 0, 33},      {56, 0, kNobody, 0, 56},
      {57, 8, 50, 0, 2},        {70, 0, kTuk, 3, 117},   {33, 0, 0, 2, 57},
      {33, 3, 0, 1, 58},        {42, 0, 0, 7, 94},       {42, 0, 0, 8, 94},
      {66, 0, 0, 8, 94},        {46, 0, kNobody, 0, 56}, {38, -1, kNobody, 0, 56},
      {38, 98, 50, 0, 35},      {38, 0, 51, 0, 56},      {81, 0, 0, 0, 9},
      {-1, 0, 0, 0, 9},         {-128, 0, 0, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " data " << c.data);
    SetStackObject(c.stackObject);
    m_me.SetTemp(0, c.temp0);
    // Cleared for each case, so the 1 expected below must come from this expression and not from
    // an earlier row.
    g_bTreeAssert = 0;
    EXPECT_EQ(Run(ExpressionOperands(8, 7, kAssign, c.owner, c.data)), kTreeError);
    EXPECT_EQ(m_me.GetError(), c.error);
    EXPECT_EQ(g_bTreeAssert, 1);
  }
}

// Goes through each owner number up to kMaxOwner, so a new owner must be entered in the list below
// if it cannot be written.
TEST_F(cXObjectOperandsTest, ReadOnlyOwnersRefuseWrites) {
  const std::vector<short> readOnly = {7,  14, 15, 16, 17, 20, 21, 23, 26, 32, 33, 35,
                                       38, 39, 40, 41, 42, 43, 44, 45, 47, 66, 67, 68,
                                       69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79};
  m_me.SetTemp(0, 5);
  for (short owner = 0; owner <= cXObject::kMaxOwner; ++owner) {
    SCOPED_TRACE(owner);
    m_me.ClearError();
    const short* ref = nullptr;
    const bool refused = std::find(readOnly.begin(), readOnly.end(), owner) != readOnly.end();
    // Called directly, without an expression around it. Writable owners may still fail here for
    // want of a person or a stack object, so for them only the bad-owner error is ruled out.
    const int written = m_me.InterpWriteValue(owner, 0, &ref, 1);
    if (refused) {
      EXPECT_EQ(written, -1);
      EXPECT_EQ(m_me.GetError(), cXObject::kErrBadOwner);
    } else {
      EXPECT_NE(m_me.GetError(), cXObject::kErrBadOwner);
    }
  }
  // The loop also passed owner 8 with data 0 and value 1, which names this very temp. The 5 shows
  // that InterpWriteValue did not itself store the value there.
  EXPECT_EQ(m_me.GetTemp(0), 5);
}

TEST_F(cXObjectOperandsTest, DataSlotAndGlobalSideEffects) {
  // Reading data slot 25 clears the idle status of the object read, which the live-object
  // manager keeps.
  ObjectModule objects;
  // Declared after the manager, so it is destroyed first and the link no longer leads to the
  // manager when that goes.
  OperandTestModuleLink link(&objects);
  objects.AddObject(&m_me);
  objects.AddObject(&m_chair);
  SetStackObject(kChair);
  objects.SetIdleStatus(kMe, 4);
  objects.SetIdleStatus(kChair, 6);
  // Slot 24, next to the special one, must leave the status alone. The steps after it use
  // different objects to show that only the object whose slot 25 is read is set to -2.
  EXPECT_EQ(Run(ExpressionOperands(8, 0, kAssign, 3, 24)), kTreeTrue);
  EXPECT_EQ(objects.GetIdleStatus(kMe), 4);
  EXPECT_EQ(Run(ExpressionOperands(8, 0, kAssign, 4, 25)), kTreeTrue);
  EXPECT_EQ(objects.GetIdleStatus(kChair), -2);
  EXPECT_EQ(objects.GetIdleStatus(kMe), 4);
  EXPECT_EQ(Run(ExpressionOperands(8, 0, kAssign, 3, 25)), kTreeTrue);
  EXPECT_EQ(objects.GetIdleStatus(kMe), -2);

  // A computed global keeps its value; a write of it still succeeds.
  EXPECT_EQ(Run(ExpressionOperands(6, 46, kAssign, 7, 1)), kTreeTrue);
  EXPECT_EQ(m_me.GetError(), 0);
  EXPECT_EQ(Run(ExpressionOperands(6, 46, kEqual, 7, 1046)), kTreeTrue);
  // Global 3 switches the player's person: the ID must name a live object that is a person.
  EXPECT_EQ(Run(ExpressionOperands(6, 3, kAssign, 7, kNobody)), kTreeError);
  EXPECT_EQ(m_me.GetError(), cXObject::kErrNoSuchObject);
  EXPECT_EQ(Run(ExpressionOperands(6, 3, kAssign, 7, kChair)), kTreeError);
  EXPECT_EQ(m_me.GetError(), cXObject::kErrNotAPerson);
  // Both refused writes must fail before the switch hook is called, so a bad ID leaves the
  // player's person unchanged.
  EXPECT_TRUE(OperandTestWorld::switchedTo.empty());
  EXPECT_EQ(Run(ExpressionOperands(6, 3, kAssign, 7, kTuk)), kTreeTrue);
  EXPECT_EQ(OperandTestWorld::switchedTo, std::vector<short>{kTuk});

  // Without the simulation above the objects there is no stack object and no stored global.
  cXObject::sOperandHooks = {};
  EXPECT_EQ(Run(ExpressionOperands(1, 0, kEqual, 7, 0)), kTreeError);
  EXPECT_EQ(m_me.GetError(), cXObject::kErrNoStackObjectOperand);
  // The write reports success although there is nowhere to keep the value, and the read after it
  // gives 0, not 3.
  EXPECT_EQ(Run(ExpressionOperands(6, 5, kAssign, 7, 3)), kTreeTrue);
  EXPECT_EQ(Run(ExpressionOperands(6, 5, kEqual, 7, 0)), kTreeTrue);
}

TEST_F(cXObjectOperandsTest, CommoditiesReadRoundedAndWriteClampedFloats) {
  // Owners 73, 75 and 77 read the record's motives, traits and skills, while 15 and 17 read the
  // person's own commodities by old number. Keeping the two maps disjoint means a lookup in the
  // wrong one fails instead of passing by chance.
  m_tuk.m_record = {{0x01000003, 41.5f}, {0x11000002, -7.4f}, {0x10000004, 3.0f}};
  m_tuk.m_own = {{0x01000005, -12.5f}};
  SetStackObject(kTuk);
  // Reads round to the nearest whole number, with halves going away from zero: 41.5 gives 42, -7.4
  // gives -7 and -12.5 gives -13. Owner 17 finds its commodity number in the temp that data names,
  // here 5 in temp 2.
  const struct {
    short owner, data, temp2, value;
  } reads[] = {{73, 3, 0, 42}, {75, 2, 0, -7}, {77, 4, 0, 3}, {15, 5, 0, -13}, {17, 2, 5, -13}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.owner);
    m_me.SetTemp(2, r.temp2);
    EXPECT_EQ(Run(ExpressionOperands(8, 7, kAssign, r.owner, r.data)), kTreeTrue);
    EXPECT_EQ(m_me.GetTemp(7), r.value);
  }
  // Writes change the float, clamped to -100..100.
  EXPECT_EQ(Run(ExpressionOperands(73, 3, kAssign, 7, 150)), kTreeTrue);
  EXPECT_FLOAT_EQ(m_tuk.m_record[0x01000003], 100.0f);
  // Taking 120 from -12.5 passes the lower bound, so the stored value stops at -100.
  EXPECT_EQ(Run(ExpressionOperands(15, 5, 4, 7, 120)), kTreeTrue);
  EXPECT_FLOAT_EQ(m_tuk.m_own[0x01000005], -100.0f);
  EXPECT_EQ(Run(ExpressionOperands(75, 2, 11, 7, 0)), kTreeTrue);  // -6.4 rounds to -6 < 0
  // The step is added to the stored float, not to the rounded value: -7.4 becomes -6.4, where
  // starting from the rounded -7 would have left -6.
  EXPECT_FLOAT_EQ(m_tuk.m_record[0x11000002], -6.4f);

  // Errors in their order: the kind first (but after the stack object for owner 15), then the
  // stack object, the person, and a commodity the person lacks.
  const struct {
    short owner, data, stackObject, temp2, error;
  } cases[] = {
      {72, 24, 0, 0, 26},     {72, 0, 0, 0, 28},     {73, -1, 0, 0, 26},    {73, 0, 0, 0, 21},
      {73, 0, kChair, 0, 28}, {73, 0, kTuk, 0, 125}, {74, 53, kTuk, 0, 26}, {76, 13, kTuk, 0, 26},
      {77, 0, kTuk, 0, 125},  {14, 8, 0, 0, 26},     {14, 1, 0, 0, 28},     {15, 8, 0, 0, 21},
      {15, 8, kChair, 0, 28}, {15, 8, kTuk, 0, 26},  {15, 1, kTuk, 0, 125}, {17, 9, kTuk, 0, 2},
      {17, 2, kTuk, 8, 26},   {17, 2, 0, 1, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " data " << c.data);
    SetStackObject(c.stackObject);
    m_me.SetTemp(2, c.temp2);
    EXPECT_EQ(Run(ExpressionOperands(8, 7, kAssign, c.owner, c.data)), kTreeError);
    EXPECT_EQ(m_me.GetError(), c.error);
  }
  // The null kind of the old numberings reads whatever the person holds for it.
  m_tuk.m_own[0] = 100.0f;
  SetStackObject(kTuk);
  EXPECT_EQ(Run(ExpressionOperands(15, 0, kEqual, 7, 100)), kTreeTrue);
}

TEST_F(cXObjectOperandsTest, PersonRecordsAndTheWorldReadThroughTheirOwners) {
  using W = OperandTestWorld;
  // Places values where the old field numbers lead: old 5 is own field 15, and old 12 is record
  // field 12 + 20 = 32.
  m_tuk.m_personData[15] = 33;
  m_tuk.m_recordData[32] = -4;
  m_tuk.m_recordData[100] = 91;
  W::neighborFields[30] = -8;
  W::neighborFields[108] = 17;
  // Where the stack object is 50 or 51, the owner takes the ID as a record number. Neither is in
  // the map of live objects, so these reads must work without a live person. Owners 31 and 55 take
  // the field number from a temp: with 12 in temp 1, owner 31 arrives at record field 32.
  const struct {
    short owner, data, stackObject, temp0, temp1, value;
  } cases[] = {
      {23, 0, 0, 0x0105, 0, 45},  // room 5 (low byte of temp 0): ambient light 0.456
      {23, 1, 0, 0x0105, 0, 0},
      {23, 2, 0, 0x0105, 0, 1},
      {23, 3, 0, 0x0105, 0, 12},
      {23, 4, 0, 0x0105, 0, 3},
      {23, 1, 0, 251, 0, 1},
      {23, 2, 0, 251, 0, 0},
      {24, 3, W::kRecord, 0, 0, 5003},
      {32, 10, W::kRecord, 0, 0, -8},  // old 10: record field 30
      {33, 2, 0, 1, 4, 42},            // career 1, level 4, field 2
      {42, 0, 0, 9, 0, 0x1234},
      {42, 1, 0, 9, 0, -32767},
      {42, 2, 0, 9, 0, 2},
      {42, 3, 0, 9, 0, -2},
      {42, 4, 0, 9, 0, 0},
      {66, 0, 0, 9, 0, 0},
      {66, 1, 0, 9, 0, 0x0102},
      {66, 2, 0, 9, 0, 0x7788},
      {66, 3, 0, 9, 0, 0x5566},
      {66, 4, 0, 9, 0, 0x3344},
      {66, 5, 0, 9, 0, 0x1122},
      {66, 6, 0, 9, 0, 0},
      {46, 2, W::kRecord, 0, 0, 9},
      {46, 2, W::kRecordWithoutFamily, 0, 0, 0},
      {47, 0, kTuk, 0, 0, kChair},
      {47, 1, kTuk, 0, 0, 5},
      {47, 2, kTuk, 0, 0, -1},
      {47, 3, kTuk, 0, 0, -1},
      {71, 4, 0, 0, 0, 444},
      {71, 5, 0, 0, 0, 0},
      {78, 1, 0, 0, 0, 200},
      {78, 2, 0, 0, 0, 0},
      {70, 1, kTuk, 2, 0, 77},
      {19, 5, kTuk, 0, 0, 33},   // old 5: the person's own field 15
      {19, 12, kTuk, 0, 0, -4},  // old 12: the record's field 32
      {31, 1, kTuk, 0, 12, -4},
      {54, 100, kTuk, 0, 0, 91},
      {55, 0, kTuk, 100, 0, 91},
      {56, 108, W::kRecord, 0, 0, 17},
      {62, 108, W::kRecord, 0, 0, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " data " << c.data);
    SetStackObject(c.stackObject);
    m_me.SetTemp(0, c.temp0);
    m_me.SetTemp(1, c.temp1);
    EXPECT_EQ(Run(ExpressionOperands(8, 7, kAssign, c.owner, c.data)), kTreeTrue);
    EXPECT_EQ(m_me.GetError(), 0);
    EXPECT_EQ(m_me.GetTemp(7), c.value);
  }
  // Writes: through the fields' storage, and the own record's field through the record.
  SetStackObject(kTuk);
  EXPECT_EQ(Run(ExpressionOperands(54, 7, kAssign, 7, 61)), kTreeTrue);
  EXPECT_EQ(m_tuk.m_recordData[7], 61);
  EXPECT_EQ(Run(ExpressionOperands(19, 5, 3, 7, 1)), kTreeTrue);
  EXPECT_EQ(m_tuk.m_personData[15], 34);
  EXPECT_EQ(Run(ExpressionOperands(34, 35, kAssign, 7, -3)), kTreeTrue);
  EXPECT_EQ(W::neighborhood[35], -3);
  SetStackObject(W::kRecord);
  EXPECT_EQ(Run(ExpressionOperands(24, 0, kAssign, 7, 8)), kTreeTrue);
  EXPECT_EQ(W::neighborData0, 8);
  // Relies on temp 0 still being 0 from the last row of the table above. A new last row with
  // another temp 0 would move this write to a different field.
  EXPECT_EQ(Run(ExpressionOperands(57, 0, kAssign, 7, 6)), kTreeTrue);  // field temp 0 = 0
  EXPECT_EQ(W::neighborFields[0], 6);
  const short* ref = nullptr;
  // Owner 52 is the record of the object itself, so it is called on the person instead of through
  // my object.
  EXPECT_EQ(m_tuk.InterpWriteValue(52, 108, &ref, 12), 1);
  // The log holds this write alone, although owner 54 wrote a record field earlier. Owner 54
  // stores through the field's address, and only owner 52 goes through SetRecordField.
  EXPECT_EQ(W::recordWrites, (std::vector<std::array<short, 2>>{{108, 12}}));
  EXPECT_EQ(m_tuk.InterpWriteValue(52, 109, &ref, 12), -1);
  EXPECT_EQ(m_tuk.GetError(), cXObject::kErrBadPersonDataIndex);
  EXPECT_EQ(m_me.InterpWriteValue(52, 0, &ref, 12), -1);
  EXPECT_EQ(m_me.GetError(), cXObject::kErrNotAPerson);
}

// Owners 43 and 44 ask whether the stack object is a person with a person description.
TEST_F(cXObjectOperandsTest, ThePersonTestOwnersNeedAPersonWithADescription) {
  // The answer is a plain member, so one installed link can serve rows with and without a
  // description.
  struct DescriptionLink : ObjectSimLink {
    bool HasPersonDescription(const cXObject*) override { return described; }
    bool described = true;
  } link;
  ObjectSimLink* previous = SetObjectSimLink(&link);
  const struct {
    short owner, stackObject;
    bool described;
    short value, error;
  } cases[] = {
      {43, kTuk, true, 9, 0},
      {44, kTuk, true, 0, 0},
      {43, kTuk, false, 0, cXObject::kErrNotAPerson},
      {44, kTuk, false, 0, cXObject::kErrNotAPerson},
      {43, kChair, true, 0, cXObject::kErrNotAPerson},
      {43, kNobody, true, 0, cXObject::kErrNoStackObject},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " object " << c.stackObject
                                    << " described " << c.described);
    link.described = c.described;
    SetStackObject(c.stackObject);
    // Owner 44 reads 0 for a person, so temp 7 starts at -1 to tell a stored 0 from a temp that
    // was not written.
    m_me.SetTemp(7, -1);
    EXPECT_EQ(Run(ExpressionOperands(8, 7, kAssign, c.owner, 0)),
              c.error == 0 ? kTreeTrue : kTreeError);
    EXPECT_EQ(m_me.GetError(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(m_me.GetTemp(7), c.value);
    }
  }
  // The link is a local object, so it must be taken out before the test returns. The checks above
  // are all of the kind that continue after a failure, so this line is reached.
  SetObjectSimLink(previous);
}

TEST_F(cXObjectOperandsTest, OpcodesWithoutPrimitiveRaiseUnknownPrimitive) {
  // One valid block serves each call, so that only the code can make the element fail. Run with
  // code 2, the expression, it puts 4 in temp 0, as the end of the test confirms.
  const auto block = ExpressionOperands(8, 0, kAssign, 7, 4);
  for (int code : {3, 17, 38, 45, 80, 83, 255, 4096, -1}) {
    SCOPED_TRACE(code);
    m_me.ClearError();
    EXPECT_EQ(m_me.TryElement(m_me.GetCurElem(), code, block.data()), kTreeError);
    EXPECT_EQ(m_me.GetError(), cXObject::kErrUnknownPrimitive);
  }
  EXPECT_EQ(m_me.TryElement(m_me.GetCurElem(), 2, block.data()), kTreeTrue);
  EXPECT_EQ(m_me.GetTemp(0), 4);
}

// The game's behaviour language answers the editor's questions empty: texts stay as they are, no
// primitive is counted, none exits singly or yields, and no swizzler is handed to a behaviour.
TEST(XObjLangTest, TheEditorsQuestionsAreAnsweredEmpty) {
  XObjLang language;
  // The calls go through the base class, so they check what is reached by virtual dispatch, the
  // way a holder of a plain Language would see it.
  Language& asked = language;
  char text[8] = "keep";
  asked.GetTreeTypeName(2, text);
  asked.GetNodeText(nullptr, text);
  asked.GetNodeTitle(nullptr, text);
  asked.GetPrimName(20, text);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(asked.CountPrimitives(), 0);
  for (int primitive : {0, 2, 20, 255}) EXPECT_FALSE(asked.IsSingleExit(primitive)) << primitive;
  EXPECT_FALSE(asked.IsYielding(nullptr));
  EXPECT_EQ(asked.GetSwizzler(), nullptr);
}

// Bits 0 to 6 are the index and bits 7 to 12 the lower part of the set number. Bits 13 and 14
// choose the base: 0 for 4096, 1 for 8192, 2 for 256, while 3 is invalid. So (1 << 13) | (3 << 7)
// | 5 is index 5 of set 8192 + 3 = 8195.
TEST(XObjLangTest, ConstantReferencesSplitIntoSetAndIndex) {
  const struct {
    // Unsigned so that the row using bit 15 can be written as a positive number; the cast in the
    // call turns it into the negative short an operand would hold. In that row bit 15 adds 64,
    // giving set 256 + 64 + 1.
    uint16_t data;
    bool valid;
    short set;
    int index;
  } cases[] = {
      {0x0000, true, 4096, 0},
      {(1 << 7) | 2, true, 4097, 2},
      {(1 << 13) | (3 << 7) | 5, true, 8195, 5},
      {(2 << 13) | (63 << 7) | 127, true, 256 + 63, 127},
      {0x8000 | (2 << 13) | (1 << 7), true, 256 + 65, 0},  // bit 15 is the set's seventh bit
      {3 << 13, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    short set = 0;
    int index = -1;
    EXPECT_EQ(XObjLang::GetConstantsID(static_cast<short>(c.data), &set, &index), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(set, c.set);
    EXPECT_EQ(index, c.index);
  }
}

// Trees of the object database writer reading constants and the stack object's attributes.
class cXObjectOperandTreeTest : public ObjectDataTest {
 protected:
  // Builds a node of code 2, the expression. The targets are node indexes within the tree; passing
  // the same one twice makes the tree go on whatever the expression's result.
  static ObjDbNode Expr(uint8_t t, uint8_t f, int8_t leftOwner, int16_t leftData, int op,
                        int8_t rightOwner, int16_t rightData) {
    return {.code = 2,
            .trueTarget = t,
            .falseTarget = f,
            .operands = ExpressionOperands(leftOwner, leftData, op, rightOwner, rightData)};
  }
  static ObjDbTree Tree(std::vector<ObjDbNode> nodes) {
    ObjDbTree tree;
    tree.nodes = std::move(nodes);
    return tree;
  }
  // Starts the catalogue and makes my lamp from the selector of lamp definition 1.
  void Start() {
    // The lamp's selector is looked up right after this, so a test must have written object 0x1001
    // into m_db before calling Start.
    ASSERT_TRUE(ObjectDataTest::Start(m_db));
    m_lamp.reset(new WaitingTestObject(m_folder->GetSelectorByGUID(0x1001)));
    m_lamp->SetObjectID(kMe);
  }
  void TearDown() override {
    // The pointer is still null if a test did not get as far as making the lamp. The lamp is
    // destroyed before the base class tears down, because its selector came from that class's
    // folder.
    if (m_lamp != nullptr) m_lamp->GetStack().Reset();
    m_lamp.reset();
    ObjectDataTest::TearDown();
  }

  OperandHooksGuard m_hooks;
  ObjectDatabaseWriter m_db;
  std::unique_ptr<WaitingTestObject, TestObjectDestroyer> m_lamp;
  cXObject m_chair;
};

TEST_F(cXObjectOperandTreeTest, TreesReadConstantsAndWriteTheStackObject) {
  AddRequiredNamespaces(m_db);
  // Set 259 is 256 + 3, so references reach it with base selector 2 and set number 3; index 1 is
  // the 8.
  m_db.Namespace("global").AddConstants(259, {-4, 8});
  // Constant references: set 4097 index 2 (own file), set 259 index 1 (global file), set 4097
  // index from temp 0, and set 4097 (temp 0) index 1 by temp.
  const int16_t own2 = (1 << 7) | 2, global1 = (2 << 13) | (3 << 7) | 1, ownByTemp = (1 << 7) | 127;
  // Index 127 in a reference means that temp 0 holds the index, so with 1 in temp 0 it reads 20
  // from {10, 20, 30}. Owner 45 works the other way round: temp 0 names the set, 4097, and data is
  // the index. The order of the nodes matters, as each temp 0 assignment serves the node after it.
  m_db.Namespace("lamp")
      .AddObject(1, 0x1001)
      .AddFunctions(1, {0, 4096})
      .AddConstants(4097, {10, 20, 30})
      .AddTree(4096, "main",
               Tree({Expr(1, 1, 0, 0, kAssign, 26, own2),                // attr 0 := 30
                     Expr(2, 2, 0, 1, kAssign, 26, global1),             // attr 1 := 8
                     Expr(3, 3, 8, 0, kAssign, 7, 1),                    // temp 0 := 1
                     Expr(4, 4, 0, 2, kAssign, 26, ownByTemp),           // attr 2 := 20
                     Expr(5, 5, 8, 0, kAssign, 7, 4097),                 // temp 0 := 4097
                     Expr(6, 6, 0, 3, kAssign, 45, 1),                   // attr 3 := 20
                     Expr(7, 7, 10, 0, kAssign, 7, kChair),              // stack object := chair
                     Expr(8, 8, 1, 4, 3, 0, 0),                          // chair attr 4 += attr 0
                     {.code = 0, .trueTarget = 0, .falseTarget = 0}}));  // wait, then start over
  Start();
  WaitingTestObject& lamp = *m_lamp;
  m_chair.SetObjectID(kChair);
  OperandTestWorld::objects = {{kMe, &lamp}, {kChair, &m_chair}};
  lamp.Reset(lamp.GetBehavior(), lamp.GetMainTreeID());  // the stack starts on the main tree
  // Each tick runs the whole tree once and stops at the waiting node, which leads back to node 0.
  // Attribute 0 is set to 30 anew each time, while the chair's attribute 4 adds up to 30, 60 and
  // 90.
  for (int tick = 1; tick <= 3; ++tick) {
    ASSERT_TRUE(lamp.Simulate(tick)) << lamp.GetTreeError();
    EXPECT_EQ(m_chair.GetAttr(4), 30 * tick);
  }
  EXPECT_EQ(lamp.GetAttr(0), 30);
  EXPECT_EQ(lamp.GetAttr(1), 8);
  EXPECT_EQ(lamp.GetAttr(2), 20);
  EXPECT_EQ(lamp.GetAttr(3), 20);

  // A set that does not exist and an index past a set fail the tick with error 47.
  const struct {
    int16_t data;
    short temp0;
  } bad[] = {{(5 << 7) | 0, 0}, {(1 << 7) | 3, 0}, {ownByTemp, -1}, {ownByTemp, 3}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.data);
    lamp.ClearError();
    // The tree left 4097 in temp 0, so the rows that take their index from it need it set here.
    lamp.SetTemp(0, b.temp0);
    const auto block = ExpressionOperands(8, 1, kAssign, 26, b.data);
    EXPECT_EQ(lamp.TryExpression(block.data()), kTreeError);
    EXPECT_EQ(lamp.GetTreeError(), cXObject::kErrNoSuchConstant);
  }
}

// The operands that read the objects' catalogue data: definition fields, entry points, type
// attributes, the object array and containment slots.
TEST_F(cXObjectOperandTreeTest, OperandsReadTheCatalogueDataOfTheirObjects) {
  AddRequiredNamespaces(m_db);
  // The lamp's list 7, chosen by the 7 at offset 40 of its definition, holds this slot twice. The
  // chair's definition names no list, which is why its slot 0 is out of range further down.
  ObjDbSlot container;
  container.kind = 0;
  m_db.Namespace("lamp")
      .AddObject(1, 0x1001, ObjDbDefinitionRecord({{18, 1}, {40, 7}, {130, 3}, {180, 2}}))
      .AddObject(2, 0x1002, ObjDbDefinitionRecord({{18, 1}, {130, 1}, {180, 1}}))
      .AddSlotList(7, {container.Bytes(), container.Bytes()})
      .AddFunctions(1, {0, 4096})
      .AddTree(4096, "main", Tree({{.code = 0, .trueTarget = 0, .falseTarget = 0}}));
  Start();
  WaitingTestObject& lamp = *m_lamp;
  std::unique_ptr<cXObject, TestObjectDestroyer> chair(
      new cXObject(m_folder->GetSelectorByGUID(0x1002)));
  chair->SetObjectID(kChair);
  lamp.Initialize();
  chair->Initialize();
  OperandTestWorld::objects = {{kMe, &lamp}, {kChair, chair.get()}};
  // Record 50 borrows the chair's selector, so owner 38 must find the chair's object type 1
  // through it.
  OperandTestWorld::recordSelector = chair->GetSelector();
  lamp.Reset(lamp.GetBehavior(), lamp.GetMainTreeID());
  // Does what Run does in the other fixture, and also sets the stack object, because neighbouring
  // rows differ in it.
  auto run = [&](short stackObject, std::array<uint8_t, 16> block) {
    lamp.ClearError();
    lamp.GetCurElem()->SetStackObject(stackObject);
    return lamp.TryExpression(block.data());
  };

  // Writes where the operands have storage: my type attribute 1, the chair's type attribute 0,
  // the chair's array entry named by temp 0.
  lamp.SetTemp(0, 0);
  // The stack object is the chair, yet owner 36 must write the lamp's attribute. The chair has
  // only one type attribute, so index 1 would fail if the wrong object were taken.
  EXPECT_EQ(run(kChair, ExpressionOperands(36, 1, kAssign, 7, 7)), kTreeTrue);
  EXPECT_EQ(run(kChair, ExpressionOperands(37, 0, kAssign, 7, 5)), kTreeTrue);
  EXPECT_EQ(run(kChair, ExpressionOperands(27, 0, kAssign, 7, 9)), kTreeTrue);
  // Type attributes are kept in the selector, not in the object, so the check looks there. The
  // array entry below belongs to the object itself.
  EXPECT_EQ(lamp.GetSelector()->GetTypeAttributes()[1], 7);
  EXPECT_EQ(chair->GetSelector()->GetTypeAttributes()[0], 5);
  EXPECT_EQ(chair->GetObjectArray()[0], 9);
  // Puts the chair's ID in the lamp's second slot, which owner 20 then reads as my slot and owner
  // 16 as the slot of the stack object when that is the lamp.
  lamp.GetObjectSlot(1)->SetObjectID(kChair);

  // Data of owner 21 counts two-byte fields, so the offset is twice the number: 9 is offset 18, 15
  // is offset 30 and 65 is offset 130. The rows for owner 27 depend on temp 0 still being 0, which
  // holds because results go to temp 7.
  const struct {
    short owner, data, stackObject, value;
  } reads[] = {
      {21, 9, kChair, 1},        // the chair's object type (offset 18)
      {21, 15, kChair, 0x1002},  // the low half of its GUID (offset 30)
      {21, 65, kChair, 1},       // its array length (offset 130)
      {35, 1, kChair, 1},        // the chair has the global main tree
      {35, 2, kChair, 0},        // and no load tree
      {35, 36, kChair, 0},       // past the last entry point
      {35, 1, kMe, 1},           // my record names a main tree
      {35, 0, kMe, 0},           // but no init tree
      {36, 1, kChair, 7},        // my type attributes, not the chair's
      {36, 0, kChair, 0},        //
      {37, 0, kChair, 5},        //
      {37, 0, kMe, 0},           //
      {27, 0, kChair, 9},        // temp 0 names entry 0
      {20, 1, kChair, kChair},   // my containment slot 1 holds the chair
      {20, 0, kChair, 0},        //
      {16, 1, kMe, kChair},      // the same, seen as the stack object's
      {38, 9, 50, 1},            // the definition of record 50's selector
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(testing::Message() << "owner " << r.owner << " data " << r.data);
    EXPECT_EQ(run(r.stackObject, ExpressionOperands(8, 7, kAssign, r.owner, r.data)), kTreeTrue);
    EXPECT_EQ(lamp.GetError(), 0);
    EXPECT_EQ(lamp.GetTemp(7), r.value);
  }
  // Past the end of each: type attributes (2 of mine, 1 of the chair's), the chair's one-entry
  // array, my two containment slots, the chair's none.
  lamp.SetTemp(0, 1);
  const struct {
    short owner, data, stackObject, error;
  } bad[] = {{36, 2, kChair, 64}, {37, 1, kChair, 64}, {27, 0, kChair, 50},
             {20, 2, kChair, 27}, {16, 0, kChair, 27}, {16, -1, kMe, 27}};
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << "owner " << b.owner << " data " << b.data);
    EXPECT_EQ(run(b.stackObject, ExpressionOperands(8, 7, kAssign, b.owner, b.data)), kTreeError);
    EXPECT_EQ(lamp.GetError(), b.error);
  }
  lamp.GetStack().Reset();
}

}  // namespace
