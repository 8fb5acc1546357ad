/*
 * Tests what an object is worth, how old it is, how much it adds to a room's score, when it
 * ignores rooms and how shelter cuts the damage it takes. The fixture points the hook for
 * simulator globals at a plain array and builds a handful of definitions, then each test makes
 * objects from them, writes data slots, calls one rule and reads the result back from a slot or a
 * return value. The damage tests read the recorded runs of entry point 32 instead. The array and
 * the shelter flags are file-level state shared by the tests, so the array is cleared in SetUp and
 * the shelter test sets its flags before each check.
 */
#include <gtest/gtest.h>

#include "game/simulator/objects/GroupPartTestSupport.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/weather/service/Weather.h"

namespace {

namespace ValF = ObjDefFields;

// The simulator's globals the value rules read, as the operand hooks give them.
short gValueGlobals[48];

// Each definition carries just the fields that its tests need. Definition 1 has the full set of
// depreciation fields and a damage tree, 2 switches depreciation off, 3 to 7 vary type, style and
// build-mode type, and 10 to 12 form one multi-tile group.
class cXObjectValueTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // A date or a depreciation switch left by one test would otherwise change the ages and values
    // of the next.
    for (short& g : gValueGlobals) g = 0;
    // The lambda captures nothing and reaches the values through the file-level array. It does not
    // check the index, so a rule under test may read only globals 0 to 47.
    cXObject::sOperandHooks.getGlobal = [](short i, short** ref, short*) {
      *ref = &gValueGlobals[i];
      return true;
    };
    // One entry per entry point. The non-zero number at 32 gives definition 1 a damage tree, which
    // is what lets the damage tests see a run at all.
    std::vector<int16_t> damageTree(36, 0);
    damageTree[32] = 4096;
    Things()
        .AddObject(1, 0x3001,
                   LiveDefinition({{ValF::kObjectType, 1},
                                   {ValF::kPrice, 100},
                                   {ValF::kInitialDepreciation, 20},
                                   {ValF::kDailyDepreciation, 15},
                                   {ValF::kDepreciationLimit, 50}}))
        .AddFunctions(1, damageTree)
        .AddObject(2, 0x3002,
                   LiveDefinition({{ValF::kObjectType, 1},
                                   {ValF::kPrice, 100},
                                   {ValF::kDailyDepreciation, 15},
                                   {ValF::kNoDepreciation, 1}}))
        .AddObject(3, 0x3003, LiveDefinition({{ValF::kObjectType, 5}, {ValF::kStyle, 4}}))
        .AddObject(4, 0x3004, LiveDefinition({{ValF::kObjectType, 14}, {ValF::kStyle, 3}}))
        .AddObject(5, 0x3005,
                   LiveDefinition({{ValF::kObjectType, 1}, {ValF::kStyle, 4},
                                   {ValF::kBuildModeType, 9}}))
        .AddObject(6, 0x3006, LiveDefinition({{ValF::kObjectType, 2}, {ValF::kStyle, 4}}))
        .AddObject(7, 0x3007, LiveDefinition({{ValF::kObjectType, 1}, {ValF::kBuildModeType, 12}}))
        // A group: the master's definition sets the depreciation, parts 11 and 12 stand.
        .AddObject(10, 0x3010,
                   LiveDefinition({{ValF::kObjectType, 1}, {ValF::kMultiTileGroup, 7},
                                   {ValF::kSubIndex, -1}, {ValF::kPrice, 300},
                                   {ValF::kDailyDepreciation, 30}, {ValF::kDepreciationLimit, 10}}))
        .AddObject(11, 0x3011,
                   LiveDefinition({{ValF::kObjectType, 1}, {ValF::kMultiTileGroup, 7},
                                   {ValF::kSubIndex, 0}, {ValF::kPrice, 999},
                                   {ValF::kBuildModeType, 12}}))
        .AddObject(12, 0x3012,
                   LiveDefinition({{ValF::kObjectType, 1}, {ValF::kMultiTileGroup, 7},
                                   {ValF::kSubIndex, 1}, {ValF::kBuildModeType, 12}}));
    StartThings();
  }
  // Changes only the globals. An object notices the new date when JustBorn, UpdateAge or the
  // manager's DayChanged runs afterwards.
  void SetDate(short year, short month, short day) {
    gValueGlobals[8] = year;
    gValueGlobals[7] = month;
    gValueGlobals[1] = day;
  }
};

TEST_F(cXObjectValueTest, AgeCountsWholeMonthsFromTheCreationDay) {
  cXObject* o = Make(1, 1);
  // The date has to be in place before JustBorn, because that call fixes the creation day the ages
  // are counted from.
  SetDate(2010, 3, 5);
  o->JustBorn();
  // A month counts once its day reaches the creation day. From 2010-3-5 to 2012-1-30 is 24 - 2 =
  // 22 months, which makes 1 full year; 2011-3-4 gives 12 - 1 = 11 months, so 0 years.
  struct Case {
    short year, month, day;
    short years, months;
  } cases[] = {
      {2010, 3, 5, 0, 0},   {2010, 4, 4, 0, 0},  {2010, 4, 5, 0, 1},
      {2011, 3, 4, 0, 11},  // one day short of a year
      {2011, 3, 5, 1, 12},  {2012, 1, 30, 1, 22},
  };
  for (const Case& c : cases) {
    SetDate(c.year, c.month, c.day);
    o->UpdateAge();
    EXPECT_EQ(o->GetData(18), c.years) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(o->GetData(48), c.months) << c.year << "-" << c.month << "-" << c.day;
  }
}

// Definition 1 loses 20 on the first day and 15 on each later one: 100, 80, 65, 50. Another 15
// would give 35, below the limit of 50, so the value stays there.
TEST_F(cXObjectValueTest, ValueLosesTheInitialThenTheDailyDepreciationDownToTheLimit) {
  cXObject* o = Make(1, 1);
  o->SetData(41, 100);
  std::vector<short> values;
  for (int day = 0; day < 5; ++day) {
    o->DayPassed();
    values.push_back(o->GetData(41));
  }
  EXPECT_EQ(values, (std::vector<short>{80, 65, 50, 50, 50}));
  // No depreciation while the simulator switches it off, nor for a definition that asks so.
  o->SetData(41, 100);
  // Global 41 and data slot 41 only share a number: the global is the switch, the slot holds the
  // object's value.
  gValueGlobals[41] = 1;
  o->ApplyDepreciation();
  EXPECT_EQ(o->GetData(41), 100);
  gValueGlobals[41] = 0;
  // Definition 2 has a daily depreciation of 15 as well, so an unchanged 100 shows that its
  // no-depreciation field wins.
  cXObject* keeps = Make(2, 2);
  keeps->SetData(41, 100);
  keeps->ApplyDepreciation();
  EXPECT_EQ(keeps->GetData(41), 100);
}

TEST_F(cXObjectValueTest, BrokenObjectsAndGroupsAreWorthHalf) {
  cXObject* o = Make(1, 1);
  o->SetData(41, 91);
  EXPECT_EQ(o->GetCurrentValue(), 91);
  // A non-zero slot 15 marks the object as broken. The half is cut to a whole number: 91 / 2 gives
  // 45.
  o->SetData(15, 1);
  EXPECT_EQ(o->GetCurrentValue(), 45);

  GroupPart* lead = Make<GroupPart>(11, 2);
  GroupPart* part = Make<GroupPart>(12, 3);
  part->Join(lead);
  lead->SetData(41, 300);
  part->SetData(41, 7);
  EXPECT_EQ(part->GetCurrentValue(), 300);  // the first part's value
  // One broken part halves the value of the whole group, even when it is asked through a part that
  // is not broken itself.
  part->SetData(15, 1);
  EXPECT_EQ(lead->GetCurrentValue(), 150);
  // The group depreciates once, on its lead, by the master's definition (daily 30, limit 10).
  lead->DayPassed();
  part->DayPassed();
  // 300 - 30 = 270. A value of 240 would mean that the other part's day had been charged to the
  // lead too.
  EXPECT_EQ(lead->GetData(41), 270);
  EXPECT_EQ(part->GetData(41), 7);
}

TEST_F(cXObjectValueTest, ExcludedGUIDsAreWorthNothing) {
  // Refuses only the GUID of definition 1, so the two objects below differ in their worth although
  // both hold 90 in slot 41.
  class Excluding : public Link {
   public:
    bool GuidIsOk(int guid) override { return guid != 0x3001; }
  } link;
  // The replacement link starts without the fixture's objects, so it is given the same module
  // before it is installed.
  link.objects = m_objects.get();
  SetObjectSimLink(&link);
  cXObject* excluded = Make(1, 1);
  excluded->SetData(41, 90);
  cXObject* counted = Make(2, 2);
  counted->SetData(41, 90);
  EXPECT_EQ(excluded->GetCurrentValue(), 0);
  EXPECT_EQ(counted->GetCurrentValue(), 90);
  // The link is a local of this test, so the fixture's own must be back before the scope ends, or
  // later calls would go through a destroyed object.
  SetObjectSimLink(&m_link);
}

TEST_F(cXObjectValueTest, RoomScoreImpactFromTheStyleByKind) {
  struct Case {
    int16_t definition;
    short expected;
  } cases[] = {
      {1, 1},  // style 0 counts as 1
      {3, 2},  // a structure: 4 x 0.5
      {4, 2},  // a roof: 3 x 0.5 = 1.5, rounded half up
      {5, 5},  // build-mode type 9: 4 x 1.25 = 5
      {6, 0},  // a person
  };
  short id = 1;
  for (const Case& c : cases) {
    cXObject* o = Make(c.definition, id++);
    EXPECT_EQ(o->GetData(7), c.expected) << c.definition;  // set by Initialize
    // A non-zero slot is left alone, so it is emptied to make the explicit call compute the score
    // again.
    o->SetData(7, 0);
    o->CalcRoomScoreImpact();
    EXPECT_EQ(o->GetData(7), c.expected) << c.definition;
  }
  // Only while slot 7 is 0.
  cXObject* o = Make(5, id++);
  // Definition 5 would score 5, so the 9 that remains proves that nothing was computed.
  o->SetData(7, 9);
  o->CalcRoomScoreImpact();
  EXPECT_EQ(o->GetData(7), 9);
}

// Slot 59 with 68 makes an ordinary object ignore rooms but not one of build-mode type 12. A group
// of that type goes by slot 29 of its parts instead: one part with 0 there is enough, even if the
// lead's own slot still holds 2.
TEST_F(cXObjectValueTest, IgnoringRoomsByCategoryAndForGroupsOfType12WithoutARoom) {
  cXObject* single = Make(7, 1);
  single->SetData(59, 68);
  EXPECT_FALSE(single->ShouldIgnoreRooms());  // build-mode type 12, one tile
  cXObject* ordinary = Make(1, 2);
  EXPECT_FALSE(ordinary->ShouldIgnoreRooms());
  ordinary->SetData(59, 68);
  EXPECT_TRUE(ordinary->ShouldIgnoreRooms());
  GroupPart* lead = Make<GroupPart>(11, 3);
  GroupPart* part = Make<GroupPart>(12, 4);
  part->Join(lead);
  lead->SetData(29, 2);
  part->SetData(29, 2);
  EXPECT_FALSE(lead->ShouldIgnoreRooms());
  part->SetData(29, 0);
  EXPECT_TRUE(lead->ShouldIgnoreRooms());
}

// Where the test puts shelter: the room's two flags and the tile's roof.
bool gValueEnclosed = false;
bool gValueRoofed = false;
bool gValueTileRoof = false;

// The amount handed to the tree is the sum of kinds 0 to 2, each less its armour. In the open that
// is 101 + 40 + 30 = 171, and being enclosed takes off 101 / 2 = 50, leaving 121. Kind 3 gets
// armour but never enters the sum, otherwise its 500 would show in the first case.
TEST_F(cXObjectValueTest, ArmourBySheltersAndTheDamageThatGetsThrough) {
  cXObject::sWorldHooks.roomShelter = [](const EVec3&, int, bool* enclosed, bool* roofed) {
    *enclosed = gValueEnclosed;
    *roofed = gValueRoofed;
    return true;
  };
  cXObject::sWorldHooks.hasRoof = [](const CTilePt&) { return gValueTileRoof; };
  GroupPart* o = Make<GroupPart>(1, 1);
  o->SetLocation(FTilePt(5, 5), 1);
  Weather::DamageEvent event;
  event[0] = 101;
  event[1] = 40;
  event[2] = 30;
  event[3] = 500;
  struct Case {
    bool enclosed, roofed, tileRoof;
    short armor[4];
    short damage;  // with intensity 1 (threshold 255); 0: entry point 32 does not run
  } cases[] = {
      {false, false, false, {0, 0, 0, 0}, 171},      // outdoors: kinds 0-2 in full
      {true, false, false, {50, 0, 0, 0}, 121},      // enclosed: half of kind 0 kept off
      {false, true, false, {0, 40, 0, 500}, 131},    // roofed: kinds 1 and 3 kept off
      {false, false, true, {0, 40, 0, 500}, 131},    // ... also by a roof over the tile
      {true, true, false, {101, 40, 0, 500}, 30},    // both
  };
  for (const Case& c : cases) {
    gValueEnclosed = c.enclosed;
    gValueRoofed = c.roofed;
    gValueTileRoof = c.tileRoof;
    Weather::Armor armor;
    o->CalcArmorAgainstDamage(event, armor);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(armor[k], c.armor[k]) << k;
    // Each case must count only its own run.
    o->runs.clear();
    o->ApplyDamage(event, 1);
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_EQ(o->Runs(32), 1);
    EXPECT_EQ(o->runs.back().second, c.damage);
  }
  // A kind whose armour is not below the threshold adds nothing: enclosed, half of 600 is 300,
  // which is not below 255 (intensity 1) but is below 510 (intensity 2).
  gValueEnclosed = true;
  gValueRoofed = false;
  gValueTileRoof = false;
  Weather::DamageEvent heavy;
  heavy[0] = 600;
  o->runs.clear();
  o->ApplyDamage(heavy, 1);
  EXPECT_EQ(o->Runs(32), 0);
  o->ApplyDamage(heavy, 2);
  ASSERT_EQ(o->Runs(32), 1);
  EXPECT_EQ(o->runs.back().second, 300);
  // Intensity 0: every armour is at least the threshold, nothing is applied.
  o->runs.clear();
  o->ApplyDamage(event, 0);
  EXPECT_EQ(o->Runs(32), 0);
  // A roof shelters nothing.
  GroupPart* roof = Make<GroupPart>(4, 2);
  roof->SetLocation(FTilePt(6, 6), 1);
  gValueEnclosed = gValueRoofed = gValueTileRoof = true;
  Weather::Armor armor;
  roof->CalcArmorAgainstDamage(event, armor);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(armor[k], 0) << k;
}

// Three kinds can add up to far more than a short holds: 20000 + 20000 = 40000 has to arrive as
// 32767.
TEST_F(cXObjectValueTest, TheDamageTotalSaturatesInsteadOfWrappingNegative) {
  GroupPart* o = Make<GroupPart>(1, 1);
  o->SetLocation(FTilePt(5, 5), 1);
  struct Case {
    short d0, d1, d2;
    short expected;
  } cases[] = {
      {20000, 12767, 0, 32767},  // exactly the largest amount
      {20000, 20000, 0, 32767},  // wrapped to -25536 before
      {32767, 32767, 32767, 32767},
  };
  for (const Case& c : cases) {
    Weather::DamageEvent event;
    event[0] = c.d0;
    event[1] = c.d1;
    event[2] = c.d2;
    o->runs.clear();
    o->ApplyDamage(event, 200);
    ASSERT_EQ(o->Runs(32), 1);
    EXPECT_EQ(o->runs.back().second, c.expected) << c.d0 << " " << c.d1 << " " << c.d2;
  }
  // Without a damage tree nothing runs.
  GroupPart* plain = Make<GroupPart>(2, 2);
  Weather::DamageEvent event;
  event[0] = 10;
  // Definition 2 was added without functions, so entry point 32 has no tree to run.
  plain->ApplyDamage(event, 1);
  EXPECT_EQ(plain->Runs(32), 0);
}

TEST_F(cXObjectValueTest, TheManagersNewDayAgesAndDepreciatesEveryObject) {
  SetDate(2010, 1, 1);
  cXObject* o = Make(1, 1);
  o->JustBorn();
  o->SetData(41, 100);
  SetDate(2011, 2, 1);
  // One call counts as one day, however far the date has moved: the age jumps to 13 months, but
  // the value drops only by the initial 20.
  m_objects->DayChanged();
  EXPECT_EQ(o->GetData(48), 13);
  EXPECT_EQ(o->GetData(41), 80);
}

}  // namespace
